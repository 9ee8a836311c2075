// The static control (class "Static"): a text or a picture the person cannot change.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/ui/controlparts.h"
#include "platform/ui/controls.h"
#include "platform/ui/textwrap.h"

using namespace ui;

namespace stdctl {

namespace {

struct StaticData : ControlData {
  HANDLE image = nullptr;
};

}  // namespace

LRESULT StaticProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_NCCREATE:
      Attach<StaticData>(hwnd);
      return DefWindowProcA(hwnd, message, wParam, lParam);
    case STM_SETIMAGE:
    case STM_SETICON: {
      HANDLE old;
      {
        Guard g(Lock());
        auto* d = DataOf<StaticData>(hwnd);
        if (!d) return 0;
        old = d->image;
        d->image = reinterpret_cast<HANDLE>(message == STM_SETICON ? static_cast<LPARAM>(wParam) : lParam);
      }
      InvalidateRect(hwnd, nullptr, TRUE);
      return reinterpret_cast<LRESULT>(old);
    }
    case STM_GETIMAGE:
    case STM_GETICON: {
      Guard g(Lock());
      auto* d = DataOf<StaticData>(hwnd);
      return d ? reinterpret_cast<LRESULT>(d->image) : 0;
    }
    case WM_GETDLGCODE:
      return DLGC_STATIC;
    case WM_LBUTTONDOWN:
      if (StyleOf(hwnd) & SS_NOTIFY) Notify(hwnd, 0);  // STN_CLICKED
      return 0;
    case WM_SETTEXT:
      InvalidateRect(hwnd, nullptr, TRUE);
      return DefWindowProcA(hwnd, message, wParam, lParam);
    default:
      return DefWindowProcA(hwnd, message, wParam, lParam);
  }
}

void PaintStatic(HWND /*hwnd*/, HDC dc, const Window& w, RECT c, bool /*focused*/, bool enabled) {
  ThemeFill(dc, c, kFace);
  DWORD type = w.style & SS_TYPEMASK;
  int align = type == SS_CENTER ? 1 : (type == SS_RIGHT ? 2 : 0);
  int lh = ThemeLineHeight();
  // "&X" shows X underlined, unless the text is to show as it stands.
  const bool label = !(w.style & SS_NOPREFIX);
  auto draw = label ? &ThemeLabel : &ThemeText;
  auto measure = [label](const std::string& text) { return ThemeTextWidth(label ? LabelOf(text).shown : text); };
  // A text wider than the control wraps onto the lines below, as "\n" starts one.
  std::vector<std::string> lines = UiWrapText(w.text, c.right, measure);
  for (size_t i = 0; i < lines.size() && static_cast<int>(i) * lh < c.bottom; ++i) {
    int top = static_cast<int>(i) * lh;
    draw(dc, RECT{0, top, c.right, std::min<int>(top + lh + 2, c.bottom)}, lines[i], enabled ? kText : kGrayText,
         align);
  }
}

}  // namespace stdctl
