/*
 * Builds the display part of a text report, one line at a time. WriteDisplayInfo writes the mode,
 * depth and DirectDraw figures straight to the report, then passes WriteReportText as the writer
 * for the Direct3D section. That section runs one diagnostic query and hands every display device
 * found to WriteDevice, which mixes the query's properties with answers from lpD3D. The helpers
 * below it send their lines through the same writer callback, so the section can go somewhere
 * other than the log. Device and layer globals are only read here, and they must already be set
 * up.
 */
#include "runtime/draw/ddreport.h"

#include <cstdarg>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/gfx/dxdiag.h"
#include "runtime/base/log.h"
#include "runtime/draw/ddinit.h"

namespace {

// Formats one line (bounded) and hands it to the writer.
int Linef(REPORTWRITER lpWrite, const char* format, ...) __attribute__((format(printf, 2, 3)));
// The text is cut to 1023 bytes plus the terminator, so an overlong driver or chip name shortens
// the line instead of overrunning the buffer. The writer's own result is passed back.
int Linef(REPORTWRITER lpWrite, const char* format, ...) {
  char text[1024];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof(text), format, args);
  va_end(args);
  return lpWrite(text);
}

// Divides as floating point so the fraction survives for the three decimals of the VRAM lines:
// 1572864 bytes gives 1.5.
double MB(DWORD bytes) { return static_cast<double>(bytes) / 1048576.0; }

// How one capability field is printed.
enum CapKind { kHex, kFloat, kUnsigned, kSigned };
// The offset counts from the start of D3DCAPS9, also for members of the nested shader records, so
// the dump can reach any field from one base pointer.
struct CapField {
  size_t offset;
  CapKind kind;
};

#define QM_CAP(field, kind) \
  { offsetof(D3DCAPS9, field), kind }
// A nested field needs both offsets added: that of VS20Caps in the outer record and that of the
// field inside it.
#define QM_VSCAP(field, kind) \
  { offsetof(D3DCAPS9, VS20Caps) + offsetof(D3DVSHADERCAPS2_0, field), kind }
#define QM_PSCAP(field, kind) \
  { offsetof(D3DCAPS9, PS20Caps) + offsetof(D3DPSHADERCAPS2_0, field), kind }

// Every field of the capability record in declaration order: integers in hex, the
// floating-point fields, the adapter ordinal and group fields unsigned, the shader
// flow-control and temporary counts signed.
const CapField kCapFields[] = {
    QM_CAP(DeviceType, kHex),
    QM_CAP(AdapterOrdinal, kUnsigned),
    QM_CAP(Caps, kHex),
    QM_CAP(Caps2, kHex),
    QM_CAP(Caps3, kHex),
    QM_CAP(PresentationIntervals, kHex),
    QM_CAP(CursorCaps, kHex),
    QM_CAP(DevCaps, kHex),
    QM_CAP(PrimitiveMiscCaps, kHex),
    QM_CAP(RasterCaps, kHex),
    QM_CAP(ZCmpCaps, kHex),
    QM_CAP(SrcBlendCaps, kHex),
    QM_CAP(DestBlendCaps, kHex),
    QM_CAP(AlphaCmpCaps, kHex),
    QM_CAP(ShadeCaps, kHex),
    QM_CAP(TextureCaps, kHex),
    QM_CAP(TextureFilterCaps, kHex),
    QM_CAP(CubeTextureFilterCaps, kHex),
    QM_CAP(VolumeTextureFilterCaps, kHex),
    QM_CAP(TextureAddressCaps, kHex),
    QM_CAP(VolumeTextureAddressCaps, kHex),
    QM_CAP(LineCaps, kHex),
    QM_CAP(MaxTextureWidth, kHex),
    QM_CAP(MaxTextureHeight, kHex),
    QM_CAP(MaxVolumeExtent, kHex),
    QM_CAP(MaxTextureRepeat, kHex),
    QM_CAP(MaxTextureAspectRatio, kHex),
    QM_CAP(MaxAnisotropy, kHex),
    QM_CAP(MaxVertexW, kFloat),
    QM_CAP(GuardBandLeft, kFloat),
    QM_CAP(GuardBandTop, kFloat),
    QM_CAP(GuardBandRight, kFloat),
    QM_CAP(GuardBandBottom, kFloat),
    QM_CAP(ExtentsAdjust, kFloat),
    QM_CAP(StencilCaps, kHex),
    QM_CAP(FVFCaps, kHex),
    QM_CAP(TextureOpCaps, kHex),
    QM_CAP(MaxTextureBlendStages, kHex),
    QM_CAP(MaxSimultaneousTextures, kHex),
    QM_CAP(VertexProcessingCaps, kHex),
    QM_CAP(MaxActiveLights, kHex),
    QM_CAP(MaxUserClipPlanes, kHex),
    QM_CAP(MaxVertexBlendMatrices, kHex),
    QM_CAP(MaxVertexBlendMatrixIndex, kHex),
    QM_CAP(MaxPointSize, kFloat),
    QM_CAP(MaxPrimitiveCount, kHex),
    QM_CAP(MaxVertexIndex, kHex),
    QM_CAP(MaxStreams, kHex),
    QM_CAP(MaxStreamStride, kHex),
    QM_CAP(VertexShaderVersion, kHex),
    QM_CAP(MaxVertexShaderConst, kHex),
    QM_CAP(PixelShaderVersion, kHex),
    QM_CAP(PixelShader1xMaxValue, kFloat),
    QM_CAP(DevCaps2, kHex),
    QM_CAP(MaxNpatchTessellationLevel, kFloat),
    QM_CAP(Reserved5, kHex),
    QM_CAP(MasterAdapterOrdinal, kUnsigned),
    QM_CAP(AdapterOrdinalInGroup, kUnsigned),
    QM_CAP(NumberOfAdaptersInGroup, kUnsigned),
    QM_CAP(DeclTypes, kHex),
    QM_CAP(NumSimultaneousRTs, kHex),
    QM_CAP(StretchRectFilterCaps, kHex),
    QM_VSCAP(Caps, kHex),
    QM_VSCAP(DynamicFlowControlDepth, kSigned),
    QM_VSCAP(NumTemps, kSigned),
    QM_VSCAP(StaticFlowControlDepth, kSigned),
    QM_PSCAP(Caps, kHex),
    QM_PSCAP(DynamicFlowControlDepth, kSigned),
    QM_PSCAP(NumTemps, kSigned),
    QM_PSCAP(StaticFlowControlDepth, kSigned),
    QM_PSCAP(NumInstructionSlots, kHex),
    QM_CAP(VertexTextureFilterCaps, kHex),
    QM_CAP(MaxVShaderInstructionsExecuted, kHex),
    QM_CAP(MaxPShaderInstructionsExecuted, kHex),
    QM_CAP(MaxVertexShader30InstructionSlots, kHex),
    QM_CAP(MaxPixelShader30InstructionSlots, kHex),
};

