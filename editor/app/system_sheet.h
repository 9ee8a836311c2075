// The system settings window: the modeless sheet "システムの設定" with six pages that edit the
// project's system data (the game as a whole: title and font, play options and switches
// that keep older behaviours, the game modes, what the player keeps between stages, the
// system sounds and music, the bitmap format, the status window and menus, the game's
// words, and the keys of "System.ini"). The pages bind their controls straight to the
// system data; only Apply and OK store them, and write "data\System.dat" once.
#pragma once

#include "controls/canvas.h"
#include "editor/pages/page_base.h"
#include "editor/services/propsheet_wnd.h"
#include "editor/services/stage_editor.h"

// Page "1": title, font with its preview, play options, compatibility switches.
class cSysPlayPage final : public cSheetPage {
 public:
  cSysPlayPage(cDlg* parent, cWndList* list);
  // The font preview: the sample text in the face the combo box shows.
  void Redraw() override;

  cCtrlCanvasItem m_Preview;
};

// Page "2": the game modes.
class cSysStoryPage final : public cSheetPage {
 public:
  cSysStoryPage(cDlg* parent, cWndList* list);
};

// Page "3": stock, system sounds, scene music, bitmap format.
class cSysStockPage final : public cSheetPage {
 public:
  cSysStockPage(cDlg* parent, cWndList* list);
  // The music items of the four combo boxes: the database's music, item 0 "なし".
  void FillBgmList();
  // The test buttons of a row: the music test, the sound test (a sound row's "参照" is a
  // browse row).
  void PlayBgm(int row);
  void PlaySound(int row);

  V<cStr> m_vBgmNames;
};

// Page "4": status window, bar colours, menus, title image, ranking registration kinds.
class cSysStatusWndPage final : public cSheetPage {
 public:
  cSysStatusWndPage(cDlg* parent, cWndList* list);
  // The two units of the bar thresholds.
  void FillUnitList();

  V<cStr> m_vUnits;
};

// Page "5": the game's words.
class cSysTermsPage final : public cSheetPage {
 public:
  cSysTermsPage(cDlg* parent, cWndList* list);
};

// Page "6": the keys of "System.ini" and the full-screen depth of depth 0.
class cSysNumberPage final : public cSheetPage {
 public:
  cSysNumberPage(cDlg* parent, cWndList* list);
};

class cSystemSheet final : public cPropSheet {
 public:
  // Modeless over the stage editing window, registered in the window list with the
  // holder that the list clears once the user closed the sheet.
  cSystemSheet(cDlg* parent, cWndList* list, cSystemSheet** holder);
  ~cSystemSheet() override;
  // Makes the six pages and the sheet; false when it could not be made.
  bool Create();
  // Every page's controls into the system data, then "data\System.dat" written; a write
  // that fails is reported. True when the file was written.
  bool Save();

  // The pages, which the sheet owns.
  cSysPlayPage* m_lpPlay = nullptr;
  cSysStoryPage* m_lpStory = nullptr;
  cSysStockPage* m_lpStock = nullptr;
  cSysStatusWndPage* m_lpStatusWnd = nullptr;
  cSysTermsPage* m_lpTerms = nullptr;
  cSysNumberPage* m_lpNumber = nullptr;

 private:
  // OK and Apply save (a failed write is told, and the sheet closes on OK all the same).
  bool OnApply() override;
  // The music test stops and the shell is told; the stage and the common palette, checked
  // again by then, are marked where what their saves write changed.
  void OnClosed() override;

  cSavedWatch m_Watch;
};
