// Standard MIDI Files (format 0 and 1) turned into one format-0 image in memory: all
// tracks merged in time order, every event with its own status byte, a single
// end-of-track event at the end.
#pragma once

#include <cstddef>
#include <memory>

#include "platform/core/wintypes.h"
#include "runtime/base/cstr.h"

// Variable-length quantities (7 bits a byte, most significant first, at most 4 bytes).
// ReadVarLen reads at most `available` bytes and returns how many it read, 0 when the
// number is longer than 4 bytes or runs past the available bytes.
int ReadVarLen(const BYTE* bytes, DWORD* value, size_t available = 4);
// Returns the bytes written (1-4), 0 and nothing written for values above 0x0FFFFFFF.
int WriteVarLen(BYTE* out, DWORD value);

class cMidiData {
 public:
  explicit cMidiData(const char* fileName);
  // From a file's bytes in memory (the name is for the log lines).
  cMidiData(const char* fileName, const BYTE* bytes, size_t size);
  cMidiData(const cMidiData&) = delete;
  cMidiData& operator=(const cMidiData&) = delete;
  virtual ~cMidiData();

  void Create(const char* fileName);
  // Checks the file's bytes and builds the image; false (no image) when refused.
  bool Init(const BYTE* bytes, size_t size);

  const BYTE* Image() const { return m_pImage.get(); }
  size_t ImageSize() const { return m_nImageSize; }
  const char* FileName() const { return m_strFileName.c_str(); }

 protected:
  cStr m_strFileName;
  std::unique_ptr<BYTE[]> m_pImage;
  size_t m_nImageSize = 0;
};
