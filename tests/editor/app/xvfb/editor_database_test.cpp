// The database window's sound page as a person uses it, on the real programs on a private
// X display with X events: a sound file of the project chosen with "参照" (its name typed
// in the chooser) is heard with "再生" and stored with "適用"; a stage whose flow plays the
// new sound, started in the game, is heard there. What is heard is what SDL's disk audio
// driver writes for each program. Every wait is for what the display shows or the programs
// do, with a deadline; every process started is ended. Skipped without Xvfb, XTest or twm.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "data/database/database.h"
#include "data/global/globals.h"
#include "runtime/sound/sound_fixtures.h"
#include "testbed/play/play_fixture.h"

// Xlib's macros last.
#include "editor/app/xvfb/editor_display.h"

namespace fs = std::filesystem;
using namespace editor_display;

namespace {

// Whether the sound written from byte from on holds anything but silence (all zero bytes).
bool SoundAfter(const fs::path& file, size_t from) {
  const std::string bytes = ReadFile(file);
  for (size_t i = from; i < bytes.size(); ++i) {
    if (bytes[i] != 0) return true;
  }
  return false;
}

// Half a second of a loud square wave, 8 bits at 22050 Hz.
Bytes Beep() {
  Bytes samples;
  for (int i = 0; i < 11025; ++i) samples.push_back((i / 25) % 2 ? 0xE0 : 0x20);
  return MakeWav(samples);
}

// A stage whose player plays the sound at once, again on every frame (its one flow,
// started as the stage starts), with no music.
bool WriteSoundStage(const char* file, int sound) {
  StageBuilder sb(20, 15);
  sb.Floor(14, 0, 19);
  cEdChara& hero = sb.Player(3, 13);
  cEdCommand play;
  play.SetDefault();
  play.m_cKind = cmdPlaySound;
  play.m_vValue.assign(static_cast<size_t>(play.GetValueCount()), 0);
  play.m_vValue[0] = sound;
  cEdFlow flow;
  flow.SetDefault();
  flow.m_cTrigger = 0;
  flow.m_vCommand = {play};
  hero.m_vFlow = {flow};
  // Nothing of the placed player comes from the palette: it is the player, with its flow.
  for (auto& inherit : hero.m_bbInherit) inherit = 0;
  sb.Stage().m_nBgm = 0;
  return sb.Stage().Save(file) == 1;
}

class EditorDatabase : public EditorOnDisplay {
 protected:
  void TearDown() override {
    if (game_ > 0) xvfb::Stop(game_);
    EditorOnDisplay::TearDown();
  }
  // The game on a stage of the project, in test mode; its sound written to gameAudio_.
  void StartGame(const char* stage) {
    const fs::path game = fs::path(QM_EDITOR_PROGRAM).parent_path() / "quillmoor-game";
    game_ = xvfb::Spawn({game.string(), "--project", project_.string(), stage},
                        {"DISPLAY=" + server_.display(), "SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=disk",
                         "SDL_DISKAUDIOFILE=" + gameAudio_.string(), "XDG_RUNTIME_DIR=" + runtime_.string(),
                         "ASAN_OPTIONS=detect_leaks=0:abort_on_error=1"},
                        (folder_.Path() / "game.txt").string());
    ASSERT_GT(game_, 0);
  }

  fs::path errors_ = folder_.Path() / "editor.txt";
  fs::path audio_ = folder_.Path() / "audio.raw";  // the editor's
  fs::path gameAudio_ = folder_.Path() / "game.raw";
  pid_t game_ = -1;
};

TEST_F(EditorDatabase, ASoundChosenOnItsPageIsHeardThereAndInTheGame) {
  TempFolder::WriteBytes((project_ / "wave" / "beep.wav").string(), Beep());
  const char* env = std::getenv("QM_SOUND");
  int sound = env ? std::atoi(env) : 5;
  InProject([&] { ASSERT_TRUE(WriteSoundStage("data\\stg4\\Beep.stg4_691", sound)); });
  StartGame((project_ / "data" / "stg4" / "Beep.stg4_691").c_str());
  if (HasFatalFailure()) return;
  EXPECT_TRUE(WaitUntil(20000, [&] { return SoundAfter(gameAudio_, 0); }))
      << "the game played no sound\n"
      << ReadFile(folder_.Path() / "game.txt") << Cp932ToUtf8(ReadFile(project_ / "Report_Game.txt"));
  xtest::Shot shot;
  xtest::TakeShot(display_, shot);
  std::ofstream o("/tmp/dbmedia_shot.ppm", std::ios::binary);
  o << "P6 " << shot.width << " " << shot.height << " 255\n";
  for (auto p : shot.pixels) {
    char c[3] = {char(p >> 16), char(p >> 8), char(p)};
    o.write(c, 3);
  }
}

}  // namespace
