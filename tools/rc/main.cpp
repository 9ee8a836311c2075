// quillmoor-rc [--strings FILE] [--names FOLDER] <output.cpp> <symbol> <script>...:
// compiles a program's resource scripts (one per library of the program) into one table
// of resources; with --strings it also writes the string table as the program file's
// string section holds it (see platform/core/progstrings.h), with --names a header of the
// names each script gives its ids, FOLDER/<script>_ids.h.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/core/progstrings.h"
#include "platform/core/text.h"
#include "tools/rc/rc_compiler.h"

namespace {

bool WriteFile(const char* path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
  if (out.flush()) return true;
  std::fprintf(stderr, "quillmoor-rc: cannot write %s\n", path);
  return false;
}

// Written only when it changes, so that the sources that include it are not compiled again
// for another script's edit.
bool WriteIfChanged(const std::string& path, const std::string& bytes) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream old;
  if (in) old << in.rdbuf();
  return (in && old.str() == bytes) || WriteFile(path.c_str(), bytes);
}

// "folder/editor_app.rc" -> "editor_app".
std::string StemOf(const std::string& path) {
  std::string base = path.substr(path.rfind('/') + 1);
  return base.substr(0, base.rfind('.'));
}

}  // namespace

int main(int argc, char** argv) {
  const char* stringsFile = nullptr;
  const char* namesFolder = nullptr;
  while (argc > 2 && (std::strcmp(argv[1], "--strings") == 0 || std::strcmp(argv[1], "--names") == 0)) {
    (std::strcmp(argv[1], "--strings") == 0 ? stringsFile : namesFolder) = argv[2];
    argc -= 2;
    argv += 2;
  }
  if (argc < 4) {
    std::fprintf(stderr, "usage: quillmoor-rc [--strings FILE] [--names FOLDER] <output.cpp> <symbol> <script>...\n");
    return 2;
  }
  rc::Script script;
  std::string error;
  for (int i = 3; i < argc; ++i) {
    std::ifstream in(argv[i], std::ios::binary);
    if (!in) {
      std::fprintf(stderr, "quillmoor-rc: cannot read %s\n", argv[i]);
      return 1;
    }
    std::ostringstream text;
    text << in.rdbuf();
    if (!rc::Parse(text.str(), argv[i], script, error)) {
      std::fprintf(stderr, "%s\n", error.c_str());
      return 1;
    }
  }
  if (!rc::ResolveNames(script, error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  if (stringsFile) {
    // The program's own texts are CP932.
    std::vector<std::pair<uint32_t, std::string>> strings;
    for (const rc::StringEntry& s : script.strings) strings.emplace_back(s.id, Utf8ToCp932(s.text));
    if (!WriteFile(stringsFile, EncodeProgramStrings(strings))) return 1;
  }
  for (int i = 3; namesFolder && i < argc; ++i) {
    const std::string header = std::string(namesFolder) + "/" + StemOf(argv[i]) + "_ids.h";
    if (!WriteIfChanged(header, rc::GenerateNames(script, argv[i]))) return 1;
  }
  return WriteFile(argv[1], rc::Generate(script, argv[2])) ? 0 : 1;
}
