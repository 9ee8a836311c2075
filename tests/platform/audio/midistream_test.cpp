// The MIDI stream stand-in: event timing in samples, tempo and division, callbacks and
// done buffers to the owner's thread, pause, stop, the rest that lets the output sleep;
// and the synthesizer's real output.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/audio/audio_test_util.h"
#include "platform/audio/mmsystem.h"
#include "platform/core/threads.h"

namespace {

struct Played {
  unsigned long long sample;
  DWORD message;
};
std::vector<Played> g_Played;
void Record(void*, unsigned long long sample, DWORD message) { g_Played.push_back({sample, message}); }

// Stream events in a buffer: (delta, event word) pairs.
struct Buffer {
  std::vector<DWORD> words;
  MIDIHDR hdr{};
  void Add(DWORD delta, DWORD event) { words.insert(words.end(), {delta, 0, event}); }
  MIDIHDR* Header() {
    hdr = MIDIHDR{};
    hdr.lpData = reinterpret_cast<LPSTR>(words.data());
    hdr.dwBufferLength = hdr.dwBytesRecorded = static_cast<DWORD>(words.size() * 4);
    return &hdr;
  }
};

class MidiStreamTest : public ::testing::Test {
 protected:
  void SetUp() override {
    qm_audio::AudioSetFormat(44100, 2);
    g_Played.clear();
    MidiStreamSetTestSink(Record, nullptr);
    MSG m;
    PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE);  // this thread's queue receives the callbacks
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
    }
    ASSERT_EQ(midiStreamOpen(&m_hStream, nullptr, 1, GetCurrentThreadId(), 0, CALLBACK_THREAD), MMSYSERR_NOERROR);
  }
  void TearDown() override {
    midiOutReset(reinterpret_cast<HMIDIOUT>(m_hStream));
    EXPECT_EQ(midiStreamClose(m_hStream), MMSYSERR_NOERROR);
    MidiStreamSetTestSink(nullptr, nullptr);
  }
  void Queue(Buffer& b) {
    MIDIHDR* h = b.Header();
    ASSERT_EQ(midiOutPrepareHeader(reinterpret_cast<HMIDIOUT>(m_hStream), h, sizeof *h), MMSYSERR_NOERROR);
    ASSERT_EQ(midiStreamOut(m_hStream, h, sizeof *h), MMSYSERR_NOERROR);
  }
  void SetDivision(DWORD div) {
    MIDIPROPTIMEDIV p{sizeof p, div};
    ASSERT_EQ(midiStreamProperty(m_hStream, reinterpret_cast<BYTE*>(&p), MIDIPROP_SET | MIDIPROP_TIMEDIV),
              MMSYSERR_NOERROR);
  }
  std::vector<MSG> Messages() {
    std::vector<MSG> v;
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) v.push_back(m);
    return v;
  }

  HMIDISTRM m_hStream = nullptr;
};

TEST_F(MidiStreamTest, EventsTakeEffectAtTheirSampleUnderDivisionAndTempo) {
  SetDivision(96);
  Buffer b;
  b.Add(0, 0x7F3C90);             // note on at tick 0
  b.Add(96, 0x003C80);            // one quarter at 120 bpm: 0.5 s = 22050 samples
  b.Add(0, 0x01000000 | 250000);  // tempo doubles
  b.Add(48, 0x7F3E90);            // an eighth at 240 bpm: 0.125 s = 5512.5 samples
  b.Add(1, 0x00000000 | 0xFF);    // a system message: not played
  Queue(b);
  Pull(1000);
  EXPECT_TRUE(g_Played.empty());  // a stream opens paused
  ASSERT_EQ(midiStreamRestart(m_hStream), MMSYSERR_NOERROR);
  Pull(30000);
  ASSERT_EQ(g_Played.size(), 3u);
  EXPECT_EQ(g_Played[0].sample, 1000u);
  EXPECT_EQ(g_Played[0].message, 0x7F3C90u);
  EXPECT_EQ(g_Played[1].sample, 1000u + 22050u);
  EXPECT_EQ(g_Played[2].sample, 1000u + 22050u + 5513u);
  auto msgs = Messages();
  ASSERT_EQ(msgs.size(), 1u);
  EXPECT_EQ(msgs[0].message, MM_MOM_DONE);
  EXPECT_EQ(msgs[0].lParam, reinterpret_cast<LPARAM>(&b.hdr));
  EXPECT_EQ(b.hdr.dwFlags & (MHDR_DONE | MHDR_INQUEUE), MHDR_DONE);
}

