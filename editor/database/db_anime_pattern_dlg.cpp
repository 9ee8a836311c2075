/*
 * Edits the steps of one animation in a modal dialog, with a preview of the chosen step, and keeps
 * the other windows disabled meanwhile. The registry entry takes the animation, the added frame
 * and the command lock from the request's context, disables the listed windows and runs the
 * dialog. The list works on a copy of the steps, and the controls are bound to the current step.
 * When the dialog returns, the windows disabled for it are enabled again.
 */
#include "editor/database/db_anime_pattern_dlg.h"

#include "data/global/globals.h"
#include "editor/database/db_anime_draw.h"
#include "editor/pages/page_helpers.h"
#include "editor/pages/run_dialog.h"
#include "editor/services/chips.h"
#include "editor/services/dialog_registry.h"
#include "resources/controls_ids.h"
#include "resources/editor_database_ids.h"

// The animation is kept by pointer and read again at each preview drawing, so it must outlive the
// dialog.
cDbAnimePatternDlg::cDbAnimePatternDlg(cDlg* parent, cWndList* list, cDbAnime* anime, int addFrame, int lockCommand,
                                       cCtrl* anchor, int center)
    : m_lpAnime(anime), m_nAddFrame(addFrame), m_bLockCommand(lockCommand) {
  Bind(IDD_DB_ANIME_PATTERN, parent, list, anchor, center);
  // An animation always has a step to show and to edit.
  if (m_lpAnime->m_vPattern.empty()) m_lpAnime->m_vPattern.push_back(cDbAnimePattern());
  // Taken after the blank step was added, so the animation and the working copy both start with at
  // least one step.
  m_vWork.Assign(m_lpAnime->m_vPattern);
  m_Steps.bind.Set(IDC_DB_PATTERN_LIST, &m_lpAnime->m_vPattern, &m_vWork, &m_Current, 1, &ItemText, 0, 1,
                   kMaxAnimePatterns, 0, 1, 0);
  sRecordListRow<cDbAnimePattern> steps;
  steps.ids = {IDC_DB_PATTERN_LIST, IDC_DB_PATTERN_INSERT, 0, IDC_DB_PATTERN_DELETE, 0, 0};
  steps.bEditsCurrent = true;
  m_Row.Bind(*this, m_Steps, std::move(steps));
  m_Rows.Check(IDC_DB_PATTERN_COMMAND, &m_Current.m_bCommand);
  m_Rows.Edit(IDC_DB_PATTERN_FRAME, &m_Current.m_nFrame, 0, 299, IDC_DB_PATTERN_FRAME_SPIN);
  m_Rows.Edit(IDC_DB_PATTERN_TIME, &m_Current.m_nTime, 1, 9999, IDC_DB_PATTERN_TIME_SPIN);
  m_Rows.Canvas(IDC_DB_PATTERN_PREVIEW, PreviewSide(), PreviewSide());
  if (m_bLockCommand) m_Rows.Step([this] { m_Rows.Enable(IDC_DB_PATTERN_COMMAND, false); });
  // The chosen step's frame as typed, on the animation's stored sample.
  m_Rows.Preview(IDC_DB_PATTERN_PREVIEW, {IDC_DB_PATTERN_FRAME}, [this](cBitmapDC& back) {
    cEdChara chara;
    chara.m_cGraphicSrc = m_lpAnime->m_cSampleKind;
    chara.m_sGraphic = m_lpAnime->m_sSampleNo;
    // With a sample start of 4, a typed frame of 3 and an added frame of 6, the graphic is drawn
    // at frame 13.
    chara.m_sGraphicShift = static_cast<int16_t>(m_lpAnime->m_sSampleFrame +
                                                 static_cast<int>(m_Rows.ValueOf(IDC_DB_PATTERN_FRAME)) + m_nAddFrame);
    DrawCharaChip(back, 0, 0, chara, 0);
  });
}

// Frame 3 shown for 5 tenths reads "3-5", with 実行 in front when the step's command flag is set.
void cDbAnimePatternDlg::ItemText(cStr* text, int, cDbAnimePattern* step) {
  text->Format(step->m_bCommand ? "実行 %d-%d" : "%d-%d", step->m_nFrame, step->m_nTime);
}

void cDbAnimePatternDlg::OnAttached() { m_Steps.SetAccelMenu(IDA_LIST1_EDITABLE, IDM_LIST1_EDITABLE_MENU, 1, 1); }

void cDbAnimePatternDlg::OnShown() { m_Steps.SelectOnly(0, 1); }

bool cDbAnimePatternDlg::OnPageCommand(WPARAM wParam, bool* changed) { return m_Row.Command(wParam, changed); }

LRESULT cDbAnimePatternDlg::MsgHook(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  const LRESULT result = cRecordPage::MsgHook(hwnd, message, wParam, lParam);
  // The base class has handled the message by now. The list's popup follows only while the dialog
  // still has a window, and it does not alter the result returned.
  if (m_hWnd) PopupOverList(*this, {&m_Steps}, message, wParam, lParam);
  return result;
}

void RegisterAnimePatternDialog() {
  DialogRegistry().Register(IDD_DB_ANIME_PATTERN, [](const sListDialogRequest& request) {
    const sEditContext* context = request.lpContext;
    // A request that names no record opens nothing and gives 0.
    if (!context || !context->lpRecord) return 0;
    // Both openers hand on their list of animations (the animations, an animation set's
    // motions).
    cCtrl* anchor = nullptr;
    if (request.lpHandedOn) anchor = static_cast<cCtrlList<cDbAnime>*>(request.lpHandedOn);
    // Made before the dialog, whose own window therefore is not among those disabled. It lives
    // until the modal run has returned, and its destructor then enables the windows.
    const cDisabledWindows disabled(request.lpWndList);
    return RunNewDialog<cDbAnimePatternDlg>(
        request.lpParent, request.lpWndList, static_cast<cDbAnime*>(context->lpRecord),
        context->nWord[ANIME_PATTERN_ADD_FRAME], context->nWord[ANIME_PATTERN_LOCK_COMMAND], anchor, request.bHandedOn);
  });
}

cDisabledWindows::cDisabledWindows(cWndList* list) {
  if (!list) return;
  std::vector<HWND> windows;
  for (cWnd* dialog : list->m_Dialogs) {
    if (dialog && dialog->m_hWnd) windows.push_back(dialog->m_hWnd);
  }
  for (HWND* window : list->m_Windows) {
    if (window && *window) windows.push_back(*window);
  }
  for (const cWndList::SHEETENTRY& sheet : list->m_Sheets) {
    if (sheet.lpWindow && *sheet.lpWindow) windows.push_back(*sheet.lpWindow);
  }
  for (HWND window : windows) {
    const auto style = static_cast<DWORD>(GetWindowLongA(window, GWL_STYLE));
    // A window that is already disabled is not recorded, so the destructor leaves it disabled.
    // This also covers nested dialogs, and a handle found in two of the lists, which is recorded
    // just once.
    if (style & WS_DISABLED) continue;
    SetWindowLongA(window, GWL_STYLE, static_cast<LONG>(style | WS_DISABLED));
    m_vDisabled.push_back(window);
  }
}

cDisabledWindows::~cDisabledWindows() {
  for (HWND window : m_vDisabled) {
    // A window may have been destroyed while the dialog ran.
    if (!IsWindow(window)) continue;
    const auto style = static_cast<DWORD>(GetWindowLongA(window, GWL_STYLE));
    SetWindowLongA(window, GWL_STYLE, static_cast<LONG>(style & ~WS_DISABLED));
  }
}
