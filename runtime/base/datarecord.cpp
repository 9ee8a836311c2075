#include "runtime/base/datarecord.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <typeinfo>

#include "platform/core/files.h"
#include "runtime/base/helpers.h"
#include "runtime/base/log.h"
#include "runtime/base/record_layout.h"

int g_nDataVersion = DATA_VERSION;
thread_local int g_nFileVersion = DATA_VERSION;
BOOL g_bRemoveCR = FALSE;

void SetDataVersion(int version, BOOL removeCR) {
  g_nDataVersion = version;
  g_bRemoveCR = removeCR;
}

// ---- cDataFile ----

namespace {
// The window of a file read from a path: large enough that refilling it costs nothing
// beside the records read from it, small beside the stage files it serves.
constexpr size_t kReadWindow = size_t{256} << 10;
std::atomic<size_t> g_nReadWindow{kReadWindow};
}  // namespace

size_t cDataFile::SetReadWindow(size_t bytes) { return g_nReadWindow.exchange(bytes ? bytes : kReadWindow); }

cDataFile* cDataFile::FromBytes(std::vector<uint8_t> bytes) {
  auto* fp = new cDataFile();
  fp->m_data = std::move(bytes);
  fp->m_end = fp->m_size = fp->m_data.size();
  return fp;
}

cDataFile* cDataFile::InMemory() {
  auto* fp = new cDataFile();
  fp->m_writing = true;
  return fp;
}

const uint8_t* cDataFile::ConsumeSlow(size_t n) {
  // Damaged files: a read beyond the file's end fails before anything is allocated for it.
  if (m_failed || m_writing || n > Remaining() || !Refill(n)) {
    m_failed = true;
    return nullptr;
  }
  const uint8_t* p = m_data.data() + m_pos;
  m_pos += n;
  return p;
}

namespace {
// n bytes of a file from offset on; false when it holds fewer or cannot be read.
bool ReadFileAt(std::FILE* f, size_t offset, uint8_t* dst, size_t n) {
  if (!SeekHostFile(f, offset)) return false;
  return std::fread(dst, 1, n, f) == n;
}
}  // namespace

bool cDataFile::Refill(size_t n) {
  if (!m_lpIn) return false;  // a file read from bytes holds them all already
  // The unread bytes move to the front, and the window fills from the file after them.
  const size_t keep = m_end - m_pos;
  if (keep) std::memmove(m_data.data(), m_data.data() + m_pos, keep);
  m_base += m_pos;
  m_pos = 0;
  m_end = keep;
  const size_t left = m_size - m_base;  // n <= left: the caller checked Remaining()
  const size_t want = std::min(std::max(n, m_window), left);
  if (m_data.size() < want) m_data.resize(want);
  const size_t more = std::min(m_data.size(), left) - keep;
  // A file that became shorter while we read it fails here.
  if (more && !ReadFileAt(m_lpIn, m_base + keep, m_data.data() + keep, more)) return false;
  m_end = keep + more;
  return true;
}

bool cDataFile::PeekAt(size_t offset, void* dst, size_t n) const {
  if (m_writing || offset > m_size || n > m_size - offset) return false;
  if (offset >= m_base && offset - m_base <= m_end && n <= m_end - (offset - m_base)) {
    if (n) std::memcpy(dst, m_data.data() + (offset - m_base), n);
    return true;
  }
  return m_lpIn && ReadFileAt(m_lpIn, offset, static_cast<uint8_t*>(dst), n);
}

const std::vector<uint8_t>& cDataFile::Bytes() const {
  assert(!m_lpIn);
  if (m_writing) m_data.resize(m_pos);
  return m_data;
}

bool cDataFile::WriteZeros(size_t n) {
  uint8_t* dst = Extend(n);
  if (!dst) return false;
  if (n) std::memset(dst, 0, n);
  return true;
}

cDataFile::~cDataFile() {
  if (m_lpIn) std::fclose(m_lpIn);
}

