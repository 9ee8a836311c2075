// The key script reader: runs of held keys, the stage and seed lines, and faulty scripts
// refused with their line.
#include "tools/demo/keyscript.h"

#include <gtest/gtest.h>

#include "game/state/input.h"

// Feeds script text straight to the reader and checks the parsed runs, or the exact error text and
// an untouched output when a script is refused.
TEST(KeyScript, ReadsRunsOfHeldKeys) {
  KeyScript s;
  std::string error;
  // One script mixes CRLF and LF endings, a comment line, a blank line, a trailing comment and
  // doubled spaces, so none of these may disturb the parse.
  ASSERT_TRUE(
      ReadKeyScript("# walk and jump\r\nstage Meadow\nseed -7\n\n40 right\n12 right z  # jump\n"
                    "3 -\n1 left up down x c v a s d f\n",
                    s, error))
      << error;
  EXPECT_EQ("Meadow", s.strStage);
  EXPECT_EQ(-7, s.nSeed);
  // Stops the test here on a wrong count, since the checks below index up to vRuns[3].
  ASSERT_EQ(4u, s.vRuns.size());
  // 40 + 12 + 3 + 1 frames.
  EXPECT_EQ(56, s.TotalFrames());
  EXPECT_EQ(DIR_RIGHT, s.vRuns[0].wDir);
  EXPECT_EQ(0, s.vRuns[0].wButton);
  EXPECT_EQ(1, s.vRuns[1].wButton);  // z is button 1
  EXPECT_EQ(0, s.vRuns[2].wDir | s.vRuns[2].wButton);
  EXPECT_EQ(DIR_LEFT | DIR_UP | DIR_DOWN, s.vRuns[3].wDir);
  EXPECT_EQ(0xFE, s.vRuns[3].wButton);  // x..f are buttons 2..8
  EXPECT_EQ("data\\stg4\\Meadow.stg4_691", KeyScriptStagePath(s));
  // A stage given as a path comes back unchanged, while the bare name above gained folder and
  // extension.
  s.strStage = "data\\stg4\\c01-1.stg4_691";
  EXPECT_EQ(s.strStage, KeyScriptStagePath(s));
}

TEST(KeyScript, FaultyScriptsAreRefusedWithTheirLine) {
  struct sCase {
    const char* text;
    const char* error;
  };
  for (const sCase& c : {
           sCase{"10 right\n", "line 1: no \"stage\" line"},
           sCase{"stage A\n", "line 1: no frames to play"},
           sCase{"stage A\nstage B\n", "line 2: a second \"stage\""},
           sCase{"stage\n", "line 1: \"stage\" takes one stage name"},
           sCase{"stage A\nseed x\n", "line 2: \"seed\" takes one whole number"},
           sCase{"stage A\n0 right\n", "line 2: a run starts with its frames, 1 to 100000, not \"0\""},
           sCase{"stage A\n99999999999 right\n",
                 "line 2: a run starts with its frames, 1 to 100000, not \"99999999999\""},
           sCase{"stage A\nright 10\n", "line 2: a run starts with its frames, 1 to 100000, not \"right\""},
           sCase{"stage A\n10\n", "line 2: a run names its keys, or \"-\" for none"},
           sCase{"stage A\n10 right q\n", "line 2: unknown key \"q\""},
           sCase{"stage A\n10 - z\n", "line 2: unknown key \"-\""},
       }) {
    KeyScript s;
    // Most cases hold a valid stage line before the fault, so a reader that filled s while parsing
    // would overwrite this marker.
    s.strStage = "kept";
    std::string error;
    EXPECT_FALSE(ReadKeyScript(c.text, s, error)) << c.text;
    EXPECT_EQ(c.error, error) << c.text;
    EXPECT_EQ("kept", s.strStage) << "a refused script leaves the output alone";
  }
  // The frames of all runs together are bounded too.
  std::string longScript = "stage A\n";
  for (int i = 0; i <= KEYSCRIPT_MAX_FRAMES / KEYSCRIPT_MAX_RUN; ++i) longScript += "100000 -\n";
  KeyScript s;
  std::string error;
  EXPECT_FALSE(ReadKeyScript(longScript, s, error));
  EXPECT_EQ("line 12: the script is longer than 1000000 frames", error);
}
