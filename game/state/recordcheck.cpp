/*
 * Peeks at the two counts of a record block and fails the file when either is too large.
 */
#include "game/state/recordcheck.h"

bool RecordBlockFits(const cDataFile* fp, int32_t fields, int32_t strings) {
  if (!fp || fp->IsWriting()) return true;
  const size_t pos = fp->Position();
  auto peek = [fp](size_t at, int32_t& value) { return fp->PeekAt(at, &value, 4); };
  int32_t n = 0;
  if (!peek(pos, n)) return true;
  if (n > fields) return false;
  int32_t s = 0;
  // With n = 2 the string count lies at pos + 12, past the field count and two fields.
  if (n < 0 || !peek(pos + 4 + 4 * static_cast<size_t>(n), s)) return true;
  return s <= strings;
}

bool CheckRecordBlock(cDataFile* fp, int32_t fields, int32_t strings) {
  if (RecordBlockFits(fp, fields, strings)) return true;
  fp->Fail();
  return false;
}
