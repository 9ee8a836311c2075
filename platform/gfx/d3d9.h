// Direct3D 9 as the drawing layer uses it, declared for this platform layer and
// rendered in software (no graphics card involved). Names, argument orders and the
// numbers that can show up in logs are the standard ones, so that code written
// against Direct3D 9 compiles and behaves as it did.
//
// What the software device does:
// - one adapter, device type HAL, no power-of-two or square-only texture limits,
//   textures up to 8192x8192, dynamic textures;
// - formats X8R8G8B8, A8R8G8B8, R5G6B5, A1R5G5B5 (and X1R5G5B5) for render targets,
//   textures and plain surfaces;
// - pre-transformed vertices (XYZRHW | DIFFUSE | TEX1) drawn as triangle strips or
//   lists, with texture stage 0 (SELECTARG1/2, MODULATE, MODULATE2X/4X, ADD,
//   SUBTRACT, BLEND*ALPHA; arguments DIFFUSE, CURRENT, TEXTURE, TFACTOR), point
//   sampling with WRAP or CLAMP addressing, alpha blending with the standard blend
//   factors and alpha test;
// - device loss that tests provoke (see gfxcontrol.h): Present reports
//   D3DERR_DEVICELOST, TestCooperativeLevel reports D3DERR_DEVICELOST and then
//   D3DERR_DEVICENOTRESET, and Reset fails while D3DPOOL_DEFAULT resources live.
#pragma once

#include "platform/core/wintypes.h"
#include "platform/gfx/unknown.h"

using D3DCOLOR = DWORD;
// Each channel is cut to its low 8 bits before shifting, so a value above 255 loses its high bits
// instead of spilling into the neighbouring channel. ARGB(0x80, 0xFF, 0, 0x10) gives 0x80FF0010,
// and a channel of 256 becomes 0.
constexpr D3DCOLOR D3DCOLOR_ARGB(DWORD a, DWORD r, DWORD g, DWORD b) {
  return ((a & 0xFF) << 24) | ((r & 0xFF) << 16) | ((g & 0xFF) << 8) | (b & 0xFF);
}
// Packs an opaque colour: XRGB(1, 2, 3) is 0xFF010203. The alpha is full rather than zero, so
// blending by source alpha does not make such a colour vanish.
constexpr D3DCOLOR D3DCOLOR_XRGB(DWORD r, DWORD g, DWORD b) { return D3DCOLOR_ARGB(0xFF, r, g, b); }

// Direct3DCreate9 compares this for equality, so an older or newer number gets a null object and
// not a degraded one.
constexpr UINT D3D_SDK_VERSION = 32;
constexpr UINT D3DADAPTER_DEFAULT = 0;

// --- Results ---------------------------------------------------------------------
constexpr HRESULT MAKE_D3DHRESULT(DWORD code) { return static_cast<HRESULT>(0x88760000u | code); }
// Success is the non-negative case. The error codes below have their top bit set and are therefore
// negative as an HRESULT, which is what sign-based success tests rely on.
constexpr HRESULT D3D_OK = S_OK;
// The decimal code lands in the low 16 bits: 2072 is 0x818, so this result shows up in a log as
// 0x88760818.
constexpr HRESULT D3DERR_WRONGTEXTUREFORMAT = MAKE_D3DHRESULT(2072);
constexpr HRESULT D3DERR_UNSUPPORTEDTEXTUREFILTER = MAKE_D3DHRESULT(2082);
constexpr HRESULT D3DERR_DRIVERINTERNALERROR = MAKE_D3DHRESULT(2087);
constexpr HRESULT D3DERR_NOTFOUND = MAKE_D3DHRESULT(2150);
constexpr HRESULT D3DERR_MOREDATA = MAKE_D3DHRESULT(2151);
// The device cannot be used yet and Reset would fail as well; the caller should keep polling
// TestCooperativeLevel. The logged value is 0x88760868.
constexpr HRESULT D3DERR_DEVICELOST = MAKE_D3DHRESULT(2152);
// The next stage after D3DERR_DEVICELOST: the device is still lost, but Reset will now be
// attempted instead of being turned away at once.
constexpr HRESULT D3DERR_DEVICENOTRESET = MAKE_D3DHRESULT(2153);
constexpr HRESULT D3DERR_NOTAVAILABLE = MAKE_D3DHRESULT(2154);
// Returned when the video memory budget cannot cover a default-pool texture or plain surface, and
// by CreateDevice when the back buffer cannot be made.
constexpr HRESULT D3DERR_OUTOFVIDEOMEMORY = MAKE_D3DHRESULT(380);
constexpr HRESULT D3DERR_INVALIDDEVICE = MAKE_D3DHRESULT(2155);
// The general refusal for null output pointers, values out of range and calls made in the wrong
// state. It says nothing about device loss, so repeating the same call does not help.
constexpr HRESULT D3DERR_INVALIDCALL = MAKE_D3DHRESULT(2156);
constexpr HRESULT D3DERR_WASSTILLDRAWING = MAKE_D3DHRESULT(540);

