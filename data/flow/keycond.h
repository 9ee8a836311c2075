// One step of a key input that a flow waits for: for each of 19 keys or key
// groups whether it must be pressed, released or does not matter, how long a
// press must last, and how the chosen keys combine.
#pragma once

#include <cstdint>

#include "platform/core/wintypes.h"
#include "runtime/base/containers.h"
#include "runtime/base/cstr.h"
#include "runtime/base/datarecord.h"

constexpr int kKeyCondKeys = 19;

enum eKeyState { keyAny = 0, keyPressed = 1, keyReleased = 2 };

class cEdKeyCond : public cDataRecord {
 public:
  // One eKeyState per key in the order of g_strKeyName; the stored length is
  // kept as read.
  V<BYTE> m_vKey;
  BYTE m_cFrontBack;    // → and ← mean forward and backward
  int16_t m_nPressMin;  // shortest press, 1/60 s
  int16_t m_nPressMax;  // longest press, 1/60 s
  BYTE m_bPressOpen;    // "1～∞": no upper limit
  int8_t m_cKeyJudge;   // g_strKeyJudge

  cEdKeyCond();
  cEdKeyCond(const cEdKeyCond& src);
  cEdKeyCond& operator=(const cEdKeyCond& src);
  ~cEdKeyCond() override = default;

  void SetMember(int nVersion) override;
  int Read(cDataFile* fp) override;
  int Write(cDataFile* fp) override;
  void SetDefault();
  void Normalize() {}

  bool operator==(const cEdKeyCond& other) const;
  bool operator!=(const cEdKeyCond& other) const { return !(*this == other); }

 private:
  void CopyFields(const cEdKeyCond& src);
};

extern const cStr g_strKeyName[kKeyCondKeys + 1];
extern const cStr g_strKeyState[4];
extern const cStr g_strKeyJudge[4];
