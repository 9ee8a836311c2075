// The software DirectDraw 7: display modes, flip chains, exact colour keys,
// stretching, fills, palettes shown at presentation time, loss and restore.
#include "platform/gfx/ddraw.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/gfx/gfxcontrol.h"
#include "platform/host/host.h"

namespace {

// Checks the software DirectDraw through its COM interface, on a new object for each test. A test
// chooses a cooperative level, then builds a flip chain or a lone primary where it needs one, adds
// off-screen surfaces, and compares raw pixels read back under a lock or the last frame the host
// received. The Gfx controls, such as the video memory limit, live outside the DirectDraw object,
// so they are reset both before and after a test. Surfaces must be released before the object that
// made them, because teardown expects its final count to be 0.
HWND FakeWindow() { return reinterpret_cast<HWND>(static_cast<std::uintptr_t>(0x1234)); }

class DDrawTest : public testing::Test {
 protected:
  void SetUp() override {
    GfxResetControls();
    ASSERT_EQ(DirectDrawCreateEx(nullptr, reinterpret_cast<void**>(&m_dd), IID_IDirectDraw7, nullptr), DD_OK);
  }
  // A test that releases a surface itself must null the member or take the pointer out of
  // m_release, or it is released twice here. The back buffer has its own Release because
  // GetAttachedSurface hands out a counted reference.
  void TearDown() override {
    for (auto* s : m_release) s->Release();
    if (m_back) m_back->Release();
    if (m_primary) m_primary->Release();
    if (m_dd) {
      EXPECT_EQ(m_dd->Release(), 0u) << "every child object released";
    }
    GfxResetControls();
  }

  // The mode is set first because the primary's description carries no size or format: both come
  // from the display mode. m_back receives the attached back buffer. A failed ASSERT leaves only
  // this helper, not the calling test.
  void FullScreen(DWORD bpp, DWORD backs = 1) {
    ASSERT_EQ(m_dd->SetCooperativeLevel(FakeWindow(), DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN | DDSCL_ALLOWREBOOT), DD_OK);
    ASSERT_EQ(m_dd->SetDisplayMode(640, 480, bpp, 0, 0), DD_OK);
    DDSURFACEDESC2 d{};
    d.dwSize = sizeof(d);
    d.dwFlags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
    d.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX;
    d.dwBackBufferCount = backs;
    ASSERT_EQ(m_dd->CreateSurface(&d, &m_primary, nullptr), DD_OK);
    DDSCAPS2 caps{DDSCAPS_BACKBUFFER, 0, 0, 0};
    ASSERT_EQ(m_primary->GetAttachedSurface(&caps, &m_back), DD_OK);
  }

  // No pixel format is passed, so the surface takes that of the current display mode. The fixture
  // keeps the reference in m_release and callers do not release it. A failed creation is recorded
  // as a test failure and returns null.
  IDirectDrawSurface7* Offscreen(DWORD w, DWORD h, bool system = false) {
    DDSURFACEDESC2 d{};
    d.dwSize = sizeof(d);
    d.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
    d.dwWidth = w;
    d.dwHeight = h;
    d.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | (system ? DDSCAPS_SYSTEMMEMORY : 0);
    IDirectDrawSurface7* s = nullptr;
    EXPECT_EQ(m_dd->CreateSurface(&d, &s, nullptr), DD_OK);
    if (s) m_release.push_back(s);
    return s;
  }

