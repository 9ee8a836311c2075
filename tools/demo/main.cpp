// quillmoor-demo: headless plays of a project.
//   quillmoor-demo [--project DIR] --record SCRIPT OUT
//       plays the stage of the key script SCRIPT and writes the attempt as a replay to
//       OUT (a folder: the script's name with the replay extension, in that folder);
//   quillmoor-demo --project DIR [--shots DIR] [--checksums] [--write-expected DIR]
//                  [--trace N] [REPLAY...]
//       plays each replay (default: every replay in the project's user_data\rpl4) to its
//       end and prints a line per replay: stage, frames, result, final digest.
//       --shots saves the chosen frames (30, 75, 120) as BMP files in DIR;
//       --checksums prints the checksums of those frames as drawn headless.
//       --write-expected writes each replay's checkpoint digests to DIR/NAME.txt and its
//       frame checksums to DIR/NAME.frames.txt, the forms the end-to-end tests compare
//       with. --trace N prints the player's position every N frames (for writing key
//       scripts).
// Exit 0 when every replay played (or the recording was written), 1 otherwise, 2 for a
// wrong command line.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "game/engine/sceneplay.h"
#include "game/state/keylog.h"
#include "tools/demo/demo.h"
#include "tools/demo/demoshots.h"

namespace {

namespace fs = std::filesystem;

int Usage(const std::string& error) {
  std::fprintf(stderr,
               "quillmoor-demo: %s\n"
               "usage: quillmoor-demo [--project DIR] --record SCRIPT OUT\n"
               "       quillmoor-demo --project DIR [--shots DIR] [--checksums] [--write-expected DIR]\n"
               "                      [--trace N] [REPLAY...]\n",
               error.c_str());
  return 2;
}

struct sArgs {
  std::string strProject = ".";
  std::string strShots;
  std::string strExpected;
  int nTrace = 0;
  bool bChecksums = false;
  std::string strScript;
  std::string strOut;
  bool bRecord = false;
  std::vector<std::string> vReplays;
};

bool ParseArgs(int argc, char** argv, sArgs& a, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    auto value = [&](std::string& into) {
      if (i + 1 >= argc || argv[i + 1][0] == '\0') {
        error = arg + " needs a value";
        return false;
      }
      into = argv[++i];
      return true;
    };
    if (arg == "--project") {
      if (!value(a.strProject)) return false;
    } else if (arg == "--shots") {
      if (!value(a.strShots)) return false;
    } else if (arg == "--write-expected") {
      if (!value(a.strExpected)) return false;
    } else if (arg == "--checksums") {
      a.bChecksums = true;
    } else if (arg == "--trace") {
      std::string n;
      if (!value(n)) return false;
      char* end = nullptr;
      const long v = std::strtol(n.c_str(), &end, 10);
      if (*end != '\0' || v < 1 || v > 100000) {
        error = "--trace takes a number of frames, 1 to 100000";
        return false;
      }
      a.nTrace = static_cast<int>(v);
    } else if (arg == "--record") {
      if (i + 2 >= argc) {
        error = "--record needs a script and an output";
        return false;
      }
      a.bRecord = true;
      a.strScript = argv[++i];
      a.strOut = argv[++i];
    } else if (arg.size() > 1 && arg[0] == '-') {
      error = "unknown option " + arg;
      return false;
    } else {
      a.vReplays.push_back(arg);
    }
  }
  if (a.bRecord && (!a.vReplays.empty() || !a.strShots.empty() || !a.strExpected.empty() || a.bChecksums)) {
    error = "--record takes no replays, --shots, --checksums or --write-expected";
    return false;
  }
  return true;
}

// Host paths of the command line are taken against the folder we started in.
std::string Absolute(const std::string& path) {
  return path.empty() ? path : fs::absolute(fs::path(path)).lexically_normal().string();
}

bool WriteText(const std::string& file, const std::string& text) {
  std::ofstream out(file, std::ios::binary);
  out << text;
  if (!out) std::fprintf(stderr, "quillmoor-demo: cannot write %s\n", file.c_str());
  return static_cast<bool>(out);
}

struct sFrameWatch {
  cDemoShots* pShots;
  int nTrace;
};

void OnFrame(int frame, void* user) {
  auto& watch = *static_cast<sFrameWatch*>(user);
  watch.pShots->OnFrame(frame);
  if (watch.nTrace > 0 && frame % watch.nTrace == 0 && !g_vPlayHero.empty()) {
    const cHero& h = g_vPlayHero[0];
    std::printf("  frame %d: player at %.1f, %.1f, hp %d%s\n", frame, h.m_dX, h.m_dY, static_cast<int>(h.m_nHP),
                h.m_bDead ? ", dead" : "");
  }
}

