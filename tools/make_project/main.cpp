// quillmoor-make-project FOLDER: makes a new project in FOLDER (created when missing).
#include <cstdio>
#include <string>

#include "platform/core/files.h"
#include "platform/core/text.h"
#include "tools/make_project/project_maker.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FOLDER\n", argc > 0 ? argv[0] : "quillmoor-make-project");
    return 2;
  }
  // The argument is a host path (UTF-8); the programs work with CP932 Windows paths.
  std::string folder = WindowsPathFromHost(argv[1]);
  if (!PathIsDirectoryA(folder.c_str()) && !CreateDirectoryA(folder.c_str(), nullptr)) {
    std::fprintf(stderr, "cannot create %s\n", argv[1]);
    return 1;
  }
  if (!SetCurrentDirectoryA(folder.c_str())) {
    std::fprintf(stderr, "cannot enter %s\n", argv[1]);
    return 1;
  }
  std::string error;
  if (!MakeProject(&error)) {
    std::fprintf(stderr, "%s: %s\n", argv[1], error.c_str());
    return 1;
  }
  std::printf("made a new project in %s\n", argv[1]);
  return 0;
}