// --- Enumerations --------------------------------------------------------------------
enum D3DFORMAT {
  // As a windowed back buffer format it asks for the default, X8R8G8B8. Vertex buffers also report
  // it, since their layout is given by an FVF and not by a pixel format.
  D3DFMT_UNKNOWN = 0,
  D3DFMT_R8G8B8 = 20,
  // Usable for textures and plain surfaces, but CreateDevice refuses it as a back buffer format;
  // X8R8G8B8 is the 32-bit choice there.
  D3DFMT_A8R8G8B8 = 21,
  D3DFMT_X8R8G8B8 = 22,
  D3DFMT_R5G6B5 = 23,
  D3DFMT_X1R5G5B5 = 24,
  D3DFMT_A1R5G5B5 = 25,
  D3DFMT_A4R4G4B4 = 26,
  D3DFMT_P8 = 41,
  D3DFMT_D16 = 80,
  // Two bytes for each index, against four for D3DFMT_INDEX32. CreateIndexBuffer takes just these
  // two formats, and the draw code picks its index step from them.
  D3DFMT_INDEX16 = 101,
  D3DFMT_INDEX32 = 102,
  // Widens the range of values the enum can hold, so that a number from a 32-bit field can be cast
  // to it. The same entry serves this purpose in the enums below and is not a real choice.
  D3DFMT_FORCE_DWORD = 0x7FFFFFFF
};

// The device type is checked on creation and in capability queries; anything but HAL is turned
// down.
enum D3DDEVTYPE { D3DDEVTYPE_HAL = 1, D3DDEVTYPE_REF = 2, D3DDEVTYPE_SW = 3, D3DDEVTYPE_FORCE_DWORD = 0x7FFFFFFF };

enum D3DPOOL {
  // Counts against the video memory budget for textures and plain surfaces. Live resources of this
  // pool that the program made must be released before Reset.
  D3DPOOL_DEFAULT = 0,
  // Survives a Reset, as it is not counted as a default-pool resource. It cannot be combined with
  // render target or dynamic usage, nor used for plain surfaces.
  D3DPOOL_MANAGED = 1,
  // The program's side of a transfer: UpdateSurface reads from this pool and GetRenderTargetData
  // writes to it. It uses no video memory budget and does not block Reset.
  D3DPOOL_SYSTEMMEM = 2,
  D3DPOOL_SCRATCH = 3,
  D3DPOOL_FORCE_DWORD = 0x7FFFFFFF
};

// Each resource class reports its own value through GetType. CheckDeviceFormat has a positive
// answer for surfaces and textures alone.
enum D3DRESOURCETYPE {
  D3DRTYPE_SURFACE = 1,
  D3DRTYPE_VOLUME = 2,
  D3DRTYPE_TEXTURE = 3,
  D3DRTYPE_VOLUMETEXTURE = 4,
  D3DRTYPE_CUBETEXTURE = 5,
  D3DRTYPE_VERTEXBUFFER = 6,
  D3DRTYPE_INDEXBUFFER = 7,
  D3DRTYPE_FORCE_DWORD = 0x7FFFFFFF
};

// CreateDevice refuses a back buffer with any other sample type.
enum D3DMULTISAMPLE_TYPE { D3DMULTISAMPLE_NONE = 0, D3DMULTISAMPLE_FORCE_DWORD = 0x7FFFFFFF };

// Present shows the whole of a single back buffer whichever effect is chosen, so the choice
// changes nothing in the picture.
enum D3DSWAPEFFECT {
  D3DSWAPEFFECT_DISCARD = 1,
  D3DSWAPEFFECT_FLIP = 2,
  D3DSWAPEFFECT_COPY = 3,
  D3DSWAPEFFECT_FORCE_DWORD = 0x7FFFFFFF
};

enum D3DBACKBUFFER_TYPE { D3DBACKBUFFER_TYPE_MONO = 0, D3DBACKBUFFER_TYPE_FORCE_DWORD = 0x7FFFFFFF };

// The draw calls accept the three triangle kinds and refuse points and lines. A list takes three
// vertices for each triangle, while strips and fans take two more than the triangle count: two
// triangles need 6 vertices as a list and 4 as a strip.
enum D3DPRIMITIVETYPE {
  D3DPT_POINTLIST = 1,
  D3DPT_LINELIST = 2,
  D3DPT_LINESTRIP = 3,
  D3DPT_TRIANGLELIST = 4,
  D3DPT_TRIANGLESTRIP = 5,
  D3DPT_TRIANGLEFAN = 6,
  D3DPT_FORCE_DWORD = 0x7FFFFFFF
};

// The value is used directly as an index into the device's table of 256 states. Any state below
// 256 can be set and read back, but drawing consults just the blend, alpha test, texture factor
// and cull states.
enum D3DRENDERSTATETYPE {
  D3DRS_ZENABLE = 7,
  D3DRS_FILLMODE = 8,
  D3DRS_SHADEMODE = 9,
  D3DRS_ZWRITEENABLE = 14,
  D3DRS_ALPHATESTENABLE = 15,
  D3DRS_LASTPIXEL = 16,
  // Source and destination factors start as ONE and ZERO, which replaces the old pixel even if
  // blending is switched on without choosing factors.
  D3DRS_SRCBLEND = 19,
  D3DRS_DESTBLEND = 20,
  D3DRS_CULLMODE = 22,
  D3DRS_ZFUNC = 23,
  D3DRS_ALPHAREF = 24,
  D3DRS_ALPHAFUNC = 25,
  D3DRS_DITHERENABLE = 26,
  D3DRS_ALPHABLENDENABLE = 27,
  D3DRS_FOGENABLE = 28,
  D3DRS_SPECULARENABLE = 29,
  // One ARGB colour for the whole draw, read by stages whose argument is D3DTA_TFACTOR. It starts
  // as opaque white, which leaves a modulated colour as it was.
  D3DRS_TEXTUREFACTOR = 60,
  D3DRS_LIGHTING = 137,
  D3DRS_AMBIENT = 139,
  D3DRS_COLORVERTEX = 141,
  D3DRS_DIFFUSEMATERIALSOURCE = 145,
  D3DRS_BLENDOP = 171,
  D3DRS_FORCE_DWORD = 0x7FFFFFFF
};

