// The effect frame dialog as the effect page's frame list opens it through the dialog
// registry, handed the frame itself: over a window of the test's, with no stage window and
// no database window, each edit stores its member within its range, and only OK stores.
#include "editor/database/db_effect_frame_dlg.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>

#include "platform/ui/dialog.h"
#include "platform/ui/modal_script.h"
#include "platform/ui/winuser.h"
#include "resources/editor_database_ids.h"
#include "support/dialog_hands.h"
#include "support/list_dialog_test.h"

// Opens the dialog on a frame local to each test and drives it from a callback that types into the
// edits and ends the dialog. Open then returns the dialog's result, IDOK when accepted and 0 when
// dismissed. The checks after Open compare the caller's frame, so they see what was written back
// rather than what the edits showed.
extern const UiResourceModule g_resEditor;

namespace db_effect_frame_dlg_test {

class EffectFrameDlgTest : public ListDialogTest<IDD_DB_EFFECT_FRAME> {
 public:
  void SetUp() override {
    SetUpWith(&g_resEditor);
    RegisterEffectFrameDialog();
  }
};

TEST_F(EffectFrameDlgTest, EachEditShowsAndStoresItsMemberWithinItsRange) {
  const struct {
    WORD edit;
    int32_t cDbEffectFrame::*member;
    int min, max;
  } rows[] = {
      {IDC_DB_EFFECT_CELL, &cDbEffectFrame::m_nFrame, 0, 640},
      {IDC_DB_EFFECT_TIME, &cDbEffectFrame::m_nTime, 0, 999},
  };
  for (const auto& r : rows) {
    // For the cell, -1 must be stored as 0 and 641 as 640, while 7 lies inside both ranges and
    // stays 7.
    for (const auto& [typed, stored] : {std::pair{r.min - 1, r.min}, std::pair{r.max + 1, r.max}, std::pair{7, 7}}) {
      SCOPED_TRACE(testing::Message() << r.edit << " typed " << typed);
      cDbEffectFrame frame;
      // The two members start with different values, so edits filled from the wrong member would
      // show.
      frame.m_nFrame = 3;
      frame.m_nTime = 5;
      // Only the edited member differs from the start, so the comparison also catches a change to
      // the other one.
      cDbEffectFrame expected = frame;
      expected.*r.member = stored;
      EXPECT_EQ(Open(frame,
                     [&](HWND d) {
                       EXPECT_EQ(ItemText(d, IDC_DB_EFFECT_CELL), "3");
                       EXPECT_EQ(ItemText(d, IDC_DB_EFFECT_TIME), "5");
                       SetEditText(d, r.edit, std::to_string(typed).c_str());
                       UiModalPress(d, 1000);
                     }),
                IDOK);
      EXPECT_TRUE(frame == expected);
    }
  }
}

TEST_F(EffectFrameDlgTest, OnlyOkStoresTheValuesTyped) {
  // Button 1001, the IDCANCEL command and closing the window must all end with 0.
  const std::function<void(HWND)> ends[] = {
      [](HWND d) { UiModalPress(d, 1001); },
      [](HWND d) { SendMessageA(d, WM_COMMAND, IDCANCEL, 0); },
      [](HWND d) { SendMessageA(d, WM_CLOSE, 0, 0); },
  };
  for (size_t e = 0; e < std::size(ends); ++e) {
    SCOPED_TRACE(e);
    cDbEffectFrame frame;
    const cDbEffectFrame before = frame;
    EXPECT_EQ(Open(frame,
                   [&](HWND d) {
                     // Both values are in range and differ from a new frame's 0 and 1, so a stray
                     // store cannot go unnoticed.
                     SetEditText(d, IDC_DB_EFFECT_CELL, "8");
                     SetEditText(d, IDC_DB_EFFECT_TIME, "9");
                     ends[e](d);
                   }),
              0);
    EXPECT_TRUE(frame == before);
  }
}

}  // namespace db_effect_frame_dlg_test
