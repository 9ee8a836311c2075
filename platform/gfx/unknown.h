// The reference-counted object base of the COM-style interfaces (Direct3D 9,
// DirectDraw 7 and their helpers). Written for this platform layer: objects are
// plain C++ classes with virtual methods; AddRef/Release keep a count and the
// last Release deletes the object.
#pragma once

#include <atomic>

#include "platform/core/wintypes.h"

struct GUID {
  DWORD Data1;
  WORD Data2;
  WORD Data3;
  BYTE Data4[8];
};
using IID = GUID;
using REFIID = const IID&;
using REFGUID = const GUID&;
using LPGUID = GUID*;

constexpr bool operator==(const GUID& a, const GUID& b) {
  if (a.Data1 != b.Data1 || a.Data2 != b.Data2 || a.Data3 != b.Data3) return false;
  for (int i = 0; i < 8; ++i)
    if (a.Data4[i] != b.Data4[i]) return false;
  return true;
}

constexpr HRESULT E_NOINTERFACE = static_cast<HRESULT>(0x80004002u);
constexpr HRESULT E_POINTER = static_cast<HRESULT>(0x80004003u);

class IUnknown {
 public:
  IUnknown() = default;
  IUnknown(const IUnknown&) = delete;
  IUnknown& operator=(const IUnknown&) = delete;

  virtual HRESULT QueryInterface(REFIID, void** ppv) {
    if (ppv) *ppv = nullptr;
    return E_NOINTERFACE;
  }
  virtual ULONG AddRef() { return ++m_nRefCount; }
  virtual ULONG Release() {
    ULONG n = --m_nRefCount;
    if (n == 0) delete this;
    return n;
  }
  // The current count (tests and leak reports).
  ULONG GetRefCount() const { return m_nRefCount.load(); }

 protected:
  virtual ~IUnknown() = default;

 private:
  std::atomic<ULONG> m_nRefCount{1};
};
using LPUNKNOWN = IUnknown*;
