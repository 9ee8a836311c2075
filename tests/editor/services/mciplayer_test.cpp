#include "editor/services/mciplayer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/files.h"
#include "runtime/base/log.h"
#include "runtime/sound/sound_fixtures.h"
#include "support/temp_folder.h"

namespace {

// A driver that opens any file whose name does not contain "missing" and records what
// is done to its devices.
std::vector<std::string> g_mciEvents;

class cRecordedDevice : public cMciDevice {
 public:
  explicit cRecordedDevice(std::string name) : m_name(std::move(name)) { g_mciEvents.push_back("open " + m_name); }
  ~cRecordedDevice() override { g_mciEvents.push_back("close " + m_name); }
  bool Play() override { return Log("play"), true; }
  void Stop() override { Log("stop"); }
  void Pause() override { Log("pause"); }
  void Rewind() override { Log("rewind"); }

 private:
  void Log(const char* what) { g_mciEvents.push_back(std::string(what) + " " + m_name); }
  std::string m_name;
};

template <char kKind>
std::unique_ptr<cMciDevice> OpenRecorded(const char* element, MciEnded, void*) {
  std::string name = element;
  if (name.find("missing") != std::string::npos) return nullptr;
  return std::make_unique<cRecordedDevice>(std::string(1, kKind) + ":" + name);
}

class MciPlayer : public ::testing::Test {
 protected:
  void SetUp() override {
    MciRegisterDriver("waveaudio", &OpenRecorded<'w'>);
    MciRegisterDriver("sequencer", &OpenRecorded<'s'>);
    g_mciEvents.clear();
  }
  void TearDown() override {
    cMciPlayer::Release(&m_player);
    MciRegisterDriver("waveaudio", nullptr);
    MciRegisterDriver("sequencer", nullptr);
    ResetLogsForTest();
  }
  // Starts as the editor does: entry 0 holds the free wave device.
  void StartUp() {
    cMciPlayer::Init(&m_player);
    const char* names[] = {"wave\\free.wav", nullptr};
    ASSERT_TRUE(cMciPlayer::OpenAll(&m_player, "waveaudio", names));
    g_mciEvents.clear();
  }
  std::vector<std::string> TakeEvents() { return std::exchange(g_mciEvents, {}); }
  cMciPlayer m_player;
};

TEST_F(MciPlayer, MidiClosesEveryDeviceAndIsRewrittenToLowerCase) {
  cMciPlayer::Init(&m_player);
  const char* names[] = {"wave\\a.wav", "wave\\b.wav", "wave\\missing.wav", nullptr};
  ASSERT_TRUE(cMciPlayer::OpenAll(&m_player, "waveaudio", names));
  EXPECT_EQ(m_player.m_nCount, 3);
  EXPECT_EQ(m_player.m_Device[2].wDeviceID, 0u);  // could not be opened: left empty
  TakeEvents();

  char path[MAX_PATH] = "bgm\\tune.MID";
  EXPECT_EQ(cMciPlayer::PlayFile(nullptr, &m_player, 1, path, 0), 1);
  EXPECT_STREQ(path, "bgm\\tune.mid");
  EXPECT_EQ(TakeEvents(), (std::vector<std::string>{"stop w:wave\\a.wav", "close w:wave\\a.wav", "stop w:wave\\b.wav",
                                                    "close w:wave\\b.wav", "open s:bgm\\tune.mid",
                                                    "rewind s:bgm\\tune.mid", "play s:bgm\\tune.mid"}));
  EXPECT_EQ(m_player.m_Device[0].wDeviceID, 0u);
  EXPECT_EQ(m_player.m_nCurrent, 1);

  // A WAV preview while the MIDI plays stops and rewinds it first, then opens a new
  // device in its entry.
  char wav[MAX_PATH] = "wave\\hit.wav";
  EXPECT_EQ(cMciPlayer::PlayFile(nullptr, &m_player, 0, wav, 0), 1);
  EXPECT_EQ(TakeEvents(),
            (std::vector<std::string>{"stop s:bgm\\tune.mid", "stop s:bgm\\tune.mid", "rewind s:bgm\\tune.mid",
                                      "open w:wave\\hit.wav", "rewind w:wave\\hit.wav", "play w:wave\\hit.wav"}));
  EXPECT_EQ(m_player.m_nCurrent, 0);
}

TEST_F(MciPlayer, OnlyTheFourExactSpellingsPlay) {
  StartUp();
  for (const char* name :
       {"bgm\\tune.ogg", "wave\\a.Wav", "bgm\\b.Mid", "wave\\c.wav.bak", "wave\\noext", "wave.d\\e", "bgm\\f.OGG"}) {
    char path[MAX_PATH];
    std::snprintf(path, sizeof(path), "%s", name);
    EXPECT_EQ(cMciPlayer::PlayFile(nullptr, &m_player, 0, path, 0), 0) << name;
    EXPECT_STREQ(path, name);
  }
  EXPECT_TRUE(TakeEvents().empty());  // the table is not touched
  EXPECT_NE(m_player.m_Device[0].wDeviceID, 0u);
  for (const char* name : {"wave\\a.wav", "wave\\a.WAV", "bgm\\a.mid", "bgm\\a.MID"}) {
    EXPECT_EQ(m_player.PlayFile(nullptr, 0, name), 1) << name;
  }
}

TEST_F(MciPlayer, FailuresGoToTheReportAndLeaveTheEntryEmpty) {
  TempFolder folder;
  ASSERT_EQ(OpenReportFile("Report.txt"), 1);
  StartUp();
  char path[MAX_PATH] = "wave\\missing.wav";
  EXPECT_EQ(cMciPlayer::PlayFile(nullptr, &m_player, 0, path, 0), 0);
  EXPECT_EQ(m_player.m_Device[0].wDeviceID, 0u);
  EXPECT_FALSE(cMciPlayer::ChangeSound(&m_player, 1, "waveaudio", "wave\\a.wav"));  // no such entry
  std::vector<unsigned char> report = TempFolder::ReadBytes("Report.txt");
  std::string text(report.begin(), report.end());
  EXPECT_NE(text.find("ChangeSound失敗！ wave\\missing.wav\r\n"), std::string::npos);
  EXPECT_NE(text.find("ChangeSound失敗！ wave\\a.wav\r\n"), std::string::npos);
}

TEST_F(MciPlayer, StopPauseAndReleasedPlayer) {
  StartUp();
  cMciPlayer::Stop(&m_player, false);                       // nothing plays: nothing happens
  cMciPlayer::Play(nullptr, &m_player, 0, false, true, 0);  // resumed: no seek to the start
  cMciPlayer::Stop(&m_player, true);
  cMciPlayer::Play(nullptr, &m_player, 0, false, false, 0);
  cMciPlayer::Stop(&m_player, false);
  EXPECT_EQ(TakeEvents(),
            (std::vector<std::string>{"play w:wave\\free.wav", "pause w:wave\\free.wav", "rewind w:wave\\free.wav",
                                      "play w:wave\\free.wav", "stop w:wave\\free.wav", "stop w:wave\\free.wav",
                                      "rewind w:wave\\free.wav"}));
  EXPECT_EQ(m_player.m_nCurrent, -1);

  cMciPlayer::Release(&m_player);
  EXPECT_EQ(TakeEvents(), (std::vector<std::string>{"stop w:wave\\free.wav", "close w:wave\\free.wav"}));
  char path[MAX_PATH] = "bgm\\missing.ogg";
  const char* names[] = {"wave\\free.wav", nullptr};
  EXPECT_EQ(cMciPlayer::PlayFile(nullptr, &m_player, 0, path, 0), 1);
  EXPECT_TRUE(cMciPlayer::ChangeSound(&m_player, 5, "sequencer", "bgm\\missing.mid"));
  EXPECT_TRUE(cMciPlayer::OpenAll(&m_player, "waveaudio", names));
  cMciPlayer::Play(nullptr, &m_player, 0, true, false, 0);
  cMciPlayer::Stop(&m_player, false);
  cMciPlayer::CloseAll(nullptr);
  EXPECT_TRUE(TakeEvents().empty());
}

// The preview of the sound combo boxes on the real wave device: a file plays in entry 0,
// whose device is replaced at each play; a file that cannot be opened leaves the entry
// empty; an entry outside the table or another extension plays nothing; a player switched
// off counts every request as started.
TEST(MciPlayerPreview, PlaysWaveFilesOnTheDeviceAndRefusesTheRest) {
  TempFolder folder;
  CreateDirectoryA("wave", nullptr);
  const Bytes wav = MakeWav(Bytes(2205, 0x80));
  FILE* f = std::fopen("wave/hit.wav", "wb");
  ASSERT_TRUE(f);
  std::fwrite(wav.data(), 1, wav.size(), f);
  std::fclose(f);

  cMciPlayer player;
  cMciPlayer::Init(&player);
  const char* names[] = {"wave\\hit.wav", nullptr};
  ASSERT_TRUE(cMciPlayer::OpenAll(&player, "waveaudio", names));
  EXPECT_EQ(player.PlayFile(nullptr, 0, "wave\\hit.wav"), 1);
  const MCIDEVICEID first = player.m_Device[0].wDeviceID;
  EXPECT_NE(first, 0u);
  EXPECT_EQ(player.PlayFile(nullptr, 0, "wave\\hit.wav"), 1);  // the old one is closed first
  EXPECT_NE(player.m_Device[0].wDeviceID, first);
  EXPECT_EQ(player.PlayFile(nullptr, 0, "wave\\missing.wav"), 0);
  EXPECT_EQ(player.m_Device[0].wDeviceID, 0u);
  EXPECT_EQ(player.PlayFile(nullptr, 0, "wave\\hit.ogg"), 0);
  EXPECT_EQ(player.PlayFile(nullptr, 9, "wave\\hit.wav"), 0);  // no such entry
  cMciPlayer::Release(&player);
  EXPECT_EQ(player.PlayFile(nullptr, 0, "wave\\missing.wav"), 1);
}

}  // namespace
