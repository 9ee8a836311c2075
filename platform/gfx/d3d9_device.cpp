// The software Direct3D 9: the Direct3D object, the device and its resources.
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/gfx/d3d9.h"
#include "platform/gfx/gfxcontrol.h"
#include "platform/gfx/gfxinternal.h"
#include "platform/host/host.h"
#include "platform/host/host_windows.h"

namespace gfxsw {
namespace {

// A window-mode device whose back buffer size is 0 takes the window's client area;
// the game's window has a 640x480 client area.
constexpr UINT kDefaultClientWidth = 640;
constexpr UINT kDefaultClientHeight = 480;

class Device;

// Resources point at their device through a link that the device clears when it
// goes, so a resource released after its device touches nothing.
struct DevLink {
  // A plain pointer that holds no reference: resources do not keep their device alive, so a device
  // and the textures bound to it cannot form a cycle.
  Device* dev = nullptr;
};
using Link = std::shared_ptr<DevLink>;

// Clearing the lowest set bit leaves zero only for a power of two: 8 & 7 is 0, while 6 & 5 is 4.
// Zero is ruled out first, since it would pass the bit test.
bool IsPow2(UINT v) { return v && !(v & (v - 1)); }

// --- Surfaces and textures --------------------------------------------------------------
class TextureImpl;

class SurfaceImpl final : public IDirect3DSurface9 {
 public:
  // A stand-alone surface (back buffer, plain surface) owns its buffer; a texture
  // level uses its texture's buffer and shares its texture's reference count.
  SurfaceImpl(Link l, Buffer* buf, D3DSURFACE_DESC desc, TextureImpl* container, bool renderTarget);
  ~SurfaceImpl() override;

  // Goes to the texture for a level surface and to this object's own count otherwise, so callers
  // need not know which kind they hold.
  ULONG AddRef() override;
  ULONG Release() override;
  HRESULT GetDevice(IDirect3DDevice9** ppDevice) override;
  D3DRESOURCETYPE GetType() override { return D3DRTYPE_SURFACE; }
  HRESULT GetDesc(D3DSURFACE_DESC* pDesc) override {
    if (!pDesc) return D3DERR_INVALIDCALL;
    *pDesc = m_desc;
    return D3D_OK;
  }
  HRESULT LockRect(D3DLOCKED_RECT* pLockedRect, const RECT* pRect, DWORD Flags) override;
  HRESULT UnlockRect() override;

  // Where the pixels are: this object's own buffer for a stand-alone surface, or the texture's. It
  // stays null between construction and the creating method's assignment, which is why users of a
  // surface test it.
  Buffer* buffer;
  D3DSURFACE_DESC m_desc;
  // The texture this is a level of, or null. It is not a counted reference; the texture owns the
  // level and deletes it.
  TextureImpl* container;
  // Allows use as a target and as the source of GetRenderTargetData. For a stand-alone surface it
  // also means that the object is not counted among the resources that block Reset.
  bool renderTarget;
  // Matters for the back buffer, where CreateBackBuffer sets it from the presentation flags.
  bool lockable = true;
  bool locked = false;
  Link link;
  Buffer owned;
  // The amount reserved from the video memory budget, given back by the destructor. It stays 0 for
  // the back buffer and for texture levels, so nothing is returned twice.
  std::uint64_t videoBytes = 0;
};

// A texture has one level and one pixel buffer. The level is a surface object that looks into that
// buffer, and the texture's lock calls pass through it, so locking by either route shares one
// locked flag.
class TextureImpl final : public IDirect3DTexture9 {
 public:
  TextureImpl(Link l, D3DSURFACE_DESC desc, Fmt fmt, bool cleared);
  ~TextureImpl() override;
  HRESULT GetDevice(IDirect3DDevice9** ppDevice) override;
  D3DRESOURCETYPE GetType() override { return D3DRTYPE_TEXTURE; }
  DWORD GetLevelCount() override { return 1; }
  HRESULT GetLevelDesc(UINT Level, D3DSURFACE_DESC* pDesc) override {
    if (Level != 0 || !pDesc) return D3DERR_INVALIDCALL;
    *pDesc = desc;
    return D3D_OK;
  }
  HRESULT GetSurfaceLevel(UINT Level, IDirect3DSurface9** pp) override {
    if (!pp) return D3DERR_INVALIDCALL;
    *pp = nullptr;
    if (Level != 0) return D3DERR_INVALIDCALL;
    // The level surface forwards its count to this texture, so the reference handed to the caller
    // is one on the texture.
    AddRef();
    *pp = level0;
    return D3D_OK;
  }
  HRESULT LockRect(UINT Level, D3DLOCKED_RECT* pLockedRect, const RECT* pRect, DWORD Flags) override {
    if (Level != 0) return D3DERR_INVALIDCALL;
    return level0->LockRect(pLockedRect, pRect, Flags);
  }
  HRESULT UnlockRect(UINT Level) override {
    if (Level != 0) return D3DERR_INVALIDCALL;
    return level0->UnlockRect();
  }

