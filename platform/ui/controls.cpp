#include "platform/ui/controls.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/text.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/commctrl.h"
#include "platform/ui/textwrap.h"
#include "platform/ui/uiinternal.h"

using namespace ui;

namespace {

template <typename T>
T* DataOf(HWND hwnd) {
  Window* w = Find(hwnd);
  return w ? dynamic_cast<T*>(w->control.get()) : nullptr;
}

template <typename T>
void Attach(HWND hwnd) {
  Guard g(Lock());
  if (Window* w = Find(hwnd)) w->control = std::make_unique<T>();
}

DWORD StyleOf(HWND hwnd) {
  Guard g(Lock());
  Window* w = Find(hwnd);
  return w ? w->style : 0;
}

SIZE ClientOf(HWND hwnd) {
  RECT r;
  GetClientRect(hwnd, &r);
  return SIZE{r.right, r.bottom};
}

bool Lower(char a, char b) {
  auto low = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
  return static_cast<unsigned char>(low(a)) < static_cast<unsigned char>(low(b));
}

bool LessNoCase(const std::string& a, const std::string& b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), Lower);
}

void Notify(HWND hwnd, WORD code) { NotifyParent(hwnd, code); }

LRESULT CopyText(const std::string& text, LPARAM buffer) {
  if (!buffer) return LB_ERR;
  std::memcpy(reinterpret_cast<char*>(buffer), text.c_str(), text.size() + 1);
  return static_cast<LRESULT>(text.size());
}

// ---- button ----

struct ButtonData : ControlData {
  UINT check = BST_UNCHECKED;
  bool pushed = false;
  HANDLE image = nullptr;
};

DWORD ButtonKind(HWND hwnd) { return StyleOf(hwnd) & BS_TYPEMASK; }

bool IsRadio(DWORD kind) { return kind == BS_RADIOBUTTON || kind == BS_AUTORADIOBUTTON; }

// The radio buttons of the group a button belongs to (siblings from the last
// WS_GROUP up to the next).
std::vector<HWND> RadioGroup(HWND hwnd) {
  std::vector<HWND> group;
  Guard g(Lock());
  Window* w = Find(hwnd);
  Window* p = w ? Find(w->parent) : nullptr;
  if (!p) return group;
  auto& sib = p->children;
  auto it = std::find(sib.begin(), sib.end(), hwnd);
  auto first = it;
  while (first != sib.begin() && !(StyleOf(*first) & WS_GROUP)) --first;
  auto last = it + 1;
  while (last != sib.end() && !(StyleOf(*last) & WS_GROUP)) ++last;
  for (auto i = first; i != last; ++i) {
    Window* c = Find(*i);
    if (c && SameName(c->className, WC_BUTTON) && IsRadio(c->style & BS_TYPEMASK)) group.push_back(*i);
  }
  return group;
}

void ClickButton(HWND hwnd) {
  DWORD kind = ButtonKind(hwnd);
  if (kind == BS_GROUPBOX) return;
  if (kind == BS_AUTOCHECKBOX || kind == BS_AUTO3STATE) {
    Guard g(Lock());
    if (auto* d = DataOf<ButtonData>(hwnd)) {
      d->check = kind == BS_AUTOCHECKBOX ? (d->check ? BST_UNCHECKED : BST_CHECKED) : (d->check + 1) % 3;
    }
  } else if (kind == BS_AUTORADIOBUTTON) {
    for (HWND other : RadioGroup(hwnd)) {
      if (other != hwnd) SendMessageA(other, BM_SETCHECK, BST_UNCHECKED, 0);
    }
    SendMessageA(hwnd, BM_SETCHECK, BST_CHECKED, 0);
  }
  InvalidateRect(hwnd, nullptr, TRUE);
  Notify(hwnd, BN_CLICKED);
}

LRESULT ButtonProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_NCCREATE:
      Attach<ButtonData>(hwnd);
      return DefWindowProcA(hwnd, message, wParam, lParam);
    case BM_GETCHECK: {
      Guard g(Lock());
      auto* d = DataOf<ButtonData>(hwnd);
      DWORD kind = ButtonKind(hwnd);
      return d && kind != BS_PUSHBUTTON && kind != BS_DEFPUSHBUTTON && kind != BS_GROUPBOX ? d->check : 0;
    }
    case BM_SETCHECK: {
      DWORD kind = ButtonKind(hwnd);
      if (kind == BS_PUSHBUTTON || kind == BS_DEFPUSHBUTTON || kind == BS_GROUPBOX) return 0;
      UINT check = static_cast<UINT>(wParam);
      if (check > BST_INDETERMINATE || (check == BST_INDETERMINATE && kind != BS_3STATE && kind != BS_AUTO3STATE)) {
        check = BST_CHECKED;
      }
      {
        Guard g(Lock());
        if (auto* d = DataOf<ButtonData>(hwnd)) d->check = check;
      }
      // A checked radio button can be reached with Tab (as the system marks it).
      if (IsRadio(kind)) {
        Guard g(Lock());
        if (Window* w = Find(hwnd)) {
          if (check) {
            w->style |= WS_TABSTOP;
          } else {
            w->style &= ~WS_TABSTOP;
          }
        }
      }
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    }
    case BM_GETSTATE: {
      Guard g(Lock());
      auto* d = DataOf<ButtonData>(hwnd);
      if (!d) return 0;
      UINT state = d->check | (d->pushed ? BST_PUSHED : 0);
      if (InputOf(GetCurrentThreadId()).focus == hwnd) state |= BST_FOCUS;
      return state;
    }
    case BM_SETSTATE: {
      Guard g(Lock());
      if (auto* d = DataOf<ButtonData>(hwnd)) d->pushed = wParam != 0;
      return 0;
    }
    case BM_SETSTYLE: {
      {
        Guard g(Lock());
        if (Window* w = Find(hwnd)) w->style = (w->style & ~0xFFFFu) | static_cast<DWORD>(wParam & 0xFFFF);
      }
      if (lParam) InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    }
    case BM_CLICK:
      ClickButton(hwnd);
      return 0;
    case BM_SETIMAGE: {
      Guard g(Lock());
      auto* d = DataOf<ButtonData>(hwnd);
      if (!d) return 0;
      HANDLE old = d->image;
      d->image = reinterpret_cast<HANDLE>(lParam);
      return reinterpret_cast<LRESULT>(old);
    }
    case BM_GETIMAGE: {
      Guard g(Lock());
      auto* d = DataOf<ButtonData>(hwnd);
      return d ? reinterpret_cast<LRESULT>(d->image) : 0;
    }
    case WM_GETDLGCODE: {
      DWORD kind = ButtonKind(hwnd);
      if (kind == BS_GROUPBOX) return DLGC_STATIC;
      if (kind == BS_DEFPUSHBUTTON) return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
      if (kind == BS_PUSHBUTTON) return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
      if (IsRadio(kind)) return DLGC_BUTTON | DLGC_RADIOBUTTON;
      return DLGC_BUTTON;
    }
    case WM_LBUTTONDOWN:
      if (ButtonKind(hwnd) == BS_GROUPBOX) return 0;
      SetFocus(hwnd);
      SetCapture(hwnd);
      SendMessageA(hwnd, BM_SETSTATE, TRUE, 0);
      return 0;
    case WM_LBUTTONUP: {
      bool pushed;
      {
        Guard g(Lock());
        auto* d = DataOf<ButtonData>(hwnd);
        pushed = d && d->pushed;
      }
      if (GetCapture() == hwnd) ReleaseCapture();
      SendMessageA(hwnd, BM_SETSTATE, FALSE, 0);
      SIZE c = ClientOf(hwnd);
      int x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
      if (pushed && x >= 0 && y >= 0 && x < c.cx && y < c.cy) ClickButton(hwnd);
      return 0;
    }
    case WM_KEYDOWN:
      if (wParam == VK_SPACE) SendMessageA(hwnd, BM_SETSTATE, TRUE, 0);
      return 0;
    case WM_KEYUP:
      if (wParam == VK_SPACE) {
        bool pushed;
        {
          Guard g(Lock());
          auto* d = DataOf<ButtonData>(hwnd);
          pushed = d && d->pushed;
        }
        SendMessageA(hwnd, BM_SETSTATE, FALSE, 0);
        if (pushed) ClickButton(hwnd);
      }
      return 0;
    case WM_KILLFOCUS:
      SendMessageA(hwnd, BM_SETSTATE, FALSE, 0);
      return 0;
    case WM_SETTEXT:
    case WM_ENABLE:
      InvalidateRect(hwnd, nullptr, TRUE);
      return DefWindowProcA(hwnd, message, wParam, lParam);
    default:
      return DefWindowProcA(hwnd, message, wParam, lParam);
  }
}

// ---- static ----

struct StaticData : ControlData {
  HANDLE image = nullptr;
};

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

// ---- edit ----

struct EditData : ControlData {
  int anchor = 0;
  int caret = 0;
  size_t limit = 32767;
  bool modified = false;
  std::string undo;
  bool canUndo = false;
  int lead = -1;  // the lead byte of a double-byte character still to come
};

std::string TextOf(HWND hwnd) {
  Guard g(Lock());
  Window* w = Find(hwnd);
  return w ? w->text : std::string();
}

// Byte length of the character that starts at i (1 or 2).
int CharLen(const std::string& s, int i) {
  if (i + 1 < static_cast<int>(s.size()) && IsDBCSLeadByte(static_cast<BYTE>(s[static_cast<size_t>(i)]))) return 2;
  return 1;
}

// Start of the character that ends at i.
int PrevChar(const std::string& s, int i) {
  int p = 0, last = 0;
  while (p < i) {
    last = p;
    p += (s[static_cast<size_t>(p)] == '\r' && p + 1 < static_cast<int>(s.size()) &&
          s[static_cast<size_t>(p) + 1] == '\n')
             ? 2
             : CharLen(s, p);
  }
  return last;
}

int NextChar(const std::string& s, int i) {
  if (i >= static_cast<int>(s.size())) return i;
  if (s[static_cast<size_t>(i)] == '\r' && i + 1 < static_cast<int>(s.size()) &&
      s[static_cast<size_t>(i) + 1] == '\n') {
    return i + 2;
  }
  return i + CharLen(s, i);
}

void EditChanged(HWND hwnd) {
  InvalidateRect(hwnd, nullptr, TRUE);
  Notify(hwnd, EN_UPDATE);
  Notify(hwnd, EN_CHANGE);
}

