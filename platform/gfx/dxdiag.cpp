// The diagnostic answer, built from the stand-ins' own state.
#include "platform/gfx/dxdiag.h"

#include <cstdio>
#include <cstring>
#include <mutex>
#include <utility>

#include "platform/gfx/d3d9.h"
#include "platform/gfx/gfxinternal.h"

namespace {

// An answer set in advance, shared by DxDiagQuery and DxDiagSetAnswerForTest under the mutex.
// bFail is tested before bSet, so a failure wins even when info is also set.
struct TestAnswer {
  std::mutex mutex;
  bool bSet = false;
  bool bFail = false;
  DXDIAGINFO info;
};

// The static is built on the first call, so it is ready whenever a caller needs it.
TestAnswer& Answer() {
  static TestAnswer a;
  return a;
}

void AddString(DXDIAGCONTAINER& c, const char* name, const std::string& text) {
  DXDIAGPROPERTY p;
  p.name = name;
  p.text = text;
  c.props.push_back(std::move(p));
}

void AddBool(DXDIAGCONTAINER& c, const char* name, bool value) {
  DXDIAGPROPERTY p;
  p.name = name;
  p.bIsBool = true;
  p.bValue = value;
  c.props.push_back(std::move(p));
}

// The first property of that name wins when a name occurs twice. The pointer leads into the
// container's vector and goes stale once a property is added.
const DXDIAGPROPERTY* Find(const DXDIAGCONTAINER& c, const char* name) {
  if (!name) return nullptr;
  for (const DXDIAGPROPERTY& p : c.props)
    if (p.name == name) return &p;
  return nullptr;
}

void LiveAnswer(DXDIAGINFO* info) {
  const gfxsw::Controls controls = gfxsw::GetControls();
  *info = DXDIAGINFO{};
  // The stand-ins offer the interfaces of the 9.0c runtime (Direct3D 9, DirectDraw 7).
  AddString(info->systemInfo, "szDirectXVersionLongEnglish", "DirectX 9.0c (software)");

  DXDIAGCONTAINER device;
  // The chip is the adapter the Direct3D stand-in describes; with Direct3D switched
  // off there is no such description and the property is left out.
  if (IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION)) {
    D3DADAPTER_IDENTIFIER9 id{};
    if (SUCCEEDED(d3d->GetAdapterIdentifier(0, 0, &id))) {
      // AddString reads up to the terminator, so one is forced in case the description fills the
      // whole array.
      id.Description[sizeof(id.Description) - 1] = '\0';
      AddString(device, "szChipType", id.Description);
    }
    d3d->Release();
  }
  char memory[32];
  // The shift turns bytes into whole megabytes, rounding down: 268435456 gives "256 MB".
  std::snprintf(memory, sizeof(memory), "%llu MB", static_cast<unsigned long long>(controls.videoMemoryLimit >> 20));
  AddString(device, "szDisplayMemoryEnglish", memory);
  AddString(device, "szDDIVersionEnglish", "9");
  AddBool(device, "bDDAccelerationEnabled", true);
  AddBool(device, "b3DAccelerationEnabled", controls.direct3DAvailable);
  AddBool(device, "bAGPEnabled", false);  // no graphics bus behind a software renderer
  info->displayDevices.push_back(std::move(device));
}

}  // namespace

bool DxDiagQuery(DXDIAGINFO* lpInfo) {
  if (!lpInfo) return false;
  {
    // The block ends the lock before LiveAnswer runs, so the Direct3D calls are made without
    // holding it.
    TestAnswer& a = Answer();
    std::lock_guard<std::mutex> lock(a.mutex);
    // This leaves *lpInfo as the caller had it.
    if (a.bFail) return false;
    if (a.bSet) {
      *lpInfo = a.info;
      return true;
    }
  }
  LiveAnswer(lpInfo);
  return true;
}

bool DxDiagGetString(const DXDIAGCONTAINER& container, const char* name, std::string* lpText) {
  const DXDIAGPROPERTY* p = Find(container, name);
  // A property of the wrong type counts as missing and leaves *lpText alone. A null lpText just
  // asks whether the string is there.
  if (!p || p->bIsBool) return false;
  if (lpText) *lpText = p->text;
  return true;
}

bool DxDiagGetBool(const DXDIAGCONTAINER& container, const char* name, bool* lpValue) {
  const DXDIAGPROPERTY* p = Find(container, name);
  if (!p || !p->bIsBool) return false;
  if (lpValue) *lpValue = p->bValue;
  return true;
}

void DxDiagSetAnswerForTest(const DXDIAGINFO* lpInfo, bool bFail) {
  TestAnswer& a = Answer();
  std::lock_guard<std::mutex> lock(a.mutex);
  a.bFail = bFail;
  a.bSet = lpInfo != nullptr;
  // Null also drops the stored copy, so no earlier answer lingers.
  a.info = lpInfo ? *lpInfo : DXDIAGINFO{};
}
