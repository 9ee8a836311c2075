// Small steps shared by the readers of the palette entries.
#pragma once

#include <cstdint>

// Files older than 219 numbered the shot graphics from 0: a graphic taken from
// the shot sheet (source 3) moves up by one, at most to the last shot graphic
// 119.
inline void UpgradeShotGraphic(int8_t graphicSrc, int16_t& graphic)
{
	if (graphicSrc != 3) return;
	int n = graphic + 1;
	if (n > 119) n = 119;
	graphic = static_cast<int16_t>(n);
}
