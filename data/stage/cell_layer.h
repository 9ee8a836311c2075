// cCellLayer<T>: one layer of a stage's cells (blocks, characters or items).
//
// A stage has up to 512 x 512 cells per layer, and most cells of a stage hold one of a few
// values (the empty cell, copies of a palette entry). So a cell is a number: the entry of
// the layer that holds its value. An entry's value is an object shared by every cell of
// the entry, by copies of the layer and by snapshots (cShared), so a cell costs four
// bytes whatever it holds, and copying a layer copies the numbers.
//
// Entry 0 is the blank: the value of every cell nobody wrote to. Reading through a const
// layer never changes anything. Storing a value (Set, Put, ReadCell) moves the cell to the
// entry of an equal value (SameCellValue, data/stage/cell_values.h), made when there is
// none. Writing through a reference (operator[], At) gives the cell an entry of its own
// first, as before: the reference stays the cell's, valid while other cells are written,
// and a store into that cell later writes through it too. A value is copied only where
// one holder changes it while others share it.
//
// An operation that treats every cell alike (a check, an inheritance refresh) visits each
// entry once: ForEachStored.
//
// The position fields of a shared value (m_sCellX, m_sCellY) name no one cell: a layer that
// knows its grid (SetGrid) sets them to the cell's place whenever a cell with a shared value
// is read.
//
// Write notes: the runs of RUN_CELLS consecutive cells reached for writing are stamped, so
// that the editor's undo snapshots and its canvas learn which runs changed since they last
// looked.
//
// A layer and the values it holds are used by one thread at a time; only the counts of a
// value's holders may change from several threads (copies of a layer on other threads).
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <unordered_map>
#include <utility>
#include <vector>

#include "data/stage/cell_values.h"
#include "runtime/base/containers.h"
#include "runtime/base/datarecord.h"

template <class T>
class cCellLayer {
  struct sNode;

 public:
  // A value held for a snapshot: the same object as the cells that hold it, kept alive
  // while the handle lives; a layer that changes such a value copies it first.
  class cShared {
   public:
    cShared() = default;
    cShared(const cShared& o) : m_lpNode(o.m_lpNode) { Hold(m_lpNode); }
    cShared(cShared&& o) noexcept : m_lpNode(std::exchange(o.m_lpNode, nullptr)) {}
    cShared& operator=(cShared o) noexcept {
      std::swap(m_lpNode, o.m_lpNode);
      return *this;
    }
    ~cShared() { Release(m_lpNode); }
    explicit operator bool() const { return m_lpNode != nullptr; }
    const T& operator*() const { return m_lpNode->value; }
    const T* operator->() const { return &m_lpNode->value; }
    // The same object (not merely an equal value).
    bool operator==(const cShared& o) const { return m_lpNode == o.m_lpNode; }

   private:
    friend class cCellLayer;
    explicit cShared(sNode* node) : m_lpNode(node) { Hold(node); }
    sNode* m_lpNode = nullptr;
  };

  cCellLayer() : cCellLayer(0) {}
  // n blank cells.
  explicit cCellLayer(size_t n) : m_vSlot(n, 0), m_vRunGen((n + RUN_CELLS - 1) >> RUN_SHIFT, 0) {
    m_vEntry.push_back(sEntry{new sNode(), n});
    Touch();
  }
  cCellLayer(const cCellLayer& src)
      : m_vSlot(src.m_vSlot),
        m_vEntry(src.m_vEntry),
        m_vFree(src.m_vFree),
        m_Index(src.m_Index),
        m_bBlankChanged(src.m_bBlankChanged),
        m_nGridShift(src.m_nGridShift),
        m_vRunGen(src.m_vRunGen.size(), 0) {
    for (uint32_t k = 0; k < m_vEntry.size(); ++k) {
      sEntry& e = m_vEntry[k];
      if (!e.node) continue;
      // A value that may be written through a reference is the source's own: copied.
      e.node = e.bOpen ? new sNode(e.node->value) : Held(e.node);
      e.bOpen = false;
      m_NodeEntry.emplace(e.node, k);
    }
    Touch();
  }
  cCellLayer(cCellLayer&& src) noexcept : cCellLayer(0) { swap(src); }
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
  ~cCellLayer() {
    for (const sEntry& e : m_vEntry) Release(e.node);
  }

