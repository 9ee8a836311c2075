// quillmoor-editor [--project DIR]: edits the project in DIR (the current folder by
// default). --help prints the usage.
#include "editor/app/program/editorprogram.h"

int main(int argc, char** argv) { return RunEditorProgram(argc, argv); }
