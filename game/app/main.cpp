// quillmoor-game [--project DIR] [--show N] [STAGE]: plays the project in DIR (the
// current folder by default). STAGE, a stage file, is played alone in test mode; replays
// are played from the title's "リプレイ". --show is the show command of the window (the
// editor passes 5 for a test play). --help prints the usage.
#include "game/app/program/gameprogram.h"

int main(int argc, char** argv) { return RunGameProgram(argc, argv); }