int Record(cDemoSession& session, const sArgs& a) {
  std::ifstream in(a.strScript, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "quillmoor-demo: cannot read %s\n", a.strScript.c_str());
    return 1;
  }
  std::ostringstream text;
  text << in.rdbuf();
  KeyScript script;
  std::string error;
  if (!ReadKeyScript(text.str(), script, error)) {
    std::fprintf(stderr, "quillmoor-demo: %s: %s\n", a.strScript.c_str(), error.c_str());
    return 1;
  }
  std::string out = a.strOut;
  std::error_code ec;
  if (fs::is_directory(out, ec)) {
    char ext[32] = {};
    MakeReplayExtension(ext, sizeof ext);
    out = (fs::path(out) / (fs::path(a.strScript).stem().string() + "." + ext)).string();
  }
  DemoRun recorded;
  cDemoShots none("");
  sFrameWatch watch{&none, a.nTrace};
  if (!session.Record(script, out, recorded, error, OnFrame, &watch)) {
    std::fprintf(stderr, "quillmoor-demo: %s: %s\n", a.strScript.c_str(), error.c_str());
    return 1;
  }
  // The replay should give back what was recorded. A difference is a fault of the
  // engine's replay mode that the end-to-end tests report; the build goes on.
  DemoRun played;
  if (!session.Play(out, played, error)) {
    std::fprintf(stderr, "quillmoor-demo: %s: the written replay does not play: %s\n", out.c_str(), error.c_str());
    return 1;
  }
  if (played.vCheckpoints != recorded.vCheckpoints) {
    size_t i = 0;
    while (i < played.vCheckpoints.size() && i < recorded.vCheckpoints.size() &&
           played.vCheckpoints[i] == recorded.vCheckpoints[i]) {
      ++i;
    }
    const int frame = i < recorded.vCheckpoints.size() ? recorded.vCheckpoints[i].first : recorded.nFrames;
    std::fprintf(stderr, "quillmoor-demo: warning: %s plays differently from its recording (by frame %d)\n",
                 out.c_str(), frame);
  }
  std::printf("recorded %s: %s\n", out.c_str(), FormatRunLine(recorded).c_str());
  return 0;
}

int PlayAll(cDemoSession& session, const sArgs& a) {
  std::vector<std::string> replays = a.vReplays;
  if (replays.empty()) replays = session.ProjectReplays();
  if (replays.empty()) {
    std::fprintf(stderr, "quillmoor-demo: no replays to play in %s\n", a.strProject.c_str());
    return 1;
  }
  cDemoShots shots(a.strShots, a.bChecksums || !a.strExpected.empty());
  sFrameWatch watch{&shots, a.nTrace};
  int failed = 0;
  for (const std::string& replay : replays) {
    DemoRun run;
    std::string error;
    const std::string name = fs::path(replay).filename().string();
    shots.Begin(name);
    if (!session.Play(replay, run, error, OnFrame, &watch)) {
      std::fprintf(stderr, "quillmoor-demo: %s: %s\n", name.c_str(), error.c_str());
      ++failed;
      continue;
    }
    std::printf("%s: %s\n", name.c_str(), FormatRunLine(run).c_str());
    shots.Report();
    if (a.bChecksums) {
      for (const auto& [frame, sum] : shots.Checksums()) {
        std::printf("  frame %d checksum %016llx\n", frame, static_cast<unsigned long long>(sum));
      }
    }
    if (!a.strExpected.empty()) {
      const std::string stem = (fs::path(a.strExpected) / fs::path(replay).stem().stem()).string();
      if (shots.Checksums().empty() && !shots.WhyNot().empty()) {
        std::fprintf(stderr, "quillmoor-demo: %s: no frame checksums: %s\n", name.c_str(), shots.WhyNot().c_str());
        ++failed;
      }
      if (!WriteText(stem + ".txt", FormatCheckpoints(run)) ||
          !WriteText(stem + ".frames.txt", FormatFrameChecksums(shots.Checksums()))) {
        ++failed;
      }
    }
  }
  std::printf("%zu of %zu replays played\n", replays.size() - static_cast<size_t>(failed), replays.size());
  return failed == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  sArgs a;
  std::string error;
  if (!ParseArgs(argc, argv, a, error)) return Usage(error);
  if (!a.bRecord && argc == 1) return Usage("nothing to do");
  a.strScript = Absolute(a.strScript);
  a.strOut = Absolute(a.strOut);
  a.strShots = Absolute(a.strShots);
  a.strExpected = Absolute(a.strExpected);
  for (std::string& r : a.vReplays) r = Absolute(r);
  cDemoSession session;
  if (!session.Open(a.strProject, error)) {
    std::fprintf(stderr, "quillmoor-demo: %s\n", error.c_str());
    return 1;
  }
  return a.bRecord ? Record(session, a) : PlayAll(session, a);
}
