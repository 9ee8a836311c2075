// The key condition dialog as the flow page's key condition list opens it through the
// dialog registry: each key's combo box and the entry it stores, the press time's range
// following its minimum, "1～∞", the judge type, Cancel, and a key list a damaged file
// left short. The modal script acts as the person inside the dialog's loop.
#include "editor/flows/keycond_dlg.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "controls/list_dialogs.h"
#include "editor/flows/flow_dialogs.h"
#include "editor/services/dialog_registry.h"
#include "platform/ui/dialog.h"
#include "platform/ui/modal_script.h"
#include "platform/ui/winuser.h"
#include "resources/editor_flows_ids.h"
#include "support/combo_widths.h"
#include "support/dialog_hands.h"
#include "support/list_dialog_test.h"

extern const UiResourceModule g_resEditor;

namespace keycond_dlg_test {

class KeyCondDlgTest : public ListDialogTest<IDD_KEY_COND> {
 public:
  void SetUp() override {
    SetUpWith(&g_resEditor);
    RegisterFlowDialogs();
  }
};

TEST_F(KeyCondDlgTest, EachKeysComboStoresItsEntry) {
  // The key condition's entries: the directions from their neutral entry to "any
  // direction", then the action keys from theirs.
  const struct {
    int entry;
    WORD combo;
  } keys[] = {{0, 1089},  {1, 1091},  {2, 1092},  {3, 1093},  {4, 1094},  {5, 1095},  {6, 1096},
              {7, 1097},  {8, 1098},  {9, 1107},  {10, 1090}, {11, 1099}, {12, 1100}, {13, 1101},
              {14, 1102}, {15, 1103}, {16, 1104}, {17, 1105}, {18, 1106}};
  for (const auto& k : keys) {
    SCOPED_TRACE(k.entry);
    cEdKeyCond key;
    for (int state : {keyReleased, keyPressed}) {
      EXPECT_EQ(Open(key,
                     [&](HWND d) {
                       HWND combo = GetDlgItem(d, k.combo);
                       ASSERT_EQ(SendMessageA(combo, CB_GETCOUNT, 0, 0), 3);
                       const char* items[] = {"--", "押", "離"};
                       for (int i = 0; i < 3; ++i) {
                         char item[16] = {};
                         SendMessageA(combo, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(item));
                         EXPECT_EQ(std::string(item), items[i]);
                       }
                       Choose(d, k.combo, state);
                       UiModalPress(d, 1000);
                     }),
                IDOK);
      for (int e = 0; e < kKeyCondKeys; ++e) {
        EXPECT_EQ(key.m_vKey[static_cast<size_t>(e)], e == k.entry ? state : keyAny) << "entry " << e;
      }
    }
  }
}

TEST_F(KeyCondDlgTest, TheMaximumRangesFromTheMinimumAndOneToEndlessLocksBoth) {
  cEdKeyCond key;
  key.m_nPressMin = 30;
  key.m_nPressMax = 10;
  EXPECT_EQ(
      Open(key,
           [](HWND d) {
             // A maximum below the minimum shows raised to it.
             EXPECT_EQ(ItemText(d, IDC_KEY_PRESS_MAX), "30");
             // A lower minimum lowers the bound and leaves the maximum.
             SetEditText(d, IDC_KEY_PRESS_MIN, "5");
             EXPECT_EQ(ItemText(d, IDC_KEY_PRESS_MAX), "30");
             SetEditText(d, IDC_KEY_PRESS_MAX, "7");
             EXPECT_EQ(ItemText(d, IDC_KEY_PRESS_MAX), "7");
             SetEditText(d, IDC_KEY_PRESS_MAX, "2");
             EXPECT_EQ(ItemText(d, IDC_KEY_PRESS_MAX), "5");
             // "1～∞" takes both times with their up-downs out of reach, and gives
             // them back as they were.
             Click(d, IDC_KEY_PRESS_OPEN);
             for (WORD id : {IDC_KEY_PRESS_MIN, IDC_KEY_PRESS_MIN_SPIN, IDC_KEY_PRESS_MAX, IDC_KEY_PRESS_MAX_SPIN}) {
               EXPECT_FALSE(Enabled(d, id)) << id;
             }
             Click(d, IDC_KEY_PRESS_OPEN);
             EXPECT_TRUE(Enabled(d, IDC_KEY_PRESS_MIN));
             EXPECT_TRUE(Enabled(d, IDC_KEY_PRESS_MAX_SPIN));
             EXPECT_EQ(ItemText(d, IDC_KEY_PRESS_MIN), "5");
             EXPECT_EQ(ItemText(d, IDC_KEY_PRESS_MAX), "5");
             Click(d, IDC_KEY_PRESS_OPEN);
             UiModalPress(d, 1000);
           }),
      IDOK);
  EXPECT_EQ(key.m_nPressMin, 5);
  EXPECT_EQ(key.m_nPressMax, 5);
  EXPECT_EQ(key.m_bPressOpen, 1);

  // Opened and OK'd as it is, a maximum stored below the minimum is stored raised.
  key.m_bPressOpen = 0;
  key.m_nPressMin = 30;
  key.m_nPressMax = 10;
  EXPECT_EQ(Open(key, [](HWND d) { UiModalPress(d, 1000); }), IDOK);
  EXPECT_EQ(key.m_nPressMax, 30);
}

TEST_F(KeyCondDlgTest, TheJudgeTypeAndTheSidesAreStoredOnlyByOk) {
  for (int judge : {0, 1, 2}) {
    for (bool ok : {true, false}) {
      SCOPED_TRACE(testing::Message() << judge << (ok ? " OK" : " Cancel"));
      cEdKeyCond key;
      key.m_cKeyJudge = static_cast<int8_t>(judge == 0 ? 2 : 0);
      key.m_nPressMin = key.m_nPressMax = 12;
      const cEdKeyCond before = key;
      EXPECT_EQ(Open(key,
                     [&](HWND d) {
                       if (judge == 0 && ok) {
                         EXPECT_EQ(ComboWidthFaults(d, IDD_KEY_COND), std::vector<std::string>{});
                       }
                       EXPECT_EQ(SendMessageA(GetDlgItem(d, IDC_KEY_JUDGE), CB_GETCOUNT, 0, 0), 3);
                       Choose(d, IDC_KEY_JUDGE, judge);
                       Click(d, IDC_KEY_FRONT_BACK);
                       Choose(d, IDC_KEY_Z, keyPressed);
                       SetEditText(d, IDC_KEY_PRESS_MIN, "40");
                       UiModalPress(d, ok ? 1000 : 1001);
                     }),
                ok ? IDOK : 0);
      if (ok) {
        EXPECT_EQ(key.m_cKeyJudge, judge);
        EXPECT_EQ(key.m_cFrontBack, 1);
        EXPECT_EQ(key.m_nPressMin, 40);
        EXPECT_EQ(key.m_nPressMax, 40);
      } else {
        EXPECT_TRUE(key == before);
      }
    }
  }
}

TEST_F(KeyCondDlgTest, AShortKeyListShowsItsMissingKeysAsNoDemandAndGrowsOnlyOnOk) {
  cEdKeyCond key;
  key.m_vKey.assign(3, keyPressed);
  EXPECT_EQ(Open(key,
                 [](HWND d) {
                   EXPECT_EQ(SendMessageA(GetDlgItem(d, IDC_KEY_RIGHT), CB_GETCURSEL, 0, 0), keyPressed);
                   EXPECT_EQ(SendMessageA(GetDlgItem(d, IDC_KEY_F), CB_GETCURSEL, 0, 0), keyAny);
                   UiModalPress(d, 1001);
                 }),
            0);
  EXPECT_EQ(key.m_vKey.Size(), 3);
  EXPECT_EQ(Open(key,
                 [](HWND d) {
                   Choose(d, IDC_KEY_F, keyReleased);
                   UiModalPress(d, 1000);
                 }),
            IDOK);
  ASSERT_EQ(key.m_vKey.Size(), kKeyCondKeys);
  EXPECT_EQ(key.m_vKey[2], keyPressed);
  EXPECT_EQ(key.m_vKey[3], keyAny);
  EXPECT_EQ(key.m_vKey[18], keyReleased);
}

}  // namespace keycond_dlg_test
