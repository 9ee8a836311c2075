// Animation records of the database: an animation is a named list of
// patterns; an animation set bundles the four basic motions of a character.
#pragma once

#include <cstdint>

#include "runtime/base/containers.h"
#include "runtime/base/cstr.h"
#include "runtime/base/datarecord.h"

// One pattern of an animation. Stored as N = 3 (frame, time, command), S = 0.
class cDbAnimePattern : public cDataRecord {
 public:
  int32_t m_nFrame;    // frame of the owner's picture
  int32_t m_nTime;     // display time in 1/10 s
  int32_t m_bCommand;  // nonzero: run the command at this pattern

  cDbAnimePattern();
  cDbAnimePattern(const cDbAnimePattern& src);
  cDbAnimePattern& operator=(const cDbAnimePattern& src);

  void SetMember(int version) override;
  void SetDefault();

  bool operator==(const cDbAnimePattern& o) const;
  bool operator!=(const cDbAnimePattern& o) const { return !(*this == o); }
};

// Kinds of the preview picture of an animation (m_cSampleKind).
extern const cStr g_strAnimeSampleKind[6];

// An animation. Stored as N = 3 (sample number int16, kind int8, frame int16;
// files before version 55 have N = 0), S = 1 (name), then the pattern list.
class cDbAnime : public cDataRecord {
 public:
  // Counts and pattern count.
  static constexpr size_t kMinStoredBytes = 12;
  cStr m_strName;
  V<cDbAnimePattern> m_vPattern;
  int16_t m_sSampleNo;
  int8_t m_cSampleKind;
  int16_t m_sSampleFrame;

  cDbAnime();
  cDbAnime(const cDbAnime& src);
  cDbAnime& operator=(const cDbAnime& src);

  void SetMember(int version) override;
  void SetDefault();
  int Read(cDataFile* fp) override;
  int Write(cDataFile* fp) override;

  bool operator==(const cDbAnime& o) const;
  bool operator!=(const cDbAnime& o) const { return !(*this == o); }
};

constexpr int kAnimeSetMotions = 4;

// An animation set. Stored as N = 3 (invincible, block and flight shifts; the
// flight shift only after version 118), S = 1 (name), then the motion list.
class cDbAnimeSet : public cDataRecord {
 public:
  // Counts and motion count.
  static constexpr size_t kMinStoredBytes = 12;
  cStr m_strName;
  int32_t m_nShiftInvincible;
  int32_t m_nShiftBlock;
  int32_t m_nShiftFlight;
  V<cDbAnime> m_vMotion;  // 0 standing, 1 walking, 2 flying, 3 flying while moving

  cDbAnimeSet();
  cDbAnimeSet(const cDbAnimeSet& src);
  cDbAnimeSet& operator=(const cDbAnimeSet& src);

  void SetMember(int version) override;
  void SetDefault();
  int Read(cDataFile* fp) override;
  int Write(cDataFile* fp) override;

  bool operator==(const cDbAnimeSet& o) const;
  bool operator!=(const cDbAnimeSet& o) const { return !(*this == o); }
};