TEST_F(MidiStreamTest, CallbackEventsNameThemselvesAndBuffersFollowSeamlessly) {
  SetDivision(0x1800 | 0);  // 6144 ticks a quarter: 1 tick is under one sample at 120 bpm
  SetDivision(480);
  Buffer a, b;
  a.Add(0, 0x403C90);
  a.Add(480, MEVT_F_CALLBACK | 0x003C80);
  b.Add(480, 0x403E90);
  b.Add(0, MEVT_F_CALLBACK | 0x002FFF);
  Queue(a);
  Queue(b);
  EXPECT_EQ(midiOutUnprepareHeader(reinterpret_cast<HMIDIOUT>(m_hStream), &a.hdr, sizeof a.hdr), MIDIERR_STILLPLAYING);
  midiStreamRestart(m_hStream);
  Pull(50000);
  ASSERT_EQ(g_Played.size(), 3u);
  EXPECT_EQ(g_Played[1].sample, 22050u);
  EXPECT_EQ(g_Played[2].sample, 44100u);  // the second buffer's delta counts from the first's last event
  auto msgs = Messages();
  ASSERT_EQ(msgs.size(), 4u);
  EXPECT_EQ(msgs[0].message, MM_MOM_POSITIONCB);
  EXPECT_EQ(a.hdr.dwOffset, 12u);
  EXPECT_EQ(msgs[1].message, MM_MOM_DONE);
  EXPECT_EQ(msgs[2].message, MM_MOM_POSITIONCB);
  EXPECT_EQ(msgs[2].lParam, reinterpret_cast<LPARAM>(&b.hdr));
  EXPECT_EQ(b.hdr.dwOffset, 12u);
  EXPECT_EQ(msgs[3].message, MM_MOM_DONE);
}

TEST_F(MidiStreamTest, PauseHoldsTheTimeAndStopReturnsEveryBuffer) {
  SetDivision(96);
  Buffer b;
  b.Add(0, 0x403C90);
  b.Add(96, 0x003C80);
  Queue(b);
  midiStreamRestart(m_hStream);
  Pull(10000);
  midiStreamPause(m_hStream);
  Pull(50000);
  EXPECT_EQ(g_Played.size(), 1u);
  midiStreamRestart(m_hStream);
  Pull(12051);
  ASSERT_EQ(g_Played.size(), 2u);
  EXPECT_EQ(g_Played[1].sample, 10000u + 50000u + 12050u);

  Buffer c;
  c.Add(1000, 0x403C90);
  Queue(c);
  Messages();
  EXPECT_EQ(midiStreamClose(m_hStream), MIDIERR_STILLPLAYING);
  ASSERT_EQ(midiStreamStop(m_hStream), MMSYSERR_NOERROR);
  auto msgs = Messages();
  ASSERT_EQ(msgs.size(), 1u);
  EXPECT_EQ(msgs[0].message, MM_MOM_DONE);
  EXPECT_FALSE(c.hdr.dwFlags & MHDR_INQUEUE);
  EXPECT_EQ(midiStreamOut(m_hStream, nullptr, sizeof(MIDIHDR)), MMSYSERR_INVALPARAM);
  MIDIHDR unprepared{};
  unprepared.lpData = reinterpret_cast<LPSTR>(c.words.data());
  EXPECT_EQ(midiStreamOut(m_hStream, &unprepared, sizeof unprepared), MIDIERR_UNPREPARED);
  EXPECT_EQ(midiStreamRestart(reinterpret_cast<HMIDISTRM>(&unprepared)), MMSYSERR_INVALHANDLE);
}

int g_nWakes = 0;
void CountWake() { ++g_nWakes; }

// A stream stays in the mix while it is open, but with nothing to play (paused, played to
// its end, stopped) it rests, so that the output may sleep; a buffer given to it and a
// restart wake the output.
TEST_F(MidiStreamTest, ItRestsWithNothingToPlayAndWakesTheOutputWhenGivenMore) {
  g_nWakes = 0;
  qm_audio::AudioSetWakeHandler(&CountWake);
  SetDivision(96);
  EXPECT_TRUE(qm_audio::AudioResting()) << "opened (paused)";
  Buffer b;
  b.Add(0, 0x403C90);
  b.Add(96, 0x003C80);  // 22050 samples on
  Queue(b);
  EXPECT_EQ(g_nWakes, 1);
  EXPECT_TRUE(qm_audio::AudioResting()) << "paused with a buffer";
  midiStreamRestart(m_hStream);
  EXPECT_EQ(g_nWakes, 2);
  EXPECT_FALSE(qm_audio::AudioResting()) << "playing";
  Pull(10000);
  midiStreamPause(m_hStream);
  EXPECT_TRUE(qm_audio::AudioResting()) << "paused while playing";
  midiStreamRestart(m_hStream);
  Pull(20000);
  EXPECT_EQ(g_Played.size(), 2u);
  EXPECT_TRUE(qm_audio::AudioResting()) << "played to its end";
  Buffer c;
  c.Add(1000, 0x403C90);
  Queue(c);
  EXPECT_EQ(g_nWakes, 4);
  EXPECT_FALSE(qm_audio::AudioResting()) << "given more while playing";
  midiStreamStop(m_hStream);
  EXPECT_TRUE(qm_audio::AudioResting()) << "stopped";
  qm_audio::AudioSetWakeHandler(nullptr);
}

