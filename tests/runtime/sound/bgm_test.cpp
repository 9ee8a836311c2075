// The music manager: slot files and kinds, the Ogg-then-MIDI fallback, channel states,
// the missing player module, and re-initialisation from another thread.
#include "runtime/sound/bgm.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>

#include "platform/audio/audio_test_util.h"
#include "platform/core/msgbox.h"
#include "runtime/sound/sound_fixtures.h"
#include "support/scoped_echo.h"
#include "support/temp_folder.h"
#include "support/wait_until.h"
#include "testbed/sound/ogg_sine.h"

namespace {

// Drives cBgmManager against real files in a temporary folder, where slot 0 has only a MIDI file
// on disk and slot 1 only an Ogg file. The fixture lends its path arrays to Init, and SetFile's
// effect is read back from those same arrays, so they are state shared with the manager. Music
// advances when Pull renders samples. MIDI output is judged by the note-ons that reach the
// stream's test sink, Ogg output by the rendered samples.
int g_nBgmNoteOns = 0;
// Masking off the low four bits drops the MIDI channel, so 0x90 to 0x9F all count. The velocity is
// not looked at, which is enough here because Title.mid ends its note with 0x80.
void RecordBgmNote(void*, unsigned long long, DWORD message) {
  if ((message & 0xF0) == 0x90) ++g_nBgmNoteOns;
}

class BgmTest : public ::testing::Test {
 protected:
  void SetUp() override {
    qm_audio::AudioSetFormat(44100, 2);
    MidiStreamSetTestSink(RecordBgmNote, nullptr);
    g_nBgmNoteOns = 0;
    std::filesystem::create_directory("bgm");
    TempFolder::WriteBytes("bgm/Stage.ogg", EncodeOggSine(44100, 1, 4410, 441, 0.5f));
    // The note lasts 0x60 = 96 ticks, one quarter note at division 96.
    TempFolder::WriteBytes("bgm/Title.mid", MakeSmf(0, 96, {{0x00, 0x90, 0x3C, 0x40, 0x60, 0x80, 0x3C, 0x00}}));
    const char* ogg[] = {"bgm\\Title.ogg", "bgm\\Stage.ogg"};
    const char* mid[] = {"bgm\\Title.mid", "bgm\\Stage.mid"};
    for (int i = 0; i < 2; ++i) {
      std::strcpy(m_Ogg[i], ogg[i]);
      std::strcpy(m_Mid[i], mid[i]);
    }
    ASSERT_TRUE(m_Bgm.Init(1, m_Ogg, m_Mid, 2));
  }
  void TearDown() override {
    m_Bgm.Release();
    MidiStreamSetTestSink(nullptr, nullptr);
  }

