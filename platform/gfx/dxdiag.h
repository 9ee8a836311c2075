// The DirectX diagnostic query of the system report: the system container and one
// container per display device, each a set of named string and boolean properties.
//
// The answer describes the software stand-ins of this layer honestly: one display
// device (the software renderer), DDI "9", no AGP bus, and the video memory that the
// stand-ins account for. A property with no honest value is left out, as the report
// leaves out the line of a missing property.
#pragma once

#include <string>
#include <vector>

struct DXDIAGPROPERTY {
  std::string name;
  bool bIsBool = false;
  std::string text;  // CP932 bytes, when not a boolean
  bool bValue = false;
};

struct DXDIAGCONTAINER {
  std::vector<DXDIAGPROPERTY> props;
};

struct DXDIAGINFO {
  DXDIAGCONTAINER systemInfo;                   // "DxDiag_SystemInfo"
  std::vector<DXDIAGCONTAINER> displayDevices;  // "DxDiag_DisplayDevices", in order
};

// Fills the answer; false when no answer could be had (the report then writes nothing).
bool DxDiagQuery(DXDIAGINFO* lpInfo);

// A string property; false when it is missing or a boolean.
bool DxDiagGetString(const DXDIAGCONTAINER& container, const char* name, std::string* lpText);
// A boolean property; false when it is missing or a string.
bool DxDiagGetBool(const DXDIAGCONTAINER& container, const char* name, bool* lpValue);

// Replaces the live answer (tests: several devices, missing or mistyped properties,
// a failed query). Null returns to the live answer; bFail makes DxDiagQuery fail.
void DxDiagSetAnswerForTest(const DXDIAGINFO* lpInfo, bool bFail = false);
