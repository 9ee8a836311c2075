// quillmoor-make-sample DESCRIPTION FOLDER: builds the sample project described in
// DESCRIPTION into FOLDER (created when missing; a project already there is refused).
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/core/files.h"
#include "tools/make_sample/sample_maker.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s DESCRIPTION FOLDER\n", argc > 0 ? argv[0] : "quillmoor-make-sample");
    // A wrong call ends with status 2, the failures below with 1.
    return 2;
  }
  // Opened before the folder is entered, so that a relative DESCRIPTION is looked up from where
  // the program was started.
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "cannot read %s\n", argv[1]);
    return 1;
  }
  std::ostringstream text;
  text << in.rdbuf();
  const std::string folder = WindowsPathFromHost(argv[2]);
  if (!PathIsDirectoryA(folder.c_str()) && !CreateDirectoryA(folder.c_str(), nullptr)) {
    std::fprintf(stderr, "cannot create %s\n", argv[2]);
    return 1;
  }
  // MakeSample names its files relative to the current folder, such as "System.ini", so the
  // process has to stand in FOLDER before the call.
  if (!SetCurrentDirectoryA(folder.c_str())) {
    std::fprintf(stderr, "cannot enter %s\n", argv[2]);
    return 1;
  }
  std::string error;
  if (!MakeSample(text.str(), &error)) {
    std::fprintf(stderr, "%s: %s\n", argv[1], error.c_str());
    return 1;
  }
  std::printf("made the sample project in %s\n", argv[2]);
  return 0;
}
