// Surfaces and bitmap surfaces: creation, release, the surface lists, mirroring.
#include <cstring>

#include "draw_fixture.h"
#include "platform/core/msgbox.h"

namespace drawtest {
namespace {

// Runs each test once per mode of the suite. The derived fixtures further down add tests for some
// modes only, and do not repeat the ones written for this class.
class SurfaceTest : public DrawTest {
 protected:
  // Goes over all four records, including those a test never created or has already released, so
  // DDReleaseSurface has to accept an empty record. The zero initialiser of m_sd provides that
  // state.
  void TearDown() override {
    for (DDSURFACEDATA& sd : m_sd) DDReleaseSurface(&sd);
    DrawTest::TearDown();
  }
  // A sheet of three 32-pixel cells; in every cell column 0 is white, column 31 red.
  Image Sheet(int h) {
    Image img(96, h, kGreen);
    for (int y = 0; y < h; ++y)
      for (int k = 0; k < 3; ++k) {
        // Different colours at the two edges make a flip visible: after it, column 0 of a cell is
        // red and column 31 white.
        img.at(k * 32, y) = kWhite;
        img.at(k * 32 + 31, y) = kRed;
      }
    return img;
  }
  DDSURFACEDATA m_sd[4]{};
};

// Within cell k, column x moves to k * 32 + 31 - x, so in cell 1 column 32 changes places with
// column 63.
TEST_P(SurfaceTest, MirrorCellsFlipEachCellInPlace) {
  LoadSprite(&m_sd[0], Sheet(8), "sheet.bmp", 0, 0, 32, 0);
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(Pixel(&m_sd[0], k * 32, 3), kRed) << "cell " << k;
    EXPECT_EQ(Pixel(&m_sd[0], k * 32 + 31, 3), kWhite) << "cell " << k;
  }
  EXPECT_EQ(m_sd[0].nMirrorW, 32);

