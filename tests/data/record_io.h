// Records through in-memory data files: the bytes a record writes, a read of
// given bytes as a file of some version holds them, and damaged-record checks.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "data/fixture_bytes.h"
#include "runtime/base/datarecord.h"

// The bytes that rec.Write produces (no version in front).
template <class T>
std::vector<uint8_t> WriteRecordBytes(T& rec) {
  cDataFile* fp = cDataFile::InMemory();
  EXPECT_EQ(rec.Write(fp), 1);
  std::vector<uint8_t> out = fp->Bytes();
  CloseDataFile(fp);
  return out;
}

// The bytes of rec in the layout of an older version, as that version wrote it.
template <class T>
std::vector<uint8_t> WriteRecordBytesAs(T& rec, int version) {
  const int current = g_nDataVersion;
  g_nDataVersion = version;
  std::vector<uint8_t> out = WriteRecordBytes(rec);
  g_nDataVersion = current;
  return out;
}

// Reads one record from bytes as a file of the given version holds it; true
// when the read succeeded and used every byte.
template <class T>
bool ReadRecordBytes(T& rec, const std::vector<uint8_t>& bytes, int version) {
  g_nFileVersion = version;
  cDataFile* fp = cDataFile::FromBytes(bytes);
  const bool ok = rec.Read(fp) == 1 && !fp->Failed() && fp->Remaining() == 0;
  CloseDataFile(fp);
  return ok;
}

template <class T>
bool ReadRecordBytes(T& rec, const cFixtureBytes& bytes, int version) {
  return ReadRecordBytes(rec, bytes.Data(), version);
}

// The proper prefixes of a record's bytes fail to read, without a crash. After
// a prefix of n bytes the next one tried is next(n) bytes long (greater than n),
// so long records can be sampled instead of cut at every byte.
template <class T, class Next>
void ExpectPrefixesFail(const std::vector<uint8_t>& bytes, int version, Next next) {
  for (size_t n = 0; n < bytes.size(); n = next(n)) {
    T rec;
    std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n));
    EXPECT_FALSE(ReadRecordBytes(rec, cut, version)) << "prefix of " << n << " bytes";
  }
}

// Every proper prefix of a record's bytes fails to read, without a crash.
template <class T>
void ExpectEveryPrefixFails(const std::vector<uint8_t>& bytes, int version) {
  ExpectPrefixesFail<T>(bytes, version, [](size_t n) { return n + 1; });
}

// Copies (construction and assignment) keep every stored field: each byte of a record's
// bytes is changed in turn, the record read from them, and both copies must write what
// the record writes. A field that a copy leaves out shows at the bytes that store it.
template <class T>
void ExpectCopiesKeepEveryStoredByte(const std::vector<uint8_t>& bytes, int version) {
  for (size_t i = 0; i <= bytes.size(); ++i) {
    std::vector<uint8_t> changed = bytes;
    if (i < bytes.size()) changed[i] ^= 0x5A;  // i == size: the bytes as given
    T rec;
    if (!ReadRecordBytes(rec, changed, version)) continue;  // a count or a length no longer fits
    const std::vector<uint8_t> written = WriteRecordBytes(rec);
    T constructed(rec);
    T assigned;
    assigned = rec;
    EXPECT_EQ(written, WriteRecordBytes(constructed)) << "copy construction, byte " << i;
    EXPECT_EQ(written, WriteRecordBytes(assigned)) << "assignment, byte " << i;
  }
}