bool cDataFile::Flush() {
  if (!m_lpOut || m_pos == 0) return true;
  if (!m_lpOut->Write(m_data.data(), m_pos)) {
    m_failed = true;
    return false;
  }
  m_pos = 0;
  return true;
}

uint8_t* cDataFile::ExtendSlow(size_t n) {
  if (m_failed || !m_writing) {
    m_failed = true;
    return nullptr;
  }
  if (m_lpOut && m_pos + n > kFlushBytes && !Flush()) return nullptr;
  // Records write a few bytes at a time: the buffer at least doubles when it grows.
  if (m_data.size() - m_pos < n) m_data.resize(std::max({m_pos + n, 2 * m_data.size(), size_t{4096}}));
  uint8_t* end = m_data.data() + m_pos;
  m_pos += n;
  return end;
}

bool cDataFile::ReadString(cStr& text) {
  int32_t length = 0;
  if (!ReadInt32(length)) return false;
  if (length < 1) {
    m_failed = true;
    return false;
  }
  if (length == 1) {  // the empty string has no bytes, not even its NUL
    text.Set("");
    return true;
  }
  const auto* start = reinterpret_cast<const char*>(Consume(static_cast<size_t>(length)));
  if (!start) return false;
  // The text up to the first NUL; a text without one within its length is taken whole.
  text = cStr(std::string_view(start, strnlen(start, static_cast<size_t>(length))));
  return true;
}

bool cDataFile::WriteString(const cStr& text) {
  // The stored text ends at its first NUL; the length field carries any length.
  size_t n = strnlen(text.c_str(), text.Std().size());
  if (n >= 0x7FFFFFFF) {
    m_failed = true;
    return false;
  }
  if (!WriteInt32(static_cast<int32_t>(n + 1))) return false;
  if (n == 0) return true;
  return WriteBytes(text.c_str(), n + 1);
}

cDataFile* OpenDataFile(const char* path) {
  // An empty path fails here instead of opening some file of a fixed name.
  if (!path || !*path) return nullptr;
  std::FILE* f = OpenHostFile(path, "rb");
  if (!f) return nullptr;
  // OpenHostFile opens plain files only: a pipe or a device (which has no size to take a
  // window of) is refused there, never read without end.
  size_t plainSize = 0;
  if (!PlainFileSize(f, &plainSize)) {
    std::fclose(f);
    return nullptr;
  }
  auto* fp = new cDataFile();
  fp->m_path = path;
  // Big reads go straight into the window: a stream buffer would only copy them twice.
  std::setvbuf(f, nullptr, _IONBF, 0);
  fp->m_lpIn = f;
  fp->m_size = plainSize;
  fp->m_window = g_nReadWindow.load();
  int32_t version = 0;
  if (!fp->ReadInt32(version)) {
    delete fp;
    return nullptr;
  }
  g_nFileVersion = version;
  return fp;
}

cDataFile* CreateDataFile(const char* path) {
  if (!path || !*path) return nullptr;
  // Fail now, as opening the file would, when its folder does not exist.
  bool absolute = false;
  std::vector<std::string> parts = SplitWindowsPath(path, &absolute);
  if (parts.size() > 1) {
    std::string dir = absolute ? "\\" : "";
    for (size_t i = 0; i + 1 < parts.size(); ++i) dir += (i ? "\\" : "") + parts[i];
    if (!PathIsDirectoryA(dir.c_str())) return nullptr;
  }
  auto* fp = new cDataFile();
  fp->m_writing = true;
  fp->m_path = path;
  fp->m_lpOut = std::make_unique<cAtomicFile>();
  if (!fp->m_lpOut->Open(path)) {
    delete fp;
    return nullptr;
  }
  fp->WriteInt32(g_nDataVersion);
  return fp;
}

