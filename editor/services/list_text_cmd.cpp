#include <cstdarg>
#include <cstdio>

#include "data/flow/flow_texts.h"
#include "editor/services/list_text.h"
#include "editor/services/list_text_names.h"

namespace {

// Value i of the command; 0 for a value its (damaged) record lacks.
int Val(const cEdCommand& c, int i) { return i < c.m_vValue.Size() ? c.m_vValue[static_cast<size_t>(i)] : 0; }

// May be null, so callers test it before they take the address of one of its lists.
const cDatabase* Db(const cListTextSource& src) { return src.m_pDatabase; }

// Null for a missing list or an index outside it, so builders can read more than the name of a
// record after one test. The pointer leads into the list itself and must not outlive a change to
// it.
template <class T>
const T* Entry(const V<T>* list, int i) {
  if (!list || i < 0 || i >= list->Size()) return nullptr;
  return &(*list)[static_cast<size_t>(i)];
}

const char* DirectionName(int i) { return TableName(g_strDirection, 13, i); }

// " 「<nnn> <name>」" of an entry of the common (palette 0) or stage (palette 1) list;
// the name is empty when the entry does not exist.
template <class T>
void AppendPaletteEntry(cStr* text, const V<T>* common, const V<T>* stage, int palette, int number) {
  // Another palette value leaves the list null: the number is still shown, but the name is empty,
  // as in " 「007 」".
  const V<T>* list = palette == 0 ? common : palette == 1 ? stage : nullptr;
  AppendF(text, " 「%03d %s」", number, RecordName(list, number, ""));
}

// Set type 0 shows a direction and type 1 a target point; another type adds nothing. Without
// withFlags both coordinates count as set; with it, a coordinate whose flag is off shows as "-".
void AppendDirectionPart(cStr* text, const cEdMove& m, bool withFlags) {
  if (m.m_cSetType == 0) {
    AppendF(text, " %s", DirectionName(m.m_cDirection));
    // The angle follows the direction's name without a blank, and zero is left out.
    if (m.m_nAngle != 0) AppendF(text, "%d", m.m_nAngle);
  } else if (m.m_cSetType == 1) {
    bool x = !withFlags || m.m_bTargetX;
    bool y = !withFlags || m.m_bTargetY;
    if (x && y) {
      AppendF(text, " 目標(%d,%d)", m.m_nTargetX, m.m_nTargetY);
    } else if (x) {
      AppendF(text, " 目標(%d,-)", m.m_nTargetX);
    } else if (y) {
      AppendF(text, " 目標(-,%d)", m.m_nTargetY);
    } else {
      AppendF(text, " 目標(-,-)");
    }
  }
}

// A movement is given by two of time, speed and distance, and m_cSpecType tells which two. Only
// those are shown, so a stale third value never reaches the row.
void AppendTimeSpeedDistance(cStr* text, const cEdCommand& c, const cEdMove& m) {
  const char* dot = m.m_cDistanceUnit == 1 ? "dot" : "";
  switch (m.m_cSpecType) {
    case 0:
      AppendF(text, " 時%d 速%d", c.m_nTime, m.m_nSpeed);
      break;
    case 1:
      AppendF(text, " 時%d 距%d%s", c.m_nTime, m.m_nDistance, dot);
      break;
    case 2:
      AppendF(text, " 速%d 距%d%s", m.m_nSpeed, m.m_nDistance, dot);
      break;
    default:
      break;
  }
}

// Number and name pieces of a movement: the time, or the estimate by speed and distance.
void MoveHead(cStr* text, const cEdCommand& c) {
  const cEdMove* m = c.m_spMove.get();
  // Type 2 gives speed and distance but no time, so the time is worked out and marked with "?". A
  // command without a movement record falls back to its own time.
  if (m && m->m_cSpecType == 2) {
    CmdTextPrintf(text, c, "%0.1lf?", CmdTimeBySpeed(m->m_nSpeed, m->m_nDistance, m->m_cDistanceUnit));
  } else {
    CmdTextNumber(text, c, c.m_nTime);
  }
  CmdTextKindName(text, c);
  CmdTextSeparator(text);
}

// Number piece of a display that lasts until a key ("?"), to the stage's end ("P-∞")
// or for a time.
void DisplayTimeNumber(cStr* text, const cEdCommand& c, int kind, int time) {
  // "?" and "P-∞" are fixed texts that do not depend on m_cParallel; only a real time goes through
  // CmdTextNumber and its prefix. A kind outside 0..2 leaves the number piece out.
  switch (kind) {
    case 0:
      AppendF(text, "?");
      break;
    case 1:
      AppendF(text, "P-∞");
      break;
    case 2:
      CmdTextNumber(text, c, time);
      break;
    default:
      break;
  }
}

// The common start of a row, in the order every row keeps: time 30 gives "30 ◆ <kind name> ◆", and
// the parameters follow, each with its own leading blank.
void Head(cStr* text, const cEdCommand& c, int number) {
  CmdTextNumber(text, c, number);
  CmdTextKindName(text, c);
  CmdTextSeparator(text);
}

void CmdTextWait(cStr* t, const cEdCommand& c, const cListTextSource&) { Head(t, c, c.m_nTime); }

// The number and name are written before the test for the movement record, so a command that lacks
// the record still shows what it is.
void CmdTextStraightMove(cStr* t, const cEdCommand& c, const cListTextSource&) {
  MoveHead(t, c);
  if (!c.m_spMove) return;
  AppendDirectionPart(t, *c.m_spMove, true);
  AppendTimeSpeedDistance(t, c, *c.m_spMove);
}

void CmdTextMoveTsd(cStr* t, const cEdCommand& c, const cListTextSource&) {
  MoveHead(t, c);
  if (c.m_spMove) AppendTimeSpeedDistance(t, c, *c.m_spMove);
}

// Does not use MoveHead, because its spec types differ: here type 1 is the one given by speed, and
// the estimate comes from angles.
void CmdTextCircleMove(cStr* t, const cEdCommand& c, const cListTextSource&) {
  const cEdMove* m = c.m_spMove.get();
  if (m && m->m_cSpecType == 1) {
    // In a circle movement m_nDistance holds the end angle and m_nAngle the start angle, as the
    // "角" part below also shows them.
    CmdTextPrintf(t, c, "%0.1lf?", CmdTimeByAngle(m->m_nDistance, m->m_nAngle, m->m_nSpeed));
  } else {
    CmdTextNumber(t, c, c.m_nTime);
  }
  CmdTextKindName(t, c);
  CmdTextSeparator(t);
  if (!m) return;
  if (m->m_cSpecType == 0) {
    AppendF(t, " 時%d", c.m_nTime);
  } else if (m->m_cSpecType == 1) {
    AppendF(t, " 速%d", m->m_nSpeed);
  }
  AppendF(t, " 角%d～%d", m->m_nAngle, m->m_nDistance);
}

void CmdTextOffScreenAvoidMove(cStr* t, const cEdCommand& c, const cListTextSource&) {
  MoveHead(t, c);
  if (!c.m_spMove) return;
  // Passes false, so both target coordinates are shown whatever the target flags say.
  AppendDirectionPart(t, *c.m_spMove, false);
  AppendTimeSpeedDistance(t, c, *c.m_spMove);
}

void CmdTextChangeDirection(cStr* t, const cEdCommand& c, const cListTextSource&) {
  Head(t, c, c.m_nTime);
  AppendF(t, " %s", TableName(g_strFacing, 6, Val(c, 0)));
}

void CmdTextJump(cStr* t, const cEdCommand& c, const cListTextSource&) {
  // The length of a jump is not worked out here; "?" stands in for it and still gets the "P-"
  // prefix when the command runs in parallel.
  CmdTextPrintf(t, c, "?");
  CmdTextKindName(t, c);
  CmdTextSeparator(t);
  int type = Val(c, 0);
  // Types 0 and 1 show one height, value 2. Type 2 shows a range from value 4 up to the same value
  // 2, and another type adds nothing.
  if (type == 0 || type == 1) {
    AppendF(t, " 高さ%d", Val(c, 2));
  } else if (type == 2) {
    AppendF(t, " 高さ%d～%d", Val(c, 4), Val(c, 2));
  }
}

void CmdTextShot(cStr* t, const cEdCommand& c, const cListTextSource&) {
  Head(t, c, c.m_nTime);
  const cEdShot* s = c.m_spShot.get();
  if (!s) return;
  // The number in brackets is the clone count, which follows the shot count.
  AppendF(t, " %s 数%d(%d)", TableName(g_strFormation, kFormationCount, s->m_cFormation), s->m_cCount,
          s->m_cCloneCount);
  AppendF(t, " %s", DirectionName(s->m_cDirection));
  if (s->m_nAngle != 0) AppendF(t, "%d", s->m_nAngle);
  AppendF(t, " 速%d 威%d %s", s->m_nSpeed, s->m_nPower, TableName(g_strTrajectory, kTrajectoryCount, s->m_cMoveType));
}

void CmdTextSword(cStr* t, const cEdCommand& c, const cListTextSource& src) {
  Head(t, c, c.m_nTime);
  const cEdShot* s = c.m_spShot.get();
  if (!s) return;
  // A sword reads m_cMoveType as an index into the database's sword types, whereas CmdTextShot
  // reads the same field as a trajectory.
  const V<cDbSwordType>* swords = Db(src) ? &Db(src)->m_vSwordType : nullptr;
  AppendF(t, " %s 威%d", RecordName(swords, s->m_cMoveType, kMissingName), s->m_nPower);
}

void CmdTextSummonBlock(cStr* t, const cEdCommand& c, const cListTextSource& src) {
  Head(t, c, c.m_nTime);
  const cEdShot* s = c.m_spShot.get();
  if (!s) return;
  // Mode 1 erases blocks, so the palette fields are not shown. Modes 0 and 2 name the block;
  // another mode adds nothing.
  if (s->m_cSummonMode == 1) {
    AppendF(t, " ブロックを消す");
  } else if (s->m_cSummonMode == 0 || s->m_cSummonMode == 2) {
    AppendPaletteEntry(t, src.m_pCommonBlock, src.m_pStageBlock, s->m_cPaletteKind, s->m_nPaletteIndex);
  }
}

void CmdTextSummonChara(cStr* t, const cEdCommand& c, const cListTextSource& src) {
  Head(t, c, c.m_nTime);
  if (const cEdShot* s = c.m_spShot.get()) {
    // m_cPaletteKind chooses between the common and the stage list, and m_nPaletteIndex is the
    // entry in the chosen one.
    AppendPaletteEntry(t, src.m_pCommonChara, src.m_pStageChara, s->m_cPaletteKind, s->m_nPaletteIndex);
  }
}

void CmdTextSummonItem(cStr* t, const cEdCommand& c, const cListTextSource& src) {
  Head(t, c, c.m_nTime);
  if (const cEdShot* s = c.m_spShot.get()) {
    AppendPaletteEntry(t, src.m_pCommonItem, src.m_pStageItem, s->m_cPaletteKind, s->m_nPaletteIndex);
  }
}

void CmdTextFlowControl(cStr* t, const cEdCommand& c, const cListTextSource&) {
  Head(t, c, 0);
  AppendF(t, " %s %s", TableName(g_strFlowOperation, 6, Val(c, 0)), TableName(g_strFlowSelect, 3, Val(c, 1)));
  // The id matters only for selection 2, so value 2 is not shown for the others.
  if (Val(c, 1) == 2) AppendF(t, "(%s)", TableName(g_strFlowId, 27, Val(c, 2)));
}

void CmdTextZero(cStr* t, const cEdCommand& c, const cListTextSource&) { Head(t, c, 0); }

void CmdTextGameWait(cStr* t, const cEdCommand& c, const cListTextSource&) { Head(t, c, Val(c, 0)); }

// A line break of a message shows as one blank in its row.
void AppendOneLine(cStr* t, const cStr& text) {
  std::string& s = t->Std();
  const std::string& in = text.Std();
  for (size_t i = 0; i < in.size(); ++i) {
    char ch = in[i];
    // A CR LF pair is taken as one break: "a\r\nb" gives "a b" with a single blank. A lone CR or
    // LF gives one blank too.
    if (ch == '\r' && i + 1 < in.size() && in[i + 1] == '\n') ++i;
    s.push_back(ch == '\r' || ch == '\n' ? ' ' : ch);
  }
}

void CmdTextMessage(cStr* t, const cEdCommand& c, const cListTextSource&) {
  // Value 15 turns the command into one that clears the message. It wins over the display kind in
  // value 6 and over the text, neither of which is then shown.
  bool clear = Val(c, 15) != 0;
  if (clear) {
    AppendF(t, "P-0");
  } else {
    DisplayTimeNumber(t, c, Val(c, 6), Val(c, 7));
  }
  CmdTextKindName(t, c);
  CmdTextSeparator(t);
  if (clear) {
    AppendF(t, " メッセージの消去");
  } else {
    AppendF(t, " ");
    AppendOneLine(t, c.m_strText);
  }
}

void CmdTextWarp(cStr* t, const cEdCommand& c, const cListTextSource&) {
  Head(t, c, 0);
  const cEdMove* m = c.m_spMove.get();
  if (!m) return;
  AppendF(t, " %s", TableName(g_strWarpSetType, 3, m->m_cSetType));
  // Types 0 and 1 are relative, with direction and distance. Type 2 shows the kind of target with
  // its coordinates, and another type stops after the type's name.
  if (m->m_cSetType == 0 || m->m_cSetType == 1) {
    AppendF(t, " %s 距%d", DirectionName(m->m_cDirection), m->m_nDistance);
  } else if (m->m_cSetType == 2) {
    AppendF(t, " %s (%d,%d)", TableName(g_strWarpTarget, 3, m->m_cTargetType), m->m_nTargetX, m->m_nTargetY);
  }
}

void CmdTextSetTarget(cStr* t, const cEdCommand& c, const cListTextSource&) {
  Head(t, c, 0);
  AppendF(t, " %s", TableName(g_strTargetWho, 4, Val(c, 0)));
}

const char* SubjectName(int subject) { return TableName(g_strObjectSelf, 2, subject); }

// A status side of the status operation: subject, status and character variable (value
// 2 or 11 names the variable's entry directly); the left side ends with "を".
void AppendStatusSide(cStr* t, int subject, int status, int charaVal, bool left) {
  // Subjects 0 and 1 are objects that have both statuses and character variables, while 2 is the
  // system, for which charaVal is ignored. Another subject adds nothing, not even the "を".
  if (subject == 0 || subject == 1) {
    // Status 0 is not a status of its own: it means that the operand is the character variable
    // charaVal, counted from 0.
    if (status != 0) {
      AppendF(t, " %s の %s%s", SubjectName(subject), CharaStatusName(status), left ? " を" : "");
    } else {
      AppendF(t, " %s の 「%s」%s", SubjectName(subject), TableName(g_strCharaVal, 8, charaVal), left ? "を" : "");
    }
  } else if (subject == 2) {
    AppendF(t, " %s%s", SystemStatusName(status), left ? " を" : "");
  }
}

void CmdTextChangeStatus(cStr* t, const cEdCommand& c, const cListTextSource& src) {
  Head(t, c, 0);
  // Value 0 chooses what is changed. Value 2 then has two meanings: the character variable of a
  // status side, or the number of a common or stage variable whose scope is value 1.
  if (Val(c, 0) == 0) {
    AppendStatusSide(t, Val(c, 3), Val(c, 4), Val(c, 2), true);
  } else if (Val(c, 0) == 1) {
    AppendVar(t, src, Val(c, 1), Val(c, 2), "を");
  }
  AppendF(t, " %s", TableName(g_strOperator, 7, Val(c, 5)));
  // Value 6 chooses the operand: a constant, a random range, a status or a variable. Value 11 is
  // shared like value 2 above: a character variable in case 2, a variable number in case 3.
  switch (Val(c, 6)) {
    case 0:
      AppendF(t, " %d", Val(c, 7));
      break;
    case 1:
      AppendF(t, " %d～%d", Val(c, 8), Val(c, 9));
      break;
    case 2:
      AppendStatusSide(t, Val(c, 12), Val(c, 13), Val(c, 11), false);
      break;
    case 3:
      AppendVar(t, src, Val(c, 10), Val(c, 11), "");
      break;
    default:
      break;
  }
  // The text passes through a printf format, so "%%" puts a single percent sign in the row.
  if (Val(c, 14) != 0) AppendF(t, "%%");
}

void CmdTextChangeStatus2(cStr* t, const cEdCommand& c, const cListTextSource&) {
  Head(t, c, 0);
  int subject = Val(c, 0);
  int state = Val(c, 1);
  int value = Val(c, 2);
  if (subject == 0 || subject == 1) {
    // The state comes from the command's data, so it is checked before it indexes g_CharaFlag.
    // With a null flag both the label and the value word become kMissingName.
    const cFlagInfo* flag = state >= 0 && state < kCharaFlagCount ? &g_CharaFlag[state] : nullptr;
    AppendF(t, " %s の %s を", SubjectName(subject), flag ? flag->m_strLabel.c_str() : kMissingName);
    // A state's value words start at its first value (巨大化 at 1).
    AppendF(t, " %s にする",
            flag ? TableName(flag->m_vChoice.data(), flag->m_vChoice.Size(), value - flag->m_nMin) : kMissingName);
  } else if (subject == 2) {
    static const cStr kScrollName[3] = {"横スクロール", "縦スクロール", ""};
    AppendF(t, " %s を %s にする", TableName(kScrollName, 2, state), TableName(g_strScrollKind, 2, value));
  }
}

void CmdTextGetItem(cStr* t, const cEdCommand& c, const cListTextSource& src) {
  Head(t, c, c.m_nTime);
  // Value 0 is the palette and value 1 the entry in it, the pair that the summon commands keep in
  // their shot record.
  AppendPaletteEntry(t, src.m_pCommonItem, src.m_pStageItem, Val(c, 0), Val(c, 1));
}

void CmdTextChangeAnimeSet(cStr* t, const cEdCommand& c, const cListTextSource& src) {
  Head(t, c, 0);
  AppendF(t, " %s", RecordName(Db(src) ? &Db(src)->m_vAnimeSet : nullptr, Val(c, 0), kMissingName));
}

void CmdTextPlayAnime(cStr* t, const cEdCommand& c, const cListTextSource& src) {
  // The animation is looked up before the head is written, because the row's number is the sum of
  // its pattern times. A missing animation gives 0 and kMissingName.
  const cDbAnime* anime = Entry(Db(src) ? &Db(src)->m_vAnime : nullptr, Val(c, 0));
  int total = 0;
  if (anime) {
    for (const cDbAnimePattern& p : anime->m_vPattern) {
      total += p.m_nTime;
      // The sum is capped after each pattern: times of 6000 and 5000 show as 9999, not 11000.
      if (total > 9999) total = 9999;
    }
  }
  Head(t, c, total);
  AppendF(t, " %s", anime ? anime->m_strName.c_str() : kMissingName);
}

void CmdTextPlayEffect(cStr* t, const cEdCommand& c, const cListTextSource& src) {
  int index = Val(c, 0);
  const cDbEffect* effect = Entry(Db(src) ? &Db(src)->m_vEffect : nullptr, index);
  // Index 0 means "erase the effect", so entry 0 of the list never shows by name here. The number
  // is then the fixed "P-0", whatever m_cParallel holds.
  if (index == 0) {
    AppendF(t, "P-0");
  } else {
    // The total is shown whole, in 32 bits.
    int total = 0;
    if (effect) {
      for (const cDbEffectFrame& f : effect->m_vFrame) total += f.m_nTime;
    }
    // With an index the list does not have, the total stays 0 and the name below becomes
    // kMissingName.
    CmdTextNumber(t, c, total);
  }
  CmdTextKindName(t, c);
  CmdTextSeparator(t);
  if (index == 0) {
    AppendF(t, " エフェクトの消去");
  } else {
    AppendF(t, " %s", effect ? effect->m_strName.c_str() : kMissingName);
  }
}

// Shared by the character and the screen effects. The entry type must offer m_strName and an
// m_nParam whose first element is the run time.
template <class T>
void EffectRun(cStr* t, const cEdCommand& c, const V<T>* list) {
  const T* entry = Entry(list, Val(c, 0));
  int time = entry ? entry->m_nParam[0] : 0;
  // A time of 30 shows as 60 when value 1 is 2.
  if (Val(c, 1) == 2) time *= 2;  // "往復実行" plays it there and back
  Head(t, c, time);
  // Index 0 stands for no effect, and the playback mode and loop mark are then left out. The
  // return comes after the head, so the row keeps its number and kind name.
  if (Val(c, 0) == 0) {
    AppendF(t, " なし");
    return;
  }
  AppendF(t, " %s", entry ? entry->m_strName.c_str() : kMissingName);
  // Playback mode 0 is the ordinary one and is not mentioned; only the modes that differ from it
  // are named.
  if (Val(c, 1) != 0) AppendF(t, " %s", TableName(g_strPlayback, 3, Val(c, 1)));
  if (Val(c, 2) != 0) AppendF(t, " ループ実行");
}

void CmdTextPlayCharaEffect(cStr* t, const cEdCommand& c, const cListTextSource& src) {
  EffectRun(t, c, Db(src) ? &Db(src)->m_vCharaEffect : nullptr);
}

void CmdTextPlayScrEffect(cStr* t, const cEdCommand& c, const cListTextSource& src) {
  EffectRun(t, c, Db(src) ? &Db(src)->m_vScrEffect : nullptr);
}

void CmdTextShowPicture(cStr* t, const cEdCommand& c, const cListTextSource& src) {
  int index = Val(c, 0);
  // As with effects, index 0 erases the picture and never names entry 0. Otherwise value 8 says
  // how the display ends, and value 9 holds the time for the timed kind.
  if (index == 0) {
    AppendF(t, "P-0");
  } else {
    DisplayTimeNumber(t, c, Val(c, 8), Val(c, 9));
  }
  CmdTextKindName(t, c);
  CmdTextSeparator(t);
  if (index == 0) {
    AppendF(t, " ピクチャーの消去");
  } else {
    AppendF(t, " %s", RecordName(Db(src) ? &Db(src)->m_vPicture : nullptr, index, kMissingName));
  }
}

void CmdTextChangeScreenColor(cStr* t, const cEdCommand& c, const cListTextSource&) {
  // Value 6 turns flashing on and value 7 counts the flashes, so the number is the length of the
  // whole run: time 20 with 3 flashes shows 60.
  bool flash = Val(c, 6) != 0;
  // Time × flashes reaches 98901: computed and shown in 32 bits.
  Head(t, c, flash ? Val(c, 5) * Val(c, 7) : Val(c, 5));
  // Restoring the colour needs no target, so the row ends before the colour values and the flash
  // note.
  if (Val(c, 4) != 0) {
    AppendF(t, " 元に戻す");
    return;
  }
  AppendF(t, " R%d G%d B%d %d%%", Val(c, 0), Val(c, 1), Val(c, 2), Val(c, 3));
  if (flash) AppendF(t, " 瞬間表示 × %d", Val(c, 7));
}

void CmdTextChangeBackground(cStr* t, const cEdCommand& c, const cListTextSource&) {
  Head(t, c, 0);
  // The background is shown by its bare number; only the operation in value 1 is looked up in a
  // table.
  AppendF(t, " %d番 を %s", Val(c, 0), TableName(g_strBackground, 3, Val(c, 1)));
}

void CmdTextPlaySound(cStr* t, const cEdCommand& c, const cListTextSource& src) {
  Head(t, c, 0);
  AppendF(t, " %s", RecordName(Db(src) ? &Db(src)->m_vSound : nullptr, Val(c, 0), kMissingName));
}

void CmdTextPlayBgm(cStr* t, const cEdCommand& c, const cListTextSource& src) {
  Head(t, c, 0);
  AppendF(t, " %s", RecordName(Db(src) ? &Db(src)->m_vBgm : nullptr, Val(c, 0), kMissingName));
}

void CmdTextRunCode(cStr* t, const cEdCommand& c, const cListTextSource&) {
  Head(t, c, 0);
  // The code is passed as an argument and not as the format, so percent signs in it appear as they
  // are.
  AppendF(t, " %s", c.m_strText.c_str());
}

}  // namespace

