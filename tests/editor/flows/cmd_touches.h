// What a person sets on each command page, by the command's kind (an item's effect of
// kind k runs on the page of kind k + 15): values other than a new command's, typed,
// chosen and checked; a button pressed that must close the page; and the database lists
// the pages choose from, with named entries.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "data/global/globals.h"
#include "platform/core/msgbox.h"
#include "platform/ui/modal_script.h"
#include "platform/ui/winuser.h"
#include "support/dialog_hands.h"

namespace cmd_touches {

// What a person does to one control of a page: types a text, chooses a row, sets a check.
enum class How { Type, Pick, Tick };
struct sTouch {
  How how;
  WORD id;
  std::string text;  // typed
  int n = 0;         // the row chosen, the check wanted
};
inline sTouch Type(WORD id, const char* text) { return {How::Type, id, text}; }
inline sTouch Pick(WORD id, int row) { return {How::Pick, id, "", row}; }
inline sTouch Tick(WORD id, int on) { return {How::Tick, id, "", on}; }

// Per kind, values other than a new command's, as a person sets them: choices first (a
// changed formation or movement type loads its parameters' defaults), then the numbers.
// The sound and music combos are left alone: a choice there plays the sound.
inline const std::map<int, std::vector<sTouch>>& Touches() {
  static const std::map<int, std::vector<sTouch>> touches = {
      {1, {Type(1113, "25"), Type(1115, "2"), Tick(1117, 1)}},
      {2,
       {Pick(1127, 1), Pick(1129, 1), Tick(1397, 1), Tick(1149, 0), Pick(1126, 0), Tick(1143, 1), Tick(1400, 1),
        Pick(1263, 2), Type(1113, "25"), Type(1118, "30"), Type(1135, "3"), Type(1137, "-4"), Type(1139, "120"),
        Type(1141, "0.5"), Type(1130, "45")}},
      {3,
       {Pick(1126, 1), Pick(1131, 1), Tick(1400, 1), Pick(1263, 3), Type(1113, "30"), Type(1122, "24"), Tick(1117, 1)}},
      {4,
       {Tick(1400, 1), Pick(1263, 3), Pick(1264, 2), Pick(1126, 1), Type(1118, "15"), Type(1382, "90"),
        Type(1124, "450"), Type(1183, "4"), Tick(1399, 1)}},
      {5,
       {Tick(1400, 1), Pick(1263, 3), Pick(1126, 2), Type(1118, "40"), Type(1122, "8"), Type(1130, "45"),
        Tick(1146, 1)}},
      {6,
       {Tick(1400, 1), Pick(1263, 3), Type(1113, "40"), Type(1118, "12"), Type(1169, "3"), Type(1388, "-2"),
        Tick(1147, 1)}},
      {7, {Tick(1400, 1), Pick(1263, 3), Pick(1128, 6), Tick(1399, 1), Type(1113, "15")}},
      {8, {Type(1113, "15"), Tick(1117, 1)}},
      {9, {Pick(1127, 2), Pick(1263, 3), Type(1113, "5")}},
      {10, {Pick(1178, 2), Pick(1263, 3), Type(1309, "80"), Type(1305, "9"), Type(1311, "10"), Type(1307, "3")}},
      {11,
       {Pick(12641, 2), Pick(1265, 8), Pick(1266, 1), Pick(1263, 3), Pick(1270, 1), Pick(12640, 2), Tick(1176, 1),
        Tick(1148, 0), Type(1036, "31"), Type(1069, "3"), Type(1259, "2"), Type(1118, "45"), Type(1065, "5"),
        Type(1122, "20"), Type(1261, "2"), Type(1113, "8")}},
      {12,
       {Pick(1221, 1), Pick(1266, 1), Pick(1270, 2), Pick(12640, 1), Tick(1148, 0), Type(1261, "4"), Type(1065, "25"),
        Type(1067, "2")}},
      {13,
       {Pick(1129, 2), Pick(1379, 1), Pick(1385, 2), Pick(12641, 3), Type(1069, "2"), Type(1040, "16"), Tick(1057, 0)}},
      {14, {Pick(1129, 2), Pick(1385, 1), Type(1261, "5"), Type(1394, "300"), Tick(1382, 1), Type(1113, "20")}},
      {15, {Pick(1379, 1), Pick(1385, 2), Pick(1128, 2), Type(1394, "250"), Type(1048, "-16")}},
      {25, {Pick(1254, 4), Type(1036, "2"), Type(1038, "-100")}},
      {26, {Pick(1223, 2)}},
      {27, {Pick(1263, 2)}},
      {28,
       {Pick(1230, 2), Pick(1232, 4), Type(1206, "12"), Type(1210, "5"), Type(1040, "-8"), Type(1208, "150"),
        Tick(1231, 1)}},
      {29, {Pick(1264, 2), Pick(1178, 2), Tick(1168, 1)}},
      {30, {Pick(1235, 3), Pick(1178, 1), Tick(1168, 1)}},
      {16, {Pick(1178, 2)}},
      {17, {Tick(1438, 1), Type(1320, "5"), Type(1322, "-3"), Tick(1437, 1), Type(1316, "7")}},
      {18, {Type(1113, "35")}},
      {19, {Type(1002, "hello\r\nworld"), Tick(1238, 0), Pick(1232, 1), Type(1113, "45")}},
      {20, {Pick(1127, 1), Type(1122, "4")}},
      {21, {Pick(1390, 2), Type(1261, "3"), Tick(1392, 1)}},
      {22, {Pick(1174, 1), Type(1403, "5"), Tick(1398, 1)}},
      {23, {Pick(1173, 1), Pick(1397, 1)}},
      {24, {Pick(1408, 1), Pick(1409, 2)}},
      {31, {Tick(1460, 1), Type(1461, "3"), Type(1208, "150"), Tick(1181, 1)}},
      {32, {Type(1242, "100"), Type(1243, "50"), Type(1113, "15")}},
      {33, {Type(1259, "2"), Pick(1261, 1)}},
      {34, {Tick(1435, 0)}},
      {35, {Tick(1168, 1)}},
      {36, {Type(1377, "hp = hp - 1")}},
  };
  return touches;
}

inline void Apply(HWND page, int kind, const sTouch& t) {
  const HWND control = GetDlgItem(page, t.id);
  ASSERT_NE(control, nullptr) << "the page of kind " << kind << " has no control " << t.id;
  switch (t.how) {
    case How::Type:
      SetEditText(page, t.id, t.text.c_str());
      break;
    case How::Pick:
      ASSERT_GT(SendMessageA(control, CB_GETCOUNT, 0, 0), t.n) << "kind " << kind << ", combo " << t.id;
      Choose(page, t.id, t.n);
      break;
    case How::Tick:
      if ((SendMessageA(control, BM_GETCHECK, 0, 0) == BST_CHECKED) != (t.n != 0)) Click(page, t.id);
      break;
  }
}

// The button of a page that is the window's close box.
constexpr WORD kCloseBox = 0;

// Presses the button (kCloseBox: the window's close box); a page that stays open is a
// failure, and is cancelled.
inline void Press(HWND page, WORD button, int kind) {
  if (button == kCloseBox) {
    SendMessageA(page, WM_CLOSE, 0, 0);
  } else {
    UiModalPress(page, button);
  }
  if (!IsWindowVisible(page)) return;
  const std::vector<RecordedMessageBox> boxes = GetRecordedMessageBoxes();
  ADD_FAILURE() << "the page of kind " << kind << " stayed open after " << button
                << (boxes.empty() ? std::string() : ", saying (CP932) " + boxes.back().text);
  ClearRecordedMessageBoxes();
  UiModalPress(page, 1001);
}

// Four named entries in every database list the pages choose from; sword type 1 lasts
// 4.5 s.
inline void FillDatabase() {
  g_Database.SetDefault();
  auto name = [](auto& list, int n) {
    list.Reset(n);
    for (int i = 1; i < n; ++i) list.At(i).m_strName.Format("entry%d", i);
  };
  name(g_Database.m_vAnimeSet, 4);
  name(g_Database.m_vAnime, 4);
  name(g_Database.m_vBmpCharaExc, 3);
  name(g_Database.m_vSwordType, 3);
  name(g_Database.m_vEffect, 4);
  name(g_Database.m_vCharaEffect, 4);
  name(g_Database.m_vScrEffect, 4);
  name(g_Database.m_vSound, 4);
  for (int time : {20, 25}) {
    cDbSwordFrame frame;
    frame.m_nTime = time;
    g_Database.m_vSwordType.At(1).m_vFrame.push_back(frame);
  }
  g_Database.Normalize();
}

}  // namespace cmd_touches
