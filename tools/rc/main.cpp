// quillmoor-rc <output.cpp> <symbol> <script>...: compiles a program's resource scripts
// (one per library of the program) into one table of resources.
#include <cstdio>
#include <fstream>
#include <sstream>

#include "tools/rc/rc_compiler.h"

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: quillmoor-rc <output.cpp> <symbol> <script>...\n");
    return 2;
  }
  rc::Script script;
  for (int i = 3; i < argc; ++i) {
    std::ifstream in(argv[i], std::ios::binary);
    if (!in) {
      std::fprintf(stderr, "quillmoor-rc: cannot read %s\n", argv[i]);
      return 1;
    }
    std::ostringstream text;
    text << in.rdbuf();
    std::string error;
    if (!rc::Parse(text.str(), argv[i], script, error)) {
      std::fprintf(stderr, "%s\n", error.c_str());
      return 1;
    }
  }
  std::string source = rc::Generate(script, argv[2]);
  std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
  out << source;
  if (!out.flush()) {
    std::fprintf(stderr, "quillmoor-rc: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
