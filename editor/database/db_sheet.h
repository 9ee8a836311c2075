// The database window: the modeless sheet "データベース" with one page per category of the
// project database. The pages edit working copies; OK and Apply store the copies of the
// pages the person opened into the database and write its ten files, Cancel stores
// nothing (what an earlier Apply stored stays). While it is open the window is the idle
// step's database window: its preview runs at 60 frames a second while an animated page
// is shown.
#pragma once

#include "editor/database/db_page.h"
#include "editor/services/editor_shell.h"
#include "editor/services/propsheet_wnd.h"
#include "editor/services/stage_editor.h"

class cDbAnimeSetPage;
class cDbAnimePage;

class cDbSheet final : public cPropSheet, public iIdleDatabaseWnd {
 public:
  // Modeless over the stage editing window, registered in the window list with the holder
  // that the list clears once the person closed the sheet.
  cDbSheet(cDlg* parent, cWndList* list, cDbSheet** holder);
  ~cDbSheet() override;

  // Makes the ten pages (a page that cannot be made is reported as a lack of memory) and
  // the sheet, and registers the window for the idle step; false when it could not be made.
  bool Create();
  // Every page's working copy into the database (the pages never opened keep the
  // database's lists), then the ten files written. A write that fails is reported: false.
  bool Save();

  // The animation sets or the animations are shown.
  bool ShowsAnimation() override;
  // The shown page's preview step (an animated page's), else its redraw.
  int PreviewTicksToChange() override;
  void UpdatePreview(int step) override;

  // The pages, which the sheet owns.
  cDbPageBase* m_lpPages[DBPAGE_COUNT] = {};
  cDbAnimeSetPage* m_lpAnimeSet = nullptr;
  cDbAnimePage* m_lpAnime = nullptr;

 private:
  // OK and Apply save the database; a failed write keeps the sheet open.
  bool OnApply() override;
  // The music test stops, the idle registration ends and the shell is told; the stage and
  // the common palette, checked against the database by then, are marked where what their
  // saves write changed with it (an entry that named a record now gone).
  void OnClosed() override;
  void Unregister();

  bool m_bRegistered = false;
  cSavedWatch m_Watch;
};

// How the database window's object is made: the program's own allocation (NewDbSheet),
// which a test replaces by one that fails to see what a failure leaves. Null gives the
// program's own back; returns the maker it replaces.
using DbSheetMaker = cDbSheet* (*)(cDlg* parent, cWndList* list, cDbSheet** holder);
cDbSheet* NewDbSheet(cDlg* parent, cWndList* list, cDbSheet** holder);
DbSheetMaker SetDbSheetMaker(DbSheetMaker maker);
DbSheetMaker GetDbSheetMaker();
