/*
 * Chooses places for tool windows by measuring how much they overlap the stage window and other
 * rectangles. cStageSeen keeps the last stage rectangle to tell a stage that grew over a window
 * from a window already lying over it.
 */
#include "editor/data_windows/beside_stage.h"

#include <algorithm>
#include <utility>

namespace {

long long OverlapArea(const RECT& a, const RECT& b) {
  // Clamped at zero, as two negative extents would multiply to a positive area; touching edges
  // give 0.
  const long long w = std::max<long long>(0, std::min(a.right, b.right) - std::max(a.left, b.left));
  const long long h = std::max<long long>(0, std::min(a.bottom, b.bottom) - std::max(a.top, b.top));
  return w * h;
}

}  // namespace

RECT StageWithTitle(const RECT& stage, int titleBar) {
  return RECT{stage.left, stage.top - titleBar, stage.right, stage.bottom};
}

bool OverStageWindow(const RECT& place, const RECT& stage, int titleBar) {
  return OverlapArea(place, StageWithTitle(stage, titleBar)) > 0;
}

RECT PlaceClearOf(const std::vector<POINT>& tries, int width, int height, const RECT& work,
                  const std::vector<RECT>& clear) {
  std::vector<std::pair<RECT, long long>> pulled;
  for (const POINT& p : tries) {
    // With a work area of 0 to 1000 and width 300, 900 becomes 700. The inner max pins a window
    // wider than the area to its left edge.
    const int x = std::clamp<int>(p.x, work.left, std::max<int>(work.left, work.right - width));
    const int y = std::clamp<int>(p.y, work.top, std::max<int>(work.top, work.bottom - height));
    const RECT at{x, y, x + width, y + height};
    long long cover = 0;
    for (const RECT& r : clear) cover += OverlapArea(at, r);
    if (x == p.x && y == p.y && cover == 0) return at;
    pulled.emplace_back(at, cover);
  }
  if (pulled.empty()) return RECT{work.left, work.top, work.left + width, work.top + height};
  // On a tie the earliest try wins.
  const auto least =
      std::min_element(pulled.begin(), pulled.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
  return least->first;
}

bool cStageSeen::Corrects(const RECT& place, const RECT& stage, int titleBar, bool opening) {
  // Both exchanges come before the early return, so every look is remembered.
  const bool seen = std::exchange(m_bSeen, true);
  const RECT before = std::exchange(m_rcStage, stage);
  if (!OverStageWindow(place, stage, titleBar)) return false;
  return opening || !seen || !OverStageWindow(place, before, titleBar);
}
