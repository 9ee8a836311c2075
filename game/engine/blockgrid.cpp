// The play's block grid: its cells made where first read, a row's used part or its rest at once.
#include "game/engine/blockgrid.h"

#include <memory>
#include <new>
#include <utility>

#include "runtime/base/containers.h"

// Hands out cells from memory reserved in one piece but constructed one row part at a time. Start
// reserves it and records the layout, a row part's first read goes to MakeRowPart, and clear
// destroys the parts marked in m_vMade, so the marks must match what has been constructed. The
// checked read resets its scratch cell on a bad index, so an earlier stray write does not show.
cBlockType& cBlockGrid::At(int i) {
  if (i >= 0 && static_cast<std::size_t>(i) < m_nSize) return (*this)[static_cast<std::size_t>(i)];
  ReportIndexError("V", i, Size(), static_cast<int>(sizeof(cBlockType)));
  thread_local cBlockType scratch;
  scratch = cBlockType();
  return scratch;
}

void cBlockGrid::clear() {
  if (m_pCells != nullptr) {
    for (std::size_t row = 0; row < m_nRows; ++row) {
      cBlockType* first = m_pCells + (row << m_nShift);
      // An unmarked part is still raw memory, on which no destructor may run.
      if (m_vMade[row] & kUsedPart) std::destroy(first, first + m_nUsedCols);
      if (m_vMade[row] & kTailPart) std::destroy(first + m_nUsedCols, m_pCells + ((row + 1) << m_nShift));
    }
    std::allocator<cBlockType>().deallocate(m_pCells, m_nSize);
  }
  m_pCells = nullptr;
  m_nSize = m_nRows = m_nShift = m_nColMask = 0;
  m_nUsedCols = 1;
  m_vMade.clear();
  m_Source = nullptr;
}

void cBlockGrid::Start(int rows, int shift, int usedCols, const cBlockType& empty, CellSource source) {
  clear();
  const std::size_t pitch = std::size_t{1} << shift;
  // 512 rows with shift 9 give a pitch of 512 and 262144 cells; index 1029 is then row 2, column
  // 5.
  const std::size_t n = static_cast<std::size_t>(rows) * pitch;
  m_vMade.assign(static_cast<std::size_t>(rows), 0);
  m_Empty = empty;
  // Fresh pages of a large allocation are not touched until a cell is made in them.
  m_pCells = std::allocator<cBlockType>().allocate(n);
  // The sizes follow the allocation: if that throws, size() still reports 0 and clear has nothing
  // to destroy.
  m_nSize = n;
  m_nRows = static_cast<std::size_t>(rows);
  m_nShift = static_cast<std::size_t>(shift);
  m_nColMask = pitch - 1;
  m_nUsedCols = static_cast<std::size_t>(usedCols);
  m_Source = std::move(source);
}

void cBlockGrid::MakeRowPart(std::size_t row, unsigned char part) {
  cBlockType* first = m_pCells + (row << m_nShift);
  if (part == kTailPart) {
    std::uninitialized_fill(first + m_nUsedCols, m_pCells + ((row + 1) << m_nShift), m_Empty);
  } else {
    std::size_t col = 0;
    try {
      for (; col < m_nUsedCols; ++col) std::construct_at(first + col, m_Source(col, row));
    } catch (...) {
      // col counts the cells constructed so far, so just these are undone; the mark stays unset
      // and the next read tries again.
      std::destroy(first, first + col);
      throw;
    }
  }
  m_vMade[row] |= part;
}
