// The software Direct3D 9: quads drawn as the drawing layer draws them, blending,
// formats, render targets, locks, device loss and recovery.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/gfx/d3dx9.h"
#include "platform/gfx/gfxcontrol.h"
#include "platform/gfx/gfxinternal.h"
#include "platform/host/host.h"
#include "platform/host/host_windows.h"
#include "support/temp_folder.h"
#include "testbed/bmp_file.h"

namespace {

// Four floats, a 32-bit colour and two floats make 28 bytes, in the order kFVF describes. The size
// appears below as plain numbers: 28 for a stride, 112 for 4 vertices, 224 for 8. A new member
// means changing those and kFVF together.
struct Vtx {
  float x, y, z, rhw;
  D3DCOLOR diffuse;
  float u, v;
};

// Holds the Direct3D object, device and vertex buffer of one test. A test usually calls Create,
// fills textures with Texture, draws with Quad or Draw and reads the result with Pixel. Textures
// and surfaces a test makes are its own to release before TearDown. Tests that need other device
// parameters skip Create and fill m_d3d and m_dev themselves; m_vb then stays null, so Quad and
// Draw are not available to them.
class D3DTest : public testing::Test {
 protected:
  // The controls (memory limit, caps, refusals) are set through free functions, not on a device,
  // so they are reset both before and after a test. StartUpRefusals, for one, ends with them still
  // changed.
  void SetUp() override { GfxResetControls(); }
  void TearDown() override {
    // The buffer goes before the device that made it, and the device before m_d3d. A device count
    // other than 0 means that something still holds a reference to it, and the test fails.
    if (m_vb) m_vb->Release();
    if (m_dev) {
      EXPECT_EQ(m_dev->Release(), 0u);
    }
    if (m_d3d) m_d3d->Release();
    GfxResetControls();
  }

  // An ASSERT returns from this helper alone: after a failure here the test body carries on,
  // perhaps with a null m_dev.
  void Create(D3DFORMAT bb, UINT w = 32, UINT h = 32, BOOL windowed = TRUE) {
    m_d3d = Direct3DCreate9(D3D_SDK_VERSION);
    ASSERT_NE(m_d3d, nullptr);
    D3DPRESENT_PARAMETERS pp{};
    pp.BackBufferWidth = w;
    pp.BackBufferHeight = h;
    pp.BackBufferFormat = bb;
    pp.BackBufferCount = 1;
    pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
    pp.Windowed = windowed;
    // Direct3D wants a refresh rate of 0 for a windowed device.
    pp.FullScreen_RefreshRateInHz = windowed ? 0 : 60;
    // Pixel locks the back buffer, which Direct3D allows only with this flag.
    pp.Flags = D3DPRESENTFLAG_LOCKABLE_BACKBUFFER;
    pp.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
    // Kept for the tests that call Reset with the same or changed parameters. CreateDevice gets
    // this copy because it may write to it, as when it fills in a size of 0.
    m_pp = pp;
    ASSERT_EQ(m_d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, &m_pp, &m_dev),
              D3D_OK);
    // Room for 4 vertices of 28 bytes. In the managed pool the buffer lives through a Reset, which
    // is refused while video-memory resources exist.
    ASSERT_EQ(m_dev->CreateVertexBuffer(112, D3DUSAGE_WRITEONLY, kFVF, D3DPOOL_MANAGED, &m_vb, nullptr), D3D_OK);
    LayerStates();
  }

  // The default states of the drawing layer.
  void LayerStates() {
    // Quad's first three corners (top left, bottom left, top right) run counter-clockwise on the
    // screen, so the default D3DCULL_CCW would drop the quads.
    m_dev->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    m_dev->SetRenderState(D3DRS_ZENABLE, FALSE);
    m_dev->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    // Together with the next state: source * alpha + target * (1 - alpha). Alpha 255 copies the
    // source and alpha 0 keeps the target.
    m_dev->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    m_dev->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    // Colour is texture times vertex colour, but alpha is the texture's alone. The vertex alpha
    // has no effect until a test changes the alpha operation.
    Stage(D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DTOP_SELECTARG1, D3DTA_TEXTURE, D3DTA_DIFFUSE);
  }
  // Sets stage 0 and nothing else. The arguments are the colour operation with its two arguments,
  // then the same for alpha; an operation such as SELECTARG1 ignores the other argument.
  void Stage(DWORD cop, DWORD c1, DWORD c2, DWORD aop, DWORD a1, DWORD a2) {
    m_dev->SetTextureStageState(0, D3DTSS_COLOROP, cop);
    m_dev->SetTextureStageState(0, D3DTSS_COLORARG1, c1);
    m_dev->SetTextureStageState(0, D3DTSS_COLORARG2, c2);
    m_dev->SetTextureStageState(0, D3DTSS_ALPHAOP, aop);
    m_dev->SetTextureStageState(0, D3DTSS_ALPHAARG1, a1);
    m_dev->SetTextureStageState(0, D3DTSS_ALPHAARG2, a2);
  }

  // Makes a one-level texture and fills it from px, which returns the raw value in the texture's
  // own format, not ARGB. Any format but the two 32-bit ones is written as 16 bits, the low half
  // of the value. px is a plain function pointer, so a lambda passed here can't capture. The
  // caller releases the result, which is null if creation failed.
  IDirect3DTexture9* Texture(D3DFORMAT fmt, UINT w, UINT h, std::uint32_t (*px)(int, int),
                             D3DPOOL pool = D3DPOOL_MANAGED, DWORD usage = 0) {
    IDirect3DTexture9* t = nullptr;
    EXPECT_EQ(m_dev->CreateTexture(w, h, 1, usage, fmt, pool, &t, nullptr), D3D_OK);
    if (!t) return nullptr;
    D3DLOCKED_RECT lr;
    EXPECT_EQ(t->LockRect(0, &lr, nullptr, 0), D3D_OK);
    for (UINT y = 0; y < h; ++y)
      for (UINT x = 0; x < w; ++x) {
        std::uint32_t v = px(static_cast<int>(x), static_cast<int>(y));
        // Rows are found by Pitch, since a row may be longer in memory than its texels.
        auto* row = static_cast<BYTE*>(lr.pBits) + static_cast<size_t>(lr.Pitch) * y;
        if (fmt == D3DFMT_A8R8G8B8 || fmt == D3DFMT_X8R8G8B8)
          std::memcpy(row + x * 4, &v, 4);
        else {
          auto s = static_cast<std::uint16_t>(v);
          std::memcpy(row + x * 2, &s, 2);
        }
      }
    t->UnlockRect(0);
    return t;
  }

