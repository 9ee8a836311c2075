// The sample project: built from the committed description, it loads completely through
// the data model, saves the same bytes and reloads to the same records.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <utility>

#include "data/global/globals.h"
#include "data/paths/paths.h"
#include "platform/core/files.h"
#include "support/temp_folder.h"
#include "tools/make_sample/sample_maker.h"

namespace {

std::string SampleDescription() {
  const char* tests = std::getenv("QM_TEST_SOURCE_DIR");
  std::ifstream in(std::string(tests ? tests : "tests") + "/../sample/quest.txt", std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<std::string> StageFiles() {
  std::vector<std::string> stages;
  for (const auto& e : std::filesystem::directory_iterator("data/stg4")) {
    if (e.is_regular_file()) stages.push_back("data\\stg4\\" + e.path().filename().string());
  }
  std::sort(stages.begin(), stages.end());
  return stages;
}

}  // namespace

TEST(SampleProject, LoadsSavesAndReloadsByteForByte) {
  const std::string description = SampleDescription();
  ASSERT_FALSE(description.empty()) << "sample/quest.txt not found";
  TempFolder dir;
  std::string error;
  ASSERT_EQ(1, MakeSample(description, &error)) << error;
  const auto made = TempFolder::ReadTree("data");

  cStr failed;
  ASSERT_EQ(1, LoadProjectData(&failed)) << failed.c_str();
  const cGlobalData& g = GlobalData();
  // Five story stages on the world map, joined by events, and the challenge stage.
  EXPECT_EQ(5u, g.m_WorldMap.m_vEvent.size());
  for (const cWorldEvent& e : g.m_WorldMap.m_vEvent) {
    ASSERT_EQ(1u, e.m_vPage.size());
    EXPECT_TRUE(PathFileExistsA(e.m_vPage[0].m_strStartStage.c_str())) << e.m_vPage[0].m_strStartStage.c_str();
  }
  EXPECT_TRUE(PathFileExistsA(("data\\stg4\\c01-1." + std::string(GetStageFileExt().c_str())).c_str()));
  // Every computer-controlled character acts under a flow.
  for (size_t n = 1; n < g.m_CommonPalette.m_vChara.size(); ++n) {
    const cEdChara& c = g.m_CommonPalette.m_vChara[n];
    if (c.m_cControl == 1) {
      EXPECT_FALSE(c.m_vFlow.empty()) << "character " << n;
    }
  }
  // Every block, item and character of the palette shows a picture: cell 0 of a sheet is
  // "no picture", so a description counting its graphics from 1 by mistake would hide
  // the first design and show each other one a cell too far.
  for (size_t n = 1; n < g.m_CommonPalette.m_vBlock.size(); ++n) {
    EXPECT_NE(0, g.m_CommonPalette.m_vBlock[n].m_sGraphic) << "block " << n;
  }
  for (size_t n = 1; n < g.m_CommonPalette.m_vItem.size(); ++n) {
    EXPECT_NE(0, g.m_CommonPalette.m_vItem[n].m_sGraphic) << "item " << n;
  }
  for (size_t n = 1; n < g.m_CommonPalette.m_vChara.size(); ++n) {
    EXPECT_NE(0, g.m_CommonPalette.m_vChara[n].m_sGraphic) << "character " << n;
  }
  // The hero moves by key conditions: one of its flows waits for the right key.
  const cEdChara& hero = g.m_CommonPalette.m_vChara[1];
  ASSERT_EQ(0, hero.m_cControl);
  bool walksRight = false;
  for (const cEdFlow& f : hero.m_vFlow) {
    for (const cEdKeyCond& k : f.m_vKeyCond) walksRight = walksRight || k.m_vKey[2] == keyPressed;
  }
  EXPECT_TRUE(walksRight);
  // The game's sounds are files of the project.
  ASSERT_GE(g.m_Database.m_vSound.size(), 6u);
  for (size_t n = 1; n < g.m_Database.m_vSound.size(); ++n) {
    EXPECT_TRUE(PathFileExistsA(g.m_Database.m_vSound[n].m_strFile.c_str())) << "sound " << n;
  }
  // The sample opens in a window without asking for the drawing mode: a person trying it
  // on a desktop keeps the desktop and comes straight to the title.
  std::vector<unsigned char> ini;
  ASSERT_TRUE(ReadWholeFile("System.ini", ini, MAX_LIST_FILE_BYTES));
  EXPECT_EQ("Direct3D=1\r\nWindowMode=1\r\nExit\r\n", std::string(ini.begin(), ini.end()));
  EXPECT_EQ(1, g.m_SystemData.m_nChallengeWorlds);
  EXPECT_EQ(1, g.m_SystemData.m_vRanking[SYSMODE_CHALLENGE].m_bOn);

  const std::vector<std::string> stages = StageFiles();
  ASSERT_GE(stages.size(), 7u);  // five story stages, the challenge stage, the default stage
  std::vector<cStage> loaded(stages.size());
  for (size_t i = 0; i < stages.size(); ++i) {
    ASSERT_EQ(1, loaded[i].Load(stages[i].c_str())) << stages[i];
    if (stages[i].find("Default") == std::string::npos) {
      EXPECT_TRUE(loaded[i].HasPlayer()) << stages[i];
    }
    for (const cEdBack& layer : loaded[i].m_vBack) {
      if (!layer.m_bUseColor) {
        EXPECT_TRUE(PathFileExistsA(layer.m_strBmpFile.c_str())) << layer.m_strBmpFile.c_str();
      }
    }
  }
  ASSERT_EQ(1, SaveProjectData());
  for (size_t i = 0; i < stages.size(); ++i) ASSERT_EQ(1, loaded[i].Save(stages[i].c_str())) << stages[i];
  EXPECT_EQ(made, TempFolder::ReadTree("data"));

  for (size_t i = 0; i < stages.size(); ++i) {
    cStage again;
    ASSERT_EQ(1, again.Load(stages[i].c_str())) << stages[i];
    EXPECT_TRUE(again == loaded[i]) << stages[i];
  }
}

// Each mode whose lives the description counts plays with that count: its "∞" is off in
// the System.dat made, so the editor shows the count and the game counts the lives down. A
// mode the description leaves alone keeps the new project's "∞".
TEST(SampleProject, LivesTheDescriptionCountsAreNotInfinite) {
  const std::string stage = "[chara 1]\nsymbol = @\ngraphic = 1\ncontrol = 0\n[stage A]\nmap\n  |.@.\nend\n";
  struct sCase {
    std::string text;
    int lives[3];     // story, challenge, free
    int infinite[3];  // the same modes' "∞"
  };
  for (const sCase& c : {
           sCase{SampleDescription(), {3, 1, 3}, {0, 0, 0}},
           sCase{"[system]\nlives.free = 7\n" + stage, {5, 5, 7}, {1, 1, 0}},
       }) {
    TempFolder dir;
    std::string error;
    ASSERT_EQ(1, MakeSample(c.text, &error)) << error;
    cStr failed;
    ASSERT_EQ(1, LoadProjectData(&failed)) << failed.c_str();
    const cSystemData& sys = GlobalData().m_SystemData;
    for (int mode : {SYSMODE_STORY, SYSMODE_CHALLENGE, SYSMODE_FREE}) {
      EXPECT_EQ(c.lives[mode], sys.m_vLives.At(mode)) << "mode " << mode << " of\n" << c.text.substr(0, 40);
      EXPECT_EQ(c.infinite[mode], sys.m_vInfiniteLives.At(mode)) << "mode " << mode << " of\n" << c.text.substr(0, 40);
    }
    EXPECT_EQ(1, sys.m_vInfiniteLives.At(SYSMODE_FOURTH)) << "a mode without a count keeps its \"∞\"";
  }
}

// The world map's view centres on the hero (screen cell 9, 7 of 20 x 15): wherever the
// hero can walk from the start, the whole screen is map, none of it the background colour;
// and the hero can walk (grass and road are passable chips) from the first stage's point to
// every other.
TEST(SampleProject, TheWorldMapFillsTheScreenWhereverTheHeroWalks) {
  TempFolder dir;
  std::string error;
  ASSERT_EQ(1, MakeSample(SampleDescription(), &error)) << error;
  cStr failed;
  ASSERT_EQ(1, LoadProjectData(&failed)) << failed.c_str();
  const cWorldMap& map = GlobalData().m_WorldMap;
  const auto passable = [&](int x, int y) {
    if (x < 0 || y < 0 || x >= map.m_nWidth || y >= map.m_nHeight) return false;
    const cWorldEvent* event = map.FindEvent(x, y);
    if (event && !event->m_vPage.empty()) return event->m_vPage[0].m_nType != 2;
    const int chip = map.m_vCell[static_cast<size_t>((y << map.m_nPitchShift) + x)];
    return map.m_vChip[static_cast<size_t>(chip)].m_bImpassable == 0;
  };
  ASSERT_TRUE(passable(map.m_nStartX, map.m_nStartY));
  std::vector<std::pair<int, int>> open{{map.m_nStartX, map.m_nStartY}};
  std::set<std::pair<int, int>> reached(open.begin(), open.end());
  while (!open.empty()) {
    const auto [x, y] = open.back();
    open.pop_back();
    EXPECT_TRUE(x - 9 >= 0 && y - 7 >= 0 && x - 9 + 20 <= map.m_nWidth && y - 7 + 15 <= map.m_nHeight)
        << "from cell " << x << ", " << y << " the view leaves the " << map.m_nWidth << " x " << map.m_nHeight
        << " map";
    for (const auto& [dx, dy] : {std::pair{-1, 0}, {1, 0}, {0, -1}, {0, 1}}) {
      if (passable(x + dx, y + dy) && reached.insert({x + dx, y + dy}).second) open.push_back({x + dx, y + dy});
    }
  }
  for (const cWorldEvent& event : map.m_vEvent) {
    EXPECT_TRUE(reached.count({event.m_nX, event.m_nY})) << event.m_strName.c_str() << " cannot be reached";
  }
}

// A faulty description is refused with the line at fault, and leaves nothing behind: no
// half-made project that a second run would refuse as a project already there.
TEST(SampleProject, FaultyDescriptionsAreRefusedWithTheirLine) {
  struct sCase {
    const char* text;
    const char* error;
  };
  const std::string stage = "[chara 1]\nsymbol = @\ngraphic = 1\ncontrol = 0\n[stage A]\nmap\n  |.@.\nend\n";
  for (const sCase& c : {
           sCase{"graphic = 1\n", "line 1: a setting before the first section"},
           sCase{"[block 1\n", "line 1: a section header ends with ']'"},
           sCase{"[block 1]\ngraphic = many\n", "line 2: bad value for graphic: many"},
           sCase{"[block 1]\ngraphic = 70000\n", "line 2: bad value for graphic: 70000"},
           sCase{"[block 1]\ncolour = 3\n", "line 2: unknown setting colour in [block]"},
           sCase{"[block 0]\n", "line 1: [block] needs a number from 1"},
           sCase{"[stage A]\nmap\n  |..\n", "line 3: a map without 'end'"},
           sCase{"[stage A]\nmap\n  ..\nend\n", "line 3: a map row starts with '|'"},
           sCase{"[stage A]\nmap\n  |.x.\nend\n", "line 2: unknown map symbol 'x'"},
           sCase{"[stage A]\nmap\n  |...\nend\n", "line 1: the stage has no player character"},
           sCase{"[stage ..\\A]\n", "line 1: [stage] needs a plain file name"},
           sCase{"[block 1]\nsymbol = @\n[chara 1]\nsymbol = @\n", "line 4: symbol @ is taken"},
           sCase{"[system]\noption.6 = x\n", "line 2: option entries run from 0 to 5"},
           sCase{"[dungeon]\n", "line 1: unknown section [dungeon]"},
           sCase{"[world]\nmap\n  |000\nend\n", "line 1: the world map is 20 to 200 cells wide and 15 to 150 high"},
           sCase{"# nothing\n", "line 1: the sample has no stage"},
           sCase{"[command]\nkind = 1\n", "line 1: [command] before any [flow]"},
           sCase{"[chara 1]\n[flow 1]\n[key]\npress = jump\n", "line 4: unknown key jump"},
           sCase{"[chara 1]\n[flow 2]\n", "line 2: [flow] names a character that is not defined"},
           sCase{"[chara 1]\n[flow 1]\n[command]\nkind = run\n", "line 4: bad value for kind: run"},
           sCase{"[chara 1]\n[flow 1]\ntrigger = 99\n", "line 3: bad value for trigger: 99"},
           sCase{"[chara 1]\n[flow 1]\n[command]\nkind = 1\nvalues = 1\n", "line 3: the command takes fewer values"},
           sCase{"[condition]\nkind = 7\n", "line 1: [condition] before any [flow]"},
           sCase{"[chara 1]\n[flow 1]\n[condition]\naxis = 300\n", "line 4: bad value for axis: 300"},
           sCase{"[system_ini]\nFullScreen = 1\n", "line 2: System.ini has no key \"FullScreen\""},
           sCase{"[system_ini]\nWindowMode = 100\n", "line 2: a System.ini value runs from 0 to 99"},
       }) {
    TempFolder dir;
    std::string error;
    EXPECT_EQ(0, MakeSample(c.text, &error)) << c.text;
    EXPECT_EQ(c.error, error) << c.text;
    EXPECT_TRUE(std::filesystem::is_empty(dir.Path())) << c.text << ": a half-made project is left";
  }
  TempFolder dir;
  std::string error;
  EXPECT_EQ(1, MakeSample(stage, &error)) << error;
}

// Building without a project folder (the fuzz harness's way): the stages reach the sink
// with their project paths, and nothing is written.
TEST(SampleProject, BuildsIntoTheSinkWithoutWritingFiles) {
  TempFolder dir;
  std::vector<std::string> paths;
  std::string error;
  ASSERT_EQ(1, BuildSample(
                   SampleDescription(),
                   [&paths](const std::string& path, cStage& stage) {
                     paths.push_back(path);
                     return stage.HasPlayer();
                   },
                   &error))
      << error;
  EXPECT_EQ(6u, paths.size());
  EXPECT_NE(paths.end(),
            std::find(paths.begin(), paths.end(), "data\\stg4\\c01-1." + std::string(GetStageFileExt().c_str())));
  EXPECT_TRUE(std::filesystem::is_empty("."));
  EXPECT_EQ(5u, GlobalData().m_WorldMap.m_vEvent.size());
  // A sink that cannot keep a stage fails the build at that stage's section.
  EXPECT_EQ(0, BuildSample(
                   SampleDescription(), [](const std::string&, cStage&) { return false; }, &error));
  EXPECT_NE(std::string::npos, error.find("cannot write data\\stg4\\")) << error;
}