  Link link;
  D3DSURFACE_DESC desc;
  Buffer buffer;
  // Made in the constructor and deleted in the destructor, so it is valid for the texture's whole
  // life.
  SurfaceImpl* level0;
  // Filled in by MakeTexture after it has reserved the memory; 0 for other pools.
  std::uint64_t videoBytes = 0;
  TexInfo info;
};

// A vertex or index buffer: bytes the program fills through Lock, and their description.
template <class Interface, class Desc, D3DRESOURCETYPE kType>
class BufferImpl final : public Interface {
 public:
  BufferImpl(Link l, const Desc& d);
  ~BufferImpl() override;
  HRESULT GetDevice(IDirect3DDevice9** ppDevice) override;
  D3DRESOURCETYPE GetType() override { return kType; }
  // The bytes from offset (size 0: to the end), refused when the range does not lie
  // inside the buffer.
  HRESULT Lock(UINT offset, UINT size, void** pp, DWORD) override {
    // The offset is tested first so that the subtraction cannot wrap. In a 100-byte buffer, offset
    // 90 with size 20 fails because 20 exceeds the 10 bytes left; adding offset and size instead
    // could overflow and slip through.
    if (!pp || offset > data.size() || (size && size > data.size() - offset)) return D3DERR_INVALIDCALL;
    *pp = data.data() + offset;
    return D3D_OK;
  }
  // Lock hands out the storage itself, so there is nothing to copy back, and no locked state is
  // kept.
  HRESULT Unlock() override { return D3D_OK; }
  HRESULT GetDesc(Desc* p) override {
    if (!p) return D3DERR_INVALIDCALL;
    *p = desc;
    return D3D_OK;
  }
  Link link;
  Desc desc;
  // Sized once in the constructor and not resized afterwards, so pointers from Lock stay valid
  // while the buffer object lives.
  std::vector<std::uint8_t> data;
};

using VertexBufferImpl = BufferImpl<IDirect3DVertexBuffer9, D3DVERTEXBUFFER_DESC, D3DRTYPE_VERTEXBUFFER>;
using IndexBufferImpl = BufferImpl<IDirect3DIndexBuffer9, D3DINDEXBUFFER_DESC, D3DRTYPE_INDEXBUFFER>;

// --- The Direct3D object --------------------------------------------------------------------
class Direct3DImpl final : public IDirect3D9 {
 public:
  UINT GetAdapterCount() override { return 1; }
  HRESULT GetAdapterIdentifier(UINT Adapter, DWORD, D3DADAPTER_IDENTIFIER9* p) override {
    if (Adapter != 0 || !p) return D3DERR_INVALIDCALL;
    std::memset(p, 0, sizeof(*p));
    std::strcpy(p->Driver, "qmsoft.so");
    std::strcpy(p->Description, "Quillmoor software renderer");
    std::strcpy(p->DeviceName, "\\\\.\\DISPLAY1");
    // Four 16-bit parts from high to low, which reads as version 6.14.10.1. The 64-bit literals
    // are needed because the upper two are shifted past bit 31.
    p->DriverVersion = (LONGLONG{6} << 48) | (LONGLONG{14} << 32) | (LONGLONG{10} << 16) | 1;
    p->WHQLLevel = 1;
    return D3D_OK;
  }
  UINT GetAdapterModeCount(UINT Adapter, D3DFORMAT Format) override {
    // The 4 must match the number of rows in the size table of EnumAdapterModes, which uses this
    // count as its bounds check.
    return (Adapter == 0 && (Format == D3DFMT_X8R8G8B8 || Format == D3DFMT_R5G6B5)) ? 4 : 0;
  }
  HRESULT EnumAdapterModes(UINT Adapter, D3DFORMAT Format, UINT Mode, D3DDISPLAYMODE* p) override {
    // An unknown format or adapter has a mode count of 0, so this one comparison refuses those as
    // well as a mode that is too large.
    if (!p || Mode >= GetAdapterModeCount(Adapter, Format)) return D3DERR_INVALIDCALL;
    static const UINT sizes[4][2] = {{640, 480}, {800, 600}, {1024, 768}, {1280, 1024}};
    *p = D3DDISPLAYMODE{sizes[Mode][0], sizes[Mode][1], 60, Format};
    return D3D_OK;
  }
  HRESULT GetAdapterDisplayMode(UINT Adapter, D3DDISPLAYMODE* p) override {
    if (Adapter != 0 || !p) return D3DERR_INVALIDCALL;
    // The desktop size is read afresh on each call, so a change in the controls shows up at once.
    Controls c = GetControls();
    *p = D3DDISPLAYMODE{static_cast<UINT>(c.desktopWidth), static_cast<UINT>(c.desktopHeight),
                        static_cast<UINT>(c.desktopRefresh), D3DFMT_X8R8G8B8};
    return D3D_OK;
  }
  HRESULT CheckDeviceType(UINT Adapter, D3DDEVTYPE DevType, D3DFORMAT, D3DFORMAT bb, BOOL) override {
    if (Adapter != 0 || DevType != D3DDEVTYPE_HAL) return D3DERR_NOTAVAILABLE;
    Fmt f;
    // An unknown back buffer format passes because windowed creation replaces it with a default.
    return (bb == D3DFMT_UNKNOWN || FmtFromD3D(bb, f)) ? D3D_OK : D3DERR_NOTAVAILABLE;
  }
  HRESULT CheckDeviceFormat(UINT Adapter, D3DDEVTYPE DeviceType, D3DFORMAT, DWORD Usage, D3DRESOURCETYPE RType,
                            D3DFORMAT CheckFormat) override {
    if (Adapter != 0 || DeviceType != D3DDEVTYPE_HAL) return D3DERR_INVALIDCALL;
    Fmt f;
    if (!FmtFromD3D(CheckFormat, f)) return D3DERR_NOTAVAILABLE;
    if (RType != D3DRTYPE_SURFACE && RType != D3DRTYPE_TEXTURE) return D3DERR_NOTAVAILABLE;
    const DWORD supported = D3DUSAGE_RENDERTARGET | D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY |
                            D3DUSAGE_SOFTWAREPROCESSING | D3DUSAGE_DONOTCLIP | D3DUSAGE_POINTS;
    // Any bit outside the supported set survives the mask and refuses the request. RENDERTARGET |
    // DYNAMIC leaves 0, while AUTOGENMIPMAP leaves 0x400.
    return (Usage & ~supported) ? D3DERR_NOTAVAILABLE : D3D_OK;
  }
  HRESULT GetDeviceCaps(UINT Adapter, D3DDEVTYPE DeviceType, D3DCAPS9* pCaps) override;
  HRESULT CreateDevice(UINT Adapter, D3DDEVTYPE DeviceType, HWND hFocusWindow, DWORD BehaviorFlags,
                       D3DPRESENT_PARAMETERS* pp, IDirect3DDevice9** ppDevice) override;
};

// Serves both the Direct3D object and the device, so a program gets the same answer before and
// after creating a device.
void FillCaps(D3DCAPS9& c) {
  Controls ctl = GetControls();
  // Zero is the answer for whatever is not set below, such as shader versions, anisotropy and user
  // clip planes.
  std::memset(&c, 0, sizeof(c));
  c.DeviceType = D3DDEVTYPE_HAL;
  c.AdapterOrdinal = 0;
  c.Caps2 = D3DCAPS2_DYNAMICTEXTURES | D3DCAPS2_FULLSCREENGAMMA;
  c.Caps3 = D3DCAPS3_ALPHA_FULLSCREEN_FLIP_OR_DISCARD | D3DCAPS3_COPY_TO_VIDMEM | D3DCAPS3_COPY_TO_SYSTEMMEM;
  c.PresentationIntervals = D3DPRESENT_INTERVAL_CAPS;
  c.DevCaps = D3DDEVCAPS_HWTRANSFORMANDLIGHT;
  c.SrcBlendCaps = c.DestBlendCaps = 0x1FFF;
  c.AlphaCmpCaps = 0xFF;
  // The two size restrictions come from the controls that MakeTexture enforces, so what is
  // announced and what is refused agree.
  c.TextureCaps = D3DPTEXTURECAPS_ALPHA | D3DPTEXTURECAPS_PERSPECTIVE | (ctl.pow2 ? D3DPTEXTURECAPS_POW2 : 0) |
                  (ctl.squareOnly ? D3DPTEXTURECAPS_SQUAREONLY : 0);
  c.TextureFilterCaps = D3DPTFILTERCAPS_MINFPOINT | D3DPTFILTERCAPS_MAGFPOINT;
  c.TextureAddressCaps = D3DPTADDRESSCAPS_WRAP | D3DPTADDRESSCAPS_CLAMP;
  c.MaxTextureWidth = ctl.maxTextureWidth;
  c.MaxTextureHeight = ctl.maxTextureHeight;
  c.MaxTextureRepeat = 8192;
  c.MaxTextureAspectRatio = 8192;
  c.MaxVertexW = 1e10f;
  c.GuardBandLeft = c.GuardBandTop = -8192.0f;
  c.GuardBandRight = c.GuardBandBottom = 8192.0f;
  c.FVFCaps = 8;
  c.TextureOpCaps = 0x03FFFFFF;
  c.MaxTextureBlendStages = 8;
  c.MaxSimultaneousTextures = 8;
  c.MaxPrimitiveCount = 0x00FFFFFF;
  c.MaxVertexIndex = 0x00FFFFFF;
  c.MaxStreams = 16;
  c.MaxStreamStride = 255;
  c.MaxPointSize = 1.0f;
  c.NumberOfAdaptersInGroup = 1;
  c.NumSimultaneousRTs = 1;
}

HRESULT Direct3DImpl::GetDeviceCaps(UINT Adapter, D3DDEVTYPE DeviceType, D3DCAPS9* pCaps) {
  if (Adapter != 0 || !pCaps) return D3DERR_INVALIDCALL;
  if (DeviceType != D3DDEVTYPE_HAL) return D3DERR_NOTAVAILABLE;
  FillCaps(*pCaps);
  return D3D_OK;
}

// --- The device ---------------------------------------------------------------------------------
class Device final : public IDirect3DDevice9, public LossListener {
 public:
  // The link must exist before any resource is made, since each one takes a copy. ResetStates
  // reads the presentation parameters, which the initialiser list has already stored. The
  // reference on the Direct3D object keeps it alive as long as the device.
  Device(Direct3DImpl* d3d, const D3DPRESENT_PARAMETERS& pp, HWND focus) : m_d3d(d3d), m_pp(pp), m_focus(focus) {
    m_link = std::make_shared<DevLink>();
    m_link->dev = this;
    m_d3d->AddRef();
    ResetStates();
    RegisterLossListener(this);
  }
  ~Device() override {
    // With no parameters this gives back a window that was shown full screen.
    ShowOnHost();
    // Done before the members are taken apart, so that a loss report does not reach a
    // half-destroyed device.
    UnregisterLossListener(this);
    // The bindings and the back buffer go while the link still points here: a resource whose last
    // reference is dropped now counts itself out through the link.
    ReleaseBindings();
    if (m_backBuffer) m_backBuffer->Release();
    // From here on, resources the program still holds find no device: GetDevice fails, and their
    // destructors skip the default-pool count.
    m_link->dev = nullptr;
    m_d3d->Release();
  }

  // Makes the surface that is drawn to and presented, and binds it as the target. Used by
  // CreateDevice and again by each Reset after the old one is released. On failure it leaves no
  // back buffer and the new surface is freed.
  bool CreateBackBuffer() {
    D3DSURFACE_DESC d{m_pp.BackBufferFormat, D3DRTYPE_SURFACE,     D3DUSAGE_RENDERTARGET,
                      D3DPOOL_DEFAULT,       D3DMULTISAMPLE_NONE,  0,
                      m_pp.BackBufferWidth,  m_pp.BackBufferHeight};
    // Built with no buffer because its pixels live inside the surface itself, whose address is not
    // known until it exists. The final argument marks it as a render target, which also keeps it
    // out of the count that blocks Reset.
    auto* s = new SurfaceImpl(m_link, nullptr, d, nullptr, true);
    Fmt f;
    if (!FmtFromD3D(m_pp.BackBufferFormat, f) ||
        !s->owned.Allocate(static_cast<int>(d.Width), static_cast<int>(d.Height), f)) {
      s->Release();
      return false;
    }
    s->buffer = &s->owned;
    // Each frame is drawn into it whole, most often over a fill of all of it.
    s->owned.deferFills = true;
    s->lockable = (m_pp.Flags & D3DPRESENTFLAG_LOCKABLE_BACKBUFFER) != 0;
    // This member keeps the creation reference and SetTarget adds a second. Reset depends on that:
    // with the target unbound, a count above one means that the program holds the surface.
    m_backBuffer = s;
    SetTarget(s);
    return true;
  }
  const Link& GetLink() const { return m_link; }