  // Returns the pixel as stored, without conversion: a palette number at 8 bits, a 5-6-5 value at
  // 16. The coordinates are not checked against the surface's size.
  static std::uint32_t Get(IDirectDrawSurface7* s, int x, int y) {
    DDSURFACEDESC2 d{};
    d.dwSize = sizeof(d);
    EXPECT_EQ(s->Lock(nullptr, &d, DDLOCK_WAIT, nullptr), DD_OK);
    const int bpp = static_cast<int>(d.ddpfPixelFormat.dwRGBBitCount / 8);
    // Starts at 0 because the copy may fill only the low one or two bytes.
    std::uint32_t v = 0;
    std::memcpy(&v, static_cast<BYTE*>(d.lpSurface) + d.lPitch * y + x * bpp, static_cast<size_t>(bpp));
    s->Unlock(nullptr);
    return v;
  }
  // Stores only as many low bytes of v as the depth has, so v must already be in the surface's
  // format.
  static void Put(IDirectDrawSurface7* s, int x, int y, std::uint32_t v) {
    DDSURFACEDESC2 d{};
    d.dwSize = sizeof(d);
    ASSERT_EQ(s->Lock(nullptr, &d, DDLOCK_WAIT, nullptr), DD_OK);
    const int bpp = static_cast<int>(d.ddpfPixelFormat.dwRGBBitCount / 8);
    std::memcpy(static_cast<BYTE*>(d.lpSurface) + d.lPitch * y + x * bpp, &v, static_cast<size_t>(bpp));
    s->Unlock(nullptr);
  }
  // A null rectangle fills the whole surface. The colour is a raw pixel value, so at 8 bits it is
  // a palette number.
  static void Fill(IDirectDrawSurface7* s, RECT* r, DWORD colour) {
    DDBLTFX fx{};
    fx.dwSize = sizeof(fx);
    fx.dwFillColor = colour;
    ASSERT_EQ(s->Blt(r, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx), DD_OK);
  }