// Indexes the second dimension of the per-stage table, which has 33 entries. Values are stored for
// eight stages, while drawing reads the operations and arguments of stage 0.
enum D3DTEXTURESTAGESTATETYPE {
  D3DTSS_COLOROP = 1,
  D3DTSS_COLORARG1 = 2,
  D3DTSS_COLORARG2 = 3,
  D3DTSS_ALPHAOP = 4,
  D3DTSS_ALPHAARG1 = 5,
  D3DTSS_ALPHAARG2 = 6,
  D3DTSS_TEXCOORDINDEX = 11,
  D3DTSS_TEXTURETRANSFORMFLAGS = 24,
  D3DTSS_COLORARG0 = 26,
  D3DTSS_ALPHAARG0 = 27,
  D3DTSS_RESULTARG = 28,
  D3DTSS_FORCE_DWORD = 0x7FFFFFFF
};

// Colour and alpha have separate operations, so a stage can multiply the colours and still take
// its alpha from one argument, as the default stage 0 does.
enum D3DTEXTUREOP {
  D3DTOP_DISABLE = 1,
  D3DTOP_SELECTARG1 = 2,
  D3DTOP_SELECTARG2 = 3,
  D3DTOP_MODULATE = 4,
  D3DTOP_MODULATE2X = 5,
  D3DTOP_MODULATE4X = 6,
  D3DTOP_ADD = 7,
  D3DTOP_ADDSIGNED = 8,
  D3DTOP_ADDSIGNED2X = 9,
  D3DTOP_SUBTRACT = 10,
  D3DTOP_ADDSMOOTH = 11,
  D3DTOP_BLENDDIFFUSEALPHA = 12,
  D3DTOP_BLENDTEXTUREALPHA = 13,
  D3DTOP_BLENDFACTORALPHA = 14,
  D3DTOP_FORCE_DWORD = 0x7FFFFFFF
};

// Texture stage arguments.
constexpr DWORD D3DTA_SELECTMASK = 0x0000000F;
// The low four bits name the source, and the two bits at 0x10 and 0x20 modify it. They are
// combined with OR: the inverted texture colour is D3DTA_TEXTURE | D3DTA_COMPLEMENT, or 0x12.
constexpr DWORD D3DTA_DIFFUSE = 0x00000000;
// The result of the previous stage. Stage 0 has none before it, so there it means the diffuse
// colour.
constexpr DWORD D3DTA_CURRENT = 0x00000001;
constexpr DWORD D3DTA_TEXTURE = 0x00000002;
constexpr DWORD D3DTA_TFACTOR = 0x00000003;
constexpr DWORD D3DTA_SPECULAR = 0x00000004;
constexpr DWORD D3DTA_TEMP = 0x00000005;
constexpr DWORD D3DTA_CONSTANT = 0x00000006;
constexpr DWORD D3DTA_COMPLEMENT = 0x00000010;
constexpr DWORD D3DTA_ALPHAREPLICATE = 0x00000020;

// Indexes the per-sampler table of 14 entries. The two addressing modes of sampler 0 are the
// values that reach the rasteriser.
enum D3DSAMPLERSTATETYPE {
  D3DSAMP_ADDRESSU = 1,
  D3DSAMP_ADDRESSV = 2,
  D3DSAMP_ADDRESSW = 3,
  D3DSAMP_BORDERCOLOR = 4,
  D3DSAMP_MAGFILTER = 5,
  D3DSAMP_MINFILTER = 6,
  D3DSAMP_MIPFILTER = 7,
  D3DSAMP_FORCE_DWORD = 0x7FFFFFFF
};

// WRAP repeats the picture, so a coordinate of 1.25 samples the same place as 0.25; CLAMP holds
// the edge texel instead. These two are the modes the capability record announces.
enum D3DTEXTUREADDRESS {
  D3DTADDRESS_WRAP = 1,
  D3DTADDRESS_MIRROR = 2,
  D3DTADDRESS_CLAMP = 3,
  D3DTADDRESS_BORDER = 4,
  D3DTADDRESS_FORCE_DWORD = 0x7FFFFFFF
};

// The capability record offers point sampling for magnifying and shrinking, and no linear
// filtering.
enum D3DTEXTUREFILTERTYPE { D3DTEXF_NONE = 0, D3DTEXF_POINT = 1, D3DTEXF_LINEAR = 2, D3DTEXF_FORCE_DWORD = 0x7FFFFFFF };

