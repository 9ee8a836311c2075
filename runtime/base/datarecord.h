// The record base of every data file, and the data file itself.
//
// A record does not serialise itself field by field: each class registers its stored
// fields (address, element size, count) and its strings for a data version, and the base
// reads, writes, clears, copies and compares them by walking those lists. A data file is
// the int32 version followed by records; a record is
//   int32 N, the raw bytes of its N registered entries, int32 S, S strings
//   (int32 length + 1, then the text and its NUL unless the length is 0),
// then whatever child data the class adds.
//
// Damaged files: files are outside input, so every count and length is checked against
// what is left in the file and against what is registered, and a short file makes the
// read fail, where a plain reader would take them as they stand.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/core/wintypes.h"
#include "runtime/base/containers.h"
#include "runtime/base/cstr.h"

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "data files are little-endian");

constexpr int DATA_VERSION = 691;

// The version every created file gets, and the layout that Write registers for.
extern int g_nDataVersion;
// The version of the data file this thread last opened for reading; one per thread, so
// that a loader thread and another reader do not disturb each other.
extern thread_local int g_nFileVersion;
// When set, reading removes every carriage return from the strings (the game sets it).
extern BOOL g_bRemoveCR;

void SetDataVersion(int version, BOOL removeCR);

class cAtomicFile;

// An open data file. Reading a file from a path holds a window of it in memory (a fixed
// number of bytes, more only for a single read that needs more, never more than the file
// holds), so that a large stage costs little beyond the stage itself; a file read from
// bytes holds them all. Writing passes the bytes on to a temporary file beside the
// target, renamed over it on close, so that a failed save leaves the old file as it was.
// A failure is sticky: once a read ran short or a count was impossible, every later read
// fails too.
class cDataFile {
 public:
  ~cDataFile();
  // A file to read from bytes in memory (the first four bytes are not taken as a version).
  static cDataFile* FromBytes(std::vector<uint8_t> bytes);
  // A file that only collects what is written (for snapshots and tests).
  static cDataFile* InMemory();
  // The window of files opened from a path for reading from now on; 0 restores the
  // default. Returns the previous setting. Tests make it tiny so that reads cross its edge.
  static size_t SetReadWindow(size_t bytes);

  // The next n bytes of a file being read, and the read position after them; null (and
  // the file failed) when fewer are left.
  const uint8_t* Consume(size_t n) {
    // Records read a few bytes at a time: the common case stays inline.
    if (m_failed || m_writing || n > m_end - m_pos) return ConsumeSlow(n);
    const uint8_t* p = m_data.data() + m_pos;
    m_pos += n;
    return p;
  }
  // Room for n more bytes at the end of a file being written; null once the file failed.
  uint8_t* Extend(size_t n) {
    if (m_failed || !m_writing || n > m_data.size() - m_pos || (m_lpOut && m_pos + n > kFlushBytes))
      return ExtendSlow(n);
    uint8_t* p = m_data.data() + m_pos;
    m_pos += n;
    return p;
  }
  bool ReadBytes(void* dst, size_t n) {
    const uint8_t* p = Consume(n);
    if (p && n) std::memcpy(dst, p, n);
    return p != nullptr;
  }
  bool Skip(size_t n) { return Consume(n) != nullptr; }
  bool WriteBytes(const void* src, size_t n) {
    uint8_t* dst = Extend(n);
    if (!dst) return false;
    if (n) std::memcpy(dst, src, n);
    return true;
  }
  bool WriteZeros(size_t n);
  bool ReadInt32(int32_t& value) { return ReadValue(value); }
  bool WriteInt32(int32_t value) { return WriteValue(value); }
  template <class T>
  bool ReadValue(T& value) {
    static_assert(std::is_trivially_copyable_v<T>);
    return ReadBytes(&value, sizeof(T));
  }
  template <class T>
  bool WriteValue(const T& value) {
    static_assert(std::is_trivially_copyable_v<T>);
    return WriteBytes(&value, sizeof(T));
  }
  // A count of elements of at least minBytesEach bytes each; fails when the file cannot
  // hold that many.
  bool ReadCount(uint32_t& count, size_t minBytesEach) {
    if (!ReadValue(count)) return false;
    if (minBytesEach > 0 && count > Remaining() / minBytesEach) {
      m_failed = true;
      return false;
    }
    return true;
  }
  // A string in record form: int32 length + 1, then the text and its NUL.
  bool ReadString(cStr& text);
  bool WriteString(const cStr& text);

