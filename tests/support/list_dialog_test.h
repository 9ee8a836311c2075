// A record's dialog opened as its record list opens it (through the dialog registry), over
// a parent window of the test's, with a person's hands acting in it: the fixture of the
// tests of one such dialog.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

#include "platform/ui/dialog.h"
#include "platform/ui/modal_script.h"
#include "platform/ui/winuser.h"
#include "support/dialog_hands.h"
#include "tests/editor/flows/open_from_list.h"

template <WORD DialogId>
class ListDialogTest : public ::testing::Test {
 public:
  cDlg parent;
  cWndList windows;
  ScriptedPerson person;

  // The resources that hold the dialog; the fixture's own SetUp registers the dialog.
  void SetUpWith(const UiResourceModule* resources) {
    UiRegisterResources(nullptr, resources);
    parent.m_hWnd =
        CreateWindowExA(0, "Static", "", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr, nullptr, nullptr);
  }
  void TearDown() override {
    UiSetModalScript(nullptr);
    EXPECT_TRUE(UiTakeModalScriptFailures().empty());
    DestroyWindow(parent.m_hWnd);
  }
  // Opens the dialog on the record; hand acts in it, the one dialog shown.
  template <class Record>
  int Open(Record& record, std::function<void(HWND)> hand) {
    person.Install();
    person.seen.clear();
    person.hands[DialogId] = std::move(hand);
    const int result = OpenFromList(DialogId, &parent, &windows, &record, false);
    EXPECT_EQ(person.seen, std::vector<int>{DialogId});
    return result;
  }
};
