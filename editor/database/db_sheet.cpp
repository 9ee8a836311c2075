#include "editor/database/db_sheet.h"

#include <cstdio>
#include <new>
#include <utility>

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

template <class Page>
cDbPageBase* MakePage(cDlg* parent, cWndList* list) {
  return new (std::nothrow) Page(parent, list);
}

}  // namespace

cDbSheet::cDbSheet(cDlg* parent, cWndList* list, cDbSheet** holder) : cPropSheet(1, parent, list) { Register(holder); }

cDbSheet::~cDbSheet() {
  // The window first, so that the pages' windows go while their objects exist.
  Destroy();
  Unregister();
  for (cDbPageBase*& page : m_lpPages) delete std::exchange(page, nullptr);
}

bool cDbSheet::Create() {
  using Maker = cDbPageBase* (*)(cDlg*, cWndList*);
  static constexpr Maker kMakers[DBPAGE_COUNT] = {
      MakePage<cDbAnimeSetPage>, MakePage<cDbAnimePage>,       MakePage<cDbBmpCharaExcPage>, MakePage<cDbSwordTypePage>,
      MakePage<cDbEffectPage>,   MakePage<cDbCharaEffectPage>, MakePage<cDbScrEffectPage>,   MakePage<cDbPicturePage>,
      MakePage<cDbSoundPage>,    MakePage<cDbBgmPage>};
  // Each page is the sheet's as soon as it is made, so the sheet deletes it whatever follows.
  for (int i = 0; i < DBPAGE_COUNT; ++i) {
    m_lpPages[i] = kMakers[i](m_lpParentClass, m_lpWndList);
    if (!m_lpPages[i]) {
      OutOfMemory();
      return false;
    }
    m_Pages.push_back(m_lpPages[i]);
  }
  m_lpAnimeSet = static_cast<cDbAnimeSetPage*>(m_lpPages[DBPAGE_ANIME_SET]);
  m_lpAnime = static_cast<cDbAnimePage*>(m_lpPages[DBPAGE_ANIME]);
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
  if (g_Database.Save()) return true;
  char path[MAX_PATH] = {};
  std::snprintf(path, sizeof path, "%s", GetDatabaseFilePath(0));
  PathStripFileName(path);
  ErrorBoxf("データベース（%s）の書き込みに失敗しました！%s", path, DiskFullNote());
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

void cDbSheet::OnClosed() {
  StopMusicTest();
  Unregister();
  if (m_bSilentClose) return;
  if (iEditorShell* shell = GetEditorShell()) shell->OnDatabaseClose();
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
