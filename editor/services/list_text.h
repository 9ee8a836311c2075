// The one-line texts that the editor's record lists show for each row: conditions,
// commands (flow commands and item effects), key conditions, flows, background layers
// and world-map events. Pure functions over records and the project's name lists; they
// change nothing. Every index they read is checked: a damaged or outdated record (an
// unknown kind, a reference past a shortened list) gives a text, never a crash.
#pragma once

#include "data/database/database.h"
#include "data/flow/command.h"
#include "data/flow/condition.h"
#include "data/flow/flow.h"
#include "data/flow/keycond.h"
#include "data/palette/edblock.h"
#include "data/palette/edchara.h"
#include "data/palette/editem.h"
#include "data/stage/edback.h"
#include "data/stage/worldmap.h"
#include "data/variables/valinfo.h"
#include "runtime/base/containers.h"
#include "runtime/base/cstr.h"

// The project lists a row text looks names up in; a null list has no entries.
struct cListTextSource {
  const cDatabase* m_pDatabase = nullptr;
  const V<cValInfo>* m_pCommonVal = nullptr;
  const V<cValInfo>* m_pStageVal = nullptr;
  const V<cEdBlock>* m_pCommonBlock = nullptr;
  const V<cEdBlock>* m_pStageBlock = nullptr;
  const V<cEdChara>* m_pCommonChara = nullptr;
  const V<cEdChara>* m_pStageChara = nullptr;
  const V<cEdItem>* m_pCommonItem = nullptr;
  const V<cEdItem>* m_pStageItem = nullptr;
  // The object choice list of the condition pages (three names and an empty end
  // entry): "主人公"/"自分", "ターゲット", "システム", after the data window open.
  const cStr* m_pObjectNames = nullptr;
  // Without fixed names: where the names come from, asked for each row (null: none).
  const cStr* (*m_lpObjectNamesOf)() = nullptr;
};

// The source that the list row callbacks use; the editor points it at its project
// lists at start-up.
cListTextSource& CurrentListTextSource();
// The source of the program's global project data (the open stage's palettes and
// variables), with the given object names; without them, the names of the data window
// open (DataWindowObjectNames).
cListTextSource GlobalListTextSource(const cStr* objectNames = nullptr);

// The subjects of the status conditions and operations, worded after the data window open:
// "主人公" for the conditions of a block or of an item itself, "自分" for a character's and
// for the flows of an item effect; then "ターゲット" and, with withSystem, "システム". A
// table ended by an empty string; null while no data window is open.
const cStr* DataWindowSubjects(bool withSystem);
// The same with the system: the object names of condition rows.
const cStr* DataWindowObjectNames();
// The item data window says while it edits the flows of an item effect (its effect
// command chooser is open): the subjects are then the character's.
void SetItemEffectFlowsOpen(bool open);
// The subject list of the status pages as combo items (empty while no data window is
// open).
void FillStatusCombo(V<cStr>& items, bool withSystem);

// Shown where a record names an entry that does not exist.
extern const char kMissingName[];

// --- Conditions

// Appends nothing and sets the text of the condition: its kind's name and operands.
void CondTextOf(cStr* text, const cEdCondition& cond, const cListTextSource& src);
// The row callback of condition lists (the index is not used).
void CondText(cStr* text, int index, cEdCondition* cond);

// --- Commands

// One summary builder: appends the command's text.
using CmdTextBuilder = void (*)(cStr* text, const cEdCommand& cmd, const cListTextSource& src);

constexpr int kCmdTextFlowTable = 37;  // entry k: flow kind k, entry 0 empty
constexpr int kCmdTextItemTable = 22;  // entry 1: "フローの変更", k ≥ 2: flow kind k + 15
// The builder tables of the flow page's command list and of the item effect list.
extern const CmdTextBuilder g_CmdTextFlow[kCmdTextFlowTable];
extern const CmdTextBuilder g_CmdTextItem[kCmdTextItemTable];

// The pieces every summary shares.
void CmdTextNumber(cStr* text, const cEdCommand& cmd, int number);
void CmdTextPrintf(cStr* text, const cEdCommand& cmd, const char* format, ...) __attribute__((format(printf, 3, 4)));
void CmdTextSeparator(cStr* text);
void CmdTextKindName(cStr* text, const cEdCommand& cmd);
// Estimated time in tenths of a second of a move by speed and distance (unit 1: dots,
// else blocks of 16 dots), and of a circle move by its angles; 0 when the speed is 0.
double CmdTimeBySpeed(int speed, int distance, int unit);
double CmdTimeByAngle(int endAngle, int startAngle, int speed);
void CmdTextNameOnly(cStr* text, const cEdCommand& cmd, const cListTextSource& src);

// Sets the text to the command's summary from the table of its category (flow or
// item); a kind outside the table gives the empty text.
void CmdTextOf(cStr* text, const cEdCommand& cmd, const cListTextSource& src);
// The row callback of command lists.
void CmdRowText(cStr* text, int index, cEdCommand* cmd);

// --- Rows of the flow page, stage settings and world map lists

// "×<commands> <group> <ID>".
void FlowRowText(cStr* text, int index, cEdFlow* flow);
// "<min>～<max> ： " or "1～∞ ： ", then the pressed keys joined by the judgement sign.
void KeyCondRowText(cStr* text, int index, cEdKeyCond* key);
// "○" or "‐", then " 色番号<n>" or " <image file>".
void BackRowText(cStr* text, int index, cEdBack* back);
// The event template's name.
void WorldEventRowText(cStr* text, int index, cWorldEvent* event);
// "ワールド番号 <n>".
void WorldEventStageRowText(cStr* text, int index, cWorldEventStage* stage);
