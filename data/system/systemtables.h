// Texts offered by the system settings pages. Each table ends with an empty entry.
#pragma once

#include "runtime/base/cstr.h"

// Bitmap colour formats (m_nBmpMode).
extern const cStr g_strBmpMode[];
// Full-screen depths used when the "Bpp" key is 0 (m_nDDBpp, m_nD3DBpp).
extern const cStr g_strDDBpp[];
extern const cStr g_strD3DBpp[];
// Face names of the game's font (m_nFont).
extern const cStr g_strFontName[];

constexpr int FONTNAME_COUNT = 122;
// The face the settings page recommends, and the default of a new project.
constexpr int FONTNAME_RECOMMENDED = 60;
