// The MCI "sequencer" device on the MIDI stream player: a preview plays once, reports
// its end to the window, and pauses, resumes and rewinds as MCI asks.
#include "runtime/sound/mcisequencer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/audio/audio_test_util.h"
#include "platform/audio/mci.h"
#include "platform/audio/mmsystem.h"
#include "platform/core/threads.h"
#include "runtime/sound/sound_fixtures.h"
#include "support/temp_folder.h"

namespace {

HWND const kWindow = reinterpret_cast<HWND>(0x5151);
int g_nSequencerNoteOns = 0;
void RecordSequencerNote(void*, unsigned long long, DWORD message) {
  if ((message & 0xF0) == 0x90 && (message >> 16)) ++g_nSequencerNoteOns;
}

TEST(MciSequencerTest, AMidiPreviewPlaysOnceAndReportsItsEnd) {
  TempFolder folder;
  qm_audio::AudioSetFormat(44100, 2);
  MidiStreamSetTestSink(RecordSequencerNote, nullptr);
  g_nSequencerNoteOns = 0;
  MSG m;
  PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE);
  RegisterWindowThread(kWindow, GetCurrentThreadId());
  RegisterMciSequencer();
  TempFolder::WriteBytes(
      "free.mid",
      MakeSmf(0, 96,
              {{0x00, 0x90, 0x3C, 0x40, 0x60, 0x90, 0x3E, 0x40, 0x60, 0x80, 0x3E, 0x00, 0x00, 0xFF, 0x2F, 0x00}}));
  MCI_OPEN_PARMSA open{0, 0, "sequencer", "free.mid", nullptr};
  ASSERT_EQ(mciSendCommandA(0, MCI_OPEN, MCI_OPEN_TYPE | MCI_OPEN_ELEMENT, reinterpret_cast<DWORD_PTR>(&open)), 0u);
  MCI_PLAY_PARMS play{reinterpret_cast<DWORD_PTR>(kWindow), 0, 0};
  ASSERT_EQ(mciSendCommandA(open.wDeviceID, MCI_PLAY, MCI_NOTIFY | MCI_FROM, reinterpret_cast<DWORD_PTR>(&play)), 0u);
  Pull(1000);
  EXPECT_EQ(g_nSequencerNoteOns, 1);
  // Paused half way: nothing more sounds until it plays on.
  EXPECT_EQ(mciSendCommandA(open.wDeviceID, MCI_PAUSE, 0, 0), 0u);
  Pull(44100);
  EXPECT_EQ(g_nSequencerNoteOns, 1);
  ASSERT_EQ(mciSendCommandA(open.wDeviceID, MCI_PLAY, MCI_NOTIFY, reinterpret_cast<DWORD_PTR>(&play)), 0u);
  // The pause aborted the first play's notification; the second play's reports its end.
  std::vector<WPARAM> notes;
  for (int i = 0; i < 1000 && notes.size() < 2; ++i) {
    Pull(441);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    while (PeekMessageA(&m, nullptr, MM_MCINOTIFY, MM_MCINOTIFY, PM_REMOVE)) {
      EXPECT_EQ(m.lParam, static_cast<LPARAM>(open.wDeviceID));
      notes.push_back(m.wParam);
    }
  }
  EXPECT_EQ(notes, (std::vector<WPARAM>{MCI_NOTIFY_ABORTED, MCI_NOTIFY_SUCCESSFUL}));
  EXPECT_EQ(g_nSequencerNoteOns, 2);  // once: no loop
  Pull(44100);
  EXPECT_EQ(g_nSequencerNoteOns, 2);
  EXPECT_EQ(mciSendCommandA(open.wDeviceID, MCI_CLOSE, 0, 0), 0u);

  MCI_OPEN_PARMSA bad{0, 0, "sequencer", "missing.mid", nullptr};
  EXPECT_EQ(mciSendCommandA(0, MCI_OPEN, MCI_OPEN_TYPE | MCI_OPEN_ELEMENT, reinterpret_cast<DWORD_PTR>(&bad)),
            MCIERR_FILE_NOT_FOUND);
  MciRegisterDriver("sequencer", nullptr);
  UnregisterWindow(kWindow);
  MidiStreamSetTestSink(nullptr, nullptr);
}

}  // namespace
