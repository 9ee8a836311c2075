// The software DirectDraw 7: the DirectDraw object, surfaces, palettes, clippers.
#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <vector>

#include "platform/gfx/ddraw.h"
#include "platform/gfx/gfxcontrol.h"
#include "platform/gfx/gfxinternal.h"
#include "platform/host/host.h"

// The one interface id that DirectDrawCreateEx accepts.
const IID IID_IDirectDraw7 = {0x15e65ec0, 0x3b9c, 0x11d2, {0xb9, 0x2f, 0x00, 0x60, 0x97, 0x97, 0xea, 0x5b}};

namespace gfxsw {
namespace {

class DDrawImpl;
class DDSurfaceImpl;

// A table of 256 colours that surfaces point to and read when a frame is shown or a DC is made. It
// holds a reference to the DirectDraw object because SetEntries calls back into it.
class DDPaletteImpl final : public IDirectDrawPalette {
 public:
  DDPaletteImpl(DDrawImpl* dd, DWORD caps, const PALETTEENTRY* e);
  ~DDPaletteImpl() override;
  HRESULT GetCaps(DWORD* p) override {
    if (!p) return DDERR_INVALIDPARAMS;
    *p = caps;
    return DD_OK;
  }
  HRESULT GetEntries(DWORD, DWORD base, DWORD n, PALETTEENTRY* out) override {
    // Comparing n with 256 - base avoids a sum that could wrap. Base 250 allows 6 entries and
    // refuses 7; base 256 is accepted only with a count of 0.
    if (!out || base > 256 || n > 256 - base) return DDERR_INVALIDPARAMS;
    std::memcpy(out, entries + base, n * sizeof(PALETTEENTRY));
    return DD_OK;
  }
  HRESULT SetEntries(DWORD, DWORD start, DWORD n, PALETTEENTRY* in) override;

  DDrawImpl* dd;
  DWORD caps;
  PALETTEENTRY entries[256];
};

class DDClipperImpl final : public IDirectDrawClipper {
 public:
  HRESULT GetHWnd(HWND* p) override {
    if (!p) return DDERR_INVALIDPARAMS;
    *p = hwnd;
    return DD_OK;
  }
  HRESULT SetHWnd(DWORD, HWND h) override {
    hwnd = h;
    return DD_OK;
  }
  HWND hwnd = nullptr;
};

// A pixel buffer with its keys, palette, clipper and busy state. Drawing calls check for loss and
// for an open lock or DC first, then write, call Changed to drop the key runs, and call Presented,
// which does something only on the primary surface.
class DDSurfaceImpl final : public IDirectDrawSurface7 {
 public:
  DDSurfaceImpl(DDrawImpl* dd, DWORD caps);
  ~DDSurfaceImpl() override;

  HRESULT Blt(RECT* dstRect, IDirectDrawSurface7* src, RECT* srcRect, DWORD flags, DDBLTFX* fx) override;
  HRESULT BltFast(DWORD x, DWORD y, IDirectDrawSurface7* src, RECT* srcRect, DWORD trans) override;
  HRESULT Flip(IDirectDrawSurface7* target, DWORD flags) override;
  HRESULT GetAttachedSurface(DDSCAPS2* caps, IDirectDrawSurface7** out) override {
    if (!caps || !out) return DDERR_INVALIDPARAMS;
    *out = nullptr;
    // Only a primary surface made with a flip chain has entries here. The first back buffer is the
    // one handed out, with a reference added for the caller.
    if ((caps->dwCaps & DDSCAPS_BACKBUFFER) && !chain.empty()) {
      chain[0]->AddRef();
      *out = chain[0];
      return DD_OK;
    }
    return DDERR_NOTFOUND;
  }
  HRESULT GetCaps(DDSCAPS2* p) override {
    if (!p) return DDERR_INVALIDPARAMS;
    *p = DDSCAPS2{caps, 0, 0, 0};
    return DD_OK;
  }
  HRESULT GetClipper(IDirectDrawClipper** p) override {
    if (!p) return DDERR_INVALIDPARAMS;
    *p = clipper;
    if (!clipper) return DDERR_NOTFOUND;
    clipper->AddRef();
    return DD_OK;
  }
  HRESULT GetColorKey(DWORD flags, DDCOLORKEY* key) override {
    if (!key) return DDERR_INVALIDPARAMS;
    if (flags & DDCKEY_SRCBLT) {
      if (!hasSrcKey) return DDERR_NOCOLORKEY;
      *key = DDCOLORKEY{srcKey, srcKey};
      return DD_OK;
    }
    if (flags & DDCKEY_DESTBLT) {
      if (!hasDestKey) return DDERR_NOCOLORKEY;
      *key = DDCOLORKEY{destKey, destKey};
      return DD_OK;
    }
    return DDERR_INVALIDPARAMS;
  }
  HRESULT GetDC(HDC* out) override;
  HRESULT GetPalette(IDirectDrawPalette** p) override {
    if (!p) return DDERR_INVALIDPARAMS;
    *p = palette;
    if (!palette) return DDERR_NOPALETTEATTACHED;
    palette->AddRef();
    return DD_OK;
  }
  HRESULT GetPixelFormat(DDPIXELFORMAT* pf) override;
  HRESULT GetSurfaceDesc(DDSURFACEDESC2* d) override;
  HRESULT IsLost() override { return lost.load() ? DDERR_SURFACELOST : DD_OK; }
  HRESULT Lock(RECT* r, DDSURFACEDESC2* d, DWORD flags, HANDLE) override;
  HRESULT ReleaseDC(HDC dc) override;
  HRESULT Restore() override {
    // Only the call that finds the surface lost clears it, so restoring a healthy surface keeps
    // its pixels. After a real loss the old picture is gone and the caller has to draw it again.
    if (lost.exchange(false)) {
      buf.Clear();
      Changed();
    }
    return DD_OK;
  }
  HRESULT SetClipper(IDirectDrawClipper* c) override {
    // The new clipper gains its reference before the old one drops its own, so setting the same
    // clipper again cannot destroy it.
    if (c) c->AddRef();
    if (clipper) clipper->Release();
    clipper = c;
    return DD_OK;
  }
  HRESULT SetColorKey(DWORD flags, DDCOLORKEY* key) override {
    if (flags & DDCKEY_SRCBLT) {
      // A null key removes the key. The high end of the range is ignored, and when both flags are
      // given only the source key is set.
      hasSrcKey = key != nullptr;
      srcKey = key ? key->dwColorSpaceLowValue : 0;
      return DD_OK;
    }
    if (flags & DDCKEY_DESTBLT) {
      hasDestKey = key != nullptr;
      destKey = key ? key->dwColorSpaceLowValue : 0;
      return DD_OK;
    }
    return DDERR_INVALIDPARAMS;
  }
  HRESULT SetPalette(IDirectDrawPalette* p) override;
  HRESULT Unlock(RECT*) override;

