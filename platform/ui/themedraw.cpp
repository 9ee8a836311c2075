// Drawing of the theme shared by the common controls: blocks of text lines, small
// images, and the scale of the theme's lengths.
#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "platform/core/text.h"
#include "platform/ui/controls.h"
#include "platform/ui/uiinternal.h"

namespace ui {

namespace {

// Splits at line breaks, then (wrap) where a line grows wider than `width`, never
// inside a double-byte character.
std::vector<std::string> Lines(const std::string& text, int width, bool wrap) {
  std::vector<std::string> out;
  std::string line;
  auto flush = [&] {
    out.push_back(line);
    line.clear();
  };
  for (size_t i = 0; i < text.size();) {
    char c = text[i];
    // A CR LF pair counts as one break; a CR without LF stays in the line as a character.
    if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i, c = '\n';
    if (c == '\n') {
      flush();
      ++i;
      continue;
    }
    size_t n = IsDBCSLeadByte(static_cast<BYTE>(c)) && i + 1 < text.size() ? 2 : 1;
    std::string next = line + text.substr(i, n);
    // The break falls right before the character that does not fit, with no search for a space, so
    // a word may be split here, unlike in UiWrapText.
    if (wrap && !line.empty() && ThemeTextWidth(next) > width) {
      flush();
      next = text.substr(i, n);
    }
    line = next;
    i += n;
  }
  flush();
  return out;
}

}  // namespace

// The division drops the fraction: at 50 percent a length of 1 becomes 0, which is why ThemeLabel
// keeps its underline at least one pixel high.
int ThemePx(int length) { return length * UiGetScale() / 100; }

// Separates a caption into its parts: "Save &As\tF12" gives shown "Save As", accel "F12", mnemonic
// 'A' and mnemonicAt 5, a byte offset into shown.
Label LabelOf(const std::string& text) {
  Label l;
  std::string label = text;
  if (size_t tab = text.find('\t'); tab != std::string::npos) {
    label = text.substr(0, tab);
    l.accel = text.substr(tab + 1);
  }
  for (size_t i = 0; i < label.size(); ++i) {
    auto c = static_cast<BYTE>(label[i]);
    if (IsDBCSLeadByte(c) && i + 1 < label.size()) {
      l.shown += label.substr(i, 2);
      ++i;
      continue;
    }
    // "&&" shows one ampersand, and an ampersand at the very end is shown as it is. The first
    // ASCII character marked this way becomes the mnemonic; later marks are just dropped from the
    // text.
    if (c == '&' && i + 1 < label.size()) {
      ++i;
      if (label[i] != '&' && l.mnemonicAt < 0 && static_cast<BYTE>(label[i]) < 0x80) {
        l.mnemonicAt = static_cast<int>(l.shown.size());
        l.mnemonic = static_cast<char>(std::toupper(static_cast<BYTE>(label[i])));
      }
    }
    l.shown += label[i];
  }
  return l;
}

int ThemeLabel(HDC dc, RECT r, const std::string& cp932, std::uint32_t rgb, int align) {
  const Label lab = LabelOf(cp932);
  const int w = ThemeText(dc, r, lab.shown, rgb, align);
  if (lab.mnemonicAt >= 0 && w > 0) {
    const int x = align == 1 ? (r.left + r.right - w) / 2 : (align == 2 ? r.right - w : r.left);
    const int before = ThemeTextWidth(lab.shown.substr(0, static_cast<size_t>(lab.mnemonicAt)));
    const int cw = ThemeTextWidth(lab.shown.substr(static_cast<size_t>(lab.mnemonicAt), 1));
    // The bottom edge of a text line centred in r: with top 0, bottom 20 and line height 12 it is
    // 16, and the underline fills the pixels just above it.
    const int base = (r.top + r.bottom + ThemeLineHeight()) / 2;
    ThemeFill(dc, RECT{x + before, base - std::max(1, ThemePx(1)), x + before + cw, base}, rgb);
  }
  return w;
}

int ThemeTextLines(HDC dc, RECT r, const std::string& cp932, std::uint32_t rgb, int align, bool wrap, bool label) {
  auto draw = label ? &ThemeLabel : &ThemeText;
  std::vector<std::string> lines = Lines(cp932, r.right - r.left, wrap);
  if (lines.size() == 1) return draw(dc, r, cp932, rgb, align);
  int lh = ThemeLineHeight();
  // Centres the block: three lines of height 12 in a rectangle from 0 to 60 start at 12. A block
  // taller than r starts above r.top.
  int top = (r.top + r.bottom - lh * static_cast<int>(lines.size())) / 2;
  int widest = 0;
  for (const std::string& line : lines) {
    widest = std::max(widest, draw(dc, RECT{r.left, top, r.right, top + lh}, line, rgb, align));
    top += lh;
  }
  return widest;
}

void ThemeImage(HDC dc, int x, int y, const std::uint32_t* argb, int w, int h, int zoom, bool gray) {
  if (!dc || !argb) return;
  for (int row = 0; row < h; ++row) {
    for (int col = 0; col < w;) {
      std::uint32_t p = argb[static_cast<size_t>(row) * w + col];
      // Equal neighbours in a row are drawn as one rectangle, which saves a fill per pixel.
      int run = 1;
      while (col + run < w && argb[static_cast<size_t>(row) * w + col + run] == p) ++run;
      // The top byte is a plain switch, without blending: zero skips the run, another value draws
      // it opaque.
      if (p >> 24) {
        std::uint32_t rgb = p & 0xFFFFFF;
        if (gray) {
          // Weighted brightness squeezed into 0x90..0xF0, so disabled images look pale: 0xD03030
          // has lum 96 and becomes 0xB4B4B4.
          int lum = (((rgb >> 16) & 0xFF) * 3 + ((rgb >> 8) & 0xFF) * 6 + (rgb & 0xFF)) / 10;
          int v = 0x90 + lum * 0x60 / 0xFF;
          rgb = static_cast<std::uint32_t>(v * 0x010101);
        }
        ThemeFill(dc, RECT{x + col * zoom, y + row * zoom, x + (col + run) * zoom, y + (row + 1) * zoom}, rgb);
      }
      col += run;
    }
  }
}

void RegisterControlClass(LPCSTR name, WNDPROC proc) {
  WNDCLASSA wc{};
  // With CS_DBLCLKS the second press of a double click arrives as WM_LBUTTONDBLCLK, so a control
  // that counts presses has to handle that message too, as ToolbarProc does.
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = proc;
  wc.lpszClassName = name;
  // Text is typed where the text beam shows.
  wc.hCursor = LoadCursorA(nullptr, SameName(name, WC_EDIT) ? IDC_IBEAM : IDC_ARROW);
  RegisterClassA(&wc);
}

}  // namespace ui