  // A quad exactly as the layer writes it: pixel edges minus 0.5, uv over the texture size.
  void Quad(IDirect3DTexture9* tex, float x, float y, float w, float h, float sx, float sy, float sw, float sh,
            D3DCOLOR diffuse = 0xFFFFFFFF) {
    // Pixel centres lie at whole coordinates in Direct3D 9, so the shift by 0.5 puts the edges
    // between pixels. With x = 3 and w = 4 the quad runs from 2.5 to 6.5 and covers pixels 3 to 6.
    // With sx = 2 and sw = 4, pixel 3 samples 2.5 texels in, the middle of texel 2. Without a
    // texture the divisors are 1.
    D3DSURFACE_DESC d{};
    if (tex) tex->GetLevelDesc(0, &d);
    const float W = tex ? static_cast<float>(d.Width) : 1.0f, H = tex ? static_cast<float>(d.Height) : 1.0f;
    // Strip order: the first triangle uses corners 0, 1, 2 and the second 1, 2, 3, sharing the
    // diagonal from bottom left to top right.
    Vtx v[4] = {{x - 0.5f, y - 0.5f, 0, 1, diffuse, sx / W, sy / H},
                {x - 0.5f, y + h - 0.5f, 0, 1, diffuse, sx / W, (sy + sh) / H},
                {x + w - 0.5f, y - 0.5f, 0, 1, diffuse, (sx + sw) / W, sy / H},
                {x + w - 0.5f, y + h - 0.5f, 0, 1, diffuse, (sx + sw) / W, (sy + sh) / H}};
    Draw(tex, v);
  }
  // Copies 112 bytes, so v must point to four vertices. The texture, the stream and the vertex
  // format stay set on the device afterwards.
  void Draw(IDirect3DTexture9* tex, const Vtx* v) {
    void* p = nullptr;
    ASSERT_EQ(m_vb->Lock(0, 112, &p, 0), D3D_OK);
    std::memcpy(p, v, 112);
    m_vb->Unlock();
    m_dev->SetTexture(0, tex);
    m_dev->SetStreamSource(0, m_vb, 0, 28);
    m_dev->SetFVF(kFVF);
    ASSERT_EQ(m_dev->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2), D3D_OK);
  }

  // Returns the raw pixel in the back buffer's own format, so tests on 16-bit targets compare
  // 5-6-5 values. It reads the back buffer even when another render target is set. The surface is
  // released again because a held back buffer makes Reset fail.
  std::uint32_t Pixel(int x, int y) {
    IDirect3DSurface9* bb = nullptr;
    m_dev->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &bb);
    D3DSURFACE_DESC d;
    bb->GetDesc(&d);
    D3DLOCKED_RECT lr;
    EXPECT_EQ(bb->LockRect(&lr, nullptr, 0), D3D_OK);
    // Starts at 0 because a 16-bit pixel fills just two of the four bytes.
    std::uint32_t v = 0;
    auto* row = static_cast<const BYTE*>(lr.pBits) + static_cast<size_t>(lr.Pitch) * static_cast<size_t>(y);
    if (d.Format == D3DFMT_X8R8G8B8)
      std::memcpy(&v, row + x * 4, 4);
    else
      std::memcpy(&v, row + x * 2, 2);
    bb->UnlockRect();
    bb->Release();
    return v;
  }
  // Clears the current render target, which need not be the back buffer.
  void ClearTo(D3DCOLOR c) { m_dev->Clear(0, nullptr, D3DCLEAR_TARGET, c, 1.0f, 0); }

  static constexpr DWORD kFVF = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;
  IDirect3D9* m_d3d = nullptr;
  IDirect3DDevice9* m_dev = nullptr;
  IDirect3DVertexBuffer9* m_vb = nullptr;
  D3DPRESENT_PARAMETERS m_pp{};
};

// Texel (x, y) of the 8x8 pattern: opaque, unique per position.
std::uint32_t Pattern(int x, int y) {
  // Texel (3, 2) gives red 0x31, green 0x21 and blue 7: 0xFF312107. The added 1 and the blue keep
  // texel (0, 0) distinct from a black target.
  return 0xFF000000u | static_cast<std::uint32_t>(x * 16 + 1) << 16 | static_cast<std::uint32_t>(y * 16 + 1) << 8 | 7u;
}
// Undoes Pattern: red 0x31 gives (49 - 1) / 16 = 3. On a black pixel the unsigned subtraction
// wraps and gives 0x0FFFFFFF, so an undrawn pixel can't pass for column 0.
std::uint32_t PatX(std::uint32_t p) { return ((p >> 16 & 0xFF) - 1) / 16; }
std::uint32_t PatY(std::uint32_t p) { return ((p >> 8 & 0xFF) - 1) / 16; }

