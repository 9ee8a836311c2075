// The music of a new project: five short looping tunes composed in code, written as
// Standard MIDI Files, and the title tune also rendered and encoded as Ogg Vorbis.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct sTune;

struct sMusicFile {
  std::string path;  // Windows form, relative to the project
  std::vector<uint8_t> bytes;
};

// The five tunes as MIDI files: title, world map, stage, castle, ending.
std::vector<sMusicFile> MusicFiles();
// The title tune rendered by a small synthesiser and encoded (44100 Hz stereo); empty
// when the encoder refuses.
sMusicFile TitleOgg();
