// Character-effect and screen-effect records of the database, and the kind
// tables that name their kinds and describe their five parameters.
#pragma once

#include <cstdint>

#include "runtime/base/cstr.h"
#include "runtime/base/datarecord.h"

// One parameter of an effect kind: its label (empty when the kind has no such
// parameter), its range and its default.
class cParamInfo {
 public:
  cParamInfo(const char* label, int16_t sMin, int16_t sMax, int16_t sDefault)
      : m_strLabel(label), m_sMin(sMin), m_sMax(sMax), m_sDefault(sDefault) {}

  cStr m_strLabel;
  int16_t m_sMin;
  int16_t m_sMax;
  int16_t m_sDefault;
};

constexpr int kCharaEffectKinds = 16;  // kinds 1..16
constexpr int kScrEffectKinds = 13;    // kinds 1..13
constexpr int kEffectParams = 5;

// Names and speed notes of kind k at index k - 1; the entry after the last
// kind is empty and ends the table.
extern const cStr g_strCharaEffectKind[kCharaEffectKinds + 1];
extern const cStr g_strCharaEffectNote[kCharaEffectKinds + 1];
// Row k (0..16) holds the five descriptors of kind k; row 0 is all empty.
extern const cParamInfo g_CharaEffectParam[kCharaEffectKinds + 1][kEffectParams];

extern const cStr g_strScrEffectKind[kScrEffectKinds + 1];
extern const cStr g_strScrEffectNote[kScrEffectKinds + 1];
extern const cParamInfo g_ScrEffectParam[kScrEffectKinds + 1][kEffectParams];

// Fields shared by both effect records: a name, a kind and five parameters.
// Stored as: N = 2 (kind, then the five parameters as one entry), S = 1 (name).
class cDbEffectBase : public cDataRecord {
 public:
  cStr m_strName;
  int32_t m_nKind;
  int32_t m_nParam[kEffectParams];

  void SetMember(int version) override;
  void SetDefault();

 protected:
  cDbEffectBase();
  cDbEffectBase(const cDbEffectBase& src);
  cDbEffectBase& operator=(const cDbEffectBase& src);
  // Older files lack the roughness parameter of some kinds: it takes the
  // default of the kind's descriptor (sign-extended from 16 bits).
  void FillParamDefault(const cParamInfo (*table)[kEffectParams], int kindCount, int param);
};

class cDbCharaEffect : public cDbEffectBase {
 public:
  cDbCharaEffect();
  cDbCharaEffect(const cDbCharaEffect& src) = default;
  cDbCharaEffect& operator=(const cDbCharaEffect& src) = default;

  int Read(cDataFile* fp) override;

  bool operator==(const cDbCharaEffect& o) const;
  bool operator!=(const cDbCharaEffect& o) const { return !(*this == o); }
};

class cDbScrEffect : public cDbEffectBase {
 public:
  cDbScrEffect();
  cDbScrEffect(const cDbScrEffect& src) = default;
  cDbScrEffect& operator=(const cDbScrEffect& src) = default;

  int Read(cDataFile* fp) override;

  bool operator==(const cDbScrEffect& o) const;
  bool operator!=(const cDbScrEffect& o) const { return !(*this == o); }
};
