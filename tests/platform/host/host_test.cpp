// The headless host: frames kept in memory, saved as BMP, no waiting.
#include "platform/host/host.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include "platform/host/host_windows.h"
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
  HostPixels first(6, 0xFF111111u), second(6, 0xFF222222u);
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
  HostPixels tooSmall(5);
  HostPresentFrameSwap(tooSmall, 3, 2);  // refused: fewer pixels than the size says
  EXPECT_EQ(tooSmall.size(), 5u);
  EXPECT_EQ(HostFrameCount(), 2u);

  std::uint64_t seen = 0;
  int reads = 0;
  auto read = [&](const HostShownFrame& f) {
    ++reads;
    EXPECT_EQ(f.pixels[0], 0xFF222222u);
    EXPECT_EQ(f.width * f.height, 6);
    EXPECT_EQ(f.frameWidth, f.width) << "headless, a frame's picture is the frame";
  };
  EXPECT_TRUE(HostReadLastFrame(seen, read));
  EXPECT_FALSE(HostReadLastFrame(seen, read)) << "nothing new";
  EXPECT_EQ(reads, 1);
}

// A back end that shows frames from the store's memory asks for them at the size it shows
// them at; the store keeps that picture with the frame's own size beside it.
HostPictureSize Doubled(int w, int h) { return w == 1 ? HostPictureSize{0, 0} : HostPictureSize{w * 2, h * 2}; }
void NoPresent(int, int) {}

