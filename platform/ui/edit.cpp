// The edit control (class "Edit"): one or more lines of text the person types.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/text.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/controlparts.h"
#include "platform/ui/controls.h"

using namespace ui;

namespace stdctl {

namespace {

// Selection state, as byte offsets into the window's text. The selection runs from the smaller of
// anchor and caret up to, not including, the larger; equal values mean no selection. The anchor
// stays put while Shift or a drag moves the caret, so the caret may lie before it, and readers
// take the min and max themselves.
struct EditData : ControlData {
  int anchor = 0;
  int caret = 0;
  // Counted in bytes, so a double-byte character uses two. ReplaceSelection enforces it;
  // WM_SETTEXT stores its text without looking at it.
  size_t limit = 32767;
  bool modified = false;
  // The whole text as it was before the last change that kept an undo. There is one level: undoing
  // swaps it with the current text, so a second undo brings the change back.
  std::string undo;
  bool canUndo = false;
  int lead = -1;  // the lead byte of a double-byte character still to come
};

// Returns a copy made under the lock, so callers can search and measure it after the lock is
// released. A window that is not found gives an empty string.
std::string TextOf(HWND hwnd) {
  Guard g(Lock());
  Window* w = Find(hwnd);
  return w ? w->text : std::string();
}

// Byte length of the character that starts at i (1 or 2).
int CharLen(const std::string& s, int i) {
  // A lead byte that is the last byte of the text counts as one, so stepping by this length never
  // passes the end.
  if (i + 1 < static_cast<int>(s.size()) && IsDBCSLeadByte(static_cast<BYTE>(s[static_cast<size_t>(i)]))) return 2;
  return 1;
}

// Start of the character that ends at i.
int PrevChar(const std::string& s, int i) {
  // Walks from the start of the text, because a trail byte can have the value of a lead byte or a
  // letter and stepping backwards could split a character. A "\r\n" pair is one step: in "a\r\nb"
  // with i = 3, p goes 0, 1, 3 and the result is 1. For i = 0 the result is 0.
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

// Counterpart of PrevChar: "\r\n" is crossed as one step, so the caret never stops between its two
// bytes, and at the end of the text i comes back unchanged.
int NextChar(const std::string& s, int i) {
  if (i >= static_cast<int>(s.size())) return i;
  if (s[static_cast<size_t>(i)] == '\r' && i + 1 < static_cast<int>(s.size()) &&
      s[static_cast<size_t>(i) + 1] == '\n') {
    return i + 2;
  }
  return i + CharLen(s, i);
}

// Callers reach this after their Guard has gone out of scope, so whoever handles the notifications
// does not run inside that lock. EN_UPDATE goes out before EN_CHANGE.
void EditChanged(HWND hwnd) {
  InvalidateRect(hwnd, nullptr, TRUE);
  Notify(hwnd, EN_UPDATE);
  Notify(hwnd, EN_CHANGE);
}

// Replaces the selection with text (cut to the limit). False when nothing fitted.
bool ReplaceSelection(HWND hwnd, std::string text, bool fromUser, bool keepUndo) {
  // Both are decided under the lock and acted on after it, since the notifications are sent with
  // the Guard gone.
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
        // The trail byte is skipped with its lead byte: it may lie in the range 'a' to 'z', and
        // changing it would turn the character into another one.
        if (IsDBCSLeadByte(static_cast<BYTE>(text[i]))) {
          ++i;
        } else if (text[i] >= 'a' && text[i] <= 'z') {
          text[i] = static_cast<char>(text[i] - 'a' + 'A');
        }
      }
    }
    int a = std::min(d->anchor, d->caret), b = std::max(d->anchor, d->caret);
    std::string& s = w->text;
    // Room is the limit less what remains once the selection is gone. With a limit of 10, 8 bytes
    // of text and 3 selected, 5 remain and 5 may be added. The comparison comes first because the
    // subtraction is unsigned and would wrap when WM_SETTEXT has stored more than the limit.
    size_t room =
        d->limit > s.size() - static_cast<size_t>(b - a) ? d->limit - (s.size() - static_cast<size_t>(b - a)) : 0;
    if (text.size() > room) {
      text = Cp932Truncate(text, room);
      full = true;
    }
    // Empty text over a selection is a deletion and counts as a change. Only empty text with
    // nothing selected, such as a key typed into a full edit, leaves everything as it was.
    if (text.empty() && a == b) {
      changed = false;
    } else {
      if (keepUndo) {
        d->undo = s;
        d->canUndo = true;
      }
      // The selection collapses behind the inserted text: "abcd" with 1 to 3 selected and "X"
      // inserted becomes "aXd" with anchor and caret at 2.
      s.replace(static_cast<size_t>(a), static_cast<size_t>(b - a), text);
      d->anchor = d->caret = a + static_cast<int>(text.size());
      d->modified = true;
    }
  }
  // A user who typed past the limit hears of it; the text changed or it did not.
  if (full && fromUser) Notify(hwnd, EN_MAXTEXT);
  // Tested after EN_MAXTEXT, so that a keystroke refused entirely is still reported, but EN_UPDATE
  // and EN_CHANGE are sent only for a real change.
  if (!changed) return false;
  EditChanged(hwnd);
  return true;
}

