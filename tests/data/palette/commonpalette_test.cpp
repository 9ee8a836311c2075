/*
 * Saves, loads and validates common palettes and compares the results with files put together byte
 * by byte. A palette holds three lists, stored in the order blocks, charas, items, and writing
 * pads a new palette's lists to two entries each. Fixture code reaches a file by its host path,
 * while Save and Load get the same file as a Windows path. Load gives 1 or 0, and after a 0 the
 * palette still holds its earlier entries. A default entry for padding comes from the program's
 * palette context, which must be set before Load.
 */
#include "data/palette/commonpalette.h"

#include <gtest/gtest.h>

#include <string>

#include "entry_fixtures.h"
#include "palette_test_util.h"
#include "platform/core/files.h"
#include "support/temp_folder.h"

namespace {

class CommonPaletteTest : public PaletteTest {
 protected:
  void SetUp() override {
    PaletteTest::SetUp();
    // A fatal failure here keeps the test body from running, so no file is written under an empty
    // folder path.
    ASSERT_FALSE(m_Dir.Path().empty());
  }
  std::string File(const char* name) const { return WindowsPathFromHost(HostFile(name)); }
  std::string HostFile(const char* name) const { return (m_Dir.Path() / name).string(); }

  TempFolder m_Dir;
};

// Twelve bytes: the version and two zero numbers. The entry count of the first list follows
// directly, so callers append it to the returned buffer.
cFixtureBytes Header(int version) {
  cFixtureBytes f;
  f.I32(version).I32(0).I32(0);
  return f;
}

TEST_F(CommonPaletteTest, NewPaletteHoldsOnlyEmptyEntries) {
  cCommonPalette p;
  EXPECT_EQ(p.m_vBlock.size(), 1u);
  EXPECT_EQ(p.m_vChara.size(), 1u);
  EXPECT_EQ(p.m_vItem.size(), 1u);
}

TEST_F(CommonPaletteTest, WritingAnEmptyPaletteWritesTwoEntriesPerList) {
  cCommonPalette p;
  ASSERT_EQ(p.Save(File("CommonPalette.cplt4").c_str()), 1);
  // Each list is a count followed by its entries. The new palette started with one entry per list,
  // yet the file must say 2 and carry a default entry 1.
  cFixtureBytes f = Header(DATA_VERSION);
  f.I32(2).Append(DefaultBlockBytes(0)).Append(DefaultBlockBytes(1));
  f.I32(2).Append(DefaultCharaBytes(0)).Append(DefaultCharaBytes(1));
  f.I32(2).Append(DefaultItemBytes(0)).Append(DefaultItemBytes(1));
  EXPECT_EQ(cFixtureBytes::ReadFile(HostFile("CommonPalette.cplt4")), f.Data());

  cCommonPalette r;
  ASSERT_EQ(r.Load(File("CommonPalette.cplt4").c_str()), 1);
  EXPECT_TRUE(r == p);
}

TEST_F(CommonPaletteTest, ShortListsGetTheProjectDefaultEntry) {
  cEdItem def;
  def.m_sGraphic = 8;
  def.m_strName = "標準";
  sPaletteContext ctx;
  // The context holds a pointer to the item, so def has to stay alive until Load has run.
  ctx.pDefItem = &def;
  SetProgramPaletteContext(ctx);

  cFixtureBytes f = Header(DATA_VERSION);
  f.I32(2).Append(DefaultBlockBytes(0)).Append(DefaultBlockBytes(1));
  f.I32(2).Append(DefaultCharaBytes(0)).Append(DefaultCharaBytes(1));
  f.I32(0);  // no items at all
  ASSERT_TRUE(f.WriteTo(HostFile("a.cplt4")));
  cCommonPalette p;
  ASSERT_EQ(p.Load(File("a.cplt4").c_str()), 1);
  ASSERT_EQ(p.m_vItem.size(), 2u);
  // Padding treats the two entries differently: entry 0 stays a plain new item, and entry 1 takes
  // the project default with graphic 8.
  EXPECT_TRUE(p.m_vItem[0] == cEdItem());
  EXPECT_EQ(p.m_vItem[0].m_cZ, 6);
  EXPECT_EQ(p.m_vItem[1].m_strName, cStr("標準"));
  EXPECT_EQ(p.m_vItem[1].m_sGraphic, 8);
}

TEST_F(CommonPaletteTest, ReadingClearsEveryFlagAndResetsEntryZero) {
  cCommonPalette p;
  p.m_vBlock.resize(3);
  p.m_vBlock[0].m_sGraphic = 5;  // entry 0 as another program might have left it
  p.m_vBlock[0].m_strName = "零";
  p.m_vBlock[1].m_sGraphic = 2;
  p.m_vBlock[1].m_strName = "一";
  // Block 1 points at block 2 with all 11 flags on. If inheritance ran before the flags were
  // cleared, block 1 would come back named 二 instead of 一.
  p.m_vBlock[1].m_cInheritKind = 1;
  p.m_vBlock[1].m_sInheritNum = 2;
  p.m_vBlock[1].m_bbInherit.assign(11, 1);
  p.m_vBlock[2].m_sGraphic = 3;
  p.m_vBlock[2].m_strName = "二";
  p.m_vChara.resize(2);
  p.m_vChara[1].m_sGraphic = 4;
  p.m_vChara[1].m_bbInherit.assign(37, 1);
  ASSERT_EQ(p.Save(File("b.cplt4").c_str()), 1);

  cCommonPalette r;
  ASSERT_EQ(r.Load(File("b.cplt4").c_str()), 1);
  ASSERT_EQ(r.m_vBlock.size(), 3u);
  EXPECT_EQ(r.m_vBlock[0].m_sGraphic, 0);
  EXPECT_EQ(r.m_vBlock[0].m_strName, cStr(""));
  EXPECT_EQ(r.m_vBlock[1].m_bbInherit, V<int8_t>(11, 0));
  EXPECT_EQ(r.m_vBlock[1].m_cInheritKind, 1) << "source kind and number stay";
  EXPECT_EQ(r.m_vBlock[1].m_sInheritNum, 2);
  EXPECT_EQ(r.m_vBlock[1].m_strName, cStr("一")) << "nothing was inherited while reading";
  EXPECT_EQ(r.m_vBlock[2].m_strName, cStr("二"));
  EXPECT_EQ(r.m_vChara[1].m_bbInherit, V<int8_t>(37, 0));
}

TEST_F(CommonPaletteTest, ValidateUsesThisPaletteAsTheCommonPalette) {
  cCommonPalette p;
  p.m_vBlock.resize(3);
  p.m_vBlock[1].m_sGraphic = 1;
  p.m_vBlock[1].m_cItemSrc = 1;
  p.m_vBlock[1].m_sItemNum = 1;  // the padded item list has two entries
  p.m_vBlock[2].m_sGraphic = 1;
  p.m_vBlock[2].m_cItemSrc = 1;
  p.m_vBlock[2].m_sItemNum = 2;
  p.m_vBlock[2].m_cInheritKind = 1;
  p.m_vBlock[2].m_sInheritNum = 3;
  // The context passed in is empty, so source 1 has to be judged against p itself. Blocks go up to
  // 2, and items up to 1 after padding: item 1 passes, while item 2 and block 3 are out of range
  // and lose their source.
  p.Validate(sPaletteContext());
  EXPECT_EQ(p.m_vBlock[1].m_sItemNum, 1);
  EXPECT_EQ(p.m_vBlock[2].m_cItemSrc, 0);
  EXPECT_EQ(p.m_vBlock[2].m_sItemNum, 0);
  EXPECT_EQ(p.m_vBlock[2].m_cInheritKind, 0);
}

TEST_F(CommonPaletteTest, DamagedFileFailsAndKeepsThePalette) {
  cCommonPalette p;
  p.m_vBlock.resize(2);
  p.m_vBlock[1].m_sGraphic = 9;
  p.m_vBlock[1].m_strName = "元";
  cFixtureBytes good = Header(DATA_VERSION);
  good.I32(2).Append(DefaultBlockBytes(0)).Append(DefaultBlockBytes(1));
  good.I32(2).Append(DefaultCharaBytes(0)).Append(DefaultCharaBytes(1));
  good.I32(2).Append(DefaultItemBytes(0)).Append(DefaultItemBytes(1));
  // The cuts fall after the version, after the header, in the middle and one byte before the end.
  // In the last case nearly everything has been read, so the palette must not take over entries
  // before the whole file is accepted.
  for (size_t cut : {size_t(4), size_t(12), good.Size() / 2, good.Size() - 1}) {
    ASSERT_TRUE(cFixtureBytes::WriteFile(HostFile("c.cplt4"), good.Prefix(cut)));
    EXPECT_EQ(p.Load(File("c.cplt4").c_str()), 0) << cut;
    EXPECT_EQ(p.m_vBlock[1].m_strName, cStr("元")) << cut;
  }
  cFixtureBytes huge = Header(DATA_VERSION);
  // A count of 2147483647 with no entry behind it must be turned down.
  huge.I32(0x7FFFFFFF);
  ASSERT_TRUE(huge.WriteTo(HostFile("d.cplt4")));
  EXPECT_EQ(p.Load(File("d.cplt4").c_str()), 0);
  EXPECT_EQ(p.Load(File("missing.cplt4").c_str()), 0);
  EXPECT_EQ(p.m_vBlock[1].m_sGraphic, 9);
}

}  // namespace
