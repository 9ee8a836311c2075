/*
 * Keeps an edit control within its length, line width and line count, and runs the file dialogs.
 * Attach takes over the limits, shows the bound string and runs OnChange once. OnChange then reads
 * the control, wraps the text or goes back to m_strKept, writes text and caret back, and keeps the
 * result for the next comparison. It does not touch the bound string; CtrlToData does that. Both
 * dialogs fill their structure with MakeOfn and hold a PaletteGuard while they are open.
 */
#include "runtime/wnd/ctrledit.h"

#include <algorithm>
#include <cstring>

#include "platform/core/files.h"
#include "platform/core/text.h"
#include "runtime/base/helpers.h"
#include "runtime/draw/ddinit.h"
#include "runtime/system/sysreport.h"

namespace {

// Counts one more than the newlines, so an empty string is one line.
int LineCount(const std::string& s) { return static_cast<int>(std::count(s.begin(), s.end(), '\n')) + 1; }

// Length of the character at i (a double-byte character is two bytes).
size_t CharAt(const std::string& s, size_t i) {
  // A lead byte at the very end has no partner and counts as one byte, so the step never passes
  // the end of the string.
  return (i + 1 < s.size() && IsDBCSLeadByte(static_cast<BYTE>(s[i]))) ? 2 : 1;
}

}  // namespace

int cCtrlEdit::Measure(const std::string& text) const {
  return m_bCountChars ? CountChars(text.c_str()) : static_cast<int>(text.size());
}

// A limit of 10 gives 19 when characters are counted, else 10.
int cCtrlEdit::ReadLimit() const { return m_bCountChars ? m_nMaxLen * 2 - 1 : m_nMaxLen; }

void cCtrlEdit::Attach(cDlg* owner, const EDITBIND* bind) {
  cCtrl::Attach(owner, bind->nId);
  m_lpStr = bind->lpStr;
  m_nMaxLen = bind->nMaxLen > 0 ? bind->nMaxLen : DEFAULT_MAX_LEN;
  m_nLineWidth = bind->nLineWidth > 0 ? bind->nLineWidth : DEFAULT_LINE_WIDTH;
  m_nMaxLines = bind->nMaxLines > 0 ? bind->nMaxLines : DEFAULT_MAX_LINES;
  m_bCountChars = bind->bCountChars;
  std::memcpy(m_nValue, bind->nValue, sizeof(m_nValue));
  m_nSelStart = m_nSelEnd = 0;
  m_bBusy = false;
  DataToCtrl();
  // The kept text is set before OnChange, which falls back on it when the bound string has too
  // many lines. m_bAttaching makes it trim such a string instead of refusing it, and leave the
  // selection alone.
  m_strKept = m_lpStr ? *m_lpStr : cStr();
  m_bAttaching = 1;
  OnChange();
  m_bAttaching = 0;
}

void cCtrlEdit::DataToCtrl() {
  if (m_lpStr) SetDlgItemString(m_hOwner, m_nId, *m_lpStr);
}

void cCtrlEdit::CtrlToData() {
  if (m_lpStr) GetDlgItemString(m_hOwner, m_nId, *m_lpStr, ReadLimit());
}

