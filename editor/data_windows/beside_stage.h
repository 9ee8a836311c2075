// Where the stage window's tool windows (the palette windows, the group window) go: beside
// the stage window on the screen's work area, never over it, its title bar or its menu.
#pragma once

#include <vector>

#include "platform/ui/winuser.h"

// The gap between the stage window and a tool window placed beside it.
constexpr int kBesideStageGap = 8;

// The stage window's outer rectangle with the title bar of that height a window manager
// puts over it.
RECT StageWithTitle(const RECT& stage, int titleBar);
// Whether a place lies over the stage window or the title bar of that height above it.
bool OverStageWindow(const RECT& place, const RECT& stage, int titleBar);
// A place for a window of the size among places tried in order (their top left corners):
// the first that is whole on the work area and covers none of the rectangles to keep
// clear; else the first that, pulled onto the work area, covers none; else the pulled one
// that covers least of them.
RECT PlaceClearOf(const std::vector<POINT>& tries, int width, int height, const RECT& work,
                  const std::vector<RECT>& clear);

// What a tool window saw of the stage window when it last settled its place.
class cStageSeen {
 public:
  // Whether a tool window at `place` is to be moved beside the stage window, now at
  // `stage`: as it opens, when it lies over it (a place stored at another scale, or pulled
  // onto the screen); as it shows again, only when the stage window has grown over it
  // since it last looked, so that a place the person chose over the stage window stays.
  // Remembers `stage` for the next look.
  bool Corrects(const RECT& place, const RECT& stage, int titleBar, bool opening);

 private:
  RECT m_rcStage{};
  bool m_bSeen = false;
};
