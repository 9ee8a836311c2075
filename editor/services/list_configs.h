// The configuration of the editor's record lists (the flow page's four, the world map's
// event palette and event dialog, the stage settings' background layers, the item effect
// page and the data pages' appearance conditions): control id, selection, numbering, count
// limits and the command ids of their keys and popup menus. Every one of them shows the end
// line, shows record 0 and always keeps a selection unless its minimum is 0. Each page
// names its own lists' configurations; this holds what they share.
#pragma once

#include "controls/list.h"
#include "resources/controls_ids.h"

struct sListConfig {
  WORD nId;
  int bMulti;
  int bNumbering;
  int nMin;
  int nMax;
  WORD nAccelTable;
  WORD nMenu;
  // Cut, copy, paste, append, insert, clear, delete; 0 where not wired.
  WORD accel[LIST_COMMANDS];
  WORD menu[LIST_COMMANDS];
};

// The editable form of one of the four list tables (1..4) the controls' resources give:
// several rows chosen at once; cut, copy, paste and delete by key and by the popup menu,
// and insert too where insertByList is set (elsewhere the page inserts through the
// element's edit dialog).
constexpr sListConfig EditableList(WORD id, int table, int numbering, int min, int max, bool insertByList) {
  struct sTable {
    WORD accelTable, menu, cutKey, copyKey, pasteKey, insertKey, deleteKey, cut, copy, paste, insert, del;
  };
  constexpr sTable kTables[] = {{IDA_LIST1_EDITABLE, IDM_LIST1_EDITABLE_MENU, IDM_LIST1_CUT_KEY, IDM_LIST1_COPY_KEY,
                                 IDM_LIST1_PASTE_KEY, IDM_LIST1_INSERT_KEY, IDM_LIST1_DELETE_KEY, IDM_LIST1_CUT,
                                 IDM_LIST1_COPY, IDM_LIST1_PASTE, IDM_LIST1_INSERT, IDM_LIST1_DELETE},
                                {IDA_LIST2_EDITABLE, IDM_LIST2_EDITABLE_MENU, IDM_LIST2_CUT_KEY, IDM_LIST2_COPY_KEY,
                                 IDM_LIST2_PASTE_KEY, IDM_LIST2_INSERT_KEY, IDM_LIST2_DELETE_KEY, IDM_LIST2_CUT,
                                 IDM_LIST2_COPY, IDM_LIST2_PASTE, IDM_LIST2_INSERT, IDM_LIST2_DELETE},
                                {IDA_LIST3_EDITABLE, IDM_LIST3_EDITABLE_MENU, IDM_LIST3_CUT_KEY, IDM_LIST3_COPY_KEY,
                                 IDM_LIST3_PASTE_KEY, IDM_LIST3_INSERT_KEY, IDM_LIST3_DELETE_KEY, IDM_LIST3_CUT,
                                 IDM_LIST3_COPY, IDM_LIST3_PASTE, IDM_LIST3_INSERT, IDM_LIST3_DELETE},
                                {IDA_LIST4_EDITABLE, IDM_LIST4_EDITABLE_MENU, IDM_LIST4_CUT_KEY, IDM_LIST4_COPY_KEY,
                                 IDM_LIST4_PASTE_KEY, IDM_LIST4_INSERT_KEY, IDM_LIST4_DELETE_KEY, IDM_LIST4_CUT,
                                 IDM_LIST4_COPY, IDM_LIST4_PASTE, IDM_LIST4_INSERT, IDM_LIST4_DELETE}};
  const sTable& t = kTables[table - 1];
  sListConfig config{id, 1, numbering, min, max, t.accelTable, t.menu, {}, {}};
  config.accel[LIST_CUT] = t.cutKey;
  config.accel[LIST_COPY] = t.copyKey;
  config.accel[LIST_PASTE] = t.pasteKey;
  config.accel[LIST_DELETE] = t.deleteKey;
  config.menu[LIST_CUT] = t.cut;
  config.menu[LIST_COPY] = t.copy;
  config.menu[LIST_PASTE] = t.paste;
  config.menu[LIST_DELETE] = t.del;
  if (insertByList) {
    config.accel[LIST_INSERT] = t.insertKey;
    config.menu[LIST_INSERT] = t.insert;
  }
  return config;
}

// Registers the list's accelerator table and loads its popup menu with the ids of the
// configuration.
void ApplyListConfig(cCtrlListBase& list, const sListConfig& config);

template <class T>
void BindList(LISTBIND<T>& bind, const sListConfig& config, V<T>* source, V<T>* work, T* current,
              typename LISTBIND<T>::TextProc text) {
  bind.Set(config.nId, source, work, current, config.bMulti, text, config.bNumbering, config.nMin, config.nMax, 0, 1,
           0);
}

// The program-wide clipboard of a record type's list: the flow page keeps its lists'
// clipboards here while it is closed, so what was cut on one character pastes into
// another's flows.
template <class T>
V<T>& StoredListClipboard() {
  static V<T> clipboard;
  return clipboard;
}
template <class T>
void SaveListClipboard(const cCtrlList<T>& list) {
  StoredListClipboard<T>() = list.m_vClipboard;
}
template <class T>
void RestoreListClipboard(cCtrlList<T>& list) {
  list.m_vClipboard = StoredListClipboard<T>();
}