  bool IsPrimary() const { return (caps & DDSCAPS_PRIMARYSURFACE) != 0; }
  bool InVideoMemory() const { return !(caps & DDSCAPS_SYSTEMMEMORY); }
  void Presented(const RECT* region);
  // The pixels (may) have changed: the runs of the colour key are made again on demand.
  void Changed() {
    keyedBlitsSinceChange = 0;
    spans.rowStart.clear();
  }
  // The runs of the source key for a keyed copy from this surface: built on the second
  // keyed copy since the last change, so that a surface drawn into before every copy
  // does not pay for a pass over all its pixels each time.
  const KeySpans* SpansFor(DWORD key) {
    // The counter moves only when the stored runs don't fit. After a change the first keyed copy
    // gets null and is blitted without runs, the second builds them, and later copies with the
    // same key reuse them.
    if (spans.Fits(buf, key)) return &spans;
    if (++keyedBlitsSinceChange < 2) return nullptr;
    spans.Build(buf, key);
    return &spans;
  }
  // The colour key of a blit from src: the source's key when asked for, else the
  // destination's; false when the asked-for key is not set.
  bool SelectKey(const DDSurfaceImpl& src, bool bSrcKey, bool bDestKey, KeyMode& mode, DWORD& key) const {
    // A source key takes precedence when both are asked for. With neither flag, mode and key keep
    // the values the caller gave them, which is how an unkeyed blit passes through.
    if (bSrcKey) {
      if (!src.hasSrcKey) return false;
      mode = KeyMode::Source;
      key = src.srcKey;
    } else if (bDestKey) {
      if (!hasDestKey) return false;
      mode = KeyMode::Dest;
      key = destKey;
    }
    return true;
  }

  DDrawImpl* dd;
  DWORD caps;
  Buffer buf;
  // Set by OnDeviceLoss and cleared by Restore. It is atomic because drawing calls read it without
  // taking the DirectDraw object's mutex.
  std::atomic<bool> lost{false};
  bool locked = false;
  HDC dc = nullptr;
  // Colour table of the open DC on an 8-bit surface. It is a member because the DC's target
  // description points into it after GetDC has returned.
  std::vector<RGBQUAD> dcColors;
  bool hasSrcKey = false, hasDestKey = false;
  DWORD srcKey = 0, destKey = 0;
  DDPaletteImpl* palette = nullptr;
  IDirectDrawClipper* clipper = nullptr;
  std::vector<DDSurfaceImpl*> chain;  // primary: its back buffers, first one attached
  // Bytes reserved for this surface, given back by the destructor. It stays 0 for system memory,
  // the primary surface and its back buffers, none of which are reserved.
  std::uint64_t videoBytes = 0;
  KeySpans spans;
  int keyedBlitsSinceChange = 0;
};

// Owns the display mode and cooperative level, keeps a list of the living surfaces, and turns the
// primary surface into host frames. Surfaces and palettes each hold a reference to it, so it
// outlives them; its own pointers back to surfaces hold none and are removed by Unregister.
class DDrawImpl final : public IDirectDraw7, public LossListener {
 public:
  DDrawImpl() {
    Controls c = GetControls();
    m_mode = Mode{c.desktopWidth, c.desktopHeight, 32, c.desktopRefresh};
    // Paired with the destructor's call, so a loss is not reported to an object that is gone.
    RegisterLossListener(this);
  }
  ~DDrawImpl() override { UnregisterLossListener(this); }