  bool Failed() const { return m_failed; }
  void Fail() { m_failed = true; }
  // The bytes of a file being read that are not read yet.
  size_t Remaining() const { return m_writing ? 0 : m_size - Position(); }
  // Of a file being read: its size, and where the next read starts.
  size_t Size() const { return m_writing ? 0 : m_size; }
  size_t Position() const { return m_writing ? 0 : m_base + m_pos; }
  // Copies n bytes of a file being read from the given place in it, without moving the
  // read position; false (and nothing copied) when the file does not hold them all.
  bool PeekAt(size_t offset, void* dst, size_t n) const;
  // The next n bytes of a file being read, without moving the read position; valid until
  // the next read. Null when the file holds fewer (the file is not failed for it) or failed.
  const uint8_t* Peek(size_t n) {
    if (m_failed || m_writing || n > Remaining()) return nullptr;
    if (n > m_end - m_pos && !Refill(n)) {
      m_failed = true;
      return nullptr;
    }
    return m_data.data() + m_pos;
  }
  // A place a record's reader or writer notes for its caller (where a palette entry keeps
  // its cell position, data/stage/cell_layer.h and the stage's writer): the read position,
  // or of a file collected in memory the bytes written before; kNoPlace when none was
  // noted since the caller cleared it.
  static constexpr size_t kNoPlace = ~size_t{0};
  void NotePlace() { m_nNoted = m_writing ? m_pos : Position(); }
  void ClearNotedPlace() { m_nNoted = kNoPlace; }
  size_t NotedPlace() const { return m_nNoted; }
  bool IsWriting() const { return m_writing; }
  // Of a file collected in memory (InMemory): the bytes written so far, valid until the
  // next write, and how many.
  const uint8_t* WrittenData() const { return m_data.data(); }
  size_t WrittenSize() const { return m_writing ? m_pos : 0; }
  const std::string& Path() const { return m_path; }
  // The bytes of a file read from bytes, or collected in memory (of a file written to a
  // path, only those not yet passed on). Not for a file read from a path.
  const std::vector<uint8_t>& Bytes() const;

 private:
  friend cDataFile* OpenDataFile(const char* path);
  friend cDataFile* CreateDataFile(const char* path);
  friend int CloseDataFile(cDataFile* fp);
  cDataFile() = default;
  // Passes the collected bytes on to the file being written.
  bool Flush();
  const uint8_t* ConsumeSlow(size_t n);
  // Moves the window of a file read from a path on to the read position and fills it,
  // with at least n bytes (which the file holds).
  bool Refill(size_t n);
  uint8_t* ExtendSlow(size_t n);

  // A file written to a path holds at most about this much before passing it on.
  static constexpr size_t kFlushBytes = size_t{1} << 20;

  // Read: the window, whose first m_end bytes are those of the file from m_base on, and
  // the next read at m_pos in it; a file read from bytes is a window over all of them.
  // Written: the bytes up to m_pos, and room after them.
  mutable std::vector<uint8_t> m_data;
  size_t m_pos = 0;
  size_t m_end = 0;
  size_t m_base = 0;
  size_t m_size = 0;            // the size of a file being read
  size_t m_window = 0;          // the usual window of a file read from a path
  std::FILE* m_lpIn = nullptr;  // the file read from a path
  bool m_writing = false;
  bool m_failed = false;
  size_t m_nNoted = kNoPlace;
  std::string m_path;                    // the target of a written file; empty for memory files
  std::unique_ptr<cAtomicFile> m_lpOut;  // where the bytes of a written file go
};

// Opens a data file and reads its version into g_nFileVersion; null when the path is
// empty, the file cannot be read or is shorter than its version.
cDataFile* OpenDataFile(const char* path);
// Bytes in memory opened as OpenDataFile opens a file: the version into g_nFileVersion,
// the rest to read; null when they are shorter than the version.
cDataFile* OpenDataBytes(const uint8_t* data, size_t size);
// Starts a data file with g_nDataVersion; the file appears on CloseDataFile.
cDataFile* CreateDataFile(const char* path);
// Closes the file; a written one is committed only when every write succeeded. 1 when the
// file was read or written completely, 0 otherwise (a null file gives 0).
int CloseDataFile(cDataFile* fp);

