// The system sound effects of a new project: short effects synthesised as 22050 Hz,
// 8-bit mono PCM WAV files (the format the game opens its sound device with).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct sSound {
  std::string path;  // Windows form, relative to the project
  std::vector<uint8_t> wav;
};

// The 17 system sounds, in the order of the system settings' sound list.
std::vector<sSound> SystemSounds();
// Effects for the game's own sound list (the database): coin, shot, sword, hit, bell.
std::vector<sSound> GameSounds();
// A WAV file of 8-bit mono samples.
std::vector<uint8_t> WavBytes(const std::vector<uint8_t>& samples, int rate);
