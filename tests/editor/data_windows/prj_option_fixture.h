// The project options sheet on its host, over the default options written to the
// project's file; the default entries' data windows made as the editor makes them.
#pragma once

#include <filesystem>

#include "editor/data_windows/block_data.h"
#include "editor/data_windows/item_data.h"
#include "editor/data_windows/palette_wnd.h"
#include "editor/data_windows/prj_option.h"
#include "platform/ui/filedlg.h"
#include "tests/editor/data_windows/sheet_fixture.h"

namespace prj_option_fixture {

constexpr char kFile[] = "data\\PrjOption.dat";

class PrjOptionTest : public sheet_fixture::SheetTest {
 public:
  cPrjOptionSheet* sheet = nullptr;

  void SetUp() override {
    SetUpHost();
    ResetEditorData(4);
    std::filesystem::create_directories("data");
    ASSERT_EQ(g_PrjOption.Save(kFile), 1);
    SetDataWindowMaker(0, &MakeBlockDataWindow);
    SetDataWindowMaker(2, &MakeItemDataWindow);
    AnswerBoxesWithOk();
  }
  void TearDown() override {
    delete sheet;
    sheet = nullptr;
    for (int kind = 0; kind < 3; ++kind) SetDataWindowMaker(kind, nullptr);
    UiSetFileDialogScript(nullptr);
    TearDownHost();
  }

  void Open(const char* file = kFile) {
    sheet = new cPrjOptionSheet(&parent, &list, &sheet, g_PrjOption, file);
    ASSERT_TRUE(sheet->Create());
  }
  HWND SheetWnd() const override { return sheet->m_hSheet; }
};

}  // namespace prj_option_fixture
