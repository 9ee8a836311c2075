// The one device host of the game: the keyboard and joysticks every poll reads, and the
// device side of a frame (pacing, lost surfaces, present and device loss, the frame-rate
// figures and text) that the scene manager's frame and the play engine's own loops use.
// The game program installs its own once at start-up; tests install their own.
#pragma once

#include "game/state/input.h"
#include "platform/core/wintypes.h"

// The defaults: nothing held and no joystick, no pacing, no poll, nothing lost, every
// present succeeds, the application active.
class cDeviceHost {
 public:
  virtual ~cDeviceHost() = default;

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
  virtual void RequestRestoreDevice() {}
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
