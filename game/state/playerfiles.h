// The player's small settings files in "user_data\": the window position (Window.dat),
// the stored start-up choice (Boot.dat) and the player options (Option.dat). Each is a
// plain record in the common data-file layout. Values read from them are outside input:
// every loader brings them into range. Deliberately: a damaged file gives the defaults
// with one line in the report log.
#pragma once

#include <cstdint>

#include "runtime/base/cstr.h"
#include "runtime/base/datarecord.h"

extern const char* const g_szWindowDataFile;  // "user_data\Window.dat"
extern const char* const g_szBootDataFile;    // "user_data\Boot.dat"
extern const char* const g_szOptionFile;      // "user_data\Option.dat"

// Loads a record of at most maxFields fields and maxStrings strings; a missing file keeps
// the record as it is and gives 0 silently, a file that exists but cannot be read (cut
// short, or counting more than the record has) gives 0 and one report line naming it
// (the record then holds what it held before).
// The file is one already open for reading (OpenDataFile, OpenDataBytes; null when missing),
// which it closes; name is the file's name in the report line.
int LoadPlayerRecord(cDataRecord& record, cDataFile* fp, const char* name, int32_t maxFields, int32_t maxStrings);

// The game window's place: 32 bytes on file (version, 5 fields, no strings).
class cWindowData : public cDataRecord {
 public:
  int32_t m_nX = 0;
  int32_t m_nY = 0;
  int32_t m_nWidth = 640;  // client size
  int32_t m_nHeight = 480;
  int32_t m_bZoomed = 0;  // the window was maximised

  static constexpr int32_t FIELDS = 5;

  static constexpr int32_t MIN_CLIENT = 100;

  cWindowData();
  cWindowData(const cWindowData& src);
  cWindowData& operator=(const cWindowData& src);
  void SetMember(int version) override;
  // Position into 0..screen size, client size into MIN_CLIENT..desktop size, the
  // maximised flag to 0 or 1.
  void Clamp(int32_t screenWidth, int32_t screenHeight);
};

// The start-up dialog's stored choice: 20 bytes on file (version, 2 fields, no strings).
class cBootData : public cDataRecord {
 public:
  int32_t m_nDrawMode = 1;  // 1 Direct3D, 0 DirectDraw
  int32_t m_bNoAsk = 0;     // do not show the dialog again

  static constexpr int32_t FIELDS = 2;

  cBootData();
  cBootData(const cBootData& src);
  cBootData& operator=(const cBootData& src);
  void SetMember(int version) override;
  void Clamp();
};

// The player options: 36 bytes on file with the default name.
class cPlayerOption : public cDataRecord {
 public:
  static constexpr int32_t VOLUME_STEPS = 11;     // master volume table 0..10
  static constexpr int32_t PALETTE_CHOICES = 24;  // palettes 0..23 of the options scene
  static constexpr int32_t RANKING_MODES = 4;
  static constexpr int32_t FIELDS = 4;

  int32_t m_nPalette = 0;
  int32_t m_bMusic = 1;
  int32_t m_nVolume = 7;
  int32_t m_nRankingMode = 0;
  cStr m_strRankingName;

  cPlayerOption();
  cPlayerOption(const cPlayerOption& src);
  cPlayerOption& operator=(const cPlayerOption& src);
  void SetMember(int version) override;
  // Out-of-range values take their defaults; true when anything changed.
  bool Clamp();
};

// Start-up's load of "user_data\Option.dat": the defaults stay when the file is missing
// or damaged; values out of range are brought back (one report line when that happened).
int LoadPlayerOption(cPlayerOption& option, const char* path);

int LoadWindowData(cWindowData& data, const char* path);
int LoadBootData(cBootData& data, const char* path);
// The same three from a file already open, as LoadPlayerRecord takes it.
int LoadPlayerOption(cPlayerOption& option, cDataFile* fp, const char* name);
int LoadWindowData(cWindowData& data, cDataFile* fp, const char* name);
int LoadBootData(cBootData& data, cDataFile* fp, const char* name);