// Takes one byte of input at a time. A lead byte is held back first, then the control codes are
// handled, then read-only edits refuse the rest, and what is left becomes text for
// ReplaceSelection.
LRESULT EditChar(HWND hwnd, int ch) {
  DWORD style = StyleOf(hwnd);
  bool readOnly = (style & ES_READONLY) != 0;
  int lead;
  {
    Guard g(Lock());
    auto* d = DataOf<EditData>(hwnd);
    if (!d) return 0;
    // The pending lead byte is taken and cleared on each call, so it pairs only with the very next
    // byte. For 0x82 followed by 0xA0 the first call stores 0x82 and returns; the second finds it
    // and inserts both bytes together. A byte that follows a lead is not tested as a lead itself,
    // as trail bytes can have such values.
    lead = d->lead;
    d->lead = -1;
    if (lead < 0 && ch >= 0x80 && IsDBCSLeadByte(static_cast<BYTE>(ch))) {
      d->lead = ch;
      return 0;
    }
  }
  // These come before the read-only check so that copying and selecting all still work there. They
  // are sent as messages, so a window procedure put in front of this one sees them too.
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
      // With nothing selected, Backspace selects the character before the caret and lets
      // ReplaceSelection delete it. PrevChar makes that a whole double-byte character or a whole
      // line break.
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
    // Enter is stored as the pair "\r\n", the form that the caret movement, the line messages and
    // the painting look for.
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
  // A double-byte character is never accepted as a digit here, not even a full-width one. The
  // check above sees single bytes only.
  if ((style & ES_NUMBER) && lead >= 0) {
    MessageBeep(0);
    return 0;
  }
  ReplaceSelection(hwnd, text, true, true);
  return 0;
}

// Stores the position without checking it against the text, so the caller must pass an offset
// inside it. Without extend the anchor follows and the selection is dropped.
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

// The up-down control that has the edit for its buddy and takes the arrow keys
// (UDS_ARROWKEYS), among the edit's siblings; null for none.
HWND ArrowKeysSpin(HWND hwnd) {
  HWND parent = GetParent(hwnd);
  for (HWND c = parent ? GetWindow(parent, GW_CHILD) : nullptr; c; c = GetWindow(c, GW_HWNDNEXT)) {
    char cls[32] = {};
    GetClassNameA(c, cls, sizeof(cls));
    // The class is checked before UDM_GETBUDDY is sent, because the same message number can mean
    // something else to a control of another class.
    if (!SameName(cls, UPDOWN_CLASS) || !(StyleOf(c) & UDS_ARROWKEYS)) continue;
    if (reinterpret_cast<HWND>(SendMessageA(c, UDM_GETBUDDY, 0, 0)) == hwnd) return c;
  }
  return nullptr;
}