  size_t size() const { return m_vSlot.size(); }
  int Size() const { return static_cast<int>(m_vSlot.size()); }
  bool empty() const { return m_vSlot.empty(); }

  const T& operator[](size_t i) const {
    const uint32_t k = m_vSlot[i];
    const sEntry& e = m_vEntry[k];
    if (k != 0 && !e.bOpen) Place(e.node->value, i);
    return e.node->value;
  }
  T& operator[](size_t i) {
    Note(i);
    return Open(i);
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

  // How many cells hold a value of their own (not the blank's).
  size_t OwnCount() const { return size() - m_vEntry[0].nCells; }
  bool HasOwn(size_t i) const { return m_vSlot[i] != 0; }
  // The number of the entry that holds cell i's value, below EntryLimit(): cells with one
  // number share one value object (for work done once for each value, as a save's).
  uint32_t EntryOf(size_t i) const { return m_vSlot[i]; }
  size_t EntryLimit() const { return m_vEntry.size(); }
  // How many values the layer holds (the blank's included).
  size_t ValueCount() const { return m_vEntry.size() - m_vFree.size(); }

  // Stores a value in cell i: the cell shares the entry of an equal value. A cell written
  // through a reference before keeps its object, which takes the value.
  void Set(size_t i, const T& value) {
    Note(i);
    const uint32_t k = m_vSlot[i];
    sEntry& e = m_vEntry[k];
    if (e.bOpen) {
      e.node->value = value;
      return;
    }
    if (k != 0 && SameCellValue(e.node->value, value)) return;
    const size_t hash = CellValueHash(value);
    uint32_t to = Find(value, hash);
    if (to == 0) to = AddEntry(new sNode(value), hash);
    MoveCell(i, to);
  }
  // The value of cell i, held for a snapshot. A cell written through a reference gives a
  // copy of its value (the reference may change its own object later).
  cShared Share(size_t i) const {
    const sEntry& e = m_vEntry[m_vSlot[i]];
    if (e.bOpen) {
      cShared copy(new sNode(e.node->value));
      Release(copy.m_lpNode);  // the handle's hold is the only one
      return copy;
    }
    return cShared(e.node);
  }
  // A value to store in many cells (Put): the layer's own object of an equal value, or a
  // new one.
  cShared Intern(const T& value) const {
    if (const uint32_t k = Find(value, CellValueHash(value))) return cShared(m_vEntry[k].node);
    cShared made(new sNode(value));
    Release(made.m_lpNode);  // the handle's hold is the only one
    return made;
  }
  // Stores a held value in cell i (without copying it where it can be shared).
  void Put(size_t i, const cShared& value) {
    if (!value) return;
    Note(i);
    const uint32_t k = m_vSlot[i];
    sEntry& e = m_vEntry[k];
    if (e.node == value.m_lpNode) return;
    if (e.bOpen) {
      e.node->value = *value;
      return;
    }
    uint32_t to = 0;
    if (auto it = m_NodeEntry.find(value.m_lpNode); it != m_NodeEntry.end()) {
      to = it->second;
    } else {
      const size_t hash = CellValueHash(*value);
      to = Find(*value, hash);
      if (to == 0) to = AddEntry(Held(value.m_lpNode), hash);
    }
    MoveCell(i, to);
  }
  // What ReadCell keeps over one run of reads from a file, in which nothing else changes
  // the layer: the work record, so that reading makes no object for a value the layer
  // already holds, and the records read into new cells, each distinct one's bytes once,
  // with the entry it went to and where in them its reader noted the cell position
  // (cDataFile::NotePlace). A record is found again by a hash of its first bytes, as many
  // as every kept record has before its position (its fixed fields and more). And the
  // record last read into a cell read again, with the entry the cell held before it and
  // the one it went to.
  struct sReadRun {
    struct sRecord {
      size_t from = 0;  // its bytes in `bytes`
      size_t size = 0;
      size_t positionAt = 0;  // where its position lies in them
      uint64_t hash = 0;      // of its first `prefix` bytes
      uint32_t entry = 0;
    };
    T scratch;
    std::vector<uint8_t> bytes;
    std::vector<sRecord> records;
    std::vector<uint32_t> table;   // open addressing over records: record number + 1; 0: free
    std::vector<uint32_t> filled;  // the slots of `table` in use, so that a clear costs what was kept
    size_t cleared = 0;            // the slots cleared so far
    size_t hashed = 0;             // the bytes hashed again for fewer bytes of every record
    size_t prefix = 0;             // the bytes hashed: the least position of the records kept
    uint32_t last = 0;             // the record matched or added last, + 1; 0: none
    size_t expected = 0;           // the cells the run will read (ReserveRead)
    size_t parsed = 0;             // the records read field by field
    struct sAgain {
      std::vector<uint8_t> bytes;
      size_t positionAt = 0;
      uint32_t from = 0;  // 0: none
      uint32_t to = 0;
    } again;
  };
  // The run will read about n cells: its tables are sized once for them.
  static void ReserveRead(sReadRun& run, size_t n) { run.expected = n; }
  // Reads cell i's record from a file (as T::Read) and stores it. Fields a file does not
  // store are as a new cell has them (or as the cell had them, for a cell read twice).
  int ReadCell(size_t i, cDataFile* fp, sReadRun& run) {
    const uint32_t k = m_vSlot[i];
    const bool fresh = k == 0 && !m_bBlankChanged;
    // A new cell whose record has the bytes of a record read before but for the cell
    // position reads as the same value (the reader starts from a new cell both times, and
    // the bytes decide where it stops): it goes to that record's entry without being read.
    if (fresh && !run.records.empty()) {
      if (const uint32_t entry = MatchRead(fp, run)) {
        Note(i);
        MoveCell(i, entry);
        return 1;
      }
    }
    // A cell read again from the value a cell read again before held, with that cell's
    // record but for the position, reads as that cell did (the reader starts from the same
    // value, and the bytes decide the rest): it goes to the entry of that cell's value.
    if (!fresh && MatchAgain(k, fp, run)) {
      Note(i);
      const uint32_t to = run.again.to;
      if (to != k) MoveCell(i, to);
      m_nLastRead = to;
      if (!m_vEntry[k].node) ForgetRead(run);
      return 1;
    }
    T& scratch = run.scratch;
    if (fresh) {
      ResetScratch(scratch);
    } else {
      scratch = m_vEntry[k].node->value;
    }
    const size_t start = fp->Position();
    fp->ClearNotedPlace();
    ++run.parsed;
    if (!scratch.Read(fp)) return 0;
    // The value of the cell read before goes to its entry without a look-up.
    const uint32_t last = m_nLastRead;
    if (k == 0 && last != 0 && last < m_vEntry.size() && m_vEntry[last].bIndexed &&
        SameCellValue(m_vEntry[last].node->value, scratch)) {
      Note(i);
      MoveCell(i, last);
    } else {
      Set(i, scratch);
      m_nLastRead = m_vSlot[i];
    }
    if (fresh) {
      KeepRead(fp, start, run, m_vSlot[i]);
    } else if (!m_vEntry[k].node) {
      // The cell read again left its entry without cells: the entry went, and its number
      // may go to another value. The records kept name entries by their numbers.
      ForgetRead(run);
    } else if (k != 0 && !m_vEntry[k].bOpen) {
      KeepAgain(fp, start, run, k, m_vSlot[i]);
    }
    return 1;
  }

  // The object that holds cell i's value: its own, or the one it shares with the cells of
  // its entry (the blank's for a cell nobody wrote to). Only for a change that every cell
  // with the same value would undergo alike (the record base's write, for example, ends a
  // stored name at its first NUL).
  T& Stored(size_t i) {
    Note(i);
    const uint32_t k = m_vSlot[i];
    if (k == 0) m_bBlankChanged = true;
    return Mutable(k);
  }
  // Calls each(T&) once for every value the layer holds (the blank's first). each must
  // treat every cell alike (not depend on where the cell lies), since a value stands for
  // many cells. When a value changed, every cell counts as written; a pass that changes no
  // value (a check of values that are right) leaves the write notes as they were.
  template <class Each>
  void ForEachStored(Each each) {
    m_bBlankChanged = true;
    bool changed = false;
    for (uint32_t k = 0; k < m_vEntry.size(); ++k) {
      if (m_vEntry[k].node) changed = Change(k, each) || changed;
    }
    if (changed) Touch();
  }
  // Calls each(const T&) once for every value the layer holds (the blank's first), changing
  // nothing: work that looks at each value once.
  template <class Each>
  void ForEachValue(Each each) const {
    for (const sEntry& e : m_vEntry) {
      if (e.node) each(std::as_const(e.node->value));
    }
  }
  // As ForEachStored for the values of the listed cells only (each value once).
  template <class Each>
  void ForEachStoredOf(const std::vector<int32_t>& cells, Each each) {
    std::vector<uint8_t> seen(m_vEntry.size(), 0);
    for (const int32_t i : cells) {
      const uint32_t k = m_vSlot[static_cast<size_t>(i)];
      Note(static_cast<size_t>(i));
      if (seen[k]) continue;
      seen[k] = 1;
      if (k == 0) m_bBlankChanged = true;
      Change(k, each);
    }
  }

  // Appends the numbers of the cells that are not empty (T::IsEmpty), in order.
  void ListOccupied(std::vector<int32_t>& out) const {
    std::vector<uint8_t> occupied(m_vEntry.size(), 0);
    for (size_t k = 0; k < m_vEntry.size(); ++k) occupied[k] = m_vEntry[k].node && !m_vEntry[k].node->value.IsEmpty();
    for (size_t i = 0; i < m_vSlot.size(); ++i) {
      if (occupied[m_vSlot[i]]) out.push_back(static_cast<int32_t>(i));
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
    cCellLayer next(*this);
    const size_t old = size();
    for (size_t i = n; i < old; ++i) --next.m_vEntry[next.m_vSlot[i]].nCells;
    next.m_vSlot.resize(n, 0);
    next.m_vRunGen.assign((n + RUN_CELLS - 1) >> RUN_SHIFT, 0);
    if (n > old) {
      // Where the blank is no longer a new cell, the cells added get a new cell's value.
      const uint32_t fresh = m_bBlankChanged ? next.NewCellEntry() : 0;
      for (size_t i = old; i < n; ++i) next.m_vSlot[i] = fresh;
      next.m_vEntry[fresh].nCells += n - old;
    }
    next.DropEmptyEntries();
    swap(next);
  }
  void Assign(const cCellLayer& src) { *this = src; }
  void swap(cCellLayer& other) noexcept {
    m_vSlot.swap(other.m_vSlot);
    m_vEntry.swap(other.m_vEntry);
    m_vFree.swap(other.m_vFree);
    m_Index.swap(other.m_Index);
    m_NodeEntry.swap(other.m_NodeEntry);
    std::swap(m_bBlankChanged, other.m_bBlankChanged);
    std::swap(m_nGridShift, other.m_nGridShift);
    std::swap(m_nLastRead, other.m_nLastRead);
    m_vRunGen.swap(other.m_vRunGen);
    std::swap(m_nNoteToken, other.m_nNoteToken);
    std::swap(m_nClearGen, other.m_nClearGen);
    // What either held before is news to whoever looked at it.
    Touch();
    other.Touch();
  }

  // The grid of the cells (the row pitch is 1 << pitchShift), for the position fields of
  // shared values; a negative shift: none.
  void SetGrid(int pitchShift) { m_nGridShift = pitchShift; }

  // Write notes: runs of RUN_CELLS cells (cell i is in run i >> RUN_SHIFT).
  static constexpr size_t RUN_SHIFT = 6;
  static constexpr size_t RUN_CELLS = size_t{1} << RUN_SHIFT;
  size_t RunCount() const { return (size() + RUN_CELLS - 1) >> RUN_SHIFT; }
  // Whether a cell of the run may have changed since the notes were cleared; every run
  // counts as written until they are cleared the first time (a new or copied layer).
  bool RunWritten(size_t run) const { return m_nNoteToken == 0 || WrittenSince(m_nClearGen, run); }
  // Clears the notes. The token returned is the layer's until the notes are cleared again
  // or the layer is replaced, so a snapshot taker can tell that its notes are its own.
  uint64_t ClearWritten() {
    static std::atomic<uint64_t> s_nLastToken{0};
    m_nClearGen = Look();
    m_nNoteToken = ++s_nLastToken;
    return m_nNoteToken;
  }
  uint64_t NoteToken() const { return m_nNoteToken; }
  // For any number of lookers: the moment of a look, and whether a run (or the whole
  // layer) may have changed since a look.
  uint64_t Look() {
    const uint64_t now = Generation().fetch_add(2, std::memory_order_relaxed) + 1;
    m_nWriteGen = now + 1;  // writes from now on are stamped after the look
    return now;
  }
  bool WrittenSince(uint64_t look, size_t run) const { return m_nWholeGen > look || m_vRunGen[run] > look; }
  bool WhollyWrittenSince(uint64_t look) const { return m_nWholeGen > look; }

  // A layer of n cells for a new grid shape: visit(take) calls take(to, from) for each
  // cell `to` that keeps the value of src's cell `from`; every other cell is a new cell.
  template <class Visit>
  static cCellLayer Regrid(const cCellLayer& src, size_t n, Visit visit) {
    cCellLayer out(src);
    for (sEntry& e : out.m_vEntry) e.nCells = 0;
    out.m_vSlot.assign(n, 0);
    out.m_vRunGen.assign((n + RUN_CELLS - 1) >> RUN_SHIFT, 0);
    // Where the blank is no longer a new cell, the cells not kept get a new cell's value.
    const uint32_t fresh = src.m_bBlankChanged ? out.NewCellEntry() : 0;
    for (size_t i = 0; i < n; ++i) out.m_vSlot[i] = fresh;
    visit([&](size_t to, size_t from) { out.m_vSlot[to] = src.m_vSlot[from]; });
    for (size_t i = 0; i < n; ++i) out.m_vEntry[out.m_vSlot[i]].nCells++;
    out.DropEmptyEntries();
    out.Touch();
    return out;
  }

  bool operator==(const cCellLayer& other) const {
    if (size() != other.size()) return false;
    for (size_t i = 0; i < size(); ++i) {
      const sNode* a = m_vEntry[m_vSlot[i]].node;
      const sNode* b = other.m_vEntry[other.m_vSlot[i]].node;
      if (a != b && !(a->value == b->value)) return false;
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
  struct sNode {
    sNode() = default;
    explicit sNode(const T& v) : value(v) {}
    T value;
    std::atomic<uint32_t> nRefs{1};  // holders: entries of layers (one each) and handles
  };
  struct sEntry {
    sNode* node = nullptr;  // null: a free entry
    size_t nCells = 0;      // this layer's cells on the entry
    bool bOpen = false;     // handed out for writing through a reference: never shared
    bool bIndexed = false;  // found by its value (in m_Index under nHash)
    size_t nHash = 0;
  };
  // Equal values looked at before a value gets an entry of its own.
  static constexpr int kMaxCompares = 8;

  static std::atomic<uint64_t>& Generation() {
    static std::atomic<uint64_t> s_nGeneration{0};
    return s_nGeneration;
  }
  static void Hold(sNode* node) {
    if (node) node->nRefs.fetch_add(1, std::memory_order_relaxed);
  }
  static sNode* Held(sNode* node) {
    Hold(node);
    return node;
  }
  static void Release(sNode* node) {
    if (node && node->nRefs.fetch_sub(1, std::memory_order_acq_rel) == 1) delete node;
  }
  static bool Alone(const sNode* node) { return node->nRefs.load(std::memory_order_acquire) == 1; }

  // Every run counts as written for every look so far.
  void Touch() {
    Look();
    m_nWholeGen = m_nWriteGen;
  }
  void Note(size_t i) { m_vRunGen[i >> RUN_SHIFT] = m_nWriteGen; }

  // The position fields of a shared value read for cell i.
  void Place(T& value, size_t i) const {
    if (m_nGridShift < 0) return;
    const auto x = static_cast<int16_t>(i & ((size_t{1} << m_nGridShift) - 1));
    const auto y = static_cast<int16_t>(i >> m_nGridShift);
    if (value.m_sCellX != x) value.m_sCellX = x;
    if (value.m_sCellY != y) value.m_sCellY = y;
  }

  // The object of cell i for writing through a reference: an entry of its own.
  T& Open(size_t i) {
    const uint32_t k = m_vSlot[i];
    sEntry& e = m_vEntry[k];
    if (e.bOpen) return e.node->value;
    if (k != 0 && e.nCells == 1 && Alone(e.node)) {
      Unindex(k);
      e.bOpen = true;
      Place(e.node->value, i);
      return e.node->value;
    }
    // A blank that never changed is a new cell: built as one, without a copy.
    sNode* node = k == 0 && !m_bBlankChanged ? new sNode() : new sNode(e.node->value);
    const uint32_t to = AddEntry(node, 0, false);
    m_vEntry[to].bOpen = true;
    MoveCell(i, to);
    T& value = m_vEntry[to].node->value;
    if (k != 0) Place(value, i);
    return value;
  }
  // The object of entry k for a change of all its cells alike: copied first where others
  // hold it too.
  T& Mutable(uint32_t k) {
    sEntry& e = m_vEntry[k];
    if (!Alone(e.node)) {
      sNode* copy = new sNode(e.node->value);
      m_NodeEntry.erase(e.node);
      Release(e.node);
      e.node = copy;
      m_NodeEntry.emplace(copy, k);
    }
    Unindex(k);
    return e.node->value;
  }
  // each(T&) on entry k's value; a value others hold is copied only when each changes it.
  // True when the value changed.
  template <class Each>
  bool Change(uint32_t k, Each& each) {
    sEntry& e = m_vEntry[k];
    bool changed = true;
    if (Alone(e.node)) {
      const T before(e.node->value);
      Unindex(k);
      each(e.node->value);
      changed = !SameCellValue(before, e.node->value);
    } else {
      T value(e.node->value);
      each(value);
      if (SameCellValue(value, e.node->value)) return false;
      Mutable(k) = std::move(value);
    }
    if (k != 0 && !e.bOpen) Index(k, CellValueHash(e.node->value));
    return changed;
  }

  // An entry for a node the caller holds (its hold passes to the entry), found by its
  // value when indexed.
  uint32_t AddEntry(sNode* node, size_t hash, bool indexed = true) {
    uint32_t k;
    if (!m_vFree.empty()) {
      k = m_vFree.back();
      m_vFree.pop_back();
    } else {
      k = static_cast<uint32_t>(m_vEntry.size());
      m_vEntry.emplace_back();
    }
    m_vEntry[k] = sEntry{node, 0};
    m_NodeEntry.emplace(node, k);
    if (indexed) Index(k, hash);
    return k;
  }
  // The entry of a new cell's value.
  uint32_t NewCellEntry() {
    const T fresh;
    const size_t hash = CellValueHash(fresh);
    const uint32_t k = Find(fresh, hash);
    return k != 0 ? k : AddEntry(new sNode(), hash);
  }
  uint32_t Find(const T& value, size_t hash) const {
    auto [first, last] = m_Index.equal_range(hash);
    int compares = 0;
    for (auto it = first; it != last && compares < kMaxCompares; ++it, ++compares) {
      if (SameCellValue(m_vEntry[it->second].node->value, value)) return it->second;
    }
    return 0;
  }
  void Index(uint32_t k, size_t hash) {
    sEntry& e = m_vEntry[k];
    if (e.bIndexed) Unindex(k);
    e.nHash = hash;
    e.bIndexed = true;
    m_Index.emplace(hash, k);
  }
  void Unindex(uint32_t k) {
    sEntry& e = m_vEntry[k];
    if (!e.bIndexed) return;
    auto [first, last] = m_Index.equal_range(e.nHash);
    for (auto it = first; it != last; ++it) {
      if (it->second == k) {
        m_Index.erase(it);
        break;
      }
    }
    e.bIndexed = false;
  }
  // Cell i moves to entry `to`; an entry left without cells goes (never the blank).
  void MoveCell(size_t i, uint32_t to) {
    const uint32_t from = m_vSlot[i];
    m_vSlot[i] = to;
    ++m_vEntry[to].nCells;
    if (--m_vEntry[from].nCells == 0 && from != 0) FreeEntry(from);
  }
  // Cell i leaves the layer (a resize cuts it off).
  void Drop(size_t i) {
    const uint32_t from = m_vSlot[i];
    m_vSlot[i] = 0;
    ++m_vEntry[0].nCells;
    --m_vEntry[from].nCells;
  }
  void FreeEntry(uint32_t k) {
    Unindex(k);
    sEntry& e = m_vEntry[k];
    m_NodeEntry.erase(e.node);
    Release(e.node);
    e = sEntry{};
    m_vFree.push_back(k);
  }
  void DropEmptyEntries() {
    for (uint32_t k = 1; k < m_vEntry.size(); ++k) {
      if (m_vEntry[k].node && m_vEntry[k].nCells == 0) FreeEntry(k);
    }
  }
  // A work record back to a new cell's value.
  static void ResetScratch(T& scratch) {
    static const T kFresh;
    scratch = kFresh;
  }

  // ReadCell's records: the cell position's bytes (m_sCellX, m_sCellY), and how many
  // distinct records (and bytes of them) a run keeps at most.
  static constexpr size_t kPositionBytes = sizeof(T::m_sCellX) + sizeof(T::m_sCellY);
  static constexpr size_t kMaxReadRecords = size_t{1} << 16;
  static constexpr size_t kMaxReadBytes = size_t{8} << 20;
  // The bytes a run hashes again at most for each byte of the file read (KeepRead).
  static constexpr size_t kHashedPerByteRead = 2;
  static uint64_t HashBytes(const uint8_t* p, size_t n) {
    uint64_t h = 0x9E3779B97F4A7C15ull ^ n;
    size_t j = 0;
    for (; j + 8 <= n; j += 8) {
      uint64_t w;
      std::memcpy(&w, p + j, 8);
      h = (h ^ w) * 0xFF51AFD7ED558CCDull;
      h ^= h >> 32;
    }
    if (j < n) {
      uint64_t w = 0;
      std::memcpy(&w, p + j, n - j);
      h = (h ^ w) * 0xC4CEB9FE1A85EC53ull;
    }
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDull;
    return h ^ (h >> 33);
  }
  // The entry of the record the file's next bytes repeat, read past; 0 when none does.
  uint32_t MatchRead(cDataFile* fp, sReadRun& run) const {
    // The record matched last first: runs of cells store one value.
    if (run.last != 0) {
      if (const uint32_t entry = MatchRecord(fp, run, run.records[run.last - 1])) return entry;
    }
    const uint8_t* head = fp->Peek(run.prefix);
    if (!head) return 0;
    const uint64_t hash = HashBytes(head, run.prefix);
    const size_t mask = run.table.size() - 1;
    int compares = 0;
    for (size_t s = hash & mask; run.table[s] != 0 && compares < kMaxCompares; s = (s + 1) & mask) {
      const uint32_t r = run.table[s] - 1;
      if (run.records[r].hash != hash || r + 1 == run.last) continue;
      ++compares;
      if (const uint32_t entry = MatchRecord(fp, run, run.records[r])) {
        run.last = r + 1;
        return entry;
      }
    }
    return 0;
  }
  uint32_t MatchRecord(cDataFile* fp, const sReadRun& run, const typename sReadRun::sRecord& rec) const {
    if (rec.entry >= m_vEntry.size() || !m_vEntry[rec.entry].bIndexed) return 0;
    return SkipSameRecord(fp, run.bytes.data() + rec.from, rec.size, rec.positionAt) ? rec.entry : 0;
  }
  // Whether the file's next bytes are the kept record's but for the position at `at`;
  // read past when they are.
  static bool SkipSameRecord(cDataFile* fp, const uint8_t* kept, size_t size, size_t at) {
    const uint8_t* next = fp->Peek(size);
    if (!next) return false;
    const size_t after = at + kPositionBytes;
    if (std::memcmp(next, kept, at) != 0 || std::memcmp(next + after, kept + after, size - after) != 0) return false;
    fp->Skip(size);
    return true;
  }
  // The record last read into a cell read again, from entry k, is the file's next: read past.
  bool MatchAgain(uint32_t k, cDataFile* fp, const sReadRun& run) const {
    const typename sReadRun::sAgain& a = run.again;
    if (a.from == 0 || a.from != k || m_vEntry[k].bOpen || !m_vEntry[a.to].node) return false;
    return SkipSameRecord(fp, a.bytes.data(), a.bytes.size(), a.positionAt);
  }
  // Where the record just read from start on lies before the reader's end, with its
  // position; false when its reader noted no position within it.
  static bool NotedRecord(cDataFile* fp, size_t start, size_t& size, size_t& at) {
    const size_t end = fp->Position(), noted = fp->NotedPlace();
    if (noted == cDataFile::kNoPlace || noted < start || end < kPositionBytes || noted > end - kPositionBytes)
      return false;
    size = end - start;
    at = noted - start;
    return true;
  }
  // Keeps the record just read from start on into a cell read again, which went from
  // entry `from` to entry `to`.
  static void KeepAgain(cDataFile* fp, size_t start, sReadRun& run, uint32_t from, uint32_t to) {
    typename sReadRun::sAgain& a = run.again;
    a.from = 0;
    size_t size = 0, at = 0;
    if (!NotedRecord(fp, start, size, at)) return;
    a.bytes.resize(size);
    if (!fp->PeekAt(start, a.bytes.data(), size)) return;
    a.positionAt = at;
    a.from = from;
    a.to = to;
  }
  // Keeps the record just read from start on into a new cell, which went to entry.
  static void KeepRead(cDataFile* fp, size_t start, sReadRun& run, uint32_t entry) {
    size_t size = 0, at = 0;
    if (!NotedRecord(fp, start, size, at)) return;
    if (run.table.empty()) {
      // Sized once: twice the records the run may keep, at most.
      size_t slots = 64;
      while (slots < 2 * std::min(run.expected, kMaxReadRecords)) slots *= 2;
      run.table.assign(slots, 0);
      run.records.reserve(std::min(run.expected, size_t{4096}));
    }
    if (run.records.size() >= run.table.size() / 2 || run.bytes.size() + size > kMaxReadBytes) return;
    const bool fewer = run.records.empty() || at < run.prefix;
    if (fewer && !run.records.empty()) {
      // Every record is hashed again: kept only while that work stays within a few times
      // the file's bytes read (records whose positions lie ever earlier would cost their
      // number times their size each). A record not kept is read field by field when it
      // comes again.
      const size_t cost = (run.records.size() + 1) * at;
      if (run.hashed + cost > kHashedPerByteRead * fp->Position()) return;
      run.hashed += cost;
    }
    const size_t from = run.bytes.size();
    run.bytes.resize(from + size);
    if (!fp->PeekAt(start, run.bytes.data() + from, size)) {
      run.bytes.resize(from);
      return;
    }
    if (fewer) ClearTable(run);
    run.records.push_back({from, size, at, 0, entry});
    if (fewer) {
      // Fewer bytes for every record: all hashed again.
      run.prefix = at;
      for (uint32_t r = 0; r < run.records.size(); ++r) AddToTable(run, r);
    } else {
      AddToTable(run, static_cast<uint32_t>(run.records.size() - 1));
    }
    run.last = static_cast<uint32_t>(run.records.size());
  }
  static void AddToTable(sReadRun& run, uint32_t r) {
    typename sReadRun::sRecord& rec = run.records[r];
    rec.hash = HashBytes(run.bytes.data() + rec.from, run.prefix);
    const size_t mask = run.table.size() - 1;
    size_t s = rec.hash & mask;
    while (run.table[s] != 0) s = (s + 1) & mask;
    run.table[s] = r + 1;
    run.filled.push_back(static_cast<uint32_t>(s));
  }
  // Frees the table's slots in use (not the whole table: a file may make a run forget its
  // records at every other cell).
  static void ClearTable(sReadRun& run) {
    for (const uint32_t s : run.filled) run.table[s] = 0;
    run.cleared += run.filled.size();
    run.filled.clear();
  }
  static void ForgetRead(sReadRun& run) {
    run.bytes.clear();
    run.records.clear();
    ClearTable(run);
    run.prefix = 0;
    run.last = 0;
    run.again.from = 0;
  }
  T& IndexError(int i) {
    ReportIndexError("V", i, Size(), static_cast<int>(sizeof(T)));
    thread_local T scratch;
    scratch = T();
    return scratch;
  }

  std::vector<uint32_t> m_vSlot;                           // per cell: its entry
  std::vector<sEntry> m_vEntry;                            // entry 0: the blank
  std::vector<uint32_t> m_vFree;                           // entries without a value, for reuse
  std::unordered_multimap<size_t, uint32_t> m_Index;       // value hash -> closed entries
  std::unordered_map<const sNode*, uint32_t> m_NodeEntry;  // value object -> its entry here
  bool m_bBlankChanged = false;                            // the blank no longer equals a new cell
  int m_nGridShift = -1;                                   // the grid's pitch shift; negative: not known
  uint32_t m_nLastRead = 0;                                // the entry of the last cell ReadCell stored; 0: none

  std::vector<uint64_t> m_vRunGen;  // per run: the stamp of its last write
  uint64_t m_nWriteGen = 0;         // the stamp of writes from now on
  uint64_t m_nWholeGen = 0;         // the stamp of the last change of every cell
  uint64_t m_nNoteToken = 0;        // 0: notes never cleared, every run counts as written
  uint64_t m_nClearGen = 0;         // the look of the last clearing
};
