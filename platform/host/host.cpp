// Frame store and presenter dispatch.
#include "platform/host/host.h"

#include <cstdio>
#include <cstring>
#include <mutex>

namespace {

// Keeps the last presented frame and the presenter's callbacks behind one mutex. Presenting stores
// a picture, counts it and then notifies the presenter; the read functions hand the picture back,
// copy it out or write it as a BMP file. Presenter callbacks are picked up under the lock but
// called after it is released, so they may call back into these functions.
struct FrameStore {
  std::mutex mutex;
  HostPixels pixels;  // the picture
  int width = 0;
  int height = 0;
  // The real dimensions of the pixel buffer. They can differ from width and height, which are the
  // frame size reported to the presenter.
  int pictureW = 0, pictureH = 0;
  std::uint64_t count = 0;
  HostPresenter presenter{nullptr, nullptr, nullptr, nullptr};
  bool hasPresenter = false;
};

// Never destroyed, like the thread registry and the handle table: a drawing thread
// may still present while the program ends.
FrameStore& Store() {
  static FrameStore* store = new FrameStore;
  return *store;
}

// Appends the low bytes of v, least significant first: 54 in 4 bytes becomes 36 00 00 00 in hex.
void PutLE(std::vector<unsigned char>& out, std::uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<unsigned char>((v >> (8 * i)) & 0xFF));
}

}  // namespace

namespace {

// Puts a frame into the store (`put` under its lock) and tells the presenter.
template <class Put>
void Present(int width, int height, HostPictureSize picture, Put put) {
  FrameStore& s = Store();
  HostPresenter p{nullptr, nullptr, nullptr, nullptr};
  {
    std::lock_guard<std::mutex> lock(s.mutex);
    put(s.pixels);
    s.width = width;
    s.height = height;
    s.pictureW = picture.width;
    s.pictureH = picture.height;
    ++s.count;
    if (s.hasPresenter) p = s.presenter;
  }
  // Must stay outside the lock: std::mutex is not recursive, so a presenter that reads the frame
  // from here would deadlock.
  if (p.present) p.present(width, height);
}

}  // namespace

HostPictureSize HostFramePictureSize(int width, int height) {
  HostPictureSize (*size)(int, int) = nullptr;
  {
    FrameStore& s = Store();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (s.hasPresenter) size = s.presenter.pictureSize;
  }
  const HostPictureSize own{width, height};
  if (!size || width <= 0 || height <= 0) return own;
  const HostPictureSize asked = size(width, height);
  // An answer with a zero or negative side falls back to the frame's own size.
  return asked.width > 0 && asked.height > 0 ? asked : own;
}

void HostPresentFrame(const std::uint32_t* pixels, int width, int height) {
  if (!pixels || width <= 0 || height <= 0) return;
  Present(width, height, HostPictureSize{width, height}, [&](HostPixels& kept) {
    kept.assign(pixels, pixels + static_cast<size_t>(width) * static_cast<size_t>(height));
  });
}

void HostPresentFrameSwap(HostPixels& pixels, int width, int height) {
  HostPresentFrameSwap(pixels, width, height, HostPictureSize{width, height});
}

void HostPresentFrameSwap(HostPixels& pixels, int width, int height, HostPictureSize picture) {
  // The buffer is checked against the picture size, not the frame size. A longer buffer is
  // accepted, and a rejected one stays with the caller unchanged.
  if (width <= 0 || height <= 0 || picture.width <= 0 || picture.height <= 0 ||
      pixels.size() < static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height))
    return;
  // No pixels are copied. The caller gets the previously stored buffer back, with its old contents
  // and possibly another size.
  Present(width, height, picture, [&](HostPixels& kept) { kept.swap(pixels); });
}

bool HostReadLastFrame(std::uint64_t& seen, const std::function<void(const HostShownFrame&)>& read) {
  FrameStore& s = Store();
  std::lock_guard<std::mutex> lock(s.mutex);
  if (s.count == 0 || s.count == seen) return false;
  seen = s.count;
  // Runs under the lock, so the pixel pointer holds only during the call, and the callback must
  // not call a function that locks the store.
  read(HostShownFrame{s.pixels.data(), s.pictureW, s.pictureH, s.width, s.height});
  return true;
}