cDataFile* OpenDataBytes(const uint8_t* data, size_t size) {
  int32_t version = 0;
  if (!data || size < sizeof version) return nullptr;
  std::memcpy(&version, data, sizeof version);
  g_nFileVersion = version;
  return cDataFile::FromBytes(std::vector<uint8_t>(data + sizeof version, data + size));
}

int CloseDataFile(cDataFile* fp) {
  if (!fp) return 0;
  std::unique_ptr<cDataFile> owner(fp);
  if (fp->m_failed) return 0;  // a temporary file goes with the file
  if (fp->m_lpOut) return fp->Flush() && fp->m_lpOut->Commit() ? 1 : 0;
  return 1;
}

// ---- cDataRecord ----

cDataRecord::~cDataRecord() = default;

namespace {
// The lists that the registration running on this thread fills.
struct sMemberLists {
  V<MEMBERDATA> vMember;
  V<STRMEMBERDATA> vStr;
};
thread_local sMemberLists* t_lpLists = nullptr;
}  // namespace

cDataRecord& cDataRecord::operator=(const cDataRecord& src) {
  if (this != &src) {
    SetMember(g_nDataVersion);
    const_cast<cDataRecord&>(src).Init(g_nDataVersion);
  }
  return *this;
}

void cDataRecord::Init(int) {}

void cDataRecord::SetMember(int) { ClearMembers(); }

const sRecordLayout& cDataRecord::Register(int version, std::unique_ptr<sRecordLayout>& scratch) {
  const std::type_info& type = typeid(*this);
  const sRecordLayout* layout = FindRecordLayout(type, version);
#ifdef NDEBUG
  if (layout) return *layout;
#endif
  sMemberLists lists;
  TakeMemberLists(lists.vMember, lists.vStr);
  const cDataRecord* previous = t_lpRegistering;
  sMemberLists* previousLists = t_lpLists;
  t_lpRegistering = this;
  t_lpLists = &lists;
  SetMember(version);
  t_lpRegistering = previous;
  t_lpLists = previousLists;
  // Builds with assertions register every time, and use the layout only where it gives
  // what the registration gave; the comparison needs no layout of its own.
  if (layout && layout->SameAsLists(this, lists.vMember, lists.vStr)) {
    GiveMemberLists(lists.vMember, lists.vStr);
    return *layout;
  }
  scratch = std::make_unique<sRecordLayout>();
  LayoutFromLists(this, lists.vMember, lists.vStr, *scratch);
  GiveMemberLists(lists.vMember, lists.vStr);
  if (!layout) {
    LearnRecordLayout(type, version, this, *scratch);
    return *scratch;
  }
  RuleOutRecordLayout(type, version);
  return *scratch;
}

void cDataRecord::ClearMembers() {
  if (!IsRegistering()) return;
  t_lpLists->vMember.clear();
  t_lpLists->vStr.clear();
}

void cDataRecord::StoreEntry(void* value, int count, int size) {
  t_lpLists->vMember.push_back(MEMBERDATA{this, value, count, static_cast<int8_t>(size)});
}

void cDataRecord::AddStrEntries(cStr* text, int count) {
  for (int i = 0; i < count; ++i) t_lpLists->vStr.push_back(STRMEMBERDATA{this, text ? text + i : nullptr});
}

namespace {
using sEntry = sRecordLayout::sEntry;
using sString = sRecordLayout::sString;

// Small copies and fills of a known size compile to plain moves.
void CopyField(void* dst, const void* src, size_t n) {
  switch (n) {
    case 1:
      std::memcpy(dst, src, 1);
      break;
    case 2:
      std::memcpy(dst, src, 2);
      break;
    case 4:
      std::memcpy(dst, src, 4);
      break;
    case 8:
      std::memcpy(dst, src, 8);
      break;
    default:
      std::memmove(dst, src, n);
      break;
  }
}

void StripCR(cStr& s) {
  auto& str = s.Std();
  str.erase(std::remove(str.begin(), str.end(), '\r'), str.end());
}
}  // namespace

