#include "editor/services/playlink.h"

#include "platform/core/files.h"
#include "platform/core/text.h"

std::vector<std::string> TestPlayArguments(const std::string& program, const std::string& stage) {
  std::vector<std::string> argv{program, "--show", "5"};
  if (!stage.empty() && stage[0] == '-') argv.push_back("--");
  if (!stage.empty()) argv.push_back(stage);
  return argv;
}

bool cPlayLink::Start(HWND window, const sPlayStart& start, std::string& error) {
  Stop();
  error.clear();
  for (const std::string* path : {&start.program, &start.folder, &start.stage}) {
    if (path->size() >= MAX_PATH) {
      error = "パスが長すぎます！\n" + *path;
      return false;
    }
  }
  sChildStart child;
  // The game takes the stage as a path of the host, relative to the folder it starts in or
  // absolute: a stage outside the project folder, which the editor keeps by its full path,
  // plays as well as one inside it.
  const std::string stage = start.stage.empty() ? std::string() : HostPath(start.stage.c_str());
  child.argv = TestPlayArguments(HostPath(start.program.c_str()), stage);
  if (!start.folder.empty()) child.folder = HostPath(start.folder.c_str());
  sChildProcess game;
  sChannelEnd own;
  std::string why;
  if (!StartChildWithChannel(child, EDITOR_CHANNEL_ENV, game, own, why)) {
    error = Utf8ToCp932(why);
    return false;
  }
  auto hand = [window](DWORD dwData, const std::vector<uint8_t>& data) {
    std::vector<uint8_t> copy = data;
    COPYDATASTRUCT notice{dwData, static_cast<DWORD>(copy.size()), copy.data()};
    SendMessageA(window, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&notice));
  };
  if (!m_Watch.Start(game, own, hand)) {
    error = "テストプレイの監視を開始できません！";
    return false;
  }
  return true;
}