// Works on a copy of the text and of the two offsets; the new position is computed without the
// lock, and MoveCaret or ReplaceSelection takes it again to store the result.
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
  // Start of the line holding i: one past the nearest '\n' before it. In "ab\r\ncd" with i = 5 the
  // '\n' is at 3 and the result is 4. Position 0 is answered separately, as there is nothing
  // before it to search.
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
      // With a selection and no Shift, the arrow drops the selection and goes to its left end
      // instead of moving one character; VK_RIGHT does the same with the right end.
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
      if (!(StyleOf(hwnd) & ES_MULTILINE)) {
        // A spin beside the edit that takes the arrow keys steps the number, as its arrows do.
        if (HWND spin = ArrowKeysSpin(hwnd)) SendMessageA(spin, WM_KEYDOWN, static_cast<WPARAM>(vk), 0);
        break;
      }
      int start = lineStart(caret), column = caret - start;
      int target;
      if (vk == VK_UP) {
        if (start == 0) break;
        // start lies just behind a "\r\n", so start - 2 is the end of the line above. In
        // "abcd\r\nef" with the caret at 8, start is 6 and column 2; the line above starts at 0
        // and the target is 2. The min keeps the caret on a shorter line.
        int prevStart = lineStart(start - 2 < 0 ? 0 : start - 2);
        target = std::min(prevStart + column, lineEnd(prevStart));
      } else {
        int end = lineEnd(caret);
        if (end >= len) break;
        // Skips the two bytes of the line break. In "abcd\r\nef" with the caret at 3, end is 4 and
        // nextStart 6; column 3 would give 9, so the line's end at 8 is taken.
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
        // Selects the character after the caret, so that the deletion below has something to
        // remove. The Guard ends with this block, before ReplaceSelection takes the lock itself.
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

// WM_SETTEXT and undo: the whole text replaced.
LRESULT EditTextMessage(HWND hwnd, UINT message, WPARAM, LPARAM lParam) {
  switch (message) {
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
        // The old offsets belong to the old text and could lie past the end of the new one, so the
        // caret returns to the start. Undo is switched off as well: it would bring back a text
        // from before the program set this one.
        d->anchor = d->caret = 0;
        d->modified = false;
        d->canUndo = false;
      }
      EditChanged(hwnd);
      return TRUE;
    }
    default: {  // EM_UNDO, WM_UNDO
      {
        Guard g(Lock());
        Window* w = Find(hwnd);
        auto* d = DataOf<EditData>(hwnd);
        if (!w || !d || !d->canUndo) return FALSE;
        // Swapping keeps the undone text for the next undo. After "ab" became "abc", one undo
        // shows "ab" and holds "abc"; another shows "abc" again.
        std::swap(w->text, d->undo);
        d->anchor = d->caret = static_cast<int>(w->text.size());
        d->modified = true;
      }
      EditChanged(hwnd);
      return TRUE;
    }
  }
}

// The selection: read, set, replaced.
LRESULT EditSelectionMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case EM_GETSEL: {
      Guard g(Lock());
      auto* d = DataOf<EditData>(hwnd);
      if (!d) return 0;
      int a = std::min(d->anchor, d->caret), b = std::max(d->anchor, d->caret);
      if (wParam) *reinterpret_cast<DWORD*>(wParam) = static_cast<DWORD>(a);
      if (lParam) *reinterpret_cast<DWORD*>(lParam) = static_cast<DWORD>(b);
      // The packed result has 16 bits for each end, so larger offsets are capped at 0xFFFF. The
      // two optional pointers receive the full values.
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
        // A start of -1 only drops the selection. Otherwise a negative or too large end means the
        // end of the text, so 0 and -1 select everything. A start behind the end is kept that way
        // round: 5 and 2 give anchor 5 and caret 2.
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
    default:  // EM_REPLACESEL
      if (!lParam) return 0;
      // wParam says whether the change can be undone. It does not count as user input, so text cut
      // to the limit raises no EN_MAXTEXT.
      ReplaceSelection(hwnd, reinterpret_cast<LPCSTR>(lParam), false, wParam != 0);
      return 0;
  }
}

// The limit, read-only style, modified flag and whether an undo is possible.
LRESULT EditSettingMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case EM_LIMITTEXT: {
      Guard g(Lock());
      // Zero asks for the largest limit. Text already longer than a new limit is not cut; it only
      // leaves no room for more.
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
        // Read-only is checked by the typing, cut, paste and clear handlers, not by
        // ReplaceSelection, so a program can still change the text with EM_REPLACESEL.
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
    default: {  // EM_CANUNDO
      Guard g(Lock());
      auto* d = DataOf<EditData>(hwnd);
      return d && d->canUndo ? TRUE : FALSE;
    }
  }
}