  // LossListener
  void OnDeviceLoss(int lostPolls) override {
    // The poll count is stored before the flag, so a thread that sees the device lost also sees
    // how long it is to stay so.
    m_lostPolls.store(lostPolls);
    m_lost.store(true);
  }

  // IDirect3DDevice9
  HRESULT TestCooperativeLevel() override {
    if (!m_lost.load()) return D3D_OK;
    int n = m_lostPolls.load();
    // Each poll uses up one. With a count of 2, two calls report a lost device and later ones
    // report that it can be reset; the state ends only through Reset.
    if (n > 0) {
      m_lostPolls.store(n - 1);
      return D3DERR_DEVICELOST;
    }
    return D3DERR_DEVICENOTRESET;
  }
  UINT GetAvailableTextureMem() override {
    Controls c = GetControls();
    const std::uint64_t used = GfxGetVideoMemoryUsed();
    // Taking the smaller of the two first keeps the unsigned subtraction from wrapping when more
    // is in use than the current limit allows.
    const std::uint64_t freeBytes = c.videoMemoryLimit - std::min(used, c.videoMemoryLimit);
    // Capped to fit 32 bits, then rounded down to whole mebibytes. A limit of 64 MiB with one byte
    // in use reports 63 MiB.
    return static_cast<UINT>(std::min<std::uint64_t>(freeBytes, 0xFFF00000ull) & ~0xFFFFFull);
  }
  HRESULT GetDeviceCaps(D3DCAPS9* pCaps) override {
    if (!pCaps) return D3DERR_INVALIDCALL;
    FillCaps(*pCaps);
    return D3D_OK;
  }
  HRESULT GetDisplayMode(UINT iSwapChain, D3DDISPLAYMODE* p) override {
    if (iSwapChain != 0 || !p) return D3DERR_INVALIDCALL;
    // A windowed device leaves the display alone and reports the desktop mode; a full-screen one
    // reports its own back buffer size and format.
    if (m_pp.Windowed) return m_d3d->GetAdapterDisplayMode(0, p);
    *p = D3DDISPLAYMODE{m_pp.BackBufferWidth, m_pp.BackBufferHeight, 60, m_pp.BackBufferFormat};
    return D3D_OK;
  }
  HRESULT SetDialogBoxMode(BOOL) override {
    if (!(m_pp.Flags & D3DPRESENTFLAG_LOCKABLE_BACKBUFFER)) return D3DERR_INVALIDCALL;
    return D3D_OK;
  }
  HRESULT Reset(D3DPRESENT_PARAMETERS* pp) override;
  HRESULT Present(const RECT*, const RECT*, HWND, const void*) override;
  HRESULT GetBackBuffer(UINT iSwapChain, UINT iBackBuffer, D3DBACKBUFFER_TYPE, IDirect3DSurface9** pp) override {
    if (!pp) return D3DERR_INVALIDCALL;
    *pp = nullptr;
    if (iSwapChain != 0 || iBackBuffer != 0 || !m_backBuffer) return D3DERR_INVALIDCALL;
    // The caller's reference, which makes a Reset fail until it is released.
    m_backBuffer->AddRef();
    *pp = m_backBuffer;
    return D3D_OK;
  }
  HRESULT CreateTexture(UINT Width, UINT Height, UINT Levels, DWORD Usage, D3DFORMAT Format, D3DPOOL Pool,
                        IDirect3DTexture9** pp, HANDLE*) override {
    // Textures made by the ordinary call start cleared.
    return MakeTexture(Width, Height, Levels, Usage, Format, Pool, pp, true);
  }
  // CreateTexture; with `cleared` false, the texels are left uncleared for a caller that
  // writes them all before the texture is used.
  HRESULT MakeTexture(UINT Width, UINT Height, UINT Levels, DWORD Usage, D3DFORMAT Format, D3DPOOL Pool,
                      IDirect3DTexture9** pp, bool cleared);
  HRESULT CreateVertexBuffer(UINT Length, DWORD Usage, DWORD FVF, D3DPOOL Pool, IDirect3DVertexBuffer9** pp,
                             HANDLE*) override {
    if (!pp) return D3DERR_INVALIDCALL;
    *pp = nullptr;
    // The cap is 64 MiB. A length of zero is refused, so a created vertex buffer has at least one
    // byte.
    if (Length == 0 || Length > (64u << 20) || Pool == D3DPOOL_SCRATCH) return D3DERR_INVALIDCALL;
    *pp = new VertexBufferImpl(m_link, {D3DFMT_UNKNOWN, D3DRTYPE_VERTEXBUFFER, Usage, Pool, Length, FVF});
    return D3D_OK;
  }
  HRESULT CreateIndexBuffer(UINT Length, DWORD Usage, D3DFORMAT Format, D3DPOOL Pool, IDirect3DIndexBuffer9** pp,
                            HANDLE*) override {
    if (!pp) return D3DERR_INVALIDCALL;
    *pp = nullptr;
    if (Length == 0 || Length > (64u << 20) || (Format != D3DFMT_INDEX16 && Format != D3DFMT_INDEX32))
      return D3DERR_INVALIDCALL;
    *pp = new IndexBufferImpl(m_link, {Format, D3DRTYPE_INDEXBUFFER, Usage, Pool, Length});
    return D3D_OK;
  }
  HRESULT CreateOffscreenPlainSurface(UINT Width, UINT Height, D3DFORMAT Format, D3DPOOL Pool, IDirect3DSurface9** pp,
                                      HANDLE*) override;
  HRESULT UpdateSurface(IDirect3DSurface9* src, const RECT* srcRect, IDirect3DSurface9* dst,
                        const POINT* dstPoint) override;
  HRESULT GetRenderTargetData(IDirect3DSurface9* rt, IDirect3DSurface9* dst) override;
  HRESULT SetRenderTarget(DWORD index, IDirect3DSurface9* rt) override {
    if (index != 0 || !rt) return D3DERR_INVALIDCALL;
    auto* s = dynamic_cast<SurfaceImpl*>(rt);
    // A surface from another implementation fails the cast before this. Texture levels qualify
    // when their texture was made with render target usage, as the constructor passes that on.
    if (!s || !s->renderTarget || !s->buffer) return D3DERR_INVALIDCALL;
    SetTarget(s);
    return D3D_OK;
  }
  HRESULT GetRenderTarget(DWORD index, IDirect3DSurface9** pp) override {
    if (!pp) return D3DERR_INVALIDCALL;
    *pp = nullptr;
    if (index != 0) return D3DERR_INVALIDCALL;
    if (!m_target) return D3DERR_NOTFOUND;
    m_target->AddRef();
    *pp = m_target;
    return D3D_OK;
  }
  HRESULT BeginScene() override {
    // Scenes do not nest: a second BeginScene without an EndScene is refused, as is an EndScene
    // without a scene.
    if (m_inScene) return D3DERR_INVALIDCALL;
    m_inScene = true;
    return D3D_OK;
  }
  HRESULT EndScene() override {
    if (!m_inScene) return D3DERR_INVALIDCALL;
    m_inScene = false;
    return D3D_OK;
  }
  HRESULT Clear(DWORD Count, const D3DRECT* pRects, DWORD Flags, D3DCOLOR Color, float, DWORD) override;
  HRESULT SetViewport(const D3DVIEWPORT9* vp) override {
    // The limits come from the current target, so the target has to be set first; setting it
    // afterwards would replace this viewport.
    if (!vp || !m_target) return D3DERR_INVALIDCALL;
    const Buffer& b = *m_target->buffer;
    if (vp->X + vp->Width > static_cast<DWORD>(b.width) || vp->Y + vp->Height > static_cast<DWORD>(b.height))
      return D3DERR_INVALIDCALL;
    m_viewport = *vp;
    return D3D_OK;
  }
  HRESULT GetViewport(D3DVIEWPORT9* vp) override {
    if (!vp) return D3DERR_INVALIDCALL;
    *vp = m_viewport;
    return D3D_OK;
  }
  HRESULT SetRenderState(D3DRENDERSTATETYPE State, DWORD Value) override {
    // The cast to unsigned turns a negative value into a large one, so this single test covers
    // both ends of the table.
    if (static_cast<DWORD>(State) >= 256) return D3DERR_INVALIDCALL;
    m_rs[State] = Value;
    return D3D_OK;
  }
  HRESULT GetRenderState(D3DRENDERSTATETYPE State, DWORD* pValue) override {
    if (static_cast<DWORD>(State) >= 256 || !pValue) return D3DERR_INVALIDCALL;
    *pValue = m_rs[State];
    return D3D_OK;
  }
  HRESULT GetTexture(DWORD Stage, IDirect3DBaseTexture9** pp) override {
    if (Stage >= 8 || !pp) return D3DERR_INVALIDCALL;
    *pp = m_textures[Stage];
    // The caller gets its own reference. An empty stage succeeds with a null pointer.
    if (*pp) (*pp)->AddRef();
    return D3D_OK;
  }
  HRESULT SetTexture(DWORD Stage, IDirect3DBaseTexture9* tex) override {
    if (Stage >= 8) return D3DERR_INVALIDCALL;
    // The new texture is referenced before the old one is released. Setting the same texture again
    // while the device holds the last reference would otherwise destroy it in between.
    if (tex) tex->AddRef();
    if (m_textures[Stage]) m_textures[Stage]->Release();
    m_textures[Stage] = tex;
    // Drawing uses stage 0 alone, so the cast is done here once and not for each draw. It must
    // follow every change of that stage.
    if (Stage == 0) m_texture0 = dynamic_cast<TextureImpl*>(tex);
    return D3D_OK;
  }
  HRESULT GetTextureStageState(DWORD Stage, D3DTEXTURESTAGESTATETYPE Type, DWORD* pValue) override {
    // The bounds here and in the setter are the dimensions of the state table, and must change
    // along with it.
    if (Stage >= 8 || static_cast<DWORD>(Type) >= 33 || !pValue) return D3DERR_INVALIDCALL;
    *pValue = m_tss[Stage][Type];
    return D3D_OK;
  }
  HRESULT SetTextureStageState(DWORD Stage, D3DTEXTURESTAGESTATETYPE Type, DWORD Value) override {
    if (Stage >= 8 || static_cast<DWORD>(Type) >= 33) return D3DERR_INVALIDCALL;
    m_tss[Stage][Type] = Value;
    return D3D_OK;
  }
  HRESULT GetSamplerState(DWORD Sampler, D3DSAMPLERSTATETYPE Type, DWORD* pValue) override {
    if (Sampler >= 16 || static_cast<DWORD>(Type) >= 14 || !pValue) return D3DERR_INVALIDCALL;
    *pValue = m_samp[Sampler][Type];
    return D3D_OK;
  }
  HRESULT SetSamplerState(DWORD Sampler, D3DSAMPLERSTATETYPE Type, DWORD Value) override {
    if (Sampler >= 16 || static_cast<DWORD>(Type) >= 14) return D3DERR_INVALIDCALL;
    m_samp[Sampler][Type] = Value;
    return D3D_OK;
  }
  HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, UINT start, UINT count) override;
  HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE type, INT base, UINT minIndex, UINT numVertices, UINT startIndex,
                               UINT count) override;
  HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT count, const void* data, UINT stride) override;
  HRESULT SetFVF(DWORD FVF) override {
    m_fvf = FVF;
    return D3D_OK;
  }
  HRESULT GetFVF(DWORD* p) override {
    if (!p) return D3DERR_INVALIDCALL;
    *p = m_fvf;
    return D3D_OK;
  }
  HRESULT SetStreamSource(UINT n, IDirect3DVertexBuffer9* vb, UINT offset, UINT stride) override {
    // Streams 1 to 15 are accepted without effect, as drawing reads stream 0; from 16 up the
    // number is invalid.
    if (n != 0) return n < 16 ? D3D_OK : D3DERR_INVALIDCALL;
    auto* v = dynamic_cast<VertexBufferImpl*>(vb);
    if (vb && !v) return D3DERR_INVALIDCALL;
    // As with textures, the reference comes first so that setting the same buffer again is
    // harmless.
    if (v) v->AddRef();
    if (m_stream) m_stream->Release();
    m_stream = v;
    // Offset and stride are stored unchecked. The draw calls compare them with the buffer size and
    // the vertex size.
    m_streamOffset = offset;
    m_streamStride = stride;
    return D3D_OK;
  }
  HRESULT SetIndices(IDirect3DIndexBuffer9* ib) override {
    auto* i = dynamic_cast<IndexBufferImpl*>(ib);
    if (ib && !i) return D3DERR_INVALIDCALL;
    if (i) i->AddRef();
    if (m_indices) m_indices->Release();
    m_indices = i;
    return D3D_OK;
  }

  // A full-screen device covers the display with its window (the device window, else the
  // focus window) through the host; a windowed one, or none (null), gives the window back.
  void ShowOnHost(const D3DPRESENT_PARAMETERS* pp = nullptr) {
    HWND window = pp && !pp->Windowed ? (pp->hDeviceWindow ? pp->hDeviceWindow : m_focus) : nullptr;
    auto id = static_cast<HostWindowId>(reinterpret_cast<std::uintptr_t>(window));
    // The previous window is given back before another is covered. If the window is the same it is
    // not released first, so a full-screen Reset on it does not drop out in between.
    if (m_fullscreenOn && m_fullscreenOn != id) HostSetDeviceFullscreen(m_fullscreenOn, false);
    m_fullscreenOn = id;
    if (id) HostSetDeviceFullscreen(id, true);
  }

  // Resource bookkeeping: live resources in D3DPOOL_DEFAULT block a Reset.
  void AddDefaultResource() { ++m_defaultResources; }
  // Paired with AddDefaultResource through CountDefault, from the constructors and destructors of
  // the resources. A missed pair would leave Reset refusing for good or allowed too early.
  void RemoveDefaultResource() { --m_defaultResources; }
  bool Lost() const { return m_lost.load(); }

 private:
  void SetTarget(SurfaceImpl* s) {
    // Referenced before the release below, as the new target may be the current one.
    if (s) s->AddRef();
    if (m_target) m_target->Release();
    m_target = s;
    // A new target starts with a viewport over all of it with depth 0 to 1, so a viewport for an
    // earlier, larger target is not kept.
    if (s)
      m_viewport =
          D3DVIEWPORT9{0, 0, static_cast<DWORD>(s->buffer->width), static_cast<DWORD>(s->buffer->height), 0.0f, 1.0f};
  }
  // Drops every reference the device holds on textures, buffers and the target, and clears the
  // pointers so that a later call finds nothing bound. The back buffer's own reference is separate
  // and stays.
  void ReleaseBindings() {
    for (auto*& t : m_textures) {
      if (t) t->Release();
      t = nullptr;
    }
    m_texture0 = nullptr;
    if (m_stream) m_stream->Release();
    m_stream = nullptr;
    if (m_indices) m_indices->Release();
    m_indices = nullptr;
    if (m_target) m_target->Release();
    m_target = nullptr;
  }
  void ResetStates();
  RasterState CurrentRasterState() const;
  HRESULT DrawVertices(D3DPRIMITIVETYPE type, UINT count, const std::uint8_t* verts, size_t nVerts,
                       const std::uint32_t* idx);
  const Buffer* BoundTexture() const;
  // What the rasteriser may know of the bound texture when tex is its own buffer.
  const TexInfo* BoundTextureInfo(const Buffer* tex);

  Direct3DImpl* m_d3d;
  Link m_link;
  // The parameters in force, with defaults filled in. ResetStates, Present and the display mode
  // query read them.
  D3DPRESENT_PARAMETERS m_pp;
  HWND m_focus = nullptr;           // the focus window it was made for
  HostWindowId m_fullscreenOn = 0;  // the window it shows full screen, 0 for none
  // Counted separately from the target, which is often the same surface.
  SurfaceImpl* m_backBuffer = nullptr;
  // Where drawing and clearing go. It may be the back buffer, a render target texture's level, or
  // null.
  SurfaceImpl* m_target = nullptr;
  D3DVIEWPORT9 m_viewport{};
  DWORD m_rs[256] = {};
  DWORD m_tss[8][33] = {};
  DWORD m_samp[16][14] = {};
  // Each non-null entry holds a reference.
  IDirect3DBaseTexture9* m_textures[8] = {};
  TextureImpl* m_texture0 = nullptr;  // stage 0's texture as what it is (null: none or another kind)
  VertexBufferImpl* m_stream = nullptr;
  UINT m_streamOffset = 0, m_streamStride = 0;
  IndexBufferImpl* m_indices = nullptr;
  DWORD m_fvf = 0;
  bool m_inScene = false;
  // Set through the loss listener and cleared by a successful Reset. Atomic, as is the poll count,
  // so that a report from another thread is seen.
  std::atomic<bool> m_lost{false};
  std::atomic<int> m_lostPolls{0};
  // Default-pool textures, buffers and plain surfaces that are alive. Reset needs it to be 0 once
  // the bindings are gone.
  int m_defaultResources = 0;
  HostPixels m_frame;
};

