// cCellLayer<T>: one layer of a stage's cells (blocks, characters or items).
//
// A stage has up to 512 x 512 cells per layer and a file stores only the occupied ones,
// so a layer does not build an object for every cell: a cell nobody wrote to is the
// layer's blank cell, and only the cells written to get an object of their own. Those
// objects live in chunks that never move, so a reference to a cell stays valid while
// other cells get theirs. Reading through a const layer never creates anything; writing
// through a non-const one (operator[], At) gives the cell its own object first, a copy of
// the blank.
//
// An operation that treats every cell alike (a check, an inheritance refresh, a write)
// need not visit each blank cell: ForEachStored visits the blank once and each own cell.
//
// For the editor's undo snapshots a layer notes which runs of consecutive cells were
// reached for writing since the notes were last cleared, so that a snapshot copies only
// those runs and shares the others with the snapshot before it.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "runtime/base/containers.h"

template <class T>
class cCellLayer {
 public:
  cCellLayer() = default;
  // n blank cells.
  explicit cCellLayer(size_t n) : m_vSlot(n, 0) {}
  cCellLayer(const cCellLayer& src) : m_vSlot(src.m_vSlot.size(), 0), m_Blank(src.m_Blank) {
    m_bBlankChanged = src.m_bBlankChanged;
    m_vOwner.reserve(src.m_vOwner.size());
    for (size_t k = 0; k < src.m_vOwner.size(); ++k) Emplace(static_cast<size_t>(src.m_vOwner[k]), src.OwnAt(k));
  }
  cCellLayer(cCellLayer&& src) noexcept { swap(src); }
  cCellLayer& operator=(const cCellLayer& src) {
    if (this != &src) {
      cCellLayer copy(src);
      swap(copy);
    }
    return *this;
  }
  cCellLayer& operator=(cCellLayer&& src) noexcept {
    if (this != &src) {
      cCellLayer gone(std::move(src));
      swap(gone);
    }
    return *this;
  }
  ~cCellLayer() { DestroyOwn(); }

  size_t size() const { return m_vSlot.size(); }
  int Size() const { return static_cast<int>(m_vSlot.size()); }
  bool empty() const { return m_vSlot.empty(); }

  const T& operator[](size_t i) const {
    const uint32_t slot = m_vSlot[i];
    return slot ? OwnAt(slot - 1) : m_Blank;
  }
  T& operator[](size_t i) {
    Note(i);
    const uint32_t slot = m_vSlot[i];
    return slot ? OwnAt(slot - 1) : Materialize(i);
  }
  // As V<T>::At: a bad index is reported and gets a scratch element.
  T& At(int i) {
    if (i < 0 || i >= Size()) return IndexError(i);
    return (*this)[static_cast<size_t>(i)];
  }
  const T& At(int i) const {
    if (i < 0 || i >= Size()) return const_cast<cCellLayer*>(this)->IndexError(i);
    return (*this)[static_cast<size_t>(i)];
  }

  // The value every cell without its own object has.
  const T& Blank() const { return m_Blank; }
  // How many cells have their own object.
  size_t OwnCount() const { return m_vOwner.size(); }
  bool HasOwn(size_t i) const { return m_vSlot[i] != 0; }

  // The object that holds cell i: its own, or the blank shared by every cell without one.
  // Only for a change that every cell with the same value would undergo alike (the
  // record base's write, for example, ends a stored name at its first NUL).
  T& Stored(size_t i) {
    Note(i);
    const uint32_t slot = m_vSlot[i];
    if (slot) return OwnAt(slot - 1);
    m_bBlankChanged = true;
    return m_Blank;
  }
  // Calls each(T&) for the blank and for every own cell. each must treat every cell alike
  // (not depend on where the cell lies), since the blank stands for many cells.
  template <class Each>
  void ForEachStored(Each each) {
    m_nNoteToken = 0;  // every cell may change
    m_bBlankChanged = true;
    each(m_Blank);
    for (size_t k = 0; k < m_vOwner.size(); ++k) each(OwnAt(k));
  }

