// Menu cursor stack: the cursor of every open menu level of the game's scenes.
//
// Opening a sub-menu pushes a cursor, closing it pops back to the cursor of the
// menu below. MoveGrid and MoveList turn the frame's newly pressed direction keys
// into a new cursor position and its screen position.
#pragma once

#include <cstdint>

#include "platform/core/wintypes.h"
#include "runtime/base/containers.h"

// Direction bits of the word of newly pressed buttons.
constexpr WORD MENUKEY_LEFT = 1;
constexpr WORD MENUKEY_RIGHT = 2;
constexpr WORD MENUKEY_UP = 4;
constexpr WORD MENUKEY_DOWN = 8;

// One cursor: column and row index, and the screen position of the cursor.
struct MENUCURSOR {
  int32_t nCol;
  int32_t nRow;
  int32_t nX;
  int32_t nY;
};

bool operator==(const MENUCURSOR& a, const MENUCURSOR& b);

class cMenuCursor {
 public:
  cMenuCursor();
  cMenuCursor(const cMenuCursor& other);
  cMenuCursor& operator=(const cMenuCursor& other);

  // The current cursor (top of the stack) and the one below it (null when the
  // stack holds one entry). Both are refreshed after every change of the stack.
  MENUCURSOR* m_lpCur = nullptr;
  MENUCURSOR* m_lpPrev = nullptr;
  V<MENUCURSOR> m_vStack;

  // A single cleared cursor, as every scene sets when a menu opens.
  void Reset();
  // Appends a cleared cursor, or with mode 1 a copy of the cursor below it; the
  // new entry becomes current. Returns the previous cursor.
  MENUCURSOR* Push(int nMode);
  // With at least two entries: removes the top. The entry below becomes current;
  // mode 0 clears it, mode 1 keeps it, mode 2 gives it the removed cursor's values.
  void Pop(int nMode);
  int Depth() const { return static_cast<int>(m_vStack.size()); }

  // Grid with wrap-around; the screen position is origin + cell size × index.
  void MoveGrid(WORD wKeys, int nOriginX, int nOriginY, int nCellW, int nCellH, int nCols, int nRows);
  // Scrolling list with a visible window of nVisible items; nFirst is the first
  // visible index (in and out). With bPage, right and left turn pages.
  void MoveList(WORD wKeys, BOOL bVertical, int& nFirst, int nOrigin, int nStep, int nCross, int nVisible, int nCount,
                BOOL bPage);

 private:
  void Update();
};
