// The sword frame dialog as the sword type page's frame list opens it through the dialog
// registry: each control and the frame member it stores within its range, the direction
// combo box, OK as the only way a frame changes (opening and cancelling leave a stored
// flip flag as it was), and the direction names of the frame list.
#include "editor/database/db_sword_frame_dlg.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/dialog.h"
#include "platform/ui/modal_script.h"
#include "platform/ui/winuser.h"
#include "resources/editor_database_ids.h"
#include "support/combo_widths.h"
#include "support/dialog_hands.h"
#include "support/list_dialog_test.h"

extern const UiResourceModule g_resEditor;

namespace db_sword_frame_dlg_test {

class SwordFrameDlgTest : public ListDialogTest<IDD_DB_SWORD_FRAME> {
 public:
  void SetUp() override {
    SetUpWith(&g_resEditor);
    RegisterSwordFrameDialog();
  }
};

// Every value edit stores its member on OK, brought into its range.
TEST_F(SwordFrameDlgTest, EachEditStoresItsMemberWithinItsRange) {
  const struct {
    WORD edit;
    int32_t cDbSwordFrame::*member;
    int min, max;
  } rows[] = {
      {IDC_DB_SWORD_OFFSET_X, &cDbSwordFrame::m_nOffsetX, -320, 320},
      {IDC_DB_SWORD_OFFSET_Y, &cDbSwordFrame::m_nOffsetY, -240, 240},
      {IDC_DB_SWORD_WIDTH, &cDbSwordFrame::m_nWidth, 0, 640},
      {IDC_DB_SWORD_HEIGHT, &cDbSwordFrame::m_nHeight, 0, 480},
      {IDC_DB_SWORD_SRC_X, &cDbSwordFrame::m_nSrcX, 0, 639},
      {IDC_DB_SWORD_SRC_Y, &cDbSwordFrame::m_nSrcY, 0, 479},
      {IDC_DB_SWORD_TIME, &cDbSwordFrame::m_nTime, 0, 999},
  };
  for (const auto& r : rows) {
    for (const auto& [typed, stored] : {std::pair{r.min - 1, r.min}, std::pair{r.max + 1, r.max}, std::pair{7, 7}}) {
      SCOPED_TRACE(testing::Message() << r.edit << " typed " << typed);
      cDbSwordFrame frame;
      cDbSwordFrame expected = frame;
      expected.*r.member = stored;
      EXPECT_EQ(Open(frame,
                     [&](HWND d) {
                       SetEditText(d, r.edit, std::to_string(typed).c_str());
                       UiModalPress(d, 1000);
                     }),
                IDOK);
      EXPECT_TRUE(frame == expected);
    }
  }
}

// The four directions in value order; the two boxes mirror the picture for a character
// facing right; all of it reaches the frame only through OK.
TEST_F(SwordFrameDlgTest, DirectionAndMirroringAreStoredOnlyByOk) {
  const std::function<void(HWND)> ends[] = {
      [](HWND d) { UiModalPress(d, 1001); },
      [](HWND d) { SendMessageA(d, WM_COMMAND, IDCANCEL, 0); },
      [](HWND d) { SendMessageA(d, WM_CLOSE, 0, 0); },
      [](HWND d) { UiModalPress(d, 1000); },
  };
  for (size_t e = 0; e < std::size(ends); ++e) {
    const bool ok = e + 1 == std::size(ends);
    SCOPED_TRACE(e);
    cDbSwordFrame frame;
    frame.m_nTime = 3;
    const cDbSwordFrame before = frame;
    EXPECT_EQ(Open(frame,
                   [&](HWND d) {
                     HWND combo = GetDlgItem(d, IDC_DB_SWORD_DIR);
                     ASSERT_EQ(SendMessageA(combo, CB_GETCOUNT, 0, 0), 4);
                     const char* names[] = {"前", "後", "上", "下"};
                     for (int i = 0; i < 4; ++i) {
                       char item[16] = {};
                       SendMessageA(combo, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(item));
                       EXPECT_EQ(std::string(item), names[i]);
                     }
                     if (ok) {
                       EXPECT_EQ(ComboWidthFaults(d, IDD_DB_SWORD_FRAME), std::vector<std::string>{});
                     }
                     Choose(d, IDC_DB_SWORD_DIR, 2);
                     Click(d, IDC_DB_SWORD_FLIP_X);
                     Click(d, IDC_DB_SWORD_FLIP_Y);
                     SetEditText(d, IDC_DB_SWORD_TIME, "12");
                     ends[e](d);
                   }),
              ok ? IDOK : 0);
    if (!ok) {
      EXPECT_TRUE(frame == before);
      continue;
    }
    EXPECT_EQ(frame.m_nDir, 2);
    EXPECT_EQ(frame.m_bFlipX, 0);  // a new frame's flag was set
    EXPECT_EQ(frame.m_bFlipY, 1);
    EXPECT_EQ(frame.m_nTime, 12);
  }
}

// Opening shows the frame as stored: a cleared flip flag stays cleared whether the dialog
// is cancelled or confirmed unchanged, and a direction no item names is kept.
TEST_F(SwordFrameDlgTest, OpeningShowsTheStoredFrameAndChangesNothing) {
  for (WORD end : {WORD{1001}, WORD{1000}}) {
    SCOPED_TRACE(end);
    cDbSwordFrame frame;
    frame.m_bFlipX = 0;
    frame.m_nDir = 7;
    frame.m_nWidth = 32;
    const cDbSwordFrame before = frame;
    EXPECT_EQ(Open(frame,
                   [&](HWND d) {
                     EXPECT_EQ(IsDlgButtonChecked(d, IDC_DB_SWORD_FLIP_X), BST_UNCHECKED);
                     EXPECT_EQ(SendMessageA(GetDlgItem(d, IDC_DB_SWORD_DIR), CB_GETCURSEL, 0, 0), CB_ERR);
                     EXPECT_EQ(ItemText(d, IDC_DB_SWORD_WIDTH), "32");
                     UiModalPress(d, end);
                   }),
              end == 1000 ? IDOK : 0);
    EXPECT_TRUE(frame == before);
  }
}

TEST(SwordDirName, NamesTheFourDirectionsAndNothingElse) {
  const struct {
    int dir;
    const char* name;
  } cases[] = {{-1, ""}, {0, "前"}, {1, "後"}, {2, "上"}, {3, "下"}, {4, ""}, {7, ""}, {INT32_MIN, ""}};
  for (const auto& c : cases) EXPECT_EQ(std::string(SwordDirName(c.dir)), c.name) << c.dir;
}

}  // namespace db_sword_frame_dlg_test
