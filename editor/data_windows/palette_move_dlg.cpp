#include "editor/data_windows/palette_move_dlg.h"

#include <memory>
#include <new>

#include "data/global/globals.h"
#include "editor/data_windows/item_effect_chooser.h"
#include "editor/data_windows/palette_wnd.h"
#include "editor/services/dialog_registry.h"
#include "editor/services/stage_editor.h"
#include "resources/editor_data_windows_ids.h"
#include "runtime/base/helpers.h"

namespace {

const cStr kOperationNames[] = {"移動", "コピー＆挿入", "削除", ""};

// The size of the dialog's client area a person may give it.
constexpr int kMinClient = 100;
constexpr int kMaxClientW = 640;
constexpr int kMaxClientH = 480;

}  // namespace

template <class T>
void MovePaletteRange(V<T>& list, int first, int last, int destination, int operation) {
  const int size = static_cast<int>(list.size());
  const int n = last - first + 1;
  if (n <= 0 || first < 1 || last >= size) return;
  const auto begin = list.begin() + first;
  const auto end = list.begin() + last + 1;
  switch (operation) {
    case PLTMOVE_MOVE: {
      if (destination < 1 || destination > size) return;
      // Onto its own place or inside itself: the range stays (entry 0 could otherwise be
      // pushed behind it).
      if (destination >= first && destination <= last + 1) return;
      V<T> range(begin, end);
      list.erase(begin, end);
      const int at = destination < first ? destination : destination - n;
      list.insert(list.begin() + at, range.begin(), range.end());
      break;
    }
    case PLTMOVE_COPY: {
      if (destination < 1 || destination > size) return;
      V<T> range(begin, end);
      list.insert(list.begin() + destination, range.begin(), range.end());
      break;
    }
    case PLTMOVE_DELETE:
      list.erase(begin, end);
      break;
    default:
      break;
  }
}

template void MovePaletteRange(V<cEdBlock>&, int, int, int, int);
template void MovePaletteRange(V<cEdChara>&, int, int, int, int);
template void MovePaletteRange(V<cEdItem>&, int, int, int, int);

cPltMoveDlg::cPltMoveDlg(cDlg* parent, cWndList* list, V<cEdBlock>* blocks, V<cEdChara>* charas, V<cEdItem>* items,
                         int scope, int kind, int x, int y)
    : m_nScope(scope), m_nKind(kind), m_lpBlocks(blocks), m_lpCharas(charas), m_lpItems(items) {
  Bind(IDD_PALETTE_MOVE, parent, list, sDlgPlacement::At(x, y));
  m_nMinTrackW = kMinClient;
  m_nMinTrackH = kMinClient;
  m_nMaxTrackW = kMaxClientW;
  m_nMaxTrackH = kMaxClientH;
  switch (kind) {
    case 0:
      m_nCount = blocks ? static_cast<int>(blocks->size()) : 0;
      break;
    case 1:
      m_nCount = charas ? static_cast<int>(charas->size()) : 0;
      break;
    default:
      m_nCount = items ? static_cast<int>(items->size()) : 0;
      break;
  }
  cPageEngine& r = m_Rows;
  r.Edit(IDC_MOVE_DATA_FIRST, &m_nFirst, 1, m_nCount - 1, IDC_MOVE_DATA_FIRST_SPIN);
  r.Edit(IDC_MOVE_DATA_LAST, &m_nLast, 1, m_nCount - 1, IDC_MOVE_DATA_LAST_SPIN);
  r.Edit(IDC_MOVE_DATA_DESTINATION, &m_nDestination, 1, m_nCount, IDC_MOVE_DATA_DESTINATION_SPIN);
  r.Combo(IDC_MOVE_DATA_OPERATION, &m_nOperation, kOperationNames);
  // The destination (its up-down control with it) is for moving and copying only.
  r.EnableByItem(IDC_MOVE_DATA_OPERATION,
                 {{PLTMOVE_MOVE, {IDC_MOVE_DATA_DESTINATION}}, {PLTMOVE_COPY, {IDC_MOVE_DATA_DESTINATION}}});
}

int cPltMoveDlg::OnStored() {
  Apply();
  return IDOK;
}

void cPltMoveDlg::Apply() {
  // A range moved onto itself changes nothing and marks nothing; a real move marks the
  // palette, and the stage where its entries or cells take other fields now.
  cPaletteWatch watch;
  int size = 0;
  switch (m_nKind) {
    case 0:
      MovePaletteRange(*m_lpBlocks, m_nFirst, m_nLast, m_nDestination, m_nOperation);
      size = static_cast<int>(m_lpBlocks->size());
      break;
    case 1:
      MovePaletteRange(*m_lpCharas, m_nFirst, m_nLast, m_nDestination, m_nOperation);
      size = static_cast<int>(m_lpCharas->size());
      break;
    default:
      MovePaletteRange(*m_lpItems, m_nFirst, m_nLast, m_nDestination, m_nOperation);
      size = static_cast<int>(m_lpItems->size());
      break;
  }
  cStageEditor& editor = g_StageEditor;
  if (editor.m_nCurIndex >= size) editor.m_nCurIndex = size - 1;
  // The entries that take fields from the rearranged list take them again: from the
  // common palette, the stage palette's entries and the placed cells (which also take
  // theirs from the stage palette again); from the stage palette, the placed cells.
  cStage& stage = g_Stage;
  if (m_nScope == PLTSCOPE_COMMON) {
    if (m_nKind == 0) stage.UpdateBlockInheritCommon();
    if (m_nKind == 1) stage.UpdateCharaInheritCommon();
    if (m_nKind == 2) stage.UpdateItemInheritCommon();
  } else {
    if (m_nKind == 0) stage.UpdateBlockInheritStage();
    if (m_nKind == 1) stage.UpdateCharaInheritStage();
    if (m_nKind == 2) stage.UpdateItemInheritStage();
  }
  editor.ClearPaletteClip();
  watch.Mark();
}

void RegisterDataWindowDialogs() {
  DialogRegistry().Register(IDD_PALETTE_MOVE, [](const sListDialogRequest& request) {
    auto* window = static_cast<cPaletteWnd*>(request.lpHandedOn);
    if (!window) return 0;
    auto dialog = std::unique_ptr<cPltMoveDlg>(new (std::nothrow) cPltMoveDlg(
        request.lpParent, request.lpWndList, window->m_lpBlocks, window->m_lpCharas, window->m_lpItems,
        window->m_nScope, window->m_nKind, window->m_nWinX, window->m_nWinY));
    if (!dialog) return -1;
    return dialog->DoModal(0);
  });
  RegisterItemEffectChooser();
}
