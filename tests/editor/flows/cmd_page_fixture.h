// The command pages' host: the flows' test resources (the editor's scripts with the host
// pages), the flow dialogs registered, every page binding fault failing the test, a parent
// window, the person's modal script and a recorder of the sounds played; the database, the
// palettes' lists and the variables' names as the test found them are given back after it.
// OpenCommand opens a command as the command list does, through the command dialog; the
// checks every page test makes (a new command, Cancel, an item's effect command, the
// command list's row after OK) are here too. Beside it, what the page tests ask of a
// page's controls and the parts of their binding tables.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "data/flow/command.h"
#include "data/flow/edmove.h"
#include "data/global/globals.h"
#include "data/system/gvalinfo.h"
#include "editor/flows/cmd_edit.h"
#include "editor/flows/flow_dialogs.h"
#include "editor/services/dialog_registry.h"
#include "editor/services/fillers.h"
#include "editor/services/list_text.h"
#include "editor/services/stage_editor.h"
#include "platform/core/msgbox.h"
#include "platform/ui/dialog.h"
#include "platform/ui/modal_script.h"
#include "platform/ui/winuser.h"
#include "resources/editor_flows_ids.h"
#include "support/binding_faults.h"
#include "support/dialog_hands.h"
#include "support/page_bindings.h"
#include "tests/editor/flows/open_from_list.h"

extern const UiResourceModule g_resFlowsTest;
extern const UiResourceModule g_resEditor;

