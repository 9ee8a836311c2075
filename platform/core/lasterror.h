// The calling thread's last error code, as kept by the Windows calls of the platform layer.
#pragma once

#include "platform/core/wintypes.h"

DWORD GetLastError();
void SetLastError(DWORD code);
// Maps an errno value of a failed host call to the nearest Windows error code.
DWORD ErrnoToWinError(int err);
