// The whole program headless on a new project: start-up, the title, the challenge stage
// select and a stage played with scripted keys; a replay recorded with F1, played back
// through the title's replay choice, and compared frame by frame with the recording.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "data/global/globals.h"
#include "data/paths/paths.h"
#include "game/app/fixture_project.h"
#include "game/app/programdevice.h"
#include "game/app/programservices.h"
#include "game/app/replaysave.h"
#include "game/app/scenedraw.h"
#include "game/app/scenefactory.h"
#include "game/app/scenesavemenu.h"
#include "game/app/sceneselect.h"
#include "game/app/scenetitle.h"
#include "game/app/sceneworldmap.h"
#include "game/app/winmain.h"
#include "game/engine/drawplay.h"
#include "game/state/gamemode.h"
#include "game/state/globals.h"
#include "game/state/keylog.h"
#include "game/state/playerfiles.h"
#include "game/state/stageload.h"
#include "platform/core/msgbox.h"
#include "platform/host/host.h"
#include "platform/ui/filedlg.h"
#include "runtime/base/log.h"
#include "runtime/base/mainwnd.h"
#include "runtime/draw/ddinit.h"
#include "support/runtime_folder.h"
#include "support/scoped_echo.h"
#include "support/temp_folder.h"
#include "testbed/play/play_fixture.h"
#include "tools/make_sample/sample_maker.h"

namespace {

constexpr int kUp = 38, kRight = 39, kDown = 40;

// The keyboard of the run: the keys the script holds this frame, as bits (the arrow keys
// at their key codes; Z, X and F1 at bits of their own).
int KeyBit(int vk) { return vk == 'Z' ? 60 : vk == 'X' ? 59 : vk == VK_F1 ? 61 : vk; }
uint64_t Key(int vk) { return 1ull << KeyBit(vk); }

struct sScriptKeys {
  std::atomic<uint64_t> held{0};
  bool IsKeyDown(int vk) const {
    const int bit = KeyBit(vk);
    return bit >= 0 && bit < 64 && ((held.load() >> bit) & 1);
  }
};

// What a run saw, frame by frame, on the game thread.
struct sRunTrace {
  std::vector<int> scenes;           // each scene as it became current
  std::map<int, uint64_t> digests;   // play frame -> digest of the play scene
  std::map<int, std::string> texts;  // the same, as text for a failure report
  int playFrames = 0;
  int replaySaves = 0;                   // replay files saved through the save dialog
  size_t titleColours = 0;               // colours of the first frame shown with the title menu ready
  std::vector<std::uint32_t> playFrame;  // the frame shown at play frame 30 (0x00RRGGBB, 640 wide)
};

// The program's device host with a scripted keyboard: the script decides the keys of a
// frame of the scene manager from what the game shows (the engine's own waits keep them
// held), and the host records scenes and digests.
class cScriptedHost : public cProgramDeviceHost {
 public:
  sScriptKeys keys;
  sRunTrace trace;
  // Keys for this frame; may ask the run to end.
  std::function<uint64_t(int frame, bool& end)> script;
  // Asked before each frame is shown: true keeps that frame (once) in kept.
  std::function<bool()> keepFrame;
  std::vector<std::uint32_t> kept;  // 0x00RRGGBB, 640 wide
  int frame = 0;
  bool ended = false;

