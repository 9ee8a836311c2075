// The MIDI stream player: stream events byte for byte, buffer filling across the
// 24000-byte boundary, and the player thread's end of music (loop or stop).
#include "runtime/sound/midiplayer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <thread>

#include "platform/audio/audio_test_util.h"
#include "runtime/sound/sound_fixtures.h"
#include "support/temp_folder.h"

namespace {

std::vector<DWORD> g_NoteOns;
void RecordPlayerNote(void*, unsigned long long, DWORD message) {
  if ((message & 0xF0) == 0x90 && (message >> 16) != 0) g_NoteOns.push_back(message);
}

// Stream events as 32-bit words.
std::vector<DWORD> Words(const MIDIHDR* h) {
  std::vector<DWORD> w(h->dwBytesRecorded / 4);
  std::memcpy(w.data(), h->lpData, w.size() * 4);
  return w;
}

class MidiPlayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    qm_audio::AudioSetFormat(44100, 2);
    g_NoteOns.clear();
    MidiStreamSetTestSink(RecordPlayerNote, nullptr);
  }
  void TearDown() override { MidiStreamSetTestSink(nullptr, nullptr); }
  // Renders until the condition holds, giving the player thread time to react.
  template <class F>
  bool RenderUntil(F done, int seconds = 10) {
    for (int i = 0; i < seconds * 100; ++i) {
      if (done()) return true;
      Pull(441);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
  }
  TempFolder m_Folder;
};

TEST_F(MidiPlayerTest, ImageEventsBecomeStreamEvents) {
  const Bytes events = Cat({{0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20},        // tempo
                            {0x00, 0xC0, 0x05},                                // two-byte message
                            {0x00, 0xFF, 0x01, 0x02, 'h', 'i'},                // text: not written
                            {0x60, 0x90, 0x3C, 0x40},                          // its delta 0 + 96
                            {0x10, 0xF0, 0x05, 0x7E, 0x7F, 0x09, 0x01, 0xF7},  // 5 stored bytes
                            kTrackEnd});
  TempFolder::WriteBytes("a.mid", MakeSmf(0, 96, {events}));
  cMidiPlayer p("a.mid");
  ASSERT_NE(p.Image(), nullptr);
  const MIDIHDR* h = p.Header(0);
  EXPECT_TRUE(h->dwFlags & MHDR_INQUEUE);  // the first buffer is queued at open
  EXPECT_EQ(p.ReadPosition(), p.ImageSize());
  const std::vector<DWORD> expected = {0,          0,          0x0107A120,  // tempo
                                       0,          0,          0x000005C0,  // program change
                                       0x60,       0,          0x00403C90,  // the text's delta passed on
                                       0x10,       0,          MEVT_F_LONG | 6,
                                       0x097F7EF0, 0x0000F701,  // F0 + 5 bytes, padded: 12 + 8
                                       0,          0,          MEVT_F_CALLBACK | 0x002FFF};
  EXPECT_EQ(Words(h), expected);
  EXPECT_EQ(p.State(), 0);
}

TEST_F(MidiPlayerTest, BuffersBreakAtTheLastEventThatFitsWithACallback) {
  // n notes of 12 stream bytes each, then the end: 2000 events fill 24000 bytes exactly.
  auto file = [](int n) {
    Bytes t;
    for (int i = 0; i < n; ++i) t.insert(t.end(), {0x01, 0x90, 0x3C, static_cast<unsigned char>(i & 1 ? 0 : 0x40)});
    return MakeSmf(0, 96, {Cat({{0x00, 0xFF, 0x03, 0x01, 'x'}, t, kTrackEnd})});
  };
  std::vector<char> data(cMidiPlayer::kBufferSize);
  MIDIHDR h{};
  h.lpData = data.data();
  h.dwBufferLength = cMidiPlayer::kBufferSize;

  TempFolder::WriteBytes("fits.mid", file(1999));
  cMidiPlayer fits("fits.mid");
  EXPECT_EQ(fits.FillBuffer(cMidiPlayer::kTrackStart, &h), fits.ImageSize() - 22);
  EXPECT_EQ(h.dwBytesRecorded, 24000u);
  auto w = Words(&h);
  EXPECT_EQ(w[2], 0x00403C90u);  // the name's delta is kept pending: 0
  EXPECT_EQ(w[5], 0x00003C90u);
  EXPECT_EQ(w[3 * 1998 + 2], 0x00403C90u);  // no callback on a note
  EXPECT_EQ(w[3 * 1999 + 2], MEVT_F_CALLBACK | 0x002FFF);

  TempFolder::WriteBytes("over.mid", file(2000));
  cMidiPlayer over("over.mid");
  const DWORD consumed = over.FillBuffer(cMidiPlayer::kTrackStart, &h);
  EXPECT_EQ(h.dwBytesRecorded, 24000u);
  w = Words(&h);
  EXPECT_EQ(w[3 * 1999 + 2], MEVT_F_CALLBACK | 0x00003C90u);  // the last that fitted calls back
  EXPECT_EQ(consumed, over.ImageSize() - 22 - 4);             // the end event is left for the next fill
  EXPECT_EQ(over.FillBuffer(cMidiPlayer::kTrackStart + consumed, &h), 4u);
  EXPECT_EQ(Words(&h), (std::vector<DWORD>{0, 0, MEVT_F_CALLBACK | 0x002FFF}));
  EXPECT_EQ(h.dwFlags, 0u);
  EXPECT_EQ(h.dwOffset, 0u);
}