void cCtrlEdit::OnChange() {
  // Writing the text back below can raise another change notice; the flag makes such a nested call
  // return at once.
  if (m_bBusy) return;
  m_bBusy = true;
  cStr read;
  GetDlgItemString(m_hOwner, m_nId, read, ReadLimit());
  std::string text = read.Std();
  DWORD s = 0, e = 0;
  SendMessageA(m_hWnd, EM_GETSEL, reinterpret_cast<WPARAM>(&s), reinterpret_cast<LPARAM>(&e));
  m_nSelStart = static_cast<int>(s);
  m_nSelEnd = static_cast<int>(e);
  int selStart = m_nSelStart, selEnd = m_nSelEnd;
  const std::string& kept = m_strKept.Std();
  const int width = m_nLineWidth;

  if (m_nMaxLines > 0 || width > 0) {
    bool refused = false;
    // A Backspace that deleted a line break would join two lines: refused when the line
    // before the caret is already as long as a line may be.
    if (width > 0 && (GetAsyncKeyState(VK_BACK) & 0x8000) && selStart == selEnd && kept.size() == text.size() + 2 &&
        LineCount(kept) > LineCount(text)) {
      std::string before = kept.substr(0, std::min<size_t>(static_cast<size_t>(selStart), kept.size()));
      size_t cr = before.rfind('\r');
      std::string line = cr == std::string::npos ? before : before.substr(cr);
      line.erase(std::remove_if(line.begin(), line.end(), [](char c) { return c == '\r' || c == '\n'; }), line.end());
      // With width 4, "ABCD\r\nEF" and the break deleted, the line before the caret already
      // measures 4, so the kept text comes back.
      if (Measure(line) >= width) {
        text = kept;
        refused = true;
      }
    }
    if (!refused) {
      // Wrapping: a line longer than the width breaks at the last character that fits,
      // and the rest joins the line that follows.
      if (width > 0) {
        size_t start = 0;
        // With width 4, "ABCDEF\r\nGH" is cut at 4 and the old break is removed, giving
        // "ABCD\r\nEFGH"; the next pass starts at 6. Lines beyond m_nMaxLines are not wrapped, as
        // such a text is trimmed or refused below.
        for (int line = 0; line < m_nMaxLines && start <= text.size(); ++line) {
          size_t end = text.find('\r', start);
          if (end == std::string::npos) end = text.size();
          if (Measure(text.substr(start, end - start)) > width) {
            // The cut never splits a double-byte character.
            size_t cut = start;
            while (cut < end) {
              size_t next = cut + CharAt(text, cut);
              if (next > end || Measure(text.substr(start, next - start)) > width) break;
              cut = next;
            }
            if (cut == start) cut = start + CharAt(text, start);  // a width below one character
            text.insert(cut, "\r\n");
            // The caret moves with its character: two forward past an inserted break, two back
            // past a removed one.
            if (selStart >= static_cast<int>(cut)) selStart += 2;
            if (selEnd >= static_cast<int>(cut)) selEnd += 2;
            size_t join = text.find("\r\n", cut + 2);
            if (join != std::string::npos) {
              text.erase(join, 2);
              if (selStart > static_cast<int>(join)) selStart -= 2;
              if (selEnd > static_cast<int>(join)) selEnd -= 2;
            }
            end = cut;
          }
          if (end >= text.size()) break;
          start = end + 2;
        }
      }
      if (m_nMaxLines > 0 && LineCount(text) > m_nMaxLines) {
        if (m_bAttaching) {
          // A bound string with too many lines keeps the lines that fit.
          text = kept;
          size_t pos = 0;
          // Stops on the newline that ends the last permitted line. For two lines of "A\r\nB\r\nC"
          // that is position 5, and cutting at its carriage return leaves "A\r\nB".
          for (int i = 0; i < m_nMaxLines && pos != std::string::npos; ++i) {
            pos = text.find('\n', pos);
            if (pos != std::string::npos && i + 1 < m_nMaxLines) ++pos;
          }
          if (pos != std::string::npos) {
            size_t cut = pos > 0 && text[pos - 1] == '\r' ? pos - 1 : pos;
            text.erase(cut);
          }
        } else {
          // While typing, an edit that makes too many lines is undone as a whole, so the selection
          // shifts made by wrapping are dropped too.
          text = kept;
          selStart = m_nSelStart;
          selEnd = m_nSelEnd;
        }
      }
    }
    // Moves a position between the two bytes of a line break to after it, then clamps it to the
    // text, which may now be shorter.
    auto past = [&](int& p) {
      if (p > 0 && p < static_cast<int>(text.size()) && text[static_cast<size_t>(p)] == '\n' &&
          text[static_cast<size_t>(p) - 1] == '\r') {
        ++p;
      }
      p = std::clamp(p, 0, static_cast<int>(text.size()));
    };
    past(selStart);
    past(selEnd);
  }

  SetDlgItemTextA(m_hOwner, m_nId, text.c_str());
  // The selection follows the text, because setting the text resets it.
  if (!m_bAttaching) SendMessageA(m_hWnd, EM_SETSEL, static_cast<WPARAM>(selStart), static_cast<LPARAM>(selEnd));
  m_strKept = text.c_str();
  m_bBusy = false;
}

// ---- file dialogs ----