// Replaces the selection with text (cut to the limit). False when nothing fitted.
bool ReplaceSelection(HWND hwnd, std::string text, bool fromUser, bool keepUndo) {
  bool full = false, changed = true;
  {
    Guard g(Lock());
    Window* w = Find(hwnd);
    auto* d = DataOf<EditData>(hwnd);
    if (!w || !d) return false;
    DWORD style = w->style;
    if (!(style & ES_MULTILINE)) {
      // One line: the text stops at its first line break.
      size_t br = text.find_first_of("\r\n");
      if (br != std::string::npos) text.resize(br);
    }
    if (style & ES_UPPERCASE) {
      for (size_t i = 0; i < text.size(); ++i) {
        if (IsDBCSLeadByte(static_cast<BYTE>(text[i]))) {
          ++i;
        } else if (text[i] >= 'a' && text[i] <= 'z') {
          text[i] = static_cast<char>(text[i] - 'a' + 'A');
        }
      }
    }
    int a = std::min(d->anchor, d->caret), b = std::max(d->anchor, d->caret);
    std::string& s = w->text;
    size_t room =
        d->limit > s.size() - static_cast<size_t>(b - a) ? d->limit - (s.size() - static_cast<size_t>(b - a)) : 0;
    if (text.size() > room) {
      text = Cp932Truncate(text, room);
      full = true;
    }
    if (text.empty() && a == b) {
      changed = false;
    } else {
      if (keepUndo) {
        d->undo = s;
        d->canUndo = true;
      }
      s.replace(static_cast<size_t>(a), static_cast<size_t>(b - a), text);
      d->anchor = d->caret = a + static_cast<int>(text.size());
      d->modified = true;
    }
  }
  // A user who typed past the limit hears of it; the text changed or it did not.
  if (full && fromUser) Notify(hwnd, EN_MAXTEXT);
  if (!changed) return false;
  EditChanged(hwnd);
  return true;
}

LRESULT EditChar(HWND hwnd, int ch) {
  DWORD style = StyleOf(hwnd);
  bool readOnly = (style & ES_READONLY) != 0;
  int lead;
  {
    Guard g(Lock());
    auto* d = DataOf<EditData>(hwnd);
    if (!d) return 0;
    lead = d->lead;
    d->lead = -1;
    if (lead < 0 && ch >= 0x80 && IsDBCSLeadByte(static_cast<BYTE>(ch))) {
      d->lead = ch;
      return 0;
    }
  }
  switch (ch) {
    case 3:  // Ctrl+C
      SendMessageA(hwnd, WM_COPY, 0, 0);
      return 0;
    case 22:  // Ctrl+V
      if (!readOnly) SendMessageA(hwnd, WM_PASTE, 0, 0);
      return 0;
    case 24:  // Ctrl+X
      if (!readOnly) SendMessageA(hwnd, WM_CUT, 0, 0);
      return 0;
    case 26:  // Ctrl+Z
      if (!readOnly) SendMessageA(hwnd, EM_UNDO, 0, 0);
      return 0;
    case 1:  // Ctrl+A
      SendMessageA(hwnd, EM_SETSEL, 0, -1);
      return 0;
    default:
      break;
  }
  if (readOnly) {
    MessageBeep(0);
    return 0;
  }
  if (ch == 8) {
    {
      Guard g(Lock());
      auto* d = DataOf<EditData>(hwnd);
      Window* w = Find(hwnd);
      if (!d || !w) return 0;
      if (d->anchor == d->caret) {
        if (d->caret == 0) return 0;
        d->anchor = PrevChar(w->text, d->caret);
      }
    }
    ReplaceSelection(hwnd, "", true, true);
    return 0;
  }
  std::string text;
  if (lead >= 0) {
    text = {static_cast<char>(lead), static_cast<char>(ch)};
  } else if (ch == '\r') {
    if (!(style & ES_MULTILINE)) return 0;
    text = "\r\n";
  } else if (ch < 32) {
    return 0;
  } else {
    if ((style & ES_NUMBER) && (ch < '0' || ch > '9')) {
      MessageBeep(0);
      return 0;
    }
    if ((style & ES_LOWERCASE) && ch >= 'A' && ch <= 'Z') ch = ch - 'A' + 'a';
    text = std::string(1, static_cast<char>(ch));
  }
  if ((style & ES_NUMBER) && lead >= 0) {
    MessageBeep(0);
    return 0;
  }
  ReplaceSelection(hwnd, text, true, true);
  return 0;
}

void MoveCaret(HWND hwnd, int to, bool extend) {
  {
    Guard g(Lock());
    auto* d = DataOf<EditData>(hwnd);
    if (!d) return;
    d->caret = to;
    if (!extend) d->anchor = to;
  }
  InvalidateRect(hwnd, nullptr, FALSE);
}

LRESULT EditKey(HWND hwnd, int vk) {
  std::string s = TextOf(hwnd);
  int caret, anchor;
  {
    Guard g(Lock());
    auto* d = DataOf<EditData>(hwnd);
    if (!d) return 0;
    caret = d->caret;
    anchor = d->anchor;
  }
  bool shift = GetKeyState(VK_SHIFT) < 0;
  int len = static_cast<int>(s.size());
  auto lineStart = [&](int i) {
    size_t p = s.rfind('\n', i > 0 ? static_cast<size_t>(i - 1) : 0);
    return (i == 0 || p == std::string::npos) ? 0 : static_cast<int>(p) + 1;
  };
  auto lineEnd = [&](int i) {
    size_t p = s.find("\r\n", static_cast<size_t>(i));
    return p == std::string::npos ? len : static_cast<int>(p);
  };
  switch (vk) {
    case VK_LEFT:
      MoveCaret(hwnd, !shift && caret != anchor ? std::min(caret, anchor) : PrevChar(s, caret), shift);
      break;
    case VK_RIGHT:
      MoveCaret(hwnd, !shift && caret != anchor ? std::max(caret, anchor) : NextChar(s, caret), shift);
      break;
    case VK_HOME:
      MoveCaret(hwnd, lineStart(caret), shift);
      break;
    case VK_END:
      MoveCaret(hwnd, lineEnd(caret), shift);
      break;
    case VK_UP:
    case VK_DOWN: {
      if (!(StyleOf(hwnd) & ES_MULTILINE)) break;
      int start = lineStart(caret), column = caret - start;
      int target;
      if (vk == VK_UP) {
        if (start == 0) break;
        int prevStart = lineStart(start - 2 < 0 ? 0 : start - 2);
        target = std::min(prevStart + column, lineEnd(prevStart));
      } else {
        int end = lineEnd(caret);
        if (end >= len) break;
        int nextStart = end + 2;
        target = std::min(nextStart + column, lineEnd(nextStart));
      }
      MoveCaret(hwnd, target, shift);
      break;
    }
    case VK_DELETE: {
      if (StyleOf(hwnd) & ES_READONLY) break;
      if (caret == anchor) {
        if (caret >= len) break;
        Guard g(Lock());
        if (auto* d = DataOf<EditData>(hwnd)) d->caret = NextChar(s, caret);
      }
      ReplaceSelection(hwnd, "", true, true);
      break;
    }
    default:
      break;
  }
  return 0;
}

