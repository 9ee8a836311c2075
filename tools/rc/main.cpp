// quillmoor-rc <script> <output.cpp> <symbol>: compiles a resource script.
#include <cstdio>
#include <fstream>
#include <sstream>

#include "tools/rc/rc_compiler.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: quillmoor-rc <script> <output.cpp> <symbol>\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "quillmoor-rc: cannot read %s\n", argv[1]);
    return 1;
  }
  std::ostringstream text;
  text << in.rdbuf();
  rc::Script script;
  std::string error;
  if (!rc::Parse(text.str(), argv[1], script, error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  std::string source = rc::Generate(script, argv[3]);
  std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
  out << source;
  if (!out.flush()) {
    std::fprintf(stderr, "quillmoor-rc: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