namespace {

constexpr DWORD OPEN_FLAGS =
    OFN_EXPLORER | OFN_NONETWORKBUTTON | OFN_FILEMUSTEXIST | OFN_NOCHANGEDIR | OFN_HIDEREADONLY;
constexpr DWORD SAVE_FLAGS = OPEN_FLAGS | OFN_ALLOWMULTISELECT | OFN_OVERWRITEPROMPT;

bool PaletteMode() { return !DDIsD3D() && g_DD.nBpp == 8 && lpDDPal != nullptr; }

// While a dialog is open over an 8-bit game, palette entry 0 is black so that the
// dialog's own black reads as black; afterwards the game's colour 0 comes back.
class PaletteGuard {
 public:
  // Changes the flags and hook in ofn, so it has to be built after MakeOfn and before the dialog
  // opens.
  explicit PaletteGuard(OPENFILENAMEA& ofn) : m_bOn(PaletteMode()) {
    if (!m_bOn) return;
    if (IsOSVersionAtLeast(6, 0)) {
      ofn.Flags |= OFN_ENABLEHOOK;
      ofn.lpfnHook = &SelectFileHookProc;
    }
    PALETTEENTRY black{0, 0, 0, 0};
    lpDDPal->SetEntries(0, 0, 1, &black);
  }
  ~PaletteGuard() {
    // lpDDPal is tested again because the palette may have gone while the dialog was open.
    if (m_bOn && lpDDPal) lpDDPal->SetEntries(0, 0, 1, &ScreenPalette[0]);
  }
  PaletteGuard(const PaletteGuard&) = delete;
  PaletteGuard& operator=(const PaletteGuard&) = delete;

 private:
  bool m_bOn;
};

// Only pointers are stored, so the path buffer and the strings must outlive the dialog call.
OPENFILENAMEA MakeOfn(HWND owner, char* path, int size, const char* initialDir, const char* title, const char* filter,
                      const char* defExt, DWORD flags) {
  OPENFILENAMEA ofn{};
  ofn.lStructSize = sizeof(ofn);
  ofn.hwndOwner = owner;
  ofn.hInstance = owner ? reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(owner, GWLP_HINSTANCE)) : nullptr;
  ofn.lpstrFilter = filter;
  ofn.lpstrFile = path;
  ofn.nMaxFile = static_cast<DWORD>(std::max(size, 0));
  ofn.nMaxFileTitle = MAX_PATH;
  ofn.lpstrInitialDir = initialDir;
  ofn.lpstrTitle = title;
  ofn.lpstrDefExt = defExt;
  ofn.Flags = flags;
  return ofn;
}

}  // namespace

// Returning 0 leaves each message to the dialog's default handling.
UINT_PTR SelectFileHookProc(HWND, UINT, WPARAM, LPARAM) { return 0; }

int SelectFileDialog(HWND owner, char* path, int size, const char* initialDir, const char* title, const char* filter,
                     const char* defExt, int multiSelect, V<cStr>* list) {
  if (!path || size <= 0) return 0;
  std::memset(path, 0, static_cast<size_t>(size));
  OPENFILENAMEA ofn = MakeOfn(owner, path, size, initialDir, title, filter, defExt,
                              OPEN_FLAGS | (multiSelect ? OFN_ALLOWMULTISELECT : 0));
  BOOL chosen;
  {
    // The inner block ends the guard, and so restores colour 0, as soon as the dialog closes.
    PaletteGuard palette(ofn);
    chosen = GetOpenFileNameA(&ofn);
  }
  if (!chosen) return 0;
  if (list) {
    std::vector<std::string> items;
    const char* p = path;
    const char* end = path + size;
    while (p < end && *p) {
      size_t n = strnlen(p, static_cast<size_t>(end - p));
      items.emplace_back(p, n);
      p += n + 1;
    }
    // Several files arrive as the folder followed by bare names, each zero-terminated: "C:\dir",
    // "a.bmp", "b.bmp" add two full paths. A single choice is already a full path. Results are
    // appended to the list.
    if (items.size() > 1) {
      for (size_t i = 1; i < items.size(); ++i) {
        cStr full;
        full.Format("%s\\%s", items[0].c_str(), items[i].c_str());
        list->push_back(full);
      }
    } else if (items.size() == 1) {
      list->push_back(cStr(items[0].c_str()));
    }
  }
  return 1;
}

// The path buffer must hold MAX_PATH bytes. With keep set, its present content is the name first
// offered, so it must be a terminated string.
int SelectFileDialogEx(HWND owner, char* path, const char* initialDir, const char* title, const char* filter,
                       const char* defExt, int keep) {
  if (!path) return 0;
  if (!keep) std::memset(path, 0, MAX_PATH);
  OPENFILENAMEA ofn = MakeOfn(owner, path, MAX_PATH, initialDir, title, filter, defExt, SAVE_FLAGS);
  PaletteGuard palette(ofn);
  return GetSaveFileNameA(&ofn) ? 1 : 0;
}