LRESULT EditProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_NCCREATE:
      Attach<EditData>(hwnd);
      return DefWindowProcA(hwnd, message, wParam, lParam);
    case WM_SETTEXT: {
      {
        Guard g(Lock());
        Window* w = Find(hwnd);
        auto* d = DataOf<EditData>(hwnd);
        if (!w || !d) return FALSE;
        std::string text = lParam ? reinterpret_cast<LPCSTR>(lParam) : "";
        if (!(w->style & ES_MULTILINE)) {
          size_t br = text.find_first_of("\r\n");
          if (br != std::string::npos) text.resize(br);
        }
        w->text = text;
        d->anchor = d->caret = 0;
        d->modified = false;
        d->canUndo = false;
      }
      EditChanged(hwnd);
      return TRUE;
    }
    case WM_CHAR:
      return EditChar(hwnd, static_cast<int>(wParam & 0xFF));
    case WM_KEYDOWN:
      return EditKey(hwnd, static_cast<int>(wParam));
    case EM_GETSEL: {
      Guard g(Lock());
      auto* d = DataOf<EditData>(hwnd);
      if (!d) return 0;
      int a = std::min(d->anchor, d->caret), b = std::max(d->anchor, d->caret);
      if (wParam) *reinterpret_cast<DWORD*>(wParam) = static_cast<DWORD>(a);
      if (lParam) *reinterpret_cast<DWORD*>(lParam) = static_cast<DWORD>(b);
      return static_cast<LRESULT>(
          MAKELONG(static_cast<WORD>(std::min(a, 0xFFFF)), static_cast<WORD>(std::min(b, 0xFFFF))));
    }
    case EM_SETSEL: {
      {
        Guard g(Lock());
        Window* w = Find(hwnd);
        auto* d = DataOf<EditData>(hwnd);
        if (!w || !d) return 0;
        auto len = static_cast<int>(w->text.size());
        auto start = static_cast<int>(static_cast<LONG>(wParam));
        auto end = static_cast<int>(static_cast<LONG>(lParam));
        if (start == -1) {
          d->anchor = d->caret;
        } else {
          if (end < 0 || end > len) end = len;
          start = std::clamp(start, 0, len);
          d->anchor = start;
          d->caret = end;
        }
      }
      InvalidateRect(hwnd, nullptr, FALSE);
      return 0;
    }
    case EM_REPLACESEL:
      if (!lParam) return 0;
      ReplaceSelection(hwnd, reinterpret_cast<LPCSTR>(lParam), false, wParam != 0);
      return 0;
    case EM_LIMITTEXT: {
      Guard g(Lock());
      if (auto* d = DataOf<EditData>(hwnd)) d->limit = wParam ? wParam : 0x7FFFFFFE;
      return 0;
    }
    case EM_GETLIMITTEXT: {
      Guard g(Lock());
      auto* d = DataOf<EditData>(hwnd);
      return d ? static_cast<LRESULT>(d->limit) : 0;
    }
    case EM_SETREADONLY: {
      Guard g(Lock());
      if (Window* w = Find(hwnd)) {
        if (wParam) {
          w->style |= ES_READONLY;
        } else {
          w->style &= ~ES_READONLY;
        }
      }
      return TRUE;
    }
    case EM_GETMODIFY: {
      Guard g(Lock());
      auto* d = DataOf<EditData>(hwnd);
      return d && d->modified ? TRUE : FALSE;
    }
    case EM_SETMODIFY: {
      Guard g(Lock());
      if (auto* d = DataOf<EditData>(hwnd)) d->modified = wParam != 0;
      return 0;
    }
    case EM_CANUNDO: {
      Guard g(Lock());
      auto* d = DataOf<EditData>(hwnd);
      return d && d->canUndo ? TRUE : FALSE;
    }
    case EM_UNDO:
    case WM_UNDO: {
      {
        Guard g(Lock());
        Window* w = Find(hwnd);
        auto* d = DataOf<EditData>(hwnd);
        if (!w || !d || !d->canUndo) return FALSE;
        std::swap(w->text, d->undo);
        d->anchor = d->caret = static_cast<int>(w->text.size());
        d->modified = true;
      }
      EditChanged(hwnd);
      return TRUE;
    }
    case EM_GETLINECOUNT: {
      std::string s = TextOf(hwnd);
      LRESULT lines = 1;
      for (size_t p = s.find("\r\n"); p != std::string::npos; p = s.find("\r\n", p + 2)) ++lines;
      return lines;
    }
    case EM_LINEINDEX: {
      std::string s = TextOf(hwnd);
      auto line = static_cast<int>(static_cast<LONG>(wParam));
      if (line < 0) {
        Guard g(Lock());
        auto* d = DataOf<EditData>(hwnd);
        int caret = d ? d->caret : 0;
        size_t p = caret > 0 ? s.rfind('\n', static_cast<size_t>(caret - 1)) : std::string::npos;
        return p == std::string::npos ? 0 : static_cast<LRESULT>(p + 1);
      }
      size_t pos = 0;
      for (int i = 0; i < line; ++i) {
        size_t p = s.find("\r\n", pos);
        if (p == std::string::npos) return -1;
        pos = p + 2;
      }
      return static_cast<LRESULT>(pos);
    }
    case EM_LINEFROMCHAR: {
      std::string s = TextOf(hwnd);
      auto at = static_cast<size_t>(std::min<WPARAM>(wParam, s.size()));
      LRESULT line = 0;
      for (size_t p = s.find("\r\n"); p != std::string::npos && p < at; p = s.find("\r\n", p + 2)) ++line;
      return line;
    }
    case EM_LINELENGTH: {
      std::string s = TextOf(hwnd);
      auto at = static_cast<size_t>(std::min<WPARAM>(wParam, s.size()));
      size_t start = at > 0 ? s.rfind('\n', at - 1) : std::string::npos;
      start = start == std::string::npos ? 0 : start + 1;
      size_t end = s.find("\r\n", start);
      return static_cast<LRESULT>((end == std::string::npos ? s.size() : end) - start);
    }
    case EM_SCROLLCARET:
      return TRUE;
    case WM_COPY:
    case WM_CUT: {
      std::string s = TextOf(hwnd);
      {
        Guard g(Lock());
        auto* d = DataOf<EditData>(hwnd);
        if (!d || d->anchor == d->caret) return 0;
        int a = std::min(d->anchor, d->caret), b = std::max(d->anchor, d->caret);
        UiClipboardSetText(s.substr(static_cast<size_t>(a), static_cast<size_t>(b - a)));
      }
      if (message == WM_CUT && !(StyleOf(hwnd) & ES_READONLY)) ReplaceSelection(hwnd, "", true, true);
      return 0;
    }
    case WM_PASTE: {
      std::string text;
      UiClipboardGetText(text);
      if (!text.empty() && !(StyleOf(hwnd) & ES_READONLY)) ReplaceSelection(hwnd, text, true, true);
      return 0;
    }
    case WM_CLEAR:
      if (!(StyleOf(hwnd) & ES_READONLY)) ReplaceSelection(hwnd, "", true, true);
      return 0;
    case WM_GETDLGCODE: {
      LRESULT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
      auto* msg = reinterpret_cast<const MSG*>(lParam);
      if ((StyleOf(hwnd) & (ES_MULTILINE | ES_WANTRETURN)) == (ES_MULTILINE | ES_WANTRETURN) && msg &&
          (msg->message == WM_KEYDOWN || msg->message == WM_CHAR) &&
          (msg->wParam == static_cast<WPARAM>(VK_RETURN) || msg->wParam == '\r')) {
        code |= DLGC_WANTALLKEYS;
      }
      return code;
    }
    case WM_LBUTTONDOWN:
      SetFocus(hwnd);
      return 0;
    case WM_SETFOCUS:
      InvalidateRect(hwnd, nullptr, FALSE);
      Notify(hwnd, EN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      InvalidateRect(hwnd, nullptr, FALSE);
      Notify(hwnd, EN_KILLFOCUS);
      return 0;
    default:
      return DefWindowProcA(hwnd, message, wParam, lParam);
  }
}

// ---- list box ----

struct ListItem {
  std::string text;
  LPARAM data = 0;
  bool selected = false;
};

struct ListData : ControlData {
  std::vector<ListItem> items;
  int cur = -1;  // single selection
  int caret = -1;
  int anchor = -1;
  int top = 0;
};

bool MultiSel(DWORD style) { return (style & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) != 0; }

int ListRows(HWND hwnd) { return std::max(1, static_cast<int>(ClientOf(hwnd).cy) / UI_LIST_ROW_HEIGHT); }

// Keeps the window's vertical bar in step with the list (under Lock()).
void SyncListBar(HWND hwnd, ListData& d, int rows) {
  auto count = static_cast<int>(d.items.size());
  int maxTop = std::max(0, count - rows);
  d.top = std::clamp(d.top, 0, maxTop);
  if (Window* w = Find(hwnd)) {
    w->vbar.min = 0;
    w->vbar.max = std::max(0, count - 1);
    w->vbar.page = rows;
    w->vbar.pos = d.top;
    w->vbar.Clamp();
  }
}

void ShowItem(ListData& d, int index, int rows) {
  if (index < 0) return;
  if (index < d.top) d.top = index;
  if (index >= d.top + rows) d.top = index - rows + 1;
}

int InsertItem(ListData& d, int index, const std::string& text) {
  auto count = static_cast<int>(d.items.size());
  if (index < 0 || index > count) index = count;
  d.items.insert(d.items.begin() + index, ListItem{text, 0, false});
  if (d.cur >= index) ++d.cur;
  if (d.caret >= index) ++d.caret;
  if (d.anchor >= index) ++d.anchor;
  if (d.caret < 0) d.caret = 0;
  return index;
}

int SortedIndex(const std::vector<ListItem>& items, const std::string& text) {
  auto it = std::upper_bound(items.begin(), items.end(), text,
                             [](const std::string& t, const ListItem& item) { return LessNoCase(t, item.text); });
  return static_cast<int>(it - items.begin());
}

// A selection change made by the user: notifies the parent when the list asks for it.
void UserSelChange(HWND hwnd) {
  InvalidateRect(hwnd, nullptr, FALSE);
  if (StyleOf(hwnd) & LBS_NOTIFY) Notify(hwnd, LBN_SELCHANGE);
}

void SelectRange(ListData& d, int a, int b, bool on) {
  if (a > b) std::swap(a, b);
  for (int i = std::max(a, 0); i <= b && i < static_cast<int>(d.items.size()); ++i)
    d.items[static_cast<size_t>(i)].selected = on;
}

void ListClick(HWND hwnd, int index, bool shift, bool ctrl) {
  DWORD style = StyleOf(hwnd);
  int rows = ListRows(hwnd);
  bool changed = false;
  {
    Guard g(Lock());
    auto* d = DataOf<ListData>(hwnd);
    if (!d || index < 0 || index >= static_cast<int>(d->items.size()) || (style & LBS_NOSEL)) return;
    if (!MultiSel(style)) {
      changed = d->cur != index;
      d->cur = index;
    } else if (style & LBS_MULTIPLESEL) {
      auto& item = d->items[static_cast<size_t>(index)];
      item.selected = !item.selected;
      changed = true;
    } else if (shift && d->anchor >= 0) {
      if (!ctrl) {
        for (auto& item : d->items) item.selected = false;
      }
      SelectRange(*d, d->anchor, index, true);
      changed = true;
    } else if (ctrl) {
      auto& item = d->items[static_cast<size_t>(index)];
      item.selected = !item.selected;
      d->anchor = index;
      changed = true;
    } else {
      for (auto& item : d->items) item.selected = false;
      d->items[static_cast<size_t>(index)].selected = true;
      d->anchor = index;
      changed = true;
    }
    d->caret = index;
    ShowItem(*d, index, rows);
    SyncListBar(hwnd, *d, rows);
  }
  if (changed) UserSelChange(hwnd);
}

