#include "tools/gallery/layout_check.h"

#include <strings.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>

#include "platform/core/text.h"
#include "platform/gfx/dib.h"
#include "platform/gfx/gditext.h"
#include "platform/ui/controls.h"

namespace gallery {

namespace {

// Width in pixels of a text in a font, at 96 dots per inch ("&" marks left out).
int TextWidth(const UiDialogTemplate& d, const std::string& text) {
  static std::uint32_t pixel = 0;
  static HDC dc = nullptr;
  static std::map<std::pair<std::string, int>, HFONT> fonts;
  if (!dc) {
    GdiPixelTarget t;
    t.pBits = reinterpret_cast<BYTE*>(&pixel);
    t.nWidth = t.nHeight = 1;
    t.nPitch = 4;
    t.nBitCount = 32;
    t.dwMaskR = 0xFF0000;
    t.dwMaskG = 0xFF00;
    t.dwMaskB = 0xFF;
    dc = GdiCreateTargetDC(t);
  }
  std::string face = d.fontFace && *d.fontFace ? d.fontFace : "ＭＳ Ｐゴシック";
  int points = d.pointSize ? d.pointSize : 9;
  HFONT& font = fonts[{face, points}];
  if (!font) {
    font = CreateFontA(-points * 96 / 72, 0, 0, 0, FW_NORMAL, 0, 0, 0, SHIFTJIS_CHARSET, OUT_DEFAULT_PRECIS,
                       CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, face.c_str());
  }
  SelectObject(dc, font);
  std::string shown;
  for (size_t i = 0; i < text.size(); ++i) {
    if (IsDBCSLeadByte(static_cast<BYTE>(text[i])) && i + 1 < text.size()) {
      shown += text.substr(i++, 2);
      continue;
    }
    if (text[i] == '&' && i + 1 < text.size()) ++i;  // "&x" shows x, "&&" an "&"
    shown += text[i];
  }
  SIZE size{};
  GetTextExtentPoint32A(dc, shown.c_str(), static_cast<int>(shown.size()), &size);
  return size.cx;
}

bool IsClass(const UiDialogItem& item, const char* name) {
  return item.className && strcasecmp(item.className, name) == 0;
}

DWORD ButtonKind(const UiDialogItem& item) { return item.style & 0x0F; }
bool IsGroupBox(const UiDialogItem& item) { return IsClass(item, "Button") && ButtonKind(item) == BS_GROUPBOX; }

std::string Name(const UiDialogTemplate& d, const UiDialogItem& item) {
  std::string name = "dialog " + std::to_string(d.id) + ": control ";
  name += item.id == 0xFFFF ? std::string("\"") + (item.text ? item.text : "") + "\"" : std::to_string(item.id);
  return name;
}

bool Overlap(const UiDialogItem& a, const UiDialogItem& b) {
  return a.x < b.x + b.cx && b.x < a.x + a.cx && a.y < b.y + b.cy && b.y < a.y + a.cy;
}

bool Inside(const UiDialogItem& inner, const UiDialogItem& outer) {
  return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.cx <= outer.x + outer.cx &&
         inner.y + inner.cy <= outer.y + outer.cy;
}

}  // namespace

std::vector<std::string> CheckLayout(const UiDialogTemplate& d) {
  std::vector<std::string> faults;
  int baseX = 6, baseY = 12;
  UiDialogBaseUnits(d.fontFace, d.pointSize, &baseX, &baseY);
  const int lineHeight = d.pointSize * 96 / 72 + 2;
  std::map<int, int> ids;
  for (WORD i = 0; i < d.itemCount; ++i) {
    const UiDialogItem& item = d.items[i];
    if (item.id != 0xFFFF && ++ids[item.id] == 2) faults.push_back(Name(d, item) + " has an id given twice");
    if (item.x < 0 || item.y < 0 || item.x + item.cx > d.cx || item.y + item.cy > d.cy) {
      faults.push_back(Name(d, item) + " lies outside the dialog");
    }
    // Texts: in the control's width less what the control draws beside them.
    std::string text = item.text ? item.text : "";
    if (!text.empty() && (IsClass(item, "Button") || IsClass(item, "Static"))) {
      int width = item.cx * baseX / 4;
      int height = item.cy * baseY / 8;
      int room = width;
      int lines = 1;
      if (IsClass(item, "Button")) {
        DWORD kind = ButtonKind(item);
        bool box = kind == BS_CHECKBOX || kind == BS_AUTOCHECKBOX || kind == BS_RADIOBUTTON ||
                   kind == BS_AUTORADIOBUTTON || kind == BS_3STATE || kind == BS_AUTO3STATE;
        room -= box ? 17 : (kind == BS_GROUPBOX ? 16 : 6);
      } else if ((item.style & 0x1F) != SS_LEFT && (item.style & 0x1F) != SS_CENTER &&
                 (item.style & 0x1F) != SS_RIGHT) {
        room = 1 << 20;  // pictures, icons and frames show no text
      } else {
        lines = std::max(1, height / lineHeight);
      }
      // A text of several lines wraps at words the layer cannot see: its width is
      // measured against the lines' room together, each "\n" starting a line.
      int widest = 0, total = 0;
      size_t start = 0;
      for (size_t nl; start <= text.size(); start = nl + 1) {
        nl = text.find('\n', start);
        if (nl == std::string::npos) nl = text.size();
        int w = TextWidth(d, text.substr(start, nl - start));
        widest = std::max(widest, w);
        total += lines > 1 ? ((w + room - 1) / std::max(room, 1)) * room : w;
      }
      if (lines == 1 ? widest > room : total > room * lines) {
        faults.push_back(Name(d, item) + " has a text wider than its control (" + std::to_string(widest) + " > " +
                         std::to_string(room) + " pixels)");
      }
    }
    for (WORD j = 0; j < i; ++j) {
      const UiDialogItem& other = d.items[j];
      if (!Overlap(item, other)) continue;
      // A group box holds its controls; an up-down control sits on its buddy.
      if ((IsGroupBox(other) && Inside(item, other)) || (IsGroupBox(item) && Inside(other, item))) continue;
      if (IsClass(item, "msctls_updown32") || IsClass(other, "msctls_updown32")) continue;
      faults.push_back(Name(d, item) + " overlaps " + Name(d, other).substr(Name(d, other).find("control")));
    }
  }
  return faults;
}

std::vector<std::string> CheckLayout(const UiResourceModule& module) {
  std::vector<std::string> faults;
  for (std::size_t i = 0; i < module.dialogCount; ++i) {
    std::vector<std::string> f = CheckLayout(module.dialogs[i]);
    faults.insert(faults.end(), f.begin(), f.end());
  }
  return faults;
}

}  // namespace gallery