#undef QM_CAP
#undef QM_VSCAP
#undef QM_PSCAP

// Every field is four bytes, so the table covers the record when the sizes agree.
static_assert(sizeof(kCapFields) / sizeof(kCapFields[0]) * 4 == sizeof(D3DCAPS9));

// Prints the values without names, so a reader identifies a field by its position in kCapFields;
// reordering the table changes the meaning of the dump. With eight values to a line, the 76 fields
// give nine full lines and one of four.
void WriteCapsDump(REPORTWRITER lpWrite, const D3DCAPS9& caps) {
  const BYTE* base = reinterpret_cast<const BYTE*>(&caps);
  std::string line;
  int onLine = 0;
  for (const CapField& f : kCapFields) {
    char value[64];
    DWORD raw = 0;
    // Copying four raw bytes works alike for enum, integer and float members and avoids reading
    // them through a pointer of the wrong type.
    std::memcpy(&raw, base + f.offset, sizeof(raw));
    switch (f.kind) {
      case kHex:
        std::snprintf(value, sizeof(value), "%08X", raw);
        break;
      case kUnsigned:
        std::snprintf(value, sizeof(value), "%u", raw);
        break;
      case kSigned:
        // The cast makes negative counts readable: a raw FFFFFFFF prints as -1, not 4294967295.
        std::snprintf(value, sizeof(value), "%d", static_cast<int>(raw));
        break;
      case kFloat: {
        float x = 0;
        // Moves the bits unchanged instead of converting the number: raw 3F800000 becomes 1.0,
        // where a numeric cast would give 1065353216.
        std::memcpy(&x, &raw, sizeof(x));
        std::snprintf(value, sizeof(value), "%f", static_cast<double>(x));
        break;
      }
    }
    // A full line is flushed only when another value follows, so the final write after the loop
    // always has something to send and no line holding just a tab appears. Continuation lines
    // begin with that tab.
    if (onLine == 8) {
      lpWrite(line.c_str());
      line.assign(1, '\t');  // assigning a literal here trips a false -Wrestrict of GCC 12
      onLine = 0;
    }
    if (onLine > 0) line += ' ';
    line += value;
    ++onLine;
  }
  if (onLine > 0) lpWrite(line.c_str());
}

