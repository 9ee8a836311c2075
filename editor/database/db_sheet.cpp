#include "editor/database/db_sheet.h"

#include <new>
#include <string>
#include <utility>
#include <vector>

#include "editor/database/db_anime_page.h"
#include "editor/database/db_anime_set_page.h"
#include "editor/database/db_bgm_page.h"
#include "editor/database/db_chara_bmp_page.h"
#include "editor/database/db_chara_effect_pages.h"
#include "editor/database/db_effect_page.h"
#include "editor/database/db_picture_page.h"
#include "editor/database/db_sound_page.h"
#include "editor/database/db_sword_page.h"
#include "editor/services/music_test.h"
#include "runtime/base/helpers.h"

namespace {

DbSheetMaker s_lpMakeSheet = &NewDbSheet;

}  // namespace

cDbSheet::cDbSheet(cDlg* parent, cWndList* list, cDbSheet** holder) : cPropSheet(1, parent, list) { Register(holder); }

cDbSheet::~cDbSheet() {
  // The window first, so that its going tells a whole sheet.
  Destroy();
  Unregister();
}

bool cDbSheet::Create() {
  // In tab order, as eDbPage counts them.
  m_lpPages[DBPAGE_ANIME_SET] = m_lpAnimeSet = NewPage<cDbAnimeSetPage>();
  m_lpPages[DBPAGE_ANIME] = m_lpAnime = NewPage<cDbAnimePage>();
  m_lpPages[DBPAGE_CHARA_BMP] = NewPage<cDbBmpCharaExcPage>();
  m_lpPages[DBPAGE_SWORD_TYPE] = NewPage<cDbSwordTypePage>();
  m_lpPages[DBPAGE_EFFECT] = NewPage<cDbEffectPage>();
  m_lpPages[DBPAGE_CHARA_EFFECT] = NewPage<cDbCharaEffectPage>();
  m_lpPages[DBPAGE_SCR_EFFECT] = NewPage<cDbScrEffectPage>();
  m_lpPages[DBPAGE_PICTURE] = NewPage<cDbPicturePage>();
  m_lpPages[DBPAGE_SOUND] = NewPage<cDbSoundPage>();
  m_lpPages[DBPAGE_BGM] = NewPage<cDbBgmPage>();
  if (!cPropSheet::Create()) return false;
  SetWindowTextA(m_hSheet, "データベース");
  if (iEditorShell* shell = GetEditorShell()) {
    shell->SetIdleDatabaseWnd(this);
    m_bRegistered = true;
  }
  return true;
}

bool cDbSheet::Save() {
  for (cDbPageBase* page : m_lpPages) {
    if (page) page->Apply();
  }
  // Each file is written whole or not at all; the box names those that were not, and says
  // whether the rest were, so that a person knows what stands on disk.
  std::vector<int> failed;
  if (g_Database.Save(&failed)) return true;
  std::string names;
  for (int file : failed) names.append("\n").append(GetDatabaseFilePath(file));
  const char* rest = failed.size() < DBFILE_COUNT ? "\nほかのファイルは書き込みました。" : "";
  ErrorBoxf("データベースの書き込みに失敗しました！\n書き込めなかったファイル：%s%s%s", names.c_str(), rest,
            SaveFailureNote());
  return false;
}

bool cDbSheet::ShowsAnimation() {
  if (!m_hSheet) return false;
  const int index = GetCurSel();
  return index == DBPAGE_ANIME_SET || index == DBPAGE_ANIME;
}

int cDbSheet::PreviewTicksToChange() {
  if (!m_hSheet) return -1;
  const int index = GetCurSel();
  if (index == DBPAGE_ANIME_SET && m_lpAnimeSet) return m_lpAnimeSet->PreviewTicksToChange();
  if (index == DBPAGE_ANIME && m_lpAnime) return m_lpAnime->PreviewTicksToChange();
  return -1;
}

void cDbSheet::UpdatePreview(int step) {
  if (!m_hSheet) return;
  const int index = GetCurSel();
  if (index == DBPAGE_ANIME_SET && m_lpAnimeSet) {
    m_lpAnimeSet->DrawPreview(step);
  } else if (index == DBPAGE_ANIME && m_lpAnime) {
    m_lpAnime->DrawPreview(step);
  } else if (index >= 0 && index < DBPAGE_COUNT && m_lpPages[index]) {
    m_lpPages[index]->Redraw();
  }
}

bool cDbSheet::OnApply() { return Save(); }

void cDbSheet::OnClosed() {
  StopMusicTest();
  Unregister();
  if (iEditorShell* shell = GetEditorShell()) shell->OnDatabaseClose();
  m_Watch.Mark();
}

void cDbSheet::Unregister() {
  if (!m_bRegistered) return;
  m_bRegistered = false;
  if (iEditorShell* shell = GetEditorShell()) shell->SetIdleDatabaseWnd(nullptr);
}

cDbSheet* NewDbSheet(cDlg* parent, cWndList* list, cDbSheet** holder) {
  return new (std::nothrow) cDbSheet(parent, list, holder);
}

DbSheetMaker SetDbSheetMaker(DbSheetMaker maker) { return std::exchange(s_lpMakeSheet, maker ? maker : &NewDbSheet); }

DbSheetMaker GetDbSheetMaker() { return s_lpMakeSheet; }