// "P-" marks a command with m_cParallel equal to 1. Times that are whole numbers go through here,
// so the mark looks the same in all such rows.
void CmdTextNumber(cStr* text, const cEdCommand& cmd, int number) {
  AppendF(text, cmd.m_cParallel == 1 ? "P-%d" : "%d", number);
}

// For number pieces that are not plain integers, such as "6.7?". The piece is formatted first and
// the "P-" put in front afterwards, so callers do not handle the prefix themselves.
void CmdTextPrintf(cStr* text, const cEdCommand& cmd, const char* format, ...) {
  char buffer[260];
  va_list args;
  va_start(args, format);
  // vsnprintf cuts a piece longer than 259 characters and still ends it with a null.
  vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  AppendF(text, cmd.m_cParallel == 1 ? "P-%s" : "%s", buffer);
}

void CmdTextSeparator(cStr* text) { AppendF(text, " ◆"); }

void CmdTextKindName(cStr* text, const cEdCommand& cmd) {
  // Item and flow commands number their kinds separately, so the family must be chosen before
  // m_cKind is used. A kind outside its table gives kMissingName.
  const char* name =
      cmd.IsItemCommand()
          ? (cmd.m_cKind >= 0 && cmd.m_cKind < kItemCommandKinds ? g_ItemCommandKind[cmd.m_cKind].m_strName.c_str()
                                                                 : kMissingName)
          : (cmd.m_cKind >= 0 && cmd.m_cKind < kFlowCommandKinds ? g_FlowCommandKind[cmd.m_cKind].m_strName.c_str()
                                                                 : kMissingName);
  AppendF(text, " ◆ %s", name);
}

