// Helpers of the palette tests: a fake database for the reference checks, and
// a scope that leaves the program-wide settings as it found them.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <vector>

#include "data/record_io.h"
#include "data/flow/flow_refs.h"
#include "data/flow/reader_profile.h"
#include "data/palette/palette_context.h"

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
