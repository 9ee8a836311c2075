// The special character bitmaps: loaded in pairs from the database's list, mirrored in
// the entry's cells, and a file that cannot be loaded named with the images before it kept.
#include "editor/services/editor_bitmaps.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/msgbox.h"
#include "support/scoped_echo.h"
#include "support/temp_folder.h"
#include "testbed/bmp_file.h"

namespace {

std::vector<std::string> Texts() {
  std::vector<std::string> texts;
  for (const RecordedMessageBox& box : GetRecordedMessageBoxes()) texts.push_back(box.text);
  return texts;
}

class SpecialBitmaps : public ::testing::Test {
 protected:
  ScopedMessageBoxEcho quietBoxes_{false};
  TempFolder folder_;
  void SetUp() override {
    // 192 x 4, each pixel's colour index its x + 1.
    BmpSpec spec;
    spec.width = 192;
    spec.height = 4;
    spec.bitCount = 8;
    spec.palette.assign(256, 0);
    spec.pixel = [](int x, int) { return static_cast<std::uint32_t>(x + 1); };
    ASSERT_TRUE(WriteBmpFile("giant.bmp", spec));
    ClearRecordedMessageBoxes();
  }
  void TearDown() override { ClearRecordedMessageBoxes(); }
};

// A giant special character is mirrored in cells of 32 x its size.
TEST_F(SpecialBitmaps, AreMirroredPerCell) {
  V<cDbBmpCharaExc> list(3);
  list[1].m_strFile.Set("giant.bmp");
  list[1].m_bGiant = 1;
  list[1].m_nGiantSize = 3;
  list[2].m_strFile.Set("giant.bmp");
  std::vector<cBitmapDC> bitmaps;
  ASSERT_TRUE(LoadDatabasePictures(bitmaps, list));
  ASSERT_EQ(6u, bitmaps.size());
  EXPECT_EQ(nullptr, bitmaps[0].lpBits);
  EXPECT_EQ(1, bitmaps[2].lpBits[0]);
  EXPECT_EQ(96, bitmaps[3].lpBits[0]);  // cells of 96 dots
  EXPECT_EQ(192, bitmaps[3].lpBits[96]);
  EXPECT_EQ(32, bitmaps[5].lpBits[0]);  // cells of 32 dots

  // A damaged size is drawn at the largest scale, as the game draws it: cells of 512 dots.
  list[1].m_nGiantSize = 0x7FFFFFFF;
  ASSERT_TRUE(LoadDatabasePictures(bitmaps, list));
  EXPECT_EQ(1, bitmaps[3].lpBits[0]);  // the whole 192 dots are one cell: not mirrored
  list[1].m_nGiantSize = -3;
  ASSERT_TRUE(LoadDatabasePictures(bitmaps, list));
  EXPECT_EQ(32, bitmaps[3].lpBits[0]);  // at least one chip: cells of 32 dots
  EXPECT_TRUE(GetRecordedMessageBoxes().empty());
}

// The first file that cannot be loaded is named (as an argument: a "%" in its name is
// shown as it stands) after the bitmap's own message; the images before it stay, those of
// it and after it are empty, and images of an earlier load are gone.
TEST_F(SpecialBitmaps, AFileThatCannotBeLoadedIsNamedAndStopsTheLoad) {
  V<cDbBmpCharaExc> list(4);
  list[1].m_strFile.Set("giant.bmp");
  list[2].m_strFile.Set("gone%s%d.bmp");
  list[3].m_strFile.Set("giant.bmp");
  std::vector<cBitmapDC> bitmaps(10);
  ASSERT_TRUE(bitmaps[9].Create(8, 8, 32, 0));
  EXPECT_FALSE(LoadDatabasePictures(bitmaps, list));
  EXPECT_EQ(Texts(), (std::vector<std::string>{"gone%s%d.bmp が読み込めません！", "gone%s%d.bmp の読み込みに失敗！"}));
  ASSERT_EQ(8u, bitmaps.size());
  std::vector<bool> loaded;
  for (const cBitmapDC& b : bitmaps) loaded.push_back(b.lpBits != nullptr);
  EXPECT_EQ(loaded, (std::vector<bool>{false, false, true, true, false, false, false, false}));
}

}  // namespace
