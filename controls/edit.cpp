/*
 * Keeps the text of a bound edit box within its limits as it changes. Attach shows the bound
 * string and runs OnChange once; later changes take the same path: read the text, refuse or wrap
 * it, write it back if it differs, and restore the selection. m_strKeep carries the last accepted
 * text from one change to the next, and a refused change falls back to it. The bound string itself
 * is written only by CtrlToData.
 */
#include "controls/edit.h"

#include <string>
#include <vector>

#include "runtime/base/helpers.h"

namespace {

// Text without a break, even empty text, gives one line, so the result is never empty; a trailing
// break adds an empty last line.
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (;;) {
    size_t cr = text.find("\r\n", start);
    if (cr == std::string::npos) {
      lines.push_back(text.substr(start));
      return lines;
    }
    lines.push_back(text.substr(start, cr - start));
    start = cr + 2;
  }
}

std::string JoinLines(const std::vector<std::string>& lines) {
  std::string out;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i) out += "\r\n";
    out += lines[i];
  }
  return out;
}

int LineCount(const std::string& text) {
  int n = 1;
  for (char c : text) n += c == '\n' ? 1 : 0;
  return n;
}

// The byte length of the longest start of a line that stays within the width, never
// splitting a double-byte character.
size_t FitLength(const std::string& line, int width, bool chars) {
  size_t i = 0;
  int used = 0;
  while (i < line.size()) {
    size_t step = IsDBCSChar(line.c_str() + i) ? 2 : 1;
    // With chars set, a double-byte character costs 1, otherwise its 2 bytes. At width 5 in bytes,
    // three such characters add up to 2, 4, then 6, so the result is 4.
    int cost = chars ? 1 : static_cast<int>(step);
    if (used + cost > width) break;
    used += cost;
    i += step;
  }
  return i;
}

}  // namespace

cCtrlEdit::cCtrlEdit(const cCtrlEdit& o)
    : cCtrlBound(o),
      m_lpStr(o.m_lpStr),
      m_nMaxLength(o.m_nMaxLength),
      m_bDoubleWidth(o.m_bDoubleWidth),
      m_nLineWidth(o.m_nLineWidth),
      m_nMaxLines(o.m_nMaxLines),
      m_bAttaching(o.m_bAttaching),
      m_strKeep(o.m_strKeep),
      m_nSelStart(o.m_nSelStart),
      m_nSelEnd(o.m_nSelEnd) {
  for (int i = 0; i < 4; ++i) m_nOption[i] = o.m_nOption[i];
}

cCtrlEdit& cCtrlEdit::operator=(const cCtrlEdit& o) {
  AssignCtrlFields(*this, o);
  m_lpStr = o.m_lpStr;
  m_nMaxLength = o.m_nMaxLength;
  m_bDoubleWidth = o.m_bDoubleWidth;
  m_nLineWidth = o.m_nLineWidth;
  m_nMaxLines = o.m_nMaxLines;
  return *this;
}

int cCtrlEdit::Measure(const std::string& line) const {
  return m_bDoubleWidth ? CountChars(line.c_str()) : static_cast<int>(line.size());
}

void cCtrlEdit::Attach(cDlg* owner, const EDITBIND* bind) {
  m_nBoundKind = 2;
  cCtrl::Attach(owner, static_cast<WORD>(bind->nId));
  m_lpStr = bind->lpStr;
  m_nMaxLength = bind->nMaxLength > 0 ? bind->nMaxLength : 4096;
  m_nLineWidth = bind->nLineWidth > 0 ? bind->nLineWidth : 1024;
  m_nMaxLines = bind->nMaxLines > 0 ? bind->nMaxLines : 32;
  m_bDoubleWidth = bind->bDoubleWidth;
  for (int i = 0; i < 4; ++i) m_nOption[i] = bind->nOption[i];
  m_strKeep = m_lpStr ? *m_lpStr : cStr();
  SetWindowTextA(m_hWnd, m_strKeep.c_str());
  // While this is set, OnChange cuts surplus lines off; otherwise it would go back to m_strKeep,
  // which at this point holds the same overlong text.
  m_bAttaching = 1;
  OnChange();
  m_bAttaching = 0;
}

void cCtrlEdit::DataToCtrl() {
  if (m_lpStr && m_hOwner) SetDlgItemString(m_hOwner, m_nId, *m_lpStr);
}