TEST_F(D3DTest, SameSizeStretchedAndFlippedQuadsSampleTheNearestTexel) {
  Create(D3DFMT_X8R8G8B8);
  IDirect3DTexture9* tex = Texture(D3DFMT_A8R8G8B8, 8, 8, Pattern);
  struct Case {
    const char* what;
    float sx, sw, w;
    int firstX, step2;  // expected texel column of destination column i: firstX + i * step2 / 2
  };
  // Destination pixel i samples at sx + (i + 0.5) * sw / w. Double width gives 0.25, 0.75, 1.25,
  // so columns 0, 0, 1. Half width gives 1, 3, 5, 7, exactly on texel borders, where the texel to
  // the right is taken. Mirrored gives 7.5, 6.5 and so on, so columns 7, 6 down to 0.
  const Case cases[] = {
      {"same size", 2, 4, 4, 2, 2},
      {"double width", 0, 4, 8, 0, 1},
      {"half width takes the second of each pair", 0, 8, 4, 1, 4},
      {"mirrored", 8, -8, 8, 7, -2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ClearTo(0xFF000000);
    // Two rows from source row 1 on, so target rows 5 and 6 must show pattern rows 1 and 2.
    Quad(tex, 3, 5, c.w, 2, c.sx, 1, c.sw, 2);
    for (int i = 0; i < static_cast<int>(c.w); ++i) {
      std::uint32_t p = Pixel(3 + i, 5);
      EXPECT_EQ(PatX(p), static_cast<std::uint32_t>(c.firstX + i * c.step2 / 2)) << i;
      EXPECT_EQ(PatY(p), 1u);
      EXPECT_EQ(PatY(Pixel(3 + i, 6)), 2u);
    }
    EXPECT_EQ(Pixel(2, 5), 0xFF000000u) << "nothing left of the quad";
    EXPECT_EQ(Pixel(3 + static_cast<int>(c.w), 5), 0xFF000000u) << "nothing right of it";
    EXPECT_EQ(Pixel(3, 7), 0xFF000000u) << "nothing below it";
  }
  tex->Release();
}

TEST_F(D3DTest, QuadsAreClippedToTheTargetAndTextureCoordinatesWrap) {
  Create(D3DFMT_X8R8G8B8, 16, 16);
  IDirect3DTexture9* tex = Texture(D3DFMT_A8R8G8B8, 8, 8, Pattern);
  ClearTo(0xFF000000);
  Quad(tex, -3, 14, 8, 8, 0, 0, 8, 8);  // runs off the left and bottom edges
  // The quad starts at x = -3, so its first three columns are cut off and pixel 0 shows column 3.
  // Clipping must not shift or rescale the picture.
  EXPECT_EQ(PatX(Pixel(0, 14)), 3u);
  EXPECT_EQ(PatY(Pixel(0, 15)), 1u);
  ClearTo(0xFF000000);
  Quad(tex, 0, 0, 4, 1, 6, 0, 4, 1);  // texels 6, 7, then 0, 1 again
  // Pixel 2 samples 8.5 texels into an 8-texel row, which wraps to 0.5 and so to column 0.
  EXPECT_EQ(PatX(Pixel(2, 0)), 0u);
  EXPECT_EQ(PatX(Pixel(3, 0)), 1u);
  // Positions and coordinates far out of range or not numbers draw nothing and do no harm.
  ClearTo(0xFF000000);
  const float nan = std::nanf("");
  // Mixes corners that are not numbers, corners far off the target and one ordinary corner, so the
  // triangles can't be thrown out by a look at one vertex.
  Vtx wild[4] = {{nan, 0, 0, 1, 0xFFFFFFFF, 0, 0},
                 {0, 1e20f, 0, 1, 0xFFFFFFFF, nan, 1e30f},
                 {1e20f, -1e20f, 0, 1, 0xFFFFFFFF, -1e30f, 0},
                 {5, 5, 0, 1, 0xFFFFFFFF, 1, 1}};
  Draw(tex, wild);
  // Here the positions are ordinary and the texture coordinates are not. The quad covers pixels 0
  // to 3 both ways, so (8, 8) must stay black whatever is sampled.
  Quad(tex, 0, 0, 4, 4, 0, 0, nan, 1e30f);
  EXPECT_EQ(Pixel(8, 8), 0xFF000000u);
  tex->Release();
}

TEST_F(D3DTest, AlphaTransparencyAndBlendStates) {
  Create(D3DFMT_X8R8G8B8);
  // Static, so that the lambda can read it without a capture and still convert to the plain
  // function pointer Texture takes.
  static std::uint32_t texel;
  auto one = [](int, int) { return texel; };
  struct Case {
    const char* what;
    std::uint32_t texel;
    D3DCOLOR diffuse;
    DWORD colorOp, alphaOp;
    std::uint32_t want;  // over a 0xFF102030 target
  };
  // The half-alpha case, worked for red: (255 * 128 + 16 * 127) / 255 = 135.97, rounded to 136 =
  // 0x88. In the last case the texel's alpha is 0, yet white appears, because with the alpha
  // operation off the vertex alpha of 255 counts.
  const Case cases[] = {
      {"opaque texel copies", 0xFFC08040, 0xFFFFFFFF, D3DTOP_MODULATE, D3DTOP_SELECTARG1, 0xFFC08040},
      {"transparent texel leaves the target", 0x00C08040, 0xFFFFFFFF, D3DTOP_MODULATE, D3DTOP_SELECTARG1, 0xFF102030},
      {"half alpha blends", 0x80FFFFFF, 0xFFFFFFFF, D3DTOP_MODULATE, D3DTOP_SELECTARG1, 0xFF889098},
      {"vertex colour modulates", 0xFFFFFFFF, 0xFF808080, D3DTOP_MODULATE, D3DTOP_SELECTARG1, 0xFF808080},
      {"vertex alpha with modulated alpha", 0xFFFFFFFF, 0x00FFFFFF, D3DTOP_MODULATE, D3DTOP_MODULATE, 0xFF102030},
      {"alpha op disable takes the vertex alpha", 0x00FFFFFF, 0xFFFFFFFF, D3DTOP_MODULATE, D3DTOP_DISABLE, 0xFFFFFFFF},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    texel = c.texel;
    IDirect3DTexture9* tex = Texture(D3DFMT_A8R8G8B8, 2, 2, +one);
    ClearTo(0xFF102030);
    // Set anew for each case, since stage states stay on the device from one draw to the next.
    m_dev->SetTextureStageState(0, D3DTSS_COLOROP, c.colorOp);
    m_dev->SetTextureStageState(0, D3DTSS_ALPHAOP, c.alphaOp);
    Quad(tex, 1, 1, 2, 2, 0, 0, 2, 2, c.diffuse);
    EXPECT_EQ(Pixel(1, 1), c.want);
    EXPECT_EQ(Pixel(2, 2), c.want);
    tex->Release();
  }
}

TEST_F(D3DTest, BlendingRoundsEveryAlphaLikeTheFormula) {
  Create(D3DFMT_X8R8G8B8, 256, 2);
  // Texel i: alpha i, colour (255 - i, i, i / 2); row 1 also halves the alpha by the vertex colour.
  IDirect3DTexture9* tex = Texture(D3DFMT_A8R8G8B8, 256, 1, [](int x, int) -> std::uint32_t {
    // Texel i lands on pixel i of the 256-wide target, so one quad tries all 256 alpha values,
    // with different colours in the three channels.
    const std::uint32_t i = static_cast<std::uint32_t>(x);
    return i << 24 | (255 - i) << 16 | i << 8 | i / 2;
  });
  const std::uint32_t dst[3] = {0x10, 0x80, 0xF0};  // red, green, blue of the target
  ClearTo(0xFF1080F0);
  Quad(tex, 0, 0, 256, 1, 0, 0, 256, 1);
  m_dev->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
  Quad(tex, 0, 1, 256, 1, 0, 0, 256, 1, 0x80FFFFFF);
  // The exact sum is a whole number over 255, and 255 is odd, so it never falls halfway between
  // two results and the rounding is unambiguous. For i = 100, red is (155 * 100 + 16 * 155) / 255
  // = 70.51, so 71; cutting off the fraction would give 70.
  auto mix = [](std::uint32_t s, std::uint32_t d, std::uint32_t a) {
    return static_cast<std::uint32_t>(std::lround((s * a + d * (255 - a)) / 255.0));
  };
  for (std::uint32_t i = 0; i < 256; ++i) {
    const std::uint32_t src[3] = {255 - i, i, i / 2};
    for (int row = 0; row < 2; ++row) {
      // In row 1 the texture alpha is first multiplied by the vertex alpha 128 and rounded, and
      // only then used to blend. For i = 100 that is 50.2, so 50, and red becomes (155 * 50 + 16 *
      // 205) / 255 = 43.25, so 43.
      const std::uint32_t a = row == 0 ? i : static_cast<std::uint32_t>(std::lround(i * 128 / 255.0));
      std::uint32_t want = 0xFF000000u;
      for (int ch = 0; ch < 3; ++ch) want |= mix(src[ch], dst[ch], a) << (16 - 8 * ch);
      ASSERT_EQ(Pixel(static_cast<int>(i), row), want) << "alpha " << i << ", row " << row;
    }
  }
  tex->Release();
}

TEST_F(D3DTest, FactorFillsAndTheSilhouetteBlend) {
  Create(D3DFMT_X8R8G8B8);
  // A fill: colour and alpha from the texture factor; alpha 0 leaves the target alone.
  Stage(D3DTOP_SELECTARG2, D3DTA_TEXTURE, D3DTA_TFACTOR, D3DTOP_SELECTARG2, D3DTA_TEXTURE, D3DTA_TFACTOR);
  ClearTo(0xFF102030);
  // SELECTARG2 picks the factor for both colour and alpha, so neither a texture nor the vertex
  // colour matters. Blending is still on, which is why a factor alpha of 0 draws nothing.
  m_dev->SetRenderState(D3DRS_TEXTUREFACTOR, 0x00FF0000);
  Quad(nullptr, 0, 0, 4, 4, 0, 0, 1, 1);
  EXPECT_EQ(Pixel(1, 1), 0xFF102030u);
  m_dev->SetRenderState(D3DRS_TEXTUREFACTOR, 0xFFFF0000);
  Quad(nullptr, 0, 0, 4, 4, 0, 0, 1, 1);
  EXPECT_EQ(Pixel(1, 1), 0xFFFF0000u);
  EXPECT_EQ(Pixel(4, 1), 0xFF102030u);
  // Blend by the factor's alpha: texture * E/255 + factor colour * (1 - E/255).
  IDirect3DTexture9* tex = Texture(D3DFMT_A8R8G8B8, 2, 2, [](int, int) { return 0xFFFFFFFFu; });
  // With the factor 0x80000000 the colour is 255 * 128 / 255 + 0 * 127 / 255 = 128, or 0x80. The
  // alpha comes from the texture, here 255, so the mixed colour replaces the target instead of
  // being blended a second time.
  Stage(D3DTOP_BLENDFACTORALPHA, D3DTA_TEXTURE, D3DTA_TFACTOR, D3DTOP_SELECTARG1, D3DTA_TEXTURE, D3DTA_TFACTOR);
  m_dev->SetRenderState(D3DRS_TEXTUREFACTOR, 0x80000000);
  Quad(tex, 0, 0, 2, 2, 0, 0, 2, 2);
  EXPECT_EQ(Pixel(0, 0), 0xFF808080u);
  tex->Release();
}

TEST_F(D3DTest, SixteenBitTexturesOnSixteenBitTargets) {
  Create(D3DFMT_R5G6B5);
  IDirect3DTexture9* tex = Texture(D3DFMT_A1R5G5B5, 4, 1, [](int x, int) -> std::uint32_t {
    // White, pure red and green 16, all with the alpha bit set, then white without it. The last
    // would show at once if its alpha bit were ignored.
    const std::uint16_t px[4] = {0xFFFF, 0x8000 | (31 << 10), 0x8000 | (16 << 5), 0x7FFF};
    return px[x];
  });
  ClearTo(0xFF000000);
  m_dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF0000FF, 1.0f, 0);
  Quad(tex, 0, 0, 4, 1, 0, 0, 4, 1);
  EXPECT_EQ(Pixel(0, 0), 0xFFFFu) << "white stays white";
  EXPECT_EQ(Pixel(1, 0), 0xF800u) << "red moves to the 5-6-5 place";
  // Widening repeats the top bit at the bottom: 16 * 2 + (16 >> 4) = 33, and 33 << 5 = 0x0420.
  EXPECT_EQ(Pixel(2, 0), 0x0420u) << "green 16 of 31 widens to 33 of 63";
  EXPECT_EQ(Pixel(3, 0), 0x001Fu) << "a texel without its alpha bit is transparent";
  tex->Release();

  // Half-faded by the vertex alpha: blended in 8-bit channels, stored back in 5-6-5
  // (six texels: a group of four and a tail of two).
  tex = Texture(D3DFMT_A1R5G5B5, 6, 1, [](int x, int) -> std::uint32_t {
    const std::uint16_t px[4] = {0xFFFF, 0x8000 | (31 << 10), 0x8000 | (16 << 5), 0x7FFF};
    return px[x % 4];
  });
  m_dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF0000FF, 1.0f, 0);
  // The vertex alpha counts from here on: an opaque texel has 255 * 128 / 255 = 128.
  m_dev->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
  Quad(tex, 0, 1, 6, 1, 0, 0, 6, 1, 0x80FFFFFF);
  // Green 16 widens to 132 in 8 bits; 132 * 128 / 255 gives 66, stored as 66 >> 2 = 16, or 0x0200.
  // The blue target fades to 127, stored as 127 >> 3 = 15. Together they make 0x020F. White keeps
  // blue at 255 and brings red and green to 128, which gives 0x841F.
  const std::uint32_t want[6] = {0x841F, 0x800F, 0x020F, 0x001F, 0x841F, 0x800F};
  for (int x = 0; x < 6; ++x) EXPECT_EQ(Pixel(x, 1), want[x]) << x;
  tex->Release();
}

