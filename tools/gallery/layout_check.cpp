#include "tools/gallery/layout_check.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <map>
#include <string_view>
#include <tuple>

#include "platform/core/text.h"
#include "platform/gfx/dib.h"
#include "platform/gfx/gditext.h"
#include "platform/ui/controls.h"
#include "platform/ui/textwrap.h"

namespace gallery {

namespace {

// A measuring DC with a font selected: the face at its points, at 96 dots per inch times
// the scale in percent.
HDC FontDC(const std::string& face, int points, int scale) {
  static std::uint32_t pixel = 0;
  static HDC dc = nullptr;
  static auto* fonts = new std::map<std::tuple<std::string, int, int>, HFONT>;  // kept to the end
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
  HFONT& font = (*fonts)[{face, points, scale}];
  if (!font) {
    font = CreateFontA(-points * 96 / 72 * scale / 100, 0, 0, 0, FW_NORMAL, 0, 0, 0, SHIFTJIS_CHARSET,
                       OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, face.c_str());
  }
  SelectObject(dc, font);
  return dc;
}

// The template's font at a scale.
HDC FontDC(const UiDialogTemplate& d, int scale) {
  return FontDC(d.fontFace && *d.fontFace ? d.fontFace : "ＭＳ Ｐゴシック", d.pointSize ? d.pointSize : 9, scale);
}

// The height of a line of text in the template's font.
int LineHeight(const UiDialogTemplate& d, int scale) {
  SIZE size{};
  GetTextExtentPoint32A(FontDC(d, scale), "Ag", 2, &size);
  return std::max<int>(size.cy, 1);
}

// Width in pixels a text takes drawn in the template's font ("&" marks left out).
int TextWidth(const UiDialogTemplate& d, int scale, const std::string& text) {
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
  GdiGetTextDrawnExtent(FontDC(d, scale), shown.c_str(), static_cast<int>(shown.size()), &size);
  return size.cx;
}

bool IsClass(const UiDialogItem& item, const char* name) {
  if (!item.className) return false;
  const auto lower = [](char c) { return std::tolower(static_cast<unsigned char>(c)); };
  return std::ranges::equal(std::string_view(item.className), std::string_view(name),
                            [&](char a, char b) { return lower(a) == lower(b); });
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

// A text cut at its line breaks ("\n" or "\r\n").
std::vector<std::string> BrokenLines(const std::string& text) {
  std::vector<std::string> lines(1);
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    if (text[i] == '\n') {
      lines.emplace_back();
    } else {
      lines.back() += text[i];
    }
  }
  return lines;
}

// The fault of a control's text at a scale (the theme's scale set to it), empty when it
// fits: in the control's width less what the control draws beside it, a static text
// wrapped onto as many lines as its height holds.
std::string TextFault(const UiDialogTemplate& d, const UiDialogItem& item, int scale) {
  const std::string text = item.text ? item.text : "";
  const bool isStatic = IsClass(item, "Static");
  const DWORD staticType = item.style & 0x1F;
  const bool showsText = IsClass(item, "Button") ||
                         (isStatic && (staticType == SS_LEFT || staticType == SS_CENTER || staticType == SS_RIGHT));
  if (text.empty() || !showsText) return {};
  int baseX = 6, baseY = 12;
  UiDialogBaseUnits(d.fontFace, d.pointSize, &baseX, &baseY);
  const int s = std::max(1, scale / 100);  // the painters' own lengths grow by whole steps
  int room = item.cx * baseX / 4;
  const int lines = std::max(1, item.cy * baseY / 8 / LineHeight(d, scale));
  if (!isStatic) {
    const DWORD kind = ButtonKind(item);
    const bool box = kind == BS_CHECKBOX || kind == BS_AUTOCHECKBOX || kind == BS_RADIOBUTTON ||
                     kind == BS_AUTORADIOBUTTON || kind == BS_3STATE || kind == BS_AUTO3STATE;
    room -= (box ? 17 : (kind == BS_GROUPBOX ? 16 : 6)) * s;  // a box and its gap, a frame
  }
  auto measure = [&](const std::string& t) { return TextWidth(d, scale, t); };
  // A button's text breaks only where it says so, as a button draws it.
  const std::vector<std::string> wrapped = isStatic ? UiWrapText(text, room, measure) : BrokenLines(text);
  int widest = 0;
  for (const std::string& line : wrapped) widest = std::max(widest, measure(line));
  if (widest > room) {
    return " has a text wider than its control (" + std::to_string(widest) + " > " + std::to_string(room) + " pixels)";
  }
  if (static_cast<int>(wrapped.size()) > lines) {
    return " has a text of " + std::to_string(wrapped.size()) + " lines in room for " + std::to_string(lines);
  }
  return {};
}

}  // namespace

std::vector<std::string> CheckLayout(const UiDialogTemplate& d) {
  std::vector<std::string> faults;
  std::map<int, int> ids;
  for (WORD i = 0; i < d.itemCount; ++i) {
    const UiDialogItem& item = d.items[i];
    if (item.id != 0xFFFF && ++ids[item.id] == 2) faults.push_back(Name(d, item) + " has an id given twice");
    if (item.x < 0 || item.y < 0 || item.x + item.cx > d.cx || item.y + item.cy > d.cy) {
      faults.push_back(Name(d, item) + " lies outside the dialog");
    }
    // A text's room is the same share of a control at every scale, but the glyphs do not
    // grow exactly with it: a text that fits at 100 % may not at 200 %.
    const int scaleBefore = UiGetScale();
    for (int scale : {100, 200}) {
      UiSetScale(scale);
      std::string fault = TextFault(d, item, scale);
      if (fault.empty()) continue;
      faults.push_back(Name(d, item) + fault + (scale == 100 ? "" : " at " + std::to_string(scale) + " %"));
      break;
    }
    UiSetScale(scaleBefore);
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

std::vector<std::string> CheckLayout(const UiDialogTemplate& d, const ComboItems& items) {
  std::vector<std::string> faults = CheckLayout(d);
  const int scaleBefore = UiGetScale();
  for (WORD i = 0; i < d.itemCount; ++i) {
    const UiDialogItem& item = d.items[i];
    auto listed = items.find(item.id);
    if (!IsClass(item, "ComboBox") || listed == items.end()) continue;
    // A combo box draws its text in the theme's font (the dialog font at the scale).
    for (int scale : {100, 200}) {
      UiSetScale(scale);
      int baseX = 6;
      UiDialogBaseUnits(d.fontFace, d.pointSize, &baseX, nullptr);
      const int room = UiComboTextRoom(item.cx * baseX / 4);
      const std::string* widest = nullptr;
      int most = 0;
      for (const std::string& text : listed->second) {
        SIZE size{};
        GdiGetTextDrawnExtent(FontDC("ＭＳ Ｐゴシック", 9, scale), text.c_str(), static_cast<int>(text.size()), &size);
        if (size.cx > most) {
          most = size.cx;
          widest = &text;
        }
      }
      if (widest && most > room) {
        faults.push_back(Name(d, item) + " is too narrow for its item \"" + *widest + "\" at " + std::to_string(scale) +
                         " % (" + std::to_string(most) + " > " + std::to_string(room) + " pixels)");
        break;
      }
    }
  }
  UiSetScale(scaleBefore);
  return faults;
}

ComboItems ComboItemsOf(HWND dialog) {
  ComboItems items;
  for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    char name[32] = {};
    GetClassNameA(child, name, sizeof name);
    if (std::string_view(name) != WC_COMBOBOX) continue;
    std::vector<std::string>& texts = items[GetDlgCtrlID(child)];
    const auto count = static_cast<int>(SendMessageA(child, CB_GETCOUNT, 0, 0));
    for (int k = 0; k < count; ++k) {
      std::string text(static_cast<size_t>(std::max<LRESULT>(0, SendMessageA(child, CB_GETLBTEXTLEN, k, 0))), '\0');
      SendMessageA(child, CB_GETLBTEXT, k, reinterpret_cast<LPARAM>(text.data()));
      texts.push_back(text);
    }
  }
  return items;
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