void cCtrlEdit::CtrlToData() {
  if (m_lpStr && m_hWnd) GetDlgItemString(m_hOwner, m_nId, *m_lpStr, ReadLimit());
}

void cCtrlEdit::OnChange() {
  if (m_bBusy || !m_hWnd) return;
  m_bBusy = 1;
  cStr read;
  GetDlgItemString(m_hOwner, m_nId, read, ReadLimit());
  std::string text = read.c_str();
  DWORD start = 0, end = 0;
  SendMessageA(m_hWnd, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  m_nSelStart = static_cast<int>(start);
  m_nSelEnd = static_cast<int>(end);
  int selStart = m_nSelStart, selEnd = m_nSelEnd;
  std::string keep = m_strKeep.c_str();
  bool chars = m_bDoubleWidth != 0;

  if (m_nMaxLines > 0 || m_nLineWidth > 0) {
    // A line break removed with Backspace may not join two lines into one too long.
    bool refused = false;
    // Backspace at the start of a line removes the two bytes of the break before it, leaving the
    // text 2 bytes shorter and the caret at the join. If the line before the join already fills
    // the width, the kept text comes back.
    if ((GetAsyncKeyState(VK_BACK) & 0x8000) && selStart == selEnd && keep.size() == text.size() + 2 &&
        LineCount(keep) > LineCount(text)) {
      std::string before = keep.substr(0, std::min(keep.size(), static_cast<size_t>(selStart)));
      size_t cr = before.rfind('\r');
      std::string line = cr == std::string::npos ? before : before.substr(cr);
      if (Measure(line) >= m_nLineWidth) {
        text = keep;
        refused = true;
      }
    }
    if (!refused) {
      // Wrapping: a line longer than the width breaks where it fits, and its rest joins
      // the following line, which is checked in turn.
      std::vector<std::string> lines = SplitLines(text);
      int width = m_nLineWidth > 0 ? m_nLineWidth : 1024;
      size_t offset = 0;
      for (size_t i = 0; i < lines.size() && static_cast<int>(i) < m_nMaxLines; ++i) {
        if (Measure(lines[i]) > width) {
          size_t fit = FitLength(lines[i], width, chars);
          std::string rest = lines[i].substr(fit);
          lines[i].resize(fit);
          size_t at = offset + fit;
          // The inserted break pushes positions behind it on by 2. At width 4, "abcdef" with the
          // caret at 6 becomes "abcd", a break and "ef", and the caret moves to 8.
          if (static_cast<size_t>(selStart) >= at) selStart += 2;
          if (static_cast<size_t>(selEnd) >= at) selEnd += 2;
          if (i + 1 < lines.size()) {
            lines[i + 1] = rest + lines[i + 1];
          } else {
            lines.push_back(rest);
          }
        }
        offset += lines[i].size() + 2;
      }
      if (static_cast<int>(lines.size()) > m_nMaxLines) {
        // A typed change that needs too many lines is dropped whole, so that typing in the middle
        // never pushes the last line out.
        if (m_bAttaching) {
          lines.resize(static_cast<size_t>(m_nMaxLines));
          text = JoinLines(lines);
        } else {
          text = keep;
          selStart = m_nSelStart;
          selEnd = m_nSelEnd;
        }
      } else {
        text = JoinLines(lines);
      }
    }
  }
  auto settle = [&](int pos) {
    // A position between the two bytes of a break moves behind it, and none is left past the end
    // of a text that got shorter.
    if (pos > 0 && static_cast<size_t>(pos) < text.size() && text[static_cast<size_t>(pos)] == '\n' &&
        text[static_cast<size_t>(pos) - 1] == '\r') {
      ++pos;
    }
    return std::min(pos, static_cast<int>(text.size()));
  };
  selStart = settle(selStart);
  selEnd = settle(selEnd);
  char current[cStr::WORK_BUFFER];
  current[0] = 0;
  GetWindowTextA(m_hWnd, current, sizeof(current));
  // SetWindowTextA resets the caret, so an unchanged text is not written, and the selection is set
  // after the text.
  if (text != current) SetWindowTextA(m_hWnd, text.c_str());
  if (!m_bAttaching) SendMessageA(m_hWnd, EM_SETSEL, static_cast<WPARAM>(selStart), selEnd);
  m_strKeep = text.c_str();
  m_bBusy = 0;
}