struct sRecordLayout;

struct MEMBERDATA {
  class cDataRecord* lpOwner;
  void* lpValue;  // null: a field of older versions whose bytes are skipped
  int32_t nCount;
  int8_t cSize;
};

struct STRMEMBERDATA {
  class cDataRecord* lpOwner;
  cStr* lpStr;  // null: a string of older versions that is skipped
};

class cDataRecord {
 public:
  cDataRecord() = default;
  // A record holds no member lists: a registration fills the lists of its thread while
  // the base turns it into a layout, so that a stage's hundreds of thousands of cells
  // carry nothing for it.
  cDataRecord(const cDataRecord&) {}
  cDataRecord& operator=(const cDataRecord& src);
  virtual ~cDataRecord();

  virtual void Init(int version);
  // Registers the stored fields for a version. It registers fields of the record itself
  // only, and which ones depends on the version only: the base keeps what the first
  // records of a class registered and serves the others of the class from it.
  virtual void SetMember(int version);
  // Reads the registered fields of one record for g_nFileVersion; 1, or 0 on a damaged file.
  virtual int Read(cDataFile* fp);
  // Writes the registered fields for g_nDataVersion; 1, or 0 when a write failed.
  virtual int Write(cDataFile* fp);

  // Reads the record from a file; on failure the record keeps what it held before.
  int Load(const char* path);
  // The same from a file already open for reading (OpenDataFile, OpenDataBytes), which it
  // closes; null gives 0.
  int Load(cDataFile* fp);
  // Reads the record from the newest versioned file "<base with ext>_NNN"; 0 when there
  // is none or it cannot be read.
  int LoadLatest(const char* base, const char* ext);
  // Writes the record as a file; 0 when anything failed (the old file then stays).
  int Save(const char* path);
  void Clear();
  void Copy(const cDataRecord& src);
  void RemoveCR();
  static int IsEqual(const cDataRecord& a, const cDataRecord& b);

  // A record list inside a record: count, then each record; the vector is emptied first,
  // so fields the file's version does not store start from T's defaults.
  template <class T>
  static int ReadList(V<T>& list, cDataFile* fp);
  template <class T>
  static int WriteList(V<T>& list, cDataFile* fp);

 protected:
  void ClearMembers();
  // Only a registration that an operation of the base asked for stores entries (only the
  // base reads them): the constructors' and assignments' calls of SetMember cost a test.
  void AddMember8(void* value, int count) { AddEntry(value, count, 1); }
  void AddMember16(void* value, int count) { AddEntry(value, count, 2); }
  void AddMember32(void* value, int count) { AddEntry(value, count, 4); }
  void AddMember64(void* value, int count) { AddEntry(value, count, 8); }
  void AddMemberStr(cStr* text, int count) {
    if (IsRegistering()) AddStrEntries(text, count);
  }
  // Fields and strings that only older versions stored: registered so that reading such a
  // file skips their bytes; nothing stores them.
  void AddSkip8(int count) { AddEntry(nullptr, count, 1); }
  void AddSkip16(int count) { AddEntry(nullptr, count, 2); }
  void AddSkip32(int count) { AddEntry(nullptr, count, 4); }
  void AddSkip64(int count) { AddEntry(nullptr, count, 8); }
  void AddSkipStr(int count) {
    if (IsRegistering()) AddStrEntries(nullptr, count);
  }

 private:
  // The registered fields for an operation of the base: the layout of the record's class,
  // or, where there is none yet, what SetMember registers (kept in scratch).
  const sRecordLayout& Register(int version, std::unique_ptr<sRecordLayout>& scratch);
  bool IsRegistering() const { return t_lpRegistering == this; }
  void AddEntry(void* value, int count, int size) {
    if (IsRegistering()) StoreEntry(value, count, size);
  }
  void StoreEntry(void* value, int count, int size);
  // count strings from text on; null: skipped strings.
  void AddStrEntries(cStr* text, int count);