bool HostGetLastFrame(std::vector<std::uint32_t>& pixels, int& width, int& height) {
  FrameStore& s = Store();
  std::lock_guard<std::mutex> lock(s.mutex);
  if (s.count == 0) return false;
  // Copies only the picture's own pixels, since a swapped-in buffer may be longer.
  pixels.assign(s.pixels.begin(),
                s.pixels.begin() + static_cast<std::ptrdiff_t>(s.pictureW) * static_cast<std::ptrdiff_t>(s.pictureH));
  width = s.pictureW;
  height = s.pictureH;
  return true;
}

std::uint64_t HostFrameCount() {
  FrameStore& s = Store();
  std::lock_guard<std::mutex> lock(s.mutex);
  return s.count;
}

void HostResetFrames() {
  FrameStore& s = Store();
  std::lock_guard<std::mutex> lock(s.mutex);
  // The presenter stays registered; only the picture and the count are dropped.
  s.pixels.clear();
  s.width = s.height = 0;
  s.pictureW = s.pictureH = 0;
  s.count = 0;
}

bool HostSaveFrameBmp(const std::string& hostPath) {
  std::vector<std::uint32_t> px;
  int w = 0, h = 0;
  if (!HostGetLastFrame(px, w, h)) return false;
  // BMP rows are padded to a multiple of 4 bytes: a width of 5 gives 15 bytes, rounded up to 16.
  const std::uint32_t stride = (static_cast<std::uint32_t>(w) * 3 + 3) & ~3u;
  const std::uint32_t imageSize = stride * static_cast<std::uint32_t>(h);
  std::vector<unsigned char> out;
  out.reserve(54 + imageSize);
  out.push_back('B');
  out.push_back('M');
  PutLE(out, 54 + imageSize, 4);
  PutLE(out, 0, 4);
  // Pixel data starts after the 14-byte file header and the 40-byte info header.
  PutLE(out, 54, 4);
  PutLE(out, 40, 4);
  PutLE(out, static_cast<std::uint32_t>(w), 4);
  PutLE(out, static_cast<std::uint32_t>(h), 4);
  PutLE(out, 1, 2);
  PutLE(out, 24, 2);
  PutLE(out, 0, 4);
  PutLE(out, imageSize, 4);
  PutLE(out, 2835, 4);
  PutLE(out, 2835, 4);
  PutLE(out, 0, 4);
  PutLE(out, 0, 4);
  // A positive BMP height means the bottom row comes first.
  for (int y = h - 1; y >= 0; --y) {
    const std::uint32_t* row = px.data() + static_cast<size_t>(y) * static_cast<size_t>(w);
    size_t start = out.size();
    for (int x = 0; x < w; ++x) {
      out.push_back(static_cast<unsigned char>(row[x] & 0xFF));
      out.push_back(static_cast<unsigned char>((row[x] >> 8) & 0xFF));
      out.push_back(static_cast<unsigned char>((row[x] >> 16) & 0xFF));
    }
    while (out.size() - start < stride) out.push_back(0);
  }
  std::FILE* f = std::fopen(hostPath.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(out.data(), 1, out.size(), f) == out.size();
  // Closes the file even after a short write, and counts a failed close as failure because
  // buffered data may only be written then.
  ok = (std::fclose(f) == 0) && ok;
  return ok;
}

void HostWaitVBlank() {
  void (*wait)() = nullptr;
  {
    FrameStore& s = Store();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (s.hasPresenter) wait = s.presenter.waitVBlank;
  }
  // Waits without the lock, so other threads can present meanwhile. Without a callback it returns
  // at once.
  if (wait) wait();
}

int HostRefreshRate() {
  int (*rate)() = nullptr;
  {
    FrameStore& s = Store();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (s.hasPresenter) rate = s.presenter.refreshRate;
  }
  int r = rate ? rate() : 60;
  return r > 0 ? r : 60;
}

void HostSetPresenter(const HostPresenter* presenter) {
  FrameStore& s = Store();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.hasPresenter = presenter != nullptr;
  // The callback table is copied, so the caller's struct need not outlive this call.
  s.presenter = presenter ? *presenter : HostPresenter{nullptr, nullptr, nullptr, nullptr};
}
