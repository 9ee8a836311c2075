#include "runtime/base/datarecord.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "platform/core/files.h"
#include "runtime/base/log.h"

int g_nDataVersion = DATA_VERSION;
thread_local int g_nFileVersion = DATA_VERSION;
BOOL g_bRemoveCR = FALSE;

void SetDataVersion(int version, BOOL removeCR) {
  g_nDataVersion = version;
  g_bRemoveCR = removeCR;
}

// ---- cDataFile ----

cDataFile* cDataFile::FromBytes(std::vector<uint8_t> bytes) {
  auto* fp = new cDataFile();
  fp->m_data = std::move(bytes);
  return fp;
}

cDataFile* cDataFile::InMemory() {
  auto* fp = new cDataFile();
  fp->m_writing = true;
  return fp;
}

bool cDataFile::ReadBytes(void* dst, size_t n) {
  if (m_failed || m_writing || n > Remaining()) {
    m_failed = true;
    return false;
  }
  if (n) std::memcpy(dst, m_data.data() + m_pos, n);
  m_pos += n;
  return true;
}

bool cDataFile::Skip(size_t n) {
  if (m_failed || m_writing || n > Remaining()) {
    m_failed = true;
    return false;
  }
  m_pos += n;
  return true;
}

bool cDataFile::WriteBytes(const void* src, size_t n) {
  if (m_failed || !m_writing) {
    m_failed = true;
    return false;
  }
  const auto* p = static_cast<const uint8_t*>(src);
  m_data.insert(m_data.end(), p, p + n);
  return true;
}

bool cDataFile::ReadCount(uint32_t& count, size_t minBytesEach) {
  if (!ReadValue(count)) return false;
  if (minBytesEach > 0 && count > Remaining() / minBytesEach) {
    m_failed = true;
    return false;
  }
  return true;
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
  if (static_cast<size_t>(length) > Remaining()) {
    m_failed = true;
    return false;
  }
  const char* start = reinterpret_cast<const char*>(m_data.data() + m_pos);
  // The text up to the first NUL; a text without one within its length is taken whole.
  size_t n = strnlen(start, static_cast<size_t>(length));
  text = cStr(std::string_view(start, n));
  m_pos += static_cast<size_t>(length);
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
  std::vector<unsigned char> bytes;
  if (!ReadWholeFile(path, bytes) || bytes.size() < 4) return nullptr;
  auto* fp = new cDataFile();
  fp->m_data.assign(bytes.begin(), bytes.end());
  fp->m_path = path;
  int32_t version = 0;
  fp->ReadInt32(version);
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
  fp->WriteInt32(g_nDataVersion);
  return fp;
}

int CloseDataFile(cDataFile* fp) {
  if (!fp) return 0;
  std::unique_ptr<cDataFile> owner(fp);
  if (fp->m_failed) return 0;
  if (fp->m_writing && !fp->m_path.empty()) {
    return WriteFileAtomic(fp->m_path.c_str(), fp->m_data.data(), fp->m_data.size()) ? 1 : 0;
  }
  return 1;
}

// ---- cDataRecord ----

cDataRecord::~cDataRecord() {
  m_vStrMember.clear();
  m_vMember.clear();
}

cDataRecord& cDataRecord::operator=(const cDataRecord& src) {
  if (this != &src) {
    SetMember(g_nDataVersion);
    const_cast<cDataRecord&>(src).Init(g_nDataVersion);
  }
  return *this;
}

void cDataRecord::Init(int) {}

void cDataRecord::SetMember(int) { ClearMembers(); }

void cDataRecord::ClearMembers() {
  m_vMember.clear();
  m_vStrMember.clear();
}

void cDataRecord::ReleaseMembers() {
  V<MEMBERDATA>().swap(m_vMember);
  V<STRMEMBERDATA>().swap(m_vStrMember);
}

void cDataRecord::AddEntry(void* value, int count, int size) {
  m_vMember.push_back(MEMBERDATA{this, value, count, static_cast<int8_t>(size)});
}

