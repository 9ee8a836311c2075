// D3DX font and sprite over the software device.
#include "platform/gfx/d3dxfont.h"

#include <algorithm>
#include <cstring>

#include "platform/gfx/gfxinternal.h"
#include "platform/gfx/glyphraster.h"

namespace {

// Tracks only whether a Begin is open; no pixels pass through it. DrawTextA takes a sprite but
// ignores it, so text reaches the target at once and in call order, not at End. The private
// destructor stops outside code from deleting the object instead of dropping its reference.
class SpriteImpl final : public ID3DXSprite {
 public:
  explicit SpriteImpl(IDirect3DDevice9* dev) : m_dev(dev) { m_dev->AddRef(); }
  HRESULT Begin(DWORD) override {
    if (m_begun) return D3DERR_INVALIDCALL;
    m_begun = true;
    return D3D_OK;
  }
  HRESULT End() override {
    if (!m_begun) return D3DERR_INVALIDCALL;
    m_begun = false;
    return D3D_OK;
  }
  // Losing the device closes an open Begin, so the next Begin succeeds without an End in between.
  HRESULT OnLostDevice() override {
    m_begun = false;
    return D3D_OK;
  }
  HRESULT OnResetDevice() override { return D3D_OK; }
  HRESULT GetDevice(IDirect3DDevice9** pp) override {
    if (!pp) return D3DERR_INVALIDCALL;
    // The caller receives its own reference to the device and has to release it.
    m_dev->AddRef();
    *pp = m_dev;
    return D3D_OK;
  }

 private:
  ~SpriteImpl() override { m_dev->Release(); }
  IDirect3DDevice9* m_dev;
  bool m_begun = false;
};

// Blends one glyph pixel of the given coverage over a target pixel: colour and alpha
// both take source alpha over one minus source alpha, as the sprite's blend states do.
// Glyphs are monochrome, so a cached glyph blitted later gives the same pixels as one
// drawn straight onto the target (a 16-bit texture keeps one bit of alpha anyway).
void BlendPixel(gfxsw::Buffer& b, int x, int y, D3DCOLOR color, unsigned cover) {
  // Scales the colour's alpha by the coverage, with 127 added to round to nearest. Alpha 0x80 at
  // full coverage gives (128 * 255 + 127) / 255 = 128; a result of 0 leaves the target pixel
  // untouched.
  const unsigned a = ((color >> 24) * cover + 127) / 255;
  if (!a) return;
  const std::uint32_t d = gfxsw::ToARGB(b.fmt, b.Get(x, y));
  auto mix = [&](int shift) {
    const unsigned s = (color >> shift) & 0xFF, t = (d >> shift) & 0xFF;
    // The alpha channel uses the scaled alpha as its source value, so an opaque target does not
    // stay opaque: a = 128 over 255 gives (128 * 128 + 255 * 127 + 127) / 255 = 191.
    const unsigned src = shift == 24 ? a : s;
    return ((src * a + t * (255 - a) + 127) / 255) << shift;
  };
  b.Set(x, y, gfxsw::FromARGB(b.fmt, mix(24) | mix(16) | mix(8) | mix(0)));
}

class FontImpl final : public ID3DXFont {
 public:
  FontImpl(IDirect3DDevice9* dev, const D3DXFONT_DESCA& desc) : m_dev(dev), m_desc(desc) {
    m_dev->AddRef();
    // One byte longer than the field in the description, so the name ends in a NUL even when all
    // 32 bytes are used.
    char face[LF_FACESIZE + 1] = {};
    std::memcpy(face, desc.FaceName, LF_FACESIZE);
    m_face = gfxtext::OpenFace(face, desc.Height, static_cast<int>(desc.Width));
  }

