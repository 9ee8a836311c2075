/*
 * Measures and draws menus made of consecutive system texts; both functions take the widest text
 * in characters at 16 dots each, so position and block width agree.
 */
#include "game/state/systext.h"

#include <algorithm>

#include "data/global/globals.h"
#include "runtime/base/cstr.h"
#include "runtime/base/helpers.h"
#include "runtime/draw/ddfont.h"

namespace {
const char* SystemText(int n) { return g_SystemData.m_vTerms.At(n).c_str(); }
}  // namespace

int GetSystemTextMenuX(int x, int start, int count, int flagged) {
  int widest = 0;
  for (int i = start; i < start + count; ++i) widest = std::max(widest, CountChars(SystemText(i)));
  // With a widest text of 5 characters and the flag set, the menu starts 16 * 6 / 2 = 48 dots left
  // of x.
  return x - 16 * (widest + (flagged ? 1 : 0)) / 2;
}

void DrawSystemTextMenu(cFont* font, DDSURFACEDATA* surface, int x, int y, int start, int count, int flagged) {
  if (count <= 0) return;
  int widest = 0;
  cStr text;
  for (int i = start; i < start + count; ++i) {
    const char* item = SystemText(i);
    widest = std::max(widest, CountChars(item));
    text.Std() += flagged ? " " : "";
    text.Std() += item;
    text.Std() += "\n";
  }
  if (flagged) ++widest;
  if (font != nullptr && surface != nullptr)
    font->PrintfRect(surface, x, y, 16 * widest, 16 * count, "%s", text.c_str());
}