  bool IsKeyDown(int vk) override { return keys.IsKeyDown(vk); }
  bool ReadJoystick(UINT, JOYSTATE*) override { return false; }
  void WaitFrame() override {}
  // Called once at the start of each frame of the scene manager.
  DWORD FrameTimeStart() override {
    bool end = false;
    keys.held = script ? script(frame, end) : 0;
    end = end || ++frame > 3000;  // a run that gets stuck ends (and fails its checks)
    if (end && !ended) {
      ended = true;
      GameServices().RequestClose();
    }
    return cProgramDeviceHost::FrameTimeStart();
  }
  int Present() override {
    if (trace.scenes.empty() || trace.scenes.back() != g_GameValues.nScene) trace.scenes.push_back(g_GameValues.nScene);
    if (g_pScenePlay && g_GameValues.nScene == SCENE_PLAY && g_pScenePlay->m_nState == 2) {
      ++trace.playFrames;
      const PlayDigest d = DigestPlayState(*g_pScenePlay);
      trace.digests[g_pScenePlay->m_nFrame] = d.nHash;
      trace.texts[g_pScenePlay->m_nFrame] = d.strText;
    }
    const bool keep = g_pScenePlay && g_GameValues.nScene == SCENE_PLAY && g_pScenePlay->m_nState == 2 &&
                      trace.playFrames == 30 && trace.playFrame.empty();
    const bool keepAsked = keepFrame && kept.empty() && keepFrame();
    const int presented = cProgramDeviceHost::Present();
    int frameW = 0, frameH = 0;
    if (keep && HostGetLastFrame(trace.playFrame, frameW, frameH) && frameW != 640) trace.playFrame.clear();
    if (keepAsked && (!HostGetLastFrame(kept, frameW, frameH) || frameW != 640)) kept.clear();
    auto* title = dynamic_cast<cSceneTitle*>(g_SceneMgr.Current());
    if (title && title->m_nState == 1 && trace.titleColours == 0) {
      std::vector<std::uint32_t> pixels;
      int w = 0, h = 0;
      if (HostGetLastFrame(pixels, w, h))
        trace.titleColours = std::set<std::uint32_t>(pixels.begin(), pixels.end()).size();
    }
    return presented;
  }
};

// The title's cursor walks to a menu entry and decides.
uint64_t ChooseTitleEntry(int entry, int frame) {
  auto* title = dynamic_cast<cSceneTitle*>(g_SceneMgr.Current());
  if (!title || title->m_nState != 1 || frame % 2) return 0;
  const int row = g_MenuCursor.m_lpCur->nRow;
  if (row >= 0 && row < static_cast<int>(title->m_Rows.size()) && title->m_Rows[static_cast<size_t>(row)] == entry) {
    return Key('Z');
  }
  return Key(kDown);
}

// A row of the options screen: how wide the scene's font draws the caption and the
// value meant for it.
struct sOptionRow {
  int captionWidth = 0, valueWidth = 0;
};

// The options screen shows each setting beside its own caption: in every row the
// caption's last character and the value's last character stand in the last character
// cell of the texts meant for that row (a caption moved by a row stands beside another
// setting and is as long as another text).
void ExpectOptionRows(const std::vector<std::uint32_t>& frame, const std::vector<std::string>& captions,
                      const std::vector<sOptionRow>& rows, int advance) {
  ASSERT_EQ(frame.size(), 640u * 480u) << "no frame of the options screen was kept";
  ASSERT_EQ(rows.size(), captions.size());
  ASSERT_GT(advance, 0);
  const PALETTEENTRY& pe = PaletteTable[g_DefaultFontInfo[1].nTextColor];
  const std::uint32_t ink = (std::uint32_t{pe.peRed} << 16) | (std::uint32_t{pe.peGreen} << 8) | pe.peBlue;
  // The right end of the ink in [x0, x1) of a row: its last column + 1, or x0 when empty.
  auto inkEnd = [&](size_t row, int x0, int x1) {
    int end = x0;
    for (int y = 96 + 16 * static_cast<int>(row); y < 112 + 16 * static_cast<int>(row); ++y)
      for (int x = x0; x < x1; ++x)
        if ((frame[static_cast<size_t>(y) * 640 + static_cast<size_t>(x)] & 0xFFFFFF) == ink)
          end = std::max(end, x + 1);
    return end;
  };
  auto expectText = [&](size_t row, const char* what, int x0, int x1, int width) {
    const int end = inkEnd(row, x0, x1);
    if (width == 0) {
      EXPECT_EQ(end, x0) << "row " << row << ": a " << what << " is drawn where none belongs";
    } else {
      EXPECT_GT(end, x0 + width - advance) << "row " << row << ": the " << what << " is too short";
      EXPECT_LE(end, x0 + width) << "row " << row << ": the " << what << " is too long";
    }
  };
  for (size_t i = 0; i < rows.size(); ++i) {
    expectText(i, "caption", 64, 208, rows[i].captionWidth);
    expectText(i, "value", 208, 640, rows[i].valueWidth);
  }
}

class EndToEndTest : public ::testing::Test {
 protected:
  ScopedMessageBoxEcho quietBoxes_{false};
  void SetUp() override {
    ResetLogsForTest();
    ClearRecordedMessageBoxes();
    ASSERT_TRUE(MakeProjectFiles());
    SetDeviceHost(&host_);
    UiSetFileDialogScript([this](const OPENFILENAMEA& ofn, bool save) {
      FileDialogAnswer a;
      a.chosen = true;
      a.folder = "user_data\\rpl4";
      a.names = {save ? std::string(ofn.lpstrFile) : replayName_};
      if (save) {
        replayName_ = ofn.lpstrFile;
        ++saves_;
      }
      return a;
    });
  }
  void TearDown() override {
    // The program's start-up filled the shared settings from the fixture project.
    g_PlayerOption = cPlayerOption();
    g_SystemData = savedSystem_;
    g_WorldMap = savedMap_;
    g_SystemIni = SYSTEMINI{};
    UiSetFileDialogScript(nullptr);
    SetDeviceHost(nullptr);
    SetGameServices(nullptr);
    ResetLogsForTest();
  }
  // The project in the current folder that the runs play.
  virtual bool MakeProjectFiles() { return MakeFixtureProject(); }
  // Runs the program until the script ends it; the exit code. A command line and the
  // show command as the editor gives them for a test play of a stage.
  int Run(const char* commandLine = "", int show = 1) {
    host_.frame = 0;
    host_.ended = false;
    host_.trace = sRunTrace{};
    host_.kept.clear();
    g_GameValues.nScene = SCENE_TITLE;
    g_GameValues.nGameMode = 0;
    sGameParts parts;
    parts.createScene = &CreateGameScene;
    parts.strCloseSocket = folder_.File("close.sock");
    SetGameServices(&bridge_);
    std::atomic<int> code{-1};
    std::thread main([&] { code = GameWinMain(commandLine, show, parts); });
    main.join();
    return code;
  }
  static std::string Report() {
    std::ifstream in("Report_Game.txt", std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // A run to the options screen from the title, whose rows must show captions[i] beside
  // the value of setting i: the frame shown once its menu is up is checked against the
  // widths the scene's font gives those texts.
  void ExpectOptionsScreen(const std::vector<std::string>& captions) {
    std::vector<sOptionRow> rows;
    int advance = 0;
    auto menuFrames = std::make_shared<int>(0);
    host_.keepFrame = [&, menuFrames]() {
      auto* option = dynamic_cast<cSceneOption*>(g_SceneMgr.Current());
      if (!option || option->m_nState != 1 || option->m_nStep != 1 || ++*menuFrames < 3) return false;
      EXPECT_EQ(option->m_Rows, (std::vector<int>{0, 1, 2, 3, 4, 5}));
      const cFont* font = SceneFont(1);
      if (!font) return false;
      const cPlayerOption& o = g_PlayerOption;
      const std::string values[] = {std::to_string(o.m_nPalette), o.m_bMusic ? "ON" : "OFF",
                                    std::to_string(o.m_nVolume),  g_SystemData.m_vRankKind.At(o.m_nRankingMode).c_str(),
                                    o.m_strRankingName.c_str(),   ""};
      for (size_t i = 0; i < captions.size(); ++i)
        rows.push_back({font->MeasureText(captions[i].c_str()).cx, font->MeasureText(values[i].c_str()).cx});
      advance = font->m_nAdvance;
      return true;
    };
    host_.script = [this](int frame, bool& end) -> uint64_t {
      end = !host_.kept.empty();
      return ChooseTitleEntry(5, frame);
    };
    EXPECT_EQ(Run(), 0);
    host_.keepFrame = nullptr;
    ExpectOptionRows(host_.kept, captions, rows, advance);
    for (const auto& box : GetRecordedMessageBoxes()) ADD_FAILURE() << "message box: " << box.text;
  }
  // A run that records: challenge, world 1, the right key held for frames 10-39 of play
  // and F1 at play frame 70; it ends once the replay is saved.
  sRunTrace Record() {
    auto f1 = std::make_shared<bool>(false);
    host_.script = [this, f1](int frame, bool& end) -> uint64_t {
      if (g_GameValues.nScene == SCENE_TITLE) return ChooseTitleEntry(2, frame);
      if (g_GameValues.nScene == SCENE_STAGESELECT) return frame % 2 ? 0 : Key('Z');
      if (g_GameValues.nScene != SCENE_PLAY || !g_pScenePlay || g_pScenePlay->m_nState != 2) return 0;
      const int f = g_pScenePlay->m_nFrame;
      end = saves_ > 0;
      if (f == 70 && !*f1) {  // F1 for one frame
        *f1 = true;
        return Key(VK_F1);
      }
      return f >= 10 && f < 40 ? Key(kRight) : 0;
    };
    saves_ = 0;
    EXPECT_EQ(Run(), 0);
    host_.trace.replaySaves = saves_;
    return host_.trace;
  }
  // A run that plays the replay file chosen through the title's "リプレイ" until the
  // play frame reaches frames.
  sRunTrace Replay(const std::string& name, int frames) {
    replayName_ = name;
    host_.script = [frames](int frame, bool& end) -> uint64_t {
      if (g_GameValues.nScene == SCENE_TITLE) return ChooseTitleEntry(4, frame);
      end = g_pScenePlay && g_pScenePlay->m_nFrame >= frames;
      return 0;
    };
    EXPECT_EQ(Run(), 0);
    return host_.trace;
  }
  TempFolder folder_;
  // The program's single-instance lock must not meet the copy another test runs.
  ScopedRuntimeFolder runtime_{folder_.Path().string()};
  cSystemData savedSystem_ = g_SystemData;
  cWorldMap savedMap_ = g_WorldMap;
  cScriptedHost host_;
  cProgramServices bridge_;
  std::string replayName_;
  std::atomic<int> saves_{0};
};

// A menu row is reached by the down key, then decided (one key every other frame, so each
// press counts).
uint64_t ChooseRow(int row, int target, int frame) {
  if (frame % 2) return 0;
  return row == target ? Key('Z') : Key(kDown);
}

// The status bar of a play frame shows its numbers (the score after its symbol) in the
// system font's colour: the palette colour the font was made with. In a DirectDraw window
// at 32 bits the font once took black from an unloaded palette, which is the transparent
// colour, so the numbers vanished while the symbols showed.
void ExpectStatusNumbers(const std::vector<std::uint32_t>& frame) {
  ASSERT_GE(frame.size(), 640u * 20u) << "no play frame was kept";
  int x[STATUS_ITEM_COUNT], width[STATUS_ITEM_COUNT];
  StatusBarLayout(g_SystemData.m_vStatusItem, x, width);
  const PALETTEENTRY& pe = PaletteTable[g_DefaultFontInfo[1].nTextColor];
  const std::uint32_t colour = (std::uint32_t{pe.peRed} << 16) | (std::uint32_t{pe.peGreen} << 8) | pe.peBlue;
  ASSERT_NE(colour, 0u) << "the font's colour is black, the transparent colour";
  int found = 0;
  for (int y = 3; y < 19; ++y) {
    for (int dx = 16; dx < 32; ++dx)
      found += (frame[static_cast<size_t>(y) * 640 + x[STATUS_SCORE] + dx] & 0xFFFFFF) == colour;
  }
  EXPECT_GE(found, 8) << "the score's number is not in the status bar";
}

// The key log of a replay file, one (dir, button) pair per frame.
std::vector<std::pair<int, int>> Frames(cKeyLog& log) {
  std::vector<std::pair<int, int>> frames;
  cInputState in;
  log.Rewind();
  while (log.Play(in) == 0 && frames.size() < 100000) frames.emplace_back(in.m_wDir, in.m_wButton);
  return frames;
}

TEST_F(EndToEndTest, StartUpTitleStageSelectAndAStageRecordAReplayThatPlaysBackTheSame) {
  const sRunTrace rec = Record();
  for (const auto& box : GetRecordedMessageBoxes()) ADD_FAILURE() << "message box: " << box.text;
  EXPECT_EQ(rec.scenes, (std::vector<int>{SCENE_TITLE, SCENE_STAGESELECT, SCENE_PLAY}));
  EXPECT_GE(rec.titleColours, 16u);  // the title's picture and menu were shown
  ExpectStatusNumbers(rec.playFrame);
  EXPECT_EQ(rec.replaySaves, 1);

  EXPECT_EQ(g_nPlayKind, 1);
  EXPECT_NE(Report().find("App : ver 691"), std::string::npos);
  EXPECT_TRUE(std::filesystem::exists("user_data/Window.dat"));  // window mode keeps its place
  ASSERT_FALSE(replayName_.empty());
  const std::string replay = "user_data\\rpl4\\" + replayName_;
  ASSERT_TRUE(std::filesystem::exists("user_data/rpl4/" + replayName_));

  // The recording moved the player: the right key did something to compare.
  ASSERT_TRUE(rec.digests.count(5) && rec.digests.count(60));
  EXPECT_NE(rec.texts.at(5).substr(rec.texts.at(5).find('\n')), rec.texts.at(60).substr(rec.texts.at(60).find('\n')));

  cKeyLog log;
  cStage loaded, play;
  cSaveData start;
  ASSERT_EQ(ReadReplay(log, replay.c_str(), loaded, play, start), 1);
  std::vector<std::pair<int, int>> frames = Frames(log);
  const int length = static_cast<int>(frames.size());
  ASSERT_GE(length, 60);

  const sRunTrace back = Replay(replayName_, length);
  EXPECT_EQ(back.scenes, (std::vector<int>{SCENE_TITLE, SCENE_PLAY}));
  EXPECT_EQ(g_GameValues.nGameMode, 4);
  int compared = 0;
  for (int f = 1; f <= length; ++f) {
    ASSERT_TRUE(rec.digests.count(f) && back.digests.count(f)) << "frame " << f;
    ASSERT_EQ(back.digests.at(f), rec.digests.at(f)) << "first divergence at play frame " << f << "\nrecorded:\n"
                                                     << rec.texts.at(f) << "\nplayed back:\n"
                                                     << back.texts.at(f);
    ++compared;
  }
  EXPECT_EQ(compared, length);

  // One key changed (the right key in frame 51, where nothing was held): the playback
  // parts from the recording there and not before.
  ASSERT_EQ(frames[50].first, 0);
  frames[50].first = DIR_RIGHT;
  cKeyLog changed;
  changed.m_nSeed = log.m_nSeed;
  for (auto [dir, button] : frames) changed.Record(static_cast<int16_t>(dir), static_cast<int16_t>(button));
  ASSERT_EQ(WriteReplay(changed, "user_data\\rpl4\\changed.rpl4_691", loaded, play, start), 1);
  const sRunTrace other = Replay("changed.rpl4_691", length);
  int firstDiff = 0;
  for (int f = 1; f <= length && !firstDiff; ++f) {
    ASSERT_TRUE(other.digests.count(f)) << "frame " << f;
    if (other.digests.at(f) != rec.digests.at(f)) firstDiff = f;
  }
  EXPECT_GE(firstDiff, 51);
  EXPECT_LE(firstDiff, 53);
  EXPECT_TRUE(GetRecordedMessageBoxes().empty());
}

// A stage test played as the editor starts it: Space opens the pause menu of free play,
// whose "しゅうりょう" ends the program (the test play), not the title.
TEST_F(EndToEndTest, SpaceAndQuitEndTheTestPlayOfAStageTheEditorStarted) {
  host_.script = [](int frame, bool&) -> uint64_t {
    if (!g_pScenePlay || g_GameValues.nScene != SCENE_PLAY) return 0;
    if (g_pScenePlay->m_nState == 2) return frame > 20 ? Key(VK_SPACE) : 0;
    if (g_pScenePlay->m_nState != 3 || frame % 2) return 0;
    if (g_MenuCursor.m_lpCur->nRow == 0) return Key('Z');
    return Key(kUp);
  };
  EXPECT_EQ(Run(kFixtureStage, SW_SHOW), 0);
  EXPECT_FALSE(host_.ended) << "the run was ended by its frame limit, not by the menu";
  EXPECT_EQ(host_.trace.scenes, (std::vector<int>{SCENE_PLAY}));
  EXPECT_TRUE(GetRecordedMessageBoxes().empty());
}

TEST_F(EndToEndTest, ANewGameSavedFromTheMapMenuAndAnOptionChangedAreKeptInTheirFiles) {
  cPlayerOption before;
  ASSERT_EQ(LoadPlayerOption(before, g_szOptionFile), 1);
  ASSERT_GT(before.m_nVolume, 0);
  int phase = 0;  // 0 new game, 1 options, 2 quit
  host_.script = [&phase](int frame, bool&) -> uint64_t {
    cScene* scene = g_SceneMgr.Current();
    if (dynamic_cast<cSceneTitle*>(scene)) {
      static const int kEntry[] = {0, 5, 6};
      return ChooseTitleEntry(kEntry[std::min(phase, 2)], frame);
    }
    if (auto* map = dynamic_cast<cSceneWorldMap*>(scene)) {
      return map->m_nState == 1 && frame % 2 == 0 ? Key('X') : 0;  // the save menu
    }
    if (auto* menu = dynamic_cast<cSceneSaveMenu*>(scene)) {
      const int row = g_MenuCursor.m_lpCur->nRow;
      switch (menu->m_nState) {
        case 1:  // "セーブ" until slot 1 is used, then "タイトルへ"
          return ChooseRow(row, g_vSaveSlot.At(0).m_bUsed ? 3 : 0, frame);
        case 2:
          if (menu->m_nStep == 1) return frame % 2 ? 0 : g_vSaveSlot.At(0).m_bUsed ? Key('X') : Key('Z');
          return frame % 2 ? 0 : row == 0 ? Key('Z') : Key(kUp);
        case 5:
          phase = 1;
          return frame % 2 ? 0 : row == 0 ? Key('Z') : Key(kUp);
        default:
          return 0;
      }
    }
    if (auto* option = dynamic_cast<cSceneOption*>(scene)) {
      if (option->m_nState != 1) return 0;
      phase = 2;
      if (option->m_nStep == 1)
        return g_PlayerOption.m_nVolume == 0 ? 0 : ChooseRow(g_MenuCursor.m_lpCur->nRow, 2, frame);
      return frame % 2 ? 0 : Key(kDown);
    }
    return 0;
  };
  // The volume is edited down to 0, then the edit is kept and the options are left.
  const auto base = host_.script;
  host_.script = [base](int frame, bool& end) -> uint64_t {
    auto* option = dynamic_cast<cSceneOption*>(g_SceneMgr.Current());
    if (option && option->m_nState == 1 && option->m_nStep == 2 && g_PlayerOption.m_nVolume == 0) {
      return frame % 2 ? 0 : Key('Z');
    }
    if (option && option->m_nState == 1 && option->m_nStep == 1 && g_PlayerOption.m_nVolume == 0) {
      return frame % 2 ? 0 : Key('X');
    }
    return base(frame, end);
  };
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(host_.trace.scenes,
            (std::vector<int>{SCENE_TITLE, SCENE_WORLDMAP, SCENE_SAVEMENU, SCENE_TITLE, SCENE_OPTION, SCENE_TITLE}));
  EXPECT_TRUE(std::filesystem::exists("user_data/story/Story01.dat"));
  cSaveData saved;
  EXPECT_EQ(saved.Load("user_data\\story\\Story01.dat"), 1);
  EXPECT_EQ(saved.m_nMapX, g_WorldMap.m_nStartX);
  cPlayerOption after;
  ASSERT_EQ(LoadPlayerOption(after, g_szOptionFile), 1);
  EXPECT_EQ(after.m_nVolume, 0);
  for (const auto& box : GetRecordedMessageBoxes()) ADD_FAILURE() << "message box: " << box.text;
}

// A new project's options leave the palette's row without a caption; the sample gives it
// one. The other rows read "BGM", "SE", "ランキング登録", "ランキング登録名", "もどる".
TEST_F(EndToEndTest, TheOptionsScreenShowsEachCaptionBesideItsOwnSetting) {
  ExpectOptionsScreen({"", "BGM", "SE", "ランキング登録", "ランキング登録名", "もどる"});
}

// The same screen of the sample project, made from its committed description.
class SampleEndToEndTest : public EndToEndTest {
 protected:
  bool MakeProjectFiles() override {
    const char* tests = std::getenv("QM_TEST_SOURCE_DIR");
    std::ifstream in(std::string(tests ? tests : "tests") + "/../sample/quest.txt", std::ios::binary);
    std::ostringstream description;
    description << in.rdbuf();
    std::string error;
    if (MakeSample(description.str(), &error) != 1) {
      ADD_FAILURE() << "the sample: " << error;
      return false;
    }
    return WriteTestSettings();
  }
};

TEST_F(SampleEndToEndTest, TheOptionsScreenShowsEachCaptionBesideItsOwnSetting) {
  ExpectOptionsScreen({"カラー", "BGM", "SE", "ランキング登録", "ランキング登録名", "もどる"});
}

}  // namespace
