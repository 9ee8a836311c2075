/*
 * Writes bitmaps, starts the drawing layer in the test's mode and turns surface pixels back into
 * 0xRRGGBB for comparison. SetUp writes a palette bitmap and loads it into the layer. The same
 * colour formula later decodes 8-bit pixels and, searched backwards, finds the number for a
 * colour. Pixel reads go through a surface lock and then a conversion that depends on depth and
 * back end. Derived fixtures call SetUp before drawing and release their own surfaces before
 * TearDown, which expects an empty surface registry.
 */
#include "draw_fixture.h"

#include <unistd.h>

#include <atomic>
#include <cstring>

#include "platform/core/files.h"
#include "testbed/bmp_file.h"

namespace drawtest {

void WriteBmpRGB(const std::string& path, const Image& img, int nBitCount) {
  BmpSpec s;
  s.width = img.w;
  s.height = img.h;
  s.bitCount = nBitCount;
  s.pixel = [&img](int x, int y) { return img.px[static_cast<size_t>(y * img.w + x)]; };
  WriteBmpFile(HostPath(path.c_str()), s);
}

void WriteBmp8(const std::string& path, int w, int h, const std::vector<BYTE>& pixels,
               const std::vector<DWORD>& colors) {
  BmpSpec s;
  s.width = w;
  s.height = h;
  s.bitCount = 8;
  s.palette.assign(256, 0);
  // Entries past the end of colors stay black, and colours past the 256th are ignored.
  for (size_t i = 0; i < 256 && i < colors.size(); ++i) s.palette[i] = colors[i] & 0xFFFFFF;
  s.pixel = [&pixels, w](int x, int y) -> std::uint32_t { return pixels[static_cast<size_t>(y * w + x)]; };
  WriteBmpFile(HostPath(path.c_str()), s);
}

// Numbers from 6 up are computed, so 10 gives 0x0AF546. No two numbers share a colour, which lets
// PalNumOf invert this.
DWORD PaletteColor(int i) {
  static const DWORD fixed[] = {kMagenta, kRed, kGreen, kBlue, kWhite, kBlack};
  if (i >= 0 && i < 6) return fixed[i];
  return (static_cast<DWORD>(i) << 16) | (static_cast<DWORD>(255 - i) << 8) | static_cast<DWORD>((i * 7) & 255);
}

TempDir::TempDir() {
  static std::atomic<int> counter{0};
  // The process id separates test programs running in parallel, the counter separates folders
  // within one process.
  m_dir = std::filesystem::temp_directory_path() /
          ("qm_draw_" + std::to_string(getpid()) + "_" + std::to_string(counter++));
  std::filesystem::create_directories(m_dir);
}

TempDir::~TempDir() {
  std::error_code ec;
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::filesystem::remove_all(m_dir, ec);
}

std::string TempDir::Path(const char* name) const { return WindowsPathFromHost((m_dir / name).string()); }

void DrawTest::SetUp() {
  GfxResetControls();
  ClearRecordedMessageBoxes();
  ASSERT_TRUE(DDInit(M().bD3D, TestWindow(), 640, 480, M().nBpp, 0, M().nWindowMode, 1, 60, 0, nullptr, nullptr, 0));
  ASSERT_EQ(DDIsD3D(), M().bD3D);
  // The palette bitmap: top-left pixel number 0; rows 8-23 hold the 256 numbers in order.
  std::vector<BYTE> px(16 * 24, 0);
  for (int r = 8; r < 24; ++r)
    for (int c = 0; c < 16; ++c) px[static_cast<size_t>(r * 16 + c)] = static_cast<BYTE>(16 * (r - 8) + c);
  std::vector<DWORD> colors;
  for (int i = 0; i < 256; ++i) colors.push_back(PaletteColor(i));
  m_palette = m_tmp.Path("Palette.bmp");
  WriteBmp8(m_palette, 16, 24, px, colors);
  ASSERT_TRUE(DDLoadPaletteFromFile(PaletteTable, m_palette.c_str()));
  // Fades change ScreenPalette and read PaletteTable as their source, so both must start equal.
  std::memcpy(ScreenPalette, PaletteTable, sizeof(PaletteTable));
  ASSERT_TRUE(DDSetTransmit(m_palette.c_str()));
}

void DrawTest::TearDown() {
  DDUnInit();
  EXPECT_FALSE(DDIsD3D());
  EXPECT_TRUE(RegisteredSurfaces.empty());
  GfxResetControls();
}

namespace {

DWORD RawAt(const cSurfaceLock& lock, int x, int y) {
  switch (lock.m_nBpp) {
    case 8:
      return lock.Row<BYTE>(y)[x];
    case 16:
      return lock.Row<WORD>(y)[x];
    default:
      return lock.Row<DWORD>(y)[x];
  }
}

}  // namespace

DWORD DrawTest::Raw(DDSURFACEDATA* lpSD, int x, int y) {
  cSurfaceLock lock(lpSD);
  if (!lock.IsLocked()) {
    // A non-fatal failure, because fatal assertions need a void function; the test goes on with
    // the marker value.
    ADD_FAILURE() << "lock failed";
    return 0xDEADBEEF;
  }
  return RawAt(lock, x, y);
}

std::vector<DWORD> DrawTest::Span(DDSURFACEDATA* lpSD, int x, int y, int n, int dx, int dy) {
  std::vector<DWORD> raw;
  {
    // The inner block releases the lock before ToRGB calls back into the layer. A failed lock
    // gives an empty vector.
    cSurfaceLock lock(lpSD);
    if (!lock.IsLocked()) {
      ADD_FAILURE() << "lock failed";
      return raw;
    }
    for (int i = 0; i < n; ++i) raw.push_back(RawAt(lock, x + i * dx, y + i * dy));
  }
  std::vector<DWORD> out;
  for (DWORD p : raw) out.push_back(ToRGB(lpSD, p));
  return out;
}

DWORD DrawTest::Pixel(DDSURFACEDATA* lpSD, int x, int y) { return ToRGB(lpSD, Raw(lpSD, x, y)); }

DWORD DrawTest::ToRGB(DDSURFACEDATA* lpSD, DWORD p) {
  if (M().nBpp == 8) return PaletteColor(static_cast<int>(p));
  if (M().nBpp == 32) return p & 0xFFFFFF;
  DDSURFACEDATA* locked = lpSD;
  D3DResolveMirror(locked);
  D3DRedirectBackBuffer(locked);
  // Under Direct3D the back buffer can have its own channel layout, so the format is chosen after
  // mirror and redirection are resolved.
  const DDPIXELINFO& f = (M().bD3D && DDIsBackBuffer(locked)) ? BackBufferFormat : SurfaceFormat;
  // Each field is widened to 0..255: 15 of 31 becomes 0x7B.
  const DWORD r = static_cast<DWORD>(DDFromField(p, f.nMaxR, f.nShiftR));
  const DWORD g = static_cast<DWORD>(DDFromField(p, f.nMaxG, f.nShiftG));
  const DWORD b = static_cast<DWORD>(DDFromField(p, f.nMaxB, f.nShiftB));
  return (r << 16) | (g << 8) | b;
}

int DrawTest::PalNumOf(DWORD rgb) {
  for (int i = 0; i < 256; ++i)
    if (PaletteColor(i) == rgb) return i;
  ADD_FAILURE() << "colour not in the test palette";
  return 0;
}

// Direct3D takes any colour, with alpha forced opaque. DirectDraw is given a palette number at
// every depth, so a colour outside the test palette fails the test and fills with number 0.
void DrawTest::Fill(DDSURFACEDATA* lpSD, DWORD rgb) {
  if (M().bD3D)
    DDDrawLineSurface(lpSD, 0xFF000000u | rgb);
  else
    DDFillSurface(lpSD, static_cast<DWORD>(PalNumOf(rgb)));
}

std::string DrawTest::WriteSprite(const Image& img, const char* name) {
  const std::string path = m_tmp.Path(name);
  if (M().nBpp == 8) {
    std::vector<BYTE> px;
    for (DWORD c : img.px) px.push_back(static_cast<BYTE>(PalNumOf(c)));
    std::vector<DWORD> colors;
    for (int i = 0; i < 256; ++i) colors.push_back(PaletteColor(i));
    WriteBmp8(path, img.w, img.h, px, colors);
  } else {
    WriteBmpRGB(path, img, 24);
  }
  return path;
}

void DrawTest::LoadSprite(DDSURFACEDATA* lpSD, const Image& img, const char* name, int bColorKey, int nMemType,
                          int nMirrorW, int nMirrorH) {
  const std::string path = WriteSprite(img, name);
  // A fatal failure here leaves only this function; the calling test continues unless it checks.
  ASSERT_EQ(0, DDCreateSurfaceFromFile(lpSD, path.c_str(), bColorKey, M().nBpp, 0, nMemType, nullptr, 0, nMirrorW,
                                       nMirrorH, 0));
}

}  // namespace drawtest
