// A new project in the current folder, as the project maker writes it, for tests that
// need one to work on. Its media are made once per test program and written again for
// each project: drawing the pictures and encoding the title music take most of a
// sanitized test's set-up, and give the same bytes every time. The maker's own tests
// call MakeProject itself.
#pragma once

#include <string>
#include <vector>

#include "tools/make_project/media/media.h"
#include "tools/make_project/project_maker.h"

inline int MakeTestProject(std::string* error) {
  static const std::vector<sMediaFile> media = ProjectMedia();
  if (MakeProject(error, false) != 1) return 0;
  return WriteMediaFiles(media, error) ? 1 : 0;
}
