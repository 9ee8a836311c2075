// The play's block grid: rows of a power-of-two pitch, so that a cell is found by shifting
// its row, of which the stage with its margins uses the first columns. The cells past those
// are made only when one of them is first reached (a block summoned there, a figure past the
// stage's edge), each row's at once, as copies of the empty cell; until then their memory is
// never touched. A 512-wide stage has a pitch of 1024: half of its grid is such cells, and
// making them faulted in tens of megabytes at every start.
#pragma once

#include <cstddef>
#include <vector>

#include "game/engine/objects.h"

class cBlockGrid {
 public:
  cBlockGrid() = default;
  cBlockGrid(const cBlockGrid&) = delete;
  cBlockGrid& operator=(const cBlockGrid&) = delete;
  ~cBlockGrid() { clear(); }

  std::size_t size() const { return m_nSize; }
  int Size() const { return static_cast<int>(m_nSize); }
  // Cell i, below size().
  cBlockType& operator[](std::size_t i) {
    if ((i & m_nColMask) >= m_nUsedCols) [[unlikely]]
      MakeRowTail(i >> m_nShift);
    return m_pCells[i];
  }
  // The checked accessor of V: an index outside the grid is reported (the window closes)
  // and gets a scratch cell, so that writes never land in the grid.
  cBlockType& At(int i);

  // Destroys the cells and releases the memory.
  void clear();
  // Leaves room for `rows` rows of 1 << shift cells, none made yet: Append makes the first
  // usedCols cells of each row in order, the others become copies of `empty` when first
  // read. Throws std::bad_alloc (the grid is then empty).
  void Start(int rows, int shift, int usedCols, const cBlockType& empty);
  // Makes the next used cell (row by row) as a copy of `cell` and returns it.
  cBlockType& Append(const cBlockType& cell);

 private:
  void MakeRowTail(std::size_t row);

  cBlockType* m_pCells = nullptr;
  std::size_t m_nSize = 0, m_nRows = 0, m_nShift = 0, m_nColMask = 0, m_nUsedCols = 1;
  // The used cells made by Append so far.
  std::size_t m_nAppended = 0;
  // Per row: its cells past the used columns are made.
  std::vector<unsigned char> m_vTailMade;
  cBlockType m_Empty;
};
