// quillmoor-game [--project DIR] [--show N] [STAGE]: plays the project in DIR (the
// current folder by default). STAGE, a stage or replay file, is played in test mode;
// --show is the show command of the window (the editor passes 5 for a test play).
#include <unistd.h>

#include <cstdio>
#include <string>

#include "game/app/programhooks.h"
#include "game/app/winmain.h"

int main(int argc, char** argv) {
  sGameArgs args;
  std::string error;
  if (!ParseGameArgs(argc, argv, args, error)) {
    std::fprintf(stderr, "quillmoor-game: %s\nusage: quillmoor-game [--project DIR] [--show N] [STAGE]\n",
                 error.c_str());
    return 2;
  }
  if (!args.strProject.empty() && chdir(args.strProject.c_str()) != 0) {
    std::perror(("quillmoor-game: " + args.strProject).c_str());
    return 2;
  }
  cProgramParts program;
  program.OpenEditorChannel();
  return GameWinMain(args.strStage.c_str(), args.nShow, program.Parts());
}