LRESULT ListMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, bool* handled) {
  *handled = true;
  DWORD style = StyleOf(hwnd);
  int rows = ListRows(hwnd);
  Guard g(Lock());
  auto* d = DataOf<ListData>(hwnd);
  if (!d) return LB_ERR;
  auto count = static_cast<int>(d->items.size());
  auto index = static_cast<int>(static_cast<LONG>(wParam));
  auto valid = [&](int i) { return i >= 0 && i < count; };
  LRESULT result = LB_OKAY;
  switch (message) {
    case LB_ADDSTRING: {
      std::string text = lParam ? reinterpret_cast<LPCSTR>(lParam) : "";
      result = InsertItem(*d, (style & LBS_SORT) ? SortedIndex(d->items, text) : count, text);
      break;
    }
    case LB_INSERTSTRING:
      if (index > count) return LB_ERR;
      result = InsertItem(*d, index, lParam ? reinterpret_cast<LPCSTR>(lParam) : "");
      break;
    case LB_DELETESTRING:
      if (!valid(index)) return LB_ERR;
      d->items.erase(d->items.begin() + index);
      for (int* v : {&d->cur, &d->caret, &d->anchor}) {
        if (*v == index) {
          *v = -1;
        } else if (*v > index) {
          --*v;
        }
      }
      if (d->caret < 0 && !d->items.empty()) d->caret = std::min(index, static_cast<int>(d->items.size()) - 1);
      result = static_cast<LRESULT>(d->items.size());
      break;
    case LB_RESETCONTENT:
      d->items.clear();
      d->cur = d->caret = d->anchor = -1;
      d->top = 0;
      break;
    case LB_GETCOUNT:
      return count;
    case LB_SETCURSEL:
      if (MultiSel(style)) return LB_ERR;
      if (!valid(index)) {
        d->cur = -1;
        result = LB_ERR;
        break;
      }
      d->cur = d->caret = index;
      ShowItem(*d, index, rows);
      result = index;
      break;
    case LB_GETCURSEL:
      if (MultiSel(style)) return count ? d->caret : LB_ERR;
      return d->cur;
    case LB_SETSEL: {
      if (!MultiSel(style)) return LB_ERR;
      auto which = static_cast<int>(static_cast<LONG>(lParam));
      if (which == -1) {
        SelectRange(*d, 0, count - 1, wParam != 0);
      } else if (valid(which)) {
        d->items[static_cast<size_t>(which)].selected = wParam != 0;
      } else {
        return LB_ERR;
      }
      break;
    }
    case LB_GETSEL:
      if (!valid(index)) return LB_ERR;
      if (!MultiSel(style)) return index == d->cur ? 1 : 0;
      return d->items[static_cast<size_t>(index)].selected ? 1 : 0;
    case LB_GETSELCOUNT:
      if (!MultiSel(style)) return LB_ERR;
      return std::count_if(d->items.begin(), d->items.end(), [](const ListItem& i) { return i.selected; });
    case LB_GETSELITEMS: {
      if (!MultiSel(style)) return LB_ERR;
      auto* out = reinterpret_cast<int*>(lParam);
      int n = 0;
      for (int i = 0; i < count && n < index; ++i) {
        if (d->items[static_cast<size_t>(i)].selected && out) out[n++] = i;
      }
      return n;
    }
    case LB_SELITEMRANGE: {
      if (!MultiSel(style)) return LB_ERR;
      int first = LOWORD(static_cast<DWORD_PTR>(lParam)), last = HIWORD(static_cast<DWORD_PTR>(lParam));
      SelectRange(*d, first, std::min(last, count - 1), wParam != 0);
      break;
    }
    case LB_SELITEMRANGEEX: {
      if (!MultiSel(style)) return LB_ERR;
      auto first = static_cast<int>(static_cast<LONG>(wParam)), last = static_cast<int>(static_cast<LONG>(lParam));
      if (first <= last) {
        SelectRange(*d, first, std::min(last, count - 1), true);
      } else {
        SelectRange(*d, last, std::min(first, count - 1), false);
      }
      break;
    }
    case LB_GETTOPINDEX:
      return d->top;
    case LB_SETTOPINDEX:
      if (!valid(index) && !(index == 0 && count == 0)) return LB_ERR;
      d->top = index;
      break;
    case LB_SETCARETINDEX:
      if (!valid(index)) return LB_ERR;
      d->caret = index;
      if (!lParam) ShowItem(*d, index, rows);
      break;
    case LB_GETCARETINDEX:
      return count ? std::max(d->caret, 0) : LB_ERR;
    case LB_SETANCHORINDEX:
      if (index != -1 && !valid(index)) return LB_ERR;
      d->anchor = index;
      break;
    case LB_GETANCHORINDEX:
      return d->anchor;
    case LB_GETTEXT:
      if (!valid(index)) return LB_ERR;
      return CopyText(d->items[static_cast<size_t>(index)].text, lParam);
    case LB_GETTEXTLEN:
      if (!valid(index)) return LB_ERR;
      return static_cast<LRESULT>(d->items[static_cast<size_t>(index)].text.size());
    case LB_SETITEMDATA:
      if (!valid(index)) return LB_ERR;
      d->items[static_cast<size_t>(index)].data = lParam;
      break;
    case LB_GETITEMDATA:
      if (!valid(index)) return LB_ERR;
      return d->items[static_cast<size_t>(index)].data;
    case LB_GETITEMHEIGHT:
      return UI_LIST_ROW_HEIGHT;
    case LB_GETITEMRECT: {
      if (!valid(index) || !lParam) return LB_ERR;
      SIZE c = ClientOf(hwnd);
      int y = (index - d->top) * UI_LIST_ROW_HEIGHT;
      *reinterpret_cast<RECT*>(lParam) = RECT{0, y, c.cx, y + UI_LIST_ROW_HEIGHT};
      return LB_OKAY;
    }
    case LB_ITEMFROMPOINT: {
      SIZE c = ClientOf(hwnd);
      int x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
      int row = y >= 0 ? d->top + y / UI_LIST_ROW_HEIGHT : d->top - 1;
      bool outside = x < 0 || y < 0 || x >= c.cx || y >= c.cy || row >= count || row < 0;
      row = std::clamp(row, 0, std::max(count - 1, 0));
      return static_cast<LRESULT>(MAKELONG(static_cast<WORD>(row), outside ? 1 : 0));
    }
    case LB_FINDSTRINGEXACT: {
      std::string text = lParam ? reinterpret_cast<LPCSTR>(lParam) : "";
      for (int n = 1; n <= count; ++n) {
        int i = ((index < 0 ? -1 : index) + n) % count;
        if (SameName(d->items[static_cast<size_t>(i)].text, text)) return i;
      }
      return LB_ERR;
    }
    default:
      *handled = false;
      return 0;
  }
  SyncListBar(hwnd, *d, rows);
  InvalidateRect(hwnd, nullptr, FALSE);
  return result;
}

LRESULT ListProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  bool handled;
  LRESULT r;
  switch (message) {
    case WM_NCCREATE:
      Attach<ListData>(hwnd);
      return DefWindowProcA(hwnd, message, wParam, lParam);
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      SetFocus(hwnd);
      LRESULT hit = ListMessage(hwnd, LB_ITEMFROMPOINT, 0, lParam, &handled);
      if (HIWORD(static_cast<DWORD_PTR>(hit))) return 0;
      if (message == WM_LBUTTONDBLCLK) {
        if (StyleOf(hwnd) & LBS_NOTIFY) Notify(hwnd, LBN_DBLCLK);
        return 0;
      }
      ListClick(hwnd, LOWORD(static_cast<DWORD_PTR>(hit)), (wParam & MK_SHIFT) != 0, (wParam & MK_CONTROL) != 0);
      return 0;
    }
    case WM_KEYDOWN: {
      DWORD style = StyleOf(hwnd);
      int rows = ListRows(hwnd), caret, count;
      {
        Guard g(Lock());
        auto* d = DataOf<ListData>(hwnd);
        if (!d) return 0;
        count = static_cast<int>(d->items.size());
        caret = MultiSel(style) ? d->caret : d->cur;
      }
      if (count == 0) return 0;
      int to = caret;
      switch (static_cast<int>(wParam)) {
        case VK_UP:
          to = caret - 1;
          break;
        case VK_DOWN:
          to = caret + 1;
          break;
        case VK_PRIOR:
          to = caret - (rows - 1);
          break;
        case VK_NEXT:
          to = caret + (rows - 1);
          break;
        case VK_HOME:
          to = 0;
          break;
        case VK_END:
          to = count - 1;
          break;
        case VK_SPACE:
          if (style & LBS_MULTIPLESEL) ListClick(hwnd, std::max(caret, 0), false, false);
          return 0;
        default:
          return 0;
      }
      to = std::clamp(to, 0, count - 1);
      if (style & LBS_MULTIPLESEL) {
        Guard g(Lock());
        if (auto* d = DataOf<ListData>(hwnd)) {
          d->caret = to;
          ShowItem(*d, to, rows);
          SyncListBar(hwnd, *d, rows);
        }
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
      }
      if (to != caret || caret < 0) ListClick(hwnd, to, GetKeyState(VK_SHIFT) < 0, false);
      return 0;
    }
    case WM_VSCROLL: {
      int rows = ListRows(hwnd);
      {
        Guard g(Lock());
        auto* d = DataOf<ListData>(hwnd);
        if (!d) return 0;
        switch (LOWORD(wParam)) {
          case SB_LINEUP:
            --d->top;
            break;
          case SB_LINEDOWN:
            ++d->top;
            break;
          case SB_PAGEUP:
            d->top -= rows;
            break;
          case SB_PAGEDOWN:
            d->top += rows;
            break;
          case SB_THUMBPOSITION:
          case SB_THUMBTRACK:
            d->top = HIWORD(wParam);
            break;
          case SB_TOP:
            d->top = 0;
            break;
          case SB_BOTTOM:
            d->top = static_cast<int>(d->items.size());
            break;
          default:
            break;
        }
        SyncListBar(hwnd, *d, rows);
      }
      InvalidateRect(hwnd, nullptr, FALSE);
      return 0;
    }
    case WM_SETFOCUS:
      Notify(hwnd, LBN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      Notify(hwnd, LBN_KILLFOCUS);
      return 0;
    case WM_GETDLGCODE:
      return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_SIZE: {
      int rows = ListRows(hwnd);
      Guard g(Lock());
      if (auto* d = DataOf<ListData>(hwnd)) SyncListBar(hwnd, *d, rows);
      return 0;
    }
    default:
      r = ListMessage(hwnd, message, wParam, lParam, &handled);
      return handled ? r : DefWindowProcA(hwnd, message, wParam, lParam);
  }
}

// ---- combo box (drop-down list) ----

struct ComboData : ControlData {
  std::vector<ListItem> items;
  int cur = -1;
  bool dropped = false;
};

void ComboSyncText(HWND hwnd, ComboData& d) {
  if (Window* w = Find(hwnd)) w->text = d.cur >= 0 ? d.items[static_cast<size_t>(d.cur)].text : std::string();
}

void ComboDrop(HWND hwnd, bool drop) {
  {
    Guard g(Lock());
    auto* d = DataOf<ComboData>(hwnd);
    if (!d || d->dropped == drop) return;
    d->dropped = drop;
  }
  InvalidateRect(hwnd, nullptr, FALSE);
  Notify(hwnd, drop ? CBN_DROPDOWN : CBN_CLOSEUP);
}

void ComboUserSelect(HWND hwnd, int index) {
  {
    Guard g(Lock());
    auto* d = DataOf<ComboData>(hwnd);
    if (!d || index < 0 || index >= static_cast<int>(d->items.size()) || index == d->cur) return;
    d->cur = index;
    ComboSyncText(hwnd, *d);
  }
  InvalidateRect(hwnd, nullptr, FALSE);
  Notify(hwnd, CBN_SELCHANGE);
}

