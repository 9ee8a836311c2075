/*
 * Marks which of the 60 character groups the open stage uses, in a window kept beside the stage
 * window. A scan of the character layer gives an array of 0 and 1, and the boxes are bound to the
 * elements of such an array, so new marks are copied into it and then sent to the controls. The
 * stored placement is read at construction and written back as the window is destroyed. Window
 * messages enter through the static DlgProc, which finds the object and passes them to its
 * MsgHook.
 */
#include "editor/data_windows/group_wnd.h"

#include <cstdio>
#include <utility>

#include "data/global/globals.h"
#include "editor/data_windows/beside_stage.h"
#include "editor/data_windows/palette_wnd.h"
#include "editor/services/editconfig.h"
#include "resources/editor_app_ids.h"
#include "resources/editor_data_windows_ids.h"
#include "runtime/base/log.h"

namespace {

// The boxes of the groups, by group number.
constexpr std::array<WORD, kCharaGroups> kGroupBoxes = {
    IDC_GROUP_0,  IDC_GROUP_1,  IDC_GROUP_2,  IDC_GROUP_3,  IDC_GROUP_4,  IDC_GROUP_5,  IDC_GROUP_6,  IDC_GROUP_7,
    IDC_GROUP_8,  IDC_GROUP_9,  IDC_GROUP_10, IDC_GROUP_11, IDC_GROUP_12, IDC_GROUP_13, IDC_GROUP_14, IDC_GROUP_15,
    IDC_GROUP_16, IDC_GROUP_17, IDC_GROUP_18, IDC_GROUP_19, IDC_GROUP_20, IDC_GROUP_21, IDC_GROUP_22, IDC_GROUP_23,
    IDC_GROUP_24, IDC_GROUP_25, IDC_GROUP_26, IDC_GROUP_27, IDC_GROUP_28, IDC_GROUP_29, IDC_GROUP_30, IDC_GROUP_31,
    IDC_GROUP_32, IDC_GROUP_33, IDC_GROUP_34, IDC_GROUP_35, IDC_GROUP_36, IDC_GROUP_37, IDC_GROUP_38, IDC_GROUP_39,
    IDC_GROUP_40, IDC_GROUP_41, IDC_GROUP_42, IDC_GROUP_43, IDC_GROUP_44, IDC_GROUP_45, IDC_GROUP_46, IDC_GROUP_47,
    IDC_GROUP_48, IDC_GROUP_49, IDC_GROUP_50, IDC_GROUP_51, IDC_GROUP_52, IDC_GROUP_53, IDC_GROUP_54, IDC_GROUP_55,
    IDC_GROUP_56, IDC_GROUP_57, IDC_GROUP_58, IDC_GROUP_59};

}  // namespace

WORD GroupBoxId(int group) {
  // Tested before the cast below, which would turn a negative number into a huge index.
  if (group < 0 || group >= kCharaGroups) return 0;
  return kGroupBoxes[static_cast<size_t>(group)];
}

// One pass over the cells; several characters of one group set the same 1, so Redraw can compare
// two results as whole arrays.
std::array<int32_t, kCharaGroups> UsedCharaGroups(const cCellLayer<cEdChara>& cells) {
  std::array<int32_t, kCharaGroups> marks{};
  for (size_t i = 0; i < cells.size(); ++i) {
    if (!cells.HasOwn(i)) continue;
    const cEdChara& chara = cells[i];
    if (chara.IsEmpty() || !chara.m_bGroup) continue;
    // The number comes from the character's record, so it is checked before it serves as an index:
    // -1 or 60 marks nothing.
    if (chara.m_sGroupNum >= 0 && chara.m_sGroupNum < kCharaGroups) marks[static_cast<size_t>(chara.m_sGroupNum)] = 1;
  }
  return marks;
}

cCharaGroupWnd::cCharaGroupWnd(cDlg* parent, cWndList* list) {
  Init(IDD_CHARA_GROUP, parent, list);
  // Set before the window is made, since its first messages can arrive before DlgOfWindow knows
  // the handle.
  s_lpMaking = this;
  m_lpDlgProc = &cCharaGroupWnd::DlgProc;
  for (int group = 0; group < kCharaGroups; ++group) {
    // The row keeps the address of the mark, so m_nMarks must stay where it is as long as m_Rows
    // is in use.
    m_Rows.Check(GroupBoxId(group), &m_nMarks[static_cast<size_t>(group)]);
  }
  // Where the person last put it (kept on the screen as it opens); else OnInit places it
  // beside the stage window, once both sizes are known.
  const cWndPos& place = EditConfig.m_WndPos[EDITWND_CHARA_GROUP];
  if (place.m_bValid) {
    m_nReqX = place.m_nX;
    m_nReqY = place.m_nY;
  }
}

