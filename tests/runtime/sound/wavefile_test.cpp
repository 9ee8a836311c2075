// The WAV reader: the format chunk sizes it accepts, chunk padding, and damaged files.
#include "runtime/sound/wavefile.h"

#include <gtest/gtest.h>

#include "runtime/sound/sound_fixtures.h"

namespace {

// Runs the WAV reader over files built in memory: some it must accept, some it must refuse, and
// every shorter prefix of a good one. A successful read is paired with ReleaseWaveFile, which also
// clears the sample pointer, while a refused file must leave that pointer null.
bool Read(const Bytes& file, WAVEFILEDATA* w) { return ReadWaveBytes(file.data(), file.size(), w); }

TEST(WaveFileTest, ReadsPcmWithEveryFormatChunkSizeAndSkipsOtherChunks) {
  const Bytes samples = {1, 2, 3, 4, 5};
  Bytes odd;  // an odd-sized chunk before "data", padded to an even size
  PutChunk(odd, "LIST", {'a', 'b', 'c'});
  struct Case {
    unsigned fmtSize;
    Bytes extra;
  };
  for (const Case& c : {Case{16, {}}, Case{18, {}}, Case{40, {}}, Case{16, odd}}) {
    SCOPED_TRACE(c.fmtSize);
    WAVEFILEDATA w;
    ASSERT_TRUE(Read(MakeWav(samples, 11025, 8, 1, c.fmtSize, 1, c.extra), &w));
    EXPECT_EQ(w.wfx.wFormatTag, 1);
    EXPECT_EQ(w.wfx.nSamplesPerSec, 11025u);
    EXPECT_EQ(w.wfx.wBitsPerSample, 8);
    // MakeWav puts 22 at byte 16 of a longer format chunk, where cbSize starts. A 16-byte chunk
    // has no such field, and it reads as 0.
    EXPECT_EQ(w.wfx.cbSize, c.fmtSize == 16 ? 0 : 22);  // at most 18 bytes are read
    // The pad byte after five samples does not count towards the size.
    ASSERT_EQ(w.dwSize, 5u);
    EXPECT_EQ(Bytes(w.pData, w.pData + 5), samples);
    ReleaseWaveFile(&w);
    EXPECT_EQ(w.pData, nullptr);
  }
}

TEST(WaveFileTest, RefusesWhatIsNotAPlainPcmWave) {
  const Bytes good = MakeWav({1, 2, 3, 4});
  Bytes noData;
  // Bytes 12 to 35 of the good file are its format chunk, 8 bytes of header and 16 of body.
  PutChunk(noData, "RIFF", Cat({{'W', 'A', 'V', 'E'}, Bytes(good.begin() + 12, good.begin() + 36)}));
  Bytes bigData = good;
  bigData[40] = 0xFF;  // the data chunk claims more than the file holds
  Bytes bigRiff = good;
  bigRiff[4] = 0xFF;
  Bytes shortFmt = MakeWav({1, 2}, 22050, 8, 1, 16);
  // Offset 16 holds the low byte of the format chunk's size.
  shortFmt[16] = 14;
  struct Case {
    const char* what;
    Bytes file;
  };
  for (const Case& c : {Case{"adpcm", MakeWav({1, 2}, 22050, 4, 1, 20, 2)}, Case{"no data chunk", noData},
                        Case{"data past the end", bigData}, Case{"form past the end", bigRiff},
                        Case{"format chunk of 14", shortFmt}, Case{"not RIFF", Bytes(good.size(), 'x')}}) {
    WAVEFILEDATA w;
    EXPECT_FALSE(Read(c.file, &w)) << c.what;
    EXPECT_EQ(w.pData, nullptr) << c.what;
  }
}

TEST(WaveFileTest, EveryTruncationOfAFileFailsCleanly) {
  // Six sample bytes need no padding, so even the longest prefix lacks a real sample.
  const Bytes file = MakeWav({9, 8, 7, 6, 5, 4}, 22050, 8, 1, 18);
  for (size_t len = 0; len < file.size(); ++len) {
    Bytes cut(file.begin(), file.begin() + static_cast<long>(len));
    WAVEFILEDATA w;
    EXPECT_FALSE(Read(cut, &w)) << len;
  }
  WAVEFILEDATA w;
  EXPECT_FALSE(ReadWaveFile("no such file.wav", &w));
}

}  // namespace