LRESULT ComboProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  DWORD style = StyleOf(hwnd);
  auto index = static_cast<int>(static_cast<LONG>(wParam));
  switch (message) {
    case WM_NCCREATE: {
      Attach<ComboData>(hwnd);
      DefWindowProcA(hwnd, message, wParam, lParam);
      Guard g(Lock());
      if (Window* w = Find(hwnd)) w->text.clear();
      return TRUE;
    }
    case CB_ADDSTRING:
    case CB_INSERTSTRING: {
      Guard g(Lock());
      auto* d = DataOf<ComboData>(hwnd);
      if (!d) return CB_ERR;
      auto count = static_cast<int>(d->items.size());
      std::string text = lParam ? reinterpret_cast<LPCSTR>(lParam) : "";
      int at = message == CB_ADDSTRING ? ((style & CBS_SORT) ? SortedIndex(d->items, text) : count) : index;
      if (at > count) return CB_ERR;
      if (at < 0) at = count;
      d->items.insert(d->items.begin() + at, ListItem{text, 0, false});
      if (d->cur >= at) ++d->cur;
      return at;
    }
    case CB_DELETESTRING: {
      Guard g(Lock());
      auto* d = DataOf<ComboData>(hwnd);
      if (!d || index < 0 || index >= static_cast<int>(d->items.size())) return CB_ERR;
      d->items.erase(d->items.begin() + index);
      if (d->cur == index) {
        d->cur = -1;
      } else if (d->cur > index) {
        --d->cur;
      }
      ComboSyncText(hwnd, *d);
      return static_cast<LRESULT>(d->items.size());
    }
    case CB_RESETCONTENT: {
      Guard g(Lock());
      auto* d = DataOf<ComboData>(hwnd);
      if (!d) return CB_ERR;
      d->items.clear();
      d->cur = -1;
      ComboSyncText(hwnd, *d);
      return CB_OKAY;
    }
    case CB_GETCOUNT: {
      Guard g(Lock());
      auto* d = DataOf<ComboData>(hwnd);
      return d ? static_cast<LRESULT>(d->items.size()) : CB_ERR;
    }
    case CB_SETCURSEL: {
      Guard g(Lock());
      auto* d = DataOf<ComboData>(hwnd);
      if (!d) return CB_ERR;
      bool ok = index >= 0 && index < static_cast<int>(d->items.size());
      d->cur = ok ? index : -1;
      ComboSyncText(hwnd, *d);
      InvalidateRect(hwnd, nullptr, FALSE);
      return ok ? index : CB_ERR;
    }
    case CB_GETCURSEL: {
      Guard g(Lock());
      auto* d = DataOf<ComboData>(hwnd);
      return d ? d->cur : CB_ERR;
    }
    case CB_GETLBTEXT:
    case CB_GETLBTEXTLEN:
    case CB_SETITEMDATA:
    case CB_GETITEMDATA: {
      Guard g(Lock());
      auto* d = DataOf<ComboData>(hwnd);
      if (!d || index < 0 || index >= static_cast<int>(d->items.size())) return CB_ERR;
      ListItem& item = d->items[static_cast<size_t>(index)];
      if (message == CB_GETLBTEXT) return CopyText(item.text, lParam);
      if (message == CB_GETLBTEXTLEN) return static_cast<LRESULT>(item.text.size());
      if (message == CB_GETITEMDATA) return item.data;
      item.data = lParam;
      return CB_OKAY;
    }
    case CB_SHOWDROPDOWN:
      ComboDrop(hwnd, wParam != 0);
      return TRUE;
    case CB_GETDROPPEDSTATE: {
      Guard g(Lock());
      auto* d = DataOf<ComboData>(hwnd);
      return d && d->dropped ? TRUE : FALSE;
    }
    case WM_SETTEXT:
      return (style & 3) == CBS_DROPDOWNLIST ? CB_ERR : DefWindowProcA(hwnd, message, wParam, lParam);
    case WM_KEYDOWN: {
      int cur, count;
      bool dropped;
      {
        Guard g(Lock());
        auto* d = DataOf<ComboData>(hwnd);
        if (!d) return 0;
        cur = d->cur;
        count = static_cast<int>(d->items.size());
        dropped = d->dropped;
      }
      switch (static_cast<int>(wParam)) {
        case VK_F4:
          ComboDrop(hwnd, !dropped);
          return 0;
        case VK_RETURN:
        case VK_ESCAPE:
          ComboDrop(hwnd, false);
          return 0;
        case VK_UP:
        case VK_LEFT:
          if (count) ComboUserSelect(hwnd, std::max(cur - 1, 0));
          return 0;
        case VK_DOWN:
        case VK_RIGHT:
          if (count) ComboUserSelect(hwnd, std::min(cur + 1, count - 1));
          return 0;
        case VK_HOME:
        case VK_PRIOR:
          if (count) ComboUserSelect(hwnd, 0);
          return 0;
        case VK_END:
        case VK_NEXT:
          if (count) ComboUserSelect(hwnd, count - 1);
          return 0;
        default:
          return 0;
      }
    }
    case WM_LBUTTONDOWN: {
      SetFocus(hwnd);
      bool dropped;
      {
        Guard g(Lock());
        auto* d = DataOf<ComboData>(hwnd);
        dropped = d && d->dropped;
      }
      // While dropped, rows of the list lie below the box.
      int y = GET_Y_LPARAM(lParam), height = static_cast<int>(ClientOf(hwnd).cy);
      if (dropped && y >= height) ComboUserSelect(hwnd, (y - height) / UI_LIST_ROW_HEIGHT);
      ComboDrop(hwnd, !dropped);
      return 0;
    }
    case WM_SETFOCUS:
      Notify(hwnd, CBN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      ComboDrop(hwnd, false);
      Notify(hwnd, CBN_KILLFOCUS);
      return 0;
    case WM_GETDLGCODE: {
      Guard g(Lock());
      auto* d = DataOf<ComboData>(hwnd);
      return DLGC_WANTARROWS | DLGC_WANTCHARS | (d && d->dropped ? DLGC_WANTALLKEYS : 0);
    }
    default:
      return DefWindowProcA(hwnd, message, wParam, lParam);
  }
}

// ---- scroll bar control ----

struct ScrollData : ControlData {
  ScrollState bar;
};

void SendScroll(HWND hwnd, bool vertical, WORD code, WORD pos) {
  HWND parent = GetParent(hwnd);
  if (parent) {
    SendMessageA(parent, vertical ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(code, pos), reinterpret_cast<LPARAM>(hwnd));
  }
}

LRESULT ScrollProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  bool vertical = (StyleOf(hwnd) & SBS_VERT) != 0;
  switch (message) {
    case WM_NCCREATE:
      Attach<ScrollData>(hwnd);
      return DefWindowProcA(hwnd, message, wParam, lParam);
    case SBM_SETSCROLLINFO:
      return SetScrollInfo(hwnd, SB_CTL, reinterpret_cast<const SCROLLINFO*>(lParam), static_cast<BOOL>(wParam));
    case SBM_GETSCROLLINFO:
      return GetScrollInfo(hwnd, SB_CTL, reinterpret_cast<SCROLLINFO*>(lParam));
    case SBM_SETPOS:
      return SetScrollPos(hwnd, SB_CTL, static_cast<int>(wParam), static_cast<BOOL>(lParam));
    case SBM_GETPOS:
      return GetScrollPos(hwnd, SB_CTL);
    case SBM_SETRANGE:
      SetScrollRange(hwnd, SB_CTL, static_cast<int>(wParam), static_cast<int>(lParam), FALSE);
      return GetScrollPos(hwnd, SB_CTL);
    case WM_KEYDOWN: {
      WORD code;
      switch (static_cast<int>(wParam)) {
        case VK_UP:
        case VK_LEFT:
          code = SB_LINEUP;
          break;
        case VK_DOWN:
        case VK_RIGHT:
          code = SB_LINEDOWN;
          break;
        case VK_PRIOR:
          code = SB_PAGEUP;
          break;
        case VK_NEXT:
          code = SB_PAGEDOWN;
          break;
        case VK_HOME:
          code = SB_TOP;
          break;
        case VK_END:
          code = SB_BOTTOM;
          break;
        default:
          return 0;
      }
      SendScroll(hwnd, vertical, code, 0);
      SendScroll(hwnd, vertical, SB_ENDSCROLL, 0);
      return 0;
    }
    case WM_LBUTTONDOWN: {
      SIZE c = ClientOf(hwnd);
      int at = vertical ? GET_Y_LPARAM(lParam) : GET_X_LPARAM(lParam);
      int length = static_cast<int>(vertical ? c.cy : c.cx);
      int arrow = GetSystemMetrics(vertical ? SM_CYVSCROLL : SM_CXHSCROLL);
      ScrollState s;
      {
        Guard g(Lock());
        if (ScrollState* st = ScrollOf(hwnd, SB_CTL)) s = *st;
      }
      WORD code;
      if (at < arrow) {
        code = SB_LINEUP;
      } else if (at >= length - arrow) {
        code = SB_LINEDOWN;
      } else {
        int span = std::max(1, s.max - s.min + 1);
        int track = std::max(1, length - 2 * arrow);
        int thumb = arrow + static_cast<int>(static_cast<long long>(s.pos - s.min) * track / span);
        code = at < thumb ? SB_PAGEUP : SB_PAGEDOWN;
      }
      SendScroll(hwnd, vertical, code, 0);
      SendScroll(hwnd, vertical, SB_ENDSCROLL, 0);
      return 0;
    }
    case WM_GETDLGCODE:
      return DLGC_WANTARROWS;
    default:
      return DefWindowProcA(hwnd, message, wParam, lParam);
  }
}

// ---- up-down ----

struct UpDownData : ControlData {
  int min = 100;  // the system's default range runs from 100 down to 0
  int max = 0;
  int pos = 0;
  HWND buddy = nullptr;
};

int ClampUpDown(const UpDownData& d, int v) {
  int lo = std::min(d.min, d.max), hi = std::max(d.min, d.max);
  return std::clamp(v, lo, hi);
}

void WriteBuddy(HWND hwnd) {
  HWND buddy;
  int pos;
  {
    Guard g(Lock());
    auto* d = DataOf<UpDownData>(hwnd);
    if (!d || !d->buddy || !(StyleOf(hwnd) & UDS_SETBUDDYINT)) return;
    buddy = d->buddy;
    pos = d->pos;
  }
  SetWindowTextA(buddy, std::to_string(pos).c_str());
}

// With UDS_SETBUDDYINT the buddy's text is the position.
void ReadBuddy(HWND hwnd) {
  HWND buddy;
  {
    Guard g(Lock());
    auto* d = DataOf<UpDownData>(hwnd);
    if (!d || !d->buddy || !(StyleOf(hwnd) & UDS_SETBUDDYINT)) return;
    buddy = d->buddy;
  }
  char text[64];
  GetWindowTextA(buddy, text, sizeof(text));
  char* end = nullptr;
  long v = std::strtol(text, &end, 10);
  if (end == text || *end) return;
  Guard g(Lock());
  if (auto* d = DataOf<UpDownData>(hwnd)) d->pos = ClampUpDown(*d, static_cast<int>(v));
}

