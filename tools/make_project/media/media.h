// The media of a new project, made by code: every bitmap of the game's default surface
// list, the system sounds and the music.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct sMediaFile {
  std::string path;  // Windows form, relative to the project folder
  std::vector<uint8_t> bytes;
};

// Every media file of a new project, in a fixed order.
std::vector<sMediaFile> ProjectMedia();
// Writes them into the current folder (whose "bmp\plt", "e_bmp", "wave" and "bgm" folders
// exist); false with the failing path and the system's reason in *error.
bool WriteProjectMedia(std::string* error);
// Writes the files so; a caller that writes the same media into many projects makes them once.
bool WriteMediaFiles(const std::vector<sMediaFile>& files, std::string* error);

// The names the settings give the media: the 17 system sounds in their list's order,
// and the music database entries from 1 on (entry 0 stays "no music").
std::vector<std::string> SystemSoundPaths();
struct sMusicEntry {
  const char* name;
  const char* file;
};
std::vector<sMusicEntry> MusicEntries();