// The mark of one format check.
const char* FormatMark(HRESULT hr) {
  // Any success code counts, not just D3D_OK. The two named failures get marks of their own and
  // the rest share the last one. Each mark ends in a space, which separates the columns of the
  // matrix.
  if (SUCCEEDED(hr)) return "○ ";
  if (hr == D3DERR_NOTAVAILABLE) return "× ";
  if (hr == D3DERR_INVALIDCALL) return "？ ";
  return "－ ";
}

struct UsageCheck {
  const char* code;
  DWORD usage;
};
// The codes are easy to misread: RT is the patch usage, while the render target is RE.
const UsageCheck kUsageChecks[] = {
    {"AU", D3DUSAGE_AUTOGENMIPMAP}, {"DE", D3DUSAGE_DEPTHSTENCIL},
    {"DM", D3DUSAGE_DMAP},          {"DO", D3DUSAGE_DONOTCLIP},
    {"DY", D3DUSAGE_DYNAMIC},       {"NP", D3DUSAGE_NPATCHES},
    {"PO", D3DUSAGE_POINTS},        {"RT", D3DUSAGE_RTPATCHES},
    {"RE", D3DUSAGE_RENDERTARGET},  {"SO", D3DUSAGE_SOFTWAREPROCESSING},
    {"WR", D3DUSAGE_WRITEONLY},
};

// One line per usage: the layer's display format checked as a surface and as a texture.
void WriteFormatMatrix(REPORTWRITER lpWrite) {
  // Reads lpDTCon without a test, so the layer's Direct3D state must exist before a detailed
  // report is asked for.
  const DTCONTROL& c = *lpDTCon;
  for (const UsageCheck& u : kUsageChecks) {
    const HRESULT su =
        lpD3D->CheckDeviceFormat(c.nAdapter, c.nDeviceType, c.fmtDisplay, u.usage, D3DRTYPE_SURFACE, c.fmtDisplay);
    const HRESULT te =
        lpD3D->CheckDeviceFormat(c.nAdapter, c.nDeviceType, c.fmtDisplay, u.usage, D3DRTYPE_TEXTURE, c.fmtDisplay);
    // With both checks passing, the render target line reads "RE-SU○ RE-TE○ ".
    Linef(lpWrite, "%s-SU%s%s-TE%s", u.code, FormatMark(su), u.code, FormatMark(te));
  }
}

// A property that cannot be read leaves no line at all, which keeps "unknown" apart from the × of
// a false value.
void WriteBoolLine(REPORTWRITER lpWrite, const DXDIAGCONTAINER& device, const char* prop, const char* label) {
  bool value = false;
  if (DxDiagGetBool(device, prop, &value)) Linef(lpWrite, "%s : %s", label, value ? "○" : "×");
}

void WriteStringLine(REPORTWRITER lpWrite, const DXDIAGCONTAINER& device, const char* prop, const char* label) {
  std::string text;
  if (DxDiagGetString(device, prop, &text)) Linef(lpWrite, "%s : %s", label, text.c_str());
}

// The list position i is both the printed number and the adapter ordinal given to Direct3D. Each
// query stands alone: when one fails, only its own lines are left out and the rest of the device
// is still written.
void WriteDevice(REPORTWRITER lpWrite, const DXDIAGCONTAINER& device, int i, BOOL bDetail) {
  const UINT adapter = static_cast<UINT>(i);
  Linef(lpWrite, "---デバイス%d", i);
  WriteStringLine(lpWrite, device, "szChipType", "Destination");
  WriteStringLine(lpWrite, device, "szDisplayMemoryEnglish", "VRAM");
  D3DADAPTER_IDENTIFIER9 id{};
  if (SUCCEEDED(lpD3D->GetAdapterIdentifier(adapter, 0, &id))) {
    // The driver name is a fixed-size array printed with %s, so a terminator is forced into its
    // last byte.
    id.Driver[sizeof(id.Driver) - 1] = '\0';
    // The version packs four 16-bit parts into 64 bits, highest first. 0009000F in the high half
    // and 000B1234 in the low half print as 9.15.0011.4660.
    const DWORD high = static_cast<DWORD>(static_cast<ULONGLONG>(id.DriverVersion) >> 32);
    const DWORD low = static_cast<DWORD>(static_cast<ULONGLONG>(id.DriverVersion) & 0xFFFFFFFFu);
    Linef(lpWrite, "Driver : %s %1d.%02d.%04d.%04d", id.Driver, HIWORD(high), LOWORD(high), HIWORD(low), LOWORD(low));
  }
  WriteStringLine(lpWrite, device, "szDDIVersionEnglish", "DDI");
  D3DCAPS9 caps{};
  if (SUCCEEDED(lpD3D->GetDeviceCaps(adapter, lpDTCon->nDeviceType, &caps))) {
    Linef(lpWrite, "TextureMaxSize : (%d,%d)", static_cast<int>(caps.MaxTextureWidth),
          static_cast<int>(caps.MaxTextureHeight));
    Linef(lpWrite, "TextureMaxBlend : (%d,%d)", static_cast<int>(caps.MaxTextureBlendStages),
          static_cast<int>(caps.MaxSimultaneousTextures));
    if (bDetail) WriteCapsDump(lpWrite, caps);
    // These names appear only when the flag is set; a missing name can also mean that the
    // capability query failed.
    if (caps.Caps3 & D3DCAPS3_ALPHA_FULLSCREEN_FLIP_OR_DISCARD) lpWrite("D3DCAPS3_ALPHA_FULLSCREEN_FLIP_OR_DISCARD");
    if (caps.TextureCaps & D3DPTEXTURECAPS_POW2) lpWrite("D3DPTEXTURECAPS_POW2");
    if (caps.TextureCaps & D3DPTEXTURECAPS_SQUAREONLY) lpWrite("D3DPTEXTURECAPS_SQUAREONLY");
    if (caps.Caps2 & D3DCAPS2_DYNAMICTEXTURES) lpWrite("D3DCAPS2_DYNAMICTEXTURES");
  }
  if (bDetail) WriteFormatMatrix(lpWrite);
  WriteBoolLine(lpWrite, device, "bDDAccelerationEnabled", "DirectDraw");
  WriteBoolLine(lpWrite, device, "b3DAccelerationEnabled", "Direct3D");
  WriteBoolLine(lpWrite, device, "bAGPEnabled", "AGP");
}

}  // namespace

