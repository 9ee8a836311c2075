// The program's side of the Ogg player module's contract (vox/vox_api.h): streams of the
// software mixer and the platform's path mapping.
#pragma once

#include "platform/audio/vox/vox_api.h"

const VoxHostApi* GetVoxHostApi();