// One step of the user: UDN_DELTAPOS first, which the parent may refuse or change.
void UpDownStep(HWND hwnd, bool up) {
  ReadBuddy(hwnd);
  NMUPDOWN nm{};
  DWORD style = StyleOf(hwnd);
  {
    Guard g(Lock());
    auto* d = DataOf<UpDownData>(hwnd);
    Window* w = Find(hwnd);
    if (!d || !w) return;
    nm.hdr = NMHDR{hwnd, w->id, UDN_DELTAPOS};
    nm.iPos = d->pos;
    bool increasing = d->max >= d->min;
    nm.iDelta = (up == increasing) ? 1 : -1;
  }
  HWND parent = GetParent(hwnd);
  if (parent && SendMessageA(parent, WM_NOTIFY, nm.hdr.idFrom, reinterpret_cast<LPARAM>(&nm))) return;
  int pos;
  bool changed;
  {
    Guard g(Lock());
    auto* d = DataOf<UpDownData>(hwnd);
    if (!d) return;
    int lo = std::min(d->min, d->max), hi = std::max(d->min, d->max);
    int next = d->pos + nm.iDelta;
    if (style & UDS_WRAP) {
      if (next > hi) next = lo;
      if (next < lo) next = hi;
    }
    next = std::clamp(next, lo, hi);
    changed = next != d->pos;
    d->pos = pos = next;
  }
  if (!changed) return;
  WriteBuddy(hwnd);
  if (parent) {
    UINT scroll = (style & UDS_HORZ) ? WM_HSCROLL : WM_VSCROLL;
    SendMessageA(parent, scroll, MAKEWPARAM(SB_THUMBPOSITION, static_cast<WORD>(pos)), reinterpret_cast<LPARAM>(hwnd));
    SendMessageA(parent, scroll, MAKEWPARAM(SB_ENDSCROLL, static_cast<WORD>(pos)), reinterpret_cast<LPARAM>(hwnd));
  }
}

LRESULT UpDownProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_NCCREATE:
      Attach<UpDownData>(hwnd);
      return DefWindowProcA(hwnd, message, wParam, lParam);
    case WM_CREATE:
      if (StyleOf(hwnd) & UDS_AUTOBUDDY) {
        HWND previous = GetWindow(hwnd, GW_HWNDPREV);
        Guard g(Lock());
        if (auto* d = DataOf<UpDownData>(hwnd)) d->buddy = previous;
      }
      return 0;
    case UDM_SETRANGE32:
    case UDM_SETRANGE: {
      Guard g(Lock());
      auto* d = DataOf<UpDownData>(hwnd);
      if (!d) return 0;
      if (message == UDM_SETRANGE32) {
        d->min = static_cast<int>(static_cast<LONG>(wParam));
        d->max = static_cast<int>(static_cast<LONG>(lParam));
      } else {
        d->max = static_cast<SHORT>(LOWORD(static_cast<DWORD_PTR>(lParam)));
        d->min = static_cast<SHORT>(HIWORD(static_cast<DWORD_PTR>(lParam)));
      }
      d->pos = ClampUpDown(*d, d->pos);
      return 0;
    }
    case UDM_GETRANGE32: {
      Guard g(Lock());
      auto* d = DataOf<UpDownData>(hwnd);
      if (!d) return 0;
      if (wParam) *reinterpret_cast<int*>(wParam) = d->min;
      if (lParam) *reinterpret_cast<int*>(lParam) = d->max;
      return 0;
    }
    case UDM_GETRANGE: {
      Guard g(Lock());
      auto* d = DataOf<UpDownData>(hwnd);
      return d ? static_cast<LRESULT>(MAKELONG(static_cast<WORD>(d->max), static_cast<WORD>(d->min))) : 0;
    }
    case UDM_SETPOS32:
    case UDM_SETPOS: {
      int old;
      {
        Guard g(Lock());
        auto* d = DataOf<UpDownData>(hwnd);
        if (!d) return 0;
        old = d->pos;
        int v = message == UDM_SETPOS32 ? static_cast<int>(static_cast<LONG>(lParam))
                                        : static_cast<SHORT>(LOWORD(static_cast<DWORD_PTR>(lParam)));
        d->pos = ClampUpDown(*d, v);
      }
      WriteBuddy(hwnd);
      return old;
    }
    case UDM_GETPOS32:
    case UDM_GETPOS: {
      ReadBuddy(hwnd);
      Guard g(Lock());
      auto* d = DataOf<UpDownData>(hwnd);
      if (message == UDM_GETPOS32) {
        if (lParam) *reinterpret_cast<BOOL*>(lParam) = d ? FALSE : TRUE;
        return d ? d->pos : 0;
      }
      return d ? static_cast<LRESULT>(MAKELONG(static_cast<WORD>(d->pos), 0)) : 0;
    }
    case UDM_SETBUDDY: {
      Guard g(Lock());
      auto* d = DataOf<UpDownData>(hwnd);
      if (!d) return 0;
      HWND old = d->buddy;
      d->buddy = reinterpret_cast<HWND>(wParam);
      return reinterpret_cast<LRESULT>(old);
    }
    case UDM_GETBUDDY: {
      Guard g(Lock());
      auto* d = DataOf<UpDownData>(hwnd);
      return d ? reinterpret_cast<LRESULT>(d->buddy) : 0;
    }
    case WM_LBUTTONDOWN: {
      SIZE c = ClientOf(hwnd);
      bool up = (StyleOf(hwnd) & UDS_HORZ) ? GET_X_LPARAM(lParam) >= c.cx / 2 : GET_Y_LPARAM(lParam) < c.cy / 2;
      UpDownStep(hwnd, up);
      return 0;
    }
    case WM_KEYDOWN:
      if (wParam == static_cast<WPARAM>(VK_UP) || wParam == static_cast<WPARAM>(VK_DOWN)) {
        UpDownStep(hwnd, wParam == static_cast<WPARAM>(VK_UP));
      }
      return 0;
    case WM_GETDLGCODE:
      return DLGC_WANTARROWS;
    default:
      return DefWindowProcA(hwnd, message, wParam, lParam);
  }
}

// ---- trackbar ----

struct TrackData : ControlData {
  int min = 0;
  int max = 100;
  int pos = 0;
  int line = 1;
  int page = 20;
};

void TrackNotify(HWND hwnd, WORD code, int pos) {
  HWND parent = GetParent(hwnd);
  if (!parent) return;
  UINT scroll = (StyleOf(hwnd) & TBS_VERT) ? WM_VSCROLL : WM_HSCROLL;
  WORD high = code == TB_THUMBPOSITION || code == TB_THUMBTRACK ? static_cast<WORD>(pos) : 0;
  SendMessageA(parent, scroll, MAKEWPARAM(code, high), reinterpret_cast<LPARAM>(hwnd));
}

// A move of the user; notifies when the position changed.
void TrackMove(HWND hwnd, WORD code, int to) {
  bool changed;
  int pos;
  {
    Guard g(Lock());
    auto* d = DataOf<TrackData>(hwnd);
    if (!d) return;
    pos = std::clamp(to, d->min, std::max(d->min, d->max));
    changed = pos != d->pos;
    d->pos = pos;
  }
  if (!changed) return;
  InvalidateRect(hwnd, nullptr, FALSE);
  TrackNotify(hwnd, code, pos);
}

LRESULT TrackProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_NCCREATE:
      Attach<TrackData>(hwnd);
      return DefWindowProcA(hwnd, message, wParam, lParam);
    case TBM_GETPOS:
    case TBM_GETRANGEMIN:
    case TBM_GETRANGEMAX:
    case TBM_GETPAGESIZE:
    case TBM_GETLINESIZE: {
      Guard g(Lock());
      auto* d = DataOf<TrackData>(hwnd);
      if (!d) return 0;
      if (message == TBM_GETPOS) return d->pos;
      if (message == TBM_GETRANGEMIN) return d->min;
      if (message == TBM_GETRANGEMAX) return d->max;
      return message == TBM_GETPAGESIZE ? d->page : d->line;
    }
    case TBM_SETPOS:
    case TBM_SETRANGE:
    case TBM_SETRANGEMIN:
    case TBM_SETRANGEMAX:
    case TBM_SETPAGESIZE:
    case TBM_SETLINESIZE: {
      LRESULT result = 0;
      {
        Guard g(Lock());
        auto* d = DataOf<TrackData>(hwnd);
        if (!d) return 0;
        auto value = static_cast<int>(static_cast<LONG>(lParam));
        switch (message) {
          case TBM_SETPOS:
            d->pos = value;
            break;
          case TBM_SETRANGE:
            d->min = LOWORD(static_cast<DWORD_PTR>(lParam));
            d->max = HIWORD(static_cast<DWORD_PTR>(lParam));
            break;
          case TBM_SETRANGEMIN:
            d->min = value;
            break;
          case TBM_SETRANGEMAX:
            d->max = value;
            break;
          case TBM_SETPAGESIZE:
            result = d->page;
            d->page = value;
            break;
          default:
            result = d->line;
            d->line = value;
            break;
        }
        d->pos = std::clamp(d->pos, d->min, std::max(d->min, d->max));
      }
      if (message != TBM_SETPAGESIZE && message != TBM_SETLINESIZE && wParam) InvalidateRect(hwnd, nullptr, FALSE);
      return result;
    }
    case WM_KEYDOWN: {
      TrackData d;
      {
        Guard g(Lock());
        auto* data = DataOf<TrackData>(hwnd);
        if (!data) return 0;
        d = *data;
      }
      switch (static_cast<int>(wParam)) {
        case VK_RIGHT:
        case VK_DOWN:
          TrackMove(hwnd, TB_LINEDOWN, d.pos + d.line);
          break;
        case VK_LEFT:
        case VK_UP:
          TrackMove(hwnd, TB_LINEUP, d.pos - d.line);
          break;
        case VK_NEXT:
          TrackMove(hwnd, TB_PAGEDOWN, d.pos + d.page);
          break;
        case VK_PRIOR:
          TrackMove(hwnd, TB_PAGEUP, d.pos - d.page);
          break;
        case VK_HOME:
          TrackMove(hwnd, TB_TOP, d.min);
          break;
        case VK_END:
          TrackMove(hwnd, TB_BOTTOM, d.max);
          break;
        default:
          break;
      }
      return 0;
    }
    case WM_KEYUP:
      switch (static_cast<int>(wParam)) {
        case VK_RIGHT:
        case VK_DOWN:
        case VK_LEFT:
        case VK_UP:
        case VK_NEXT:
        case VK_PRIOR:
        case VK_HOME:
        case VK_END:
          TrackNotify(hwnd, TB_ENDTRACK, 0);
          break;
        default:
          break;
      }
      return 0;
    case WM_LBUTTONDOWN: {
      SetFocus(hwnd);
      TrackData d;
      {
        Guard g(Lock());
        auto* data = DataOf<TrackData>(hwnd);
        if (!data) return 0;
        d = *data;
      }
      SIZE c = ClientOf(hwnd);
      bool vertical = (StyleOf(hwnd) & TBS_VERT) != 0;
      int length = static_cast<int>(vertical ? c.cy : c.cx),
          at = vertical ? GET_Y_LPARAM(lParam) : GET_X_LPARAM(lParam);
      int span = std::max(1, d.max - d.min);
      int thumb = 8 + static_cast<int>(static_cast<long long>(d.pos - d.min) * std::max(1, length - 16) / span);
      if (at < thumb) {
        TrackMove(hwnd, TB_PAGEUP, d.pos - d.page);
      } else if (at > thumb) {
        TrackMove(hwnd, TB_PAGEDOWN, d.pos + d.page);
      }
      TrackNotify(hwnd, TB_ENDTRACK, 0);
      return 0;
    }
    case WM_GETDLGCODE:
      return DLGC_WANTARROWS;
    default:
      return DefWindowProcA(hwnd, message, wParam, lParam);
  }
}

}  // namespace

