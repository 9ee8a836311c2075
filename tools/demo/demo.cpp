#include "tools/demo/demo.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "data/global/globals.h"
#include "game/app/scene.h"
#include "game/app/startup.h"
#include "game/app/windowservices.h"
#include "game/engine/digest.h"
#include "game/engine/sceneplay.h"
#include "game/state/gamemode.h"
#include "game/state/globals.h"
#include "game/state/keylog.h"
#include "platform/core/files.h"
#include "platform/core/msgbox.h"
#include "platform/core/text.h"
#include "runtime/base/helpers.h"
#include "tools/demo/demoshots.h"

namespace {

namespace fs = std::filesystem;

// Frames a run may spend outside play (fades, the intro) beyond its own frames before it
// counts as stalled.
constexpr int STALL_FRAMES = 10000;

// The folder the process started in: paths of the command line are relative to it.
const fs::path& StartFolder() {
  static const fs::path start = [] {
    std::error_code ec;
    return fs::current_path(ec);
  }();
  return start;
}

// Message boxes of the game are answered at once and kept for the error report.
std::string g_strLastBox;
int AnswerBox(const char* text, const char* /*caption*/, UINT type) {
  g_strLastBox = Cp932ToUtf8(text ? text : "");
  std::fprintf(stderr, "the game says: %s\n", g_strLastBox.c_str());
  return DefaultMessageBoxAnswer(type);
}

// The program around the play scene: silent, its clock giving the recording's seed.
class cDemoBridge : public cGameServices {
 public:
  uint32_t nSeed = 1;
  int nCloseRequests = 0;
  void RequestClose() override { ++nCloseRequests; }
  uint32_t TimeMs() override { return nSeed; }
  cFont* PlayFonts() override { return DemoPlayFonts(); }
};

// Every run starts from the state a fresh start of the game has.
void ResetRunState() {
  g_GameValues = sGameValues();
  g_SaveData = cSaveData();
  g_StartState = cSaveData();
  g_PrevStartState = cSaveData();
  g_KeyLog = cKeyLog();
  g_KeyLog.Reset();
  g_PrevKeyLog = cKeyLog();
  g_PrevKeyLog.Reset();
  if (g_vInput.empty()) g_vInput.resize(1);
  for (auto& input : g_vInput) {
    input = cInputState();
    input.SetRepeat(18, 6);
    input.SetDefaultJoyMap();
  }
  g_strLastBox.clear();
}

// The result of a play that left the play state for another of the scene's states (a
// death, which starts the attempt again, is told apart before).
const char* StateResult(int state) {
  switch (state) {
    case 3:
      return "paused";
    case 4:
      return "cleared";
    case 5:
      return "menu";
    case 6:
      return "game over";
    default:
      return "left the stage";
  }
}

// The frames of a key log, each as its two words.
std::vector<std::pair<uint16_t, uint16_t>> KeyLogFrames(const cKeyLog& log) {
  cKeyLog copy = log;
  copy.Rewind();
  cInputState in;
  std::vector<std::pair<uint16_t, uint16_t>> frames;
  while (copy.Play(in) == 0) frames.emplace_back(in.m_wDir, in.m_wButton);
  return frames;
}

std::string FileStem(const std::string& path) {
  const size_t slash = path.find_last_of("\\/");
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  const size_t dot = name.find('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}

// The stage's own name, or the file's when it has none.
std::string StageName(const cStage& stage, const std::string& file) {
  return stage.m_strName.IsEmpty() ? FileStem(file) : Cp932ToUtf8(stage.m_strName.c_str());
}

std::string Hex(uint64_t v) {
  char text[20];
  std::snprintf(text, sizeof text, "%016" PRIx64, v);
  return text;
}

// Runs the scene until `frames` frames of play have passed or the play state is left;
// input(frame) gives the keys of each frame of play (none while recording is off).
template <class Input>
bool RunScene(cScenePlay& scene, cDemoBridge& bridge, int frames, Input input, DemoRun& run, std::string& error,
              DemoFrameHook hook, void* user) {
  int played = 0;
  for (int guard = 0; guard < frames + STALL_FRAMES; ++guard) {
    const int before = scene.m_nState;
    if (before == 2 && played == frames) {
      run.strResult = "played";
      break;
    }
    cInputState& keys = g_vInput[0];
    if (before == 2) {
      input(played, keys);
    } else {
      keys.m_wDir = keys.m_wButton = 0;
    }
    // A death is decided within a frame (the attempt starts again, or a menu or the game
    // over follows); the run ends with the death, and its last state is the one before.
    const bool dying = before == 2 && !g_vPlayHero.empty() && g_vPlayHero[0].m_bDead;
    const uint64_t beforeDeath = dying ? DigestPlayState(scene).nHash : 0;
    scene.Run();
    if (dying && scene.m_nState != 2) {
      run.strResult = scene.m_nState == 6 ? "game over" : "died";
      run.nFrames = played;
      run.nFinalDigest = beforeDeath;
      if (run.vCheckpoints.empty() || run.vCheckpoints.back().first != played) {
        run.vCheckpoints.emplace_back(played, run.nFinalDigest);
      }
      return true;
    }
    if (bridge.nCloseRequests != 0) {
      error = "the game asked to close after " + std::to_string(played) + " frames" +
              (g_strLastBox.empty() ? std::string() : ": " + g_strLastBox);
      return false;
    }
    if (before != 2) continue;
    ++played;
    if (hook != nullptr) hook(played, user);
    if (played % DEMO_CHECKPOINT_FRAMES == 0) run.vCheckpoints.emplace_back(played, DigestPlayState(scene).nHash);
    if (scene.m_nState != 2) {
      run.strResult = StateResult(scene.m_nState);
      break;
    }
  }
  if (run.strResult.empty()) {
    error = "the play did not reach its frames (stalled in state " + std::to_string(scene.m_nState) + ")";
    return false;
  }
  run.nFrames = played;
  run.nFinalDigest = DigestPlayState(scene).nHash;
  if (run.vCheckpoints.empty() || run.vCheckpoints.back().first != played) {
    run.vCheckpoints.emplace_back(played, run.nFinalDigest);
  }
  return true;
}

// Installs the bridge for one run and takes it away after.
class cBridgeScope {
 public:
  explicit cBridgeScope(cDemoBridge& b) { SetGameServices(&b); }
  ~cBridgeScope() { SetGameServices(nullptr); }
  cBridgeScope(const cBridgeScope&) = delete;
  cBridgeScope& operator=(const cBridgeScope&) = delete;
};

}  // namespace

void AnswerMessageBoxesHeadless() { SetFullScreenMesBox(AnswerBox); }

std::string DemoPath(const std::string& hostPath) {
  fs::path p(hostPath);
  if (p.is_relative()) p = StartFolder() / p;
  return WindowsPathFromHost(p.lexically_normal().string());
}

bool cDemoSession::Open(const std::string& projectDir, std::string& error) {
  std::error_code ec;
  fs::path folder(projectDir);
  if (folder.is_relative()) folder = StartFolder() / folder;
  folder = folder.lexically_normal();
  if (!fs::is_directory(folder, ec) || !fs::is_directory(folder / "data", ec)) {
    error = "no project in " + projectDir + " (a folder with a \"data\" folder)";
    return false;
  }
  m_strFolder = folder.string();
  if (!SetCurrentDirectoryA(WindowsPathFromHost(m_strFolder).c_str())) {
    error = "cannot enter " + projectDir;
    return false;
  }
  AnswerMessageBoxesHeadless();
  // No window, no drawing device, no sound device: the device host's defaults.
  if (!InitGame(nullptr, 1, nullptr)) {
    error = "the game could not start in " + projectDir + (g_strLastBox.empty() ? "" : ": " + g_strLastBox);
    return false;
  }
  return true;
}

bool cDemoSession::Record(const KeyScript& script, const std::string& out, DemoRun& run, std::string& error,
                          DemoFrameHook hook, void* user) {
  ResetRunState();
  run = DemoRun();
  const std::string stage = KeyScriptStagePath(script);
  if (!PathFileExistsA(stage.c_str())) {
    error = "the project has no stage " + stage;
    return false;
  }
  g_bTestMode = 0;
  if (!StartFromStageFile(stage.c_str(), 0)) {
    error = "cannot load the stage " + stage + (g_strLastBox.empty() ? "" : ": " + g_strLastBox);
    return false;
  }
  cDemoBridge bridge;
  bridge.nSeed = static_cast<uint32_t>(script.nSeed);
  const cBridgeScope scope(bridge);
  // Recording as a free play with the replay keys on, whatever the project's setting.
  const int32_t replayKeys = g_SystemData.m_bReplayKeys;
  g_SystemData.m_bReplayKeys = 1;
  g_GameValues.nGameMode = GAMEMODE_STAGEFILE;
  g_GameValues.bStartedByEditor = 0;
  g_nPlayKind = PLAYKIND_FREE;
  bool ok = false;
  {
    cScenePlay scene;
    g_GameValues.nPrevScene = 0;  // from the title
    size_t at = 0;
    int left = script.vRuns.empty() ? 0 : script.vRuns[0].nFrames;
    auto keys = [&](int, cInputState& in) {
      while (left == 0 && at + 1 < script.vRuns.size()) left = script.vRuns[++at].nFrames;
      in.m_wDir = script.vRuns[at].wDir;
      in.m_wButton = script.vRuns[at].wButton;
      --left;
    };
    ok = RunScene(scene, bridge, script.TotalFrames(), keys, run, error, hook, user);
  }
  g_SystemData.m_bReplayKeys = replayKeys;
  if (!ok) return false;
  run.strStage = StageName(g_LoadedStage, stage);
  // A death started the stage again, and the attempt that ended became the previous one.
  const bool restarted = run.strResult == "died";
  cKeyLog& log = restarted ? g_PrevKeyLog : g_KeyLog;
  cSaveData& start = restarted ? g_PrevStartState : g_StartState;
  const std::string path = DemoPath(out);
  if (!WriteReplay(log, path.c_str(), g_LoadedStage, g_PlayStage, start)) {
    error = "cannot write the replay " + out;
    return false;
  }
  return true;
}

bool cDemoSession::Play(const std::string& replay, DemoRun& run, std::string& error, DemoFrameHook hook, void* user,
                        int lastFrame) {
  ResetRunState();
  run = DemoRun();
  const std::string path = DemoPath(replay);
  if (!PathFileExistsA(path.c_str())) {
    error = "no replay file " + replay;
    return false;
  }
  if (!LoadReplayFile(path.c_str())) {
    error = "cannot read the replay " + replay + (g_strLastBox.empty() ? "" : ": " + g_strLastBox);
    return false;
  }
  run.strStage = StageName(g_LoadedStage, replay);
  int frames = static_cast<int>(KeyLogFrames(g_KeyLog).size());
  if (lastFrame > 0) frames = std::min(frames, lastFrame);
  cDemoBridge bridge;
  const cBridgeScope scope(bridge);
  g_bTestMode = 0;
  g_GameValues.nGameMode = GAMEMODE_REPLAY;
  g_GameValues.bStartedByEditor = 0;
  g_nPlayKind = PLAYKIND_TEST;  // the play kind of replays
  cScenePlay scene;
  g_GameValues.nPrevScene = 0;  // from the title
  // Replay mode: the scene reads each frame's keys from the key log itself.
  return RunScene(
      scene, bridge, frames, [](int, cInputState&) {}, run, error, hook, user);
}

std::vector<std::string> cDemoSession::ProjectReplays() const {
  std::vector<std::string> files;
  std::error_code ec;
  const fs::path folder = fs::path(m_strFolder) / "user_data" / "rpl4";
  for (const auto& e : fs::directory_iterator(folder, ec)) {
    std::string ext = e.path().extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    if (e.is_regular_file(ec) && ext.rfind(".rpl4_", 0) == 0) files.push_back(e.path().string());
  }
  std::sort(files.begin(), files.end());
  return files;
}

bool ChangeKeyLogFrame(cKeyLog& log, int frame, uint16_t dir, uint16_t button) {
  std::vector<std::pair<uint16_t, uint16_t>> frames = KeyLogFrames(log);
  if (frame < 0 || static_cast<size_t>(frame) >= frames.size()) return false;
  frames[static_cast<size_t>(frame)] = {dir, button};
  log.Reset();
  for (const auto& [d, b] : frames) log.Record(static_cast<int16_t>(d), static_cast<int16_t>(b));
  log.Rewind();
  return true;
}

std::string FormatCheckpoints(const DemoRun& run) {
  std::string text;
  for (const auto& [frame, digest] : run.vCheckpoints) text += std::to_string(frame) + " " + Hex(digest) + "\n";
  return text;
}

std::string FormatRunLine(const DemoRun& run) {
  return run.strStage + " frames " + std::to_string(run.nFrames) + " " + run.strResult + " digest " +
         Hex(run.nFinalDigest);
}
