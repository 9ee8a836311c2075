/*
 * Builds row texts for the editor's lists, taking names from a cListTextSource or from global name
 * tables. Texts are composed by formatting a first part and then growing it with AppendF. The
 * wording of subjects follows the data window that is open, read from g_StageEditor at each call,
 * together with a flag kept here for item effect flows.
 */
#include "editor/services/list_text.h"

#include <cstdarg>
#include <cstdio>

#include "data/flow/flow_texts.h"
#include "data/global/globals.h"
#include "editor/services/list_text_names.h"
#include "editor/services/stage_editor.h"

const char kMissingName[] = "?";

namespace {
bool g_bItemEffectFlowsOpen = false;
}  // namespace

// The order of the tests decides when more than one sheet pointer is set: block before character
// before item. The flag for effect flows counts only in the item case, so a value left set does
// not affect the other windows.
const cStr* DataWindowSubjects(bool withSystem) {
  const cStageEditor& editor = g_StageEditor;
  bool own = false;
  if (editor.m_lpBlockDataSheet) {
    own = false;
  } else if (editor.m_lpCharaDataSheet) {
    own = true;
  } else if (editor.m_lpItemDataSheet) {
    own = g_bItemEffectFlowsOpen;
  } else {
    return nullptr;
  }
  if (own) return withSystem ? g_strObjectSelfSystem : g_strObjectSelf;
  return withSystem ? g_strObjectHeroSystem : g_strObjectHero;
}

const cStr* DataWindowObjectNames() { return DataWindowSubjects(true); }

void SetItemEffectFlowsOpen(bool open) { g_bItemEffectFlowsOpen = open; }

void FillStatusCombo(V<cStr>& items, bool withSystem) {
  items.clear();
  // The empty end entry stops the copy, and a null table leaves the list empty.
  for (const cStr* s = DataWindowSubjects(withSystem); s && s->IsSet(); ++s) items.push_back(*s);
}

// One object made at first use and returned by reference, so an assignment through it changes what
// later callers read.
cListTextSource& CurrentListTextSource() {
  static cListTextSource source;
  return source;
}

// The result points into the global data and copies no lists, so it shows later edits and needs
// that data to stay in place.
cListTextSource GlobalListTextSource(const cStr* objectNames) {
  cGlobalData& g = GlobalData();
  cListTextSource src;
  src.m_pDatabase = &g.m_Database;
  src.m_pCommonVal = &g.m_GValInfo;
  src.m_pStageVal = &g.m_Stage.m_vStageVal;
  src.m_pCommonBlock = &g.m_CommonPalette.m_vBlock;
  src.m_pStageBlock = &g.m_Stage.m_vBlockPalette;
  src.m_pCommonChara = &g.m_CommonPalette.m_vChara;
  src.m_pStageChara = &g.m_Stage.m_vCharaPalette;
  src.m_pCommonItem = &g.m_CommonPalette.m_vItem;
  src.m_pStageItem = &g.m_Stage.m_vItemPalette;
  src.m_pObjectNames = objectNames;
  // Without fixed names the callback is stored instead of its present answer, so the wording can
  // change with the data window after this call.
  if (!objectNames) src.m_lpObjectNamesOf = &DataWindowObjectNames;
  return src;
}

// Formats twice: once to measure, once to write. The arguments must not point into the text
// itself, because the resize between the passes can move its buffer. An empty or failed format
// leaves the text as it was.
void AppendF(cStr* text, const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list copy;
  // The measuring pass uses up its argument list, so it gets a copy and the original stays good
  // for the writing pass.
  va_copy(copy, args);
  int n = vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  if (n > 0) {
    std::string& s = text->Std();
    size_t at = s.size();
    // One place more than needed takes the terminating null and is cut off afterwards: adding 3
    // characters to 2 sizes the string to 6, then 5.
    s.resize(at + static_cast<size_t>(n) + 1);
    vsnprintf(&s[at], static_cast<size_t>(n) + 1, format, args);
    s.resize(at + static_cast<size_t>(n));
  }
  va_end(args);
}

const char* TableName(const cStr* table, int count, int i) {
  if (!table || i < 0 || i >= count) return kMissingName;
  return table[i].c_str();
}