// Puts the state tables and the vertex format back to their starting values for a new device and
// for Reset. It leaves bindings and viewport alone, so callers deal with those themselves.
void Device::ResetStates() {
  std::memset(m_rs, 0, sizeof(m_rs));
  m_rs[D3DRS_ZENABLE] = m_pp.EnableAutoDepthStencil ? D3DZB_TRUE : D3DZB_FALSE;
  m_rs[D3DRS_FILLMODE] = 3;
  m_rs[D3DRS_SHADEMODE] = 2;
  m_rs[D3DRS_ZWRITEENABLE] = TRUE;
  m_rs[D3DRS_LASTPIXEL] = TRUE;
  m_rs[D3DRS_SRCBLEND] = D3DBLEND_ONE;
  m_rs[D3DRS_DESTBLEND] = D3DBLEND_ZERO;
  m_rs[D3DRS_CULLMODE] = D3DCULL_CCW;
  m_rs[D3DRS_ZFUNC] = D3DCMP_LESSEQUAL;
  m_rs[D3DRS_ALPHAFUNC] = D3DCMP_ALWAYS;
  m_rs[D3DRS_TEXTUREFACTOR] = 0xFFFFFFFFu;
  m_rs[D3DRS_LIGHTING] = TRUE;
  m_rs[D3DRS_COLORVERTEX] = TRUE;
  m_rs[D3DRS_DIFFUSEMATERIALSOURCE] = D3DMCS_COLOR1;
  m_rs[D3DRS_BLENDOP] = D3DBLENDOP_ADD;
  std::memset(m_tss, 0, sizeof(m_tss));
  for (DWORD s = 0; s < 8; ++s) {
    // Stage 0 multiplies texture by diffuse colour while the later stages are off.
    m_tss[s][D3DTSS_COLOROP] = s == 0 ? D3DTOP_MODULATE : D3DTOP_DISABLE;
    m_tss[s][D3DTSS_COLORARG1] = D3DTA_TEXTURE;
    m_tss[s][D3DTSS_COLORARG2] = D3DTA_CURRENT;
    // By default the alpha comes from the texture alone; a program that fades through vertex alpha
    // has to select another operation.
    m_tss[s][D3DTSS_ALPHAOP] = s == 0 ? D3DTOP_SELECTARG1 : D3DTOP_DISABLE;
    m_tss[s][D3DTSS_ALPHAARG1] = D3DTA_TEXTURE;
    m_tss[s][D3DTSS_ALPHAARG2] = D3DTA_CURRENT;
    // Each stage starts with the texture coordinate set of its own number.
    m_tss[s][D3DTSS_TEXCOORDINDEX] = s;
  }
  std::memset(m_samp, 0, sizeof(m_samp));
  for (auto& s : m_samp) {
    s[D3DSAMP_ADDRESSU] = s[D3DSAMP_ADDRESSV] = s[D3DSAMP_ADDRESSW] = D3DTADDRESS_WRAP;
    s[D3DSAMP_MAGFILTER] = s[D3DSAMP_MINFILTER] = D3DTEXF_POINT;
    s[D3DSAMP_MIPFILTER] = D3DTEXF_NONE;
  }
  m_fvf = 0;
}

