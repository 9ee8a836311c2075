// The block and item data windows on their host: the palettes of both kinds filled, the
// undo history sized, the entry of a palette opened as a palette window opens it.
#pragma once

#include <memory>

#include "editor/data_windows/block_data.h"
#include "editor/data_windows/item_data.h"
#include "tests/editor/data_windows/sheet_fixture.h"

namespace entry_sheet_fixture {

// n entries named prefix0.., with the graphics 1...
template <class T>
void Fill(V<T>& palette, int n, const char* prefix) {
  palette.clear();
  for (int i = 0; i < n; ++i) {
    T e;
    e.m_strName.Format("%s%d", prefix, i);
    e.m_sGraphic = static_cast<int16_t>(i + 1);
    palette.push_back(e);
  }
}

class EntrySheetTest : public sheet_fixture::SheetTest {
 public:
  std::unique_ptr<iDataWindow> window;

  void SetUp() override {
    SetUpHost();
    ResetEditorData(4);
    Fill(g_CommonPalette.m_vBlock, 4, "c");
    Fill(g_Stage.m_vBlockPalette, 4, "s");
    Fill(g_CommonPalette.m_vItem, 4, "ci");
    Fill(g_Stage.m_vItemPalette, 4, "si");
    AnswerBoxesWithOk();
  }
  void TearDown() override {
    window.reset();
    TearDownHost();
  }

  // The data window of a palette entry (target 1 or 2), as a palette window opens it.
  void OpenEntry(int kind, int target, int index) {
    g_StageEditor.m_nEditTarget = target;
    g_StageEditor.m_nEditIndex = index;
    const bool common = target == EDIT_COMMON_PALETTE;
    if (kind == 0) {
      g_StageEditor.m_lpEditBlock =
          &(common ? g_CommonPalette.m_vBlock : g_Stage.m_vBlockPalette)[static_cast<size_t>(index)];
    } else {
      g_StageEditor.m_lpEditItem =
          &(common ? g_CommonPalette.m_vItem : g_Stage.m_vItemPalette)[static_cast<size_t>(index)];
    }
    Make(kind);
  }
  void Make(int kind) {
    window = kind == 0 ? MakeBlockDataWindow(0, &parent, &list) : MakeItemDataWindow(2, &parent, &list);
    ASSERT_NE(window, nullptr);
    ASSERT_NE(window->OpenSheet(), nullptr);
  }
  HWND SheetWnd() const override { return window->OpenSheet()->m_hSheet; }
  HWND Sheet() const { return SheetWnd(); }
  bool Closed() const { return window->OpenSheet() == nullptr; }
};

}  // namespace entry_sheet_fixture
