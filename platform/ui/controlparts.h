// What the standard controls share (one file per control: button.cpp, statictext.cpp,
// edit.cpp, listbox.cpp, combobox.cpp, scrollbar.cpp, updown.cpp, trackbar.cpp):
// their window procedures and painters, which controls.cpp registers and calls, and the
// helpers more than one of them uses.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/uiinternal.h"

namespace stdctl {

// The control data of a window, when it is a T.
template <typename T>
T* DataOf(HWND hwnd) {
  ui::Window* w = ui::Find(hwnd);
  return w ? dynamic_cast<T*>(w->control.get()) : nullptr;
}

// Gives a window fresh control data of type T.
template <typename T>
void Attach(HWND hwnd) {
  ui::Guard g(ui::Lock());
  if (ui::Window* w = ui::Find(hwnd)) w->control = std::make_unique<T>();
}

DWORD StyleOf(HWND hwnd);
SIZE ClientOf(HWND hwnd);
// Orders texts as the sorted lists do: ASCII letters without case, bytes unsigned.
bool LessNoCase(const std::string& a, const std::string& b);
inline void Notify(HWND hwnd, WORD code) { ui::NotifyParent(hwnd, code); }
// Copies a text with its terminator into the caller's buffer; its length, LB_ERR without one.
LRESULT CopyText(const std::string& text, LPARAM buffer);

// A row of a list box or a combo box.
struct ListItem {
  std::string text;
  LPARAM data = 0;
  bool selected = false;
};

// Where a text goes into sorted rows: after the rows that equal it.
int SortedIndex(const std::vector<ListItem>& items, const std::string& text);

RECT Inset(RECT r, int d);
// The height of a row of a list as it is painted (the theme's line with a little room, at
// least the usual row grown with the scale). Rows are painted from one pixel below the
// top of their rectangle, inside its frame.
int ListRowHeight();
// A list's top row after a scroll bar's code (SB_LINEUP .. SB_BOTTOM; the thumb's codes
// go to pos), before the list keeps it within its rows.
int ScrolledTop(int top, int code, int rows, int count, int pos);
// The width of the scroll bar a list shows inside its frame, at the theme's scale.
int ListBarWidth();
void PaintRows(HDC dc, RECT c, const std::vector<ListItem>& items, int top, int cur, bool multi, bool enabled,
               bool focused, int caret);
// dir: 0 up, 1 down, 2 left, 3 right.
void PaintArrow(HDC dc, RECT r, int dir, std::uint32_t rgb);

// A vertical scroll bar drawn by a control inside itself (a dropped list's), as the scroll
// bar control draws and measures one: painted in r; what a press `at` dots along a bar of
// that length and thickness does (SB_LINEUP, SB_LINEDOWN, SB_PAGEUP, SB_PAGEDOWN,
// SB_THUMBTRACK where it takes the thumb, `grab` dots along it; SB_ENDSCROLL for nothing);
// and the position of the thumb so taken and dragged to `at`.
void PaintBarIn(HDC dc, RECT r, const ui::ScrollState& s);
int BarPress(int length, int thick, const ui::ScrollState& s, int at, int* grab);
int BarDraggedPos(int length, int thick, const ui::ScrollState& s, int at, int grab);

// A control's painter: its client rectangle c, under Lock().
using ControlPainter = void (*)(HWND hwnd, HDC dc, const ui::Window& w, RECT c, bool focused, bool enabled);

LRESULT ButtonProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT StaticProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT EditProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT ListProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT ComboProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT ComboListProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT ScrollProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT UpDownProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT TrackProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

void PaintButton(HWND hwnd, HDC dc, const ui::Window& w, RECT c, bool focused, bool enabled);
void PaintStatic(HWND hwnd, HDC dc, const ui::Window& w, RECT c, bool focused, bool enabled);
void PaintEdit(HWND hwnd, HDC dc, const ui::Window& w, RECT c, bool focused, bool enabled);
void PaintListBox(HWND hwnd, HDC dc, const ui::Window& w, RECT c, bool focused, bool enabled);
void PaintComboBox(HWND hwnd, HDC dc, const ui::Window& w, RECT c, bool focused, bool enabled);
void PaintComboList(HWND hwnd, HDC dc, const ui::Window& w, RECT c, bool focused, bool enabled);
void PaintScrollBar(HWND hwnd, HDC dc, const ui::Window& w, RECT c, bool focused, bool enabled);
void PaintUpDown(HWND hwnd, HDC dc, const ui::Window& w, RECT c, bool focused, bool enabled);
void PaintTrackbar(HWND hwnd, HDC dc, const ui::Window& w, RECT c, bool focused, bool enabled);

}  // namespace stdctl