// Gathers what the rasteriser needs from the three state tables into one plain value. Taking it
// once for each draw call means that its triangles are all drawn with the same settings.
RasterState Device::CurrentRasterState() const {
  RasterState r;
  r.colorOp = m_tss[0][D3DTSS_COLOROP];
  r.colorArg1 = m_tss[0][D3DTSS_COLORARG1];
  r.colorArg2 = m_tss[0][D3DTSS_COLORARG2];
  r.alphaOp = m_tss[0][D3DTSS_ALPHAOP];
  r.alphaArg1 = m_tss[0][D3DTSS_ALPHAARG1];
  r.alphaArg2 = m_tss[0][D3DTSS_ALPHAARG2];
  r.textureFactor = m_rs[D3DRS_TEXTUREFACTOR];
  r.addressU = m_samp[0][D3DSAMP_ADDRESSU];
  r.addressV = m_samp[0][D3DSAMP_ADDRESSV];
  r.alphaBlend = m_rs[D3DRS_ALPHABLENDENABLE] != 0;
  r.srcBlend = m_rs[D3DRS_SRCBLEND];
  r.destBlend = m_rs[D3DRS_DESTBLEND];
  r.alphaTest = m_rs[D3DRS_ALPHATESTENABLE] != 0;
  r.alphaFunc = m_rs[D3DRS_ALPHAFUNC];
  r.alphaRef = m_rs[D3DRS_ALPHAREF];
  return r;
}

const Buffer* Device::BoundTexture() const {
  TextureImpl* t = m_texture0;
  if (!t) return nullptr;
  // A texture that is also the current target is sampled from a copy of itself.
  return &t->buffer;
}

const TexInfo* Device::BoundTextureInfo(const Buffer* tex) {
  TextureImpl* t = m_texture0;
  // A copied buffer has another address, so it gets no information. What is known about the
  // texture is tied to its own buffer and must not be applied to a copy.
  if (!t || tex != &t->buffer) return nullptr;
  return t->info.For(t->buffer);
}

HRESULT Device::Present(const RECT*, const RECT*, HWND, const void*) {
  // A lost device shows nothing, and the program learns of the loss here first, since drawing and
  // Clear still report success.
  if (m_lost.load()) return D3DERR_DEVICELOST;
  if (!m_backBuffer) return D3DERR_INVALIDCALL;
  // Converted straight into the buffer the host keeps, at the size the display shows it
  // at: one pass over the pixels.
  const Buffer& back = m_backBuffer->owned;
  const HostPictureSize picture = HostFramePictureSize(back.width, back.height);
  // The full back buffer is the source; the source and destination rectangles given to Present
  // have no influence.
  ToXRGBRect(back, nullptr, 0, 0, back.width, back.height, picture.width, picture.height, m_frame);
  HostPresentFrameSwap(m_frame, back.width, back.height, picture);
  // Paces the program to the display. It comes after the frame is handed over, so the wait does
  // not delay the picture.
  if (m_pp.PresentationInterval != D3DPRESENT_INTERVAL_IMMEDIATE) HostWaitVBlank();
  return D3D_OK;
}

HRESULT Device::Reset(D3DPRESENT_PARAMETERS* pp) {
  if (!pp) return D3DERR_INVALIDCALL;
  // Too early: TestCooperativeLevel has not yet used up its polls. Nothing has been changed at
  // this point. A device that is not lost passes and may be reset at will.
  if (m_lost.load() && m_lostPolls.load() > 0) return D3DERR_DEVICELOST;
  // The device's own bindings go first; what stays alive is held by the program.
  ReleaseBindings();
  // Two reasons to refuse: the program still has default-pool resources, or it holds a reference
  // to the back buffer beyond the device's own one.
  if (m_defaultResources > 0 || (m_backBuffer && m_backBuffer->GetRefCount() > 1)) {
    // The back buffer becomes the target again so that drawing can go on after the refusal. The
    // other bindings stay dropped.
    SetTarget(m_backBuffer);
    return D3DERR_INVALIDCALL;
  }
  // Worked on as a copy, so the caller's structure is untouched if the parameters turn out to be
  // invalid.
  D3DPRESENT_PARAMETERS np = *pp;
  if (np.BackBufferCount == 0) np.BackBufferCount = 1;
  if (np.Windowed) {
    if (np.BackBufferWidth == 0) np.BackBufferWidth = kDefaultClientWidth;
    if (np.BackBufferHeight == 0) np.BackBufferHeight = kDefaultClientHeight;
    if (np.BackBufferFormat == D3DFMT_UNKNOWN) np.BackBufferFormat = D3DFMT_X8R8G8B8;
  }
  Fmt f;
  if (!FmtFromD3D(np.BackBufferFormat, f) || np.BackBufferWidth == 0 || np.BackBufferHeight == 0)
    return D3DERR_INVALIDCALL;
  if (m_backBuffer) {
    m_backBuffer->Release();
    m_backBuffer = nullptr;
  }
  // Stored before ResetStates and CreateBackBuffer, which both read the parameters from here.
  m_pp = np;
  *pp = np;
  ResetStates();
  // A scene left open when the device was lost ends here; otherwise the next BeginScene would be
  // refused.
  m_inScene = false;
  if (!CreateBackBuffer()) return D3DERR_INVALIDCALL;
  // Cleared only once the new back buffer exists, so a failed Reset leaves a lost device lost.
  m_lost.store(false);
  ShowOnHost(&np);
  return D3D_OK;
}