  HRESULT CreateClipper(DWORD, IDirectDrawClipper** out, IUnknown* outer) override {
    if (!out || outer) return DDERR_INVALIDPARAMS;
    *out = new DDClipperImpl();
    return DD_OK;
  }
  HRESULT CreatePalette(DWORD flags, PALETTEENTRY* entries, IDirectDrawPalette** out, IUnknown* outer) override {
    if (!out || outer || !entries) return DDERR_INVALIDPARAMS;
    *out = nullptr;
    if (!(flags & DDPCAPS_8BIT)) return DDERR_INVALIDPARAMS;
    *out = new DDPaletteImpl(this, flags, entries);
    return DD_OK;
  }
  HRESULT CreateSurface(DDSURFACEDESC2* d, IDirectDrawSurface7** out, IUnknown* outer) override;
  HRESULT FlipToGDISurface() override { return m_exclusive ? DD_OK : DDERR_NOEXCLUSIVEMODE; }
  HRESULT GetAvailableVidMem(DDSCAPS2*, DWORD* total, DWORD* freeBytes) override {
    Controls c = GetControls();
    std::uint64_t used = GfxUsed();
    if (total) *total = static_cast<DWORD>(std::min<std::uint64_t>(c.videoMemoryLimit, 0xFFFFFFFFu));
    if (freeBytes)
      *freeBytes = static_cast<DWORD>(
          std::min<std::uint64_t>(c.videoMemoryLimit - std::min(used, c.videoMemoryLimit), 0xFFFFFFFFu));
    return DD_OK;
  }
  HRESULT GetDisplayMode(DDSURFACEDESC2* d) override {
    if (!d) return DDERR_INVALIDPARAMS;
    DWORD size = d->dwSize;
    std::memset(d, 0, sizeof(*d));
    d->dwSize = size;
    d->dwFlags = DDSD_HEIGHT | DDSD_WIDTH | DDSD_PITCH | DDSD_PIXELFORMAT | DDSD_REFRESHRATE;
    d->dwWidth = static_cast<DWORD>(m_mode.width);
    d->dwHeight = static_cast<DWORD>(m_mode.height);
    // Rounds the row up to a multiple of 4 bytes: 1366 pixels at 8 bits give 1368.
    d->lPitch = ((m_mode.width * (m_mode.bpp / 8)) + 3) & ~3;
    d->dwRefreshRate = static_cast<DWORD>(m_mode.refresh);
    FillPixelFormat(ModeFmt(), d->ddpfPixelFormat);
    return DD_OK;
  }
  HRESULT GetMonitorFrequency(DWORD* f) override {
    if (!f) return DDERR_INVALIDPARAMS;
    *f = static_cast<DWORD>(HostRefreshRate());
    return DD_OK;
  }
  HRESULT RestoreAllSurfaces() override {
    // Restore runs with the mutex held, so it must not call anything that takes the mutex again,
    // such as Register or Unregister.
    std::lock_guard<std::mutex> lock(m_mutex);
    for (DDSurfaceImpl* s : m_surfaces) s->Restore();
    return DD_OK;
  }
  HRESULT RestoreDisplayMode() override {
    Controls c = GetControls();
    m_mode = Mode{c.desktopWidth, c.desktopHeight, 32, c.desktopRefresh};
    return DD_OK;
  }
  HRESULT SetCooperativeLevel(HWND hWnd, DWORD flags) override {
    const bool exclusive = (flags & DDSCL_EXCLUSIVE) != 0;
    // Exclusive and fullscreen are accepted only together; either one alone is refused. Without
    // them DDSCL_NORMAL is required, and the exclusive level also needs a window.
    if (exclusive != ((flags & DDSCL_FULLSCREEN) != 0)) return DDERR_INVALIDPARAMS;
    if (!exclusive && !(flags & DDSCL_NORMAL)) return DDERR_INVALIDPARAMS;
    if (exclusive && !hWnd) return DDERR_INVALIDPARAMS;
    m_exclusive = exclusive;
    m_hwnd = hWnd;
    return DD_OK;
  }
  HRESULT SetDisplayMode(DWORD w, DWORD h, DWORD bpp, DWORD rate, DWORD) override {
    if (w < 320 || h < 200 || w > 4096 || h > 4096) return DDERR_INVALIDMODE;
    if (bpp != 8 && bpp != 16 && bpp != 32) return DDERR_INVALIDMODE;
    if (rate != 0 && (rate != 60 || GetControls().refuseRefreshRates)) return DDERR_INVALIDMODE;
    // The refresh rate is stored as 60 even when 0 was asked for. Existing surfaces keep their
    // size and format, because the mode is read only when a surface is created; a blit between old
    // and new formats is then refused.
    m_mode = Mode{static_cast<int>(w), static_cast<int>(h), static_cast<int>(bpp), 60};
    return DD_OK;
  }
  HRESULT TestCooperativeLevel() override {
    // Counts down the failures set by OnDeviceLoss. With 2 lost polls the first two calls report
    // an error and the third returns DD_OK. The surfaces stay lost until they are restored,
    // whatever this returns.
    int n = m_lostPolls.load();
    if (n > 0) {
      m_lostPolls.store(n - 1);
      return m_exclusive ? DDERR_NOEXCLUSIVEMODE : DDERR_WRONGMODE;
    }
    return DD_OK;
  }
  HRESULT WaitForVerticalBlank(DWORD, HANDLE) override {
    HostWaitVBlank();
    return DD_OK;
  }

