// The MCI stand-in with its "waveaudio" device: open, play, notify, stop, rewind, close.
#include "platform/audio/mci.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/audio/audio_test_util.h"
#include "platform/audio/mmsystem.h"
#include "platform/core/threads.h"
#include "support/temp_folder.h"

namespace {

// A made-up handle with no window behind it. SetUp ties it to the test's thread, so notifications
// sent to it arrive in that thread's queue.
HWND const kWindow = reinterpret_cast<HWND>(0x5150);

// Builds a WAV file in memory with samples 1000, 1001 and so on, so the first sample differs from
// silence and shows where playback began. Both sizes are stored low byte first.
std::vector<unsigned char> Wav(int frames) {
  std::vector<unsigned char> b = {'R',  'I',  'F', 'F', 0, 0, 0,  0, 'W', 'A', 'V',  'E',  'f', 'm',
                                  't',  ' ',  16,  0,   0, 0, 1,  0, 1,   0,   0x44, 0xAC, 0,   0,
                                  0x88, 0x58, 1,   0,   2, 0, 16, 0, 'd', 'a', 't',  'a'};
  const unsigned n = static_cast<unsigned>(frames) * 2;
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<unsigned char>(n >> (8 * i)));
  for (int i = 0; i < frames; ++i) {
    const int16_t v = static_cast<int16_t>(1000 + i);
    b.push_back(static_cast<unsigned char>(v));
    b.push_back(static_cast<unsigned char>(v >> 8));
  }
  // The RIFF size leaves out its own 8-byte chunk header and is known only at the end: 1000 frames
  // make 2044 bytes, so 2036 is stored.
  const unsigned riff = static_cast<unsigned>(b.size() - 8);
  for (int i = 0; i < 4; ++i) b[4 + i] = static_cast<unsigned char>(riff >> (8 * i));
  return b;
}

class MciTest : public ::testing::Test {
 protected:
  void SetUp() override {
    qm_audio::AudioSetFormat(44100, 2);
    MSG m;
    // Peeking gives the thread a message queue before anything is posted to it.
    PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE);
    RegisterWindowThread(kWindow, GetCurrentThreadId());
    TempFolder::WriteBytes("free.wav", Wav(1000));
  }
  void TearDown() override { UnregisterWindow(kWindow); }
  // Removes what it returns, so each call yields only the notifications posted since the previous
  // one.
  std::vector<MSG> Notifications() {
    std::vector<MSG> v;
    MSG m;
    while (PeekMessageA(&m, nullptr, MM_MCINOTIFY, MM_MCINOTIFY, PM_REMOVE)) v.push_back(m);
    return v;
  }
  TempFolder m_Folder;
};

TEST_F(MciTest, AWaveDevicePlaysFromTheStartAndNotifiesItsEnd) {
  // The file was written as free.wav, so the open must find it whatever the case of the name.
  MCI_OPEN_PARMSA open{0, 0, "waveaudio", "FREE.WAV", nullptr};
  ASSERT_EQ(mciSendCommandA(0, MCI_OPEN, MCI_OPEN_TYPE | MCI_OPEN_ELEMENT, reinterpret_cast<DWORD_PTR>(&open)), 0u);
  const MCIDEVICEID id = open.wDeviceID;
  ASSERT_NE(id, 0u);
  MCI_PLAY_PARMS play{reinterpret_cast<DWORD_PTR>(kWindow), 0, 0};
  ASSERT_EQ(mciSendCommandA(id, MCI_PLAY, MCI_NOTIFY | MCI_FROM, reinterpret_cast<DWORD_PTR>(&play)), 0u);
  // 600 of the 1000 frames, so the end is not reached and no notification may arrive yet.
  auto out = Left(Pull(600));
  EXPECT_NEAR(out[0], 1000 / 32768.0f, 1e-6);
  EXPECT_TRUE(Notifications().empty());

  // Stopped and rewound: the next play starts again, and the stop aborted the notification.
  MCI_GENERIC_PARMS generic{0};
  EXPECT_EQ(mciSendCommandA(id, MCI_STOP, 0, reinterpret_cast<DWORD_PTR>(&generic)), 0u);
  MCI_SEEK_PARMS seek{0, 0};
  EXPECT_EQ(mciSendCommandA(id, MCI_SEEK, MCI_SEEK_TO_START, reinterpret_cast<DWORD_PTR>(&seek)), 0u);
  auto n = Notifications();
  ASSERT_EQ(n.size(), 1u);
  EXPECT_EQ(n[0].wParam, MCI_NOTIFY_ABORTED);
  EXPECT_EQ(Peak(Pull(10)), 0.0f);
  // Without MCI_FROM, play goes on from the current position, which the seek has put back at the
  // start.
  ASSERT_EQ(mciSendCommandA(id, MCI_PLAY, MCI_NOTIFY, reinterpret_cast<DWORD_PTR>(&play)), 0u);
  // 1200 frames run past the end: frame 1000 is silent, and this time the notification reports
  // success.
  out = Left(Pull(1200));
  EXPECT_NEAR(out[0], 1000 / 32768.0f, 1e-6);
  EXPECT_EQ(out[1000], 0.0f);
  n = Notifications();
  ASSERT_EQ(n.size(), 1u);
  EXPECT_EQ(n[0].wParam, MCI_NOTIFY_SUCCESSFUL);
  EXPECT_EQ(n[0].lParam, static_cast<LPARAM>(id));

  EXPECT_EQ(mciSendCommandA(id, MCI_CLOSE, 0, 0), 0u);
  // Closing frees the id, so a later command with it is refused.
  EXPECT_EQ(mciSendCommandA(id, MCI_PLAY, 0, 0), MCIERR_INVALID_DEVICE_ID);
}

TEST_F(MciTest, OpeningFailsCleanly) {
  struct Case {
    const char* type;
    const char* file;
    DWORD flags;
    MCIERROR error;
  };
  TempFolder::WriteBytes("bad.wav", {'R', 'I', 'F', 'F', 4, 0, 0, 0, 'W', 'A', 'V', 'E'});
  // A file with a RIFF header but no chunks gives the same error as a missing one. In the last
  // case the name is set but its flag is not, so the parameter counts as missing. No failure may
  // hand out a device id.
  for (const Case& c : {Case{"waveaudio", "missing.wav", MCI_OPEN_TYPE | MCI_OPEN_ELEMENT, MCIERR_FILE_NOT_FOUND},
                        Case{"waveaudio", "bad.wav", MCI_OPEN_TYPE | MCI_OPEN_ELEMENT, MCIERR_FILE_NOT_FOUND},
                        Case{"cdaudio", "free.wav", MCI_OPEN_TYPE | MCI_OPEN_ELEMENT, MCIERR_INVALID_DEVICE_NAME},
                        Case{"waveaudio", "free.wav", MCI_OPEN_TYPE, MCIERR_MISSING_PARAMETER}}) {
    MCI_OPEN_PARMSA open{0, 0, c.type, c.file, nullptr};
    EXPECT_EQ(mciSendCommandA(0, MCI_OPEN, c.flags, reinterpret_cast<DWORD_PTR>(&open)), c.error) << c.file;
    EXPECT_EQ(open.wDeviceID, 0u);
  }
  char text[512];
  EXPECT_TRUE(mciGetErrorStringA(MCIERR_FILE_NOT_FOUND, text, sizeof text));
}

}  // namespace