// Keyed sprite rows long enough for the several-pixels-at-once paths and their tails:
// every third texel transparent, the others opaque and distinct.
TEST(D3DKeyedRows, TransparentTexelsKeepTheTargetAtEveryPosition) {
  struct Case {
    D3DFORMAT target, texture;
  };
  // A 32-bit and a 16-bit pairing of target and texture, each on a device of its own that is made
  // and released within the loop.
  const Case cases[] = {{D3DFMT_X8R8G8B8, D3DFMT_A8R8G8B8}, {D3DFMT_R5G6B5, D3DFMT_A1R5G5B5}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.target);
    IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
    D3DPRESENT_PARAMETERS pp{};
    pp.BackBufferWidth = 32;
    pp.BackBufferHeight = 2;
    pp.BackBufferFormat = k.target;
    pp.Windowed = TRUE;
    pp.Flags = D3DPRESENTFLAG_LOCKABLE_BACKBUFFER;
    IDirect3DDevice9* dev = nullptr;
    ASSERT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, &pp, &dev), D3D_OK);
    const bool wide = k.texture == D3DFMT_A8R8G8B8;
    IDirect3DTexture9* tex = nullptr;
    ASSERT_EQ(dev->CreateTexture(19, 1, 1, 0, k.texture, D3DPOOL_MANAGED, &tex, nullptr), D3D_OK);
    D3DLOCKED_RECT lr;
    tex->LockRect(0, &lr, nullptr, 0);
    for (int x = 0; x < 19; ++x) {
      if (wide) {
        // The factors stay below 256 in each channel up to x = 18 (18 * 0x0C = 216), so nothing
        // carries into a neighbour. Keyed texels are white with alpha 0, which would stand out
        // against the dark target if they were drawn.
        std::uint32_t v = x % 3 ? 0xFF000000u | static_cast<std::uint32_t>(x * 0x0A0B0C) : 0x00FFFFFFu;
        std::memcpy(static_cast<BYTE*>(lr.pBits) + x * 4, &v, 4);
      } else {
        // Red and blue are x and green is 31 - x, so a value from the wrong position or channel
        // doesn't match.
        auto v = static_cast<std::uint16_t>(x % 3 ? 0x8000 | (x << 10) | ((31 - x) << 5) | x : 0x7FFF);
        std::memcpy(static_cast<BYTE*>(lr.pBits) + x * 2, &v, 2);
      }
    }
    tex->UnlockRect(0);
    dev->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    dev->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    dev->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    dev->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    // The other stage 0 states keep their Direct3D defaults: colour is texture times the second
    // argument, alpha is the texture's.
    dev->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF102030, 1.0f, 0);
    // From 1.5 to 20.5 the quad covers pixels 2 to 20, one for each of the 19 texels, in row 0
    // alone. This is why the check below reads at x + 2.
    Vtx v[4] = {{1.5f, -0.5f, 0, 1, 0xFFFFFFFF, 0, 0},
                {1.5f, 0.5f, 0, 1, 0xFFFFFFFF, 0, 1},
                {20.5f, -0.5f, 0, 1, 0xFFFFFFFF, 1, 0},
                {20.5f, 0.5f, 0, 1, 0xFFFFFFFF, 1, 1}};
    dev->SetTexture(0, tex);
    dev->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1);
    ASSERT_EQ(dev->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, 28), D3D_OK);
    IDirect3DSurface9* bb = nullptr;
    dev->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &bb);
    bb->LockRect(&lr, nullptr, 0);
    for (int x = 0; x < 19; ++x) {
      std::uint32_t got = 0, want;
      if (wide) {
        std::memcpy(&got, static_cast<BYTE*>(lr.pBits) + (x + 2) * 4, 4);
        want = x % 3 ? 0xFF000000u | static_cast<std::uint32_t>(x * 0x0A0B0C) : 0xFF102030u;
      } else {
        std::memcpy(&got, static_cast<BYTE*>(lr.pBits) + (x + 2) * 2, 2);
        const auto g5 = static_cast<std::uint32_t>(31 - x);
        // The 5-bit green widened to 6 bits. For x = 1, green is 30, widened to 61, and the pixel
        // is 1 << 11 | 61 << 5 | 1 = 0x0FA1. Keyed positions keep the clear colour 0x102030, which
        // is 0x1106 in 5-6-5.
        const std::uint32_t g6 = (g5 << 1) | (g5 >> 4);
        want = x % 3 ? static_cast<std::uint32_t>(x << 11) | g6 << 5 | static_cast<std::uint32_t>(x) : 0x1106u;
      }
      EXPECT_EQ(got, want) << "texel " << x;
    }
    bb->UnlockRect();
    bb->Release();
    // Taken off the device first, so that the device doesn't keep a use of the texture when it is
    // released.
    dev->SetTexture(0, nullptr);
    tex->Release();
    dev->Release();
    d3d->Release();
  }
}

TEST_F(D3DTest, RotatedQuadCoversEachPixelOnce) {
  Create(D3DFMT_X8R8G8B8, 64, 64);
  IDirect3DTexture9* tex = Texture(D3DFMT_A8R8G8B8, 16, 16, [](int, int) { return 0x80FFFFFFu; });
  // A 16x16 square about (32, 32) as the rotated blit writes it. At 90 degrees the
  // shared diagonal of the two triangles runs exactly through pixel centres.
  struct Case {
    float c, s;
  };
  // 30 degrees, then 90 degrees with exact values, since std::cos would not give a true 0 there.
  const Case cases[] = {{std::cos(0.5235988f), std::sin(0.5235988f)}, {0.0f, 1.0f}};
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << "sin " << k.s);
    ClearTo(0xFF000000);
    // Turns (X, Y) about the centre by the angle whose cosine and sine are k.c and k.s, then
    // shifts by 0.5 as Quad does.
    auto corner = [&](float X, float Y, float u, float v) {
      return Vtx{32 - 0.5f + X * k.c - Y * k.s, 32 - 0.5f + X * k.s + Y * k.c, 0, 1, 0xFFFFFFFF, u, v};
    };
    Vtx v[4] = {corner(-8, -8, 0, 0), corner(-8, 8, 0, 1), corner(8, -8, 1, 0), corner(8, 8, 1, 1)};
    Draw(tex, v);
    int covered = 0;
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x) {
        std::uint32_t p = Pixel(x, y);
        if (p == 0xFF000000u) continue;
        // Half-transparent white makes double coverage visible: one blend over black gives 0x80
        // per channel, a second would give 0xC0. A gap along the diagonal would lower the count
        // instead.
        ASSERT_EQ(p, 0xFF808080u) << "pixel " << x << "," << y << " blended twice";
        ++covered;
      }
    // The square's area is 16 * 16 = 256; the margin allows for pixels along the slanted edges.
    EXPECT_NEAR(covered, 256, 12);
    EXPECT_EQ(Pixel(32, 32), 0xFF808080u);
    // The corners lie 8 * sqrt(2), about 11.3, from the centre (31.5, 31.5). This pixel is about
    // 11.5 away, so it is outside at any angle.
    EXPECT_EQ(Pixel(32, 20), 0xFF000000u) << "outside the square";
  }
  tex->Release();
}