namespace ui {

ScrollState* ScrollOf(HWND hwnd, int bar) {
  Window* w = Find(hwnd);
  if (!w) return nullptr;
  if (bar == SB_HORZ) return &w->hbar;
  if (bar == SB_VERT) return &w->vbar;
  if (bar == SB_CTL) {
    auto* d = dynamic_cast<ScrollData*>(w->control.get());
    return d ? &d->bar : nullptr;
  }
  return nullptr;
}

}  // namespace ui

void UiRegisterStandardControls() {
  static std::once_flag once;
  std::call_once(once, [] {
    RegisterControlClass(WC_BUTTON, &ButtonProc);
    RegisterControlClass(WC_STATIC, &StaticProc);
    RegisterControlClass(WC_EDIT, &EditProc);
    RegisterControlClass(WC_LISTBOX, &ListProc);
    RegisterControlClass(WC_COMBOBOX, &ComboProc);
    RegisterControlClass(WC_SCROLLBAR, &ScrollProc);
    RegisterControlClass(UPDOWN_CLASS, &UpDownProc);
    RegisterControlClass(TRACKBAR_CLASS, &TrackProc);
  });
  UiRegisterCommonControls();
}

int SetScrollInfo(HWND hwnd, int bar, const SCROLLINFO* info, BOOL redraw) {
  int pos;
  {
    Guard g(Lock());
    ScrollState* s = ScrollOf(hwnd, bar);
    if (!s || !info) return 0;
    if (info->fMask & SIF_RANGE) {
      s->min = info->nMin;
      s->max = info->nMax;
    }
    if (info->fMask & SIF_PAGE) s->page = static_cast<int>(std::min<UINT>(info->nPage, 0x7FFFFFFF));
    if (info->fMask & SIF_POS) s->pos = info->nPos;
    s->Clamp();
    s->track = s->pos;
    pos = s->pos;
  }
  if (redraw) InvalidateRect(hwnd, nullptr, FALSE);
  return pos;
}

BOOL GetScrollInfo(HWND hwnd, int bar, SCROLLINFO* info) {
  Guard g(Lock());
  ScrollState* s = ScrollOf(hwnd, bar);
  if (!s || !info) return FALSE;
  if (info->fMask & SIF_RANGE) {
    info->nMin = s->min;
    info->nMax = s->max;
  }
  if (info->fMask & SIF_PAGE) info->nPage = static_cast<UINT>(s->page);
  if (info->fMask & SIF_POS) info->nPos = s->pos;
  if (info->fMask & SIF_TRACKPOS) info->nTrackPos = s->track;
  return TRUE;
}

int SetScrollPos(HWND hwnd, int bar, int pos, BOOL redraw) {
  int old;
  {
    Guard g(Lock());
    ScrollState* s = ScrollOf(hwnd, bar);
    if (!s) return 0;
    old = s->pos;
  }
  SCROLLINFO info{sizeof(SCROLLINFO), SIF_POS, 0, 0, 0, pos, 0};
  SetScrollInfo(hwnd, bar, &info, redraw);
  return old;
}

int GetScrollPos(HWND hwnd, int bar) {
  Guard g(Lock());
  ScrollState* s = ScrollOf(hwnd, bar);
  return s ? s->pos : 0;
}

BOOL SetScrollRange(HWND hwnd, int bar, int minPos, int maxPos, BOOL redraw) {
  SCROLLINFO info{sizeof(SCROLLINFO), SIF_RANGE, minPos, maxPos, 0, 0, 0};
  {
    Guard g(Lock());
    if (!ScrollOf(hwnd, bar)) return FALSE;
  }
  SetScrollInfo(hwnd, bar, &info, redraw);
  return TRUE;
}

// ---- the plain theme of the standard controls ----

