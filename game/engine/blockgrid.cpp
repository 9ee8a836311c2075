// The play's block grid: its cells made as a stage starts, the columns past the stage's when first read.
#include "game/engine/blockgrid.h"

#include <memory>
#include <new>

#include "runtime/base/containers.h"

cBlockType& cBlockGrid::At(int i) {
  if (i >= 0 && static_cast<std::size_t>(i) < m_nSize) return (*this)[static_cast<std::size_t>(i)];
  ReportIndexError("V", i, Size(), static_cast<int>(sizeof(cBlockType)));
  thread_local cBlockType scratch;
  scratch = cBlockType();
  return scratch;
}

void cBlockGrid::clear() {
  if (m_pCells != nullptr) {
    for (std::size_t k = 0; k < m_nAppended; ++k) {
      std::destroy_at(m_pCells + ((k / m_nUsedCols) << m_nShift) + k % m_nUsedCols);
    }
    for (std::size_t row = 0; row < m_nRows; ++row) {
      if (m_vTailMade[row]) {
        std::destroy(m_pCells + (row << m_nShift) + m_nUsedCols, m_pCells + ((row + 1) << m_nShift));
      }
    }
    std::allocator<cBlockType>().deallocate(m_pCells, m_nSize);
  }
  m_pCells = nullptr;
  m_nSize = m_nRows = m_nShift = m_nColMask = m_nAppended = 0;
  m_nUsedCols = 1;
  m_vTailMade.clear();
}

void cBlockGrid::Start(int rows, int shift, int usedCols, const cBlockType& empty) {
  clear();
  const std::size_t pitch = std::size_t{1} << shift;
  const std::size_t n = static_cast<std::size_t>(rows) * pitch;
  m_vTailMade.assign(static_cast<std::size_t>(rows), 0);
  m_Empty = empty;
  // Fresh pages of a large allocation are not touched until a cell is made in them.
  m_pCells = std::allocator<cBlockType>().allocate(n);
  m_nSize = n;
  m_nRows = static_cast<std::size_t>(rows);
  m_nShift = static_cast<std::size_t>(shift);
  m_nColMask = pitch - 1;
  m_nUsedCols = static_cast<std::size_t>(usedCols);
}

cBlockType& cBlockGrid::Append(const cBlockType& cell) {
  const std::size_t k = m_nAppended;
  cBlockType* at = m_pCells + ((k / m_nUsedCols) << m_nShift) + k % m_nUsedCols;
  std::construct_at(at, cell);
  ++m_nAppended;
  return *at;
}

void cBlockGrid::MakeRowTail(std::size_t row) {
  if (m_vTailMade[row]) return;
  std::uninitialized_fill(m_pCells + (row << m_nShift) + m_nUsedCols, m_pCells + ((row + 1) << m_nShift), m_Empty);
  m_vTailMade[row] = 1;
}