  IDirectDraw7* m_dd = nullptr;
  IDirectDrawSurface7* m_primary = nullptr;
  IDirectDrawSurface7* m_back = nullptr;
  std::vector<IDirectDrawSurface7*> m_release;
};

TEST_F(DDrawTest, PixelFormatsOfTheDisplayModes) {
  struct Case {
    DWORD bpp, flags, r, g, b;
  };
  // The 8-bit mode has no colour masks since its pixels are palette numbers; 16 bits is 5-6-5.
  const Case cases[] = {{8, DDPF_RGB | DDPF_PALETTEINDEXED8, 0, 0, 0},
                        {16, DDPF_RGB, 0xF800, 0x07E0, 0x001F},
                        {32, DDPF_RGB, 0xFF0000, 0xFF00, 0xFF}};
  ASSERT_EQ(m_dd->SetCooperativeLevel(FakeWindow(), DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN), DD_OK);
  for (const Case& c : cases) {
    ASSERT_EQ(m_dd->SetDisplayMode(640, 480, c.bpp, 0, 0), DD_OK);
    IDirectDrawSurface7* s = Offscreen(4, 4);
    DDPIXELFORMAT pf{};
    pf.dwSize = sizeof(pf);
    ASSERT_EQ(s->GetPixelFormat(&pf), DD_OK);
    EXPECT_EQ(pf.dwRGBBitCount, c.bpp);
    EXPECT_EQ(pf.dwFlags, c.flags);
    EXPECT_EQ(pf.dwRBitMask, c.r);
    EXPECT_EQ(pf.dwGBitMask, c.g);
    EXPECT_EQ(pf.dwBBitMask, c.b);
  }
  EXPECT_EQ(m_dd->SetDisplayMode(640, 480, 24, 0, 0), DDERR_INVALIDMODE);
  EXPECT_EQ(m_dd->SetDisplayMode(640, 480, 16, 75, 0), DDERR_INVALIDMODE) << "only 60 Hz or the default";
  EXPECT_EQ(m_dd->SetDisplayMode(640, 480, 16, 60, 0), DD_OK);
  // The same 60 Hz request that has just succeeded must now fail, while a rate of 0, the default,
  // still works.
  GfxSetRefuseRefreshRates(true);
  EXPECT_EQ(m_dd->SetDisplayMode(640, 480, 16, 60, 0), DDERR_INVALIDMODE);
  EXPECT_EQ(m_dd->SetDisplayMode(640, 480, 16, 0, 0), DD_OK);
}

TEST_F(DDrawTest, ColourKeysMatchExactly) {
  FullScreen(16);
  IDirectDrawSurface7* src = Offscreen(3, 1);
  IDirectDrawSurface7* dst = Offscreen(3, 1);
  // Low and high ends are equal, so the key covers a single colour.
  DDCOLORKEY key{0xF81F, 0xF81F};
  ASSERT_EQ(src->SetColorKey(DDCKEY_SRCBLT, &key), DD_OK);
  Put(src, 0, 0, 0xF81F);
  Put(src, 1, 0, 0xF81E);  // one off the key: drawn
  Put(src, 2, 0, 0x0001);
  Fill(dst, nullptr, 0x1234);
  RECT r{0, 0, 3, 1};
  ASSERT_EQ(dst->BltFast(0, 0, src, &r, DDBLTFAST_SRCCOLORKEY | DDBLTFAST_WAIT), DD_OK);
  EXPECT_EQ(Get(dst, 0, 0), 0x1234u);
  EXPECT_EQ(Get(dst, 1, 0), 0xF81Eu);
  EXPECT_EQ(Get(dst, 2, 0), 0x0001u);
  Fill(dst, nullptr, 0x1234);
  ASSERT_EQ(dst->BltFast(0, 0, src, &r, DDBLTFAST_NOCOLORKEY | DDBLTFAST_WAIT), DD_OK);
  EXPECT_EQ(Get(dst, 0, 0), 0xF81Fu);
  // Destination key: only pixels equal to the destination's key are written.
  Fill(dst, nullptr, 0x0007);
  Put(dst, 1, 0, 0x5555);
  DDCOLORKEY dkey{0x0007, 0x0007};
  // Sets the destination key only. dst still has no source key, which the last check of this test
  // relies on.
  ASSERT_EQ(dst->SetColorKey(DDCKEY_DESTBLT, &dkey), DD_OK);
  // dst holds 7, 0x5555, 7 here. Column 0 matches the key and takes 0xF81F, although that is src's
  // own source key, which this flag does not ask for.
  ASSERT_EQ(dst->BltFast(0, 0, src, &r, DDBLTFAST_DESTCOLORKEY | DDBLTFAST_WAIT), DD_OK);
  EXPECT_EQ(Get(dst, 0, 0), 0xF81Fu);
  EXPECT_EQ(Get(dst, 1, 0), 0x5555u);
  // A keyed blit from a surface without a key is refused.
  EXPECT_EQ(src->BltFast(0, 0, dst, &r, DDBLTFAST_SRCCOLORKEY), DDERR_NOCOLORKEY);
}

TEST_F(DDrawTest, StretchFillAndRectangleChecks) {
  FullScreen(32);
  IDirectDrawSurface7* src = Offscreen(4, 1);
  IDirectDrawSurface7* dst = Offscreen(8, 2);
  for (int x = 0; x < 4; ++x) Put(src, x, 0, static_cast<std::uint32_t>(0x100 + x));
  RECT dr{0, 0, 8, 2}, sr{0, 0, 4, 1};
  ASSERT_EQ(dst->Blt(&dr, src, &sr, DDBLT_WAIT, nullptr), DD_OK);
  // Doubling the width shows each source column twice: x = 5 reads column 5 / 2 = 2, which is
  // 0x102. Row 1 is read to show that the single source row was stretched down as well.
  for (int x = 0; x < 8; ++x) EXPECT_EQ(Get(dst, x, 1), static_cast<std::uint32_t>(0x100 + x / 2)) << x;
  RECT half{0, 0, 3, 1};
  ASSERT_EQ(dst->Blt(&half, src, &sr, DDBLT_WAIT, nullptr), DD_OK);  // 4 -> 3: columns 0, 1, 2
  EXPECT_EQ(Get(dst, 2, 0), 0x102u);
  // The right edge is exclusive, so columns 2 to 4 are filled. Column 1 keeps 0x101 from the
  // shrink, and column 5 keeps 0x102 from the first stretch.
  RECT part{2, 0, 5, 1};
  Fill(dst, &part, 0xABCDEF);
  EXPECT_EQ(Get(dst, 1, 0), 0x101u);
  EXPECT_EQ(Get(dst, 2, 0), 0xABCDEFu);
  EXPECT_EQ(Get(dst, 5, 0), 0x102u);
  // One column too far: the surface is 8 wide and the rectangle ends at 9. It is refused, not
  // clipped, as is the BltFast below, which would need columns 6 to 9.
  RECT outside{6, 0, 9, 1};
  DDBLTFX fx{};
  fx.dwSize = sizeof(fx);
  EXPECT_EQ(dst->Blt(&outside, nullptr, nullptr, DDBLT_COLORFILL, &fx), DDERR_INVALIDRECT);
  EXPECT_EQ(dst->BltFast(6, 0, src, &sr, 0), DDERR_INVALIDRECT);
  EXPECT_EQ(Get(dst, 7, 0), 0x103u) << "a refused blit draws nothing";
  // Left equals right, so the width is 0; this is an error and not a blit that does nothing.
  RECT empty{3, 0, 3, 1};
  EXPECT_EQ(dst->Blt(&empty, src, &sr, DDBLT_WAIT, nullptr), DDERR_INVALIDRECT);
}

TEST_F(DDrawTest, EightBitPaletteAppliesWhenShownAndChangesWithoutRedrawing) {
  FullScreen(8);
  PALETTEENTRY pal[256] = {};
  pal[5] = PALETTEENTRY{10, 20, 30, PC_RESERVED};
  IDirectDrawPalette* p = nullptr;
  ASSERT_EQ(m_dd->CreatePalette(DDPCAPS_8BIT | DDPCAPS_ALLOW256, pal, &p, nullptr), DD_OK);
  ASSERT_EQ(m_primary->SetPalette(p), DD_OK);
  Fill(m_back, nullptr, 5);
  ASSERT_EQ(m_primary->Flip(nullptr, DDFLIP_WAIT), DD_OK);
  std::vector<std::uint32_t> px;
  int w = 0, h = 0;
  ASSERT_TRUE(HostGetLastFrame(px, w, h));
  EXPECT_EQ(w, 640);
  // Entry 5 in hexadecimal is 0A, 14, 1E, under an opaque top byte.
  EXPECT_EQ(px[0], 0xFF0A141Eu);
  EXPECT_EQ(Get(m_primary, 0, 0), 5u) << "the flip brought the back buffer to the front";
  const std::uint64_t before = HostFrameCount();
  PALETTEENTRY fade{200, 100, 50, PC_RESERVED};
  // Replaces one entry, starting at number 5. No pixel is written, so the new colour and the extra
  // frame below can come only from the palette change.
  ASSERT_EQ(p->SetEntries(0, 5, 1, &fade), DD_OK);
  ASSERT_TRUE(HostGetLastFrame(px, w, h));
  EXPECT_EQ(px[100], 0xFFC86432u);
  EXPECT_EQ(HostFrameCount(), before + 1) << "a palette change shows at once";
  PALETTEENTRY back[256];
  ASSERT_EQ(p->GetEntries(0, 0, 256, back), DD_OK);
  EXPECT_EQ(back[5].peRed, 200);
  // Gives up the test's own reference before teardown checks the object's count.
  p->Release();
}

// Makes a primary without back buffers, so m_back stays null and Flip has nothing to exchange.
TEST_F(DDrawTest, WindowModeBlitsTheBackBufferIntoTheWindowRectangle) {
  ASSERT_EQ(m_dd->SetCooperativeLevel(FakeWindow(), DDSCL_NORMAL), DD_OK);
  DDSURFACEDESC2 d{};
  d.dwSize = sizeof(d);
  d.dwFlags = DDSD_CAPS;
  d.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
  ASSERT_EQ(m_dd->CreateSurface(&d, &m_primary, nullptr), DD_OK);
  DDSURFACEDESC2 mode{};
  mode.dwSize = sizeof(mode);
  ASSERT_EQ(m_dd->GetDisplayMode(&mode), DD_OK);
  EXPECT_EQ(mode.ddpfPixelFormat.dwRGBBitCount, 32u) << "the desktop runs at 32 bits";
  IDirectDrawClipper* clip = nullptr;
  ASSERT_EQ(m_dd->CreateClipper(0, &clip, nullptr), DD_OK);
  ASSERT_EQ(clip->SetHWnd(0, FakeWindow()), DD_OK);
  ASSERT_EQ(m_primary->SetClipper(clip), DD_OK);
  IDirectDrawSurface7* back = Offscreen(64, 48);
  Fill(back, nullptr, 0x00336699);
  // 164 - 100 = 64 wide and 98 - 50 = 48 high, the same as the back surface, so nothing is
  // stretched. The host's frame has this size and not the desktop's.
  RECT win{100, 50, 164, 98};
  ASSERT_EQ(m_primary->Blt(&win, back, nullptr, DDBLT_WAIT, nullptr), DD_OK);
  std::vector<std::uint32_t> px;
  int w = 0, h = 0;
  ASSERT_TRUE(HostGetLastFrame(px, w, h));
  EXPECT_EQ(w, 64);
  EXPECT_EQ(h, 48);
  EXPECT_EQ(px[47 * 64 + 63], 0xFF336699u);
  EXPECT_EQ(m_primary->Flip(nullptr, 0), DDERR_NOTFLIPPABLE);
  clip->Release();
}

// Every surface starts with every byte 0, row padding included, in every depth: the
// primary surface and its back buffers, and off-screen surfaces in video and system
// memory (their contents show before anything draws them).
TEST_F(DDrawTest, EverySurfaceStartsCleared) {
  // Scans pitch times height bytes, not width, to take in the row padding. A failed lock counts as
  // not cleared.
  auto allZero = [](IDirectDrawSurface7* s) {
    DDSURFACEDESC2 d{};
    d.dwSize = sizeof(d);
    if (s->Lock(nullptr, &d, DDLOCK_WAIT, nullptr) != DD_OK) return false;
    const auto* p = static_cast<const BYTE*>(d.lpSurface);
    const bool zero = std::all_of(p, p + d.lPitch * static_cast<LONG>(d.dwHeight), [](BYTE v) { return v == 0; });
    s->Unlock(nullptr);
    return zero;
  };
  for (DWORD bpp : {8u, 16u, 32u}) {
    // False on the first pass. Later passes must give back the old chain before FullScreen
    // overwrites both pointers; the off-screen surfaces wait for teardown.
    if (m_primary) {
      m_back->Release();
      m_primary->Release();
      m_back = m_primary = nullptr;
    }
    // Memory of the sizes about to be asked for, written and given back.
    for (size_t bytes : {size_t{640 * 480 * 4}, size_t{640 * 480 * 2}, size_t{24 * 7 * 4}}) {
      // If the allocator hands this memory out again, a surface that was not cleared would show
      // 0xA5.
      std::vector<BYTE> junk(bytes, 0xA5);
      // The volatile read keeps the compiler from dropping the buffer and its fill as unused.
      volatile BYTE sink = junk[bytes / 2];
      (void)sink;
    }
    FullScreen(bpp, 2);
    EXPECT_TRUE(allZero(m_primary)) << bpp << " bits, primary";
    EXPECT_TRUE(allZero(m_back)) << bpp << " bits, back buffer";
    for (bool system : {false, true}) {
      IDirectDrawSurface7* s = Offscreen(21, 7, system);  // odd rows: padding at their ends
      ASSERT_NE(s, nullptr);
      EXPECT_TRUE(allZero(s)) << bpp << " bits, off-screen, system memory " << system;
    }
  }
}

TEST_F(DDrawTest, VideoMemoryFallsShortAndLostSurfacesComeBackCleared) {
  FullScreen(16);
  // Leaves room for exactly one 32 by 32 surface at 2 bytes a pixel, 2048 bytes, on top of what
  // the flip chain already uses.
  GfxSetVideoMemoryLimit(GfxGetVideoMemoryUsed() + 32 * 32 * 2);
  IDirectDrawSurface7* video = Offscreen(32, 32);
  ASSERT_NE(video, nullptr);
  // Described by hand because Offscreen would count the expected refusal as a failure.
  DDSURFACEDESC2 d{};
  d.dwSize = sizeof(d);
  d.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
  d.dwWidth = d.dwHeight = 32;
  d.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN;
  IDirectDrawSurface7* none = nullptr;
  EXPECT_EQ(m_dd->CreateSurface(&d, &none, nullptr), DDERR_OUTOFVIDEOMEMORY);
  // System memory is outside the limit, so this succeeds where the video surface was refused.
  IDirectDrawSurface7* system = Offscreen(32, 32, true);
  ASSERT_NE(system, nullptr);
  DWORD total = 0, freeBytes = 0;
  DDSCAPS2 caps{DDSCAPS_VIDEOMEMORY, 0, 0, 0};
  ASSERT_EQ(m_dd->GetAvailableVidMem(&caps, &total, &freeBytes), DD_OK);
  EXPECT_EQ(freeBytes, 0u);

  Fill(video, nullptr, 0x1111);
  Fill(system, nullptr, 0x2222);
  GfxSimulateDeviceLoss(1);
  EXPECT_EQ(m_primary->IsLost(), DDERR_SURFACELOST);
  EXPECT_EQ(m_back->IsLost(), DDERR_SURFACELOST);
  EXPECT_EQ(video->IsLost(), DDERR_SURFACELOST);
  EXPECT_EQ(system->IsLost(), DD_OK) << "system memory is never lost";
  // The source is intact; the lost destination alone makes the blit fail.
  EXPECT_EQ(m_back->BltFast(0, 0, system, nullptr, 0), DDERR_SURFACELOST);
  EXPECT_EQ(m_primary->Flip(nullptr, 0), DDERR_SURFACELOST);
  // The order of these two calls matters: after a simulated loss of 1, the first reports the
  // device as still away and the second finds it back. Only then are surfaces restored.
  EXPECT_NE(m_dd->TestCooperativeLevel(), DD_OK);
  EXPECT_EQ(m_dd->TestCooperativeLevel(), DD_OK);
  ASSERT_EQ(video->Restore(), DD_OK);
  EXPECT_EQ(video->IsLost(), DD_OK);
  EXPECT_EQ(Get(video, 0, 0), 0u) << "restored contents are cleared";
  EXPECT_EQ(Get(system, 0, 0), 0x2222u);
  // video was restored alone above; this brings back the flip chain too, without which the Flip
  // below would still report a loss.
  ASSERT_EQ(m_dd->RestoreAllSurfaces(), DD_OK);
  EXPECT_EQ(m_primary->Flip(nullptr, 0), DD_OK);
}

TEST_F(DDrawTest, SurfaceDcTakesGdiCopiesInTheScreenFormat) {
  FullScreen(16);
  IDirectDrawSurface7* s = Offscreen(2, 1);
  HBITMAP bm = DibCreate(2, 1, 24);
  BYTE* row = bm->TopRow(0);
  // Pixels are stored blue, green, red, so byte 0 is the blue of pixel 0 and byte 5 the red of
  // pixel 1.
  row[0] = 0xFF;  // blue
  row[5] = 0xFF;  // red
  HDC mem = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(mem, bm);
  HDC dc = nullptr;
  ASSERT_EQ(s->GetDC(&dc), DD_OK);
  EXPECT_EQ(GetDeviceCaps(dc, BITSPIXEL), 16);
  HDC again = nullptr;
  EXPECT_EQ(s->GetDC(&again), DDERR_DCALREADYCREATED);
  EXPECT_EQ(s->BltFast(0, 0, s, nullptr, 0), DDERR_SURFACEBUSY);
  ASSERT_TRUE(BitBlt(dc, 0, 0, 2, 1, mem, 0, 0, SRCCOPY));
  // The DC must be given back before Get can lock the surface, which is busy while a DC is out.
  ASSERT_EQ(s->ReleaseDC(dc), DD_OK);
  EXPECT_EQ(Get(s, 0, 0), 0x001Fu);
  EXPECT_EQ(Get(s, 1, 0), 0xF800u);
  // The bitmap is taken out of the DC first, since a selected bitmap cannot be deleted.
  SelectObject(mem, old);
  DeleteDC(mem);
  DeleteObject(bm);
}

TEST_F(DDrawTest, ReleaseReportsWhatIsStillAlive) {
  FullScreen(32);
  IDirectDrawSurface7* s = Offscreen(4, 4);
  // The test releases s itself, so teardown must not.
  m_release.clear();
  m_back->Release();
  m_back = nullptr;
  m_primary->Release();
  m_primary = nullptr;
  EXPECT_EQ(m_dd->Release(), 1u) << "a surface still holds the DirectDraw object";
  EXPECT_EQ(s->Release(), 0u);
  // The surface held the last reference, so the object went with it and teardown must not touch
  // it.
  m_dd = nullptr;
}

}  // namespace
