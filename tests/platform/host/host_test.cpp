// The headless host: frames kept in memory, saved as BMP, no waiting.
#include "platform/host/host.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <thread>

#include "support/last_at_exit.h"
#include "support/temp_folder.h"

namespace {

std::uint32_t Le32(const std::vector<unsigned char>& v, size_t at) {
  std::uint32_t x;
  std::memcpy(&x, v.data() + at, 4);
  return x;
}

TEST(HeadlessHost, KeepsTheLastFrameAndSavesItAsABmp) {
  HostResetFrames();
  std::vector<std::uint32_t> px;
  int w = 0, h = 0;
  EXPECT_FALSE(HostGetLastFrame(px, w, h));
  EXPECT_FALSE(HostSaveFrameBmp("never.bmp"));
  const std::uint32_t frame[6] = {0xFF112233, 0xFF445566, 0xFF778899, 0xFFAABBCC, 0xFFDDEEFF, 0xFF000001};
  HostPresentFrame(frame, 3, 2);
  HostPresentFrame(frame, 3, 2);
  EXPECT_EQ(HostFrameCount(), 2u);
  ASSERT_TRUE(HostGetLastFrame(px, w, h));
  EXPECT_EQ(w, 3);
  EXPECT_EQ(h, 2);
  EXPECT_EQ(px[4], 0xFFDDEEFFu);

  TempFolder tmp;
  ASSERT_TRUE(HostSaveFrameBmp("frame.bmp"));
  std::vector<unsigned char> bmp = TempFolder::ReadBytes("frame.bmp");
  ASSERT_EQ(bmp.size(), 54u + 2 * 12);  // rows of 9 bytes padded to 12
  EXPECT_EQ(bmp[0], 'B');
  EXPECT_EQ(Le32(bmp, 18), 3u);
  EXPECT_EQ(Le32(bmp, 22), 2u);
  // Bottom row first, blue-green-red: the first pixel stored is (0, 1) = 0xAABBCC.
  EXPECT_EQ(bmp[54], 0xCC);
  EXPECT_EQ(bmp[55], 0xBB);
  EXPECT_EQ(bmp[56], 0xAA);
  EXPECT_EQ(bmp[54 + 12], 0x33) << "then the top row";
}

// A frame handed over by swapping is kept without a copy: the caller gets the buffer
// of the frame before back, and a reader sees each frame once.
TEST(HeadlessHost, ASwappedFrameIsKeptAndTheOldBufferComesBack) {
  HostResetFrames();
  std::vector<std::uint32_t> first(6, 0xFF111111u), second(6, 0xFF222222u);
  const std::uint32_t* firstData = first.data();
  HostPresentFrameSwap(first, 3, 2);
  EXPECT_TRUE(first.empty());  // the store had no buffer yet
  HostPresentFrameSwap(second, 2, 3);
  EXPECT_EQ(second.data(), firstData) << "the first frame's buffer, to draw the next one into";
  std::vector<std::uint32_t> px;
  int w = 0, h = 0;
  ASSERT_TRUE(HostGetLastFrame(px, w, h));
  EXPECT_EQ(w, 2);
  EXPECT_EQ(h, 3);
  EXPECT_EQ(px[5], 0xFF222222u);
  EXPECT_EQ(HostFrameCount(), 2u);
  std::vector<std::uint32_t> tooSmall(5);
  HostPresentFrameSwap(tooSmall, 3, 2);  // refused: fewer pixels than the size says
  EXPECT_EQ(tooSmall.size(), 5u);
  EXPECT_EQ(HostFrameCount(), 2u);

  std::uint64_t seen = 0;
  int reads = 0;
  auto read = [&](const std::uint32_t* p, int fw, int fh) {
    ++reads;
    EXPECT_EQ(p[0], 0xFF222222u);
    EXPECT_EQ(fw * fh, 6);
  };
  EXPECT_TRUE(HostReadLastFrame(seen, read));
  EXPECT_FALSE(HostReadLastFrame(seen, read)) << "nothing new";
  EXPECT_EQ(reads, 1);
}

TEST(HeadlessHost, PresentsFromManyThreadsAndNeverWaits) {
  HostResetFrames();
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([] {
      std::vector<std::uint32_t> f(64 * 48, 0xFF000000u);
      for (int i = 0; i < 50; ++i) HostPresentFrame(f.data(), 64, 48);
    });
  for (auto& th : threads) th.join();
  EXPECT_EQ(HostFrameCount(), 200u);
  auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < 100; ++i) HostWaitVBlank();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1)) << "headless presents do not pace";
  EXPECT_EQ(HostRefreshRate(), 60);
}

void PresentOneFrame() {
  const std::uint32_t px[4] = {1, 2, 3, 4};
  HostPresentFrame(px, 2, 2);
  std::vector<std::uint32_t> back;
  int w = 0, h = 0;
  if (!HostGetLastFrame(back, w, h) || back.size() != 4 || back[3] != 4) std::_Exit(3);
}

TEST(HeadlessHostDeathTest, AFramePresentedWhileTheProgramEndsFindsTheStore) {
  // A drawing thread may still present while exit() destroys the static objects.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        PresentOneFrame();
        qm_test::ExitThenRun(PresentOneFrame);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
