// Helpers of the palette tests: a scope that leaves the program-wide settings
// as it found them.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "data/flow/flow_refs.h"
#include "data/flow/reader_profile.h"
#include "data/palette/palette_context.h"
#include "data/record_io.h"
#include "data/stub_database.h"

// Test base: no database registered, the editor's reader profile, and an
// empty palette context; all put back afterwards.
class PaletteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetFlowDatabase(nullptr);
    SetReaderProfile(eReaderProfile::Editor);
    SetKeepTestOnlyFlows(false);
    SetProgramPaletteContext(sPaletteContext());
  }
  void TearDown() override {
    SetFlowDatabase(nullptr);
    SetReaderProfile(eReaderProfile::Editor);
    SetKeepTestOnlyFlows(false);
    SetProgramPaletteContext(sPaletteContext());
    g_nFileVersion = DATA_VERSION;
  }
};
