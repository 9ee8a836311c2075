#include "game/state/recordcheck.h"

#include <cstring>

bool RecordBlockFits(const cDataFile* fp, int32_t fields, int32_t strings) {
  if (!fp || fp->IsWriting()) return true;
  const std::vector<uint8_t>& bytes = fp->Bytes();
  const size_t pos = bytes.size() - fp->Remaining();
  auto peek = [&](size_t at, int32_t& value) {
    if (at > bytes.size() || bytes.size() - at < 4) return false;
    std::memcpy(&value, bytes.data() + at, 4);
    return true;
  };
  int32_t n = 0;
  if (!peek(pos, n)) return true;
  if (n > fields) return false;
  int32_t s = 0;
  if (n < 0 || !peek(pos + 4 + 4 * static_cast<size_t>(n), s)) return true;
  return s <= strings;
}

bool CheckRecordBlock(cDataFile* fp, int32_t fields, int32_t strings) {
  if (RecordBlockFits(fp, fields, strings)) return true;
  fp->Fail();
  return false;
}