TEST_F(D3DTest, RenderTargetTexturesAreReadThroughSystemCopies) {
  Create(D3DFMT_X8R8G8B8);
  IDirect3DTexture9* rt = nullptr;
  ASSERT_EQ(D3DXCreateTexture(m_dev, 8, 8, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &rt), D3D_OK);
  IDirect3DSurface9* level = nullptr;
  ASSERT_EQ(rt->GetSurfaceLevel(0, &level), D3D_OK);
  D3DLOCKED_RECT lr;
  EXPECT_EQ(level->LockRect(&lr, nullptr, 0), D3DERR_INVALIDCALL) << "video-memory render targets do not lock";
  // The target can't be locked, so its pixels are copied to this surface, which has the same size
  // and format as GetRenderTargetData requires.
  IDirect3DSurface9* sys = nullptr;
  ASSERT_EQ(m_dev->CreateOffscreenPlainSurface(8, 8, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &sys, nullptr), D3D_OK);
  ASSERT_EQ(m_dev->SetRenderTarget(0, level), D3D_OK);
  m_dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0x00000000, 1.0f, 0);
  // The left texel is opaque and the right one has colour but alpha 0, so a blend that ignored
  // alpha would leave 0x123456 behind.
  IDirect3DTexture9* sprite = Texture(D3DFMT_A8R8G8B8, 2, 1, [](int x, int) { return x ? 0x00123456u : 0xFFABCDEFu; });
  Quad(sprite, 3, 3, 2, 1, 0, 0, 2, 1);
  ASSERT_EQ(m_dev->GetRenderTargetData(level, sys), D3D_OK);
  ASSERT_EQ(sys->LockRect(&lr, nullptr, 0), D3D_OK);
  // Reads through lr, so it is valid only while sys is locked.
  auto at = [&](int x, int y) {
    std::uint32_t v;
    std::memcpy(&v, static_cast<BYTE*>(lr.pBits) + lr.Pitch * y + x * 4, 4);
    return v;
  };
  EXPECT_EQ(at(3, 3), 0xFFABCDEFu);
  EXPECT_EQ(at(4, 3), 0x00000000u) << "a transparent texel keeps the cleared, transparent target";
  // Written back through the system copy, the change shows in the texture.
  std::uint32_t red = 0xFFFF0000u;
  // The start of the locked memory is pixel (0, 0), which the last quad of this test draws. The
  // surface must be unlocked before UpdateSurface copies from it.
  std::memcpy(static_cast<BYTE*>(lr.pBits), &red, 4);
  sys->UnlockRect();
  ASSERT_EQ(m_dev->UpdateSurface(sys, nullptr, level, nullptr), D3D_OK);
  IDirect3DSurface9* bb = nullptr;
  // The texture has to stop being the render target before it is drawn from. The local reference
  // to the back buffer can go as soon as it is set.
  m_dev->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &bb);
  m_dev->SetRenderTarget(0, bb);
  bb->Release();
  ClearTo(0xFF000000);
  Quad(rt, 0, 0, 1, 1, 0, 0, 1, 1);
  EXPECT_EQ(Pixel(0, 0), 0xFFFF0000u);
  EXPECT_EQ(m_dev->SetRenderTarget(0, sys), D3DERR_INVALIDCALL) << "a plain surface is no render target";
  sys->Release();
  level->Release();
  rt->Release();
  sprite->Release();
}

TEST_F(D3DTest, PresentHandsTheFrameToTheHost) {
  Create(D3DFMT_R5G6B5, 8, 4);
  ClearTo(0xFFFF0000);
  m_dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF0000FF, 1.0f, 0);
  // The right and bottom edges are exclusive, so this is the single pixel (0, 0).
  D3DRECT r{0, 0, 1, 1};
  m_dev->Clear(1, &r, D3DCLEAR_TARGET, 0xFFFFFFFF, 1.0f, 0);
  ASSERT_EQ(m_dev->BeginScene(), D3D_OK);
  // A second BeginScene is refused but doesn't end the open scene: the EndScene that follows still
  // succeeds.
  EXPECT_EQ(m_dev->BeginScene(), D3DERR_INVALIDCALL);
  ASSERT_EQ(m_dev->EndScene(), D3D_OK);
  ASSERT_EQ(m_dev->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
  std::vector<std::uint32_t> px;
  int w = 0, h = 0;
  ASSERT_TRUE(HostGetLastFrame(px, w, h));
  ASSERT_EQ(w, 8);
  ASSERT_EQ(h, 4);
  // The host gets the frame as 32-bit pixels, row after row: the 5-6-5 white and blue arrive
  // widened to full channels with alpha 255.
  EXPECT_EQ(px[0], 0xFFFFFFFFu);
  EXPECT_EQ(px[1], 0xFF0000FFu);
}

TEST_F(D3DTest, DeviceLossAndRecovery) {
  Create(D3DFMT_X8R8G8B8, 640, 480, FALSE);
  IDirect3DTexture9* managed = Texture(D3DFMT_A8R8G8B8, 2, 2, [](int, int) { return 0xFF112233u; });
  IDirect3DTexture9* video = nullptr;
  ASSERT_EQ(D3DXCreateTexture(m_dev, 64, 64, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &video),
            D3D_OK);
  IDirect3DSurface9* bb = nullptr;
  // Held on purpose, to show below that a reference to the back buffer blocks a reset just as a
  // video-memory texture does.
  m_dev->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &bb);

  // With 2, TestCooperativeLevel answers D3DERR_DEVICELOST twice and then D3DERR_DEVICENOTRESET.
  // The refused Reset in between doesn't use up one of the two.
  GfxSimulateDeviceLoss(2);
  EXPECT_EQ(m_dev->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_DEVICELOST);
  // Draw itself asserts that the lock of the vertex buffer and the draw call return D3D_OK.
  Quad(managed, 0, 0, 2, 2, 0, 0, 2, 2);  // drawing while lost succeeds and draws nothing
  EXPECT_EQ(m_dev->TestCooperativeLevel(), D3DERR_DEVICELOST);
  EXPECT_EQ(m_dev->Reset(&m_pp), D3DERR_DEVICELOST) << "no reset while the device is still lost";
  EXPECT_EQ(m_dev->TestCooperativeLevel(), D3DERR_DEVICELOST);
  EXPECT_EQ(m_dev->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
  EXPECT_EQ(m_dev->Reset(&m_pp), D3DERR_INVALIDCALL) << "a video-memory texture is still alive";
  video->Release();
  EXPECT_EQ(m_dev->Reset(&m_pp), D3DERR_INVALIDCALL) << "the back buffer is still held";
  bb->Release();
  ASSERT_EQ(m_dev->Reset(&m_pp), D3D_OK);
  EXPECT_EQ(m_dev->TestCooperativeLevel(), D3D_OK);
  DWORD cull = 0;
  m_dev->GetRenderState(D3DRS_CULLMODE, &cull);
  EXPECT_EQ(cull, static_cast<DWORD>(D3DCULL_CCW)) << "a reset returns every state to its default";
  // Needed before drawing: with culling back at its default, the quad below would be dropped.
  LayerStates();
  ClearTo(0xFF000000);
  // The texture and m_vb are both managed, so they are used again after the reset without being
  // made or filled anew.
  Quad(managed, 0, 0, 2, 2, 0, 0, 2, 2);
  EXPECT_EQ(Pixel(1, 1), 0xFF112233u) << "a managed texture keeps its contents";
  EXPECT_EQ(m_dev->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
  managed->Release();
}

// A full-screen device shows its window full screen through the host: the device window,
// else the focus window; a reset moves it both ways, a refused reset leaves it, and the
// window is given back when the device goes.
TEST_F(D3DTest, AFullScreenDeviceShowsItsWindowFullScreen) {
  const HostWindowId focusId = 0x7100, otherId = 0x7200;
  // Both windows must be known to the host before a device can be seen to change them.
  for (HostWindowId id : {focusId, otherId}) {
    HostWindowState st;
    st.id = id;
    st.visible = true;
    HostWindowCreated(st);
  }
  // False also for a window the host doesn't know, not just for one that isn't full screen.
  auto full = [](HostWindowId id) {
    HostWindowState st;
    return HostFindWindow(id, st) && st.fullscreen;
  };
  auto hwnd = [](HostWindowId id) { return reinterpret_cast<HWND>(static_cast<std::uintptr_t>(id)); };
  // Create isn't used because it passes no focus window.
  m_d3d = Direct3DCreate9(D3D_SDK_VERSION);
  ASSERT_NE(m_d3d, nullptr);
  D3DPRESENT_PARAMETERS pp{};
  pp.BackBufferWidth = 64;
  pp.BackBufferHeight = 48;
  pp.BackBufferFormat = D3DFMT_A8R8G8B8;  // refused for a back buffer
  pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
  pp.Windowed = FALSE;
  EXPECT_EQ(m_d3d->CreateDevice(0, D3DDEVTYPE_HAL, hwnd(focusId), D3DCREATE_HARDWARE_VERTEXPROCESSING, &pp, &m_dev),
            D3DERR_INVALIDCALL);
  EXPECT_FALSE(full(focusId)) << "a refused device asks for nothing";
  pp.BackBufferFormat = D3DFMT_X8R8G8B8;
  ASSERT_EQ(m_d3d->CreateDevice(0, D3DDEVTYPE_HAL, hwnd(focusId), D3DCREATE_HARDWARE_VERTEXPROCESSING, &pp, &m_dev),
            D3D_OK);
  EXPECT_TRUE(full(focusId));
  EXPECT_FALSE(full(otherId));

  struct Step {
    BOOL windowed;
    HostWindowId deviceWindow;
    bool focusFull, otherFull;
  };
  // The steps build on each other, starting from the focus window full screen. When the third
  // names another device window, the focus window must be given back as well. The fourth shows
  // that a windowed device leaves its device window alone too.
  const Step steps[] = {
      {TRUE, 0, false, false},        // to a window
      {FALSE, 0, true, false},        // and back
      {FALSE, otherId, false, true},  // the device window rather than the focus window
      {TRUE, otherId, false, false},
  };
  for (const Step& s : steps) {
    pp.Windowed = s.windowed;
    pp.hDeviceWindow = hwnd(s.deviceWindow);
    ASSERT_EQ(m_dev->Reset(&pp), D3D_OK);
    EXPECT_EQ(full(focusId), s.focusFull) << "windowed " << s.windowed << ", device window " << s.deviceWindow;
    EXPECT_EQ(full(otherId), s.otherFull) << "windowed " << s.windowed << ", device window " << s.deviceWindow;
  }

  pp.Windowed = FALSE;
  pp.hDeviceWindow = nullptr;
  ASSERT_EQ(m_dev->Reset(&pp), D3D_OK);
  // Holding the back buffer is what makes the next Reset fail, so the switch to windowed must not
  // happen even in part.
  IDirect3DSurface9* held = nullptr;
  m_dev->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &held);
  pp.Windowed = TRUE;
  EXPECT_EQ(m_dev->Reset(&pp), D3DERR_INVALIDCALL);
  EXPECT_TRUE(full(focusId)) << "a refused reset leaves the screen as it was";
  held->Release();
  EXPECT_EQ(m_dev->Release(), 0u);
  // Cleared so that TearDown can't release the device a second time should the next CreateDevice
  // fail.
  m_dev = nullptr;
  EXPECT_FALSE(full(focusId)) << "the window is given back with the device";

  // A request outlives no window: a window made again under the same handle is a window.
  pp.Windowed = FALSE;
  ASSERT_EQ(m_d3d->CreateDevice(0, D3DDEVTYPE_HAL, hwnd(focusId), D3DCREATE_HARDWARE_VERTEXPROCESSING, &pp, &m_dev),
            D3D_OK);
  // The window goes while the device is still full screen on it. The new one with the same id must
  // not inherit that state.
  HostWindowDestroyed(focusId);
  HostWindowState again;
  again.id = focusId;
  HostWindowCreated(again);
  EXPECT_FALSE(full(focusId));
  // Takes both windows out of the host again, so later tests don't find them. The device is
  // released after them, in TearDown.
  HostWindowDestroyed(focusId);
  HostWindowDestroyed(otherId);
}

