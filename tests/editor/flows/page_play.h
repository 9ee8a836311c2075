// What the play tests of the command pages share: a new command made on its kind's page as
// a person makes it, and a character whose one flow runs that command over and over.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "editor/flows/flow_dialogs.h"
#include "platform/ui/dialog.h"
#include "platform/ui/modal_script.h"
#include "resources/editor_flows_ids.h"
#include "support/dialog_hands.h"
#include "testbed/play/play_fixture.h"
#include "tests/editor/flows/open_from_list.h"

extern const UiResourceModule g_resEditor;

namespace page_play {

// The command dialog opened on a new command as the command list opens it: the kind's
// button (the dialog closed when no page opened: a kind without a page), then `fill` works
// the page and ends it. The dialog's result.
inline int MakeOnPage(WORD kindButton, WORD page, std::function<void(HWND)> fill, cEdCommand& cmd) {
  UiRegisterResources(nullptr, &g_resEditor);
  RegisterFlowDialogs();
  cDlg parent;
  parent.m_hWnd =
      CreateWindowExA(0, "Static", "", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr, nullptr, nullptr);
  cWndList windows;
  ScriptedPerson person;
  person.Install();
  person.hands[IDD_CMD_EDIT] = [&person, kindButton, page](HWND d) {
    Click(d, kindButton);
    if (std::count(person.seen.begin(), person.seen.end(), page) == 0) SendMessageA(d, WM_CLOSE, 0, 0);
  };
  person.hands[page] = std::move(fill);
  cmd.SetDefault();
  const int result = OpenFromList(IDD_CMD_EDIT, &parent, &windows, &cmd, true);
  UiSetModalScript(nullptr);
  EXPECT_TRUE(UiTakeModalScriptFailures().empty());
  DestroyWindow(parent.m_hWnd);
  return result;
}

// The character's one flow, started at once, runs the command.
inline void RunsByItsFlow(cEdChara& chara, const cEdCommand& cmd) {
  cEdFlow flow;
  flow.SetDefault();
  flow.m_cTrigger = 0;
  flow.m_vCommand = {cmd};
  chara.m_vFlow = {flow};
}

}  // namespace page_play