  // Marks the video-memory surfaces, back buffers and primary included, as lost. Surfaces in
  // system memory keep their pixels and stay usable.
  void OnDeviceLoss(int lostPolls) override {
    m_lostPolls.store(lostPolls);
    std::lock_guard<std::mutex> lock(m_mutex);
    for (DDSurfaceImpl* s : m_surfaces)
      if (s->InVideoMemory()) s->lost.store(true);
  }

  void Register(DDSurfaceImpl* s) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_surfaces.push_back(s);
  }
  void Unregister(DDSurfaceImpl* s) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_surfaces.erase(std::remove(m_surfaces.begin(), m_surfaces.end(), s), m_surfaces.end());
    // Forgetting the primary here is what lets CreateSurface make another one.
    if (m_primary == s) m_primary = nullptr;
  }
  void PaletteChanged(DDPaletteImpl* p) {
    // Shows the same part of the primary as the last window-mode blit did, so a palette change
    // doesn't switch the picture to the whole surface.
    if (m_primary && m_primary->palette == p) Present(m_primary, m_hasRegion ? &m_region : nullptr);
  }
  // Converts the primary's pixels through its palette into m_frame and hands that to the host. In
  // window mode the given region becomes the entire frame: a blit to (100, 50)-(740, 530) shows a
  // 640x480 picture. In exclusive mode the region is ignored and the whole surface is shown.
  void Present(DDSurfaceImpl* primary, const RECT* region) {
    if (primary->lost.load()) return;
    const PALETTEENTRY* pal = primary->palette ? primary->palette->entries : nullptr;
    // Converted straight into the buffer the host keeps, at the size the display shows
    // it at: one pass over the pixels.
    const RECT whole{0, 0, primary->buf.width, primary->buf.height};
    const RECT& r = m_exclusive || !region ? whole : *region;
    const int w = r.right - r.left, h = r.bottom - r.top;
    if (w <= 0 || h <= 0) return;
    const HostPictureSize picture = HostFramePictureSize(w, h);
    ToXRGBRect(primary->buf, pal, r.left, r.top, w, h, picture.width, picture.height, m_frame);
    HostPresentFrameSwap(m_frame, w, h, picture);
    // r refers to the caller's rectangle only when it was really used, so comparing addresses
    // tells a window region from the whole surface. The region is kept for PaletteChanged.
    if (&r == region) {
      m_region = *region;
      m_hasRegion = true;
    }
  }
  Fmt ModeFmt() const { return m_mode.bpp == 8 ? Fmt::P8 : m_mode.bpp == 16 ? Fmt::R5G6B5 : Fmt::X8R8G8B8; }
  // Describes the three formats ModeFmt can return. A palette format has no colour masks, so those
  // stay 0 from the memset.
  static void FillPixelFormat(Fmt f, DDPIXELFORMAT& pf) {
    std::memset(&pf, 0, sizeof(pf));
    pf.dwSize = sizeof(DDPIXELFORMAT);
    if (f == Fmt::P8) {
      pf.dwFlags = DDPF_RGB | DDPF_PALETTEINDEXED8;
      pf.dwRGBBitCount = 8;
    } else if (f == Fmt::R5G6B5) {
      pf.dwFlags = DDPF_RGB;
      pf.dwRGBBitCount = 16;
      pf.dwRBitMask = 0xF800;
      pf.dwGBitMask = 0x07E0;
      pf.dwBBitMask = 0x001F;
    } else {
      pf.dwFlags = DDPF_RGB;
      pf.dwRGBBitCount = 32;
      pf.dwRBitMask = 0x00FF0000;
      pf.dwGBitMask = 0x0000FF00;
      pf.dwBBitMask = 0x000000FF;
    }
  }
  bool Exclusive() const { return m_exclusive; }
  static std::uint64_t GfxUsed();

 private:
  struct Mode {
    int width, height, bpp, refresh;
  };
  Mode m_mode{};
  bool m_exclusive = false;
  HWND m_hwnd = nullptr;
  // Guards m_surfaces, which loss, restore, and the creation and destruction of surfaces all
  // touch.
  std::mutex m_mutex;
  std::vector<DDSurfaceImpl*> m_surfaces;
  // Holds no reference; the surface clears it from its destructor through Unregister. While it is
  // set, a second primary surface is refused.
  DDSurfaceImpl* m_primary = nullptr;
  std::atomic<int> m_lostPolls{0};
  HostPixels m_frame;
  RECT m_region{};
  bool m_hasRegion = false;

  friend class DDSurfaceImpl;
};

std::uint64_t DDrawImpl::GfxUsed() { return GfxGetVideoMemoryUsed(); }

DDPaletteImpl::DDPaletteImpl(DDrawImpl* d, DWORD c, const PALETTEENTRY* e) : dd(d), caps(c) {
  // Copies all 256 entries, so the caller's array must be that long.
  std::memcpy(entries, e, sizeof(entries));
  dd->AddRef();
}
DDPaletteImpl::~DDPaletteImpl() { dd->Release(); }

