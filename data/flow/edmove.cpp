/*
 * Creates, copies, loads and saves the parameters of one movement or warp command, and holds the
 * captions for its numeric choices. SetMember lists the fields that a given file version stores,
 * and the record base class works from that list. Read then settles the fields an older version
 * lacks, before the owning command applies its own upgrades.
 */
#include "data/flow/edmove.h"

#include <boost/checked_delete.hpp>

// In these caption tables the index is the stored choice and the empty last entry marks the end,
// so reordering captions would change the meaning of saved data.
const cStr g_strMoveSetType[3] = {"方向で指定", "目標座標で指定", ""};
const cStr g_strWarpSetType[4] = {"方向と距離で指定", "ターゲットからの方向と距離で指定", "目標座標で指定", ""};
const cStr g_strDirection[14] = {
    "前", "後", "左", "右", "前Y", "後Y", "上", "下", "左上", "左下", "右上", "右下", "入力方向", "",
};
const cStr g_strTargetType[5] = {"配置位置からの相対座標", "相対座標", "絶対座標", "画面座標", ""};
const cStr g_strWarpTarget[4] = {"相対座標", "絶対座標", "画面座標", ""};
const cStr g_strRotation[5] = {
    "右回り", "左回り", "左向きなら右回り、右向きなら左回り", "左向きなら左回り、右向きなら右回り", "",
};
const cStr g_strFacing[7] = {
    "左を向く",
    "右を向く",
    "ターゲットがいる方を向く",
    "ターゲットがいる方の逆を向く",
    "最後にブロックが当たった方を向く",
    "最後にブロックが当たった方の逆を向く",
    "",
};
const cStr g_strSpecType[4] = {"時間と速度を指定", "時間と距離を指定", "速度と距離を指定", ""};
const cStr g_strCircleSpecType[3] = {"時間を指定", "速度を指定", ""};
const cStr g_strJumpHeight[4] = {
    "高さがキーで調節できない",
    "高さがキーで調節できる(主人公のみ有効)",
    "慣性移動速度に応じて高さを決定(主人公のみ有効)",
    "",
};
const cStr g_strDistanceUnit[3] = {"(hbl)で指定", "(dot)で指定", ""};

cEdMove::cEdMove() {
  SetMember(691);
  SetDefault();
}

cEdMove::cEdMove(const cEdMove& src) : cDataRecord() { CopyFields(src); }

cEdMove& cEdMove::operator=(const cEdMove& src) {
  if (this != &src) {
    cDataRecord::operator=(src);
    CopyFields(src);
  }
  return *this;
}

// Every field is registered at the current version, so the record copy of the
// base copies them all.
void cEdMove::CopyFields(const cEdMove& src) { Copy(src); }

// 32 entries, 52 bytes at the current version.
void cEdMove::SetMember(int nVersion) {
  // Emptying the list first lets a call for another version replace the entries instead of adding
  // to them. At version 160, for example, the two fields tied to 162 are left out, giving 30
  // entries and 50 bytes.
  ClearMembers();
  AddMember8(&m_cSetType, 1);
  AddMember8(&m_cDirection, 1);
  AddMember16(&m_nAngle, 1);
  AddMember16(&m_nAnglePerClone, 1);
  if (nVersion >= 158) AddMember8(&m_bMirrorTurn, 1);
  AddMember8(&m_bTargetX, 1);
  AddMember8(&m_bTargetY, 1);
  AddMember16(&m_nTargetX, 1);
  AddMember16(&m_nTargetY, 1);
  AddMember16(&m_nTargetXDot, 1);
  AddMember16(&m_nTargetYDot, 1);
  AddMember8(&m_cTargetType, 1);
  AddMember8(&m_bUntilTarget, 1);
  AddMember8(&m_bNoMoveX, 1);
  AddMember8(&m_bNoMoveY, 1);
  AddMember8(&m_bMirrorX, 1);
  AddMember8(&m_bMirrorY, 1);
  AddMember8(&m_bReverseOnTurn, 1);
  AddMember8(&m_bNoJitter, 1);
  if (nVersion >= 162) AddMember8(&m_bKeepDirection, 1);
  AddMember8(&m_cSpecType, 1);
  AddMember16(&m_nSpeed, 1);
  AddMember16(&m_nSpeedPerClone, 1);
  AddMember16(&m_nDistance, 1);
  AddMember16(&m_nDistancePerClone, 1);
  if (nVersion >= 159) AddMember8(&m_cDistanceUnit, 1);
  AddMember16(&m_nRadius, 1);
  AddMember16(&m_nRadiusPerClone, 1);
  AddMember8(&m_bInertia, 1);
  AddMember16(&m_nMaxSpeed, 1);
  AddMember64(&m_dTurnRate, 1);
  if (nVersion >= 162) AddMember8(&m_bNoMoveAnime, 1);
}

void cEdMove::SetDefault() {
  // Clear has to come first, as the nonzero defaults are written over its result.
  Clear();
  m_nSpeed = 10;
  m_bTargetX = 1;
  m_bTargetY = 1;
  m_bUntilTarget = 1;
  m_bMirrorTurn = 1;
  m_bMirrorX = 1;
  m_bReverseOnTurn = 1;
  m_bMirrorY = 0;
  m_dTurnRate = 1.0;
}

int cEdMove::Read(cDataFile* fp) {
  if (!cDataRecord::Read(fp)) return 0;
  const int v = g_nFileVersion;
  // A version 160 file has only the two flags tied to 162 reset here. A version 150 file also gets
  // m_bMirrorTurn 0 instead of the default 1; for charge moves cEdCommand::Upgrade later sets it
  // back to 1.
  if (v < 691) {
    // Fields the older file lacks would otherwise keep their defaults.
    if (v < 158) m_bMirrorTurn = 0;
    if (v < 159) m_cDistanceUnit = 0;
    if (v < 162) {
      m_bKeepDirection = 0;
      m_bNoMoveAnime = 0;
    }
  }
  Normalize();
  return 1;
}

int cEdMove::Write(cDataFile* fp) {
  Normalize();
  return cDataRecord::Write(fp);
}

// The signature fits the create callback of ReadOptional in the command code. Other holders of the
// previous object keep it alive.
int NewEdMove(boost::shared_ptr<cEdMove>& sp) {
  sp.reset(new cEdMove, boost::checked_deleter<cEdMove>());
  return 1;
}
