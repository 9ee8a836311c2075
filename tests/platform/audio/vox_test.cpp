// The Ogg player module loaded by name from the program's folder, decoding into the mixer.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <filesystem>
#include <initializer_list>
#include <thread>
#include <utility>
#include <vector>

#include "platform/audio/audio_test_util.h"
#include "platform/audio/module.h"
#include "platform/audio/vox/vox_decoder.h"
#include "platform/audio/vox_host.h"
#include "support/temp_folder.h"
#include "testbed/sound/ogg_sine.h"

namespace {

class VoxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    qm_audio::AudioSetFormat(44100, 2);
    m_hLib = LoadLibraryA("Vox.dll");
    ASSERT_NE(m_hLib, nullptr) << "Vox.so is copied beside the test program";
    auto setHost = reinterpret_cast<VoxSetHostFn>(GetProcAddress(m_hLib, "VoxSetHost"));
    m_Create = reinterpret_cast<CreateVoxFn>(GetProcAddress(m_hLib, "CreateVox"));
    ASSERT_TRUE(setHost && m_Create);
    setHost(GetVoxHostApi());
  }
  void TearDown() override {
    if (m_hLib) FreeLibrary(m_hLib);
  }

  HMODULE m_hLib = nullptr;
  CreateVoxFn m_Create = nullptr;
  TempFolder m_Folder;
};

TEST(ModuleTest, LoadsOnlyByBareNameFromTheProgramFolder) {
  TempFolder folder;
  // A module of that name in the current folder is never loaded.
  std::filesystem::copy_file(std::string(ProgramFolder()) + "/Vox.so", "Other.so");
  EXPECT_EQ(LoadLibraryA("Other.dll"), nullptr);
  for (const char* name : {"./Vox.dll", "..\\Vox.dll", "/tmp/Vox.so", "", "sub/Vox.dll"})
    EXPECT_EQ(LoadLibraryA(name), nullptr) << name;
  HMODULE h = LoadLibraryA("Vox.dll");
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(GetProcAddress(h, "NoSuchExport"), nullptr);
  EXPECT_TRUE(FreeLibrary(h));
}

TEST_F(VoxTest, PlaysOnceLoopsSeamlesslyAndStops) {
  // 88 whole periods of a 441 Hz tone (100 samples each), so the loop joins without a step.
  const int frames = 8800;
  TempFolder::WriteBytes("tone.ogg", EncodeOggSine(44100, 1, frames, 441, 0.5f));
  IVox* v = m_Create();
  ASSERT_NE(v, nullptr);
  v->Reset();
  ASSERT_TRUE(v->Open("tone.ogg"));
  v->SetLoop(2);  // heard three times
  v->Play();
  EXPECT_TRUE(v->IsPlaying());
  auto out = Left(Pull(frames * 4));
  EXPECT_FALSE(v->IsPlaying());
  EXPECT_NEAR(ZeroCrossings(out), 88 * 2 * 3, 4);
  EXPECT_EQ(Peak(out, frames * 3 + 10), 0.0f);
  // No gap and no jump at the two joins.
  for (int join : {frames, 2 * frames}) {
    EXPECT_GT(Peak(out, join - 20, join + 20), 0.3f) << join;
    for (int i = join - 5; i < join + 5; ++i) EXPECT_LT(std::fabs(out[i + 1] - out[i]), 0.06f) << i;
  }

  v->SetLoop(kVoxLoopForever);
  v->Play();
  Pull(frames * 5);
  EXPECT_TRUE(v->IsPlaying());
  v->Stop();
  EXPECT_FALSE(v->IsPlaying());
  EXPECT_EQ(Peak(Pull(100)), 0.0f);
  v->Destroy();
}