  // Appends the numbers of the cells that are not empty (T::IsEmpty), in order.
  void ListOccupied(std::vector<int32_t>& out) const {
    const bool blankOccupied = !m_Blank.IsEmpty();
    for (size_t i = 0; i < m_vSlot.size(); ++i) {
      const uint32_t slot = m_vSlot[i];
      if (slot ? !OwnAt(slot - 1).IsEmpty() : blankOccupied) out.push_back(static_cast<int32_t>(i));
    }
  }

  // Empties the layer and releases its storage.
  void clear() {
    cCellLayer none;
    swap(none);
  }
  // Keeps the first n cells; cells added are new (default) cells.
  void resize(size_t n) {
    if (n == size()) return;
    cCellLayer next(n);
    next.m_Blank = m_Blank;
    next.m_bBlankChanged = m_bBlankChanged;
    for (size_t k = 0; k < m_vOwner.size(); ++k) {
      const auto i = static_cast<size_t>(m_vOwner[k]);
      if (i < n) next.Emplace(i, OwnAt(k));
    }
    if (m_bBlankChanged) {
      for (size_t i = size(); i < n; ++i) next.Emplace(i);
    }
    swap(next);
  }
  void Assign(const cCellLayer& src) { *this = src; }
  void swap(cCellLayer& other) noexcept {
    m_vSlot.swap(other.m_vSlot);
    m_vOwner.swap(other.m_vOwner);
    m_vChunk.swap(other.m_vChunk);
    std::swap(m_Blank, other.m_Blank);
    std::swap(m_bBlankChanged, other.m_bBlankChanged);
    m_vWritten.swap(other.m_vWritten);
    std::swap(m_nNoteToken, other.m_nNoteToken);
  }

  // Write notes: runs of RUN_CELLS cells (cell i is in run i >> RUN_SHIFT).
  static constexpr size_t RUN_SHIFT = 6;
  static constexpr size_t RUN_CELLS = size_t{1} << RUN_SHIFT;
  size_t RunCount() const { return (size() + RUN_CELLS - 1) >> RUN_SHIFT; }
  // Whether a cell of the run may have changed since the notes were cleared; every run
  // counts as written until they are cleared the first time (a new or copied layer).
  bool RunWritten(size_t run) const { return m_nNoteToken == 0 || m_vWritten[run] != 0; }
  // Clears the notes. The token returned is the layer's until the notes are cleared again
  // or the layer is replaced, so a snapshot taker can tell that its notes are its own.
  uint64_t ClearWritten() {
    static std::atomic<uint64_t> s_nLastToken{0};
    m_vWritten.assign(RunCount(), 0);
    m_nNoteToken = ++s_nLastToken;
    return m_nNoteToken;
  }
  uint64_t NoteToken() const { return m_nNoteToken; }

  // A layer of n cells for a new grid shape: visit(take) calls take(to, from) for each
  // cell `to` that keeps the value of src's cell `from`; every other cell is a new cell.
  // Cells that keep src's blank share the new layer's blank instead of getting objects.
  template <class Visit>
  static cCellLayer Regrid(const cCellLayer& src, size_t n, Visit visit) {
    cCellLayer out(n);
    out.m_Blank = src.m_Blank;
    out.m_bBlankChanged = src.m_bBlankChanged;
    std::vector<bool> kept(out.m_bBlankChanged ? n : 0, false);
    visit([&](size_t to, size_t from) {
      if (out.HasOwn(to)) {
        out.OwnAt(out.m_vSlot[to] - 1) = src[from];
      } else if (src.HasOwn(from)) {
        out.Emplace(to, src[from]);
      }
      if (!kept.empty()) kept[to] = true;
    });
    // Where the blank is no longer a new cell, the cells not kept get new objects.
    for (size_t i = 0; i < kept.size(); ++i) {
      if (!kept[i] && !out.HasOwn(i)) out.Emplace(i);
    }
    return out;
  }

