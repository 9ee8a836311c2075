// Names of the standard window messages, for message traces.
#pragma once

#include "platform/core/wintypes.h"

// The name of a standard message ("WM_MOUSEFIRST" for 512); other numbers as decimal
// digits (a buffer of the calling thread, valid until its next unknown number).
const char* GetMsgName(UINT message);