// A factor multiplies the new or the old pixel before the two are added. SRCALPHA with INVSRCALPHA
// at an alpha of one quarter gives a quarter of the new colour plus three quarters of the old.
enum D3DBLEND {
  D3DBLEND_ZERO = 1,
  D3DBLEND_ONE = 2,
  D3DBLEND_SRCCOLOR = 3,
  D3DBLEND_INVSRCCOLOR = 4,
  D3DBLEND_SRCALPHA = 5,
  D3DBLEND_INVSRCALPHA = 6,
  D3DBLEND_DESTALPHA = 7,
  D3DBLEND_INVDESTALPHA = 8,
  D3DBLEND_DESTCOLOR = 9,
  D3DBLEND_INVDESTCOLOR = 10,
  D3DBLEND_SRCALPHASAT = 11,
  D3DBLEND_FORCE_DWORD = 0x7FFFFFFF
};

enum D3DBLENDOP { D3DBLENDOP_ADD = 1, D3DBLENDOP_FORCE_DWORD = 0x7FFFFFFF };

// Names the winding that is dropped, not the one that is kept. The default, CCW, therefore shows
// triangles whose corners run clockwise on the screen.
enum D3DCULL { D3DCULL_NONE = 1, D3DCULL_CW = 2, D3DCULL_CCW = 3, D3DCULL_FORCE_DWORD = 0x7FFFFFFF };

enum D3DZBUFFERTYPE { D3DZB_FALSE = 0, D3DZB_TRUE = 1, D3DZB_FORCE_DWORD = 0x7FFFFFFF };

enum D3DMATERIALCOLORSOURCE {
  D3DMCS_MATERIAL = 0,
  D3DMCS_COLOR1 = 1,
  D3DMCS_COLOR2 = 2,
  D3DMCS_FORCE_DWORD = 0x7FFFFFFF
};

// For the alpha test the pixel's alpha is on the left and D3DRS_ALPHAREF on the right: GREATER
// with a reference of 0 discards fully transparent pixels and keeps the others.
enum D3DCMPFUNC {
  D3DCMP_NEVER = 1,
  D3DCMP_LESS = 2,
  D3DCMP_EQUAL = 3,
  D3DCMP_LESSEQUAL = 4,
  D3DCMP_GREATER = 5,
  D3DCMP_NOTEQUAL = 6,
  D3DCMP_GREATEREQUAL = 7,
  D3DCMP_ALWAYS = 8,
  D3DCMP_FORCE_DWORD = 0x7FFFFFFF
};

// --- Flags ------------------------------------------------------------------------------
constexpr DWORD D3DUSAGE_RENDERTARGET = 0x00000001;
// Outside the usages that CheckDeviceFormat supports, so a query with it fails for colour formats
// too.
constexpr DWORD D3DUSAGE_DEPTHSTENCIL = 0x00000002;
constexpr DWORD D3DUSAGE_WRITEONLY = 0x00000008;
constexpr DWORD D3DUSAGE_SOFTWAREPROCESSING = 0x00000010;
constexpr DWORD D3DUSAGE_DONOTCLIP = 0x00000020;
constexpr DWORD D3DUSAGE_POINTS = 0x00000040;
constexpr DWORD D3DUSAGE_RTPATCHES = 0x00000080;
constexpr DWORD D3DUSAGE_NPATCHES = 0x00000100;
// Makes a default-pool texture lockable. Without it LockRect on such a texture fails, and the
// pixels have to arrive through UpdateSurface.
constexpr DWORD D3DUSAGE_DYNAMIC = 0x00000200;
constexpr DWORD D3DUSAGE_AUTOGENMIPMAP = 0x00000400;
constexpr DWORD D3DUSAGE_DMAP = 0x00004000;

// The lock flags do not change how the software device locks: DISCARD keeps the old contents in
// place, and a READONLY surface lock is still treated as a possible write.
constexpr DWORD D3DLOCK_READONLY = 0x00000010;
constexpr DWORD D3DLOCK_DISCARD = 0x00002000;
constexpr DWORD D3DLOCK_NOOVERWRITE = 0x00001000;
constexpr DWORD D3DLOCK_NOSYSLOCK = 0x00000800;

// Clear writes pixels only when this bit is present. A call with just the depth or stencil bit
// succeeds and changes nothing.
constexpr DWORD D3DCLEAR_TARGET = 0x00000001;
constexpr DWORD D3DCLEAR_ZBUFFER = 0x00000002;
constexpr DWORD D3DCLEAR_STENCIL = 0x00000004;

constexpr DWORD D3DFVF_XYZ = 0x002;
// Drawing requires exactly XYZRHW | DIFFUSE | TEX1, which is 0x144. SetFVF stores other
// combinations without complaint, and the draw call is what refuses them.
constexpr DWORD D3DFVF_XYZRHW = 0x004;
constexpr DWORD D3DFVF_DIFFUSE = 0x040;
constexpr DWORD D3DFVF_SPECULAR = 0x080;
constexpr DWORD D3DFVF_TEX1 = 0x100;

constexpr UINT D3DPRESENT_INTERVAL_DEFAULT = 0x00000000;
constexpr UINT D3DPRESENT_INTERVAL_ONE = 0x00000001;
// The one interval for which Present does not wait for the vertical blank; DEFAULT and ONE both
// wait.
constexpr UINT D3DPRESENT_INTERVAL_IMMEDIATE = 0x80000000;
// Must be set in the presentation flags before the back buffer can be locked or SetDialogBoxMode
// succeeds.
constexpr DWORD D3DPRESENTFLAG_LOCKABLE_BACKBUFFER = 0x00000001;

