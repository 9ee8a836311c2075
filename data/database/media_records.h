// Database records that name a file of the project and add a few settings:
// special character bitmaps, sword types (with their frames), effects (with
// their frames), pictures, sounds and music.
#pragma once

#include <cstdint>

#include "runtime/base/containers.h"
#include "runtime/base/cstr.h"
#include "runtime/base/datarecord.h"

// Every reader clears m_bNameIsFile ("ファイル名と同じ") for files older than this.
constexpr int kNameIsFileValidSince = 153;

// Attack direction names of a sword frame: "前", "後", "上", "下", then an empty end entry.
extern const cStr g_strAttackDir[5];
// Area factors of the giant sizes 2..10 ("×4" .. "×100") at index size - 2, then an empty end entry.
extern const cStr g_strGiantSizeFactor[10];

// Special character bitmap. Stored as N = 3 (name-is-file after 151; giant and
// giant size after 171), S = 2 (name, file).
class cDbBmpCharaExc : public cDataRecord {
 public:
  cStr m_strName;
  int32_t m_bNameIsFile;
  cStr m_strFile;
  int32_t m_bGiant;
  int32_t m_nGiantSize;  // 2..10, drawn n x n times as large

  cDbBmpCharaExc();
  cDbBmpCharaExc(const cDbBmpCharaExc& src);
  cDbBmpCharaExc& operator=(const cDbBmpCharaExc& src);

  void SetMember(int version) override;
  void SetDefault();
  int Read(cDataFile* fp) override;

  bool operator==(const cDbBmpCharaExc& o) const;
  bool operator!=(const cDbBmpCharaExc& o) const { return !(*this == o); }
};

// One placement of the sword picture in a swing. Stored as N = 10 (8 before
// version 138, without the two flip flags), S = 0.
class cDbSwordFrame : public cDataRecord {
 public:
  int32_t m_nOffsetX;
  int32_t m_nOffsetY;
  int32_t m_bFlipX;
  int32_t m_bFlipY;
  int32_t m_nDir;  // index into g_strAttackDir
  int32_t m_nSrcX;
  int32_t m_nSrcY;
  int32_t m_nWidth;
  int32_t m_nHeight;
  int32_t m_nTime;  // 1/10 s

  cDbSwordFrame();
  cDbSwordFrame(const cDbSwordFrame& src);
  cDbSwordFrame& operator=(const cDbSwordFrame& src);

  void SetMember(int version) override;
  void SetDefault();

  bool operator==(const cDbSwordFrame& o) const;
  bool operator!=(const cDbSwordFrame& o) const { return !(*this == o); }
};

// Sword type. Stored as N = 1 (name-is-file after 150), S = 3 (name, left and
// right bitmaps), then the frame list.
class cDbSwordType : public cDataRecord {
 public:
  // Counts and frame count.
  static constexpr size_t kMinStoredBytes = 12;
  cStr m_strName;
  int32_t m_bNameIsFile;
  cStr m_strBmpLeft;
  cStr m_strBmpRight;
  V<cDbSwordFrame> m_vFrame;

  cDbSwordType();
  cDbSwordType(const cDbSwordType& src);
  cDbSwordType& operator=(const cDbSwordType& src);

  void SetMember(int version) override;
  void SetDefault();
  int Read(cDataFile* fp) override;
  int Write(cDataFile* fp) override;

  bool operator==(const cDbSwordType& o) const;
  bool operator!=(const cDbSwordType& o) const { return !(*this == o); }
};

// One frame of an effect. Stored as N = 2 (frame, time), S = 0.
class cDbEffectFrame : public cDataRecord {
 public:
  int32_t m_nFrame;
  int32_t m_nTime;  // 1/10 s

  cDbEffectFrame();
  cDbEffectFrame(const cDbEffectFrame& src);
  cDbEffectFrame& operator=(const cDbEffectFrame& src);

  void SetMember(int version) override;
  void SetDefault();

  bool operator==(const cDbEffectFrame& o) const;
  bool operator!=(const cDbEffectFrame& o) const { return !(*this == o); }
};

// Effect. Stored as N = 4 (name-is-file after 150, width, height, allow
// giant), S = 2 (name, file), then the frame list.
class cDbEffect : public cDataRecord {
 public:
  // Counts and frame count.
  static constexpr size_t kMinStoredBytes = 12;
  cStr m_strName;
  int32_t m_bNameIsFile;
  cStr m_strFile;
  int32_t m_nWidth;
  int32_t m_nHeight;
  int32_t m_bAllowGiant;
  V<cDbEffectFrame> m_vFrame;

  cDbEffect();
  cDbEffect(const cDbEffect& src);
  cDbEffect& operator=(const cDbEffect& src);

  void SetMember(int version) override;
  void SetDefault();
  int Read(cDataFile* fp) override;
  int Write(cDataFile* fp) override;

  bool operator==(const cDbEffect& o) const;
  bool operator!=(const cDbEffect& o) const { return !(*this == o); }
};

// A named file of the project: pictures, sounds and music share this shape.
// Stored as N = 1 (name-is-file after 150), S = 2 (name, file).
class cDbNamedFile : public cDataRecord {
 public:
  cStr m_strName;
  int32_t m_bNameIsFile;
  cStr m_strFile;

  void SetMember(int version) override;
  void SetDefault();
  int Read(cDataFile* fp) override;

 protected:
  cDbNamedFile();
  cDbNamedFile(const cDbNamedFile& src);
  cDbNamedFile& operator=(const cDbNamedFile& src);
  bool FieldsEqual(const cDbNamedFile& o) const;
};

// Picture ("bmp\picture\").
class cDbPicture : public cDbNamedFile {
 public:
  cDbPicture() = default;
  cDbPicture(const cDbPicture& src) = default;
  cDbPicture& operator=(const cDbPicture& src) = default;
  bool operator==(const cDbPicture& o) const { return FieldsEqual(o); }
  bool operator!=(const cDbPicture& o) const { return !(*this == o); }
};

// Sound effect ("wave\", WAV files).
class cDbSound : public cDbNamedFile {
 public:
  cDbSound() = default;
  cDbSound(const cDbSound& src) = default;
  cDbSound& operator=(const cDbSound& src) = default;
  bool operator==(const cDbSound& o) const { return FieldsEqual(o); }
  bool operator!=(const cDbSound& o) const { return !(*this == o); }
};

// Music ("bgm\", MIDI or Ogg Vorbis files).
class cDbBgm : public cDbNamedFile {
 public:
  cDbBgm() = default;
  cDbBgm(const cDbBgm& src) = default;
  cDbBgm& operator=(const cDbBgm& src) = default;
  bool operator==(const cDbBgm& o) const { return FieldsEqual(o); }
  bool operator!=(const cDbBgm& o) const { return !(*this == o); }
};