TEST_F(D3DTest, VideoMemoryRunsOutAndCapsLimitTextures) {
  Create(D3DFMT_X8R8G8B8);
  // Measured after Create, so whatever the device already uses is allowed for. The room left is 64
  // * 64 * 4 = 16384 bytes, exactly one of the textures below.
  GfxSetVideoMemoryLimit(GfxGetVideoMemoryUsed() + 64 * 64 * 4);
  IDirect3DTexture9* a = nullptr;
  IDirect3DTexture9* b = nullptr;
  ASSERT_EQ(m_dev->CreateTexture(64, 64, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &a, nullptr),
            D3D_OK);
  EXPECT_EQ(m_dev->CreateTexture(64, 64, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &b, nullptr),
            D3DERR_OUTOFVIDEOMEMORY);
  // Succeeds while video memory is full, because a texture in system memory doesn't count against
  // the limit.
  ASSERT_EQ(m_dev->CreateTexture(64, 64, 1, D3DUSAGE_DYNAMIC, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &b, nullptr), D3D_OK);
  b->Release();
  a->Release();
  ASSERT_EQ(m_dev->CreateTexture(64, 64, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &a, nullptr),
            D3D_OK)
      << "released video memory is available again";
  a->Release();

  D3DCAPS9 caps;
  m_d3d->GetDeviceCaps(0, D3DDEVTYPE_HAL, &caps);
  EXPECT_FALSE(caps.TextureCaps & (D3DPTEXTURECAPS_POW2 | D3DPTEXTURECAPS_SQUAREONLY));
  EXPECT_TRUE(caps.Caps2 & D3DCAPS2_DYNAMICTEXTURES);
  // Takes effect on the device that already exists, as the two CreateTexture calls below show.
  GfxSetTextureCaps(true, true, 1024, 1024);
  m_d3d->GetDeviceCaps(0, D3DDEVTYPE_HAL, &caps);
  EXPECT_TRUE(caps.TextureCaps & D3DPTEXTURECAPS_POW2);
  EXPECT_EQ(caps.MaxTextureWidth, 1024u);
  // 640 and 480 are neither powers of two nor equal, so this size breaks both restrictions, though
  // it is within the largest size.
  EXPECT_EQ(m_dev->CreateTexture(640, 480, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &a, nullptr), D3DERR_INVALIDCALL);
  // The largest size allowed is itself allowed. The memory limit is still in force with far less
  // room than the 4194304 bytes asked for, so managed textures don't count against it either.
  ASSERT_EQ(m_dev->CreateTexture(1024, 1024, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &a, nullptr), D3D_OK);
  a->Release();
}

TEST_F(D3DTest, StartUpRefusals) {
  GfxSetRefuseHardwareVertexProcessing(true);
  m_d3d = Direct3DCreate9(D3D_SDK_VERSION);
  D3DPRESENT_PARAMETERS pp{};
  pp.Windowed = TRUE;
  pp.BackBufferFormat = D3DFMT_A1R5G5B5;
  pp.SwapEffect = D3DSWAPEFFECT_COPY;
  EXPECT_EQ(m_d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, &pp, &m_dev),
            D3DERR_NOTAVAILABLE);
  // The same parameters succeed with software vertex processing, so the refusal above is due to
  // the hardware request alone.
  ASSERT_EQ(m_d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_SOFTWARE_VERTEXPROCESSING, &pp, &m_dev), D3D_OK);
  EXPECT_EQ(pp.BackBufferWidth, 640u) << "a window-mode size of 0 is filled in";
  EXPECT_EQ(pp.BackBufferHeight, 480u);
  // Switched off last, because the device above needed a working Direct3D. TearDown switches it
  // back on.
  GfxSetDirect3DAvailable(false);
  EXPECT_EQ(Direct3DCreate9(D3D_SDK_VERSION), nullptr);
  EXPECT_EQ(Direct3DCreate9(31), nullptr);
}