// Estimated time of a movement. A distance in unit 1 is already in dots and in another unit counts
// 16 dots each; speed is in tenths. Speed 40 over distance 10 in unit 0 gives 160 / 4.0 / 6.0,
// about 6.67, which MoveHead shows as "6.7?". Speed 0 returns 0 and so avoids the division.
double CmdTimeBySpeed(int speed, int distance, int unit) {
  if (speed == 0) return 0.0;
  double dots = unit == 1 ? distance : 16.0 * distance;
  return dots / (speed / 10.0) / 6.0;
}

double CmdTimeByAngle(int endAngle, int startAngle, int speed) {
  if (speed == 0) return 0.0;
  // The cast makes the division keep its fraction: from 0 to 90 at speed 40 gives 2.25 * 10 / 6 =
  // 3.75. An end angle below the start angle gives a negative result when the speed is positive.
  return static_cast<double>(endAngle - startAngle) / speed * 10.0 / 6.0;
}

// Gives the same row as CmdTextZero: the number 0 and the kind's name, without parameters.
void CmdTextNameOnly(cStr* text, const cEdCommand& cmd, const cListTextSource&) { Head(text, cmd, 0); }

// Indexed by m_cKind, so the order is the numbering of the flow commands, and an entry put in the
// middle would shift every later kind. Entry 0 is null because there is no kind 0 to show;
// CmdTextOf leaves the text empty for a null entry.
const CmdTextBuilder g_CmdTextFlow[kCmdTextFlowTable] = {
    nullptr,
    CmdTextWait,                // 1
    CmdTextStraightMove,        // 2
    CmdTextMoveTsd,             // 3 ground turn
    CmdTextCircleMove,          // 4
    CmdTextMoveTsd,             // 5 charge
    CmdTextMoveTsd,             // 6 homing
    CmdTextOffScreenAvoidMove,  // 7
    CmdTextWait,                // 8 disable move: the time alone
    CmdTextChangeDirection,     // 9
    CmdTextJump,                // 10
    CmdTextShot,                // 11
    CmdTextSword,               // 12
    CmdTextSummonBlock,         // 13
    CmdTextSummonChara,         // 14
    CmdTextSummonItem,          // 15
    CmdTextFlowControl,         // 16
    CmdTextZero,                // 17 stage clear
    CmdTextGameWait,            // 18
    CmdTextMessage,             // 19
    CmdTextWarp,                // 20
    CmdTextSetTarget,           // 21
    CmdTextChangeStatus,        // 22
    CmdTextChangeStatus2,       // 23
    CmdTextGetItem,             // 24
    CmdTextZero,                // 25 change graphic
    CmdTextChangeAnimeSet,      // 26
    CmdTextPlayAnime,           // 27
    CmdTextPlayEffect,          // 28
    CmdTextPlayCharaEffect,     // 29
    CmdTextPlayScrEffect,       // 30
    CmdTextShowPicture,         // 31
    CmdTextChangeScreenColor,   // 32
    CmdTextChangeBackground,    // 33
    CmdTextPlaySound,           // 34
    CmdTextPlayBgm,             // 35
    CmdTextRunCode,             // 36
};