constexpr DWORD D3DCREATE_FPU_PRESERVE = 0x00000002;
constexpr DWORD D3DCREATE_MULTITHREADED = 0x00000004;
constexpr DWORD D3DCREATE_PUREDEVICE = 0x00000010;
// CreateDevice wants exactly one of the software, hardware and mixed vertex processing bits; none,
// or two together, is an invalid call.
constexpr DWORD D3DCREATE_SOFTWARE_VERTEXPROCESSING = 0x00000020;
constexpr DWORD D3DCREATE_HARDWARE_VERTEXPROCESSING = 0x00000040;
constexpr DWORD D3DCREATE_MIXED_VERTEXPROCESSING = 0x00000080;

constexpr DWORD D3DENUM_WHQL_LEVEL = 0x00000002;

// Capability bits.
constexpr DWORD D3DCAPS2_FULLSCREENGAMMA = 0x00020000;
constexpr DWORD D3DCAPS2_CANAUTOGENMIPMAP = 0x40000000;
constexpr DWORD D3DCAPS2_DYNAMICTEXTURES = 0x20000000;
constexpr DWORD D3DCAPS3_ALPHA_FULLSCREEN_FLIP_OR_DISCARD = 0x00000020;
constexpr DWORD D3DCAPS3_COPY_TO_VIDMEM = 0x00000100;
constexpr DWORD D3DCAPS3_COPY_TO_SYSTEMMEM = 0x00000200;
constexpr DWORD D3DPTEXTURECAPS_PERSPECTIVE = 0x00000001;
// A restriction and not an ability: when set, both texture sides must be powers of two.
// D3DPTEXTURECAPS_SQUAREONLY works the same way for equal sides.
constexpr DWORD D3DPTEXTURECAPS_POW2 = 0x00000002;
constexpr DWORD D3DPTEXTURECAPS_ALPHA = 0x00000004;
constexpr DWORD D3DPTEXTURECAPS_SQUAREONLY = 0x00000020;
constexpr DWORD D3DPTEXTURECAPS_NONPOW2CONDITIONAL = 0x00000100;
constexpr DWORD D3DPTFILTERCAPS_MINFPOINT = 0x00000100;
constexpr DWORD D3DPTFILTERCAPS_MAGFPOINT = 0x01000000;
constexpr DWORD D3DPTADDRESSCAPS_WRAP = 0x00000001;
constexpr DWORD D3DPTADDRESSCAPS_CLAMP = 0x00000004;
// The bit position is the D3DBLEND value less one: SRCALPHA is 5, so its bit is 1 << 4, or 0x10.
constexpr DWORD D3DPBLENDCAPS_ZERO = 0x00000001;
constexpr DWORD D3DPBLENDCAPS_ONE = 0x00000002;
constexpr DWORD D3DPBLENDCAPS_SRCALPHA = 0x00000010;
constexpr DWORD D3DPBLENDCAPS_INVSRCALPHA = 0x00000020;
constexpr DWORD D3DTEXOPCAPS_DISABLE = 0x00000001;
constexpr DWORD D3DTEXOPCAPS_SELECTARG1 = 0x00000002;
constexpr DWORD D3DTEXOPCAPS_SELECTARG2 = 0x00000004;
constexpr DWORD D3DTEXOPCAPS_MODULATE = 0x00000008;
constexpr DWORD D3DTEXOPCAPS_BLENDFACTORALPHA = 0x00001000;
constexpr DWORD D3DDEVCAPS_HWTRANSFORMANDLIGHT = 0x00010000;
constexpr DWORD D3DPRESENT_INTERVAL_CAPS = D3DPRESENT_INTERVAL_ONE | D3DPRESENT_INTERVAL_IMMEDIATE;

// --- Structures -------------------------------------------------------------------------
struct D3DDISPLAYMODE {
  UINT Width;
  UINT Height;
  UINT RefreshRate;
  D3DFORMAT Format;
};

struct D3DPRESENT_PARAMETERS {
  // Zero is allowed for a windowed device and is replaced by the default client size. A
  // full-screen device must name both sides.
  UINT BackBufferWidth;
  UINT BackBufferHeight;
  D3DFORMAT BackBufferFormat;
  // Zero is read as one, and CreateDevice refuses more than three. One back buffer exists whatever
  // the count, so GetBackBuffer accepts index 0 alone.
  UINT BackBufferCount;
  D3DMULTISAMPLE_TYPE MultiSampleType;
  DWORD MultiSampleQuality;
  D3DSWAPEFFECT SwapEffect;
  // The window a full-screen device covers. When null, the focus window given to CreateDevice is
  // used.
  HWND hDeviceWindow;
  BOOL Windowed;
  // Sets the starting value of D3DRS_ZENABLE; no depth surface comes with it.
  BOOL EnableAutoDepthStencil;
  D3DFORMAT AutoDepthStencilFormat;
  DWORD Flags;
  // CreateDevice accepts 0 or 60 for a full-screen device.
  UINT FullScreen_RefreshRateInHz;
  UINT PresentationInterval;
};

struct D3DSURFACE_DESC {
  D3DFORMAT Format;
  D3DRESOURCETYPE Type;
  DWORD Usage;
  D3DPOOL Pool;
  D3DMULTISAMPLE_TYPE MultiSampleType;
  DWORD MultiSampleQuality;
  UINT Width;
  UINT Height;
};

