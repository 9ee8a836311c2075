#include "editor/services/editconfig.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/ui/winuser.h"
#include "support/temp_folder.h"

namespace {

// A configuration file written by hand, field by field, as the editor of each version
// wrote it.
struct ConfigBytes {
  std::vector<unsigned char> b;
  ConfigBytes& I(int32_t v) {
    unsigned char raw[4];
    std::memcpy(raw, &v, 4);
    b.insert(b.end(), raw, raw + 4);
    return *this;
  }
  ConfigBytes& S(const char* text) {
    int32_t n = static_cast<int32_t>(std::strlen(text));
    I(n + 1);
    if (n) b.insert(b.end(), text, text + n + 1);
    return *this;
  }
  // Eleven valid placements: entry i at (10 + i, 20 + i) with a size inside its window's
  // limits; the common palettes shown, the stage palettes hidden. Out of step, the common
  // character palette (3) is stored hidden while the common block palette (1) is shown.
  ConfigBytes& Placements(bool inStep = false) {
    for (int i = 0; i < EDITWND_COUNT; ++i) {
      int32_t show = i % 2;
      if (i == EDITWND_COMMON_CHARA && !inStep) show = 0;
      I(6).I(1).I(10 + i).I(20 + i).I(kW[i]).I(kH[i]).I(show).I(0);
    }
    return *this;
  }
  static constexpr int32_t kW[EDITWND_COUNT] = {500, 300, 300, 300, 300, 300, 300, 250, 600, 160, 200};
  static constexpr int32_t kH[EDITWND_COUNT] = {400, 500, 500, 500, 500, 500, 500, 300, 400, 64, 300};
};

std::vector<unsigned char> Version120() {
  ConfigBytes f;
  f.I(120).I(12).I(1).I(2).I(3);  // sheet pages
  f.I(1).I(0).I(0);               // world event flags
  f.I(0).I(5);                    // transparency
  f.I(1).I(2).I(3);               // line colour replacement
  f.I(1);                         // overwrite
  f.I(3).S("obsolete").S("data\\stg4\\a.stg4_120").S("bmp\\out");
  return f.b;
}

std::vector<unsigned char> Version197() {
  ConfigBytes f;
  f.I(197).I(13).I(2).I(1).I(2).I(3).I(1).I(0).I(0).I(0).I(5).I(1).I(2).I(3).I(1);
  f.I(4).S("data\\stg4\\a.stg4_197").S("data\\stg4\\t.stg4_197").S("data\\p.pal").S("bmp\\out");
  f.Placements();
  return f.b;
}

std::vector<unsigned char> Version200() {
  ConfigBytes f;
  f.I(200).I(15).I(2).I(1).I(2).I(3).I(1).I(1).I(1).I(0).I(0).I(0).I(5).I(1).I(2).I(3).I(1);
  f.I(4).S("data\\stg4\\a.stg4_200").S("data\\stg4\\t.stg4_200").S("data\\p.pal").S("bmp\\out");
  f.Placements();
  return f.b;
}

std::vector<unsigned char> Version691(bool inStep) {
  ConfigBytes f;
  f.I(691).I(17).I(22).I(30).I(2).I(1).I(2).I(3).I(1).I(1).I(1).I(0).I(0).I(0).I(5).I(1).I(2).I(3).I(1);
  f.I(4).S("data\\stg4\\a.stg4_691").S("data\\stg4\\t.stg4_691").S("").S("bmp\\out");
  f.Placements(inStep);
  return f.b;
}
std::vector<unsigned char> Version691OutOfStep() { return Version691(false); }

struct VersionCase {
  const char* name;
  std::vector<unsigned char> (*make)();
  const char* stagePath;
  int statusBarH, toolBarH;
  int pltSrc;
  int sizeSide;
  bool placements;
};

TEST(EditConfig, OlderVersionsAreReadUpgradedAndWrittenAsTheCurrentOne) {
  const VersionCase cases[] = {
      {"120", &Version120, "data\\stg4\\a.stg4_120", 20, 28, 1, 0, false},
      {"197", &Version197, "data\\stg4\\a.stg4_197", 20, 28, 2, 0, true},
      {"200", &Version200, "data\\stg4\\a.stg4_200", 20, 28, 2, 1, true},
      {"691", &Version691OutOfStep, "data\\stg4\\a.stg4_691", 22, 30, 2, 1, true},
  };
  for (const VersionCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    TempFolder::WriteBytes("EditConfig.dat", c.make());
    cEditConfig config;
    // Values that a file of an older version must not leave behind.
    config.m_nSizeSideX = config.m_nSizeSideY = 1;
    config.m_nStatusBarH = config.m_nToolBarH = 99;
    ASSERT_EQ(config.Load("EditConfig.dat"), 1);
    EXPECT_STREQ(config.m_strStagePath.c_str(), c.stagePath);
    EXPECT_EQ(config.m_nStatusBarH, c.statusBarH);
    EXPECT_EQ(config.m_nToolBarH, c.toolBarH);
    EXPECT_EQ(config.m_nNewStagePltSrc, c.pltSrc);
    EXPECT_EQ(config.m_nSizeSideX, c.sizeSide);
    EXPECT_EQ(config.m_nSizeSideY, c.sizeSide);
    EXPECT_EQ(config.m_nItemSheetPage, 3);
    EXPECT_EQ(config.m_bEvEditBeforePlace, 0);
    EXPECT_EQ(config.m_nCvTransColor, 5);
    EXPECT_EQ(config.m_nCvLineTo, 3);
    EXPECT_EQ(config.m_bCvOverwrite, 1);
    EXPECT_STREQ(config.m_strCvOutDir.c_str(), "bmp\\out");
    if (c.placements) {
      EXPECT_STREQ(config.m_strNewStagePltFile.c_str(), c.make == &Version691OutOfStep ? "" : "data\\p.pal");
      EXPECT_EQ(config.m_WndPos[EDITWND_WORLD_MAP].m_bValid, 1);
      EXPECT_EQ(config.m_WndPos[EDITWND_WORLD_MAP].m_nX, 18);
      EXPECT_EQ(config.m_WndPos[EDITWND_WORLD_MAP].m_nW, 600);
      // The copies follow the block palettes: common ones shown, stage ones hidden.
      for (int i : {EDITWND_COMMON_BLOCK, EDITWND_COMMON_CHARA, EDITWND_COMMON_ITEM}) {
        EXPECT_EQ(config.m_WndPos[i].m_bShow, 1) << i;
      }
      for (int i : {EDITWND_STAGE_BLOCK, EDITWND_STAGE_CHARA, EDITWND_STAGE_ITEM}) {
        EXPECT_EQ(config.m_WndPos[i].m_bShow, 0) << i;
      }
    } else {
      EXPECT_STREQ(config.m_strNewStageTemplate.c_str(), "data\\stg4\\Default.stg4_***");
      EXPECT_STREQ(config.m_strNewStagePltFile.c_str(), "");
      for (const cWndPos& pos : config.m_WndPos) {
        EXPECT_EQ(pos.m_bValid, 0);
        EXPECT_EQ(pos.m_bShow, 1);
      }
    }

    ASSERT_EQ(config.Save("Out.dat"), 1);
    std::vector<unsigned char> out = TempFolder::ReadBytes("Out.dat");
    ASSERT_GE(out.size(), 12u);
    int32_t head[3];
    std::memcpy(head, out.data(), sizeof(head));
    EXPECT_EQ(head[0], 691);
    EXPECT_EQ(head[1], 17);
    cEditConfig back;
    ASSERT_EQ(back.Load("Out.dat"), 1);
    EXPECT_EQ(cDataRecord::IsEqual(config, back), 1);
    EXPECT_EQ(back.m_nSizeSideX, c.sizeSide);
    EXPECT_EQ(back.m_WndPos[EDITWND_MAP_CHIP].m_bValid, c.placements ? 1 : 0);
  }
}

TEST(EditConfig, CurrentFileRoundTripsByteForByte) {
  TempFolder folder;
  TempFolder::WriteBytes("EditConfig.dat", Version691(true));
  cEditConfig config;
  ASSERT_EQ(config.Load("EditConfig.dat"), 1);
  ASSERT_EQ(config.Save("Out.dat"), 1);
  EXPECT_EQ(TempFolder::ReadBytes("Out.dat"), Version691(true));
}

// The file keeps 100 %: a run at 200 % reads a file of a 100 % run with its places doubled,
// and the sizes that count the screen's dots (the group window, the event palette); the
// sizes of what is drawn at its own dots (canvas, view, palette entries) stay. It writes
// the same file back and keeps what it uses.
TEST(EditConfig, PlacesAndSizesAreKeptAt100PercentAndShownAtTheDisplaysScale) {
  struct ScaleFor {
    explicit ScaleFor(int percent) { UiSetScale(percent); }
    ~ScaleFor() { UiSetScale(100); }
  } twice(200);
  TempFolder folder;
  TempFolder::WriteBytes("EditConfig.dat", Version691(true));
  cEditConfig config;
  ASSERT_EQ(config.Load("EditConfig.dat"), 1);
  for (int i = 0; i < EDITWND_COUNT; ++i) {
    const bool screenDots = i == EDITWND_CHARA_GROUP || i == EDITWND_WORLD_EVENT;
    const cWndPos& pos = config.m_WndPos[i];
    EXPECT_EQ(pos.m_nX, 2 * (10 + i)) << i;
    EXPECT_EQ(pos.m_nY, 2 * (20 + i)) << i;
    EXPECT_EQ(pos.m_nW, ConfigBytes::kW[i] * (screenDots ? 2 : 1)) << i;
    EXPECT_EQ(pos.m_nH, ConfigBytes::kH[i] * (screenDots ? 2 : 1)) << i;
  }
  ASSERT_EQ(config.Save("Out.dat"), 1);
  EXPECT_EQ(TempFolder::ReadBytes("Out.dat"), Version691(true));
  EXPECT_EQ(config.m_WndPos[EDITWND_CHARA_GROUP].m_nX, 2 * (10 + EDITWND_CHARA_GROUP));
  EXPECT_EQ(config.m_WndPos[EDITWND_CHARA_GROUP].m_nW, 2 * ConfigBytes::kW[EDITWND_CHARA_GROUP]);
}

TEST(EditConfig, PlacementsArePulledOntoTheScreenAndIntoTheirWindowsLimits) {
  TempFolder folder;
  const int screenW = GetSystemMetrics(SM_CXFULLSCREEN);
  const int screenH = GetSystemMetrics(SM_CYFULLSCREEN);
  ConfigBytes f;
  f.I(691).I(17).I(20).I(28).I(1).I(0).I(0).I(0).I(0).I(0).I(0).I(1).I(1).I(1).I(0).I(0).I(1).I(15).I(0);
  f.I(4).S("").S("").S("").S("bmp\\convert");
  struct Stored {
    int32_t valid, x, y, w, h;
  };
  const Stored stored[EDITWND_COUNT] = {
      {1, -50, -7, 100000, -20},      // stage canvas: 384..640 x 160..480
      {1, 100000, 100000, 200, 300},  // beyond the right and bottom edges
      {1, 5, 5, -1, 2000000000},      // palette: no size below 1 nor absurdly large
      {0, -50, 3, -9, 100000},        // nothing stored: the size stays as it is
      {1, 0, 0, 256, 600},
      {1, 0, 0, 256, 600},
      {1, 0, 0, 256, 600},
      {1, 0, 0, 256, 600},
      {1, 0, 0, 10, 10},   // world map client: 192..640 x 160..480
      {1, 0, 0, 500, 0},   // map chip palette: 160 x 32..64
      {1, 0, 0, 99, 481},  // world event palette: 100..640 x 100..480
  };
  for (const Stored& p : stored) f.I(6).I(p.valid).I(p.x).I(p.y).I(p.w).I(p.h).I(1).I(0);
  TempFolder::WriteBytes("EditConfig.dat", f.b);
  cEditConfig config;
  ASSERT_EQ(config.Load("EditConfig.dat"), 1);
  struct Expected {
    int32_t x, y, w, h;
  };
  const Expected expected[EDITWND_COUNT] = {
      {0, 0, 640, 160}, {screenW, screenH, 200, 300},
      {5, 5, 1, 4096},  {0, 3, -9, 100000},
      {0, 0, 256, 600}, {0, 0, 256, 600},
      {0, 0, 256, 600}, {0, 0, 256, 600},
      {0, 0, 192, 160}, {0, 0, 160, 32},
      {0, 0, 100, 480},
  };
  for (int i = 0; i < EDITWND_COUNT; ++i) {
    const cWndPos& pos = config.m_WndPos[i];
    EXPECT_EQ(pos.m_nX, expected[i].x) << i;
    EXPECT_EQ(pos.m_nY, expected[i].y) << i;
    EXPECT_EQ(pos.m_nW, expected[i].w) << i;
    EXPECT_EQ(pos.m_nH, expected[i].h) << i;
  }
}

TEST(EditConfig, DamagedOrMissingFilesLeaveTheSettingsAsTheyWere) {
  TempFolder folder;
  std::vector<unsigned char> whole = Version691(true);
  const std::vector<unsigned char> damaged[] = {
      std::vector<unsigned char>(whole.begin(), whole.end() - 4),     // the last placement cut short
      std::vector<unsigned char>(whole.begin(), whole.begin() + 30),  // inside the record
      ConfigBytes().I(691).I(18).b,                                   // more fields than any version
      ConfigBytes().I(120).I(12).b,                                   // the count without its fields
  };
  for (const auto& bytes : damaged) {
    TempFolder::WriteBytes("EditConfig.dat", bytes);
    cEditConfig config;
    config.m_strStagePath = "data\\stg4\\kept.stg4_691";
    EXPECT_EQ(config.Load("EditConfig.dat"), 0);
    EXPECT_STREQ(config.m_strStagePath.c_str(), "data\\stg4\\kept.stg4_691");
    EXPECT_EQ(config.m_nStatusBarH, 20);
    EXPECT_EQ(config.m_WndPos[EDITWND_STAGE].m_bValid, 0);
  }
  cEditConfig config;
  EXPECT_EQ(config.Load("missing.dat"), 0);
  EXPECT_STREQ(config.m_strCvOutDir.c_str(), "bmp\\convert");
}

}  // namespace
