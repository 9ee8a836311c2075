// A program's string table, read from its file without running it. The build writes the
// table of a program's resource scripts into a section of the program's ELF file, so that
// the editor can tell the game program (string 1 "GAME") from any other executable.
//
// The table, little-endian: "QMST", the number of strings (uint32), then per string its
// id (uint32), its length in bytes (uint32) and its CP932 text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

constexpr const char* PROGRAM_STRINGS_SECTION = ".qm_strings";

// The table of (id, CP932 text) pairs.
std::string EncodeProgramStrings(const std::vector<std::pair<uint32_t, std::string>>& strings);
// String id of a table; false when the table is damaged (its strings do not fill it
// exactly), has no such string, or the string is empty.
bool FindProgramString(const uint8_t* table, size_t size, uint32_t id, std::string& text);

// Reads size bytes at offset of an ELF image into out; false beyond its end or on error.
using ElfImageRead = std::function<bool(uint64_t offset, void* out, size_t size)>;
// The place of the named section in an ELF image (32 or 64 bits, either byte order) of
// imageSize bytes; false for anything that is not an ELF image with that section inside
// it (every offset and count is checked against the image).
bool FindElfSection(const ElfImageRead& read, uint64_t imageSize, const char* name, uint64_t& offset, uint64_t& size);
// String id of a program image held in memory.
bool ReadProgramStringFromImage(const uint8_t* image, size_t size, uint32_t id, std::string& text);
// String id of a program file (a path of the system, relative to the current folder or
// absolute). False with a message (CP932) in error when the path is too long, the file
// is missing or no regular file, or it holds no such string.
bool ReadProgramString(const char* path, uint32_t id, std::string& text, std::string& error);
