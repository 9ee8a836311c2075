// Helpers of the palette tests: records through in-memory data files, a fake
// database for the reference checks, and a scope that leaves the program-wide
// settings as it found them.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <vector>

#include "data/fixture_bytes.h"
#include "data/flow/flow_refs.h"
#include "data/flow/reader_profile.h"
#include "data/palette/palette_context.h"
#include "runtime/base/datarecord.h"

// The bytes that rec.Write produces (no version in front).
template <class T>
std::vector<uint8_t> WriteBytes(T& rec)
{
	cDataFile* fp = cDataFile::InMemory();
	EXPECT_EQ(rec.Write(fp), 1);
	std::vector<uint8_t> out = fp->Bytes();
	CloseDataFile(fp);
	return out;
}

// Reads one record as a file of the given version holds it; true when the read
// succeeded and used every byte.
template <class T>
bool ReadBytes(T& rec, const std::vector<uint8_t>& bytes, int version)
{
	g_nFileVersion = version;
	cDataFile* fp = cDataFile::FromBytes(bytes);
	const bool ok = rec.Read(fp) == 1 && !fp->Failed() && fp->Remaining() == 0;
	CloseDataFile(fp);
	return ok;
}

template <class T>
bool ReadBytes(T& rec, const cFixtureBytes& bytes, int version)
{
	return ReadBytes(rec, bytes.Data(), version);
}

// Every proper prefix of a record's bytes fails to read, without a crash.
template <class T>
void ExpectEveryPrefixFails(const std::vector<uint8_t>& bytes, int version)
{
	for (size_t n = 0; n < bytes.size(); ++n) {
		T rec;
		std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n));
		EXPECT_FALSE(ReadBytes(rec, cut, version)) << "prefix of " << n << " bytes";
	}
}

// A database of the given list sizes (lists not named hold 100 entries).
class cFakeDatabase : public iFlowDatabase {
public:
	std::map<eDbList, int> sizes;
	int GetListSize(eDbList list) const override
	{
		auto it = sizes.find(list);
		return it == sizes.end() ? 100 : it->second;
	}
	int GetSwordTime(int) const override { return 0; }
};

// Test base: no database registered, the editor's reader profile, and an
// empty palette context; all put back afterwards.
class PaletteTest : public ::testing::Test {
protected:
	void SetUp() override
	{
		SetFlowDatabase(nullptr);
		SetReaderProfile(eReaderProfile::Editor);
		SetKeepTestOnlyFlows(false);
		SetProgramPaletteContext(sPaletteContext());
	}
	void TearDown() override
	{
		SetFlowDatabase(nullptr);
		SetReaderProfile(eReaderProfile::Editor);
		SetKeepTestOnlyFlows(false);
		SetProgramPaletteContext(sPaletteContext());
		g_nFileVersion = DATA_VERSION;
	}
};
