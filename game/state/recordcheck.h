// A look at the counts of the record block about to be read, before the record reader
// sees them. The reader treats a count beyond what a record registers as a program fault
// and closes the game; in a player's file it is only damage, refused like a short file.
#pragma once

#include <cstdint>

#include "runtime/base/datarecord.h"

// True unless the block at the read position counts more than `fields` fields (all of
// four bytes) or more than `strings` strings. A block too short to tell passes: the
// reader itself then fails on the short read.
bool RecordBlockFits(const cDataFile* fp, int32_t fields, int32_t strings);

// RecordBlockFits, failing the file when the block does not fit.
bool CheckRecordBlock(cDataFile* fp, int32_t fields, int32_t strings);