HRESULT DDPaletteImpl::SetEntries(DWORD, DWORD start, DWORD n, PALETTEENTRY* in) {
  if (!in || start > 256 || n > 256 - start) return DDERR_INVALIDPARAMS;
  std::memcpy(entries + start, in, n * sizeof(PALETTEENTRY));
  dd->PaletteChanged(this);
  return DD_OK;
}

// Joins the list before its buffer is allocated, which CreateSurface does next.
DDSurfaceImpl::DDSurfaceImpl(DDrawImpl* d, DWORD c) : dd(d), caps(c) {
  dd->AddRef();
  dd->Register(this);
}

// The back buffers go first, and each one whose last reference this was unregisters itself. The
// DirectDraw object is released last because Unregister still needs it and this may be its final
// reference.
DDSurfaceImpl::~DDSurfaceImpl() {
  if (dc) GdiDeleteTargetDC(dc);
  for (DDSurfaceImpl* b : chain) b->Release();
  if (palette) palette->Release();
  if (clipper) clipper->Release();
  if (videoBytes) FreeVideoMemory(videoBytes);
  dd->Unregister(this);
  dd->Release();
}

void DDSurfaceImpl::Presented(const RECT* region) {
  if (IsPrimary()) dd->Present(this, region);
}

// The right and bottom edges are exclusive: on a 640x480 buffer a right edge of 640 fits and 641
// does not. Empty and inverted rectangles fail too.
bool InsideRect(const RECT& r, const Buffer& b) {
  return r.left >= 0 && r.top >= 0 && r.right <= b.width && r.bottom <= b.height && r.left < r.right &&
         r.top < r.bottom;
}

// Handles a colour fill first, which ignores the source surface, then a copy that may stretch. The
// rectangles are checked before any pixel is written, so a refused call leaves the surface as it
// was.
HRESULT DDSurfaceImpl::Blt(RECT* dstRect, IDirectDrawSurface7* srcI, RECT* srcRect, DWORD flags, DDBLTFX* fx) {
  if (lost.load()) return DDERR_SURFACELOST;
  if (locked || dc) return DDERR_SURFACEBUSY;
  RECT dr = dstRect ? *dstRect : RECT{0, 0, buf.width, buf.height};
  if (flags & DDBLT_COLORFILL) {
    if (!fx) return DDERR_INVALIDPARAMS;
    if (clipper && IsPrimary()) {
      dr.left = std::max<LONG>(dr.left, 0);
      dr.top = std::max<LONG>(dr.top, 0);
      dr.right = std::min<LONG>(dr.right, buf.width);
      dr.bottom = std::min<LONG>(dr.bottom, buf.height);
      // A fill that lies wholly outside a clipped primary is a success that draws nothing, not an
      // error.
      if (dr.left >= dr.right || dr.top >= dr.bottom) return DD_OK;
    }
    if (!InsideRect(dr, buf)) return DDERR_INVALIDRECT;
    // The fill colour is a raw value in the surface's own format, so on an 8-bit surface it is a
    // palette index.
    FillRaw(buf, dr.left, dr.top, dr.right, dr.bottom, fx->dwFillColor);
    Changed();
    Presented(&dr);
    return DD_OK;
  }
  auto* src = dynamic_cast<DDSurfaceImpl*>(srcI);
  if (!src) return DDERR_INVALIDPARAMS;
  if (src->lost.load()) return DDERR_SURFACELOST;
  if (src != this && (src->locked || src->dc)) return DDERR_SURFACEBUSY;
  // Pixels are copied raw, without conversion, so both surfaces need the same format.
  if (src->buf.fmt != buf.fmt) return DDERR_INVALIDPIXELFORMAT;
  RECT sr = srcRect ? *srcRect : RECT{0, 0, src->buf.width, src->buf.height};
  if (!InsideRect(sr, src->buf)) return DDERR_INVALIDRECT;
  // Checked before clipping because the scale factors below divide by the destination's width and
  // height.
  if (dr.left >= dr.right || dr.top >= dr.bottom) return DDERR_INVALIDRECT;
  if (clipper && IsPrimary()) {
    // The clipper keeps the blit inside the surface; the source is cut to match.
    const double scx = double(sr.right - sr.left) / (dr.right - dr.left);
    // Both scales are taken from the uncut rectangles. A 320-wide source drawn to -100..540 has a
    // scale of 0.5, so cutting 100 pixels off the destination's left moves the source's left edge
    // by 50.
    const double scy = double(sr.bottom - sr.top) / (dr.bottom - dr.top);
    if (dr.left < 0) {
      sr.left += static_cast<LONG>(-dr.left * scx);
      dr.left = 0;
    }
    if (dr.top < 0) {
      sr.top += static_cast<LONG>(-dr.top * scy);
      dr.top = 0;
    }
    if (dr.right > buf.width) {
      sr.right -= static_cast<LONG>((dr.right - buf.width) * scx);
      dr.right = buf.width;
    }
    if (dr.bottom > buf.height) {
      sr.bottom -= static_cast<LONG>((dr.bottom - buf.height) * scy);
      dr.bottom = buf.height;
    }
    if (dr.left >= dr.right || dr.top >= dr.bottom || sr.left >= sr.right || sr.top >= sr.bottom) return DD_OK;
  }
  if (!InsideRect(dr, buf)) return DDERR_INVALIDRECT;
  KeyMode mode = KeyMode::None;
  DWORD key = 0;
  if (!SelectKey(*src, (flags & DDBLT_KEYSRC) != 0, (flags & DDBLT_KEYDEST) != 0, mode, key)) return DDERR_NOCOLORKEY;
  // The runs are fetched only for a source key, since a destination key tests the pixels already
  // in the target. Changed has to come after the blit: when a surface is copied onto itself, it
  // would clear the runs still in use.
  BlitRaw(buf, dr.left, dr.top, dr.right - dr.left, dr.bottom - dr.top, src->buf, sr.left, sr.top, sr.right - sr.left,
          sr.bottom - sr.top, mode, key, mode == KeyMode::Source ? src->SpansFor(key) : nullptr);
  Changed();
  Presented(&dr);
  return DD_OK;
}