TEST_F(MidiPlayerTest, LongMusicIsFedBufferAfterBufferFromThePlayerThread) {
  Bytes t;
  for (int i = 0; i < 5000; ++i) t.insert(t.end(), {0x00, 0x90, static_cast<unsigned char>(40 + i % 40), 0x40});
  TempFolder::WriteBytes("long.mid", MakeSmf(0, 96, {Cat({t, {0x60, 0x80, 0x3C, 0x00}, kTrackEnd})}));
  cMidiPlayer p("long.mid");
  p.Play(0);
  EXPECT_TRUE(RenderUntil([&] { return g_NoteOns.size() == 5000 && p.State() == 0; }));
  EXPECT_EQ(g_NoteOns.size(), 5000u);
}

TEST_F(MidiPlayerTest, TheEndOfMusicLoopsOrStopsRewound) {
  const Bytes song = MakeSmf(0, 96, {Cat({{0x00, 0x90, 0x3C, 0x40, 0x18, 0x80, 0x3C, 0x00}, kTrackEnd})});
  TempFolder::WriteBytes("one.mid", song);
  {
    cMidiPlayer p("one.mid");
    p.Play(1);
    EXPECT_TRUE(RenderUntil([] { return g_NoteOns.size() >= 3; }));
    EXPECT_EQ(p.State(), 1);
  }  // destroyed while playing: its thread ends first
  g_NoteOns.clear();
  cMidiPlayer p("one.mid");
  p.Play(0);
  EXPECT_TRUE(RenderUntil([&] { return p.State() == 0; }));
  Pull(44100);
  EXPECT_EQ(g_NoteOns.size(), 1u);
  EXPECT_EQ(p.ReadPosition(), p.ImageSize());  // rewound, its first buffer queued again
  EXPECT_TRUE((p.Header(0)->dwFlags | p.Header(1)->dwFlags) & MHDR_INQUEUE);
  p.Play(0);  // plays again from the start
  EXPECT_TRUE(RenderUntil([] { return g_NoteOns.size() == 2; }));
}

TEST_F(MidiPlayerTest, ChannelsReplaceTheirPlayerAndAcceptOnlyMidFiles) {
  TempFolder::WriteBytes("one.mid", MakeSmf(0, 96, {Cat({{0x00, 0x90, 0x3C, 0x40}, kTrackEnd})}));
  TempFolder::WriteBytes("bad.mid", {'M', 'T', 'h', 'd'});
  cMidiChannels ch;
  ch.resize(2, nullptr);
  EXPECT_TRUE(ch.Play(1, "one.mid", 1));
  ASSERT_NE(ch[1], nullptr);
  EXPECT_EQ(ch[1]->State(), 1);
  for (const char* path : {"one.ogg", "one.MID", "one", "bad.mid", "absent.mid"}) {
    EXPECT_FALSE(ch.Play(1, path, 0)) << path;
    EXPECT_TRUE(ch[0] == nullptr && (ch[1] == nullptr || !ch[1]->Image())) << path;
  }
  EXPECT_TRUE(ch.Play(0, "one.mid", 0));
  ch.Stop(1);
  EXPECT_EQ(ch[0]->State(), 2);
  for (auto*& p : ch) delete p;
}

}  // namespace
