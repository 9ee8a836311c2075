#include "editor/database/db_sword_page.h"

#include "editor/database/db_sword_frame_dlg.h"

namespace {

// The most frames a sword type holds.
constexpr int kMaxSwordFrames = 99;

// Both bitmaps are chosen from the sword folder.
sBrowseRow SwordBitmapRow(WORD edit, WORD button) {
  return {edit, button, "bmp\\sword\\", "ビットマップの選択", "BitmapFile ( *.bmp )\0*.bmp\0", "bmp"};
}

}  // namespace

cDbSwordTypePage::cDbSwordTypePage(cDlg* parent, cWndList* list)
    : cDbPage(DBPAGE_SWORD_TYPE, g_Database.m_vSwordType, parent, list) {
  m_Frames.bind.Set(IDC_DB_SWORD_FRAMES, nullptr, &m_Current.m_vFrame, nullptr, 1, &FrameItemText, 0, 1,
                    kMaxSwordFrames, 0, 1, 0);
  // A frame is inserted before the chosen line (the end line too) and edited in its dialog;
  // the list's own insert (its key and popup item) inserts a new frame without it.
  sRecordListRow<cDbSwordFrame> frames;
  frames.ids = {IDC_DB_SWORD_FRAMES, IDC_DB_SWORD_INSERT, IDC_DB_SWORD_EDIT, IDC_DB_SWORD_DELETE, 0, 0};
  frames.nDialog = IDD_DB_SWORD_FRAME;
  m_FrameRow.Bind(m_Rows, *this, m_Frames, std::move(frames));
  // Only the bitmap for facing left names the sword type.
  PathRows(IDC_DB_SWORD_BMP_LEFT, &m_Current.m_strBmpLeft,
           SwordBitmapRow(IDC_DB_SWORD_BMP_LEFT, IDC_DB_SWORD_BROWSE_LEFT), IDC_DB_SAME_AS_FILE,
           &m_Current.m_bNameIsFile);
  m_Rows.Text(IDC_DB_SWORD_BMP_RIGHT, &m_Current.m_strBmpRight, kDbPathLength, 0);
  m_Rows.Button(IDC_DB_SWORD_BROWSE_RIGHT);
  BindBrowseRow(m_Rows, *this, SwordBitmapRow(IDC_DB_SWORD_BMP_RIGHT, IDC_DB_SWORD_BROWSE_RIGHT));
}

void cDbSwordTypePage::FrameItemText(cStr* text, int, cDbSwordFrame* frame) {
  text->Format("%s(%d,%d) 横%d 縦%d 時間%d", SwordDirName(frame->m_nDir), frame->m_nOffsetX, frame->m_nOffsetY,
               frame->m_nWidth, frame->m_nHeight, frame->m_nTime);
}

void cDbSwordTypePage::OnAttached() {
  cDbPage::OnAttached();
  m_Frames.SetAccelMenu(IDA_LIST1_EDITABLE, IDM_LIST1_EDITABLE_MENU, 1, 1);
}

void cDbSwordTypePage::OnShown() { m_Frames.SelectOnly(0, 0); }

void cDbSwordTypePage::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  cDbPage::OnMessage(message, wParam, lParam);
  PopupOverList(*this, {&m_Frames}, message, wParam, lParam);
}

bool cDbSwordTypePage::OnPageCommand(WPARAM wParam, bool* changed) {
  if (m_FrameRow.Command(wParam, changed)) {
    // The frames are the current sword type's: it goes back into the working copy.
    if (*changed) m_Row.StoreCurrent();
    return true;
  }
  if (!cDbPage::OnPageCommand(wParam, changed)) return false;
  // Another sword type may have become current: its frames show from the first.
  m_Frames.SelectOnly(0, 0);
  return true;
}