TEST_F(VoxTest, RefusesWhatIsNotAnOggFile) {
  TempFolder::WriteBytes("bad.ogg", {'O', 'g', 'g', 'S', 0, 2, 0, 0});
  IVox* v = m_Create();
  EXPECT_FALSE(v->Open("bad.ogg"));
  EXPECT_FALSE(v->Open("missing.ogg"));
  EXPECT_FALSE(v->Open(""));
  v->Play();  // nothing opened: nothing happens
  EXPECT_FALSE(v->IsPlaying());
  v->Destroy();
}

TEST(VoxDecoderTest, DecodesFromMemoryAndEveryTruncationFailsCleanly) {
  auto ogg = EncodeOggSine(22050, 2, 2205, 441, 0.5f);
  cVoxDecoder d;
  ASSERT_TRUE(d.OpenMemory(ogg.data(), ogg.size()));
  EXPECT_EQ(d.Rate(), 22050);
  EXPECT_EQ(d.Channels(), 2);
  d.Rewind(0);
  std::vector<float> buf(4096 * 2);
  int total = 0, n;
  while ((n = d.Read(buf.data(), 4096)) > 0) total += n;
  EXPECT_EQ(total, 2205);
  for (size_t len = 0; len < ogg.size(); len += 7) {
    cVoxDecoder t;
    if (t.OpenMemory(ogg.data(), len)) {
      t.Rewind(1);
      while (t.Read(buf.data(), 4096) == 4096) {
      }
    }
  }
}

// A chained file: links one after the other, each a stream of its own serial number.
std::vector<unsigned char> Chain(std::initializer_list<std::pair<int, int>> links, int frames) {
  std::vector<unsigned char> out;
  int serial = 1;
  for (auto [rate, channels] : links) {
    auto link = EncodeOggSine(rate, channels, frames, 441, 0.5f, serial++);
    out.insert(out.end(), link.begin(), link.end());
  }
  return out;
}

TEST(VoxDecoderTest, ChainedFilesPlayOnlyWhenEveryLinkHasTheSameFormat) {
  struct sCase {
    const char* name;
    std::vector<unsigned char> ogg;
    bool plays;
  };
  const sCase cases[] = {
      {"stereo then mono", Chain({{22050, 2}, {22050, 1}}, 2205), false},
      {"mono then stereo", Chain({{22050, 1}, {22050, 2}}, 2205), false},
      {"two rates", Chain({{22050, 1}, {44100, 1}}, 2205), false},
      {"two equal links", Chain({{22050, 2}, {22050, 2}}, 2205), true},
  };
  for (const sCase& c : cases) {
    cVoxDecoder d;
    const bool opened = d.OpenMemory(c.ogg.data(), c.ogg.size());
    EXPECT_EQ(opened, c.plays) << c.name;
    if (!opened) continue;
    // Every link decoded, and a repeat goes back to the first link (a link of another
    // format must never be read into a buffer sized for the first).
    d.Rewind(1);
    std::vector<float> buf(1024 * static_cast<size_t>(d.Channels()));
    int total = 0, n;
    while ((n = d.Read(buf.data(), 1024)) > 0) total += n;
    if (c.plays) {
      EXPECT_EQ(total, 2 * 2 * 2205) << c.name;
    }
  }
}

// A pipe cannot be searched ahead at open: a link of another format met while decoding
// ends the stream there, after the first link's frames (read straight after opening: a
// pipe cannot rewind).
TEST(VoxDecoderTest, APipeStopsAtALinkOfAnotherFormat) {
  TempFolder folder;
  ASSERT_EQ(0, mkfifo("chain.ogg", 0600));
  const auto ogg = Chain({{22050, 1}, {22050, 2}}, 2205);
  std::thread writer([&ogg] { TempFolder::WriteBytes("chain.ogg", ogg); });
  cVoxDecoder d;
  ASSERT_TRUE(d.OpenFile("chain.ogg"));
  EXPECT_EQ(d.Channels(), 1);
  std::vector<float> buf(1024);
  int total = 0, n;
  while ((n = d.Read(buf.data(), 1024)) > 0) total += n;
  d.Close();
  writer.join();
  EXPECT_EQ(total, 2205);
}

}  // namespace
