// Row pitch of the grids of stages and of the world map: the smallest power of
// two not below the width, so that cell (x, y) is element (y << shift) + x.
#pragma once

#include <cstdint>

// shift := how often n - 1 can be halved before it reaches 0; pitch := 1 << shift.
// n = 1 gives 1 and 0, 20 gives 32 and 5, 33 gives 64 and 6, 512 gives 512 and 9.
inline void GetPitchShift(int32_t* pPitch, int32_t* pShift, int32_t n)
{
	int32_t shift = 0;
	for (int64_t rest = static_cast<int64_t>(n) - 1; rest > 0; rest /= 2) ++shift;
	if (shift > 30) shift = 30;   // only for absurd inputs; callers bound the width first
	if (pShift) *pShift = shift;
	if (pPitch) *pPitch = static_cast<int32_t>(1) << shift;
}
