/*
 * Filters what is typed into a number edit and turns its text into numbers. EditValProc runs in
 * front of the window's own procedure, which it finds through the window property and
 * m_lpPrevProc. Full-width input comes either as two WM_CHAR bytes or as an input method result,
 * and both ways send ASCII WM_CHAR messages back through the same filter. CleanNumberText and
 * ParseSaturated serve cCtrlEditVal when it reads the window, since pasted text does not pass the
 * WM_CHAR filter.
 */
#include "controls/editval.h"

#include <cstring>

#include "runtime/base/helpers.h"

namespace {

// The full-width characters a person may type for a number, with their ASCII forms.
struct FullWidth {
  const char* text;
  char ascii;
};
const FullWidth kFullWidth[] = {
    {"０", '0'}, {"１", '1'}, {"２", '2'}, {"３", '3'}, {"４", '4'}, {"５", '5'},
    {"６", '6'}, {"７", '7'}, {"８", '8'}, {"９", '9'}, {"－", '-'}, {"．", '.'},
};

bool IsLeadByte(BYTE c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

char AsciiOf(BYTE lead, BYTE trail) {
  for (const FullWidth& f : kFullWidth) {
    if (static_cast<BYTE>(f.text[0]) == lead && static_cast<BYTE>(f.text[1]) == trail) return f.ascii;
  }
  return 0;
}

bool PassesFilter(WPARAM c) { return (c >= '0' && c <= '9') || c == '-' || c == '.' || (c >= 1 && c <= 39); }

// A lead byte typed as a character waits here for its trail byte (committed text of
// the input method arrives as the two bytes of each character).
thread_local BYTE s_pendingLead = 0;
thread_local HWND s_pendingWnd = nullptr;

}  // namespace

std::string FullWidthToAscii(const char* text, size_t size) {
  std::string out;
  for (size_t i = 0; i < size && text[i]; ++i) {
    auto c = static_cast<BYTE>(text[i]);
    if (IsLeadByte(c) && i + 1 < size && text[i + 1]) {
      char a = AsciiOf(c, static_cast<BYTE>(text[i + 1]));
      if (a) out += a;
      // The trail byte is skipped even without a counterpart, as it could otherwise be taken for a
      // lead byte.
      ++i;
    }
  }
  return out;
}

std::string CleanNumberText(const char* text) {
  std::string out;
  for (const char* p = text; *p; ++p) {
    if (IsDBCSChar(p)) {
      ++p;
      continue;
    }
    char c = *p;
    // A minus counts only in front: "-5" stays, "1-2" becomes "12".
    if ((c >= '0' && c <= '9') || c == '.' || (c == '-' && out.empty())) out += c;
  }
  return out;
}

long long ParseSaturated(const char* text) {
  const char* p = text;
  bool negative = *p == '-';
  if (negative) ++p;
  long long n = 0;
  constexpr long long kCap = 1000000000000000LL;  // far beyond every value type
  for (; *p >= '0' && *p <= '9'; ++p) {
    // Growth stops at the cap, so n stays below ten times the cap and cannot overflow; the surplus
    // is cut afterwards.
    if (n < kCap) n = n * 10 + (*p - '0');
  }
  if (n > kCap) n = kCap;
  return negative ? -n : n;
}

void RemoveWindowStyle(HWND hwnd, DWORD bits) {
  if (!hwnd) return;
  LONG_PTR style = GetWindowLongPtrA(hwnd, GWL_STYLE);
  SetWindowLongPtrA(hwnd, GWL_STYLE, style & ~static_cast<LONG_PTR>(bits));
}

LRESULT EditValProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // Attach stores the property as a cCtrl pointer, so it has to be read back as that type.
  auto* self = static_cast<cCtrl*>(GetPropA(hwnd, kEditValProp));
  WNDPROC previous = self ? self->m_lpPrevProc : nullptr;
  if (!previous) return DefWindowProcA(hwnd, message, wParam, lParam);
  switch (message) {
    case WM_CHAR: {
      auto c = static_cast<BYTE>(wParam);
      if (s_pendingLead && s_pendingWnd == hwnd) {
        BYTE lead = s_pendingLead;
        // The pending lead is cleared first, or the message sent below would be taken for another
        // trail byte.
        s_pendingLead = 0;
        if (char a = AsciiOf(lead, c)) return SendMessageA(hwnd, WM_CHAR, static_cast<BYTE>(a), lParam);
        return 0;
      }
      if (IsLeadByte(c)) {
        s_pendingLead = c;
        s_pendingWnd = hwnd;
        return 0;
      }
      if (!PassesFilter(wParam)) return 0;
      break;
    }
    case WM_IME_COMPOSITION: {
      if (!(lParam & GCS_RESULTSTR)) break;
      char result[1024];
      LONG size = 0;
      if (HIMC context = ImmGetContext(hwnd)) {
        size = ImmGetCompositionStringA(context, GCS_RESULTSTR, result, sizeof(result));
        ImmReleaseContext(hwnd, context);
      }
      if (size > 0) {
        for (char a : FullWidthToAscii(result, static_cast<size_t>(size))) {
          SendMessageA(hwnd, WM_CHAR, static_cast<BYTE>(a), 1);
        }
      }
      // Passing the message on would insert the full-width text as well.
      return 0;
    }
    case WM_DESTROY:
      SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous));
      RemovePropA(hwnd, kEditValProp);
      // Clearing the field lets a later Attach subclass again; the local copy still forwards this
      // message.
      self->m_lpPrevProc = nullptr;
      if (s_pendingWnd == hwnd) s_pendingLead = 0;
      break;
    default:
      break;
  }
  return CallWindowProcA(previous, hwnd, message, wParam, lParam);
}
