/*
 * Keeps one cursor per open menu level on a stack and turns direction keys into moves of the top
 * one. Reset, Push and Pop change the stack and finish with Update, because m_lpCur and m_lpPrev
 * point into the vector's storage. MoveGrid and MoveList then work through m_lpCur, changing first
 * the index and then the screen position derived from it.
 */
#include "runtime/menu/menucursor.h"

#include <algorithm>

bool operator==(const MENUCURSOR& a, const MENUCURSOR& b) {
  return a.nCol == b.nCol && a.nRow == b.nRow && a.nX == b.nX && a.nY == b.nY;
}

cMenuCursor::cMenuCursor() { Reset(); }

// Copying the pointers would leave them aimed at the other object's vector, so they are taken from
// the copied stack.
cMenuCursor::cMenuCursor(const cMenuCursor& other) : m_vStack(other.m_vStack) { Update(); }

cMenuCursor& cMenuCursor::operator=(const cMenuCursor& other) {
  if (this != &other) {
    m_vStack = other.m_vStack;
    Update();
  }
  return *this;
}

// The stack's storage moves when it grows, so both pointers are taken afresh.
void cMenuCursor::Update() {
  const size_t n = m_vStack.size();
  m_lpCur = n >= 1 ? &m_vStack[n - 1] : nullptr;
  m_lpPrev = n >= 2 ? &m_vStack[n - 2] : nullptr;
}

void cMenuCursor::Reset() {
  m_vStack.clear();
  m_vStack.push_back(MENUCURSOR{});
  Update();
}

MENUCURSOR* cMenuCursor::Push(int nMode) {
  MENUCURSOR entry{};
  if (nMode == 1 && !m_vStack.empty()) entry = m_vStack.back();
  m_vStack.push_back(entry);
  Update();
  // The result points into the stack and holds until the stack changes again.
  return m_lpPrev;
}

void cMenuCursor::Pop(int nMode) {
  // The last entry stays, so m_lpCur remains usable for the move methods, which do not test it.
  if (m_vStack.size() < 2) return;
  const MENUCURSOR removed = m_vStack.back();
  m_vStack.pop_back();
  MENUCURSOR& below = m_vStack.back();
  if (nMode == 0) {
    below = MENUCURSOR{};
  } else if (nMode == 2) {
    below = removed;
  }
  Update();
}

void cMenuCursor::MoveGrid(WORD wKeys, int nOriginX, int nOriginY, int nCellW, int nCellH, int nCols, int nRows) {
  // A grid without columns or rows has no cell to wrap into: nothing moves, so the
  // cursor never takes the index -1.
  if (nCols <= 0 || nRows <= 0) return;
  MENUCURSOR& cur = *m_lpCur;
  // With both bits of an axis set, left wins over right and up over down.
  if (wKeys & MENUKEY_LEFT) {
    cur.nCol--;
  } else if (wKeys & MENUKEY_RIGHT) {
    cur.nCol++;
  }
  if (wKeys & MENUKEY_UP) {
    cur.nRow--;
  } else if (wKeys & MENUKEY_DOWN) {
    cur.nRow++;
  }
  if (cur.nRow < 0) {
    cur.nRow = nRows - 1;
  } else if (cur.nRow >= nRows) {
    cur.nRow = 0;
  }
  if (cur.nCol < 0) {
    cur.nCol = nCols - 1;
  } else if (cur.nCol >= nCols) {
    cur.nCol = 0;
  }
  cur.nX = nOriginX + nCellW * cur.nCol;
  cur.nY = nOriginY + nCellH * cur.nRow;
}

void cMenuCursor::MoveList(WORD wKeys, BOOL bVertical, int& nFirst, int nOrigin, int nStep, int nCross, int nVisible,
                           int nCount, BOOL bPage) {
  MENUCURSOR& cur = *m_lpCur;
  int& nPos = bVertical ? cur.nRow : cur.nCol;

  if (wKeys & MENUKEY_UP) {
    if (nPos - nFirst < 1) nFirst--;
    nPos--;
  } else if (wKeys & MENUKEY_DOWN) {
    // On the last visible row the window moves along: with 5 visible, first 0 and position 4, down
    // gives first 1 and position 5.
    if (nPos - nFirst >= nVisible - 1) nFirst++;
    nPos++;
  }

  if (bPage) {
    if (wKeys & MENUKEY_RIGHT) {
      // A page is nVisible - 1, which keeps one item in view. With 12 items, 5 visible, first 0
      // and position 2, right gives 4 and 6, then 7 (clamped from 8) and 10, then position 11.
      if (nFirst == nCount - nVisible) {
        nPos = nCount - 1;
      } else {
        nFirst += nVisible - 1;
        nPos += nVisible - 1;
      }
    } else if (wKeys & MENUKEY_LEFT) {
      if (nFirst != 0) {
        nFirst -= nVisible - 1;
        nPos -= nVisible - 1;
      } else {
        nPos = 0;
      }
    }
  }

  // An empty list has no last item: the position stays at 0 instead of -1.
  nPos = std::max(0, std::min(nPos, nCount - 1));
  nFirst = std::max(0, std::min(nFirst, std::max(0, nCount - nVisible)));

  const int nAlong = nOrigin + nStep * (nPos - nFirst);
  if (bVertical) {
    cur.nY = nAlong;
    cur.nX = nCross;
  } else {
    cur.nX = nAlong;
    cur.nY = nCross;
  }
}