  // Vertical cells as well: Direct3D leaves the sheet unmirrored, DirectDraw flips both ways.
  Image img = Sheet(32);
  // The sheet is 32 rows high, so a cell is square and this is the corner opposite the white pixel
  // at 0, 0. Flipping both ways swaps the two; a horizontal flip alone would not.
  img.at(31, 31) = kBlue;
  LoadSprite(&m_sd[1], img, "both.bmp", 0, 0, 32, 32);
  if (M().bD3D) {
    EXPECT_EQ(Pixel(&m_sd[1], 0, 0), kWhite);
    EXPECT_EQ(Pixel(&m_sd[1], 31, 31), kBlue);
  } else {
    EXPECT_EQ(Pixel(&m_sd[1], 0, 0), kBlue);
    EXPECT_EQ(Pixel(&m_sd[1], 31, 31), kWhite);
  }
}

TEST_P(SurfaceTest, VideoMemoryExhaustedFallsBackToSystemMemory) {
  // A limit of 0 makes video memory unavailable, so the request for a video render target has to
  // end in system memory.
  GfxSetVideoMemoryLimit(0);
  ASSERT_TRUE(DDCreateSurface(&m_sd[0], 64, 64, 0, 0, DTMEMORYTYPE_VIDEO_RT, nullptr, 0));
  if (M().bD3D) {
    EXPECT_EQ(m_sd[0].lpDT->nMemoryType, DTMEMORYTYPE_SYSTEM);
    // A Direct3D 9 render target cannot live in system memory, so the flag has to drop together
    // with the memory type.
    EXPECT_EQ(m_sd[0].lpDT->bRenderTarget, 0);
  } else {
    EXPECT_EQ(m_sd[0].nMemory, 1);
  }
  // The surface still takes drawing.
  Fill(&m_sd[0], kRed);
  EXPECT_EQ(Pixel(&m_sd[0], 10, 10), kRed);
}

// The numbers passed to DDReloadSurfaces pick entries of the info table and records of m_sd at the
// same index. The name E asks for an empty surface of the given size instead of a file.
TEST_P(SurfaceTest, ReloadSurfacesGoesOnPastMissingOptionalFiles) {
  const std::string good = m_tmp.Path("good.bmp");
  WriteBmpRGB(good, Image(4, 4, kRed), 24);
  DDSURFACEINFO info[3]{};
  std::snprintf(info[0].szFileName, sizeof(info[0].szFileName), "%s", m_tmp.Path("none.bmp").c_str());
  info[0].bOptional = 1;
  std::snprintf(info[1].szFileName, sizeof(info[1].szFileName), "%s", "E");
  info[1].nWidth = 16;
  info[1].nHeight = 8;
  std::snprintf(info[2].szFileName, sizeof(info[2].szFileName), "%s", good.c_str());
  g_DD.lpSurfaceInfo = info;
  g_DD.nSurfaceCount = 3;
  const int all[] = {0, 1, 2};
  // The good file is a 24-bit bitmap, so 8-bit mode skips the part that loads it; the refusals
  // below run in all modes.
  if (M().nBpp != 8) {
    EXPECT_TRUE(DDReloadSurfaces(m_sd, all, 3));
    EXPECT_EQ(m_sd[1].nWidth, 16);
    EXPECT_EQ(m_sd[2].nWidth, 4);
    EXPECT_EQ(Pixel(&m_sd[2], 1, 1), kRed);
  }
  // A missing file that is not optional stops with an error box.
  info[0].bOptional = 0;
  // Cleared so that the single box counted below can only come from the next call.
  ClearRecordedMessageBoxes();
  EXPECT_FALSE(DDReloadSurfaces(m_sd, all, 1));
  EXPECT_EQ(GetRecordedMessageBoxes().size(), 1u);
  // An index outside the table is refused.
  const int bad[] = {5};
  EXPECT_FALSE(DDReloadSurfaces(m_sd, bad, 1));
  // The info table is an array on this function's stack, so the layer must not keep pointing to it
  // after the test.
  g_DD.lpSurfaceInfo = nullptr;
  g_DD.nSurfaceCount = 0;
}

// The two containers run in parallel: the info at a position describes the surface at the same
// position. The first pair has the colour key set and the second has not, so the flag at the front
// tells which info is left after a removal.
TEST_P(SurfaceTest, SurfaceListsAddAndRemove) {
  L<DDSURFACEDATA> list;
  L<DDSURFACEINFO> infos;
  ASSERT_TRUE(DDAddSurfaceList(list, infos, 8, 8, 1, 0, 0, nullptr));
  ASSERT_TRUE(DDAddSurfaceList(list, infos, 8, 8, 0, 0, 0, nullptr));
  EXPECT_EQ(infos.front().bColorKey, 1);
  // Removal goes by the address of the record, so one that is not in the list returns 0 and leaves
  // the size alone.
  DDSURFACEDATA stranger{};
  EXPECT_EQ(DDRemoveSurface(list, infos, &stranger), 0);
  EXPECT_EQ(list.Size(), 2);
  EXPECT_EQ(DDRemoveSurface(list, infos, &list.front()), 1);
  EXPECT_EQ(list.Size(), 1);
  EXPECT_EQ(infos.front().bColorKey, 0);
  DDReleaseSurfaceArray(list);

  // Growing a vector moves its records; the reset list follows them.
  V<DDSURFACEDATA> vec;
  V<DDSURFACEINFO> vinfos;
  // Twenty additions force the vector to reallocate. The reset list holds addresses of records, so
  // an entry not updated after a move would point into freed memory.
  for (int i = 0; i < 20; ++i) ASSERT_TRUE(DDAddSurface(vec, vinfos, 4, 4, 0, 0, 0, nullptr));
  if (M().bD3D) {
    for (DDSURFACEDATA& sd : vec) {
      EXPECT_NE(std::find(RegisteredSurfaces.begin(), RegisteredSurfaces.end(), &sd), RegisteredSurfaces.end());
    }
  }
  // Released while the vector still exists, because the reset list refers to its records.
  DDReleaseSurfaceVector(vec);
}

TEST_P(SurfaceTest, BitmapSizeCheckReadsOnlyTheHeader) {
  const std::string path = m_tmp.Path("wide.bmp");
  WriteBmpRGB(path, Image(96, 8, kRed), 24);
  // -1 is neither answer of the check, so it shows whether the flag was written at all.
  int bTooLarge = -1;
  if (M().bD3D) {
    EXPECT_EQ(DDIsBitmapTooLarge(&bTooLarge, path.c_str(), 64, 64), 1);
    EXPECT_EQ(bTooLarge, -1);  // Direct3D has no such limit: the flag is left alone
    return;
  }
  EXPECT_EQ(DDIsBitmapTooLarge(&bTooLarge, path.c_str(), 64, 64), 1);
  EXPECT_EQ(bTooLarge, 1);
  // The limits are inclusive: a 96 by 8 bitmap fits a limit of 96 by 8. Against 64 by 64 it was
  // too large by its width alone.
  EXPECT_EQ(DDIsBitmapTooLarge(&bTooLarge, path.c_str(), 96, 8), 1);
  EXPECT_EQ(bTooLarge, 0);
  bTooLarge = -1;
  // The return value says whether the file could be read and the flag says whether it is too
  // large; a missing file gives 0 for both.
  EXPECT_EQ(DDIsBitmapTooLarge(&bTooLarge, m_tmp.Path("none.bmp").c_str(), 96, 8), 0);
  EXPECT_EQ(bTooLarge, 0);
}

INSTANTIATE_TEST_SUITE_P(Modes, SurfaceTest, testing::Values(kD3D16, kD3D32, kDD8, kDD16, kDD32), ModeName);

class SurfaceD3DTest : public SurfaceTest {};

TEST_P(SurfaceD3DTest, PowerOfTwoDevicesAllocateLargerTextures) {
  // Set on the running device, so only surfaces created from here on are affected. The size asked
  // for stays in nWidth while the allocation is rounded up: 640 to 1024 and 480 to 512.
  lpDTCon->bPow2 = 1;
  ASSERT_TRUE(DDCreateSurface(&m_sd[0], 640, 480, 0, 0, 0, nullptr, 0));
  EXPECT_EQ(m_sd[0].nWidth, 640);
  EXPECT_EQ(m_sd[0].nAllocWidth, 1024);
  EXPECT_EQ(m_sd[0].nAllocHeight, 512);
  // A square texture takes the larger side for both, so the height goes from 512 to 1024.
  lpDTCon->bSquareOnly = 1;
  ASSERT_TRUE(DDCreateSurface(&m_sd[1], 640, 480, 0, 0, 0, nullptr, 0));
  EXPECT_EQ(m_sd[1].nAllocHeight, 1024);
  // A bitmap texture of a power-of-two device still blits pixel for pixel.
  Image img(40, 30, kGreen);
  img.at(39, 29) = kRed;
  LoadSprite(&m_sd[2], img, "odd.bmp", 0);
  EXPECT_EQ(m_sd[2].nAllocWidth, 64);
  Fill(&BackBufferSD, kBlue);
  DDBlt(&BackBufferSD, 0, 0, 40, 30, &m_sd[2], 0, 0, 0);
  // The image fills 40 of the 64 allocated columns, so texture coordinates have to be scaled by
  // the allocated size. The last column, its neighbour and the first one outside would show a
  // wrong scale.
  EXPECT_EQ(Pixel(&BackBufferSD, 39, 29), kRed);
  EXPECT_EQ(Pixel(&BackBufferSD, 38, 29), kGreen);
  EXPECT_EQ(Pixel(&BackBufferSD, 40, 29), kBlue);
}

TEST_P(SurfaceD3DTest, MirrorSurfaceReadsItsSourceCellsLeftwards) {
  Image img(96, 4, kWhite);
  for (int y = 0; y < 4; ++y) {
    img.at(55, y) = kRed;
    img.at(48, y) = kGreen;
  }
  const std::string path = m_tmp.Path("src.bmp");
  WriteBmpRGB(path, img, 24);
  ASSERT_EQ(0, DDCreateSurfaceFromFile(&m_sd[0], path.c_str(), 0, M().nBpp, 0, 0, nullptr, 0, 0, 0, 0));
  // Passing the first surface as source makes this one a mirror with 32-pixel cells. It has no
  // texture of its own and draws from the source, so the source has to outlive its use.
  ASSERT_EQ(0, DDCreateSurfaceFromFile(&m_sd[1], path.c_str(), 0, M().nBpp, 0, 0, &m_sd[0], 0, 32, 0, 0));
  EXPECT_EQ(m_sd[1].lpDT->lpTexture, nullptr);
  // Column 40 is 8 pixels into the cell that spans 32 to 63. Mirrored, it becomes 63 - 8 = 55, and
  // the eight pixels drawn run from there down to 48.
  DDBlt(&BackBufferSD, 0, 0, 8, 1, &m_sd[1], 40, 0, 0);
  EXPECT_EQ(Pixel(&BackBufferSD, 0, 0), kRed);    // column 55
  EXPECT_EQ(Pixel(&BackBufferSD, 7, 0), kGreen);  // column 48
  // Releasing the mirror deletes only its own side; the source keeps drawing.
  DDReleaseSurface(&m_sd[1]);
  DDBlt(&BackBufferSD, 0, 1, 8, 1, &m_sd[0], 48, 0, 0);
  EXPECT_EQ(Pixel(&BackBufferSD, 0, 1), kGreen);
}

TEST_P(SurfaceD3DTest, LockedWritesToARenderTargetShowInTheNextBlit) {
  ASSERT_TRUE(DDCreateSurface(&m_sd[0], 8, 8, 0, 0, 0, nullptr, 0));
  {
    // The inner block ends the lock before the blit. Row 2, element 3 is the pixel read back at x
    // 3, y 2.
    cSurfaceLock lock(&m_sd[0]);
    ASSERT_TRUE(lock.IsLocked());
    if (M().nBpp == 16)
      lock.Row<WORD>(2)[3] = 0xFC00;  // opaque red
    else
      lock.Row<DWORD>(2)[3] = 0xFFFF0000u;
  }
  Fill(&BackBufferSD, kBlue);
  DDBlt(&BackBufferSD, 0, 0, 8, 8, &m_sd[0], 0, 0, 0);
  EXPECT_EQ(Pixel(&BackBufferSD, 3, 2), kRed);
}

// Both ways of creating a surface replace the requested type with the video render-target type,
// and a surface made without a file gets the name E.
TEST_P(SurfaceD3DTest, UnsupportedMemoryTypeOfABitmapBecomesAVideoTexture) {
  LoadSprite(&m_sd[0], Image(4, 4, kRed), "t2.bmp", 0, DTMEMORYTYPE_VIDEO_NORT);
  EXPECT_EQ(m_sd[0].lpDT->nMemoryType, DTMEMORYTYPE_VIDEO_RT);
  EXPECT_STREQ(m_sd[0].szSurfaceType, "OffScreenFromFile");
  ASSERT_TRUE(DDCreateSurface(&m_sd[1], 8, 8, 0, 0, DTMEMORYTYPE_VIDEO_NORT, nullptr, 0));
  EXPECT_EQ(m_sd[1].lpDT->nMemoryType, DTMEMORYTYPE_VIDEO_RT);
  EXPECT_EQ(m_sd[1].lpDT->bRenderTarget, 1);
  EXPECT_STREQ(m_sd[1].szFileName, "E");
}

INSTANTIATE_TEST_SUITE_P(Modes, SurfaceD3DTest, testing::Values(kD3D16, kD3D32), ModeName);

class SurfaceDDTest : public SurfaceTest {};

TEST_P(SurfaceDDTest, TrueColourPixelOnTheKeyStaysVisibleAt16Bits) {
  Image img(2, 1, kMagenta);
  // Green 3 is lost when cut to six bits, so the pixel would become 0xF81F, the key itself. It is
  // stored as 0xF81E instead, so the keyed blit below still draws it.
  img.at(1, 0) = 0xFF03FF;  // converts to the key's fields
  LoadSprite(&m_sd[0], img, "near.bmp", 1);
  EXPECT_EQ(Raw(&m_sd[0], 0, 0), dwColorKey);
  EXPECT_EQ(Raw(&m_sd[0], 1, 0), dwColorKey - 1);  // blue at its maximum: one less
  Fill(&BackBufferSD, kGreen);
  DDBlt(&BackBufferSD, 0, 0, 2, 1, &m_sd[0], 0, 0, 1);
  EXPECT_EQ(Pixel(&BackBufferSD, 0, 0), kGreen);
  EXPECT_NE(Pixel(&BackBufferSD, 1, 0), kGreen);
}

INSTANTIATE_TEST_SUITE_P(Modes, SurfaceDDTest, testing::Values(kDD16), ModeName);

class SurfaceDD8Test : public SurfaceTest {};

TEST_P(SurfaceDD8Test, BitmapOfAnotherSizeLeavesTheSurfaceFilled) {
  ASSERT_TRUE(DDCreateSurface(&m_sd[0], 4, 4, 0, 0, 0, nullptr, 0));
  const std::string path = m_tmp.Path("big.bmp");
  std::vector<DWORD> colors;
  for (int i = 0; i < 256; ++i) colors.push_back(PaletteColor(i));
  // Each of the 64 pixels is 1, so reading 0 afterwards proves that nothing was copied, although
  // CopyBitmap reports success.
  WriteBmp8(path, 8, 8, std::vector<BYTE>(64, 1), colors);
  EXPECT_TRUE(CopyBitmap(&m_sd[0], path.c_str(), 8, 0, 0, 0));
  EXPECT_EQ(Raw(&m_sd[0], 0, 0), 0u);
  EXPECT_EQ(m_sd[0].nWidth, 4);
}

INSTANTIATE_TEST_SUITE_P(Modes, SurfaceDD8Test, testing::Values(kDD8), ModeName);

}  // namespace
}  // namespace drawtest

namespace drawtest {
namespace {

// The name is 300 bytes long and the field holds 259 besides the terminator. Two-byte characters
// alone stop at 258, since a further byte would be half a character; with the leading x, 1 + 258
// fills all 259.
TEST(SurfaceNameTest, LongNamesAreCutBetweenCharacters) {
  std::string name;
  for (int i = 0; i < 150; ++i) name += "あ";  // two bytes each in code page 932
  char field[DD_NAME_SIZE];
  DDSetName(field, name.c_str());
  EXPECT_EQ(std::strlen(field), 258u);
  DDSetName(field, ("x" + name).c_str());
  EXPECT_EQ(std::strlen(field), 259u);
  EXPECT_EQ(std::string(field + 257, 2), std::string("あ"));
}

}  // namespace
}  // namespace drawtest
