// The program's device host: the drawing layer, the sound device with the host's audio
// output, the keys and joysticks, and the frame's pacing, restore and present.
#pragma once

#include <cstdint>
#include <string>

#include "game/state/devicehost.h"

// The keyboard as the window layer's key table holds it (fed by the host's key events of
// the game window), the joysticks the host offers, and the drawing layer's pacing,
// restore and present.
class cProgramDeviceHost : public cDeviceHost {
 public:
  bool InitDrawing(const sScreenMode& mode) override;
  bool InitSound(int32_t masterVolume) override;
  void ReportFonts() override;
  void UnInitDrawing() override;
  void UnInitSound() override;

  // The host's audio output the mixer plays into: opened with the sound, closed after the
  // music and the sound device have stopped. None: the mixer plays into nothing. Its name,
  // when given, is written to the report once it is open.
  using AudioOpenFn = bool (*)();
  using AudioCloseFn = void (*)();
  using AudioNameFn = std::string (*)();
  void SetAudioOutput(AudioOpenFn open, AudioCloseFn close, AudioNameFn name = nullptr) {
    m_lpOpenAudio = open;
    m_lpCloseAudio = close;
    m_lpNameAudio = name;
  }
  bool HasAudioOutput() const { return m_lpOpenAudio != nullptr; }
  bool NamesAudioOutput() const { return m_lpNameAudio != nullptr; }

  bool IsKeyDown(int vk) override;
  bool ReadJoystick(UINT id, JOYSTATE* state) override;
  void PollInput(cInputState& record) override;
  void WaitFrame() override;
  int RestoreLost() override;
  int Present() override;
  void RequestRestoreDevice() override;
  bool IsAppActive() override;
  int CountFps() override;
  DWORD FrameTimeStart() override;
  DWORD FrameTimeGet() override;
  void DrawFpsText(int font, int x, int y, const char* text) override;
  void RestoreDevice() override;

 private:
  bool m_bDrawing = false;
  bool m_bSound = false;
  bool m_bAudio = false;
  AudioOpenFn m_lpOpenAudio = nullptr;
  AudioCloseFn m_lpCloseAudio = nullptr;
  AudioNameFn m_lpNameAudio = nullptr;
};