HRESULT DDSurfaceImpl::BltFast(DWORD x, DWORD y, IDirectDrawSurface7* srcI, RECT* srcRect, DWORD trans) {
  if (lost.load()) return DDERR_SURFACELOST;
  if (locked || dc) return DDERR_SURFACEBUSY;
  auto* src = dynamic_cast<DDSurfaceImpl*>(srcI);
  if (!src) return DDERR_INVALIDPARAMS;
  if (src->lost.load()) return DDERR_SURFACELOST;
  if (src != this && (src->locked || src->dc)) return DDERR_SURFACEBUSY;
  if (src->buf.fmt != buf.fmt) return DDERR_INVALIDPIXELFORMAT;
  RECT sr = srcRect ? *srcRect : RECT{0, 0, src->buf.width, src->buf.height};
  if (!InsideRect(sr, src->buf)) return DDERR_INVALIDRECT;
  const std::int64_t w = sr.right - sr.left, h = sr.bottom - sr.top;
  // The sum is made in 64 bits so a negative position passed as a DWORD is refused. An x of -8
  // arrives as 4294967288, and adding a width of 16 in 32 bits would wrap to 8 and seem to fit.
  if (std::int64_t{x} + w > buf.width || std::int64_t{y} + h > buf.height) return DDERR_INVALIDRECT;
  KeyMode mode = KeyMode::None;
  DWORD key = 0;
  // Neither clips nor stretches: a clipper on the primary has no effect here, and the destination
  // has the source rectangle's size.
  if (!SelectKey(*src, (trans & DDBLTFAST_SRCCOLORKEY) != 0, (trans & DDBLTFAST_DESTCOLORKEY) != 0, mode, key))
    return DDERR_NOCOLORKEY;
  BlitRaw(buf, static_cast<int>(x), static_cast<int>(y), static_cast<int>(w), static_cast<int>(h), src->buf, sr.left,
          sr.top, static_cast<int>(w), static_cast<int>(h), mode, key,
          mode == KeyMode::Source ? src->SpansFor(key) : nullptr);
  Changed();
  RECT dr{static_cast<LONG>(x), static_cast<LONG>(y), static_cast<LONG>(x + w), static_cast<LONG>(y + h)};
  Presented(&dr);
  return DD_OK;
}

// Moves the pixel storage between the surfaces while the surface objects keep their roles, so
// callers' pointers to the front and back buffers stay valid. The target override is ignored. Loss
// is checked on the whole chain before anything moves.
HRESULT DDSurfaceImpl::Flip(IDirectDrawSurface7*, DWORD flags) {
  if (!IsPrimary() || chain.empty()) return DDERR_NOTFLIPPABLE;
  if (!dd->Exclusive()) return DDERR_NOEXCLUSIVEMODE;
  if (lost.load()) return DDERR_SURFACELOST;
  for (DDSurfaceImpl* b : chain)
    if (b->lost.load()) return DDERR_SURFACELOST;
  if (locked || dc) return DDERR_SURFACEBUSY;
  // front <- back 1 <- back 2 <- ... <- old front
  PixelBytes front = std::move(buf.mem);
  buf.mem = std::move(chain[0]->buf.mem);
  // With two back buffers the first takes the second's pixels and the second gets the old front.
  // With one, the loop does nothing and the two surfaces just swap.
  for (size_t i = 0; i + 1 < chain.size(); ++i) chain[i]->buf.mem = std::move(chain[i + 1]->buf.mem);
  chain.back()->buf.mem = std::move(front);
  // The key runs describe pixels that now sit in another surface, so each surface in the chain
  // drops its own.
  Changed();
  for (DDSurfaceImpl* b : chain) b->Changed();
  dd->Present(this, nullptr);
  if (!(flags & DDFLIP_NOVSYNC)) HostWaitVBlank();
  return DD_OK;
}

HRESULT DDSurfaceImpl::GetPixelFormat(DDPIXELFORMAT* pf) {
  if (!pf) return DDERR_INVALIDPARAMS;
  DDrawImpl::FillPixelFormat(buf.fmt, *pf);
  return DD_OK;
}

