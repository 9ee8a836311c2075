#include "editor/database/db_page.h"

#include "runtime/base/helpers.h"

const sDbPageInfo g_DbPages[DBPAGE_COUNT] = {
    {IDD_DB_ANIME_SET, IDC_DB_ANIME_SET_LIST, 0, 1, 999},   {IDD_DB_ANIME, IDC_DB_ANIME_LIST, 1, 2, 999},
    {IDD_DB_CHARA_BMP, IDC_DB_CHARA_BMP_LIST, 1, 2, 999},   {IDD_DB_SWORD_TYPE, IDC_DB_SWORD_TYPE_LIST, 0, 1, 99},
    {IDD_DB_EFFECT, IDC_DB_EFFECT_LIST, 1, 2, 999},         {IDD_DB_CHARA_EFFECT, IDC_DB_CHARA_EFFECT_LIST, 1, 2, 999},
    {IDD_DB_SCR_EFFECT, IDC_DB_SCR_EFFECT_LIST, 1, 2, 999}, {IDD_DB_PICTURE, IDC_DB_PICTURE_LIST, 1, 2, 999},
    {IDD_DB_SOUND, IDC_DB_SOUND_LIST, 1, 2, 999},           {IDD_DB_BGM, IDC_DB_BGM_LIST, 1, 2, 999},
};

void NameFromFile(cPageEngine& rows, cDlg& page, WORD check, WORD name, WORD path) {
  rows.Step([&rows, &page, check, name, path] {
    const bool on = rows.Checked(check);
    rows.Enable(name, !on);
    if (!on || !page.m_hWnd) return;
    char text[kDbPathLength + 1] = {};
    GetDlgItemTextA(page.m_hWnd, path, text, sizeof text);
    cStr file(text);
    PathStripDirStr(file);
    if (!RemoveExtensionStr(file)) return;
    char shown[kDbPathLength + 1] = {};
    GetDlgItemTextA(page.m_hWnd, name, shown, sizeof shown);
    if (file != shown) rows.SetText(name, file.c_str());
  });
}

cDbPageBase::cDbPageBase(int index, cDlg* parent, cWndList* list)
    : cSheetPage(g_DbPages[index].nDialog, parent, list), m_nIndex(index) {}

cDbPageBase::~cDbPageBase() = default;

void cDbPageBase::OnAttached() {
  // The dialog's drawing surface is not shown on a page.
  m_Rows.Show(IDC_DB_SURFACE, false);
  RecordList().SetAccelMenu(IDA_LIST1_FIXED, IDM_LIST1_FIXED_MENU, 0, 1);
}

void cDbPageBase::OnSetActive() {
  Reload();
  // The controls show the record as they did when the page was left: what the rules put
  // into them again on the way in is no edit of the person's.
  m_bShowing = 1;
  cSheetPage::OnSetActive();
  m_bShowing = 0;
}

void cDbPageBase::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  // The row under the pointer is chosen, and shown, before its popup menu opens.
  PopupOverList(*this, {&RecordList()}, message, wParam, lParam, [this] { ShowCurrent(); });
}
