// The character data window on its host: the character palettes filled, the list dialogs
// run through the dialog registry (where a test registers its stand-ins), an entry of a
// palette opened as a palette window opens it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "data/palette/palette_context.h"
#include "data/stage/stage_context.h"
#include "editor/data_windows/chara_data.h"
#include "editor/services/dialog_registry.h"
#include "tests/editor/data_windows/sheet_fixture.h"

namespace chara_sheet_fixture {

// Palette entries with names prefix0.., graphics 1.., one flow each (entry 3 none).
inline void Fill(V<cEdChara>& palette, int n, const char* prefix) {
  palette.clear();
  for (int i = 0; i < n; ++i) {
    cEdChara e;
    e.m_strName.Format("%s%d", prefix, i);
    e.m_sGraphic = static_cast<int16_t>(i + 1);
    e.m_cControl = 1;
    if (i != 3) e.m_vFlow.push_back(cEdFlow());
    palette.push_back(e);
  }
}

class CharaSheetTest : public sheet_fixture::SheetTest {
 public:
  std::unique_ptr<iDataWindow> window;

  void SetUp() override {
    SetUpHost();
    ResetEditorData(4);
    StoredListClipboard<cEdCommand>().clear();
    Fill(g_CommonPalette.m_vChara, 5, "c");
    Fill(g_Stage.m_vCharaPalette, 5, "s");
    SetProgramPaletteContext(StageContext(g_Stage));
    SetListDialogRunner(&DialogRegistry());
    AnswerBoxesWithOk();
  }
  void TearDown() override {
    window.reset();
    DialogRegistry().Unregister(kKeyCondDialogId);
    DialogRegistry().Unregister(kCommandDialogId);
    SetListDialogRunner(nullptr);
    ItemFlowEdit = sItemFlowEdit{};
    TearDownHost();
  }

  void Open(int target, int index, cEdChara* entry = nullptr) {
    g_StageEditor.m_nEditTarget = target;
    g_StageEditor.m_nEditIndex = index;
    if (!entry)
      entry = &(target == EDIT_COMMON_PALETTE ? g_CommonPalette.m_vChara
                                              : g_Stage.m_vCharaPalette)[static_cast<size_t>(index)];
    g_StageEditor.m_lpEditChara = entry;
    window = MakeCharaDataWindow(1, &parent, &list);
    ASSERT_NE(window, nullptr);
    ASSERT_NE(window->OpenSheet(), nullptr);
  }
  cCharaDataSheet* Sheet() const { return static_cast<cCharaDataSheet*>(window->OpenSheet()); }
  HWND SheetWnd() const override { return Sheet()->m_hSheet; }
  bool Closed() const { return window->OpenSheet() == nullptr; }
  std::vector<std::string> Rows(WORD id) const { return ListRows(id); }
};

}  // namespace chara_sheet_fixture
