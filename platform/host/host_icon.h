// The icons of the window layer's top-level windows, as a host back end shows them (the
// SDL window's icon). Thread-safe.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/host/host_windows.h"

// A window's icon, width x height pixels 0xAARRGGBB row by row from the top; null
// pixels (or an empty size) take it away.
void HostSetWindowIcon(HostWindowId id, const std::uint32_t* argb, int width, int height);
// The window's icon when it changed since serial (0: never seen), which is brought up to
// date; false when it did not (or the window has none and never had).
bool HostGetWindowIconSince(HostWindowId id, std::uint64_t& serial, std::vector<std::uint32_t>& argb, int& width,
                            int& height);