int cDataRecord::Read(cDataFile* fp) {
  if (!fp || fp->Failed()) return 0;
  return ReadRegistered(fp);
}

int cDataRecord::ReadRegistered(cDataFile* fp) {
  std::unique_ptr<sRecordLayout> scratch;
  const sRecordLayout& layout = Register(g_nFileVersion, scratch);
  const int entries = static_cast<int>(layout.entries.size());
  const int strings = static_cast<int>(layout.strings.size());
  int32_t n = 0;
  if (!fp->ReadInt32(n)) return 0;
  if (n > entries) {
    // A count beyond the registered entries: a damaged file, or one of another layout.
    // Damaged files: the load fails and the caller reports it; the index-error reaction
    // (which closes the main window) stays for faults of the program itself.
    fp->Fail();
    return 0;
  }
  if (n == entries) {
    const uint8_t* src = fp->Consume(layout.bytes);
    if (!src) return 0;
    char* base = reinterpret_cast<char*>(this);
    const sRecordLayout::sPlan& plan = layout.plan;
    for (const auto& m : plan.by1) std::memcpy(base + m.field, src + m.stream, 1);
    for (const auto& m : plan.by2) std::memcpy(base + m.field, src + m.stream, 2);
    for (const auto& m : plan.by4) std::memcpy(base + m.field, src + m.stream, 4);
    for (const auto& m : plan.by8) std::memcpy(base + m.field, src + m.stream, 8);
    for (const auto& m : plan.other) std::memcpy(base + m.field, src + m.stream, m.bytes);
  } else {
    // An older file that stores fewer fields: the first n, the others keep their values.
    size_t bytes = 0;
    for (int i = 0; i < n; ++i) bytes += layout.entries[static_cast<size_t>(i)].bytes;
    const uint8_t* src = fp->Consume(bytes);
    if (!src) return 0;
    for (int i = 0; i < n; ++i) {
      const sEntry& e = layout.entries[static_cast<size_t>(i)];
      if (void* field = sRecordLayout::At(this, e)) CopyField(field, src, e.bytes);
      src += e.bytes;
    }
  }
  int32_t s = 0;
  if (!fp->ReadInt32(s)) return 0;
  if (s > strings) {
    fp->Fail();  // damaged files: as for the fields
    return 0;
  }
  for (int i = 0; i < s; ++i) {
    cStr* target = sRecordLayout::At(this, layout.strings[static_cast<size_t>(i)]);
    cStr skipped;
    if (!fp->ReadString(target ? *target : skipped)) return 0;
  }
  if (g_bRemoveCR) {
    for (const sString& t : layout.strings) {
      if (cStr* text = sRecordLayout::At(this, t)) StripCR(*text);
    }
  }
  return 1;
}

int cDataRecord::Write(cDataFile* fp) {
  if (!fp || fp->Failed()) return 0;
  WriteRegistered(fp);
  return fp->Failed() ? 0 : 1;
}

void cDataRecord::WriteRegistered(cDataFile* fp) {
  std::unique_ptr<sRecordLayout> scratch;
  const sRecordLayout& layout = Register(g_nDataVersion, scratch);
  uint8_t* dst = fp->Extend(sizeof(int32_t) + layout.bytes);
  if (!dst) return;
  const auto n = static_cast<int32_t>(layout.entries.size());
  std::memcpy(dst, &n, sizeof n);
  dst += sizeof n;
  const char* base = reinterpret_cast<const char*>(this);
  const sRecordLayout::sPlan& plan = layout.plan;
  for (const auto& m : plan.by1) std::memcpy(dst + m.stream, base + m.field, 1);
  for (const auto& m : plan.by2) std::memcpy(dst + m.stream, base + m.field, 2);
  for (const auto& m : plan.by4) std::memcpy(dst + m.stream, base + m.field, 4);
  for (const auto& m : plan.by8) std::memcpy(dst + m.stream, base + m.field, 8);
  for (const auto& m : plan.other) std::memcpy(dst + m.stream, base + m.field, m.bytes);
  for (const auto& m : plan.skipped) std::memset(dst + m.stream, 0, m.bytes);
  fp->WriteInt32(static_cast<int32_t>(layout.strings.size()));
  for (const sString& t : layout.strings) {
    if (cStr* text = sRecordLayout::At(this, t)) {
      text->GetLength();  // the stored text ends at its first NUL, in memory too
      fp->WriteString(*text);
    } else {
      fp->WriteString(cStr());
    }
  }
}