HRESULT DDSurfaceImpl::GetSurfaceDesc(DDSURFACEDESC2* d) {
  if (!d) return DDERR_INVALIDPARAMS;
  DWORD size = d->dwSize;
  std::memset(d, 0, sizeof(*d));
  // The caller's dwSize survives the clearing; the other fields start from 0 so that unset ones
  // are defined.
  d->dwSize = size;
  d->dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH | DDSD_PITCH | DDSD_PIXELFORMAT;
  d->dwWidth = static_cast<DWORD>(buf.width);
  d->dwHeight = static_cast<DWORD>(buf.height);
  d->lPitch = buf.pitch;
  d->ddsCaps.dwCaps = caps;
  if (IsPrimary() && !chain.empty()) {
    d->dwFlags |= DDSD_BACKBUFFERCOUNT;
    d->dwBackBufferCount = static_cast<DWORD>(chain.size());
  }
  if (hasSrcKey) {
    d->dwFlags |= DDSD_CKSRCBLT;
    d->ddckCKSrcBlt = DDCOLORKEY{srcKey, srcKey};
  }
  DDrawImpl::FillPixelFormat(buf.fmt, d->ddpfPixelFormat);
  return DD_OK;
}

HRESULT DDSurfaceImpl::Lock(RECT* r, DDSURFACEDESC2* d, DWORD, HANDLE) {
  if (!d) return DDERR_INVALIDPARAMS;
  if (lost.load()) return DDERR_SURFACELOST;
  if (locked || dc) return DDERR_SURFACEBUSY;
  int x = 0, y = 0;
  if (r) {
    if (!InsideRect(*r, buf)) return DDERR_INVALIDRECT;
    x = r->left;
    y = r->top;
  }
  // Must come before lpSurface is set, because it clears the whole description. The size reported
  // is the full surface's, even when only a rectangle is locked.
  GetSurfaceDesc(d);
  d->dwFlags |= DDSD_LPSURFACE;
  // Points at the rectangle's top-left pixel: for (10, 5) on a 16-bit surface that is 20 bytes
  // into row 5. The caller steps between rows by lPitch.
  d->lpSurface = buf.Row(y) + x * BytesPerPixel(buf.fmt);
  locked = true;
  // Dropping the runs at lock time is enough, since a locked surface is refused as a blit source
  // and no new runs can be built before Unlock.
  Changed();  // the holder of the lock may write
  return DD_OK;
}

HRESULT DDSurfaceImpl::Unlock(RECT*) {
  if (!locked) return DDERR_NOTLOCKED;
  locked = false;
  Presented(nullptr);
  return DD_OK;
}

HRESULT DDSurfaceImpl::GetDC(HDC* out) {
  if (!out) return DDERR_INVALIDPARAMS;
  *out = nullptr;
  if (lost.load()) return DDERR_SURFACELOST;
  if (dc) return DDERR_DCALREADYCREATED;
  if (locked) return DDERR_SURFACEBUSY;
  GdiPixelTarget t;
  // The DC draws straight into this surface's pixels. An open DC therefore blocks Lock, Flip and
  // blits to or from the surface until ReleaseDC.
  t.pBits = buf.mem.data();
  t.nWidth = buf.width;
  t.nHeight = buf.height;
  t.nPitch = buf.pitch;
  t.nBitCount = BytesPerPixel(buf.fmt) * 8;
  if (buf.fmt == Fmt::R5G6B5) {
    t.dwMaskR = 0xF800;
    t.dwMaskG = 0x07E0;
    t.dwMaskB = 0x001F;
  } else if (buf.fmt == Fmt::X8R8G8B8) {
    t.dwMaskR = 0x00FF0000;
    t.dwMaskG = 0x0000FF00;
    t.dwMaskB = 0x000000FF;
  } else {
    // 8 bits: the colours of this surface's palette, else those of the primary's.
    const DDPaletteImpl* p = palette ? palette : (dd->m_primary ? dd->m_primary->palette : nullptr);
    // Without any palette the table becomes a grey ramp, where index 128 reads as (128, 128, 128).
    dcColors.assign(256, RGBQUAD{0, 0, 0, 0});
    for (int i = 0; i < 256; ++i)
      dcColors[static_cast<size_t>(i)] =
          p ? RGBQUAD{p->entries[i].peBlue, p->entries[i].peGreen, p->entries[i].peRed, 0}
            : RGBQUAD{static_cast<BYTE>(i), static_cast<BYTE>(i), static_cast<BYTE>(i), 0};
    t.pColors = dcColors.data();
  }
  dc = GdiCreateTargetDC(t);
  Changed();  // GDI may draw into it
  *out = dc;
  return DD_OK;
}

HRESULT DDSurfaceImpl::ReleaseDC(HDC h) {
  if (!dc || h != dc) return DDERR_INVALIDPARAMS;
  GdiDeleteTargetDC(dc);
  dc = nullptr;
  // GDI drawing becomes visible only here, when the DC is given back, and the whole primary
  // surface is shown.
  Presented(nullptr);
  return DD_OK;
}