TEST_F(D3DTest, TexturesFromFilesKeepTheirSizeAndTurnTheKeyTransparent) {
  TempFolder tmp;
  std::filesystem::create_directory("bmp");
  BmpSpec s;
  s.width = 3;
  s.height = 2;
  s.bitCount = 24;
  s.pixel = [](int x, int y) -> std::uint32_t {
    // The key colour at (0, 0); the other pixels have a blue that grows with x, so a shifted
    // column is noticed.
    return (x == 0 && y == 0) ? 0x00FF00FF : 0x00102030u + static_cast<std::uint32_t>(x);
  };
  TempFolder::WriteBytes("bmp/chara.bmp", BuildBmp(s));
  Create(D3DFMT_X8R8G8B8);
  IDirect3DTexture9* t = nullptr;
  D3DXIMAGE_INFO info{};
  // The file was written as bmp/chara.bmp, so the loader must accept a backslash and a capital
  // letter that differ from the name on disk. The key is given with alpha 255, as for an opaque
  // pixel.
  ASSERT_EQ(D3DXCreateTextureFromFileEx(m_dev, "bmp\\Chara.bmp", 4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED,
                                        D3DX_FILTER_NONE, D3DX_DEFAULT, 0xFFFF00FF, &info, nullptr, &t),
            D3D_OK);
  EXPECT_EQ(info.Width, 3u);
  D3DSURFACE_DESC d;
  t->GetLevelDesc(0, &d);
  EXPECT_EQ(d.Width, 4u) << "the size asked for, without scaling";
  D3DLOCKED_RECT lr;
  ASSERT_EQ(t->LockRect(0, &lr, nullptr, D3DLOCK_READONLY), D3D_OK);
  auto at = [&](int x, int y) {
    std::uint32_t v;
    std::memcpy(&v, static_cast<BYTE*>(lr.pBits) + lr.Pitch * y + x * 4, 4);
    return v;
  };
  EXPECT_EQ(at(0, 0), 0u) << "the key colour becomes transparent black";
  EXPECT_EQ(at(1, 0), 0xFF102031u);
  EXPECT_EQ(at(2, 1), 0xFF102032u);
  // The bitmap is 3 by 2 in a 4 by 4 texture, so column 3 and rows 2 and 3 lie beyond it.
  EXPECT_EQ(at(3, 0), 0u) << "beyond the image: transparent black";
  EXPECT_EQ(at(0, 3), 0u);
  t->UnlockRect(0);
  t->Release();
  // At 16 bits the texture holds the converted pixels with their alpha bit.
  ASSERT_EQ(
      D3DXCreateTextureFromFileEx(m_dev, "bmp\\chara.bmp", D3DX_DEFAULT, D3DX_DEFAULT, 1, 0, D3DFMT_A1R5G5B5,
                                  D3DPOOL_MANAGED, D3DX_FILTER_NONE, D3DX_DEFAULT, 0xFFFF00FF, nullptr, nullptr, &t),
      D3D_OK);
  ASSERT_EQ(t->LockRect(0, &lr, nullptr, 0), D3D_OK);
  std::uint16_t p0, p1;
  std::memcpy(&p0, lr.pBits, 2);
  std::memcpy(&p1, static_cast<BYTE*>(lr.pBits) + 2, 2);
  EXPECT_EQ(p0, 0u);
  // Each 8-bit channel loses its low three bits: 0x10, 0x20 and 0x31 become 2, 4 and 6, which with
  // the alpha bit makes 0x8886.
  EXPECT_EQ(p1, 0x8000 | (0x10 >> 3) << 10 | (0x20 >> 3) << 5 | (0x31 >> 3));
  t->UnlockRect(0);
  t->Release();
  EXPECT_EQ(D3DXCreateTextureFromFileEx(m_dev, "bmp\\none.bmp", D3DX_DEFAULT, D3DX_DEFAULT, 1, 0, D3DFMT_A8R8G8B8,
                                        D3DPOOL_MANAGED, D3DX_FILTER_NONE, D3DX_DEFAULT, 0, nullptr, nullptr, &t),
            D3DXERR_INVALIDDATA);
  // Before the call t still held the address of the texture just released, so the failed load must
  // have set it to null.
  EXPECT_EQ(t, nullptr);
}

// Bitmaps of 4, 8, 24 and 32 bits, stored either way up, into textures of every format:
// each texel is the bitmap's colour in that format, the key's pixels transparent black,
// the texels beyond the bitmap cleared.
TEST_F(D3DTest, TexturesFromFilesConvertEveryBitmapDepthIntoEveryFormat) {
  TempFolder tmp;
  std::filesystem::create_directory("bmp");
  Create(D3DFMT_X8R8G8B8);
  // The key colour lies on every fifth diagonal, so keyed and plain pixels meet in every row and
  // at many positions.
  auto rgb = [](int x, int y) -> std::uint32_t {
    return (x + y) % 5 == 0
               ? 0x00FF00FFu
               : (0x00102030u * static_cast<std::uint32_t>(x + 1) ^ static_cast<std::uint32_t>(y) * 0x4321u) &
                     0x00FFFFFFu;
  };
  const D3DFORMAT formats[] = {D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8, D3DFMT_R5G6B5, D3DFMT_A1R5G5B5, D3DFMT_X1R5G5B5};
  for (int bits : {4, 8, 24, 32})
    for (bool topDown : {false, true}) {
      BmpSpec s;
      s.width = 21;  // odd, so that rows are padded in the file
      s.height = 5;
      s.bitCount = bits;
      s.topDown = topDown;
      if (bits <= 8) {
        // A table of the colours used (index = position in it), shorter than it may be.
        for (int i = 0; i < (bits == 4 ? 16 : 100); ++i) s.palette.push_back(rgb(i % 21, i / 21));
        // Here the bitmap holds positions in the table instead of colours. At 8 bits the 105
        // pixels use entries 0 to 99 and then start again at 0.
        s.pixel = [bits](int x, int y) -> std::uint32_t {
          return static_cast<std::uint32_t>(x + 21 * y) % (bits == 4 ? 16u : 100u);
        };
      } else {
        s.pixel = rgb;
      }
      // The colour a pixel shows, whichever way it is stored. At 4 bits, pixel (5, 1) has index 26
      // % 16 = 10, which is rgb(10, 0), a key pixel.
      auto colourAt = [&](int x, int y) {
        if (bits > 8) return rgb(x, y);
        const std::uint32_t i = s.pixel(x, y);
        return rgb(static_cast<int>(i % 21), static_cast<int>(i / 21));
      };
      TempFolder::WriteBytes("bmp/pic.bmp", BuildBmp(s));
      for (D3DFORMAT f : formats) {
        IDirect3DTexture9* t = nullptr;
        // The texture is three columns and one row larger than the bitmap, so the clearing beyond
        // it is checked on both sides.
        ASSERT_EQ(D3DXCreateTextureFromFileEx(m_dev, "bmp\\pic.bmp", 24, 6, 1, 0, f, D3DPOOL_MANAGED, D3DX_FILTER_NONE,
                                              D3DX_DEFAULT, 0xFFFF00FF, nullptr, nullptr, &t),
                  D3D_OK);
        gfxsw::Fmt fmt{};
        ASSERT_TRUE(gfxsw::FmtFromD3D(f, fmt));
        // Compares the raw stored values, so the unused bits of the formats without alpha are
        // checked too.
        const gfxsw::Buffer* buf = gfxsw::TextureBuffer(t);
        ASSERT_NE(buf, nullptr);
        for (int y = 0; y < 6; ++y)
          for (int x = 0; x < 24; ++x) {
            // Outside the bitmap raw 0; the key transparent black (formats without alpha
            // keep their opaque bits).
            std::uint32_t want = 0;
            if (x < 21 && y < 5)
              want = gfxsw::FromARGB(fmt, colourAt(x, y) == 0x00FF00FFu ? 0 : 0xFF000000u | colourAt(x, y));
            ASSERT_EQ(buf->Get(x, y), want)
                << bits << " bits, top-down " << topDown << ", format " << f << " at " << x << "," << y;
          }
        t->Release();
      }
    }
}

// Every surface a program makes empty starts with every byte 0, in every format, pool and
// use, as the pixels were before anything draws them; only a load that writes them all
// leaves them uncleared (above). The memory each is made in held other bytes just before.
TEST_F(D3DTest, EveryEmptySurfaceStartsCleared) {
  Create(D3DFMT_X8R8G8B8);
  const D3DFORMAT formats[] = {D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8, D3DFMT_R5G6B5, D3DFMT_A1R5G5B5};
  struct Kind {
    const char* what;
    DWORD usage;
    D3DPOOL pool;
  };
  const Kind kinds[] = {{"managed texture", 0, D3DPOOL_MANAGED},
                        {"default texture", 0, D3DPOOL_DEFAULT},
                        {"system texture", D3DUSAGE_DYNAMIC, D3DPOOL_SYSTEMMEM},
                        {"render target", D3DUSAGE_RENDERTARGET, D3DPOOL_DEFAULT}};
  // Memory of the size about to be asked for, written and given back.
  auto soil = [](size_t bytes) {
    // An allocator often hands a block just freed to the next request of that size, so a surface
    // that isn't cleared would probably show 0xA5.
    std::vector<BYTE> junk(bytes, 0xA5);
    // The volatile read keeps the compiler from dropping a vector whose contents nobody uses.
    volatile BYTE sink = junk[bytes / 2];
    (void)sink;
  };
  // Looks at the whole memory, row padding included, and works for render targets, which refuse a
  // lock. A missing buffer counts as a failure.
  auto allZero = [](const gfxsw::Buffer* b) {
    return b && std::all_of(b->mem.begin(), b->mem.end(), [](BYTE v) { return v == 0; });
  };
  for (D3DFORMAT f : formats) {
    const size_t bytes = f == D3DFMT_A8R8G8B8 || f == D3DFMT_X8R8G8B8 ? 64 * 64 * 4 : 64 * 64 * 2;
    for (const Kind& k : kinds) {
      IDirect3DTexture9* t = nullptr;
      soil(bytes);
      ASSERT_EQ(m_dev->CreateTexture(64, 64, 1, k.usage, f, k.pool, &t, nullptr), D3D_OK) << k.what;
      EXPECT_TRUE(allZero(gfxsw::TextureBuffer(t))) << k.what << ", format " << f;
      t->Release();
      // Repeated because the first texture has used that memory in the meantime and may have left
      // it zero.
      soil(bytes);
      ASSERT_EQ(D3DXCreateTexture(m_dev, 64, 64, 1, k.usage, f, k.pool, &t), D3D_OK) << k.what;
      EXPECT_TRUE(allZero(gfxsw::TextureBuffer(t))) << "D3DX " << k.what << ", format " << f;
      t->Release();
    }
    IDirect3DSurface9* s = nullptr;
    soil(bytes);
    ASSERT_EQ(m_dev->CreateOffscreenPlainSurface(64, 64, f, D3DPOOL_SYSTEMMEM, &s, nullptr), D3D_OK);
    EXPECT_TRUE(allZero(gfxsw::SurfaceBuffer(s))) << "plain surface, format " << f;
    s->Release();
  }
}

