// The one device host of the game: the drawing layer and the sound device started and
// ended (with the window), the keyboard and joysticks every poll reads, and the device
// side of a frame (pacing, lost surfaces, present and device loss, the frame-rate figures
// and text) that the scene manager's frame and the play engine's own loops use.
// The game program installs its own once at start-up; tests install their own.
#pragma once

#include <cstdint>

#include "game/state/input.h"
#include "platform/core/wintypes.h"

// The screen mode: the window flag, vertical sync and the colour depth.
struct sScreenMode {
  int bWindowed = 0;
  int bVSync = 0;
  int nBpp = 0;
  int bSizingFrame = 0;  // Direct3D, WindowMode 2
};

// The defaults: every device starts with nothing to start, nothing held and no joystick,
// no pacing, no poll, nothing lost, every present succeeds, the application active.
class cDeviceHost {
 public:
  virtual ~cDeviceHost() = default;

  // ---- The devices at start-up and shut-down.
  // The colour depth of the screen.
  virtual int ScreenDepth() { return 32; }
  // The window, the drawing layer (with its fallback), palette, fonts.
  virtual bool InitDrawing(const sScreenMode& /*mode*/) { return true; }
  // Music and sound; false when the sound device could not start.
  virtual bool InitSound(int32_t /*masterVolume*/) { return true; }
  // Shut-down's report of the glyph caches of the first two fonts.
  virtual void ReportFonts() {}
  virtual void UnInitDrawing() {}
  virtual void UnInitSound() {}

  // ---- Input.
  // The key with this virtual-key code is held now.
  virtual bool IsKeyDown(int /*vk*/) { return false; }
  // Reads joystick id (0-15); false when it is not there.
  virtual bool ReadJoystick(UINT /*id*/, JOYSTATE* /*state*/) { return false; }
  // Player 1's poll of this frame into record.
  virtual void PollInput(cInputState& /*record*/) {}

  // ---- The frame.
  virtual void WaitFrame() {}
  // 0 when lost surfaces could not be restored: the program must close.
  virtual int RestoreLost() { return 1; }
  // 0 when the present failed (the device must be restored on the main thread).
  virtual int Present() { return 1; }
  // Asks the main thread to restore the device; RestoreDevice is that work there.
  virtual void RequestRestoreDevice() {}
  virtual void RestoreDevice() {}
  virtual bool IsAppActive() { return true; }
  // The frame-rate figures and the text "FPS..": font 0 (small) or 1 (large) at (x, y).
  virtual int CountFps() { return 0; }
  virtual DWORD FrameTimeStart() { return 0; }
  virtual DWORD FrameTimeGet() { return 0; }
  virtual void DrawFpsText(int /*font*/, int /*x*/, int /*y*/, const char* /*text*/) {}
};

void SetDeviceHost(cDeviceHost* host);
cDeviceHost& DeviceHost();

// Presents the frame; a failed present asks for the device's restore.
void PresentFrame();