HRESULT DDSurfaceImpl::SetPalette(IDirectDrawPalette* p) {
  // Gives null for a palette not made by this implementation, which is refused below; a null
  // argument is allowed and detaches the current palette.
  auto* pal = dynamic_cast<DDPaletteImpl*>(p);
  if (p && !pal) return DDERR_INVALIDPARAMS;
  if (pal && buf.fmt != Fmt::P8) return DDERR_NOTPALETTIZED;
  if (pal) pal->AddRef();
  if (palette) palette->Release();
  palette = pal;
  // Attaching a palette redraws the primary at once, while detaching one leaves the shown picture
  // until the next present.
  if (pal) Presented(nullptr);
  return DD_OK;
}

// Makes either the primary surface, sized by the display mode, or an off-screen one, sized by the
// caller. Both take the mode's current format, and a pixel format in the description is not looked
// at.
HRESULT DDrawImpl::CreateSurface(DDSURFACEDESC2* d, IDirectDrawSurface7** out, IUnknown* outer) {
  if (!d || !out || outer) return DDERR_INVALIDPARAMS;
  *out = nullptr;
  if (!(d->dwFlags & DDSD_CAPS)) return DDERR_INVALIDPARAMS;
  const DWORD caps = d->ddsCaps.dwCaps;
  const Fmt fmt = ModeFmt();
  if (caps & DDSCAPS_PRIMARYSURFACE) {
    if (m_primary) return DDERR_INVALIDPARAMS;
    const bool flip = (caps & DDSCAPS_FLIP) != 0;
    DWORD backs = 0;
    if (flip) {
      if (!m_exclusive) return DDERR_NOEXCLUSIVEMODE;
      if (!(caps & DDSCAPS_COMPLEX) || !(d->dwFlags & DDSD_BACKBUFFERCOUNT)) return DDERR_INVALIDPARAMS;
      backs = d->dwBackBufferCount;
      // A flip chain may have one to three back buffers, and only in exclusive mode.
      if (backs < 1 || backs > 3) return DDERR_INVALIDPARAMS;
    }
    auto* p = new DDSurfaceImpl(this, caps | DDSCAPS_VISIBLE | DDSCAPS_VIDEOMEMORY | (flip ? DDSCAPS_FRONTBUFFER : 0));
    p->buf.Allocate(m_mode.width, m_mode.height, fmt);
    for (DWORD i = 0; i < backs; ++i) {
      auto* b = new DDSurfaceImpl(this, DDSCAPS_BACKBUFFER | DDSCAPS_FLIP | DDSCAPS_COMPLEX | DDSCAPS_VIDEOMEMORY);
      b->buf.Allocate(m_mode.width, m_mode.height, fmt);
      // The chain keeps the reference each back buffer is created with; the primary's destructor
      // releases it.
      p->chain.push_back(b);
    }
    m_primary = p;
    // A region remembered from an earlier primary must not be applied to this one.
    m_hasRegion = false;
    *out = p;
    return DD_OK;
  }
  if (!(d->dwFlags & DDSD_WIDTH) || !(d->dwFlags & DDSD_HEIGHT)) return DDERR_INVALIDPARAMS;
  if (d->dwWidth == 0 || d->dwHeight == 0 || d->dwWidth > 16384 || d->dwHeight > 16384) return DDERR_INVALIDPARAMS;
  const bool system = (caps & DDSCAPS_SYSTEMMEMORY) != 0;
  // Widened before multiplying. The largest surface allowed, 16384 x 16384 at 4 bytes, takes 1
  // GiB.
  const std::uint64_t bytes = std::uint64_t{d->dwWidth} * d->dwHeight * static_cast<std::uint64_t>(BytesPerPixel(fmt));
  // Reserved before the surface exists, so running out leaves nothing to undo.
  if (!system && !ReserveVideoMemory(bytes)) return DDERR_OUTOFVIDEOMEMORY;
  // Video memory is the default. If the caller sets both memory flags, system memory wins and the
  // video flag is removed.
  auto* s =
      new DDSurfaceImpl(this, (caps & ~DDSCAPS_VIDEOMEMORY) | (system ? 0 : DDSCAPS_VIDEOMEMORY | DDSCAPS_LOCALVIDMEM));
  if (!system) s->videoBytes = bytes;
  s->buf.Allocate(static_cast<int>(d->dwWidth), static_cast<int>(d->dwHeight), fmt);
  if (d->dwFlags & DDSD_CKSRCBLT) {
    s->hasSrcKey = true;
    s->srcKey = d->ddckCKSrcBlt.dwColorSpaceLowValue;
  }
  *out = s;
  return DD_OK;
}

}  // namespace
}  // namespace gfxsw

// Only the default device is offered, so a device GUID is refused, as is aggregation through
// pUnkOuter.
HRESULT DirectDrawCreateEx(GUID* lpGuid, void** lplpDD, REFIID iid, IUnknown* pUnkOuter) {
  if (!lplpDD || pUnkOuter) return DDERR_INVALIDPARAMS;
  *lplpDD = nullptr;
  if (lpGuid || !(iid == IID_IDirectDraw7)) return DDERR_INVALIDPARAMS;
  *lplpDD = static_cast<IDirectDraw7*>(new gfxsw::DDrawImpl());
  return DD_OK;
}
