// Parameters of the movement commands (flow kinds 2-8) and of the warp command
// (kind 20). A command holds at most one through a shared pointer.
#pragma once

#include <boost/shared_ptr.hpp>
#include <cstdint>

#include "platform/core/wintypes.h"
#include "runtime/base/cstr.h"
#include "runtime/base/datarecord.h"

class cEdMove : public cDataRecord {
 public:
  int8_t m_cSetType;    // g_strMoveSetType; warp: g_strWarpSetType
  int8_t m_cDirection;  // g_strDirection; circle move: g_strRotation
  int16_t m_nAngle;     // circle move: start angle
  int16_t m_nAnglePerClone;
  BYTE m_bMirrorTurn;  // turn the other way when placed facing right
  BYTE m_bTargetX;
  BYTE m_bTargetY;
  int16_t m_nTargetX;  // bl
  int16_t m_nTargetY;
  int16_t m_nTargetXDot;  // dots added to the target
  int16_t m_nTargetYDot;
  int8_t m_cTargetType;  // g_strTargetType; warp: g_strWarpTarget
  BYTE m_bUntilTarget;
  BYTE m_bNoMoveX;
  BYTE m_bNoMoveY;
  BYTE m_bMirrorX;
  BYTE m_bMirrorY;
  BYTE m_bReverseOnTurn;
  BYTE m_bNoJitter;
  BYTE m_bKeepDirection;
  int8_t m_cSpecType;  // g_strSpecType; circle move: g_strCircleSpecType
  int16_t m_nSpeed;    // circle move: angle step
  int16_t m_nSpeedPerClone;
  int16_t m_nDistance;  // circle move: end angle
  int16_t m_nDistancePerClone;
  int8_t m_cDistanceUnit;  // g_strDistanceUnit
  int16_t m_nRadius;       // circle move: radius; homing move: inaccuracy
  int16_t m_nRadiusPerClone;
  BYTE m_bInertia;
  int16_t m_nMaxSpeed;
  double m_dTurnRate;  // speed factor when the direction turns
  BYTE m_bNoMoveAnime;

  cEdMove();
  cEdMove(const cEdMove& src);
  cEdMove& operator=(const cEdMove& src);
  ~cEdMove() override = default;

  void SetMember(int nVersion) override;
  int Read(cDataFile* fp) override;
  int Write(cDataFile* fp) override;
  void SetDefault();
  void Normalize() {}

  bool operator==(const cEdMove& other) const { return IsEqual(*this, other) != 0; }
  bool operator!=(const cEdMove& other) const { return !(*this == other); }

 private:
  void CopyFields(const cEdMove& src);
};

// Replaces the held object by a new default cEdMove; returns 1.
int NewEdMove(boost::shared_ptr<cEdMove>& sp);

extern const cStr g_strMoveSetType[3];
extern const cStr g_strWarpSetType[4];
extern const cStr g_strDirection[14];
extern const cStr g_strTargetType[5];
extern const cStr g_strWarpTarget[4];
extern const cStr g_strRotation[5];
extern const cStr g_strFacing[7];  // value 0 of command kind 9
extern const cStr g_strSpecType[4];
extern const cStr g_strCircleSpecType[3];
extern const cStr g_strJumpHeight[4];  // value 0 of command kind 10
extern const cStr g_strDistanceUnit[3];