struct D3DLOCKED_RECT {
  // Bytes from one row to the next. It may be larger than width times pixel size, so rows must be
  // stepped by this value and not by the computed width.
  INT Pitch;
  // Points at the top-left pixel of the locked rectangle, which is the surface's first pixel only
  // when no rectangle was given.
  void* pBits;
};

struct D3DVERTEXBUFFER_DESC {
  D3DFORMAT Format;
  D3DRESOURCETYPE Type;
  DWORD Usage;
  D3DPOOL Pool;
  UINT Size;
  DWORD FVF;
};

struct D3DINDEXBUFFER_DESC {
  D3DFORMAT Format;
  D3DRESOURCETYPE Type;
  DWORD Usage;
  D3DPOOL Pool;
  UINT Size;
};

// Besides placing the drawing area it is the clip rectangle for triangles and for Clear. Setting a
// render target replaces it with the whole target.
struct D3DVIEWPORT9 {
  DWORD X;
  DWORD Y;
  DWORD Width;
  DWORD Height;
  float MinZ;
  float MaxZ;
};

struct D3DRECT {
  LONG x1;
  LONG y1;
  // The right and bottom edges are exclusive: 0, 0, 10, 10 covers 100 pixels.
  LONG x2;
  LONG y2;
};

struct D3DADAPTER_IDENTIFIER9 {
  char Driver[512];
  char Description[512];
  char DeviceName[32];
  LONGLONG DriverVersion;  // high 32 bits: product and version, low: sub-version and build
  DWORD VendorId;
  DWORD DeviceId;
  DWORD SubSysId;
  DWORD Revision;
  GUID DeviceIdentifier;
  DWORD WHQLLevel;
};

struct D3DVSHADERCAPS2_0 {
  DWORD Caps;
  INT DynamicFlowControlDepth;
  INT NumTemps;
  INT StaticFlowControlDepth;
};

struct D3DPSHADERCAPS2_0 {
  DWORD Caps;
  INT DynamicFlowControlDepth;
  INT NumTemps;
  INT StaticFlowControlDepth;
  INT NumInstructionSlots;
};

// The capability record, fields in their standard order (the system report prints them all).
struct D3DCAPS9 {
  D3DDEVTYPE DeviceType;
  UINT AdapterOrdinal;
  DWORD Caps;
  DWORD Caps2;
  DWORD Caps3;
  DWORD PresentationIntervals;
  DWORD CursorCaps;
  DWORD DevCaps;
  DWORD PrimitiveMiscCaps;
  DWORD RasterCaps;
  DWORD ZCmpCaps;
  DWORD SrcBlendCaps;
  DWORD DestBlendCaps;
  DWORD AlphaCmpCaps;
  DWORD ShadeCaps;
  DWORD TextureCaps;
  DWORD TextureFilterCaps;
  DWORD CubeTextureFilterCaps;
  DWORD VolumeTextureFilterCaps;
  DWORD TextureAddressCaps;
  DWORD VolumeTextureAddressCaps;
  DWORD LineCaps;
  // Comes from the same control settings that texture creation checks, so a size within the
  // reported limits is not refused for being too large.
  DWORD MaxTextureWidth;
  DWORD MaxTextureHeight;
  DWORD MaxVolumeExtent;
  DWORD MaxTextureRepeat;
  DWORD MaxTextureAspectRatio;
  DWORD MaxAnisotropy;
  float MaxVertexW;
  float GuardBandLeft;
  float GuardBandTop;
  float GuardBandRight;
  float GuardBandBottom;
  float ExtentsAdjust;
  DWORD StencilCaps;
  DWORD FVFCaps;
  DWORD TextureOpCaps;
  DWORD MaxTextureBlendStages;
  DWORD MaxSimultaneousTextures;
  DWORD VertexProcessingCaps;
  DWORD MaxActiveLights;
  DWORD MaxUserClipPlanes;
  DWORD MaxVertexBlendMatrices;
  DWORD MaxVertexBlendMatrixIndex;
  float MaxPointSize;
  DWORD MaxPrimitiveCount;
  DWORD MaxVertexIndex;
  DWORD MaxStreams;
  DWORD MaxStreamStride;
  // Left at zero, as is the pixel shader version, which tells callers that there are no
  // programmable shaders.
  DWORD VertexShaderVersion;
  DWORD MaxVertexShaderConst;
  DWORD PixelShaderVersion;
  float PixelShader1xMaxValue;
  DWORD DevCaps2;
  float MaxNpatchTessellationLevel;
  DWORD Reserved5;
  UINT MasterAdapterOrdinal;
  UINT AdapterOrdinalInGroup;
  UINT NumberOfAdaptersInGroup;
  DWORD DeclTypes;
  DWORD NumSimultaneousRTs;
  DWORD StretchRectFilterCaps;
  D3DVSHADERCAPS2_0 VS20Caps;
  D3DPSHADERCAPS2_0 PS20Caps;
  DWORD VertexTextureFilterCaps;
  DWORD MaxVShaderInstructionsExecuted;
  DWORD MaxPShaderInstructionsExecuted;
  DWORD MaxVertexShader30InstructionSlots;
  DWORD MaxPixelShader30InstructionSlots;
};

// --- Interfaces -----------------------------------------------------------------------------
class IDirect3DDevice9;

class IDirect3DResource9 : public IUnknown {
 public:
  // Hands out a new reference that the caller must release. It fails once the device is gone, even
  // though the resource itself may still be alive.
  virtual HRESULT GetDevice(IDirect3DDevice9** ppDevice) = 0;
  virtual D3DRESOURCETYPE GetType() = 0;
};

