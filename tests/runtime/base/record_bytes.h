// The bytes a record writes, taken from an in-memory data file.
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
