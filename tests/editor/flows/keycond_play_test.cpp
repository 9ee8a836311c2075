// From the key condition dialog to the play: a key chosen as "押" in the dialog is the key
// the game's key matcher then waits for, and no other (the dialog and the game agree on
// which entry stands for which key).
#include <gtest/gtest.h>

#include <vector>

#include "editor/flows/flow_dialogs.h"
#include "game/flow/charabase.h"
#include "game/state/input.h"
#include "platform/ui/dialog.h"
#include "platform/ui/modal_script.h"
#include "resources/editor_flows_ids.h"
#include "support/dialog_hands.h"
#include "tests/editor/flows/open_from_list.h"

extern const UiResourceModule g_resEditor;

namespace keycond_play_test {

// A key of the dialog and what a player holds for it: a direction word, a button word.
struct Key {
  const char* name;
  WORD combo;
  WORD dir;
  WORD button;
};
const std::vector<Key> kKeys = {
    {"←", IDC_KEY_LEFT, DIR_LEFT, 0}, {"→↑", IDC_KEY_RIGHT_UP, DIR_RIGHT | DIR_UP, 0},
    {"↓", IDC_KEY_DOWN, DIR_DOWN, 0}, {"Z", IDC_KEY_Z, 0, 1},
    {"X", IDC_KEY_X, 0, 2},           {"F", IDC_KEY_F, 0, 128},
};

TEST(KeyCondPlay, TheKeyChosenInTheDialogIsTheKeyThePlayWaitsFor) {
  UiRegisterResources(nullptr, &g_resEditor);
  RegisterFlowDialogs();
  cDlg parent;
  parent.m_hWnd =
      CreateWindowExA(0, "Static", "", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr, nullptr, nullptr);
  cWndList windows;
  ScriptedPerson person;
  person.Install();
  for (const Key& chosen : kKeys) {
    SCOPED_TRACE(chosen.name);
    cEdKeyCond key;
    person.hands[IDD_KEY_COND] = [&](HWND d) {
      Choose(d, chosen.combo, keyPressed);
      Click(d, IDC_KEY_PRESS_OPEN);  // any length of press
      UiModalPress(d, 1000);
    };
    ASSERT_EQ(OpenFromList(IDD_KEY_COND, &parent, &windows, &key, true), IDOK);
    for (const Key& held : kKeys) {
      cInputState in;
      in.ResetKeyLists();
      for (int frame = 0; frame < 3; ++frame) {
        in.m_wDir = held.dir;
        in.m_wButton = held.button;
        in.UpdateKeyLists();
      }
      EXPECT_EQ(cCharaBase::MatchKeyCondition(in, key), &held == &chosen) << "holding " << held.name;
    }
  }
  UiSetModalScript(nullptr);
  EXPECT_TRUE(UiTakeModalScriptFailures().empty());
  DestroyWindow(parent.m_hWnd);
}

}  // namespace keycond_play_test
