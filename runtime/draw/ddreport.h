// The display part of the system report: display mode, video memory, refresh rate and,
// under Direct3D, the DirectX diagnostic section with the adapter's capabilities.
#pragma once

#include "platform/core/wintypes.h"

// Writes one report line (the text without its line end); 0 when it was lost.
using REPORTWRITER = int (*)(const char* lpText);

// Appends the display lines and, under Direct3D, the DirectX section to the report;
// 0 when the report file cannot be opened, else 1.
int WriteDisplayInfo(BOOL bDetail);

// The DirectX section, written line by line through lpWrite (null: the report log).
// 1 when the diagnostic query answered; 0 when it did not, or Direct3D is not running.
int WriteDxDiagInfo(REPORTWRITER lpWrite, BOOL bDetail);

// Video memory for DirectDraw's video-memory surfaces in whole MB (truncated); both 0
// while there is no DirectDraw object. Either pointer may be null.
void GetVideoMemory(int* lpTotalMB, int* lpFreeMB);