void cDataRecord::AddMember8(void* value, int count) { AddEntry(value, count, 1); }
void cDataRecord::AddMember16(void* value, int count) { AddEntry(value, count, 2); }
void cDataRecord::AddMember32(void* value, int count) { AddEntry(value, count, 4); }
void cDataRecord::AddMember64(void* value, int count) { AddEntry(value, count, 8); }

void cDataRecord::AddMemberStr(cStr* text, int count) {
  for (int i = 0; i < count; ++i) m_vStrMember.push_back(STRMEMBERDATA{this, text + i});
}

void cDataRecord::AddSkipStr(int count) {
  for (int i = 0; i < count; ++i) m_vStrMember.push_back(STRMEMBERDATA{this, nullptr});
}

namespace {
size_t EntryBytes(const MEMBERDATA& m) {
  return static_cast<size_t>(m.nCount > 0 ? m.nCount : 0) * static_cast<size_t>(m.cSize);
}

void StripCR(cStr& s) {
  auto& str = s.Std();
  str.erase(std::remove(str.begin(), str.end(), '\r'), str.end());
}
}  // namespace

int cDataRecord::Read(cDataFile* fp) {
  if (!fp || fp->Failed()) return 0;
  const int ok = ReadRegistered(fp);
  ReleaseMembers();
  return ok;
}

int cDataRecord::ReadRegistered(cDataFile* fp) {
  SetMember(g_nFileVersion);
  int32_t n = 0;
  if (!fp->ReadInt32(n)) return 0;
  if (n > m_vMember.Size()) {
    // A count beyond the registered entries: a damaged file, or one of another layout.
    // Damaged files: the load fails and the caller reports it; the index-error reaction
    // (which closes the main window) stays for faults of the program itself.
    fp->Fail();
    return 0;
  }
  for (int i = 0; i < n; ++i) {
    const MEMBERDATA& m = m_vMember[static_cast<size_t>(i)];
    bool ok = m.lpValue ? fp->ReadBytes(m.lpValue, EntryBytes(m)) : fp->Skip(EntryBytes(m));
    if (!ok) return 0;
  }
  int32_t s = 0;
  if (!fp->ReadInt32(s)) return 0;
  if (s > m_vStrMember.Size()) {
    fp->Fail();  // damaged files: as for the fields
    return 0;
  }
  for (int i = 0; i < s; ++i) {
    cStr* target = m_vStrMember[static_cast<size_t>(i)].lpStr;
    cStr skipped;
    if (!fp->ReadString(target ? *target : skipped)) return 0;
  }
  if (g_bRemoveCR) {
    for (auto& sm : m_vStrMember) {
      if (sm.lpStr) StripCR(*sm.lpStr);
    }
  }
  return 1;
}

int cDataRecord::Write(cDataFile* fp) {
  if (!fp || fp->Failed()) return 0;
  WriteRegistered(fp);
  ReleaseMembers();
  return fp->Failed() ? 0 : 1;
}

void cDataRecord::WriteRegistered(cDataFile* fp) {
  SetMember(g_nDataVersion);
  if (!fp->WriteInt32(m_vMember.Size())) return;
  for (const auto& m : m_vMember) {
    if (m.lpValue) {
      fp->WriteBytes(m.lpValue, EntryBytes(m));
    } else {
      std::vector<uint8_t> zeros(EntryBytes(m), 0);
      fp->WriteBytes(zeros.data(), zeros.size());
    }
  }
  fp->WriteInt32(m_vStrMember.Size());
  for (auto& sm : m_vStrMember) {
    if (sm.lpStr) {
      sm.lpStr->GetLength();  // the stored text ends at its first NUL, in memory too
      fp->WriteString(*sm.lpStr);
    } else {
      fp->WriteString(cStr());
    }
  }
}