  bool operator==(const cCellLayer& other) const {
    if (size() != other.size()) return false;
    for (size_t i = 0; i < size(); ++i) {
      if (!((*this)[i] == other[i])) return false;
    }
    return true;
  }
  bool operator!=(const cCellLayer& other) const { return !(*this == other); }

  // Read-only iteration over every cell in index order.
  class const_iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = T;
    using difference_type = std::ptrdiff_t;
    using pointer = const T*;
    using reference = const T&;
    const_iterator() = default;
    const_iterator(const cCellLayer* layer, size_t i) : m_lpLayer(layer), m_nIndex(i) {}
    const T& operator*() const { return (*m_lpLayer)[m_nIndex]; }
    const T* operator->() const { return &(*m_lpLayer)[m_nIndex]; }
    const_iterator& operator++() {
      ++m_nIndex;
      return *this;
    }
    const_iterator operator++(int) {
      const_iterator before = *this;
      ++m_nIndex;
      return before;
    }
    bool operator==(const const_iterator& other) const { return m_nIndex == other.m_nIndex; }

   private:
    const cCellLayer* m_lpLayer = nullptr;
    size_t m_nIndex = 0;
  };
  const_iterator begin() const { return const_iterator(this, 0); }
  const_iterator end() const { return const_iterator(this, size()); }

 private:
  // Own objects are made in chunks of this many, never moved.
  static constexpr size_t kChunk = 1024;
  struct alignas(T) sStorage {
    std::byte bytes[sizeof(T)];
  };

  T& OwnAt(size_t k) { return *std::launder(reinterpret_cast<T*>(m_vChunk[k / kChunk][k % kChunk].bytes)); }
  const T& OwnAt(size_t k) const {
    return *std::launder(reinterpret_cast<const T*>(m_vChunk[k / kChunk][k % kChunk].bytes));
  }
  // Gives cell i (which has none yet) its own object, built from args.
  template <class... Args>
  T& Emplace(size_t i, Args&&... args) {
    const size_t k = m_vOwner.size();
    if (k / kChunk == m_vChunk.size()) m_vChunk.push_back(std::make_unique_for_overwrite<sStorage[]>(kChunk));
    m_vOwner.push_back(static_cast<int32_t>(i));
    T* p = nullptr;
    try {
      p = new (m_vChunk[k / kChunk][k % kChunk].bytes) T(std::forward<Args>(args)...);
    } catch (...) {
      m_vOwner.pop_back();
      throw;
    }
    m_vSlot[i] = static_cast<uint32_t>(k + 1);
    return *p;
  }
  void Note(size_t i) {
    if (m_nNoteToken != 0) m_vWritten[i >> RUN_SHIFT] = 1;
  }
  // A blank that never changed is a new cell: built as one, without a copy.
  T& Materialize(size_t i) { return m_bBlankChanged ? Emplace(i, m_Blank) : Emplace(i); }
  void DestroyOwn() {
    for (size_t k = 0; k < m_vOwner.size(); ++k) OwnAt(k).~T();
    m_vOwner.clear();
  }
  T& IndexError(int i) {
    ReportIndexError("V", i, Size(), static_cast<int>(sizeof(T)));
    thread_local T scratch;
    scratch = T();
    return scratch;
  }

  std::vector<uint32_t> m_vSlot;  // per cell: 0 for the blank, else 1 + its own object's number
  std::vector<int32_t> m_vOwner;  // per own object: its cell
  std::vector<std::unique_ptr<sStorage[]>> m_vChunk;
  T m_Blank;
  bool m_bBlankChanged = false;     // the blank no longer equals a new cell
  std::vector<uint8_t> m_vWritten;  // per run: reached for writing since the notes were cleared
  uint64_t m_nNoteToken = 0;        // 0: no notes kept, every run counts as written
};