TEST(MidiErrorTextTest, NamesTheMissingSoundFont) {
  char text[512];
  EXPECT_TRUE(mciGetErrorStringA(MIDIERR_NODEVICE, text, sizeof text));
  EXPECT_NE(std::strstr(text, "timgm6mb-soundfont"), nullptr);
  EXPECT_FALSE(mciGetErrorStringA(9999, text, sizeof text));
  EXPECT_STREQ(text, "");
}

// The one test with the real synthesizer (loading the SoundFont takes a moment). The
// note's onset is compared with the same note played at tick 0, which gives the
// instrument's own attack; FluidSynth starts a voice at its next 64-sample block.
TEST(MidiSynthTest, ANoteAtAKnownTickSoundsFromItsSample) {
  if (!*MidiSoundFontPath()) GTEST_SKIP() << "no General MIDI SoundFont installed";
  qm_audio::AudioSetFormat(44100, 2);
  struct Result {
    size_t onset;
    float before, peak;
  };
  auto play = [](DWORD ticks) {
    HMIDISTRM h = nullptr;
    EXPECT_EQ(midiStreamOpen(&h, nullptr, 1, 0, 0, CALLBACK_NULL), MMSYSERR_NOERROR);
    MIDIPROPTIMEDIV p{sizeof p, 96};
    midiStreamProperty(h, reinterpret_cast<BYTE*>(&p), MIDIPROP_SET | MIDIPROP_TIMEDIV);
    Buffer b;
    b.Add(0, 0x0000C0);      // piano
    b.Add(ticks, 0x7F4590);  // A4
    b.Add(96, 0x004580);
    MIDIHDR* hdr = b.Header();
    midiOutPrepareHeader(reinterpret_cast<HMIDIOUT>(h), hdr, sizeof *hdr);
    midiStreamOut(h, hdr, sizeof *hdr);
    midiStreamRestart(h);
    auto out = Left(Pull(44100));
    const size_t at = ticks * 44100 / 192;  // 96 ticks a quarter at 120 bpm
    size_t first = at;
    while (first < out.size() && std::fabs(out[first]) < 1e-3f) ++first;
    midiOutReset(reinterpret_cast<HMIDIOUT>(h));
    EXPECT_EQ(midiStreamClose(h), MMSYSERR_NOERROR);
    return Result{first - at, at ? Peak(out, 0, at) : 0.0f, Peak(out, at, at + 22050)};
  };
  const Result ref = play(0);
  const Result late = play(48);  // 11025 samples
  EXPECT_GT(ref.peak, 0.02f);
  EXPECT_GT(late.peak, 0.02f);
  EXPECT_LT(late.before, 1e-4f);
  EXPECT_GE(late.onset + 64, ref.onset);
  EXPECT_LE(late.onset, ref.onset + 64);
}

// Stopped, a stream rests only once its last notes have died away: their release is
// heard to its end, not frozen while the output sleeps and played before the next sound.
TEST(MidiSynthTest, AStoppedStreamRestsOnceItsNotesHaveDiedAway) {
  if (!*MidiSoundFontPath()) GTEST_SKIP() << "no General MIDI SoundFont installed";
  qm_audio::AudioSetFormat(44100, 2);
  HMIDISTRM h = nullptr;
  ASSERT_EQ(midiStreamOpen(&h, nullptr, 1, 0, 0, CALLBACK_NULL), MMSYSERR_NOERROR);
  Buffer b;
  b.Add(0, 0x0000C0);  // piano
  b.Add(0, 0x7F4590);  // A4, held
  MIDIHDR* hdr = b.Header();
  midiOutPrepareHeader(reinterpret_cast<HMIDIOUT>(h), hdr, sizeof *hdr);
  midiStreamOut(h, hdr, sizeof *hdr);
  midiStreamRestart(h);
  Pull(4410);
  midiStreamStop(h);
  EXPECT_FALSE(qm_audio::AudioResting()) << "the note's release still sounds";
  // Its release, a tenth of a second at a time (at most ten seconds).
  float tail = 0;
  for (int i = 0; i < 100 && !qm_audio::AudioResting(); ++i) tail = std::max(tail, Peak(Pull(4410)));
  EXPECT_TRUE(qm_audio::AudioResting()) << "the release never ended";
  EXPECT_GT(tail, 1e-3f) << "no release was heard";
  EXPECT_LT(Peak(Pull(4410)), 1e-4f) << "sound after the rest";
  midiOutUnprepareHeader(reinterpret_cast<HMIDIOUT>(h), hdr, sizeof *hdr);
  EXPECT_EQ(midiStreamClose(h), MMSYSERR_NOERROR);
}

}  // namespace