TEST(HeadlessHost, AFrameIsKeptAsThePictureTheBackEndAskedFor) {
  HostResetFrames();
  EXPECT_EQ(HostFramePictureSize(3, 2).width, 3) << "headless, the frame's own size";
  const HostPresenter presenter{&NoPresent, nullptr, nullptr, &Doubled};
  HostSetPresenter(&presenter);
  const HostPictureSize picture = HostFramePictureSize(3, 2);
  EXPECT_EQ(picture.width, 6);
  EXPECT_EQ(picture.height, 4);
  EXPECT_EQ(HostFramePictureSize(1, 5).height, 5) << "no size asked: the frame's own";
  HostPixels px(24, 0xFF010203u);
  HostPresentFrameSwap(px, 3, 2, picture);
  HostSetPresenter(nullptr);
  std::uint64_t seen = 0;
  HostShownFrame got;
  ASSERT_TRUE(HostReadLastFrame(seen, [&](const HostShownFrame& f) { got = f; }));
  EXPECT_EQ(got.width, 6);
  EXPECT_EQ(got.height, 4);
  EXPECT_EQ(got.frameWidth, 3);
  EXPECT_EQ(got.frameHeight, 2);
  HostPixels small(23);
  HostPresentFrameSwap(small, 3, 2, picture);
  EXPECT_EQ(small.size(), 23u) << "refused: fewer pixels than the picture's size";
  std::vector<std::uint32_t> kept;
  int w = 0, h = 0;
  ASSERT_TRUE(HostGetLastFrame(kept, w, h));
  EXPECT_EQ(kept.size(), 24u);
  EXPECT_EQ(w, 6);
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

namespace {

// A window of the host's registry with a width x height surface of one colour.
struct sShownWindow {
  HostWindowId id;
  int width, height;
  sShownWindow(HostWindowId window, int w, int h) : id(window), width(w), height(h) {
    HostWindowState state;
    state.id = id;
    state.visible = true;
    HostWindowCreated(state);
    const std::vector<std::uint32_t> px(static_cast<size_t>(w) * h, 0xFF000000u);
    HostSetWindowSurface(id, px.data(), w, h);
  }
  ~sShownWindow() { HostWindowDestroyed(id); }
  // Hands over a surface of `rgb` that claims only `changed` differs.
  void Paint(std::uint32_t rgb, HostRect changed, int w = 0, int h = 0) {
    if (w) width = w;
    if (h) height = h;
    const std::vector<std::uint32_t> px(static_cast<size_t>(width) * height, 0xFF000000u | rgb);
    HostSetWindowSurfaceRect(id, px.data(), width, height, changed);
  }
  // What a reader that last read at `serial` learns: the changed rectangle (nothing read:
  // a width of -1).
  HostRect Read(std::uint64_t& serial) {
    HostRect seen{0, 0, -1, -1};
    HostReadWindowSurfaceChanged(id, serial, [&](const std::uint32_t*, int, int, HostRect r) { seen = r; });
    return seen;
  }
};

}  // namespace

// The store copies only what a surface says changed, and tells its reader the rectangle
// that changed since it last read: all of it where it cannot tell.
TEST(HostWindowSurfaces, OnlyTheChangedRectangleIsCopiedAndReported) {
  sShownWindow w(0x4600, 8, 6);
  std::uint64_t serial = 0;
  EXPECT_EQ(w.Read(serial), (HostRect{0, 0, 8, 6}));  // a first read: everything
  EXPECT_EQ(w.Read(serial).width, -1);                // nothing new since

  // The pixels outside the rectangle stay as they were in the store.
  w.Paint(0x00FF00, HostRect{2, 1, 3, 2});
  std::vector<std::uint32_t> px;
  int width = 0, height = 0;
  ASSERT_TRUE(HostGetWindowSurface(w.id, px, width, height));
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const bool inside = x >= 2 && x < 5 && y >= 1 && y < 3;
      EXPECT_EQ(px[static_cast<size_t>(y) * width + x], inside ? 0xFF00FF00u : 0xFF000000u) << x << "," << y;
    }
  }

  const struct {
    const char* what;
    std::vector<HostRect> painted;
    HostRect seen;
  } cases[] = {
      {"two rectangles: the box around both", {{0, 0, 1, 1}, {6, 4, 2, 2}}, {0, 0, 8, 6}},
      {"one", {{1, 2, 2, 2}}, {1, 2, 2, 2}},
      {"one past the edges: cut to the surface", {{-3, 4, 20, 9}}, {0, 4, 8, 2}},
      {"nothing changed", {{3, 3, 0, 0}}, {0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    for (const HostRect& r : c.painted) w.Paint(0x123456, r);
    EXPECT_EQ(w.Read(serial), c.seen) << c.what;
  }

  // Another size: all of it.
  w.Paint(0x0000FF, HostRect{0, 0, 1, 1}, 10, 4);
  EXPECT_EQ(w.Read(serial), (HostRect{0, 0, 10, 4}));

  // A second reader cannot be told what changed since its own read: all of it, and the
  // first one, whose read it took the place of, then gets all of it too.
  w.Paint(0x0000FF, HostRect{1, 1, 1, 1});
  std::uint64_t other = 1;
  EXPECT_EQ(w.Read(other), (HostRect{0, 0, 10, 4}));
  w.Paint(0x0000FF, HostRect{2, 2, 1, 1});
  EXPECT_EQ(w.Read(serial), (HostRect{0, 0, 10, 4}));
  w.Paint(0x0000FF, HostRect{3, 3, 1, 1});
  EXPECT_EQ(w.Read(serial), (HostRect{3, 3, 1, 1}));
}

// A source of pixel memory: it gives large surfaces blocks until it has none, every block
// goes back to the source it came from (also after another took its place), and memory
// that is not a source's is ordinary.
struct sCountingSource {
  static inline int taken = 0, given = 0;
  static inline bool empty = false;
  static void* Take(std::size_t bytes) {
    if (empty) return nullptr;
    ++taken;
    return std::malloc(bytes);
  }
  static void Give(void* block, std::size_t) {
    ++given;
    std::free(block);
  }
};

TEST(HostPixelMemory, LargeSurfacesComeFromTheSourceAndGoBackToIt) {
  static const HostPixelMemory source{&sCountingSource::Take, &sCountingSource::Give};
  static const HostPixelMemory other{[](std::size_t) -> void* { return nullptr; }, [](void*, std::size_t) {}};
  const std::size_t large = 640 * 480, small = 16 * 16;
  {
    HostPixels plain(large, 1u);
    EXPECT_FALSE(HostPixelMemoryIsShared(plain.data())) << "no source";
  }
  HostSetPixelMemory(&source);
  {
    HostPixels a(large, 2u), b(small, 3u);
    EXPECT_TRUE(HostPixelMemoryIsShared(a.data()));
    EXPECT_FALSE(HostPixelMemoryIsShared(b.data())) << "a small surface";
    EXPECT_EQ(a.back(), 2u);
    HostSetPixelMemory(&other);
    a.assign(large / 2, 4u);  // the same block, smaller
    HostPixels c(large, 5u);  // the other source has none: ordinary memory
    EXPECT_FALSE(HostPixelMemoryIsShared(c.data()));
    sCountingSource::empty = true;
  }
  EXPECT_EQ(sCountingSource::taken, 1);
  EXPECT_EQ(sCountingSource::given, 1) << "the block went back to the source it came from";
  HostSetPixelMemory(nullptr);
  sCountingSource::empty = false;
}

// A surface handed over without a copy is read as its owner has drawn it since, only while
// it has the size it was handed over at, with what changed reported as for a copy; a copy
// handed over after it takes its place whole.
TEST(HostWindowSurfaces, ASharedSurfaceIsReadAsItIsWhileItKeepsItsSize) {
  sShownWindow w(0x4680, 4, 3);
  std::uint64_t serial = 0;
  w.Read(serial);
  auto shared = std::make_shared<HostPixels>(12, 0xFF000000u);
  HostShareWindowSurfaceRect(w.id, shared, 4, 3, HostRect{0, 0, 4, 3});
  EXPECT_EQ(w.Read(serial), (HostRect{0, 0, 4, 3})) << "another buffer: all of it";
  (*shared)[5] = 0xFF00FF00u;
  HostShareWindowSurfaceRect(w.id, shared, 4, 3, HostRect{1, 1, 1, 1});
  EXPECT_EQ(w.Read(serial), (HostRect{1, 1, 1, 1}));
  std::vector<std::uint32_t> px;
  int width = 0, height = 0;
  ASSERT_TRUE(HostGetWindowSurface(w.id, px, width, height));
  EXPECT_EQ(px, std::vector<std::uint32_t>(shared->begin(), shared->end()));
  (*shared)[6] = 0xFF0000FFu;  // drawn and not yet handed over: seen all the same
  ASSERT_TRUE(HostGetWindowSurface(w.id, px, width, height));
  EXPECT_EQ(px[6], 0xFF0000FFu);

  // Its owner makes it larger: nothing is read until it is handed over at its new size.
  shared->assign(20, 0xFF111111u);
  HostShareWindowSurfaceRect(w.id, shared, 5, 3, HostRect{0, 0, 1, 1});  // a size that does not match: refused
  EXPECT_EQ(w.Read(serial).width, -1);
  EXPECT_FALSE(HostGetWindowSurface(w.id, px, width, height));
  HostShareWindowSurfaceRect(w.id, shared, 5, 4, HostRect{0, 0, 1, 1});
  EXPECT_EQ(w.Read(serial), (HostRect{0, 0, 5, 4})) << "another size: all of it";

  // A copy in its place: the store holds its own pixels again.
  w.Paint(0x222222, HostRect{0, 0, 1, 1}, 5, 4);
  EXPECT_EQ(w.Read(serial), (HostRect{0, 0, 5, 4}));
  shared->assign(20, 0xFF333333u);
  ASSERT_TRUE(HostGetWindowSurface(w.id, px, width, height));
  EXPECT_EQ(px, std::vector<std::uint32_t>(20, 0xFF222222u));
}

// A back end tells new pixels from other reports: only a change of a window's state counts
// as one of those, and a report of the state a window already has is none.
TEST(HostWindowReports, NewPixelsAndRepeatedStatesAreToldApart) {
  sShownWindow w(0x4700, 4, 4);
  const auto others = [] {
    const std::uint64_t surfaces = HostSurfaceShowCount();
    return HostShowCount() - surfaces;
  };
  std::uint64_t before = others();
  const std::uint64_t surfaces = HostSurfaceShowCount();
  w.Paint(0x00FF00, HostRect{0, 0, 2, 2});
  EXPECT_EQ(HostSurfaceShowCount(), surfaces + 1);
  EXPECT_EQ(others(), before) << "new pixels alone";

  HostWindowState state;
  ASSERT_TRUE(HostFindWindow(w.id, state));
  HostWindowChanged(state);
  EXPECT_EQ(others(), before) << "the state it had";
  state.x = 30;
  HostWindowChanged(state);
  EXPECT_EQ(others(), before + 1) << "moved";
  before = others();
  state.active = true;
  HostWindowChanged(state);
  EXPECT_EQ(others(), before + 1) << "activated";
}
