// GDI text on device contexts and the D3DX font over the software device: extents of
// half- and full-width CP932 text, font selection and deletion, the background modes,
// and multi-line measures.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/gfx/d3dxfont.h"
#include "platform/gfx/gditext.h"
#include "platform/gfx/gfxcontrol.h"

namespace {

// A 32-bit memory DC over a cleared DIB.
struct MemDC {
  MemDC(int w, int h) : bm(DibCreate(w, h, 32)), dc(CreateCompatibleDC(nullptr)) { old = SelectObject(dc, bm); }
  ~MemDC() {
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(bm);
  }
  int Inked(int x0, int y0, int x1, int y1, DWORD back = 0) const {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) n += DibGetPixelRGB(bm, x, y) != back;
    return n;
  }
  HBITMAP bm;
  HDC dc;
  HGDIOBJ old;
};

HFONT Gothic(int height) {
  return CreateFontA(height, 0, 0, 0, FW_NORMAL, 0, 0, 0, SHIFTJIS_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                     DEFAULT_QUALITY, DEFAULT_PITCH, "ＭＳ ゴシック");
}

TEST(GdiText, ExtentsFollowTheCharacterWidths) {
  MemDC m(64, 32);
  HFONT f = Gothic(16);
  HGDIOBJ old = SelectObject(m.dc, f);
  ASSERT_NE(old, nullptr);
  struct Case {
    const char* text;
    int cx;
  } cases[] = {{"表", 16}, {"A", 8}, {"表示A", 40}, {"ｱ", 8}, {"", 0}};
  for (const Case& c : cases) {
    SIZE sz{};
    ASSERT_TRUE(GetTextExtentPoint32A(m.dc, c.text, static_cast<int>(std::strlen(c.text)), &sz));
    EXPECT_EQ(sz.cx, c.cx) << c.text;
    EXPECT_EQ(sz.cy, 16) << c.text;
  }
  // A lead byte cut off by the count is measured as one byte.
  SIZE sz{};
  ASSERT_TRUE(GetTextExtentPoint32A(m.dc, "表", 1, &sz));
  EXPECT_GT(sz.cx, 0);
  // A selected font is not deleted; once deselected it is.
  EXPECT_FALSE(DeleteObject(f));
  EXPECT_EQ(SelectObject(m.dc, old), f);
  EXPECT_TRUE(DeleteObject(f));
}

TEST(GdiText, TransparentAndOpaqueBackgrounds) {
  MemDC m(64, 32);
  HFONT f = Gothic(16);
  HGDIOBJ old = SelectObject(m.dc, f);
  SetTextColor(m.dc, RGB(255, 0, 0));
  EXPECT_EQ(SetBkMode(m.dc, TRANSPARENT), OPAQUE);
  ASSERT_TRUE(TextOutA(m.dc, 0, 0, "表", 2));
  const int ink = m.Inked(0, 0, 16, 16);
  EXPECT_GT(ink, 10);
  EXPECT_LT(ink, 16 * 16 / 2);
  EXPECT_EQ(m.Inked(16, 0, 64, 32), 0);
  // Every inked pixel has the text colour.
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      const DWORD p = DibGetPixelRGB(m.bm, x, y);
      EXPECT_TRUE(p == 0 || p == 0xFF0000) << x << "," << y;
    }
  // Opaque: the text's cell is filled with the background colour first.
  SetBkMode(m.dc, OPAQUE);
  SetBkColor(m.dc, RGB(0, 0, 255));
  TextOutA(m.dc, 20, 0, "A", 1);
  EXPECT_EQ(m.Inked(20, 0, 28, 16), 8 * 16);
  EXPECT_EQ(m.Inked(28, 0, 64, 32), 0);
  // Drawing past the edges is clipped.
  EXPECT_TRUE(TextOutA(m.dc, 60, 28, "表示", 4));
  EXPECT_TRUE(TextOutA(m.dc, -10, -10, "表示", 4));
  SelectObject(m.dc, old);
  DeleteObject(f);
}

TEST(D3DXFontTest, MeasuresLinesAndDrawsIntoTheRenderTarget) {
  GfxResetControls();
  IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
  ASSERT_NE(d3d, nullptr);
  D3DPRESENT_PARAMETERS pp{};
  pp.BackBufferWidth = 64;
  pp.BackBufferHeight = 64;
  pp.BackBufferFormat = D3DFMT_X8R8G8B8;
  pp.BackBufferCount = 1;
  pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
  pp.Windowed = TRUE;
  pp.Flags = D3DPRESENTFLAG_LOCKABLE_BACKBUFFER;
  IDirect3DDevice9* dev = nullptr;
  ASSERT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, &pp, &dev), D3D_OK);
  dev->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
  ID3DXFont* font = nullptr;
  ID3DXSprite* sprite = nullptr;
  ASSERT_EQ(D3DXCreateFont(dev, 16, 0, 400, 1, FALSE, SHIFTJIS_CHARSET, 0, 0, 0, "ＭＳ ゴシック", &font), D3D_OK);
  ASSERT_EQ(D3DXCreateSprite(dev, &sprite), D3D_OK);
  RECT rc{4, 4, 4, 4};
  EXPECT_EQ(font->DrawTextA(sprite, "表示\nA", -1, &rc, DT_CALCRECT, 0xFFFFFFFF), 32);
  EXPECT_EQ(rc.right, 4 + 32);
  EXPECT_EQ(rc.bottom, 4 + 32);
  sprite->Begin(D3DXSPRITE_ALPHABLEND);
  RECT at{0, 0, 0, 0};
  font->DrawTextA(sprite, "表", 2, &at, DT_NOCLIP, 0xFFFF0000);
  sprite->End();
  IDirect3DSurface9* bb = nullptr;
  ASSERT_EQ(dev->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &bb), D3D_OK);
  D3DLOCKED_RECT lr{};
  ASSERT_EQ(bb->LockRect(&lr, nullptr, 0), D3D_OK);
  int red = 0, other = 0;
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      const DWORD p = static_cast<const DWORD*>(lr.pBits)[y * lr.Pitch / 4 + x] & 0xFFFFFF;
      if (p == 0xFF0000)
        red += (x < 16 && y < 16);
      else if (p != 0)
        ++other;
    }
  bb->UnlockRect();
  bb->Release();
  EXPECT_GT(red, 10);
  EXPECT_EQ(other, 0);  // monochrome glyphs: no partly covered pixels
  sprite->Release();
  font->Release();
  EXPECT_EQ(dev->Release(), 0u);
  d3d->Release();
}

}  // namespace