const char* CharaStatusName(int status) {
  return status >= 0 && status < kCharaStatusCount ? g_CharaStatus[status].m_strLabel.c_str() : kMissingName;
}

const char* SystemStatusName(int status) {
  return status >= 0 && status < kSystemStatusCount ? g_SystemStatus[status].m_strLabel.c_str() : kMissingName;
}

const char* ObjectName(const cListTextSource& src, int object) {
  const cStr* names = src.m_pObjectNames;
  // Fixed names win; the callback is asked only without them. If both give null, the count is 0
  // and the lookup falls to "?".
  if (!names && src.m_lpObjectNamesOf) names = src.m_lpObjectNamesOf();
  return TableName(names, names ? CountTableEntries(names) : 0, object);
}

const char* VarName(const cListTextSource& src, int scope, int number) {
  // Scope 0 is the common list and 1 the stage's; any other scope gives a null list.
  const V<cValInfo>* list = scope == 0 ? src.m_pCommonVal : scope == 1 ? src.m_pStageVal : nullptr;
  return RecordName(list, number, kMissingName);
}

// Number 7 named "HP" with the tail "+1" appends " 「007 HP」+1".
void AppendVar(cStr* text, const cListTextSource& src, int scope, int number, const char* tail) {
  AppendF(text, " 「%03d %s」%s", number, VarName(src, scope, number), tail);
}

void FlowRowText(cStr* text, int /*index*/, cEdFlow* flow) {
  text->Format("×%d %s %s", flow->m_vCommand.Size(), TableName(g_strFlowGroup, 27, flow->m_cGroup),
               TableName(g_strFlowId, 27, flow->m_cId));
}

// Each pressed key is written with the join sign after it, and the last sign is cut at the end:
// presses 1 to 5 with ← and Z under judgement 0 build "1～5 ： ← + Z + " and leave "1～5 ： ← + Z ".
void KeyCondRowText(cStr* text, int /*index*/, cEdKeyCond* key) {
  // The keys in the order a key condition stores them, which the game reads and the key
  // condition dialog writes: the directions after their neutral entry and before "any
  // direction", then the action keys after theirs.
  static const char* const kKeyName[kKeyCondKeys] = {"方n", "←", "→", "↑", "↓", "←↑", "←↓", "→↑", "→↓", "方向",
                                                     "アn", "Z", "X", "C", "V", "A",  "S",  "D",  "F"};
  static const char* const kJoin[3] = {"+", "･", "/"};
  if (key->m_bPressOpen) {
    text->Format("1～∞ ： ");
  } else {
    text->Format("%d～%d ： ", key->m_nPressMin, key->m_nPressMax);
  }
  const char* join = key->m_cKeyJudge >= 0 && key->m_cKeyJudge < 3 ? kJoin[key->m_cKeyJudge] : kMissingName;
  bool any = false;
  // Bounded by the stored vector as well as the name table, so a record with fewer keys is not
  // read past its end.
  for (int k = 0; k < kKeyCondKeys && k < key->m_vKey.Size(); ++k) {
    if (key->m_vKey[static_cast<size_t>(k)] != keyPressed) continue;
    AppendF(text, "%s %s ", kKeyName[k], join);
    any = true;
  }
  // With no key pressed nothing was joined, and cutting would eat into the range prefix.
  if (any) text->Std().resize(text->Std().size() - 2);  // the last sign and its blank
}

void BackRowText(cStr* text, int /*index*/, cEdBack* back) {
  text->Format("%s", back->m_bShowAtStart ? "○" : "‐");
  if (back->m_bUseColor) {
    AppendF(text, " 色番号%d", back->m_nColor);
  } else {
    AppendF(text, " %s", back->m_strBmpFile.c_str());
  }
}

// The name goes through "%s" so that a percent sign in it is not taken as a format.
void WorldEventRowText(cStr* text, int /*index*/, cWorldEvent* event) { text->Format("%s", event->m_strName.c_str()); }

void WorldEventStageRowText(cStr* text, int /*index*/, cWorldEventStage* stage) {
  text->Format("ワールド番号 %d", stage->m_nWorldNumber);
}