class IDirect3DSurface9 : public IDirect3DResource9 {
 public:
  virtual HRESULT GetDesc(D3DSURFACE_DESC* pDesc) = 0;
  // A second lock before UnlockRect fails. A null rectangle means the whole surface; a given one
  // must be non-empty and lie inside it.
  virtual HRESULT LockRect(D3DLOCKED_RECT* pLockedRect, const RECT* pRect, DWORD Flags) = 0;
  virtual HRESULT UnlockRect() = 0;
};

class IDirect3DBaseTexture9 : public IDirect3DResource9 {
 public:
  virtual DWORD GetLevelCount() = 0;
};

class IDirect3DTexture9 : public IDirect3DBaseTexture9 {
 public:
  virtual HRESULT GetLevelDesc(UINT Level, D3DSURFACE_DESC* pDesc) = 0;
  // The returned surface shares the texture's reference count, so holding it keeps the texture
  // alive, and releasing it gives back a texture reference.
  virtual HRESULT GetSurfaceLevel(UINT Level, IDirect3DSurface9** ppSurfaceLevel) = 0;
  virtual HRESULT LockRect(UINT Level, D3DLOCKED_RECT* pLockedRect, const RECT* pRect, DWORD Flags) = 0;
  virtual HRESULT UnlockRect(UINT Level) = 0;
};

class IDirect3DVertexBuffer9 : public IDirect3DResource9 {
 public:
  // A size of 0 means everything from the offset to the end of the buffer.
  virtual HRESULT Lock(UINT OffsetToLock, UINT SizeToLock, void** ppbData, DWORD Flags) = 0;
  virtual HRESULT Unlock() = 0;
  virtual HRESULT GetDesc(D3DVERTEXBUFFER_DESC* pDesc) = 0;
};

class IDirect3DIndexBuffer9 : public IDirect3DResource9 {
 public:
  virtual HRESULT Lock(UINT OffsetToLock, UINT SizeToLock, void** ppbData, DWORD Flags) = 0;
  virtual HRESULT Unlock() = 0;
  virtual HRESULT GetDesc(D3DINDEXBUFFER_DESC* pDesc) = 0;
};

