// Surfaces: creation of empty surfaces, release, the surface lists of the game, the
// list of surfaces a Direct3D device reset re-creates, and CPU access to pixels.
#pragma once

#include <list>

#include "runtime/base/containers.h"
#include "runtime/draw/ddtypes.h"

// Every surface created under Direct3D, walked by the device reset.
extern std::list<DDSURFACEDATA*> RegisteredSurfaces;

bool DDCreateSurface(DDSURFACEDATA* lpSD, int nWidth, int nHeight, int bColorKey, int nMemory, int nDTMemoryType,
                     DDSURFACEDATA* lpMirrorSD, int bRestore);
bool DDAddSurface(V<DDSURFACEDATA>& surfaces, V<DDSURFACEINFO>& infos, int nWidth, int nHeight, int bColorKey,
                  int nMemory, int nDTMemoryType, DDSURFACEDATA* lpMirrorSD);
bool DDAddSurfaceList(L<DDSURFACEDATA>& surfaces, L<DDSURFACEINFO>& infos, int nWidth, int nHeight, int bColorKey,
                      int nMemory, int nDTMemoryType, DDSURFACEDATA* lpMirrorSD);
int DDRemoveSurface(L<DDSURFACEDATA>& surfaces, L<DDSURFACEINFO>& infos, DDSURFACEDATA* lpSD);
bool DDReloadSurfaces(DDSURFACEDATA* lpSurfaceTable, const int* lpIndex, int nCount);
bool DDReportSurfaceError(int nError);
void DDReleaseSurface(DDSURFACEDATA* lpSD);
void DDFreeSurface(DDSURFACEDATA* lpSD);
void DDReleaseSurfaceVector(V<DDSURFACEDATA>& surfaces);
void DDReleaseSurfaceArray(L<DDSURFACEDATA>& surfaces);
void D3DAdjustTextureSize(int& nWidth, int& nHeight);
bool D3DCheckTextureSize(int nWidth, int nHeight);
bool DDLock(DDSURFACEDATA* lpSD, DDSURFACEDESC2* lpDesc, void** lplpPixels, int* lpBpp);
void D3DResolveMirror(DDSURFACEDATA*& lpSD);
bool DDIsBackBuffer(const DDSURFACEDATA* lpSD);

// A write-only vertex buffer of nQuads quads in the layer's vertex format.
HRESULT D3DCreateQuadBuffer(UINT nQuads, IDirect3DVertexBuffer9** lplpVB);
// Sets up the Direct3D side of a new entry: its type and name, memory type, no surfaces
// or texture yet, the colour key and the mirror link; without a mirror also a serial
// number and the entry's own vertex buffer. The buffer's creation result (S_OK when
// there is none to create).
HRESULT D3DSetUpEntry(DDSURFACEDATA* lpSD, const char* szType, const char* szName, int nDTMemoryType, int bColorKey,
                      DDSURFACEDATA* lpMirrorSD);
// Creates the side of the current back end when the record has none yet.
void DDCreateSide(DDSURFACEDATA* lpSD);
// Sets a fixed-size name field of a record, cut to fit.
void DDSetName(char (&field)[DD_NAME_SIZE], const char* text);

// A lock of one surface for CPU access.
class cSurfaceLock {
 public:
  cSurfaceLock() = default;
  explicit cSurfaceLock(DDSURFACEDATA* lpSD) { Lock(lpSD); }
  ~cSurfaceLock() { Unlock(); }
  cSurfaceLock(const cSurfaceLock&) = delete;
  cSurfaceLock& operator=(const cSurfaceLock&) = delete;

  // Locks the whole surface (after resolving a mirror and the virtual back buffer).
  bool Lock(DDSURFACEDATA* lpSD);
  void Unlock();
  bool IsLocked() const { return m_lpSD != nullptr; }

  // The record actually locked (a mirror resolved, the back buffer redirected).
  DDSURFACEDATA* Surface() const { return m_lpSD; }
  template <class T>
  T* Pixels() const {
    return static_cast<T*>(m_lpPixels);
  }
  template <class T>
  T* Row(int y) const {
    return static_cast<T*>(m_lpPixels) + static_cast<ptrdiff_t>(y) * m_nPitch;
  }

  DDSURFACEDATA* m_lpSD = nullptr;
  void* m_lpPixels = nullptr;
  int m_nPitch = 0;  // in pixels
  int m_nBpp = 32;
  int m_nBytesPerPixel = 4;
};
