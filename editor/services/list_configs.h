// The configuration of the editor's record lists on the flow page, the world map's event
// palette and event dialog, the stage settings' basic page, the item effect page and the
// data pages' appearance conditions: control id, selection, numbering, count limits and the command ids of
// their keys and popup menus. Every one of them shows the end line, shows record 0 and
// always keeps a selection unless its minimum is 0.
#pragma once

#include "controls/list.h"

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

extern const sListConfig g_ListFlows;           // flow page: the character's flows
extern const sListConfig g_ListBasicConds;      // flow page: the current flow's conditions
extern const sListConfig g_ListKeyConds;        // flow page: its key conditions
extern const sListConfig g_ListCommands;        // flow page: its commands
extern const sListConfig g_ListEventTemplates;  // world map event palette
extern const sListConfig g_ListEventStages;     // world map event dialog: stage entries
extern const sListConfig g_ListBackgrounds;     // stage settings: background layers
extern const sListConfig g_ListItemEffects;     // item data window: effect commands
extern const sListConfig g_ListAppearConds;     // block, chara and item pages: appearance conditions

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