  // The record whose registration an operation of the base asked for, on this thread.
  static inline thread_local const cDataRecord* t_lpRegistering = nullptr;
  int ReadRegistered(cDataFile* fp);
  void WriteRegistered(cDataFile* fp);
  static int EqualRegistered(cDataRecord& x, cDataRecord& y);
};

// Minimum stored size of one record: its two counts.
constexpr size_t MIN_RECORD_BYTES = 8;

// The fewest bytes a record of kind T takes in a file. A kind that always stores more
// after its counts (fixed fields, the counts of its child lists) declares
//   static constexpr size_t kMinStoredBytes = ...;
// Damaged files: list counts are checked against it before the list is built, so that a
// count the file cannot hold fails at once instead of building elements that cost far
// more memory than the bytes they claim.
template <class T>
constexpr size_t MinStoredBytes() {
  if constexpr (requires { T::kMinStoredBytes; }) {
    return T::kMinStoredBytes;
  } else {
    return MIN_RECORD_BYTES;
  }
}

template <class T>
int cDataRecord::ReadList(V<T>& list, cDataFile* fp) {
  uint32_t n = 0;
  if (!fp || !fp->ReadCount(n, MinStoredBytes<T>())) return 0;
  list.clear();
  list.resize(n);
  for (auto& e : list) {
    if (!e.Read(fp)) return 0;
  }
  return fp->Failed() ? 0 : 1;
}

template <class T>
int cDataRecord::WriteList(V<T>& list, cDataFile* fp) {
  if (!fp || !fp->WriteValue(static_cast<uint32_t>(list.size()))) return 0;
  for (auto& e : list) {
    if (!e.Write(fp)) return 0;
  }
  return fp->Failed() ? 0 : 1;
}

// The list-file form: existing elements stay (fields the file does not store keep their
// values), missing ones are default, surplus ones are removed.
template <class T>
int V<T>::Read(cDataFile* fp) {
  uint32_t n = 0;
  if (!fp || !fp->ReadCount(n, MinStoredBytes<T>())) return 0;
  this->resize(n);
  for (auto& e : *this) {
    if (!e.Read(fp)) return 0;
  }
  return fp->Failed() ? 0 : 1;
}

template <class T>
int V<T>::Write(cDataFile* fp) {
  return cDataRecord::WriteList(*this, fp);
}

// Vectors of plain values: a uint32 count, then the values.
template <class T>
int ReadValueVector(V<T>& list, cDataFile* fp) {
  static_assert(std::is_trivially_copyable_v<T>);
  uint32_t n = 0;
  if (!fp || !fp->ReadCount(n, sizeof(T))) return 0;
  list.resize(n);
  return (n == 0 || fp->ReadBytes(list.data(), n * sizeof(T))) ? 1 : 0;
}

template <class T>
int WriteValueVector(const V<T>& list, cDataFile* fp) {
  static_assert(std::is_trivially_copyable_v<T>);
  if (!fp || !fp->WriteValue(static_cast<uint32_t>(list.size()))) return 0;
  return (list.empty() || fp->WriteBytes(list.data(), list.size() * sizeof(T))) ? 1 : 0;
}

// Vectors of strings: a uint32 count, then each string in record form.
int ReadStrVector(V<cStr>& list, cDataFile* fp);
int WriteStrVector(const V<cStr>& list, cDataFile* fp);

// A whole list file: the version, then one record list. Nothing half-read is kept: the
// vector changes only when the whole file was read.
template <class T>
int LoadRecordFile(V<T>& list, const char* path) {
  cDataFile* fp = OpenDataFile(path);
  if (!fp) return 0;
  V<T> work(list);
  int ok = work.Read(fp);
  if (CloseDataFile(fp) == 0) ok = 0;
  if (!ok) return 0;
  if (g_bRemoveCR) {
    for (auto& e : work) e.RemoveCR();
  }
  list.swap(work);
  return 1;
}

template <class T>
int SaveRecordFile(V<T>& list, const char* path) {
  cDataFile* fp = CreateDataFile(path);
  if (!fp) return 0;
  int ok = list.Write(fp);
  if (CloseDataFile(fp) == 0) ok = 0;
  return ok;
}
