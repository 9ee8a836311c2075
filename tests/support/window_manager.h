// A plain window manager (twm, which the install script brings) on a private X display, as
// a person's desktop: it places windows where they ask to be and uses the one core font
// Xvfb always has. For whole-program tests under Xvfb.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

#include "support/xvfb_server.h"

namespace xvfb {

// Starts twm on the display with its settings file written into folder; more adds lines
// of its own settings (NoTitle, DecorateTransients, ...). The process's id, or -1.
inline pid_t StartTwm(const std::string& display, const std::filesystem::path& folder, const std::string& more = {}) {
  const std::filesystem::path rc = folder / "twmrc";
  std::ofstream(rc) << "RandomPlacement\nUsePPosition \"on\"\nTitleFont \"fixed\"\nResizeFont \"fixed\"\n"
                       "MenuFont \"fixed\"\nIconFont \"fixed\"\nIconManagerFont \"fixed\"\n"
                    << more;
  // twm's own error output is noise here.
  return Spawn({"twm", "-f", rc.string()}, {"DISPLAY=" + display, "LANG=C", "LC_ALL=C"});
}

}  // namespace xvfb
