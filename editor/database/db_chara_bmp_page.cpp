/*
 * Builds the controls that edit one special bitmap record and, when the window applies, writes the
 * edits to the database before the bitmaps are loaded from it.
 */
#include "editor/database/db_chara_bmp_page.h"

#include "editor/services/editor_bitmaps.h"
#include "runtime/base/helpers.h"

namespace {
// The enlargements of a giant character, n x n cells for n = 2 .. 10: item k is n = k + 2.
const cStr kGiantSizes[] = {"×4", "×9", "×16", "×25", "×36", "×49", "×64", "×81", "×100", ""};
}  // namespace

cDbBmpCharaExcPage::cDbBmpCharaExcPage(cDlg* parent, cWndList* list)
    : cDbPage(DBPAGE_CHARA_BMP, g_Database.m_vBmpCharaExc, parent, list) {
  PathRows(IDC_DB_PATH, &m_Current.m_strFile,
           {IDC_DB_PATH, IDC_DB_BROWSE, "bmp\\chara_sp\\", "専用bmpの選択", "BitmapFile ( *.bmp )\0*.bmp\0", "bmp"},
           IDC_DB_SAME_AS_FILE, &m_Current.m_bNameIsFile);
  // The 2 is the value of item 0, so choosing "×25", item 3, stores 5.
  m_Rows.Combo(IDC_DB_GIANT_SIZE, &m_Current.m_nGiantSize, kGiantSizes, 2);
  m_Rows.Check(IDC_DB_GIANT, &m_Current.m_bGiant);
  m_Rows.EnableWhenChecked(IDC_DB_GIANT, {IDC_DB_GIANT_SIZE});
}

void cDbBmpCharaExcPage::Apply() {
  // Must come first: the loader reads g_Database, not m_vWork, so an earlier load would miss the
  // edits.
  cDbPage::Apply();
  if (!LoadDatabasePictures(DatabasePictureBmp(), g_Database.m_vBmpCharaExc)) {
    ErrorBoxf("キャラの専用bmpの生成に失敗しました！");
  }
}