// A loaded texture larger than its bitmap keeps 0 in every byte the bitmap does not
// reach, the padding at the rows' ends too; a back buffer made anew by a reset to another
// size starts cleared. The memory each is made in held other bytes just before.
TEST_F(D3DTest, LoadedAndResizedSurfacesStartClearedWhereNothingWroteThem) {
  TempFolder tmp;
  std::filesystem::create_directory("bmp");
  Create(D3DFMT_X8R8G8B8);
  BmpSpec spec;
  spec.width = 21;  // a 16-bit row of 21 texels has two bytes of padding
  spec.height = 5;
  spec.bitCount = 24;
  // Each channel is at least 0x80, so no texel of the bitmap is stored as 0.
  spec.pixel = [](int x, int y) -> std::uint32_t { return 0x00808080u | static_cast<std::uint32_t>(x * 8 + y); };
  TempFolder::WriteBytes("bmp/pic.bmp", BuildBmp(spec));
  auto soil = [](size_t bytes) {
    std::vector<BYTE> junk(bytes, 0xA5);
    volatile BYTE sink = junk[bytes / 2];
    (void)sink;
  };
  for (D3DFORMAT f : {D3DFMT_R5G6B5, D3DFMT_A8R8G8B8}) {
    for (D3DPOOL pool : {D3DPOOL_MANAGED, D3DPOOL_SYSTEMMEM}) {
      IDirect3DTexture9* t = nullptr;
      // The expected size with padding: a row of 21 texels takes 44 bytes at 16 bits and 84 at 32,
      // and there are 8 rows.
      soil(f == D3DFMT_R5G6B5 ? 44 * 8 : 84 * 8);
      ASSERT_EQ(D3DXCreateTextureFromFileEx(m_dev, "bmp\\pic.bmp", 21, 8, 1, 0, f, pool, D3DX_FILTER_NONE, D3DX_DEFAULT,
                                            0, nullptr, nullptr, &t),
                D3D_OK);
      const gfxsw::Buffer* buf = gfxsw::TextureBuffer(t);
      ASSERT_NE(buf, nullptr);
      const size_t used = static_cast<size_t>(buf->width) * (f == D3DFMT_R5G6B5 ? 2 : 4);
      for (int y = 0; y < buf->height; ++y) {
        const BYTE* row = buf->Row(y);
        // In the five rows the bitmap fills, only the bytes after the texels are checked: at 16
        // bits they begin at 42. In the rows below, checking begins at byte 0.
        for (size_t i = y < 5 ? used : 0; i < static_cast<size_t>(buf->pitch); ++i)
          ASSERT_EQ(row[i], 0) << "format " << f << ", pool " << pool << ", row " << y << ", byte " << i;
      }
      t->Release();
    }
  }
  // The back buffer of another size and depth after a reset.
  soil(48 * 40 * 2);
  // Size and depth both change here, so the old back buffer can't simply be kept. The textures are
  // released by now, and nothing else blocks the reset.
  m_pp.BackBufferWidth = 48;
  m_pp.BackBufferHeight = 40;
  m_pp.BackBufferFormat = D3DFMT_R5G6B5;
  ASSERT_EQ(m_dev->Reset(&m_pp), D3D_OK);
  IDirect3DSurface9* back = nullptr;
  ASSERT_EQ(m_dev->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back), D3D_OK);
  const gfxsw::Buffer* buf = gfxsw::SurfaceBuffer(back);
  ASSERT_NE(buf, nullptr);
  EXPECT_EQ(buf->width, 48);
  EXPECT_TRUE(std::all_of(buf->mem.begin(), buf->mem.end(), [](BYTE v) { return v == 0; }));
  back->Release();
}

TEST_F(D3DTest, IndexedStripsDrawLikeSingleQuads) {
  Create(D3DFMT_X8R8G8B8);
  IDirect3DTexture9* tex = Texture(D3DFMT_A8R8G8B8, 8, 8, Pattern);
  // Two quads in one buffer, drawn with an index buffer as the draw batch does.
  IDirect3DVertexBuffer9* vb = nullptr;
  IDirect3DIndexBuffer9* ib = nullptr;
  // Room for 8 vertices of 28 bytes, and below it for 8 indices of 2 bytes.
  ASSERT_EQ(m_dev->CreateVertexBuffer(224, D3DUSAGE_WRITEONLY, kFVF, D3DPOOL_MANAGED, &vb, nullptr), D3D_OK);
  ASSERT_EQ(m_dev->CreateIndexBuffer(16, D3DUSAGE_WRITEONLY, D3DFMT_INDEX16, D3DPOOL_MANAGED, &ib, nullptr), D3D_OK);
  Vtx v[8];
  for (int q = 0; q < 2; ++q) {
    // The quads start at x = 0 and x = 10 and show columns 0 to 3 and 4 to 7 of the pattern,
    // leaving a gap where pixel 5 must stay black.
    float x = q * 10.0f;
    float sx = q * 4.0f;
    v[q * 4 + 0] = {x - 0.5f, -0.5f, 0, 1, 0xFFFFFFFF, sx / 8, 0};
    v[q * 4 + 1] = {x - 0.5f, 1.5f, 0, 1, 0xFFFFFFFF, sx / 8, 2.0f / 8};
    v[q * 4 + 2] = {x + 3.5f, -0.5f, 0, 1, 0xFFFFFFFF, (sx + 4) / 8, 0};
    v[q * 4 + 3] = {x + 3.5f, 1.5f, 0, 1, 0xFFFFFFFF, (sx + 4) / 8, 2.0f / 8};
  }
  void* p;
  // A size of 0 locks the whole buffer.
  vb->Lock(0, 0, &p, 0);
  std::memcpy(p, v, sizeof(v));
  vb->Unlock();
  ib->Lock(0, 0, &p, 0);
  for (std::uint16_t i = 0; i < 8; ++i) static_cast<std::uint16_t*>(p)[i] = i;
  ib->Unlock();
  ClearTo(0xFF000000);
  m_dev->SetTexture(0, tex);
  m_dev->SetStreamSource(0, vb, 0, 28);
  m_dev->SetIndices(ib);
  m_dev->SetFVF(kFVF);
  // Quad q reads four indices from 4 * q on, which name vertices 4 * q to 4 * q + 3. Separate
  // calls keep the two strips from being joined by triangles across the gap.
  for (UINT q = 0; q < 2; ++q)
    ASSERT_EQ(m_dev->DrawIndexedPrimitive(D3DPT_TRIANGLESTRIP, 0, 4 * q, 4, 4 * q, 2), D3D_OK);
  EXPECT_EQ(PatX(Pixel(0, 0)), 0u);
  // Pixel 13 is the fourth column of the second quad, so column 4 + 3 = 7.
  EXPECT_EQ(PatX(Pixel(13, 1)), 7u);
  EXPECT_EQ(Pixel(5, 0), 0xFF000000u);
  // Two triangles of a strip need four indices; starting at 6 that means 6 to 9, but the buffer
  // ends at 7.
  EXPECT_EQ(m_dev->DrawIndexedPrimitive(D3DPT_TRIANGLESTRIP, 0, 0, 4, 6, 2), D3DERR_INVALIDCALL)
      << "indices past the end";
  // The device lets go of all three before they are released, so its own count can reach 0 in
  // TearDown.
  m_dev->SetIndices(nullptr);
  m_dev->SetStreamSource(0, nullptr, 0, 0);
  m_dev->SetTexture(0, nullptr);
  ib->Release();
  vb->Release();
  tex->Release();
}

}  // namespace