int cDataRecord::Load(const char* path) { return Load(OpenDataFile(path)); }

int cDataRecord::Load(cDataFile* fp) {
  if (!fp) return 0;
  int fileVersion = g_nFileVersion;
  // A snapshot in the current layout, to put back when the file proves damaged.
  std::unique_ptr<cDataFile> snapshot(cDataFile::InMemory());
  bool haveSnapshot = Write(snapshot.get()) != 0;
  g_nFileVersion = fileVersion;
  int ok = Read(fp);
  if (CloseDataFile(fp) == 0) ok = 0;
  if (ok) return 1;
  if (haveSnapshot) {
    std::unique_ptr<cDataFile> back(cDataFile::FromBytes(snapshot->Bytes()));
    g_nFileVersion = g_nDataVersion;
    Read(back.get());
  }
  g_nFileVersion = fileVersion;
  return 0;
}

int cDataRecord::LoadLatest(const char* base, const char* ext) {
  char path[MAX_PATH];
  if (!FindLatestVersionFile(path, base, ext)) return 0;
  return Load(path);
}

int cDataRecord::Save(const char* path) {
  cDataFile* fp = CreateDataFile(path);
  if (!fp) return 0;
  int ok = Write(fp);
  if (CloseDataFile(fp) == 0) ok = 0;
  return ok;
}

void cDataRecord::Clear() {
  std::unique_ptr<sRecordLayout> scratch;
  const sRecordLayout& layout = Register(g_nDataVersion, scratch);
  char* base = reinterpret_cast<char*>(this);
  const sRecordLayout::sPlan& plan = layout.plan;
  for (const auto& m : plan.by1) std::memset(base + m.field, 0, 1);
  for (const auto& m : plan.by2) std::memset(base + m.field, 0, 2);
  for (const auto& m : plan.by4) std::memset(base + m.field, 0, 4);
  for (const auto& m : plan.by8) std::memset(base + m.field, 0, 8);
  for (const auto& m : plan.other) std::memset(base + m.field, 0, m.bytes);
  for (const sString& t : layout.strings) {
    if (cStr* text = sRecordLayout::At(this, t)) text->Std().clear();
  }
}

void cDataRecord::Copy(const cDataRecord& src) {
  auto& source = const_cast<cDataRecord&>(src);
  std::unique_ptr<sRecordLayout> scratchMine, scratchTheirs;
  const sRecordLayout& mine = Register(g_nDataVersion, scratchMine);
  const sRecordLayout& theirs = source.Register(g_nDataVersion, scratchTheirs);
  size_t n = std::min(mine.entries.size(), theirs.entries.size());
  for (size_t i = 0; i < n; ++i) {
    void* d = sRecordLayout::At(this, mine.entries[i]);
    const void* s = sRecordLayout::At(&source, theirs.entries[i]);
    if (d && s && d != s) CopyField(d, s, std::min(mine.entries[i].bytes, theirs.entries[i].bytes));
  }
  size_t ns = std::min(mine.strings.size(), theirs.strings.size());
  for (size_t i = 0; i < ns; ++i) {
    cStr* d = sRecordLayout::At(this, mine.strings[i]);
    const cStr* s = sRecordLayout::At(&source, theirs.strings[i]);
    if (d && s) *d = *s;
  }
}