namespace cmd_page_fixture {

// The ids enabled among the given ones, in their order.
inline std::vector<WORD> EnabledOf(HWND dlg, const std::vector<WORD>& ids) {
  std::vector<WORD> on;
  for (WORD id : ids) {
    if (Enabled(dlg, id)) on.push_back(id);
  }
  return on;
}
// Whether the control is visible.
inline bool IsShown(HWND dlg, WORD id) { return (GetWindowLongA(GetDlgItem(dlg, id), GWL_STYLE) & WS_VISIBLE) != 0; }
// A check box's state.
inline int CheckOf(HWND dlg, WORD id) { return static_cast<int>(SendDlgItemMessageA(dlg, id, BM_GETCHECK, 0, 0)); }
// Records the sounds a page plays.
class cHeardSounds : public iSoundPreview {
 public:
  std::vector<std::string> played;
  int PlayFile(HWND, int, const char* path) override {
    played.emplace_back(path);
    return 1;
  }
};

// A combo box's items, in order.
inline std::vector<std::string> ItemsOf(HWND dlg, WORD combo) {
  std::vector<std::string> items;
  const auto n = static_cast<int>(SendDlgItemMessageA(dlg, combo, CB_GETCOUNT, 0, 0));
  for (int i = 0; i < n; ++i) {
    char text[256] = {};
    SendDlgItemMessageA(dlg, combo, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
    items.emplace_back(text);
  }
  return items;
}

// A command's values, in order.
inline std::vector<int32_t> ValuesOf(const cEdCommand& cmd) { return {cmd.m_vValue.begin(), cmd.m_vValue.end()}; }

// The range of a value edit's up-down control.
inline std::pair<int, int> SpinRange(HWND dlg, WORD spin) {
  int min = 0, max = 0;
  SendDlgItemMessageA(dlg, spin, UDM_GETRANGE32, reinterpret_cast<WPARAM>(&min), reinterpret_cast<LPARAM>(&max));
  return {min, max};
}

// A member of the command, and of its movement record, for the binding tables.
template <class M>
auto CmdField(cEdCommand& cmd, M cEdCommand::*member) {
  return [&cmd, member]() -> M& { return cmd.*member; };
}
template <class M>
auto MoveField(cEdCommand& cmd, M cEdMove::*member) {
  return [&cmd, member]() -> M& { return (*cmd.m_spMove).*member; };
}

// The binding rows of the parts, one after another.
inline std::vector<page_bindings::Row> Join(std::initializer_list<std::vector<page_bindings::Row>> parts) {
  std::vector<page_bindings::Row> rows;
  for (const std::vector<page_bindings::Row>& part : parts) rows.insert(rows.end(), part.begin(), part.end());
  return rows;
}

// The entry of a test's table of pages that has the kind; the first when none has it.
template <class Page, size_t N>
const Page& PageOfKind(const Page (&pages)[N], int kind) {
  for (const Page& page : pages) {
    if (page.kind == kind) return page;
  }
  return pages[0];
}

// Runs a page of the class directly on the command, as an item's effect list makes it: its
// result.
template <class Page>
int RunDirectly(WORD dialog, const CMDEDITCTX& context, cWndList* windows) {
  Page page(dialog, nullptr, 1, context, windows, nullptr, 0);
  return page.DoModal(0);
}

class CmdPageTest : public ::testing::Test {
 public:
  cDlg parent;
  cWndList windows;
  ScriptedPerson person;
  // What the person saw opened, and the hands ready in the dialogs they name.
  std::vector<int>& seen = person.seen;
  std::map<int, std::function<void(HWND)>>& hands = person.hands;
  // The sounds of the database's list that the pages played.
  cHeardSounds heard;

  void SetUp() override {
    UiRegisterResources(nullptr, &g_resFlowsTest);
    m_PreviousFaultHandler = SetPageBindingFaultHandler(nullptr);
    FailOnPageBindingFaults();
    m_SavedDatabase = g_Database;
    m_SavedCommon = g_CommonPalette;
    m_SavedStageBlocks = g_Stage.m_vBlockPalette;
    m_SavedStageCharas = g_Stage.m_vCharaPalette;
    m_SavedStageItems = g_Stage.m_vItemPalette;
    m_SavedCommonVars = g_GValInfo;
    m_SavedStageVars = g_Stage.m_vStageVal;
    g_StageEditor.Reset();
    SetListDialogRunner(&DialogRegistry());
    RegisterFlowDialogs();
    CurrentListTextSource() = GlobalListTextSource();
    SetComboSoundSource(&g_Database.m_vSound, &heard);
    ClearRecordedMessageBoxes();
    parent.m_hWnd =
        CreateWindowExA(0, "Static", "", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr, nullptr, nullptr);
    person.Install();
  }
  void TearDown() override {
    UiSetModalScript(nullptr);
    EXPECT_TRUE(UiTakeModalScriptFailures().empty());
    SetListDialogRunner(nullptr);
    SetComboSoundSource(nullptr, nullptr);
    ClearRecordedMessageBoxes();
    DestroyWindow(parent.m_hWnd);
    g_StageEditor.Reset();
    g_Database = m_SavedDatabase;
    g_CommonPalette = m_SavedCommon;
    g_Stage.m_vBlockPalette = m_SavedStageBlocks;
    g_Stage.m_vCharaPalette = m_SavedStageCharas;
    g_Stage.m_vItemPalette = m_SavedStageItems;
    g_GValInfo = m_SavedCommonVars;
    g_Stage.m_vStageVal = m_SavedStageVars;
    SetPageBindingFaultHandler(m_PreviousFaultHandler);
    UiRegisterResources(nullptr, &g_resEditor);
  }

  // Opens the command dialog on the command as the command list does, the person's hands
  // ready in the dialogs they name (taken away after). The dialog's result.
  int OpenDialog(cEdCommand& cmd, bool isNew) {
    person.seen.clear();
    const int result = OpenFromList(IDD_CMD_EDIT, &parent, &windows, &cmd, isNew);
    person.hands.clear();
    return result;
  }
  // Opens the command on the page of its kind: a new command, of no kind yet as the list
  // inserts it, chooses the kind on its button first (the dialog is closed when no page
  // opens), an existing one of the kind goes to its page at once. The hands work on the
  // page and end it; the page has shown.
  int OpenCommand(cEdCommand& cmd, bool isNew, int kind, WORD page, const std::function<void(HWND)>& hands) {
    if (isNew) {
      cmd.m_cKind = 0;
      person.hands[IDD_CMD_EDIT] = [this, kind, page](HWND d) {
        UiModalPress(d, cCmdEditPage::ButtonOf(kind));
        if (std::count(person.seen.begin(), person.seen.end(), page) == 0) SendMessageA(d, WM_CLOSE, 0, 0);
      };
    } else {
      cmd.m_cKind = static_cast<int8_t>(kind);
    }
    person.hands[page] = hands;
    const int result = OpenDialog(cmd, isNew);
    const std::vector<int> opened = isNew ? std::vector<int>{IDD_CMD_EDIT, page} : std::vector<int>{page};
    EXPECT_TRUE(person.seen.size() >= opened.size() && std::equal(opened.begin(), opened.end(), person.seen.begin()))
        << "kind " << kind << " opens on its page";
    return result;
  }

  // The command the page tests work on: a stored one of the kind (a flow's, or an item's
  // effect with category 1) with the values; a new one chosen on the command dialog, whose
  // page the hands work in; a stored one opened on its page (that of its kind, or of an
  // item's effect command).
  cEdCommand cmd;
  void Stored(int kind, std::vector<int32_t> values, int category = 0) {
    cmd = cEdCommand();
    cmd.m_cCategory = static_cast<BYTE>(category);
    cmd.m_cKind = static_cast<int8_t>(kind);
    cmd.m_vValue.assign(values.begin(), values.end());
  }
  int OpenNew(int kind, WORD page, const std::function<void(HWND)>& hands) {
    cmd = cEdCommand();
    return OpenCommand(cmd, true, kind, page, hands);
  }
  int OpenStored(WORD page, const std::function<void(HWND)>& hands) {
    person.hands[page] = hands;
    return OpenDialog(cmd, false);
  }
  // The stored command's page opened by the hands of a binding round trip, which then
  // press OK.
  std::function<void(const std::function<void(HWND)>&)> StoredSession(WORD page) {
    return [this, page](const std::function<void(HWND)>& work) {
      EXPECT_EQ(OpenStored(page,
                           [&work](HWND d) {
                             work(d);
                             UiModalPress(d, 1000);
                           }),
                IDOK);
    };
  }
  // The new command of the page's kind as OK left it: the command dialog then its page
  // shown, the kind's values, at once (time 0), in sequence or beside the flow.
  void ExpectNewCommand(WORD page, const std::vector<int32_t>& defaults, int parallel) {
    EXPECT_EQ(seen, (std::vector<int>{IDD_CMD_EDIT, page}));
    EXPECT_EQ(ValuesOf(cmd), defaults);
    EXPECT_EQ(cmd.m_nTime, 0);
    EXPECT_EQ(cmd.m_cParallel, parallel);
  }
  // Cancel on the stored command's page changes nothing.
  void ExpectCancelKeepsCommand(WORD page) {
    const cEdCommand before = cmd;
    EXPECT_EQ(OpenStored(page, [](HWND d) { UiModalPress(d, 1001); }), 0);
    EXPECT_EQ(seen, std::vector<int>{page});
    EXPECT_TRUE(cmd == before);
  }
  // Runs the table entry's page directly on the stored item's effect command, new or not,
  // as an item's effect list does, the hands working in it and ending it with OK: the page
  // alone showed, and the command stays the item's of the same kind with the item table's
  // count of values.
  template <class Page>
  ::testing::AssertionResult RanAsItemEffect(const Page& page, bool isNew, std::function<void(HWND)> act) {
    const int itemKind = page.kind - kItemKindOffset;
    hands[page.dialog] = std::move(act);
    seen.clear();
    EXPECT_EQ(page.run(page.dialog, CMDEDITCTX{&cmd, isNew ? 1 : 0}, &windows), IDOK);
    EXPECT_EQ(seen, std::vector<int>{page.dialog});
    EXPECT_EQ(cmd.m_cCategory, 1);
    EXPECT_EQ(cmd.m_cKind, itemKind);
    if (cmd.m_vValue.Size() != g_ItemCommandKind[itemKind].m_nValues) {
      return ::testing::AssertionFailure()
             << cmd.m_vValue.Size() << " values, the item table counts " << g_ItemCommandKind[itemKind].m_nValues;
    }
    return ::testing::AssertionSuccess();
  }
  // The command list's row of the command.
  std::string RowText() {
    cStr text;
    CmdTextOf(&text, cmd, CurrentListTextSource());
    return text.c_str();
  }
  // The stored command's value at the index, for the binding tables.
  auto Value(size_t index) {
    return [this, index]() -> int32_t& { return cmd.m_vValue[index]; };
  }
  // The binding rows of where a picture or an effect shows: the position (given on the
  // screen, then on the stage, where the block coordinates apply), the block coordinates,
  // the offsets (values 1-5) and the scale (the value at scaleValue).
  std::vector<page_bindings::Row> PlacementRows(size_t scaleValue) {
    using namespace page_bindings;
    return {
        Combo(1232, "position", Value(1), 0, 4).Values(3, 4),
        Number(1206, "x", Value(2), 0, 511).Spin(1207),
        Number(1210, "y", Value(3), 0, 511).Spin(1211),
        Number(1040, "x offset", Value(4), -999, 999).Spin(1045),
        Number(1048, "y offset", Value(5), -999, 999).Spin(1049),
        Number(1208, "scale", Value(scaleValue), 1, 1000).Spin(1209),
    };
  }
  // A new command of the kind whose page the hands work in, then OK, and the command
  // list's row of it.
  struct sRowCase {
    int kind;
    std::function<void(HWND)> act;
    const char* text;
  };
  // Each case's command, made new on the page of the table's entry of its kind (the
  // command dialog and that page alone shown), reads in the command list as the case says.
  template <class Page, size_t N>
  void ExpectRowsAfterOk(const Page (&pages)[N], const std::vector<sRowCase>& cases) {
    for (const sRowCase& c : cases) {
      SCOPED_TRACE(c.text);
      const WORD dialog = PageOfKind(pages, c.kind).dialog;
      EXPECT_EQ(OpenNew(c.kind, dialog,
                        [&c](HWND d) {
                          c.act(d);
                          UiModalPress(d, 1000);
                        }),
                IDOK);
      EXPECT_EQ(seen, (std::vector<int>{IDD_CMD_EDIT, dialog}));
      EXPECT_EQ(RowText(), c.text);
    }
  }

 private:
  PageBindingFaultHandler m_PreviousFaultHandler;
  cDatabase m_SavedDatabase;
  cCommonPalette m_SavedCommon;
  V<cEdBlock> m_SavedStageBlocks;
  V<cEdChara> m_SavedStageCharas;
  V<cEdItem> m_SavedStageItems;
  V<cValInfo> m_SavedCommonVars;
  V<cValInfo> m_SavedStageVars;
};

}  // namespace cmd_page_fixture
