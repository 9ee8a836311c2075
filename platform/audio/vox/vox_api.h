// The contract between the programs and the Ogg Vorbis player module (Vox.so).
//
// The module exports CreateVox (no arguments; a new player or null) and VoxSetHost,
// through which the program hands the module its audio streams and path mapping
// before the first player is created. A player is used through its virtual table,
// the object passed first, slot by slot:
//   0 Open(path in code page 932) -> nonzero when the file was opened
//   1 Play    2 Stop    3 Reset (called before each open)
//   4 SetLoop(count): 0x7FFFFFFF repeats endlessly, 0 plays once, n repeats n times more
//   5 IsPlaying (nonzero while the music sounds)    6-8 reserved    9 Destroy
#pragma once

#include <cstdint>

struct VoxHostApi {
  std::uint32_t size;  // sizeof(VoxHostApi)
  // Opens a stream of interleaved float frames at rate and channels, pulled from the
  // mixer's thread by pull(user, out, maxFrames); a pull that returns fewer frames ends it.
  void* (*openStream)(int rate, int channels, int (*pull)(void* user, float* out, int maxFrames), void* user);
  void (*startStream)(void* stream);
  // After stopStream returns, pull is not running and will not be called until a start.
  void (*stopStream)(void* stream);
  int (*isStreamPlaying)(void* stream);
  void (*closeStream)(void* stream);
  // Maps a path of the program (code page 932, '\') to a host path; 0 when it does not fit.
  int (*resolvePath)(const char* path, char* hostPath, int size);
};

class IVox {
 public:
  virtual std::uint8_t Open(const char* path) = 0;
  virtual void Play() = 0;
  virtual void Stop() = 0;
  virtual void Reset() = 0;
  virtual void SetLoop(std::int32_t count) = 0;
  virtual std::int32_t IsPlaying() = 0;
  virtual void Reserved6() = 0;
  virtual void Reserved7() = 0;
  virtual void Reserved8() = 0;
  virtual void Destroy() = 0;

 protected:
  ~IVox() = default;
};

constexpr std::int32_t kVoxLoopForever = 0x7FFFFFFF;

using CreateVoxFn = IVox* (*)();
using VoxSetHostFn = void (*)(const VoxHostApi* host);
