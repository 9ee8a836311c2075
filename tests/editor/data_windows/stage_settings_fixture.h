// The stage settings sheet on its host, over a stage of 30 x 20 cells with an undo history;
// the background layer dialog is run through the dialog registry, and what it does when it
// opens is the test's.
#pragma once

#include <filesystem>
#include <functional>

#include "controls/list_dialogs.h"
#include "editor/data_windows/stage_settings_sheet.h"
#include "editor/services/dialog_registry.h"
#include "platform/core/sysinfo.h"
#include "tests/editor/data_windows/sheet_fixture.h"

namespace stage_settings_fixture {

class StageSettingsTest : public sheet_fixture::SheetTest {
 public:
  cStageSettingsSheet* sheet = nullptr;
  // What the background dialog does when it opens (null: not expected).
  std::function<void(HWND)> onBackDialog;

  void SetUp() override {
    SetUpHost();
    ResetEditorData(3);
    g_Stage.SetSize(30, 20, 0, 0);
    g_Stage.Validate();
    g_StageEditor.SetHistoryDepth(g_Stage);
    std::filesystem::create_directories("e_data");
    SetListDialogRunner(&DialogRegistry());
    RegisterStageSettingsDialogs();
    UiSetModalScript([this](UiModalLoop& loop) {
      if (loop.kind == UiModalKind::MessageBox) {
        UiModalPress(loop.window, IDOK);
        return true;
      }
      if (loop.templateId == IDD_STAGE_BACK && onBackDialog) {
        onBackDialog(loop.window);
        return true;
      }
      return false;
    });
  }
  void TearDown() override {
    delete sheet;
    sheet = nullptr;
    SetAvailablePhysicalMemoryForTest(nullptr);
    DialogRegistry().Unregister(IDD_STAGE_BACK);
    SetListDialogRunner(nullptr);
    TearDownHost();
  }

  void Open() {
    sheet = new cStageSettingsSheet(&parent, &list, &sheet, g_Stage);
    ASSERT_TRUE(sheet->Create());
  }
  HWND SheetWnd() const override { return sheet->m_hSheet; }
  static cEdChara Player() {
    cEdChara c;
    c.m_sGraphic = 1;
    c.m_cControl = 0;
    return c;
  }
  static cEdBlock Marker() {
    cEdBlock b;
    b.m_sGraphic = 7;
    return b;
  }
};

}  // namespace stage_settings_fixture
