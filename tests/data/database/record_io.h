// Reading and writing single records through in-memory data files.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "data/fixture_bytes.h"
#include "runtime/base/datarecord.h"

// The bytes that rec.Write produces (no version in front).
template <class T>
std::vector<uint8_t> WriteRecordBytes(T& rec)
{
	cDataFile* fp = cDataFile::InMemory();
	EXPECT_EQ(rec.Write(fp), 1);
	std::vector<uint8_t> out = fp->Bytes();
	CloseDataFile(fp);
	return out;
}

// Reads one record from bytes as a file of the given version would hold it.
// True when the read succeeded and used every byte.
template <class T>
bool ReadRecordBytes(T& rec, const std::vector<uint8_t>& bytes, int version)
{
	g_nFileVersion = version;
	cDataFile* fp = cDataFile::FromBytes(bytes);
	const bool ok = rec.Read(fp) == 1 && !fp->Failed() && fp->Remaining() == 0;
	CloseDataFile(fp);
	return ok;
}

template <class T>
bool ReadRecordBytes(T& rec, const cFixtureBytes& bytes, int version)
{
	return ReadRecordBytes(rec, bytes.Data(), version);
}

// Every proper prefix of a record's bytes fails to read, without a crash.
template <class T>
void ExpectEveryPrefixFails(const std::vector<uint8_t>& bytes, int version)
{
	for (size_t n = 0; n < bytes.size(); ++n) {
		T rec;
		std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n));
		EXPECT_FALSE(ReadRecordBytes(rec, cut, version)) << "prefix of " << n << " bytes";
	}
}