// Checks the request against the controls, reserves video memory for the default pool and only
// then builds the texture. A refusal leaves the output null.
HRESULT Device::MakeTexture(UINT Width, UINT Height, UINT Levels, DWORD Usage, D3DFORMAT Format, D3DPOOL Pool,
                            IDirect3DTexture9** pp, bool cleared) {
  if (!pp) return D3DERR_INVALIDCALL;
  *pp = nullptr;
  Fmt f;
  if (!FmtFromD3D(Format, f)) return D3DERR_INVALIDCALL;
  Controls c = GetControls();
  // A level count of 0, which asks Direct3D for a full chain, is accepted and gives one level.
  if (Width == 0 || Height == 0 || Width > c.maxTextureWidth || Height > c.maxTextureHeight || Levels > 1)
    return D3DERR_INVALIDCALL;
  if ((c.pow2 && (!IsPow2(Width) || !IsPow2(Height))) || (c.squareOnly && Width != Height)) return D3DERR_INVALIDCALL;
  // Render targets live in the default pool, so a Reset cannot go through while one is alive.
  if ((Usage & D3DUSAGE_RENDERTARGET) && Pool != D3DPOOL_DEFAULT) return D3DERR_INVALIDCALL;
  if ((Usage & (D3DUSAGE_RENDERTARGET | D3DUSAGE_DYNAMIC)) && Pool == D3DPOOL_MANAGED) return D3DERR_INVALIDCALL;
  if (Pool == D3DPOOL_SCRATCH && (Usage & D3DUSAGE_RENDERTARGET)) return D3DERR_INVALIDCALL;
  D3DSURFACE_DESC d{Format, D3DRTYPE_TEXTURE, Usage, Pool, D3DMULTISAMPLE_NONE, 0, Width, Height};
  // Widened to 64 bits before multiplying. A 256 by 256 texture at 4 bytes a pixel comes to 262144
  // bytes.
  const std::uint64_t bytes = std::uint64_t{Width} * Height * static_cast<std::uint64_t>(BytesPerPixel(f));
  // Reserved before the object exists, so a refusal has nothing to undo.
  if (Pool == D3DPOOL_DEFAULT && !ReserveVideoMemory(bytes)) return D3DERR_OUTOFVIDEOMEMORY;
  auto* t = new TextureImpl(m_link, d, f, cleared);
  // Recorded so that the destructor returns exactly what was reserved.
  if (Pool == D3DPOOL_DEFAULT) t->videoBytes = bytes;
  *pp = t;
  return D3D_OK;
}

HRESULT Device::CreateOffscreenPlainSurface(UINT Width, UINT Height, D3DFORMAT Format, D3DPOOL Pool,
                                            IDirect3DSurface9** pp, HANDLE*) {
  if (!pp) return D3DERR_INVALIDCALL;
  *pp = nullptr;
  Fmt f;
  if (!FmtFromD3D(Format, f) || Width == 0 || Height == 0 || Width > 16384 || Height > 16384 || Pool == D3DPOOL_MANAGED)
    return D3DERR_INVALIDCALL;
  const std::uint64_t bytes = std::uint64_t{Width} * Height * static_cast<std::uint64_t>(BytesPerPixel(f));
  if (Pool == D3DPOOL_DEFAULT && !ReserveVideoMemory(bytes)) return D3DERR_OUTOFVIDEOMEMORY;
  D3DSURFACE_DESC d{Format, D3DRTYPE_SURFACE, 0, Pool, D3DMULTISAMPLE_NONE, 0, Width, Height};
  auto* s = new SurfaceImpl(m_link, nullptr, d, nullptr, false);
  s->owned.Allocate(static_cast<int>(Width), static_cast<int>(Height), f);
  // The surface owns its pixels; the pointer is set here because the member has no address before
  // construction.
  s->buffer = &s->owned;
  if (Pool == D3DPOOL_DEFAULT) s->videoBytes = bytes;
  *pp = s;
  return D3D_OK;
}

// Copies pixels one to one from system memory to video memory. A null rectangle means the whole
// source and a null point the top-left corner; nothing is clipped, so a copy that does not fit is
// refused whole.
HRESULT Device::UpdateSurface(IDirect3DSurface9* src, const RECT* srcRect, IDirect3DSurface9* dst,
                              const POINT* dstPoint) {
  auto* s = dynamic_cast<SurfaceImpl*>(src);
  auto* d = dynamic_cast<SurfaceImpl*>(dst);
  if (!s || !d || !s->buffer || !d->buffer) return D3DERR_INVALIDCALL;
  if (s->m_desc.Pool != D3DPOOL_SYSTEMMEM || d->m_desc.Pool != D3DPOOL_DEFAULT) return D3DERR_INVALIDCALL;
  // No conversion takes place, so both sides need the same pixel format.
  if (s->buffer->fmt != d->buffer->fmt) return D3DERR_INVALIDCALL;
  RECT r = srcRect ? *srcRect : RECT{0, 0, s->buffer->width, s->buffer->height};
  POINT p = dstPoint ? *dstPoint : POINT{0, 0};
  if (r.left < 0 || r.top < 0 || r.right > s->buffer->width || r.bottom > s->buffer->height || r.left >= r.right ||
      r.top >= r.bottom)
    return D3DERR_INVALIDCALL;
  const int w = r.right - r.left, h = r.bottom - r.top;
  // The source rectangle's size has to fit at the destination point: 10, 10 to 20, 30 is 10 wide
  // and 20 high, so at 5, 5 it needs a destination of at least 15 by 25.
  if (p.x < 0 || p.y < 0 || p.x + w > d->buffer->width || p.y + h > d->buffer->height) return D3DERR_INVALIDCALL;
  // After the checks, so wrong arguments are reported even on a lost device. The copy itself is
  // skipped and still counts as a success.
  if (m_lost.load()) return D3D_OK;
  BlitRaw(*d->buffer, p.x, p.y, w, h, *s->buffer, r.left, r.top, w, h, KeyMode::None, 0);
  return D3D_OK;
}

// Reads back a whole render target. Pool, format and size must match because there is neither a
// rectangle nor any scaling.
HRESULT Device::GetRenderTargetData(IDirect3DSurface9* rt, IDirect3DSurface9* dst) {
  auto* s = dynamic_cast<SurfaceImpl*>(rt);
  auto* d = dynamic_cast<SurfaceImpl*>(dst);
  if (!s || !d || !s->buffer || !d->buffer || !s->renderTarget) return D3DERR_INVALIDCALL;
  if (d->m_desc.Pool != D3DPOOL_SYSTEMMEM || s->buffer->fmt != d->buffer->fmt || s->buffer->width != d->buffer->width ||
      s->buffer->height != d->buffer->height)
    return D3DERR_INVALIDCALL;
  // Unlike UpdateSurface this reports the loss, since the caller would otherwise take stale pixels
  // for the picture.
  if (m_lost.load()) return D3DERR_DEVICELOST;
  BlitRaw(*d->buffer, 0, 0, s->buffer->width, s->buffer->height, *s->buffer, 0, 0, s->buffer->width, s->buffer->height,
          KeyMode::None, 0);
  return D3D_OK;
}

HRESULT Device::Clear(DWORD Count, const D3DRECT* pRects, DWORD Flags, D3DCOLOR Color, float, DWORD) {
  if (!m_target) return D3DERR_INVALIDCALL;
  // Count and pointer have to agree: both given, or neither for the whole viewport.
  if ((Count && !pRects) || (!Count && pRects)) return D3DERR_INVALIDCALL;
  if (m_lost.load() || !(Flags & D3DCLEAR_TARGET)) return D3D_OK;
  Buffer& b = *m_target->buffer;
  // The colour is converted once to the target's own format, so the fills write ready-made pixel
  // values.
  const std::uint32_t raw = FromARGB(b.fmt, Color);
  const int vx0 = static_cast<int>(m_viewport.X), vy0 = static_cast<int>(m_viewport.Y);
  const int vx1 = vx0 + static_cast<int>(m_viewport.Width), vy1 = vy0 + static_cast<int>(m_viewport.Height);
  if (!Count) {
    FillRaw(b, vx0, vy0, vx1, vy1, raw);
    return D3D_OK;
  }
  for (DWORD i = 0; i < Count; ++i) {
    const D3DRECT& r = pRects[i];
    // Each rectangle is cut to the viewport: with a viewport from 0 to 640, one from -10 to 100
    // fills 0 to 100.
    FillRaw(b, std::max<int>(r.x1, vx0), std::max<int>(r.y1, vy0), std::min<int>(r.x2, vx1), std::min<int>(r.y2, vy1),
            raw);
  }
  return D3D_OK;
}

