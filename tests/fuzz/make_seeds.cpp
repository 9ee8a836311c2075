// fuzz_make_seeds FOLDER: makes a new project in FOLDER (as quillmoor-make-project does)
// and adds what a new project does not write but a reader reads: the new stage's palettes
// as a stage palette file, FOLDER/data/plt4/Default.plt4. scripts/fuzz.sh --seeds takes the
// seed files of the corpora from there.
#include <cstdio>
#include <string>

#include "data/global/globals.h"
#include "platform/core/files.h"
#include "platform/core/text.h"
#include "tools/make_project/project_maker.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FOLDER\n", argc > 0 ? argv[0] : "fuzz_make_seeds");
    return 2;
  }
  std::string folder = WindowsPathFromHost(argv[1]);
  std::string error;
  if (!SetCurrentDirectoryA(folder.c_str()) || !MakeProject(&error)) {
    std::fprintf(stderr, "%s: cannot make a project there %s\n", argv[1], error.c_str());
    return 1;
  }
  if (!g_Stage.SavePaletteFile("data\\plt4\\Default.plt4")) {
    std::fprintf(stderr, "%s: cannot write the stage palette file\n", argv[1]);
    return 1;
  }
  return 0;
}