namespace ui {

namespace {

RECT Inset(RECT r, int d) { return RECT{r.left + d, r.top + d, r.right - d, r.bottom - d}; }

void PaintButton(HWND hwnd, HDC dc, const Window& w, RECT c, bool focused, bool enabled) {
  auto* d = DataOf<ButtonData>(hwnd);
  DWORD type = w.style & BS_TYPEMASK;
  std::uint32_t text = enabled ? kText : kGrayText;
  int s = std::max(1, UiGetScale() / 100);
  if (type == BS_GROUPBOX) {
    int h = ThemeLineHeight();
    ThemeFrame(dc, RECT{c.left, c.top + h / 2, c.right, c.bottom}, kBorder, s);
    int tw = ThemeTextWidth(w.text);
    if (tw > 0) ThemeFill(dc, RECT{c.left + 6 * s, c.top, c.left + 10 * s + tw, c.top + h}, kFace);
    ThemeText(dc, RECT{c.left + 8 * s, c.top, c.right, c.top + h}, w.text, text, 0);
    return;
  }
  bool check = type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_3STATE || type == BS_AUTO3STATE;
  bool radio = type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON;
  bool pushLike = (w.style & BS_PUSHLIKE) && (check || radio), multi = (w.style & BS_MULTILINE) != 0;
  if ((check || radio) && !pushLike) {
    ThemeFill(dc, c, kFace);
    int box = 13 * s;
    RECT b{c.left, (c.top + c.bottom - box) / 2, c.left + box, (c.top + c.bottom - box) / 2 + box};
    std::uint32_t ring = d && d->pushed ? kAccent : kBorder, mark = enabled ? kAccent : kGrayText;
    UINT state = d ? d->check : BST_UNCHECKED;
    if (radio) {
      // A round button, as desktops draw them.
      ThemeDisc(dc, b, ring);
      ThemeDisc(dc, Inset(b, s), enabled ? kWindowBg : kFace);
      if (state == BST_CHECKED) ThemeDisc(dc, Inset(b, 3 * s), mark);
    } else {
      ThemeFill(dc, b, enabled ? kWindowBg : kFace);
      ThemeFrame(dc, b, ring, s);
      if (state == BST_CHECKED) {
        ThemeFill(dc, Inset(b, 3 * s), mark);
      } else if (state == BST_INDETERMINATE) {
        ThemeFill(dc, RECT{b.left + 3 * s, (b.top + b.bottom) / 2 - s, b.right - 3 * s, (b.top + b.bottom) / 2 + s},
                  kGrayText);
      }
    }
    RECT t{b.right + 5 * s, c.top, c.right, c.bottom};
    int tw = ThemeTextLines(dc, t, w.text, text, 0, multi);
    if (focused) ThemeFocus(dc, RECT{t.left - 2, c.top + 1, std::min<int>(t.left + tw + 2, c.right), c.bottom - 1});
    return;
  }
  // A push-like box or radio button shows its check as a held-down button.
  bool pushed = d && (d->pushed || (pushLike && d->check == BST_CHECKED));
  ThemeFill(dc, c, pushed ? kPressed : (enabled && HotWindow() == hwnd ? kHover : 0xF8F8F8));
  bool isDefault = type == BS_DEFPUSHBUTTON;
  ThemeFrame(dc, c, isDefault || focused ? kAccent : kBorder, isDefault ? 2 * s : s);
  ThemeTextLines(dc, c, w.text, text, 1, multi);
  if (focused) ThemeFocus(dc, Inset(c, 3 * s));
}

void PaintEdit(HWND hwnd, HDC dc, const Window& w, RECT c, bool focused, bool enabled) {
  auto* d = DataOf<EditData>(hwnd);
  bool readOnly = (w.style & ES_READONLY) != 0;
  ThemeFill(dc, c, enabled && !readOnly ? kWindowBg : kFace);
  ThemeFrame(dc, c, focused ? kAccent : kBorder, 1);
  int s = std::max(1, UiGetScale() / 100);
  int lh = ThemeLineHeight();
  std::string text = w.text;
  if (w.style & ES_PASSWORD) text.assign(text.size(), '*');
  int selA = d ? std::min(d->anchor, d->caret) : 0, selB = d ? std::max(d->anchor, d->caret) : 0;
  int caret = d ? d->caret : 0;
  // The composition of the input method is shown at the caret, underlined.
  std::string comp;
  if (focused) {
    HIMC imc = ImmGetContext(hwnd);
    LONG n = imc ? ImmGetCompositionStringA(imc, GCS_COMPSTR, nullptr, 0) : 0;
    if (n > 0) {
      comp.resize(static_cast<size_t>(n));
      ImmGetCompositionStringA(imc, GCS_COMPSTR, comp.data(), static_cast<DWORD>(n));
    }
  }
  int y = c.top + 2 * s;
  size_t start = 0;
  int caretX = -1, caretY = y;
  while (start <= text.size() && y < c.bottom) {
    size_t end = (w.style & ES_MULTILINE) ? text.find("\r\n", start) : std::string::npos;
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    int x = c.left + 3 * s;
    RECT lr{x, y, c.right - 2, y + lh};
    // Selection behind the text.
    int a = std::clamp(selA - static_cast<int>(start), 0, static_cast<int>(line.size()));
    int b = std::clamp(selB - static_cast<int>(start), 0, static_cast<int>(line.size()));
    if (focused && b > a) {
      int x0 = x + ThemeTextWidth(line.substr(0, static_cast<size_t>(a)));
      int x1 = x + ThemeTextWidth(line.substr(0, static_cast<size_t>(b)));
      ThemeFill(dc, RECT{x0, y, x1, y + lh}, kAccent);
    }
    if (caret >= static_cast<int>(start) && caret <= static_cast<int>(end)) {
      std::string head = line.substr(0, static_cast<size_t>(caret) - start);
      std::string shown = head + comp + line.substr(head.size());
      ThemeText(dc, lr, shown, enabled ? kText : kGrayText, 0);
      caretX = x + ThemeTextWidth(head);
      caretY = y;
      if (!comp.empty()) {
        int cw = ThemeTextWidth(comp);
        ThemeFill(dc, RECT{caretX, y + lh - s, caretX + cw, y + lh}, kText);
        caretX += cw;
      }
    } else {
      ThemeText(dc, lr, line, enabled ? kText : kGrayText, 0);
    }
    if (focused && b > a) {
      // Selected text again, light on the highlight.
      int x0 = x + ThemeTextWidth(line.substr(0, static_cast<size_t>(a)));
      ThemeText(dc, RECT{x0, y, c.right, y + lh}, line.substr(static_cast<size_t>(a), static_cast<size_t>(b - a)),
                kHighlightText, 0);
    }
    if (end >= text.size()) break;
    start = end + 2;
    y += lh;
  }
  if (focused && caretX >= 0) {
    ThemeFill(dc, RECT{caretX, caretY, caretX + s, caretY + lh}, kText);
    UiSetCaretRect(hwnd, RECT{caretX, caretY, caretX + s, caretY + lh});
  }
}

void PaintRows(HDC dc, RECT c, const std::vector<ListItem>& items, int top, int cur, bool multi, bool enabled,
               bool focused, int caret) {
  int lh = std::max(ThemeLineHeight() + 2, UI_LIST_ROW_HEIGHT * UiGetScale() / 100);
  int y = c.top + 1;
  for (int i = std::max(top, 0); i < static_cast<int>(items.size()) && y < c.bottom; ++i, y += lh) {
    bool sel = multi ? items[static_cast<size_t>(i)].selected : i == cur;
    RECT r{c.left + 1, y, c.right - 1, y + lh};
    if (sel) ThemeFill(dc, r, enabled ? kAccent : kGrayText);
    ThemeText(dc, RECT{r.left + 3, r.top, r.right, r.bottom}, items[static_cast<size_t>(i)].text,
              sel ? kHighlightText : (enabled ? kText : kGrayText), 0);
    if (focused && i == caret) ThemeFocus(dc, r);
  }
}

void PaintArrow(HDC dc, RECT r, int dir, std::uint32_t rgb) {
  // dir: 0 up, 1 down, 2 left, 3 right; a small filled triangle.
  int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
  int n = std::max(2, std::min(r.right - r.left, r.bottom - r.top) / 4);
  for (int i = 0; i < n; ++i) {
    int k = dir == 0 || dir == 2 ? i : n - 1 - i;
    if (dir < 2) {
      ThemeFill(dc, RECT{cx - k, cy - n / 2 + i, cx + k + 1, cy - n / 2 + i + 1}, rgb);
    } else {
      ThemeFill(dc, RECT{cx - n / 2 + i, cy - k, cx - n / 2 + i + 1, cy + k + 1}, rgb);
    }
  }
}

void PaintBar(HDC dc, RECT c, bool vertical, const ScrollState& s) {
  ThemeFill(dc, c, 0xE4E4E4);
  int len = vertical ? c.bottom - c.top : c.right - c.left;
  int thick = vertical ? c.right - c.left : c.bottom - c.top;
  int span = s.max - s.min + 1;
  int track = len - 2 * thick;
  if (track <= 0 || span <= 0) return;
  int thumb = s.page > 0 ? std::max(thick / 2, track * s.page / span) : thick;
  int range = std::max(1, span - std::max(s.page, 1));
  int pos = (track - thumb) * (s.pos - s.min) / range;
  RECT a = vertical ? RECT{c.left, c.top, c.right, c.top + thick} : RECT{c.left, c.top, c.left + thick, c.bottom};
  RECT b =
      vertical ? RECT{c.left, c.bottom - thick, c.right, c.bottom} : RECT{c.right - thick, c.top, c.right, c.bottom};
  PaintArrow(dc, a, vertical ? 0 : 2, kText);
  PaintArrow(dc, b, vertical ? 1 : 3, kText);
  RECT t = vertical ? RECT{c.left + 2, c.top + thick + pos, c.right - 2, c.top + thick + pos + thumb}
                    : RECT{c.left + thick + pos, c.top + 2, c.left + thick + pos + thumb, c.bottom - 2};
  ThemeFill(dc, t, 0xA8A8A8);
}

}  // namespace

bool PaintStandardControl(HWND hwnd, HDC dc) {
  if (!dc) return false;
  std::unique_lock<std::recursive_mutex> g(Lock());
  Window* w = Find(hwnd);
  if (!w) return false;
  SIZE size = ClientSize(*w);
  RECT c{0, 0, size.cx, size.cy};
  bool enabled = !(w->style & WS_DISABLED);
  bool focused = InputOf(GetCurrentThreadId()).focus == hwnd;
  const std::string& cls = w->className;
  if (SameName(cls, WC_BUTTON)) {
    PaintButton(hwnd, dc, *w, c, focused, enabled);
  } else if (SameName(cls, WC_STATIC)) {
    ThemeFill(dc, c, kFace);
    DWORD type = w->style & SS_TYPEMASK;
    int align = type == SS_CENTER ? 1 : (type == SS_RIGHT ? 2 : 0);
    int lh = ThemeLineHeight();
    // A text wider than the control wraps onto the lines below, as "\n" starts one.
    std::vector<std::string> lines = UiWrapText(w->text, c.right, &ThemeTextWidth);
    for (size_t i = 0; i < lines.size() && static_cast<int>(i) * lh < c.bottom; ++i) {
      int top = static_cast<int>(i) * lh;
      ThemeText(dc, RECT{0, top, c.right, std::min<int>(top + lh + 2, c.bottom)}, lines[i], enabled ? kText : kGrayText,
                align);
    }
  } else if (SameName(cls, WC_EDIT)) {
    PaintEdit(hwnd, dc, *w, c, focused, enabled);
  } else if (SameName(cls, WC_LISTBOX)) {
    auto* d = DataOf<ListData>(hwnd);
    ThemeFill(dc, c, kWindowBg);
    ThemeFrame(dc, c, focused ? kAccent : kBorder, 1);
    if (d) {
      PaintRows(dc, c, d->items, d->top, d->cur, (w->style & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) != 0, enabled,
                focused, d->caret);
    }
  } else if (SameName(cls, WC_COMBOBOX)) {
    auto* d = DataOf<ComboData>(hwnd);
    int lh = ThemeLineHeight() + 6;
    RECT field{0, 0, c.right, std::min<int>(lh, c.bottom)};
    ThemeFill(dc, field, enabled ? kWindowBg : kFace);
    ThemeFrame(dc, field, focused ? kAccent : kBorder, 1);
    int arrow = field.bottom;
    PaintArrow(dc, RECT{field.right - arrow, 0, field.right, field.bottom}, 1, enabled ? kText : kGrayText);
    std::string shown = d && d->cur >= 0 && d->cur < static_cast<int>(d->items.size())
                            ? d->items[static_cast<size_t>(d->cur)].text
                            : w->text;
    ThemeText(dc, RECT{4, 0, field.right - arrow, field.bottom}, shown, enabled ? kText : kGrayText, 0);
    if (focused) ThemeFocus(dc, RECT{2, 2, field.right - arrow - 1, field.bottom - 2});
    if (d && d->dropped && c.bottom > field.bottom) {
      RECT list{0, field.bottom, c.right, c.bottom};
      ThemeFill(dc, list, kWindowBg);
      ThemeFrame(dc, list, kBorder, 1);
      PaintRows(dc, list, d->items, 0, d->cur, false, enabled, false, -1);
    }
  } else if (SameName(cls, WC_SCROLLBAR)) {
    if (ScrollState* s = ScrollOf(hwnd, SB_CTL)) PaintBar(dc, c, (w->style & SBS_VERT) != 0, *s);
  } else if (SameName(cls, UPDOWN_CLASS)) {
    bool horz = (w->style & UDS_HORZ) != 0;
    ThemeFill(dc, c, 0xF8F8F8);
    ThemeFrame(dc, c, kBorder, 1);
    RECT a = horz ? RECT{0, 0, c.right / 2, c.bottom} : RECT{0, 0, c.right, c.bottom / 2};
    RECT b = horz ? RECT{c.right / 2, 0, c.right, c.bottom} : RECT{0, c.bottom / 2, c.right, c.bottom};
    ThemeFrame(dc, b, kBorder, 1);
    PaintArrow(dc, a, horz ? 2 : 0, enabled ? kText : kGrayText);
    PaintArrow(dc, b, horz ? 3 : 1, enabled ? kText : kGrayText);
  } else if (SameName(cls, TRACKBAR_CLASS)) {
    auto* d = DataOf<TrackData>(hwnd);
    bool vert = (w->style & TBS_VERT) != 0;
    ThemeFill(dc, c, kFace);
    int s = std::max(1, UiGetScale() / 100);
    int thumb = 10 * s;
    if (vert) {
      int x = c.right / 2;
      ThemeFill(dc, RECT{x - 2 * s, thumb / 2, x + 2 * s, c.bottom - thumb / 2}, kBorder);
    } else {
      int y = c.bottom / 2;
      ThemeFill(dc, RECT{thumb / 2, y - 2 * s, c.right - thumb / 2, y + 2 * s}, kBorder);
    }
    if (d && d->max > d->min) {
      int len = (vert ? c.bottom : c.right) - thumb;
      int p = len * (d->pos - d->min) / (d->max - d->min);
      RECT t = vert ? RECT{2, p, c.right - 2, p + thumb} : RECT{p, 2, p + thumb, c.bottom - 2};
      ThemeFill(dc, t, enabled ? kAccent : kGrayText);
    }
    if (focused) ThemeFocus(dc, c);
  } else {
    return false;
  }
  // A window's own scroll bars are drawn by the frame; dialogs draw theirs as controls.
  return true;
}

}  // namespace ui