// Item commands have their own numbering: the message is 4 here but 19 in the flow table. Both
// tables share the builders, so a changed value index in a builder affects both families, and
// their commands must keep their values in the same places.
const CmdTextBuilder g_CmdTextItem[kCmdTextItemTable] = {
    nullptr,
    CmdTextNameOnly,
    CmdTextZero,               // 2: stage clear
    CmdTextGameWait,           // 3
    CmdTextMessage,            // 4
    CmdTextWarp,               // 5
    CmdTextSetTarget,          // 6
    CmdTextChangeStatus,       // 7
    CmdTextChangeStatus2,      // 8
    CmdTextGetItem,            // 9
    CmdTextZero,               // 10: change graphic
    CmdTextChangeAnimeSet,     // 11
    CmdTextPlayAnime,          // 12
    CmdTextPlayEffect,         // 13
    CmdTextPlayCharaEffect,    // 14
    CmdTextPlayScrEffect,      // 15
    CmdTextShowPicture,        // 16
    CmdTextChangeScreenColor,  // 17
    CmdTextChangeBackground,   // 18
    CmdTextPlaySound,          // 19
    CmdTextPlayBgm,            // 20
    CmdTextRunCode,            // 21
};

void CmdTextOf(cStr* text, const cEdCommand& cmd, const cListTextSource& src) {
  // Clearing comes before the checks, so a kind without a builder gives an empty row and not the
  // text left from an earlier call.
  text->Format("%s", "");
  const CmdTextBuilder* table = cmd.IsItemCommand() ? g_CmdTextItem : g_CmdTextFlow;
  int size = cmd.IsItemCommand() ? kCmdTextItemTable : kCmdTextFlowTable;
  // The range is tested before the table is read, as m_cKind may hold a damaged value.
  if (cmd.m_cKind < 0 || cmd.m_cKind >= size || !table[cmd.m_cKind]) return;
  table[cmd.m_cKind](text, cmd, src);
}

// The form a list calls for each row. It takes the source that is current at the moment of the
// call; cmd must not be null, and the index is not used.
void CmdRowText(cStr* text, int /*index*/, cEdCommand* cmd) { CmdTextOf(text, *cmd, CurrentListTextSource()); }