// The lines of a multi-line text (separated by "\r\n").
LRESULT EditLineMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case EM_GETLINECOUNT: {
      std::string s = TextOf(hwnd);
      LRESULT lines = 1;
      // There is one line more than there are breaks: empty text has one line, and "a\r\nb\r\n"
      // has three, the last one empty.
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
    default: {  // EM_LINELENGTH
      std::string s = TextOf(hwnd);
      // wParam is a character position, not a line number; the answer is the length of the line
      // around it without its break. In "ab\r\ncd" position 5 gives start 4 and end 6, so 2.
      auto at = static_cast<size_t>(std::min<WPARAM>(wParam, s.size()));
      size_t start = at > 0 ? s.rfind('\n', at - 1) : std::string::npos;
      start = start == std::string::npos ? 0 : start + 1;
      size_t end = s.find("\r\n", start);
      return static_cast<LRESULT>((end == std::string::npos ? s.size() : end) - start);
    }
  }
}

// Copy, cut, paste and clear through the clipboard.
LRESULT EditClipboardMessage(HWND hwnd, UINT message, WPARAM, LPARAM) {
  switch (message) {
    case WM_COPY:
    case WM_CUT: {
      std::string s = TextOf(hwnd);
      {
        Guard g(Lock());
        auto* d = DataOf<EditData>(hwnd);
        // Without a selection the clipboard keeps what it holds, and WM_CUT deletes nothing.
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
      // ReplaceSelection fits the pasted text to the edit: first line only in a one-line edit,
      // upper case where asked, cut to the limit. An empty clipboard text is ignored, as it would
      // otherwise delete the selection.
      if (!text.empty() && !(StyleOf(hwnd) & ES_READONLY)) ReplaceSelection(hwnd, text, true, true);
      return 0;
    }
    default:  // WM_CLEAR
      if (!(StyleOf(hwnd) & ES_READONLY)) ReplaceSelection(hwnd, "", true, true);
      return 0;
  }
}

// The character boundary nearest a point of the client area, as PaintEdit lays the lines
// out: the line under the point, and in it the boundary nearest the point's x.
int EditIndexAt(HWND hwnd, POINT at) {
  const std::string s = TextOf(hwnd);
  const bool multi = (StyleOf(hwnd) & ES_MULTILINE) != 0;
  // The scale, the line height and the margins of 2 and 3 units must stay those of PaintEdit, or a
  // click lands beside the character it hit.
  const int scale = std::max(1, UiGetScale() / 100), lh = std::max(1, ThemeLineHeight());
  size_t start = 0;
  if (multi) {
    for (int line = (at.y - 2 * scale) / lh; line > 0; --line) {
      const size_t br = s.find("\r\n", start);
      if (br == std::string::npos) break;
      start = br + 2;
    }
  }
  size_t end = multi ? s.find("\r\n", start) : std::string::npos;
  if (end == std::string::npos) end = s.size();
  const std::string line = s.substr(start, end - start);
  const int x = at.x - 3 * scale;
  // Starts with the boundary before the first character. With characters 8 wide, x = 5 is 5 away
  // from boundary 0 and 3 from boundary 1, which wins; at x = 4 both are 4 away and the earlier
  // one stays.
  int best = 0, bestGap = std::abs(x);
  for (int i = 0; i < static_cast<int>(line.size());) {
    i = NextChar(line, i);
    const int gap = std::abs(x - ThemeTypedTextWidth(line.substr(0, static_cast<size_t>(i))));
    if (gap < bestGap) {
      best = i;
      bestGap = gap;
    }
  }
  return static_cast<int>(start) + best;
}

// A press places the caret where it is (Shift: extends the selection to there), and the
// mouse held down drags the selection's end.
LRESULT EditPress(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_LBUTTONDOWN) SetFocus(hwnd);
  // A move counts only while the button is down and this edit holds the capture, so a drag that
  // began in another window does not change the selection.
  if (message == WM_MOUSEMOVE && (!(wParam & MK_LBUTTON) || GetCapture() != hwnd)) return 0;
  const int at = EditIndexAt(hwnd, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
  MoveCaret(hwnd, at, message == WM_MOUSEMOVE || (wParam & MK_SHIFT) != 0);
  // The capture keeps the moves coming when the mouse leaves the edit during a drag; WM_LBUTTONUP
  // gives it back.
  if (message == WM_LBUTTONDOWN) SetCapture(hwnd);
  return 0;
}

// A double click selects the word under the mouse (a number, a name): the characters
// around it up to a space or a line's end, so that what is typed next replaces it.
LRESULT EditSelectWord(HWND hwnd, LPARAM lParam) {
  SetFocus(hwnd);
  const std::string s = TextOf(hwnd);
  const int at = EditIndexAt(hwnd, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
  auto blank = [&](int i) { return s[static_cast<size_t>(i)] == ' ' || s[static_cast<size_t>(i)] == '\t'; };
  auto breaks = [&](int i) { return s[static_cast<size_t>(i)] == '\r' || s[static_cast<size_t>(i)] == '\n'; };
  // The word the mouse is on: the one its boundary starts, else the one it ends.
  int probe = at < static_cast<int>(s.size()) && !breaks(at) ? at : (at > 0 ? PrevChar(s, at) : at);
  if (probe >= static_cast<int>(s.size()) || breaks(probe)) return 0;
  // A click on blanks selects the run of blanks, one on a word the word. In "10 abc" a probe of 4
  // grows to 3 on the left, where the space stops it, and to 6 on the right.
  const bool space = blank(probe);
  int from = probe, to = NextChar(s, probe);
  while (from > 0) {
    const int prev = PrevChar(s, from);
    if (breaks(prev) || blank(prev) != space) break;
    from = prev;
  }
  while (to < static_cast<int>(s.size()) && !breaks(to) && blank(to) == space) to = NextChar(s, to);
  {
    Guard g(Lock());
    auto* d = DataOf<EditData>(hwnd);
    if (!d) return 0;
    d->anchor = from;
    d->caret = to;
  }
  InvalidateRect(hwnd, nullptr, FALSE);
  return 0;
}

}  // namespace

LRESULT EditProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_NCCREATE:
      // The data must be attached before other messages arrive: handlers that find none do nothing
      // and return zero.
      Attach<EditData>(hwnd);
      return DefWindowProcA(hwnd, message, wParam, lParam);
    case WM_SETTEXT:
    case EM_UNDO:
    case WM_UNDO:
      return EditTextMessage(hwnd, message, wParam, lParam);
    case WM_CHAR:
      return EditChar(hwnd, static_cast<int>(wParam & 0xFF));
    case WM_KEYDOWN:
      return EditKey(hwnd, static_cast<int>(wParam));
    case EM_GETSEL:
    case EM_SETSEL:
    case EM_REPLACESEL:
      return EditSelectionMessage(hwnd, message, wParam, lParam);
    case EM_LIMITTEXT:
    case EM_GETLIMITTEXT:
    case EM_SETREADONLY:
    case EM_GETMODIFY:
    case EM_SETMODIFY:
    case EM_CANUNDO:
      return EditSettingMessage(hwnd, message, wParam, lParam);
    case EM_GETLINECOUNT:
    case EM_LINEINDEX:
    case EM_LINEFROMCHAR:
    case EM_LINELENGTH:
      return EditLineMessage(hwnd, message, wParam, lParam);
    case EM_SCROLLCARET:
      return TRUE;
    case WM_COPY:
    case WM_CUT:
    case WM_PASTE:
    case WM_CLEAR:
      return EditClipboardMessage(hwnd, message, wParam, lParam);
    case WM_GETDLGCODE: {
      LRESULT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
      auto* msg = reinterpret_cast<const MSG*>(lParam);
      // Enter is claimed only by an edit with both styles; elsewhere the dialog keeps it for its
      // default button. lParam is null when the dialog asks in general and not about one message.
      if ((StyleOf(hwnd) & (ES_MULTILINE | ES_WANTRETURN)) == (ES_MULTILINE | ES_WANTRETURN) && msg &&
          (msg->message == WM_KEYDOWN || msg->message == WM_CHAR) &&
          (msg->wParam == static_cast<WPARAM>(VK_RETURN) || msg->wParam == '\r')) {
        code |= DLGC_WANTALLKEYS;
      }
      return code;
    }
    case WM_LBUTTONDOWN:
    case WM_MOUSEMOVE:
      return EditPress(hwnd, message, wParam, lParam);
    case WM_LBUTTONUP:
      if (GetCapture() == hwnd) ReleaseCapture();
      return 0;
    case WM_LBUTTONDBLCLK:
      return EditSelectWord(hwnd, lParam);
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

void PaintEdit(HWND hwnd, HDC dc, const Window& w, RECT c, bool focused, bool enabled) {
  auto* d = DataOf<EditData>(hwnd);
  bool readOnly = (w.style & ES_READONLY) != 0;
  ThemeFill(dc, c, enabled && !readOnly ? kWindowBg : kFace);
  ThemeFrame(dc, c, focused ? kAccent : kBorder, 1);
  int s = std::max(1, UiGetScale() / 100);
  int lh = ThemeLineHeight();
  std::string text = w.text;
  // One star per byte keeps the length, so the selection and caret offsets still fit the masked
  // text.
  if (w.style & ES_PASSWORD) text.assign(text.size(), '*');
  int selA = d ? std::min(d->anchor, d->caret) : 0, selB = d ? std::max(d->anchor, d->caret) : 0;
  int caret = d ? d->caret : 0;
  // The composition of the input method is shown at the caret, underlined.
  std::string comp;
  if (focused) {
    HIMC imc = ImmGetContext(hwnd);
    // The first call, without a buffer, asks for the length in bytes; zero or an error leaves the
    // composition empty.
    LONG n = imc ? ImmGetCompositionStringA(imc, GCS_COMPSTR, nullptr, 0) : 0;
    if (n > 0) {
      comp.resize(static_cast<size_t>(n));
      ImmGetCompositionStringA(imc, GCS_COMPSTR, comp.data(), static_cast<DWORD>(n));
    }
  }
  int y = c.top + 2 * s;
  size_t start = 0;
  int caretX = -1, caretY = y;
  // The <= lets empty text, or the empty line behind a final break, have its own pass, so the
  // caret is drawn there too.
  while (start <= text.size() && y < c.bottom) {
    size_t end = (w.style & ES_MULTILINE) ? text.find("\r\n", start) : std::string::npos;
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    int x = c.left + 3 * s;
    RECT lr{x, y, c.right - 2, y + lh};
    // Selection behind the text.
    int a = std::clamp(selA - static_cast<int>(start), 0, static_cast<int>(line.size()));
    // The selection is cut to this line. For a line starting at 4 with 2 bytes and a selection
    // from 1 to 5, a becomes 0 and b becomes 1. A line outside the selection gets a equal to b and
    // no highlight.
    int b = std::clamp(selB - static_cast<int>(start), 0, static_cast<int>(line.size()));
    if (focused && b > a) {
      int x0 = x + ThemeTypedTextWidth(line.substr(0, static_cast<size_t>(a)));
      int x1 = x + ThemeTypedTextWidth(line.substr(0, static_cast<size_t>(b)));
      ThemeFill(dc, RECT{x0, y, x1, y + lh}, kAccent);
    }
    // A caret at the line's end belongs to this line. The next one starts two bytes later, so no
    // second line claims it.
    if (caret >= static_cast<int>(start) && caret <= static_cast<int>(end)) {
      std::string head = line.substr(0, static_cast<size_t>(caret) - start);
      // The composition is only drawn between the two halves; the window's text stays unchanged
      // until the characters arrive through WM_CHAR.
      std::string shown = head + comp + line.substr(head.size());
      ThemeTypedText(dc, lr, shown, enabled ? kText : kGrayText);
      caretX = x + ThemeTypedTextWidth(head);
      caretY = y;
      if (!comp.empty()) {
        int cw = ThemeTypedTextWidth(comp);
        ThemeFill(dc, RECT{caretX, y + lh - s, caretX + cw, y + lh}, kText);
        caretX += cw;
      }
    } else {
      ThemeTypedText(dc, lr, line, enabled ? kText : kGrayText);
    }
    if (focused && b > a) {
      // Selected text again, light on the highlight.
      int x0 = x + ThemeTypedTextWidth(line.substr(0, static_cast<size_t>(a)));
      ThemeTypedText(dc, RECT{x0, y, c.right, y + lh}, line.substr(static_cast<size_t>(a), static_cast<size_t>(b - a)),
                     kHighlightText);
    }
    if (end >= text.size()) break;
    start = end + 2;
    y += lh;
  }
  // caretX is still -1 when the caret's line was not reached above the bottom edge; then neither
  // the bar is drawn nor a caret rectangle reported.
  if (focused && caretX >= 0) {
    ThemeFill(dc, RECT{caretX, caretY, caretX + s, caretY + lh}, kText);
    UiSetCaretRect(hwnd, RECT{caretX, caretY, caretX + s, caretY + lh});
  }
}

}  // namespace stdctl
