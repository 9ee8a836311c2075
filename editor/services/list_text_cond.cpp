/*
 * Builds the one-line text of a condition for its list. CondTextOf clears the text, writes the
 * name of the kind and then adds operands as that kind reads them, usually with the comparison
 * word at the end. The same fields of a condition mean different things from kind to kind, so each
 * case decides how to read them. CondText is the row form, which supplies the current source.
 */
#include "data/flow/flow_texts.h"
#include "editor/services/list_text.h"
#include "editor/services/list_text_names.h"

namespace {

// Character variable number 1..8 names entry n - 1.
const char* CharaValName(int number) { return TableName(g_strCharaVal, 8, number - 1); }

// A status operand: " <object> の 「<chara variable>」", " <object> の <status>" or, for
// the system, " <status>"; nothing for an object outside 0..2.
void AppendStatusOperand(cStr* text, const cListTextSource& src, int object, int status, int number, const char* tail) {
  // Status 0 means that the operand is the character variable number; another status is shown by
  // its own name. For an unknown object the tail is dropped together with the operand.
  if (object == 0 || object == 1) {
    if (status == 0) {
      AppendF(text, " %s の 「%s」%s", ObjectName(src, object), CharaValName(number), tail);
    } else {
      AppendF(text, " %s の %s%s", ObjectName(src, object), CharaStatusName(status), tail);
    }
  } else if (object == 2) {
    AppendF(text, " %s%s", SystemStatusName(status), tail);
  }
}

// The value word of a character state: the value selects its word directly, from the
// state's first value on (巨大化 starts at 1).
const char* StateValueName(int state, int value) {
  // This test must come before the table access below. A value under the state's minimum gives a
  // negative index there: with minimum 1, value 1 picks word 0, while value 0 yields kMissingName.
  if (state < 0 || state >= kCharaFlagCount) return kMissingName;
  const cFlagInfo& flag = g_CharaFlag[state];
  return TableName(flag.m_vChoice.data(), flag.m_vChoice.Size(), value - flag.m_nMin);
}

const char* StateName(int state) {
  return state >= 0 && state < kCharaFlagCount ? g_CharaFlag[state].m_strLabel.c_str() : kMissingName;
}

}  // namespace

// The text is cleared first, so a condition with an unknown kind shows as an empty row.
void CondTextOf(cStr* text, const cEdCondition& c, const cListTextSource& src) {
  text->Format("%s", "");
  // This also guards the read of g_strConditionKind below. condDistance is the upper limit, so a
  // kind numbered after it needs this test changed besides a new case.
  if (c.m_cKind < 1 || c.m_cKind > condDistance) return;  // no kind, or one this list does not know
  text->Format("%s", g_strConditionKind[c.m_cKind].c_str());
  // Looked up ahead for the kinds that share the six comparison words. condStatus3 and
  // condDistance read m_cCompare through two-word tables of their own instead.
  const char* compare = TableName(g_strCompare, 6, c.m_cCompare);
  switch (c.m_cKind) {
    case condCommonVar:
    case condStageVar:
      AppendF(text, " ：");
      // The kind itself gives the scope: 0 for a common variable, 1 for a stage variable.
      AppendVar(text, src, c.m_cKind == condCommonVar ? 0 : 1, c.m_nVarIndex, "");
      AppendF(text, " が %d %s", c.m_nValue, compare);
      break;
    case condCharaVar:
      AppendF(text, " ： キャラ変数 「%s」が %d %s", CharaValName(c.m_nVarIndex), c.m_nValue, compare);
      break;
    case condStatus:
      AppendF(text, " ：");
      // Left kind 1 is a common or stage variable and 0 a status. An unknown kind or scope leaves
      // the operand out, and the rest of the row still follows.
      if (c.m_cLeftKind == 1) {
        if (c.m_cVarScope == 0 || c.m_cVarScope == 1) AppendVar(text, src, c.m_cVarScope, c.m_nVarIndex, "が");
      } else if (c.m_cLeftKind == 0) {
        AppendStatusOperand(text, src, c.m_cObject, c.m_cStatus, c.m_nVarIndex, " が");
      }
      // The right side is a constant, a random range, a status or a variable, and it has its own
      // object, status and variable fields.
      switch (c.m_cRightKind) {
        case 0:
          AppendF(text, " %d", c.m_nValue);
          break;
        case 1:
          AppendF(text, " %d～%d", c.m_nRandMin, c.m_nRandMax);
          break;
        case 2:
          AppendStatusOperand(text, src, c.m_cRightObject, c.m_cRightStatus, c.m_nRightVarIndex, "");
          break;
        case 3:
          if (c.m_cRightVarScope == 0 || c.m_cRightVarScope == 1) {
            AppendVar(text, src, c.m_cRightVarScope, c.m_nRightVarIndex, "");
          }
          break;
        default:
          break;
      }
      if (c.m_bPercent) AppendF(text, "%%");
      AppendF(text, " %s", compare);
      break;
    case condStatus2:
      AppendF(text, " ：");
      if (c.m_cObject == 0 || c.m_cObject == 1) {
        // For this kind m_nVarIndex holds the value of the state, not the number of a variable.
        AppendF(text, " %s の %s が %s", ObjectName(src, c.m_cObject), StateName(c.m_cStatus),
                StateValueName(c.m_cStatus, c.m_nVarIndex));
      } else if (c.m_cObject == 2) {
        // The system's two state rows have no names and no value words.
        AppendF(text, " %s が %s", "", "");
      }
      AppendF(text, " %s", compare);
      break;
    case condStatus3:
      AppendF(text, " ：");
      // Unlike the status kinds, object 2 is named through the source's object list here, just
      // like 0 and 1.
      if (c.m_cObject >= 0 && c.m_cObject <= 2) {
        AppendF(text, " %s が %s", ObjectName(src, c.m_cObject), TableName(g_strCharaState, 4, c.m_cStatus));
      }
      AppendF(text, " %s", TableName(g_strIsOrNot, 2, c.m_cCompare));
      break;
    case condDistance:
      // Here m_cObject chooses between two target words and m_cCompare between two range words.
      AppendF(text, " ： %s が %s %d %s", TableName(g_strHeroTarget, 2, c.m_cObject),
              TableName(g_strAxis, 7, c.m_cAxis), c.m_nValue, TableName(g_strRange, 2, c.m_cCompare));
      break;
    default:
      break;
  }
}

// The condition must not be null, and the row's index has no influence on the text.
void CondText(cStr* text, int /*index*/, cEdCondition* cond) { CondTextOf(text, *cond, CurrentListTextSource()); }
