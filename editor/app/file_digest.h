// The SHA-256 digest of a file's bytes, by which the editor tells whether a game program
// it was allowed to start has changed since.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The digest of bytes as 64 lower-case hexadecimal digits.
std::string Sha256Hex(const uint8_t* data, size_t size);
// The digest of a file's bytes (a Windows path of the system); empty when it cannot be read.
std::string FileSha256Hex(const char* path);