// The common end of the three draw calls. It gets vertex bytes, the number of vertices that may be
// read and, for indexed draws, a list of vertex numbers; without a list, vertices are taken in
// order. All checks come before the first pixel, so a refused call draws nothing.
HRESULT Device::DrawVertices(D3DPRIMITIVETYPE type, UINT count, const std::uint8_t* verts, size_t nVerts,
                             const std::uint32_t* idx) {
  if (m_fvf != (D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1)) return D3DERR_INVALIDCALL;
  if (!m_target) return D3DERR_INVALIDCALL;
  size_t need;
  switch (type) {
    case D3DPT_TRIANGLELIST:
      need = size_t{count} * 3;
      break;
    case D3DPT_TRIANGLESTRIP:
    case D3DPT_TRIANGLEFAN:
      // Each triangle after the first adds one vertex to the two it shares.
      need = size_t{count} + 2;
      break;
    default:
      return D3DERR_INVALIDCALL;
  }
  if (count == 0) return D3D_OK;
  // Every vertex the call names must lie inside the buffer.
  for (size_t i = 0; i < need; ++i)
    if ((idx ? size_t{idx[i]} : i) >= nVerts) return D3DERR_INVALIDCALL;
  // Drawing on a lost device is a silent success, but only after the checks above, so a faulty
  // call fails in either state.
  if (m_lost.load()) return D3D_OK;
  auto vert = [&](size_t i) {
    Vertex v;
    // Copied out byte by byte, because the caller's data need not be aligned for a Vertex.
    std::memcpy(&v, verts + (idx ? size_t{idx[i]} : i) * sizeof(Vertex), sizeof(Vertex));
    return v;
  };
  const RasterState rs = CurrentRasterState();
  const Buffer* tex = BoundTexture();
  Buffer texCopy;
  // Reading and writing the same pixels would let the first triangle change what later ones
  // sample. The copy freezes the texture as it was when the call began.
  if (tex && tex == m_target->buffer) {
    texCopy = *tex;
    tex = &texCopy;
  }
  Buffer& target = *m_target->buffer;
  const RECT clip{static_cast<LONG>(m_viewport.X), static_cast<LONG>(m_viewport.Y),
                  static_cast<LONG>(m_viewport.X + m_viewport.Width),
                  static_cast<LONG>(m_viewport.Y + m_viewport.Height)};
  const DWORD cull = m_rs[D3DRS_CULLMODE];
  auto culled = [&](const Vertex& a, const Vertex& b, const Vertex& c) {
    if (cull != D3DCULL_CW && cull != D3DCULL_CCW) return false;
    // Twice the signed area. With y running down, corners (0,0), (10,0), (0,10) give 100 and run
    // clockwise on the screen, so the default CCW mode keeps them. A triangle of zero area is not
    // culled.
    double cross = (double{b.x} - a.x) * (double{c.y} - a.y) - (double{b.y} - a.y) * (double{c.x} - a.x);
    return cull == D3DCULL_CCW ? cross < 0 : cross > 0;
  };
  // Two strip triangles form a rectangle in the usual sprite case, so they go to the rasteriser as
  // one quad. The first triangle's winding decides for both.
  if (type == D3DPT_TRIANGLESTRIP && count == 2) {
    Vertex q[4] = {vert(0), vert(1), vert(2), vert(3)};
    if (!culled(q[0], q[1], q[2])) DrawQuad(target, clip, tex, rs, q, BoundTextureInfo(tex));
    return D3D_OK;
  }
  for (UINT t = 0; t < count; ++t) {
    Vertex a, b, c;
    if (type == D3DPT_TRIANGLELIST) {
      a = vert(3 * size_t{t});
      b = vert(3 * size_t{t} + 1);
      c = vert(3 * size_t{t} + 2);
    } else if (type == D3DPT_TRIANGLESTRIP) {
      a = vert(t);
      b = vert(t + 1);
      c = vert(t + 2);
      if (t & 1) std::swap(a, b);  // odd strip triangles keep the first one's winding
    } else {
      // A fan turns around its first vertex: triangle 0 uses vertices 0, 1, 2 and triangle 1 uses
      // 0, 2, 3.
      a = vert(0);
      b = vert(t + 1);
      c = vert(t + 2);
    }
    if (!culled(a, b, c)) DrawTriangle(target, clip, tex, rs, a, b, c);
  }
  return D3D_OK;
}

HRESULT Device::DrawPrimitive(D3DPRIMITIVETYPE type, UINT start, UINT count) {
  // The stride has to equal the vertex size, since DrawVertices steps through the bytes by that
  // size.
  if (!m_stream || m_streamStride != sizeof(Vertex)) return D3DERR_INVALIDCALL;
  const size_t bytes = m_stream->data.size();
  if (m_streamOffset > bytes) return D3DERR_INVALIDCALL;
  // Whole vertices after the stream offset; trailing bytes of a partial one do not count.
  const size_t total = (bytes - m_streamOffset) / sizeof(Vertex);
  if (start > total) return D3DERR_INVALIDCALL;
  // The pointer is moved to the start vertex and the count reduced to match, so DrawVertices can
  // number its vertices from 0.
  return DrawVertices(type, count, m_stream->data.data() + m_streamOffset + size_t{start} * sizeof(Vertex),
                      total - start, nullptr);
}

// Turns 16-bit or 32-bit indices plus the base into absolute 32-bit vertex numbers, then leaves
// the drawing to DrawVertices.
HRESULT Device::DrawIndexedPrimitive(D3DPRIMITIVETYPE type, INT base, UINT, UINT, UINT startIndex, UINT count) {
  if (!m_stream || !m_indices || m_streamStride != sizeof(Vertex)) return D3DERR_INVALIDCALL;
  const size_t bytes = m_stream->data.size();
  if (m_streamOffset > bytes) return D3DERR_INVALIDCALL;
  const size_t total = (bytes - m_streamOffset) / sizeof(Vertex);
  const size_t need = type == D3DPT_TRIANGLELIST ? size_t{count} * 3 : size_t{count} + 2;
  const bool wide = m_indices->desc.Format == D3DFMT_INDEX32;
  const size_t isz = wide ? 4 : 2;
  const size_t nIdx = m_indices->data.size() / isz;
  // Written as a subtraction to avoid overflow. With 6 indices and a start of 3, one listed
  // triangle needs 3 and just fits; two would need 6 and are refused.
  if (startIndex > nIdx || need > nIdx - startIndex) return D3DERR_INVALIDCALL;
  std::uint32_t small[8];
  std::vector<std::uint32_t> large;
  std::uint32_t* idx = small;
  // Eight entries cover a quad as a list (6 indices) or a strip (4) without a heap allocation.
  if (need > 8) {
    large.resize(need);
    idx = large.data();
  }
  for (size_t i = 0; i < need; ++i) {
    const std::uint8_t* at = m_indices->data.data() + (startIndex + i) * isz;
    std::uint32_t k = 0;
    if (wide) {
      std::memcpy(&k, at, 4);
    } else {
      std::uint16_t k16;
      std::memcpy(&k16, at, 2);
      k = k16;
    }
    // Signed 64-bit arithmetic, as the base may be negative: index 5 with base -6 gives -1, which
    // must not wrap to a large valid-looking number.
    std::int64_t vi = std::int64_t{k} + base;
    // An index outside the stream becomes the largest 32-bit value, which DrawVertices finds
    // beyond the vertex count and answers by refusing the whole call.
    idx[i] = (vi < 0 || vi >= static_cast<std::int64_t>(total)) ? 0xFFFFFFFFu : static_cast<std::uint32_t>(vi);
  }
  return DrawVertices(type, count, m_stream->data.data() + m_streamOffset, total, idx);
}

HRESULT Device::DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT count, const void* data, UINT stride) {
  if (!data || stride != sizeof(Vertex)) return D3DERR_INVALIDCALL;
  const size_t need = type == D3DPT_TRIANGLELIST ? size_t{count} * 3 : size_t{count} + 2;
  // As in Direct3D, the stream source is unset afterwards.
  SetStreamSource(0, nullptr, 0, 0);
  // The size of the caller's array is unknown, so the number of vertices needed is passed as the
  // number available; the caller must supply that many.
  return DrawVertices(type, count, static_cast<const std::uint8_t*>(data), need, nullptr);
}

