/*
 * Tests how System.ini is read on top of defaults taken from the key table. Load writes the text
 * to a file, fills in the defaults and then parses, so a setting the text leaves out shows its
 * default. The result is 1 once a complete Exit line or a NUL byte is met, and 0 if the file is
 * missing or simply ends.
 */
#include "game/state/systemini.h"

#include <gtest/gtest.h>

#include <string>

#include "data/system/systemdata.h"
#include "game_test_util.h"

namespace {

struct IniCase {
  const char* name;
  std::string text;
  int result;
  int32_t direct3D, bpp, showFps;
  const char* freeStage;
};

class SystemIniTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_Keys.Assign(cSystemData().m_vIniKey);
    // A known path, so a rejected FreeStage value can be told from an accepted one.
    m_Keys[INIKEY_FREESTAGE].m_strValue = "def.stg4";
  }
  int Load(const std::string& text) {
    GameFolder::Write("System.ini", std::vector<uint8_t>(text.begin(), text.end()));
    // m_Ini outlives a single load, so without this reset the values of one case would show up in
    // the next.
    SetSystemIniDefaults(&m_Ini, m_Keys);
    return LoadSystemIni("System.ini", &m_Ini, m_Keys);
  }
  GameFolder m_Folder;
  V<cSysIniKey> m_Keys;
  SYSTEMINI m_Ini{};
};

TEST_F(SystemIniTest, DefaultsComeFromTheKeyTableAndEnglishIsAlwaysOff) {
  // Both keys are set to 1, but only VSync may pass it on.
  m_Keys[INIKEY_ENGLISH].m_nValue = 1;
  m_Keys[INIKEY_VSYNC].m_nValue = 1;
  SetSystemIniDefaults(&m_Ini, m_Keys);
  EXPECT_EQ(m_Ini.nDirect3D, 2);
  EXPECT_EQ(m_Ini.nVSync, 1);
  EXPECT_EQ(m_Ini.nDDFontCache, 1);
  EXPECT_EQ(m_Ini.nShowFps, 1);
  EXPECT_EQ(m_Ini.bEnglish, 0);
  EXPECT_STREQ(m_Ini.szFreeStage, "def.stg4");
}

TEST_F(SystemIniTest, Syntax) {
  const std::string longPath(300, 'p');
  // Values are stored as they are read, so a failed load still leaves Bpp at 16. A minus sign
  // counts but a plus sign does not: -3x reads as -3, while +32 leaves Bpp at 0. Too many digits
  // stop at the largest 32-bit value, 2147483647.
  const IniCase cases[] = {
      {"CR LF lines", "Direct3D=1\r\nExit\r\n", 1, 1, 0, 1, "def.stg4"},
      {"one-character stage keeps the default", "FreeStage=a\nExit\n", 1, 2, 0, 1, "def.stg4"},
      {"300-character stage keeps the default", "FreeStage=" + longPath + "\nExit\n", 1, 2, 0, 1, "def.stg4"},
      {"a space ends the stage path", "FreeStage=my stage.stg4\nExit\n", 1, 2, 0, 1, "my"},
      {"a comment after a value", "Bpp=16 / 0=auto\nExit\n", 1, 2, 16, 1, "def.stg4"},
      {"Exit without a line feed fails", "Bpp=16\nExit", 0, 2, 16, 1, "def.stg4"},
      {"a file that simply ends fails", "Bpp=16\n", 0, 2, 16, 1, "def.stg4"},
      {"an empty value is 0", "ShowFps=\nExit\n", 1, 2, 0, 0, "def.stg4"},
      {"keys are case-sensitive", "SHOWFPS=2\nExit\n", 1, 2, 0, 1, "def.stg4"},
      {"blanks inside a key are dropped", "Show Fps=2\nExit\n", 1, 2, 0, 2, "def.stg4"},
      {"a NUL byte ends the file", std::string("Bpp=8\n", 6) + std::string(1, '\0') + "Bpp=32\n", 1, 2, 8, 1,
       "def.stg4"},
      {"signs and junk after digits", "Direct3D=-3x\nBpp= +32\nExit\n", 1, -3, 0, 1, "def.stg4"},
      {"a stage path ending in CR", "FreeStage=data\\stg4\\a.stg4_691\r\nExit\r\n", 1, 2, 0, 1,
       "data\\stg4\\a.stg4_691"},
      {"a segment without a value", "Direct3D\nExit\n", 1, 2, 0, 1, "def.stg4"},
      {"an overlong value is cut, not overrun", "Bpp=" + std::string(5000, '7') + "\nExit\n", 1, 2, 2147483647, 1,
       "def.stg4"},
  };
  for (const IniCase& c : cases) {
    EXPECT_EQ(Load(c.text), c.result) << c.name;
    EXPECT_EQ(m_Ini.nDirect3D, c.direct3D) << c.name;
    EXPECT_EQ(m_Ini.nBpp, c.bpp) << c.name;
    EXPECT_EQ(m_Ini.nShowFps, c.showFps) << c.name;
    EXPECT_STREQ(m_Ini.szFreeStage, c.freeStage) << c.name;
  }
}

// No file is written here, so the folder must not hold a System.ini from another test.
TEST_F(SystemIniTest, AMissingFileFails) {
  SetSystemIniDefaults(&m_Ini, m_Keys);
  EXPECT_EQ(LoadSystemIni("System.ini", &m_Ini, m_Keys), 0);
}

// With the key renamed, the Bpp line is unknown. It is skipped without failing the load, and Depth
// sets the value.
TEST_F(SystemIniTest, KeyNamesComeFromTheProject) {
  m_Keys[INIKEY_BPP].m_strKey = "Depth";
  EXPECT_EQ(Load("Bpp=16\nDepth=8\nExit\n"), 1);
  EXPECT_EQ(m_Ini.nBpp, 8);
}

}  // namespace
