/*
 * Checks that a list of variable names survives the trip to its file and back, byte for byte, and
 * that failures are reported as 0. Names and Texts convert between plain strings and the cValInfo
 * list, and ThreeNames supplies the expected bytes, which the failure test also cuts and alters.
 * Files are named relative to the test's temporary folder, and the tests look at them directly
 * through m_dir.
 */
#include "data/system/gvalinfo.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "data/fixture_bytes.h"
#include "data/system/temp_project.h"

namespace {

V<cValInfo> Names(const std::vector<std::string>& names) {
  V<cValInfo> list(names.size());
  for (size_t i = 0; i < names.size(); ++i) list[i].m_strName.Set(names[i].c_str());
  return list;
}

std::vector<std::string> Texts(const V<cValInfo>& list) {
  std::vector<std::string> out;
  for (const auto& v : list) out.push_back(v.m_strName.Std());
  return out;
}

// The file of the names A, "" and BC, as the file layout gives it.
cFixtureBytes ThreeNames(int version = 691) {
  // After the version and the list count, each record is an integer count of 0, a string count of
  // 1 and the string. The length includes the closing zero, so "A" has length 2 and "BC" 3; an
  // empty name is length 1 with no byte after it.
  return cFixtureBytes()
      .I32(version)
      .I32(3)
      .I32(0)
      .I32(1)
      .I32(2)
      .Bytes("A", 1)
      .I8(0)
      .I32(0)
      .I32(1)
      .I32(1)
      .I32(0)
      .I32(1)
      .I32(3)
      .Bytes("BC", 2)
      .I8(0);
}

class GValInfoFile : public TempFolderTest {
 protected:
  std::vector<uint8_t> FileBytes(const char* name) { return cFixtureBytes::ReadFile((m_dir / name).string()); }
};

TEST_F(GValInfoFile, WritesTheDocumentedBytesAndReadsThemBack) {
  V<cValInfo> list = Names({"A", "", "BC"});
  ASSERT_EQ(WriteGValInfoFile(list, "GValInfo.dat"), 1);
  EXPECT_EQ(FileBytes("GValInfo.dat"), ThreeNames().Data());

  V<cValInfo> read = Names({"x"});
  ASSERT_EQ(LoadGValInfo(read, "GValInfo.dat"), 1);
  EXPECT_EQ(Texts(read), (std::vector<std::string>{"A", "", "BC"}));
}

TEST_F(GValInfoFile, ReadingResizesTheListToTheFile) {
  struct Case {
    std::vector<std::string> before;
  };
  const Case cases[] = {{{}}, {{"p", "q", "r", "s", "t"}}, {{"only"}}};
  // Version 120 shares the layout of 691. The lists start with no, five and one entries, so the
  // read has to both grow and shrink them to three.
  ASSERT_TRUE(ThreeNames(120).WriteTo((m_dir / "GValInfo.dat").string()));
  for (const Case& c : cases) {
    V<cValInfo> list = Names(c.before);
    ASSERT_EQ(LoadGValInfo(list, "GValInfo.dat"), 1);
    EXPECT_EQ(Texts(list), (std::vector<std::string>{"A", "", "BC"})) << c.before.size();
  }
}

TEST_F(GValInfoFile, CarriageReturnsAreRemovedOnlyWhenAsked) {
  V<cValInfo> list = Names({"a\r\nb", "\r"});
  ASSERT_EQ(WriteGValInfoFile(list, "GValInfo.dat"), 1);
  struct Case {
    BOOL removeCR;
    std::vector<std::string> expect;
  };
  const Case cases[] = {{FALSE, {"a\r\nb", "\r"}}, {TRUE, {"a\nb", ""}}};
  for (const Case& c : cases) {
    // The switch lies outside the list and the file, so it must be set before each load; the same
    // file then gives both results.
    SetDataVersion(691, c.removeCR);
    V<cValInfo> read;
    ASSERT_EQ(LoadGValInfo(read, "GValInfo.dat"), 1);
    EXPECT_EQ(Texts(read), c.expect) << "remove CR " << c.removeCR;
  }
}

TEST_F(GValInfoFile, FailuresReachTheCaller) {
  V<cValInfo> list = Names({"A"});
  // A folder that does not exist: the write fails and says so.
  EXPECT_EQ(WriteGValInfoFile(list, "missing\\GValInfo.dat"), 0);
  EXPECT_FALSE(std::filesystem::exists(m_dir / "missing"));

  // A target that cannot be replaced (a folder of that name): the write fails and says so.
  std::filesystem::create_directory(m_dir / "Taken.dat");
  EXPECT_EQ(WriteGValInfoFile(list, "Taken.dat"), 0);
  EXPECT_TRUE(std::filesystem::is_directory(m_dir / "Taken.dat"));

  // Missing and damaged files fail and keep the list.
  const std::vector<uint8_t> good = ThreeNames().Data();
  std::vector<std::vector<uint8_t>> damaged;
  // Each proper prefix of the 49 bytes is tried, from the empty file on, so cases 0 to 48 in the
  // messages are cut lengths and 49 to 51 the altered files below.
  for (size_t n = 0; n < good.size(); ++n) damaged.push_back(ThreeNames().Prefix(n));
  std::vector<uint8_t> bigCount = good;
  // The list count is at bytes 4 to 7, low byte first: 3 becomes 0x7F0000FF, far more records than
  // the file holds.
  bigCount[4] = 0xFF;
  bigCount[7] = 0x7F;
  damaged.push_back(bigCount);
  std::vector<uint8_t> badLength = good;
  badLength[16] = 0;  // the first name's length 2 becomes 0
  damaged.push_back(badLength);
  std::vector<uint8_t> twoStrings = good;
  twoStrings[12] = 2;  // the first record claims a second string it does not register
  damaged.push_back(twoStrings);

  for (size_t i = 0; i < damaged.size(); ++i) {
    ASSERT_TRUE(cFixtureBytes::WriteFile((m_dir / "Bad.dat").string(), damaged[i]));
    // Two entries with texts of their own show a list that was resized or partly overwritten
    // before the read failed.
    V<cValInfo> kept = Names({"keep", "me"});
    EXPECT_EQ(LoadGValInfo(kept, "Bad.dat"), 0) << "case " << i;
    EXPECT_EQ(Texts(kept), (std::vector<std::string>{"keep", "me"})) << "case " << i;
  }
  V<cValInfo> kept = Names({"keep"});
  EXPECT_EQ(LoadGValInfo(kept, "NoSuchFile.dat"), 0);
  EXPECT_EQ(Texts(kept), (std::vector<std::string>{"keep"}));
}

TEST_F(GValInfoFile, NewProjectNamesEveryCommonVariableEmpty) {
  V<cValInfo> list = Names({"old"});
  SetDefaultGValInfo(list);
  ASSERT_EQ(list.Size(), 256);
  ASSERT_EQ(WriteGValInfoFile(list, "GValInfo.dat"), 1);
  cFixtureBytes expect;
  expect.I32(691).I32(256);
  // An empty name takes just these three integers, 12 bytes, so the file is 8 + 256 * 12 = 3080
  // bytes long.
  for (int i = 0; i < 256; ++i) expect.I32(0).I32(1).I32(1);
  EXPECT_EQ(FileBytes("GValInfo.dat"), expect.Data());
}

}  // namespace