void cDataRecord::RemoveCR() {
  std::unique_ptr<sRecordLayout> scratch;
  const sRecordLayout& layout = Register(g_nDataVersion, scratch);
  for (const sString& t : layout.strings) {
    if (cStr* text = sRecordLayout::At(this, t)) StripCR(*text);
  }
}

int cDataRecord::IsEqual(const cDataRecord& a, const cDataRecord& b) {
  return EqualRegistered(const_cast<cDataRecord&>(a), const_cast<cDataRecord&>(b));
}

namespace {
// Whether count doubles at u and v are equal as numbers (0 and -0 are, NaN never is).
bool SameDoubles(const uint8_t* u, const uint8_t* v, size_t count) {
  for (size_t k = 0; k < count; ++k) {
    double du, dv;
    std::memcpy(&du, u + k * 8, 8);
    std::memcpy(&dv, v + k * 8, 8);
    if (!(du == dv)) return false;
  }
  return true;
}

int SameStrings(cDataRecord& x, cDataRecord& y, const sRecordLayout& lx, const sRecordLayout& ly) {
  for (size_t i = 0; i < lx.strings.size(); ++i) {
    const cStr* s = sRecordLayout::At(&x, lx.strings[i]);
    const cStr* t = sRecordLayout::At(&y, ly.strings[i]);
    if (s && t && std::strcmp(s->c_str(), t->c_str()) != 0) return 0;
  }
  return 1;
}
}  // namespace

int cDataRecord::EqualRegistered(cDataRecord& x, cDataRecord& y) {
  std::unique_ptr<sRecordLayout> scratchX, scratchY;
  const sRecordLayout& lx = x.Register(g_nDataVersion, scratchX);
  const sRecordLayout& ly = y.Register(g_nDataVersion, scratchY);
  if (lx.entries.size() != ly.entries.size() || lx.strings.size() != ly.strings.size()) return 0;
  if (&lx == &ly) {
    // One layout: its runs of bytes and its doubles, as the entries one by one would be.
    auto at = [](cDataRecord& r, std::ptrdiff_t offset) {
      return reinterpret_cast<const uint8_t*>(reinterpret_cast<std::uintptr_t>(&r) + offset);
    };
    for (const auto& run : lx.plan.sameBytes) {
      if (std::memcmp(at(x, run.field), at(y, run.field), run.bytes) != 0) return 0;
    }
    for (const auto& d : lx.plan.sameDoubles) {
      if (!SameDoubles(at(x, d.field), at(y, d.field), d.bytes)) return 0;
    }
    return SameStrings(x, y, lx, ly);
  }
  for (size_t i = 0; i < lx.entries.size(); ++i) {
    const sEntry& p = lx.entries[i];
    const sEntry& q = ly.entries[i];
    if (p.size != q.size || p.count != q.count) return 0;
    const auto* u = static_cast<const uint8_t*>(sRecordLayout::At(&x, p));
    const auto* v = static_cast<const uint8_t*>(sRecordLayout::At(&y, q));
    if (!u || !v) continue;
    if (p.size != 8) {
      // 1-, 2- and 4-byte elements compare as integers: their bytes are equal or not.
      if (std::memcmp(u, v, p.bytes) != 0) return 0;
      continue;
    }
    if (!SameDoubles(u, v, static_cast<size_t>(std::max(p.count, 0)))) return 0;
  }
  return SameStrings(x, y, lx, ly);
}

int ReadStrVector(V<cStr>& list, cDataFile* fp) {
  uint32_t n = 0;
  if (!fp || !fp->ReadCount(n, 4)) return 0;
  list.clear();
  list.resize(n);
  for (auto& s : list) {
    if (!fp->ReadString(s)) return 0;
  }
  return 1;
}

int WriteStrVector(const V<cStr>& list, cDataFile* fp) {
  if (!fp || !fp->WriteValue(static_cast<uint32_t>(list.size()))) return 0;
  for (const auto& s : list) {
    if (!fp->WriteString(s)) return 0;
  }
  return 1;
}