  // Members are destroyed in reverse order, so the manager goes first, then the path arrays it was
  // given, and the folder with the music files last.
  TempFolder m_Folder;
  char m_Ogg[2][MAX_PATH] = {};
  char m_Mid[2][cBgmManager::kMidiPathSize] = {};
  cBgmManager m_Bgm;
};

TEST_F(BgmTest, SetFileSortsPathsByTheirExactExtension) {
  struct Case {
    const char* path;
    bool result;
    const char* ogg;
    const char* mid;
    int kind;
  };
  for (const Case& c :
       {Case{"bgm\\Boss.MID", true, "bgm\\Title.ogg", "bgm\\Boss.mid", 2},
        Case{"bgm\\Boss.ogg", true, "bgm\\Boss.ogg", "bgm\\Title.mid", 1},
        Case{"bgm\\Boss.OGG", true, "bgm\\Boss.OGG", "bgm\\Title.mid", 1},
        Case{"bgm\\Boss.Mid", false, "bgm\\Boss.Mid", "bgm\\Boss.Mid", 0},
        Case{"bgm\\Boss.wav", false, "bgm\\Boss.wav", "bgm\\Boss.wav", 0}, Case{"bgm\\Boss", false, "", "", 0}}) {
    // Both sides are refilled for each case, because the one before may have overwritten either.
    // The side that a path does not belong to must still hold its Title name.
    std::strcpy(m_Ogg[0], "bgm\\Title.ogg");
    std::strcpy(m_Mid[0], "bgm\\Title.mid");
    // An upper-case ".MID" is accepted but stored in lower case, while ".OGG" is stored as given.
    // A refused extension puts the path on both sides with kind 0, and a path without an extension
    // empties both.
    EXPECT_EQ(m_Bgm.SetFile(0, c.path), c.result) << c.path;
    EXPECT_STREQ(m_Ogg[0], c.ogg) << c.path;
    EXPECT_STREQ(m_Mid[0], c.mid) << c.path;
    EXPECT_EQ(m_Bgm.SlotKind(0), c.kind) << c.path;
  }
  EXPECT_STREQ(m_Ogg[1], "bgm\\Stage.ogg");  // other slots untouched
}

TEST_F(BgmTest, AMissingOggFallsBackToTheMidiFileAndEachPlayReplacesTheOther) {
  ASSERT_TRUE(m_Bgm.Play(0, 0, 1));  // Title.ogg is absent: Title.mid plays
  // State 2 means MIDI is playing, 1 means Ogg, and 0 a silent channel.
  EXPECT_EQ(m_Bgm.ChannelState(0), 2);
  EXPECT_EQ(m_Bgm.CurrentSlot(), 0);
  // The pointer is used again after the switch to Ogg, so the player object has to survive being
  // stopped.
  cMidiPlayer* midi = m_Bgm.MidiChannels()[0];
  ASSERT_NE(midi, nullptr);
  EXPECT_EQ(midi->State(), 1);
  Pull(100);
  EXPECT_EQ(g_nBgmNoteOns, 1);

  ASSERT_TRUE(m_Bgm.Play(0, 1, 1));  // Stage.ogg: the MIDI music stops once it has started
  EXPECT_EQ(m_Bgm.ChannelState(0), 1);
  EXPECT_EQ(midi->State(), 0);
  EXPECT_EQ(m_Bgm.Vox().PlayingIndex(), 0);
  EXPECT_TRUE(m_Bgm.Vox().Player(0)->IsPlaying());
  EXPECT_GT(Peak(Pull(2000)), 0.3f);

  // Every play restarts, also of the current slot: the same first samples again.
  m_Bgm.Play(0, 1, 0);
  const auto first = Pull(64);
  // Moves the music well past its first 64 samples, so that only a real restart can match them.
  Pull(1000);
  m_Bgm.Play(0, 1, 0);
  EXPECT_EQ(Pull(64), first);

  m_Bgm.Stop();
  EXPECT_FALSE(m_Bgm.Vox().Player(0)->IsPlaying());
  EXPECT_EQ(Peak(Pull(100)), 0.0f);
}

TEST_F(BgmTest, AFileThatCannotPlayLeavesTheChannelSilent) {
  ASSERT_TRUE(m_Bgm.Play(0, 1, 1));
  // The slot's MIDI side still names Title.mid, which exists, but a slot set to kind 1 does not
  // fall back to it.
  m_Bgm.SetFile(0, "bgm\\None.ogg");  // kind 1, absent
  EXPECT_FALSE(m_Bgm.Play(0, 0, 1));
  EXPECT_EQ(m_Bgm.ChannelState(0), 0);
  EXPECT_EQ(m_Bgm.CurrentSlot(), -1);
  EXPECT_FALSE(m_Bgm.Vox().Player(0)->IsPlaying());  // what played before has stopped
  m_Bgm.SetFile(0, "bgm\\Title.wav");                // kind 0 with the same path on both sides never plays
  EXPECT_FALSE(m_Bgm.Play(0, 0, 1));
  m_Bgm.SetFile(0, "bgm\\Title.mid");
  EXPECT_TRUE(m_Bgm.Play(0, 0, 0));
  EXPECT_EQ(m_Bgm.ChannelState(0), 2);
}

TEST_F(BgmTest, TheGameThreadMayReinitialiseWhileTheMainThreadPlays) {
  // Written by the game thread and polled by this one, hence atomic.
  std::atomic<bool> stop{false};
  std::thread game([&] {
    for (int i = 0; i < 20; ++i) {
      m_Bgm.Release();
      m_Bgm.Init(1, m_Ogg, m_Mid, 2);
    }
    stop = true;
  });
  EXPECT_TRUE(WaitUntil(
      kWaitDeadlineMs,
      [&] {
        if (stop) return true;
        // The results are ignored, since a call may land between Release and Init, when there is
        // no music to play.
        m_Bgm.Play(0, 1, 1);
        m_Bgm.Play(0, 0, 1);
        Pull(64);
        return false;
      },
      0))
      << "the game thread's twenty restarts did not end";
  // Reached even if the wait timed out, because EXPECT_TRUE does not leave the test. Destroying a
  // thread that is still joinable would end the whole process.
  game.join();
  EXPECT_TRUE(m_Bgm.IsInit());
}

TEST(BgmModuleTest, WithoutThePlayerModuleThereIsNoMusicAndABox) {
  TempFolder folder;
  ClearRecordedMessageBoxes();
  ScopedMessageBoxEcho quietBoxes(false);
  cVox::SetModuleName("NoSuchVox.dll");
  char ogg[1][MAX_PATH] = {"a.ogg"};
  char mid[1][cBgmManager::kMidiPathSize] = {"a.mid"};
  cBgmManager bgm;
  EXPECT_FALSE(bgm.Init(1, ogg, mid, 1));
  EXPECT_FALSE(bgm.IsInit());
  auto boxes = GetRecordedMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "oggの初期化に失敗！");
  // An uninitialised manager does nothing and reports success.
  EXPECT_TRUE(bgm.SetFile(0, "x"));
  EXPECT_TRUE(bgm.Play(0, 0, 1));
  EXPECT_TRUE(bgm.SetChannels(3));
  // The module name is static and outlives this manager, so it is put back for the tests that
  // follow.
  cVox::SetModuleName(nullptr);
  ClearRecordedMessageBoxes();
}

}  // namespace