class IDirect3DDevice9 : public IUnknown {
 public:
  // Polled after a loss: wait while it says D3DERR_DEVICELOST, then release default-pool resources
  // and call Reset once it says D3DERR_DEVICENOTRESET.
  virtual HRESULT TestCooperativeLevel() = 0;
  virtual UINT GetAvailableTextureMem() = 0;
  virtual HRESULT GetDeviceCaps(D3DCAPS9* pCaps) = 0;
  virtual HRESULT GetDisplayMode(UINT iSwapChain, D3DDISPLAYMODE* pMode) = 0;
  virtual HRESULT SetDialogBoxMode(BOOL bEnableDialogs) = 0;
  // The parameters are both input and output: on success they hold the sizes and format actually
  // used. States return to their defaults and bindings are dropped, so the program must set them
  // again.
  virtual HRESULT Reset(D3DPRESENT_PARAMETERS* pPresentationParameters) = 0;
  virtual HRESULT Present(const RECT* pSourceRect, const RECT* pDestRect, HWND hDestWindowOverride,
                          const void* pDirtyRegion) = 0;
  // The surface comes with its own reference. Keeping it makes a later Reset fail.
  virtual HRESULT GetBackBuffer(UINT iSwapChain, UINT iBackBuffer, D3DBACKBUFFER_TYPE Type,
                                IDirect3DSurface9** ppBackBuffer) = 0;
  // Textures have a single level, so Levels may be 0 or 1 and GetLevelCount answers 1 either way.
  virtual HRESULT CreateTexture(UINT Width, UINT Height, UINT Levels, DWORD Usage, D3DFORMAT Format, D3DPOOL Pool,
                                IDirect3DTexture9** ppTexture, HANDLE* pSharedHandle) = 0;
  virtual HRESULT CreateVertexBuffer(UINT Length, DWORD Usage, DWORD FVF, D3DPOOL Pool,
                                     IDirect3DVertexBuffer9** ppVertexBuffer, HANDLE* pSharedHandle) = 0;
  virtual HRESULT CreateIndexBuffer(UINT Length, DWORD Usage, D3DFORMAT Format, D3DPOOL Pool,
                                    IDirect3DIndexBuffer9** ppIndexBuffer, HANDLE* pSharedHandle) = 0;
  virtual HRESULT CreateOffscreenPlainSurface(UINT Width, UINT Height, D3DFORMAT Format, D3DPOOL Pool,
                                              IDirect3DSurface9** ppSurface, HANDLE* pSharedHandle) = 0;
  // Copies a system-memory surface into a default-pool surface of the same format.
  virtual HRESULT UpdateSurface(IDirect3DSurface9* pSourceSurface, const RECT* pSourceRect,
                                IDirect3DSurface9* pDestinationSurface, const POINT* pDestPoint) = 0;
  // Copies a render target into a system-memory surface of the same size and format.
  virtual HRESULT GetRenderTargetData(IDirect3DSurface9* pRenderTarget, IDirect3DSurface9* pDestSurface) = 0;
  virtual HRESULT SetRenderTarget(DWORD RenderTargetIndex, IDirect3DSurface9* pRenderTarget) = 0;
  virtual HRESULT GetRenderTarget(DWORD RenderTargetIndex, IDirect3DSurface9** ppRenderTarget) = 0;
  virtual HRESULT BeginScene() = 0;
  virtual HRESULT EndScene() = 0;
  virtual HRESULT Clear(DWORD Count, const D3DRECT* pRects, DWORD Flags, D3DCOLOR Color, float Z, DWORD Stencil) = 0;
  virtual HRESULT SetViewport(const D3DVIEWPORT9* pViewport) = 0;
  virtual HRESULT GetViewport(D3DVIEWPORT9* pViewport) = 0;
  virtual HRESULT SetRenderState(D3DRENDERSTATETYPE State, DWORD Value) = 0;
  virtual HRESULT GetRenderState(D3DRENDERSTATETYPE State, DWORD* pValue) = 0;
  virtual HRESULT GetTexture(DWORD Stage, IDirect3DBaseTexture9** ppTexture) = 0;
  virtual HRESULT SetTexture(DWORD Stage, IDirect3DBaseTexture9* pTexture) = 0;
  virtual HRESULT GetTextureStageState(DWORD Stage, D3DTEXTURESTAGESTATETYPE Type, DWORD* pValue) = 0;
  virtual HRESULT SetTextureStageState(DWORD Stage, D3DTEXTURESTAGESTATETYPE Type, DWORD Value) = 0;
  virtual HRESULT GetSamplerState(DWORD Sampler, D3DSAMPLERSTATETYPE Type, DWORD* pValue) = 0;
  virtual HRESULT SetSamplerState(DWORD Sampler, D3DSAMPLERSTATETYPE Type, DWORD Value) = 0;
  // The count is in primitives and not in vertices; StartVertex is in vertices from the stream
  // offset.
  virtual HRESULT DrawPrimitive(D3DPRIMITIVETYPE PrimitiveType, UINT StartVertex, UINT PrimitiveCount) = 0;
  // BaseVertexIndex is added to every index read and may be negative. MinVertexIndex and
  // NumVertices are hints that the software device does without.
  virtual HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE PrimitiveType, INT BaseVertexIndex, UINT MinVertexIndex,
                                       UINT NumVertices, UINT startIndex, UINT primCount) = 0;
  virtual HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE PrimitiveType, UINT PrimitiveCount,
                                  const void* pVertexStreamZeroData, UINT VertexStreamZeroStride) = 0;
  virtual HRESULT SetFVF(DWORD FVF) = 0;
  virtual HRESULT GetFVF(DWORD* pFVF) = 0;
  virtual HRESULT SetStreamSource(UINT StreamNumber, IDirect3DVertexBuffer9* pStreamData, UINT OffsetInBytes,
                                  UINT Stride) = 0;
  virtual HRESULT SetIndices(IDirect3DIndexBuffer9* pIndexData) = 0;
};
using LPDIRECT3DDEVICE9 = IDirect3DDevice9*;
using LPDIRECT3DTEXTURE9 = IDirect3DTexture9*;
using LPDIRECT3DSURFACE9 = IDirect3DSurface9*;
using LPDIRECT3DVERTEXBUFFER9 = IDirect3DVertexBuffer9*;
using LPDIRECT3DINDEXBUFFER9 = IDirect3DIndexBuffer9*;

class IDirect3D9 : public IUnknown {
 public:
  virtual UINT GetAdapterCount() = 0;
  virtual HRESULT GetAdapterIdentifier(UINT Adapter, DWORD Flags, D3DADAPTER_IDENTIFIER9* pIdentifier) = 0;
  // Gives the exclusive upper bound for the Mode argument of EnumAdapterModes with the same
  // adapter and format.
  virtual UINT GetAdapterModeCount(UINT Adapter, D3DFORMAT Format) = 0;
  virtual HRESULT EnumAdapterModes(UINT Adapter, D3DFORMAT Format, UINT Mode, D3DDISPLAYMODE* pMode) = 0;
  virtual HRESULT GetAdapterDisplayMode(UINT Adapter, D3DDISPLAYMODE* pMode) = 0;
  virtual HRESULT CheckDeviceType(UINT Adapter, D3DDEVTYPE DevType, D3DFORMAT AdapterFormat, D3DFORMAT BackBufferFormat,
                                  BOOL bWindowed) = 0;
  virtual HRESULT CheckDeviceFormat(UINT Adapter, D3DDEVTYPE DeviceType, D3DFORMAT AdapterFormat, DWORD Usage,
                                    D3DRESOURCETYPE RType, D3DFORMAT CheckFormat) = 0;
  virtual HRESULT GetDeviceCaps(UINT Adapter, D3DDEVTYPE DeviceType, D3DCAPS9* pCaps) = 0;
  virtual HRESULT CreateDevice(UINT Adapter, D3DDEVTYPE DeviceType, HWND hFocusWindow, DWORD BehaviorFlags,
                               D3DPRESENT_PARAMETERS* pPresentationParameters,
                               IDirect3DDevice9** ppReturnedDeviceInterface) = 0;
};
using LPDIRECT3D9 = IDirect3D9*;

// Creates the Direct3D object; null unless SDKVersion is D3D_SDK_VERSION (or the
// tests switched Direct3D off, gfxcontrol.h).
IDirect3D9* Direct3DCreate9(UINT SDKVersion);
