// The editor's windows sized by the window manager (a border dragged, a maximise, or
// another client's resize request as xdotool sends it): the real program on a private X
// display with twm, the window's new size read from the display and its face from a
// screenshot. Skipped when Xvfb, XTest or twm is not there.
#include <algorithm>
#include <string>
#include <vector>

// Xlib's macros last.
#include "editor/app/xvfb/editor_display.h"

using namespace editor_display;

namespace {

// The size limits a window tells the window manager (WM_NORMAL_HINTS); false when it
// tells none.
struct sLimits {
  int minW = 0, minH = 0, maxW = 0, maxH = 0;
};
bool LimitsOf(Display* d, Window w, sLimits& limits) {
  XSizeHints hints{};
  long supplied = 0;
  if (!XGetWMNormalHints(d, w, &hints, &supplied)) return false;
  if ((hints.flags & (PMinSize | PMaxSize)) != (PMinSize | PMaxSize)) return false;
  limits = sLimits{hints.min_width, hints.min_height, hints.max_width, hints.max_height};
  return true;
}

// Black pixels along the window's edges: its last row and column (the status bar and the
// vertical scroll bar) and its first row (the menu bar); a part the program did not draw
// stays black.
int BlackAtTheEdges(const xtest::Shot& shot, const sPlace& at) {
  int black = 0;
  for (int x = at.x; x < at.x + at.width; ++x) {
    black += shot.At(x, at.y) == 0 ? 1 : 0;
    black += shot.At(x, at.y + at.height - 1) == 0 ? 1 : 0;
  }
  for (int y = at.y; y < at.y + at.height; ++y) black += shot.At(at.x + at.width - 1, y) == 0 ? 1 : 0;
  return black;
}

// The stage window takes the size the window manager gives it, within the sizes its
// canvas allows (which it tells the window manager), and is drawn whole at that size: its
// menu bar, tool bar, status bar and scroll bars reach its new edges. Asked for more than
// it allows, it keeps its largest size, drawn whole, with no black area beside it. The
// editor started at a scale (percent).
class EditorWindowSize : public EditorOnDisplay {
 protected:
  explicit EditorWindowSize(const char* screen = "1024x768x24") : EditorOnDisplay(screen) {}
  void SizeTheStageWindow(int scale);
};

void EditorWindowSize::SizeTheStageWindow(int scale) {
  Display* display = display_;
  const Window stage = StartEditor({"QM_UI_SCALE=" + std::to_string(scale)});
  ASSERT_TRUE(stage);
  sPlace before;
  ASSERT_TRUE(SettledPlaceOf(display, StageTitle(), before));
  sLimits limits;
  ASSERT_TRUE(LimitsOf(display, stage, limits)) << "the stage window tells the window manager no size limits";
  EXPECT_LT(limits.minW, limits.maxW);
  EXPECT_LT(limits.minH, limits.maxH);
  // At 100 % the stage window starts at its largest size, as a maximise finds it.
  if (scale == 100) {
    EXPECT_EQ(before.width, limits.maxW) << "the stage window starts at its largest size";
    EXPECT_EQ(before.height, limits.maxH) << "the stage window starts at its largest size";
  }

  // The limits at the width it starts with, where its menu bar takes one row.
  const sLimits widest = limits;
  struct sCase {
    const char* what;
    int width, height;
    // Asked from its least size, where its menu bar wraps: it ends at its largest size with
    // one row, as asked at once, and says that largest height (not the one it said while
    // its menu bar took more rows).
    bool fromLeast = false;
  };
  const sCase cases[] = {
      {"larger than the canvas allows", limits.maxW + 340, limits.maxH + 130},
      {"smaller", before.width - 120, before.height - 90},
      {"smaller than the canvas allows", 120, 80},
      {"larger again", before.width - 20, before.height - 20},
      {"smaller than the canvas allows, again", 120, 80},
      {"larger than the canvas allows, from its least size", widest.maxW + 340, widest.maxH + 130, true},
  };
  for (const sCase& c : cases) {
    // The limits as the window tells them now (the menu bar's rows, which its width
    // decides, count in its least and largest height).
    ASSERT_TRUE(LimitsOf(display, stage, limits)) << c.what;
    const sLimits& within = c.fromLeast ? widest : limits;
    XResizeWindow(display, stage, static_cast<unsigned>(c.width), static_cast<unsigned>(c.height));
    XFlush(display);
    const int wantW = std::clamp(c.width, within.minW, within.maxW);
    const int wantH = std::clamp(c.height, within.minH, within.maxH);
    sPlace at;
    xtest::Shot shot;
    const bool whole = xtest::WaitForShot(display, shot, 30000, [&](const xtest::Shot& s) {
      at = PlaceOf(display, StageTitle());
      return at.width == wantW && at.height == wantH && BlackAtTheEdges(s, at) == 0;
    });
    EXPECT_TRUE(whole) << c.what << ": " << at.width << " x " << at.height << " for " << wantW << " x " << wantH
                       << ", black at the edges " << BlackAtTheEdges(shot, at);
    // Settled there: the program does not go on sizing it.
    ASSERT_TRUE(SettledPlaceOf(display, StageTitle(), at)) << c.what;
    EXPECT_EQ(at.width, wantW) << c.what;
    EXPECT_EQ(at.height, wantH) << c.what;
    if (!c.fromLeast) continue;
    sLimits now;
    ASSERT_TRUE(LimitsOf(display, stage, now)) << c.what;
    EXPECT_EQ(now.maxW, widest.maxW) << c.what;
    EXPECT_EQ(now.maxH, widest.maxH) << c.what << ": the largest height it tells the window manager";
  }
}

TEST_F(EditorWindowSize, TheStageWindowIsDrawnWholeAtTheSizeTheWindowManagerGives) { SizeTheStageWindow(100); }

// At twice the size, on a screen that holds the window.
class EditorWindowSizeAtTwice : public EditorWindowSize {
 protected:
  EditorWindowSizeAtTwice() : EditorWindowSize("2560x1600x24") {}
};

TEST_F(EditorWindowSizeAtTwice, TheStageWindowIsDrawnWholeAtTheSizeTheWindowManagerGives) { SizeTheStageWindow(200); }

// At one and a half times the size (the canvas shows half as much again of the stage).
class EditorWindowSizeAtOneAndAHalf : public EditorWindowSizeAtTwice {};

TEST_F(EditorWindowSizeAtOneAndAHalf, TheStageWindowIsDrawnWholeAtTheSizeTheWindowManagerGives) {
  SizeTheStageWindow(150);
}

// A window of one size (the database window, a dialog without a sizing frame) tells the
// window manager that size as its least and largest; given another size all the same, it
// goes back to its own, drawn whole.
TEST_F(EditorWindowSize, ADialogOfOneSizeSaysSoAndKeepsItsSize) {
  const Window stage = StartEditor();
  ASSERT_TRUE(stage);
  sPlace sheet;
  OpenDatabaseWindow(stage, sheet);
  if (HasFatalFailure()) return;
  sLimits limits;
  ASSERT_TRUE(LimitsOf(display_, sheet.window, limits));
  EXPECT_EQ(limits.minW, sheet.width);
  EXPECT_EQ(limits.maxW, sheet.width);
  EXPECT_EQ(limits.minH, sheet.height);
  EXPECT_EQ(limits.maxH, sheet.height);
  XResizeWindow(display_, sheet.window, static_cast<unsigned>(sheet.width + 200),
                static_cast<unsigned>(sheet.height + 100));
  XFlush(display_);
  const std::string title = reinterpret_cast<const char*>(u8"データベース");
  sPlace at;
  xtest::Shot shot;
  const bool kept = xtest::WaitForShot(display_, shot, 30000, [&](const xtest::Shot& s) {
    at = PlaceOf(display_, title);
    return at.width == sheet.width && at.height == sheet.height && BlackAtTheEdges(s, at) == 0;
  });
  EXPECT_TRUE(kept) << at.width << " x " << at.height << " for " << sheet.width << " x " << sheet.height;
  ASSERT_TRUE(SettledPlaceOf(display_, title, at));
  EXPECT_EQ(at.width, sheet.width);
  EXPECT_EQ(at.height, sheet.height);
}

}  // namespace
