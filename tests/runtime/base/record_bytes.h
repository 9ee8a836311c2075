// The bytes a record writes, taken from an in-memory data file; the read window of data
// files for the length of a test.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "runtime/base/datarecord.h"

inline std::vector<uint8_t> RecordBytes(cDataRecord& r) {
  std::unique_ptr<cDataFile> fp(cDataFile::InMemory());
  EXPECT_EQ(1, r.Write(fp.get()));
  return fp->Bytes();
}

// While it lives, data files opened from a path are read through a window of this many
// bytes (0: the usual one).
class cReadWindowScope {
 public:
  explicit cReadWindowScope(size_t bytes) : m_nPrevious(cDataFile::SetReadWindow(bytes)) {}
  ~cReadWindowScope() { cDataFile::SetReadWindow(m_nPrevious); }
  cReadWindowScope(const cReadWindowScope&) = delete;
  cReadWindowScope& operator=(const cReadWindowScope&) = delete;

 private:
  size_t m_nPrevious;
};
