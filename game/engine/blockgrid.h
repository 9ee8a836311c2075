// The play's block grid: rows of a power-of-two pitch, so that a cell is found by shifting
// its row, of which the stage with its margins uses the first columns. No cell is made
// before it is first reached: the first read of a row makes its used cells, from the
// grid's source of them (the stage's blocks as the set-up found them), and the first read
// of a cell past them makes the rest of the row, as copies of the empty cell; until then
// the row's memory is never touched. A 512 x 512 stage's grid is about 70 MB, of which
// play reaches the rows around the view and the figures that move, and making it all
// faulted in tens of megabytes at every start.
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include "game/engine/objects.h"

class cBlockGrid {
 public:
  // The cell to copy into used cell (col, row) of the grid; the reference needs to hold
  // only until the next call.
  using CellSource = std::function<const cBlockType&(std::size_t col, std::size_t row)>;

  cBlockGrid() = default;
  cBlockGrid(const cBlockGrid&) = delete;
  cBlockGrid& operator=(const cBlockGrid&) = delete;
  ~cBlockGrid() { clear(); }

  std::size_t size() const { return m_nSize; }
  int Size() const { return static_cast<int>(m_nSize); }
  // Cell i, below size().
  cBlockType& operator[](std::size_t i) {
    const std::size_t row = i >> m_nShift;
    const unsigned char part = (i & m_nColMask) < m_nUsedCols ? kUsedPart : kTailPart;
    if (!(m_vMade[row] & part)) [[unlikely]]
      MakeRowPart(row, part);
    return m_pCells[i];
  }
  // The checked accessor of V: an index outside the grid is reported (the window closes)
  // and gets a scratch cell, so that writes never land in the grid.
  cBlockType& At(int i);

  // Destroys the cells and releases the memory.
  void clear();
  // Leaves room for `rows` rows of 1 << shift cells, none made yet: the first usedCols
  // cells of a row are made as copies of what `source` gives for them, the others as
  // copies of `empty`. Throws std::bad_alloc (the grid is then empty); so does a read that
  // makes cells (the row part is then not made).
  void Start(int rows, int shift, int usedCols, const cBlockType& empty, CellSource source);

 private:
  static constexpr unsigned char kUsedPart = 1, kTailPart = 2;
  void MakeRowPart(std::size_t row, unsigned char part);

  cBlockType* m_pCells = nullptr;
  std::size_t m_nSize = 0, m_nRows = 0, m_nShift = 0, m_nColMask = 0, m_nUsedCols = 1;
  // Per row: the parts made (kUsedPart, kTailPart).
  std::vector<unsigned char> m_vMade;
  cBlockType m_Empty;
  CellSource m_Source;
};
