#include "editor/database/db_effect_page.h"

#include "editor/database/db_effect_frame_dlg.h"

namespace {

// The most frames an effect holds.
constexpr int kMaxEffectFrames = 99;

}  // namespace

cDbEffectPage::cDbEffectPage(cDlg* parent, cWndList* list)
    : cDbPage(DBPAGE_EFFECT, g_Database.m_vEffect, parent, list) {
  m_Frames.bind.Set(IDC_DB_EFFECT_FRAMES, nullptr, &m_Current.m_vFrame, nullptr, 1, &FrameItemText, 0, 1,
                    kMaxEffectFrames, 0, 1, 0);
  // A frame is inserted before the chosen line (the end line too) and edited in its dialog;
  // the list's own insert (its key and popup item) inserts a new frame without it.
  sRecordListRow<cDbEffectFrame> frames;
  frames.ids = {IDC_DB_EFFECT_FRAMES, IDC_DB_EFFECT_INSERT, IDC_DB_EFFECT_EDIT, IDC_DB_EFFECT_DELETE, 0, 0};
  frames.nDialog = IDD_DB_EFFECT_FRAME;
  m_FrameRow.Bind(m_Rows, *this, m_Frames, std::move(frames));
  m_Rows.Edit(IDC_DB_EFFECT_WIDTH, &m_Current.m_nWidth, 1, 640, IDC_DB_EFFECT_WIDTH_SPIN);
  m_Rows.Edit(IDC_DB_EFFECT_HEIGHT, &m_Current.m_nHeight, 1, 480, IDC_DB_EFFECT_HEIGHT_SPIN);
  PathRows(IDC_DB_PATH, &m_Current.m_strFile,
           {IDC_DB_PATH, IDC_DB_BROWSE, "bmp\\effect\\", "ビットマップの選択", "BitmapFile ( *.bmp )\0*.bmp\0", "bmp"},
           IDC_DB_SAME_AS_FILE, &m_Current.m_bNameIsFile);
  m_Rows.Check(IDC_DB_EFFECT_GIANT, &m_Current.m_bAllowGiant);
}

void cDbEffectPage::FrameItemText(cStr* text, int, cDbEffectFrame* frame) {
  text->Format("%d-%d", frame->m_nFrame, frame->m_nTime);
}

void cDbEffectPage::OnAttached() {
  cDbPage::OnAttached();
  m_Frames.SetAccelMenu(IDA_LIST1_EDITABLE, IDM_LIST1_EDITABLE_MENU, 1, 1);
}

void cDbEffectPage::OnShown() { m_Frames.SelectOnly(0, 0); }

void cDbEffectPage::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  cDbPage::OnMessage(message, wParam, lParam);
  PopupOverList(*this, {&m_Frames}, message, wParam, lParam);
}

bool cDbEffectPage::OnPageCommand(WPARAM wParam, bool* changed) {
  if (m_FrameRow.Command(wParam, changed)) {
    // The frames are the current effect's: it goes back into the working copy.
    if (*changed) m_Row.StoreCurrent();
    return true;
  }
  if (!cDbPage::OnPageCommand(wParam, changed)) return false;
  // Another effect may have become current: its frames show from the first.
  m_Frames.SelectOnly(0, 0);
  return true;
}