HRESULT Direct3DImpl::CreateDevice(UINT Adapter, D3DDEVTYPE DeviceType, HWND hFocusWindow, DWORD BehaviorFlags,
                                   D3DPRESENT_PARAMETERS* pp, IDirect3DDevice9** ppDevice) {
  if (!ppDevice || !pp) return D3DERR_INVALIDCALL;
  *ppDevice = nullptr;
  if (Adapter != 0) return D3DERR_INVALIDCALL;
  if (DeviceType != D3DDEVTYPE_HAL) return D3DERR_NOTAVAILABLE;
  Controls c = GetControls();
  if ((BehaviorFlags & D3DCREATE_HARDWARE_VERTEXPROCESSING) && c.refuseHardwareVP) return D3DERR_NOTAVAILABLE;
  const DWORD vp = BehaviorFlags & (D3DCREATE_HARDWARE_VERTEXPROCESSING | D3DCREATE_SOFTWARE_VERTEXPROCESSING |
                                    D3DCREATE_MIXED_VERTEXPROCESSING);
  // A single set bit is required. Hardware and software together are 0x60, and 0x60 & 0x5F leaves
  // 0x40, so the pair is refused; 0x40 alone leaves 0.
  if (vp == 0 || (vp & (vp - 1))) return D3DERR_INVALIDCALL;
  D3DPRESENT_PARAMETERS np = *pp;
  if (np.BackBufferCount == 0) np.BackBufferCount = 1;
  if (np.BackBufferCount > 3 || np.MultiSampleType != D3DMULTISAMPLE_NONE) return D3DERR_INVALIDCALL;
  if (np.Windowed) {
    if (np.BackBufferWidth == 0) np.BackBufferWidth = kDefaultClientWidth;
    if (np.BackBufferHeight == 0) np.BackBufferHeight = kDefaultClientHeight;
    if (np.BackBufferFormat == D3DFMT_UNKNOWN) np.BackBufferFormat = D3DFMT_X8R8G8B8;
  } else {
    if (np.BackBufferWidth == 0 || np.BackBufferHeight == 0) return D3DERR_INVALIDCALL;
    // Zero leaves the rate to the device; 60 is the one rate the mode list offers.
    if (np.FullScreen_RefreshRateInHz != 0 && np.FullScreen_RefreshRateInHz != 60) return D3DERR_INVALIDCALL;
  }
  Fmt f;
  if (!FmtFromD3D(np.BackBufferFormat, f) || f == Fmt::A8R8G8B8) return D3DERR_INVALIDCALL;
  auto* dev = new Device(this, np, hFocusWindow);
  // The format has been checked above, so what can still fail here is the allocation.
  if (!dev->CreateBackBuffer()) {
    dev->Release();
    return D3DERR_OUTOFVIDEOMEMORY;
  }
  // Only after the back buffer exists, so a failed creation does not take over the display. The
  // parameters are written back afterwards with the defaults filled in.
  dev->ShowOnHost(&np);
  *pp = np;
  *ppDevice = dev;
  return D3D_OK;
}

// --- Resource methods ---------------------------------------------------------------------------
template <class T>
HRESULT LinkedDevice(const Link& link, IDirect3DDevice9** pp) {
  if (!pp) return D3DERR_INVALIDCALL;
  *pp = nullptr;
  // The device cleared its link when it went, so a resource that outlived it reports a failure
  // here and not a dangling pointer.
  if (!link || !link->dev) return D3DERR_INVALIDCALL;
  link->dev->AddRef();
  *pp = link->dev;
  return D3D_OK;
}

// Does nothing for other pools or once the device is gone, so destructors may call it at any time.
// The pool must be the same at both ends, or the count drifts.
void CountDefault(const Link& link, D3DPOOL pool, int delta) {
  if (pool != D3DPOOL_DEFAULT || !link || !link->dev) return;
  if (delta > 0)
    link->dev->AddDefaultResource();
  else
    link->dev->RemoveDefaultResource();
}

SurfaceImpl::SurfaceImpl(Link l, Buffer* buf, D3DSURFACE_DESC desc, TextureImpl* tex, bool rt)
    : buffer(buf), m_desc(desc), container(tex), renderTarget(rt), link(std::move(l)) {
  // The back buffer belongs to the device and does not block a Reset by itself.
  if (!tex && !rt) CountDefault(link, desc.Pool, +1);
}

SurfaceImpl::~SurfaceImpl() {
  if (videoBytes) FreeVideoMemory(videoBytes);
  // The test mirrors the constructor's, so a surface is counted out only if it was counted in.
  if (!container && !renderTarget) CountDefault(link, m_desc.Pool, -1);
}

ULONG SurfaceImpl::AddRef() { return container ? container->AddRef() : IUnknown::AddRef(); }
ULONG SurfaceImpl::Release() { return container ? container->Release() : IUnknown::Release(); }
HRESULT SurfaceImpl::GetDevice(IDirect3DDevice9** pp) { return LinkedDevice<SurfaceImpl>(link, pp); }

HRESULT SurfaceImpl::LockRect(D3DLOCKED_RECT* out, const RECT* r, DWORD) {
  // One lock at a time for the whole surface, even if the rectangles would not overlap.
  if (!out || !buffer || locked) return D3DERR_INVALIDCALL;
  // Texture levels in video memory lock only when dynamic; the back buffer only
  // when it was made lockable; plain surfaces always.
  if (container && m_desc.Pool == D3DPOOL_DEFAULT && !(m_desc.Usage & D3DUSAGE_DYNAMIC)) return D3DERR_INVALIDCALL;
  if (!container && renderTarget && !lockable) return D3DERR_INVALIDCALL;
  int x = 0, y = 0;
  if (r) {
    if (r->left < 0 || r->top < 0 || r->right > buffer->width || r->bottom > buffer->height || r->left >= r->right ||
        r->top >= r->bottom)
      return D3DERR_INVALIDCALL;
    x = r->left;
    y = r->top;
  }
  // A fill that was put off must reach memory before the program sees the pixels; otherwise it
  // would read old contents, and a later fill could overwrite what it wrote.
  Settle(*buffer);
  out->Pitch = buffer->pitch;
  // The offset is rows first, then pixels: a rectangle starting at 10, 5 with 4 bytes a pixel
  // begins 40 bytes into row 5.
  out->pBits = buffer->Row(y) + x * BytesPerPixel(buffer->fmt);
  locked = true;
  buffer->Touch();  // the holder of the lock may write
  return D3D_OK;
}

HRESULT SurfaceImpl::UnlockRect() {
  if (!locked) return D3DERR_INVALIDCALL;
  locked = false;
  return D3D_OK;
}

TextureImpl::TextureImpl(Link l, D3DSURFACE_DESC d, Fmt fmt, bool cleared) : link(std::move(l)), desc(d) {
  buffer.Allocate(static_cast<int>(d.Width), static_cast<int>(d.Height), fmt, cleared);
  D3DSURFACE_DESC sd = d;
  sd.Type = D3DRTYPE_SURFACE;
  // The level is given this texture as its container, so it does not count itself; the texture is
  // counted once, below.
  level0 = new SurfaceImpl(link, &buffer, sd, this, (d.Usage & D3DUSAGE_RENDERTARGET) != 0);
  CountDefault(link, d.Pool, +1);
}

TextureImpl::~TextureImpl() {
  // The level surface shares this object's count; it goes with it.
  level0->container = nullptr;
  level0->renderTarget = true;  // nothing of its own to uncount
  delete level0;
  if (videoBytes) FreeVideoMemory(videoBytes);
  CountDefault(link, desc.Pool, -1);
}

HRESULT TextureImpl::GetDevice(IDirect3DDevice9** pp) { return LinkedDevice<TextureImpl>(link, pp); }

// The bytes start as zeros, so drawing from a buffer that was never filled reads defined data.
template <class Interface, class Desc, D3DRESOURCETYPE kType>
BufferImpl<Interface, Desc, kType>::BufferImpl(Link l, const Desc& d) : link(std::move(l)), desc(d), data(d.Size, 0) {
  CountDefault(link, desc.Pool, +1);
}
template <class Interface, class Desc, D3DRESOURCETYPE kType>
BufferImpl<Interface, Desc, kType>::~BufferImpl() {
  CountDefault(link, desc.Pool, -1);
}
template <class Interface, class Desc, D3DRESOURCETYPE kType>
HRESULT BufferImpl<Interface, Desc, kType>::GetDevice(IDirect3DDevice9** pp) {
  return LinkedDevice<BufferImpl>(link, pp);
}

}  // namespace

// For callers that overwrite every texel anyway and can save the clearing. A device of another
// kind gets an ordinary CreateTexture, and a null device is an invalid call.
HRESULT CreateUnclearedTexture(IDirect3DDevice9* device, UINT width, UINT height, DWORD usage, D3DFORMAT format,
                               D3DPOOL pool, IDirect3DTexture9** pp) {
  if (auto* ours = dynamic_cast<Device*>(device))
    return ours->MakeTexture(width, height, 1, usage, format, pool, pp, false);
  return device ? device->CreateTexture(width, height, 1, usage, format, pool, pp, nullptr) : D3DERR_INVALIDCALL;
}

// The pixels are read or written directly from here on: a pending fill is written first.
Buffer* TextureBuffer(IDirect3DTexture9* tex) {
  // A null or foreign texture gives null, so callers must test the result.
  auto* t = dynamic_cast<TextureImpl*>(tex);
  if (t) Settle(t->buffer);
  return t ? &t->buffer : nullptr;
}

Buffer* SurfaceBuffer(IDirect3DSurface9* surface) {
  auto* s = dynamic_cast<SurfaceImpl*>(surface);
  if (s && s->buffer) Settle(*s->buffer);
  // May be null for a foreign surface. The pointer belongs to the surface or its texture and is
  // valid only while that is alive.
  return s ? s->buffer : nullptr;
}

}  // namespace gfxsw

IDirect3D9* Direct3DCreate9(UINT SDKVersion) {
  // The availability control lets a missing Direct3D be simulated; a caller cannot tell that case
  // from a wrong version number.
  if (SDKVersion != D3D_SDK_VERSION || !gfxsw::GetControls().direct3DAvailable) return nullptr;
  return new gfxsw::Direct3DImpl();
}
