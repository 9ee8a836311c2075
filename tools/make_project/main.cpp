// quillmoor-make-project FOLDER: makes a new project in FOLDER (created when missing).
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/files.h"
#include "platform/core/text.h"
#include "tools/make_project/project_maker.h"

namespace {

void Usage(std::FILE* out, const char* program) {
  std::fprintf(out,
               "usage: %s FOLDER\n"
               "Makes a new game project in FOLDER (created when missing): its data and default\n"
               "folders, the folders the game and the editor use, System.ini, and the pictures,\n"
               "sounds and music a new project starts with. A folder that already holds a project\n"
               "(data or default) is left as it is. Then open it in the editor:\n"
               "  quillmoor-editor --project FOLDER\n",
               program);
}

}  // namespace

int main(int argc, char** argv) {
  const char* program = argc > 0 ? argv[0] : "quillmoor-make-project";
  if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    Usage(stdout, program);
    return 0;
  }
  if (argc != 2 || argv[1][0] == '\0' || argv[1][0] == '-') {
    std::fprintf(stderr, "%s: %s\n", program,
                 argc < 2   ? "no project folder given"
                 : argc > 2 ? "one project folder only"
                            : "unknown option");
    Usage(stderr, program);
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