  INT DrawTextA(ID3DXSprite*, LPCSTR text, INT count, RECT* rect, DWORD format, D3DCOLOR color) override {
    if (!text || !rect) return 0;
    const int n = count < 0 ? static_cast<int>(std::strlen(text)) : count;
    const int lineH = m_face.nHeight;
    int lines = 0, widest = 0;
    gfxsw::Buffer* target = nullptr;
    IDirect3DSurface9* rt = nullptr;
    // Measuring leaves target null, and so does a failed GetRenderTarget. The lines are still
    // walked and the height returned, but no pixel is written.
    if (!(format & DT_CALCRECT) && SUCCEEDED(m_dev->GetRenderTarget(0, &rt))) target = gfxsw::SurfaceBuffer(rt);
    // The clip starts as the whole target and is only ever narrowed by the caller's rectangle.
    // DT_NOCLIP therefore lifts the rectangle's limits but never lets a pixel fall outside the
    // buffer.
    RECT clip{0, 0, target ? target->width : 0, target ? target->height : 0};
    if (target && !(format & DT_NOCLIP)) {
      clip.left = std::max(clip.left, rect->left);
      clip.top = std::max(clip.top, rect->top);
      clip.right = std::min(clip.right, rect->right);
      clip.bottom = std::min(clip.bottom, rect->bottom);
    }
    // The test is <= so that the empty piece after a final newline counts as a line: "abc\n" makes
    // two lines, and an empty text makes one.
    for (int start = 0; start <= n;) {
      int end = start;
      while (end < n && text[end] != '\n') ++end;
      const int top = rect->top + lines * lineH;
      const int baseline = top + m_face.nAscent;
      const int w = gfxtext::WalkText(m_face, text + start, end - start, true, [&](const gfxtext::Glyph& g, int pen) {
        if (!target) return;
        // nTop counts upwards from the baseline. With rect top 100, line height 16 and ascent 12,
        // the second line's baseline is 128, and a glyph with nTop 10 starts at row 118.
        const int gx = rect->left + pen + g.nLeft, gy = baseline - g.nTop;
        for (int j = 0; j < g.nRows; ++j) {
          const int py = gy + j;
          if (py < clip.top || py >= clip.bottom) continue;
          const BYTE* cov = g.coverage.data() + static_cast<size_t>(j) * static_cast<size_t>(g.nWidth);
          for (int i = 0; i < g.nWidth; ++i) {
            const int px = gx + i;
            if (cov[i] && px >= clip.left && px < clip.right) BlendPixel(*target, px, py, color, cov[i]);
          }
        }
      });
      widest = std::max(widest, w);
      ++lines;
      start = end + 1;
    }
    // Released only after the last glyph, because target belongs to this surface.
    if (rt) rt->Release();
    if (format & DT_CALCRECT) {
      // Only the right and bottom edges move; the caller's left and top stay as the origin of the
      // measurement.
      rect->right = rect->left + widest;
      rect->bottom = rect->top + lines * lineH;
    }
    return lines * lineH;
  }
  HRESULT OnLostDevice() override { return D3D_OK; }
  HRESULT OnResetDevice() override { return D3D_OK; }
  HRESULT GetDescA(D3DXFONT_DESCA* pDesc) override {
    if (!pDesc) return D3DERR_INVALIDCALL;
    *pDesc = m_desc;
    return D3D_OK;
  }

 private:
  ~FontImpl() override { m_dev->Release(); }
  IDirect3DDevice9* m_dev;
  D3DXFONT_DESCA m_desc;
  gfxtext::FaceSize m_face;
};

}  // namespace

HRESULT D3DXCreateFontIndirectA(IDirect3DDevice9* pDevice, const D3DXFONT_DESCA* pDesc, ID3DXFont** ppFont) {
  if (!pDevice || !pDesc || !ppFont) return D3DERR_INVALIDCALL;
  *ppFont = new FontImpl(pDevice, *pDesc);
  return D3D_OK;
}

HRESULT D3DXCreateFontA(IDirect3DDevice9* pDevice, INT Height, UINT Width, UINT Weight, UINT MipLevels, BOOL Italic,
                        DWORD CharSet, DWORD OutputPrecision, DWORD Quality, DWORD PitchAndFamily, LPCSTR pFaceName,
                        ID3DXFont** ppFont) {
  D3DXFONT_DESCA d{};
  d.Height = Height;
  d.Width = Width;
  d.Weight = Weight;
  d.MipLevels = MipLevels;
  d.Italic = Italic;
  d.CharSet = static_cast<BYTE>(CharSet);
  d.OutputPrecision = static_cast<BYTE>(OutputPrecision);
  d.Quality = static_cast<BYTE>(Quality);
  d.PitchAndFamily = static_cast<BYTE>(PitchAndFamily);
  // Copies at most 31 bytes into the zeroed description, so a longer name is cut and still ends in
  // a NUL.
  if (pFaceName) std::strncpy(d.FaceName, pFaceName, LF_FACESIZE - 1);
  return D3DXCreateFontIndirectA(pDevice, &d, ppFont);
}

HRESULT D3DXCreateSprite(IDirect3DDevice9* pDevice, ID3DXSprite** ppSprite) {
  if (!pDevice || !ppSprite) return D3DERR_INVALIDCALL;
  *ppSprite = new SpriteImpl(pDevice);
  return D3D_OK;
}
