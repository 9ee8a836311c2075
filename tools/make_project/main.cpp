// quillmoor-make-project FOLDER: makes a new project in FOLDER (created when missing).
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/files.h"
#include "platform/core/newentries.h"
#include "platform/core/text.h"
#include "tools/make_project/project_maker.h"

namespace {

void Usage(std::FILE* out, const char* program) {
  std::fprintf(out,
               "usage: %s FOLDER\n"
               "Makes a new game project in FOLDER (created when missing): its data and default\n"
               "folders, the folders the game and the editor use, System.ini, and the pictures,\n"
               "sounds and music a new project starts with. A folder that already holds a\n"
               "project (data or default) is left as it is. Nothing of yours is written over:\n"
               "where a file, a link or a folder stands at a name it would write (System.ini,\n"
               "bmp/Window.bmp), it writes nothing, names them and ends with exit code 1; one\n"
               "that comes while it writes stops it so, and it takes away only what it made.\n"
               "A folder may be a link to one elsewhere, but the folders the game and the\n"
               "editor save into (user_data, e_data) only to one inside the project: a link\n"
               "out of it there is refused, as the programs never save through one.\n"
               "Then open it in the editor:\n"
               "  quillmoor-editor --project FOLDER\n",
               program);
}

// What is wrong with a command line that is not --help alone, naming the argument at
// fault; empty when it names one project folder.
std::string WrongCommandLine(int argc, char** argv) {
  if (argc < 2) return "no project folder given";
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a.empty()) return "argument " + std::to_string(i) + " is empty: a project folder needs a name";
    if (a == "--help" || a == "-h") return a + " takes no other argument";
    if (a[0] == '-') return "unknown option " + a;
  }
  if (argc > 2) return std::string("one project folder only: ") + argv[2] + " is a second one";
  return {};
}

// The current folder's full path; empty when it cannot be told.
std::string CurrentFolder() {
  std::string path(GetCurrentDirectoryA(0, nullptr), '\0');
  if (path.empty()) return path;
  const DWORD n = GetCurrentDirectoryA(static_cast<DWORD>(path.size()), path.data());
  path.resize(n < path.size() ? n : 0);
  return path;
}

}  // namespace

int main(int argc, char** argv) {
  const char* program = argc > 0 ? argv[0] : "quillmoor-make-project";
  if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    Usage(stdout, program);
    return 0;
  }
  const std::string wrong = WrongCommandLine(argc, argv);
  if (!wrong.empty()) {
    std::fprintf(stderr, "%s: %s\n", program, wrong.c_str());
    Usage(stderr, program);
    return 2;
  }
  // A file-size limit (ulimit -f) fails a write as a full disk does, with its reason,
  // instead of ending the program half-way.
  IgnoreFileSizeLimitSignal();
  // The argument is a host path (UTF-8); the programs work with CP932 Windows paths. The
  // reason of a refusal is the system's: the folder calls leave errno as their host call
  // set it.
  std::string folder = WindowsPathFromHost(argv[1]);
  const bool madeFolder = !PathIsDirectoryA(folder.c_str());
  cMadeEntry made;  // held while the run lasts
  if (madeFolder && (!CreateDirectoryA(folder.c_str(), nullptr) || !made.Hold(HostPath(folder.c_str())))) {
    std::fprintf(stderr, "%s: cannot create the folder %s: %s\n", program, argv[1], std::strerror(errno));
    return 1;
  }
  if (!SetCurrentDirectoryA(folder.c_str())) {
    std::fprintf(stderr, "%s: cannot enter the folder %s: %s\n", program, argv[1], std::strerror(errno));
    if (madeFolder) made.RemoveAt(HostPath(folder.c_str()));
    return 1;
  }
  std::string error;
  if (!MakeProject(&error)) {
    // MakeProject took away what it made; the folder goes too when this run made it, so
    // that the next run starts afresh: while it is that folder, and empty (what another
    // put there keeps it).
    if (madeFolder) {
      const std::string full = CurrentFolder();
      if (full.empty() || !SetCurrentDirectoryA("..") || !made.RemoveAt(HostPath(full.c_str()))) {
        error += std::string("; the folder it made stays: ") + std::strerror(errno);
      }
    }
    std::fprintf(stderr, "%s: %s\n", argv[1], error.c_str());
    return 1;
  }
  std::printf("made a new project in %s\n", argv[1]);
  return 0;
}