// Only under Direct3D: the section reads the device and the layer's Direct3D state,
// which do not exist otherwise (then nothing is written).
int WriteDxDiagInfo(REPORTWRITER lpWrite, BOOL bDetail) {
  // The fallback comes first, so every later write can use the pointer without testing it.
  if (!lpWrite) lpWrite = &WriteReportText;
  if (!DDIsD3D() || !lpD3D || !lpDevice) return 0;
  DXDIAGINFO info;
  if (!DxDiagQuery(&info)) return 0;

  std::string version;
  if (DxDiagGetString(info.systemInfo, "szDirectXVersionLongEnglish", &version) && !version.empty())
    lpWrite(version.c_str());
  // This figure belongs to the running device, not to a listed adapter, so it is written once
  // ahead of the loop. Dividing before the cast keeps byte counts above 2 GB from turning
  // negative.
  Linef(lpWrite, "TextureMem : %dMB", static_cast<int>(lpDevice->GetAvailableTextureMem() / 1048576u));

  for (size_t i = 0; i < info.displayDevices.size(); ++i)
    WriteDevice(lpWrite, info.displayDevices[i], static_cast<int>(i), bDetail);
  return 1;
}

// Each line ends in the report's line end (CR LF), which the log adds.
int WriteDisplayInfo(BOOL bDetail) {
  // The first line doubles as the test that the report can be written; if it fails, nothing else
  // is tried. Results of the later lines are ignored.
  if (!WriteReport("Mode : %s", g_DD.nWindowMode == 1 ? "Window" : "Fullscreen")) return 0;
  WriteReport("Bpp : %d", g_DD.nBpp);
  if (lpDDraw) {
    DDSCAPS2 caps{};
    caps.dwCaps = DDSCAPS_VIDEOMEMORY;
    DWORD total = 0, freeBytes = 0;
    if (SUCCEEDED(lpDDraw->GetAvailableVidMem(&caps, &total, &freeBytes))) {
      WriteReport("VRAM Total : %.3fMB", MB(total));
      WriteReport("VRAM Free : %.3fMB", MB(freeBytes));
    }
    DWORD frequency = 0;
    if (SUCCEEDED(lpDDraw->GetMonitorFrequency(&frequency))) WriteReport("RR : %u", frequency);
  }
  // The section's result is dropped: a failed diagnostic query still leaves a valid display
  // report, so the return stays 1.
  if (DDIsD3D()) WriteDxDiagInfo(&WriteReportText, bDetail);
  return 1;
}

void GetVideoMemory(int* lpTotalMB, int* lpFreeMB) {
  DWORD total = 0, freeBytes = 0;
  if (lpDDraw) {
    DDSCAPS2 caps{};
    caps.dwCaps = DDSCAPS_VIDEOMEMORY;
    // Both values are reset together, so a failed query reports 0 and 0 like a missing DirectDraw
    // object.
    if (FAILED(lpDDraw->GetAvailableVidMem(&caps, &total, &freeBytes))) total = freeBytes = 0;
  }
  if (lpTotalMB) *lpTotalMB = static_cast<int>(total / 1048576u);
  if (lpFreeMB) *lpFreeMB = static_cast<int>(freeBytes / 1048576u);
}
