// One background layer of a stage: a bitmap or a plain colour, drawn behind
// (or in front of) the characters, scrolling at its own speed.
#pragma once

#include <cstdint>

#include "runtime/base/cstr.h"
#include "runtime/base/datarecord.h"

class cEdBack : public cDataRecord {
 public:
  int32_t m_bShowAtStart;  // "最初から表示"
  int32_t m_bUseColor;     // "色で指定"
  int32_t m_nColor;        // "色番号": palette colour number
  int32_t m_bFront;        // "キャラより手前に表示"
  double m_dScrollX;       // "横スクロールの速度"
  double m_dScrollY;       // "縦スクロールの速度"
  int32_t m_bAutoScrollX;
  int32_t m_bAutoScrollY;
  cStr m_strBmpFile;  // "画像", chosen in "bmp\back\"
  double m_dOffsetX;  // auto-scroll offsets, advanced by the game
  double m_dOffsetY;

  cEdBack();
  cEdBack(const cEdBack& src);
  cEdBack& operator=(const cEdBack& src);
  ~cEdBack() override = default;

  void SetMember(int nVersion) override;
  void SetDefault();

  bool operator==(const cEdBack& other) const;
  bool operator!=(const cEdBack& other) const { return !(*this == other); }
};
