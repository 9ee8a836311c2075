// Automatic removal of the objects of one class that leave the screen.
#pragma once

#include <cstdint>

#include "runtime/base/datarecord.h"

class cStageParam : public cDataRecord {
 public:
  int32_t m_bVanish[4];      // left, right, top, bottom edge
  int32_t m_nVanishDist[4];  // distances beyond each edge, in bl

  cStageParam();
  cStageParam(const cStageParam& src);
  cStageParam& operator=(const cStageParam& src);
  ~cStageParam() override = default;

  void SetMember(int nVersion) override;
  void SetDefault() { Clear(); }
  void Set(int32_t l, int32_t r, int32_t t, int32_t b, int32_t dl, int32_t dr, int32_t dt, int32_t db);

  bool operator==(const cStageParam& other) const;
  bool operator!=(const cStageParam& other) const { return !(*this == other); }
};