RECT GroupWindowPlace(const RECT& stage, int width, int height, const RECT& work, int titleBar) {
  // Below the stage window, its left edges in line; else above it, clear of its title
  // bar; else right of it, else left of it, their tops in line.
  const int left = static_cast<int>(stage.left), top = static_cast<int>(stage.top), gap = kBesideStageGap;
  // With the stage's top at 500, a title bar of 20 and a height of 200, the place above starts at
  // 280 less the gap.
  return PlaceClearOf({{left, static_cast<int>(stage.bottom) + gap},
                       {left, top - titleBar - gap - height},
                       {static_cast<int>(stage.right) + gap, top},
                       {left - gap - width, top}},
                      width, height, work, {StageWithTitle(stage, titleBar)});
}

cCharaGroupWnd::~cCharaGroupWnd() {
  // Destroyed here, while this class's MsgHook still answers, so that WM_DESTROY stores the
  // placement; from the base destructor the override would no longer be called.
  Destroy();
  if (s_lpMaking == this) s_lpMaking = nullptr;
}

INT_PTR cCharaGroupWnd::DlgProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* self = static_cast<cCharaGroupWnd*>(DlgOfWindow(hwnd));
  if (!self) self = s_lpMaking;
  return self ? self->MsgHook(hwnd, message, wParam, lParam) : FALSE;
}

// The rows are attached before DataToCtrl fills the boxes, and m_bInitialised comes last, so a
// Redraw during the setup returns at once.
void cCharaGroupWnd::OnInit(WPARAM wParam, LPARAM lParam) {
  cDlg::OnInit(wParam, lParam);
  KeepBesideStage(!EditConfig.m_WndPos[EDITWND_CHARA_GROUP].m_bValid, true);
  m_Rows.Attach(this);
  AddAccelerator(m_hWnd, IDA_STAGE);
  for (int group = 0; group < kCharaGroups; ++group) {
    HWND box = GetDlgItem(m_hWnd, GroupBoxId(group));
    if (!box) continue;
    // A plain box: a click does not change it, only the stage does.
    const LONG style = GetWindowLongA(box, GWL_STYLE);
    // The low four bits hold the button's type and the rest stays: 0x50011003 (an automatic check
    // box) becomes 0x50011002, with its push-button look kept.
    SetWindowLongA(box, GWL_STYLE, (style & ~0xFL) | BS_CHECKBOX);
    char caption[12];
    snprintf(caption, sizeof caption, "%d", group);
    SetWindowTextA(box, caption);
  }
  m_nMarks = UsedCharaGroups(g_Stage.m_vChara);
  DataToCtrl();
  m_bInitialised = 1;
}

void cCharaGroupWnd::KeepBesideStage(bool place, bool opening) {
  RECT stage{}, own{};
  if (!m_hWnd || !m_hParent || !GetWindowRect(m_hParent, &stage) || !GetWindowRect(m_hWnd, &own)) return;
  const int titleBar = GetSystemMetrics(SM_CYCAPTION);
  // Corrects stands first in the test, so it is given the current rectangles even when `place`
  // already decides the move.
  if (!m_StageSeen.Corrects(own, stage, titleBar, opening) && !place) return;
  RECT work{};
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  const RECT at = GroupWindowPlace(stage, own.right - own.left, own.bottom - own.top, work, titleBar);
  m_nReqX = at.left;
  m_nReqY = at.top;
  SetPos(at.left, at.top);
}

// A hidden window is left alone, so its marks may be old until a Redraw finds it visible.
void cCharaGroupWnd::Redraw() {
  if (!m_bInitialised || !m_hWnd || !IsWindowVisible(m_hWnd)) return;
  const std::array<int32_t, kCharaGroups> marks = UsedCharaGroups(std::as_const(g_Stage.m_vChara));
  if (marks == m_nMarks) return;
  m_nMarks = marks;
  DataToCtrl();
}

void cCharaGroupWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
  cDlg::OnCommand(wParam, lParam);
  const WORD id = LOWORD(wParam);
  // Only the command number is sent on, with a high word of 0, so the stage window sees it as a
  // menu choice even when it came from an accelerator.
  if (m_hParent && IsStageShortcut(id)) SendMessageA(m_hParent, WM_COMMAND, id, 0);
}

LRESULT cCharaGroupWnd::MsgHook(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CLOSE:
      return 1;  // the stage window decides when the window goes
    case WM_SYSCOMMAND:
      // Minimised with the stage window only (it hides its tool windows then).
      if ((wParam & 0xFFF0) == SC_MINIMIZE) return 1;
      break;
    case WM_DESTROY:
      StorePlacement();
      break;
    default:
      break;
  }
  const LRESULT handled = WndProc(hwnd, message, wParam, lParam);
  // TRUE lets Windows set the first focus; for other messages a dialog procedure answers only
  // whether the message was handled.
  if (message == WM_INITDIALOG) return TRUE;
  return handled ? 1 : 0;
}

void cCharaGroupWnd::StorePlacement() {
  if (!m_hWnd) return;
  RECT r{};
  GetWindowRect(m_hWnd, &r);
  EditConfig.m_WndPos[EDITWND_CHARA_GROUP].Set(r.left, r.top, r.right - r.left + 1, r.bottom - r.top + 1);
  SaveEditConfig();
}
