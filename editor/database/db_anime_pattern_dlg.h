// The pattern dialog (221, "アニメパターン"): the steps of one animation, each a frame
// added to the sample's start frame, its display time in 1/10 s and whether the step runs
// its owner's command. The steps are edited in a copy: OK puts the copy into the
// animation, Cancel, Esc and the close box leave the animation as it was. The still
// preview draws the chosen step with the animation's sample graphic.
//
// Also here: the window list's windows disabled while the dialog runs.
#pragma once

#include <vector>

#include "data/database/anime_records.h"
#include "editor/database/db_anime_draw.h"
#include "editor/pages/page_base.h"
#include "editor/pages/record_list_row.h"

// The words of the dialog's edit context (its record is the cDbAnime): the frame the still
// preview adds to every step (a flying motion's offset), and, when nonzero, the command
// flag is left as it is (the motions of an animation set run no command of their own).
enum eAnimePatternWord : int { ANIME_PATTERN_ADD_FRAME, ANIME_PATTERN_LOCK_COMMAND };

// The most steps an animation holds.
inline constexpr int kMaxAnimePatterns = 99;

class cDbAnimePatternDlg : public cRecordPage {
 public:
  cDbAnimePatternDlg(cDlg* parent, cWndList* list, cDbAnime* anime, int addFrame, int lockCommand, cCtrl* anchor,
                     int center);

  // A step's line: its frame and time, marked "実行" when it runs the command.
  static void ItemText(cStr* text, int index, cDbAnimePattern* step);

  V<cDbAnimePattern> m_vWork;
  cDbAnimePattern m_Current;
  cCtrlListItem<cDbAnimePattern> m_Steps;

  LRESULT MsgHook(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void OnAttached() override;
  void OnShown() override;
  bool OnPageCommand(WPARAM wParam, bool* changed) override;

  cDbAnime* m_lpAnime;
  int m_nAddFrame;
  int m_bLockCommand;
  cRecordListRow<cDbAnimePattern> m_Row;
};

// Registers the dialog in the dialog registry: it opens on the edit context's animation,
// with every window of the window list that was enabled disabled meanwhile.
void RegisterAnimePatternDialog();

// Disables every window of the list that is enabled now, and on leaving enables again
// exactly those: a window that was disabled before stays so.
class cDisabledWindows {
 public:
  explicit cDisabledWindows(cWndList* list);
  ~cDisabledWindows();
  cDisabledWindows(const cDisabledWindows&) = delete;
  cDisabledWindows& operator=(const cDisabledWindows&) = delete;

 private:
  std::vector<HWND> m_vDisabled;
};