int cDataRecord::Load(const char* path) {
  cDataFile* fp = OpenDataFile(path);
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

int cDataRecord::Save(const char* path) {
  cDataFile* fp = CreateDataFile(path);
  if (!fp) return 0;
  int ok = Write(fp);
  if (CloseDataFile(fp) == 0) ok = 0;
  return ok;
}

void cDataRecord::Clear() {
  SetMember(g_nDataVersion);
  for (auto& m : m_vMember) {
    if (m.lpValue) std::memset(m.lpValue, 0, EntryBytes(m));
  }
  for (auto& sm : m_vStrMember) {
    if (sm.lpStr) sm.lpStr->Set("");
  }
  ReleaseMembers();
}

void cDataRecord::Copy(const cDataRecord& src) {
  auto& source = const_cast<cDataRecord&>(src);
  SetMember(g_nDataVersion);
  source.SetMember(g_nDataVersion);
  size_t n = std::min(m_vMember.size(), source.m_vMember.size());
  for (size_t i = 0; i < n; ++i) {
    const MEMBERDATA& d = m_vMember[i];
    const MEMBERDATA& s = source.m_vMember[i];
    if (d.lpValue && s.lpValue && d.lpValue != s.lpValue) {
      std::memmove(d.lpValue, s.lpValue, std::min(EntryBytes(d), EntryBytes(s)));
    }
  }
  size_t ns = std::min(m_vStrMember.size(), source.m_vStrMember.size());
  for (size_t i = 0; i < ns; ++i) {
    if (m_vStrMember[i].lpStr && source.m_vStrMember[i].lpStr) {
      *m_vStrMember[i].lpStr = *source.m_vStrMember[i].lpStr;
    }
  }
  ReleaseMembers();
  source.ReleaseMembers();
}

void cDataRecord::RemoveCR() {
  SetMember(g_nDataVersion);
  for (auto& sm : m_vStrMember) {
    if (sm.lpStr) StripCR(*sm.lpStr);
  }
  ReleaseMembers();
}

int cDataRecord::IsEqual(const cDataRecord& a, const cDataRecord& b) {
  auto& x = const_cast<cDataRecord&>(a);
  auto& y = const_cast<cDataRecord&>(b);
  const int equal = EqualRegistered(x, y);
  x.ReleaseMembers();
  y.ReleaseMembers();
  return equal;
}

int cDataRecord::EqualRegistered(cDataRecord& x, cDataRecord& y) {
  x.SetMember(g_nDataVersion);
  y.SetMember(g_nDataVersion);
  if (x.m_vMember.size() != y.m_vMember.size() || x.m_vStrMember.size() != y.m_vStrMember.size()) return 0;
  for (size_t i = 0; i < x.m_vMember.size(); ++i) {
    const MEMBERDATA& p = x.m_vMember[i];
    const MEMBERDATA& q = y.m_vMember[i];
    if (p.cSize != q.cSize || p.nCount != q.nCount) return 0;
    if (!p.lpValue || !q.lpValue) continue;
    for (int k = 0; k < p.nCount; ++k) {
      const auto* u = static_cast<const uint8_t*>(p.lpValue) + static_cast<size_t>(k) * static_cast<size_t>(p.cSize);
      const auto* v = static_cast<const uint8_t*>(q.lpValue) + static_cast<size_t>(k) * static_cast<size_t>(q.cSize);
      if (p.cSize == 8) {
        double du, dv;
        std::memcpy(&du, u, 8);
        std::memcpy(&dv, v, 8);
        if (!(du == dv)) return 0;
      } else if (std::memcmp(u, v, static_cast<size_t>(p.cSize)) != 0) {
        return 0;
      }
    }
  }
  for (size_t i = 0; i < x.m_vStrMember.size(); ++i) {
    const cStr* s = x.m_vStrMember[i].lpStr;
    const cStr* t = y.m_vStrMember[i].lpStr;
    if (s && t && std::strcmp(s->c_str(), t->c_str()) != 0) return 0;
  }
  return 1;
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
