/*
 * Keeps the settings of one shot as a versioned record, and the texts and parameter descriptors
 * that its formation and trajectory numbers select. SetMember registers the fields a given file
 * version has, in file order. Read lets the base load them, fills in what an older file lacks by
 * g_nFileVersion, then calls Normalize; Write calls Normalize first and then the base. The effect
 * check in Normalize depends on a database provider having been registered through flow_refs. The
 * offset getters and GetShotGroup turn stored settings into numbers and change nothing.
 */
#include "data/flow/edshot.h"

#include <boost/checked_delete.hpp>

#include "data/flow/flow_refs.h"

const cStr g_strFormation[kFormationCount + 1] = {"直進A", "直進B", "拡散", "落雷", "爆発", "包囲", ""};
const cStr g_strShotBase[4] = {"ターゲット", "主人公", "自分", ""};
const cStr g_strTrajectory[kTrajectoryCount + 1] = {
    "直進",
    "主人公を狙う",
    "近いキャラを狙う",
    "ターゲットを狙う",
    "主人公へ誘導",
    "近いキャラへ誘導（対象死亡時、誘導を無効化）",
    "ターゲットへ誘導",
    "近いキャラへ誘導（対象死亡時、対象を変更）",
    "ウェーブ",
    "落下",
    "",
};
const cStr g_strBlockSummon[4] = {
    "ブロックを召喚",
    "ブロックを消す",
    "ブロックがなければ召喚、ブロックがあれば消す",
    "",
};
const cStr g_strSummonPalette[3] = {"コモンパレット", "ステージパレット", ""};
const cStr g_strSummonPaletteCommon[2] = {"コモンパレット", ""};
const cStr g_strFactionMode[4] = {"パレットの設定に準ずる", "使用者と同じ", "番号で指定", ""};

namespace {
// Statics of one source file are built in definition order, so these shared descriptors are ready
// when the two tables below copy them.
const cParamInfo kNone("", 0, 0, 0);
const cParamInfo kInterval("間隔(hbl)", 0, 40, 0);
const cParamInfo kCourse("軌道変更(hbl)", 0, 40, 0);
const cParamInfo kTargetFaction("対象勢力", 0, 7, 0);
const cParamInfo kHomingStart("誘導開始(hbl)", 0, 40, 0);
const cParamInfo kHomingEnd("誘導終了(hbl)", 0, 999, 999);
}  // namespace

const cParamInfo g_FormParam[kFormationCount][kShotParams] = {
    {kInterval, kNone, kNone},
    {kInterval, kNone, kNone},
    {{"角度", 0, 180, 30}, kNone, kNone},
    {kInterval, {"列の数", 1, 50, 1}, {"列の間隔(hbl)", 0, 40, 0}},
    {kNone, kNone, kNone},
    {{"距離(hbl)", 0, 40, 6}, kNone, kNone},
};

// Rows 4 to 7 are the homing trajectories: all take a start and an end, and 5 and 7 add the target
// faction. For a sword m_cMoveType holds a sword type, so it is no row number here.
const cParamInfo g_MoveParam[kTrajectoryCount][kShotParams] = {
    {kNone, kNone, kNone},
    {kCourse, kNone, kNone},
    {kCourse, kTargetFaction, kNone},
    {kCourse, kNone, kNone},
    {kHomingStart, kHomingEnd, kNone},
    {kHomingStart, kHomingEnd, kTargetFaction},
    {kHomingStart, kHomingEnd, kNone},
    {kHomingStart, kHomingEnd, kTargetFaction},
    {{"波の最大(hbl)", 0, 100, 4}, {"波の速度", 0, 100, 4}, {"開始角度", 0, 359, 0}},
    {kCourse, kNone, kNone},
};

cEdShot::cEdShot() {
  // The highest version test in SetMember is 671, so 691 registers every field.
  SetMember(691);
  SetDefault();
}

// Every field is registered at the current version, so the record copy of the
// base copies them all.
cEdShot::cEdShot(const cEdShot& src) : cDataRecord() { Copy(src); }

cEdShot& cEdShot::operator=(const cEdShot& src) {
  if (this != &src) {
    cDataRecord::operator=(src);
    Copy(src);
  }
  return *this;
}

// 60 entries, 93 bytes at the current version; each parameter triple is one
// entry of three elements.
void cEdShot::SetMember(int nVersion) {
  // The calls below follow the order of the fields in the file, so moving one changes the format.
  // A field newer than nVersion stays unregistered: at version 157 eight entries drop out, which
  // leaves 52 entries and 83 bytes.
  ClearMembers();
  AddMember8(&m_cCount, 1);
  AddMember8(&m_cFormation, 1);
  AddMember16(m_nFormParam, kShotParams);
  if (nVersion >= 671) AddMember8(&m_cBase, 1);
  AddMember8(&m_cDirection, 1);
  AddMember8(&m_bAimTarget, 1);
  AddMember16(&m_nAngle, 1);
  AddMember16(&m_nAnglePerClone, 1);
  if (nVersion >= 158) AddMember8(&m_bMirrorTurn, 1);
  AddMember16(&m_nSpreadAngle, 1);
  AddMember8(&m_bShiftByAngle, 1);
  AddMember8(&m_cCloneCount, 1);
  AddMember16(&m_nOffsetX, 1);
  AddMember16(&m_nOffsetXPerClone, 1);
  AddMember16(&m_nOffsetY, 1);
  AddMember16(&m_nOffsetYPerClone, 1);
  AddMember8(&m_bMirrorX, 1);
  AddMember8(&m_bMirrorY, 1);
  AddMember16(&m_nGraphic, 1);
  AddMember8(&m_cZ, 1);
  AddMember8(&m_bTransparent, 1);
  AddMember8(&m_bUserFaction, 1);
  AddMember8(&m_cFaction, 1);
  AddMember8(&m_cSpare1, 1);
  AddMember8(&m_cGiant, 1);
  AddMember8(&m_cSpare2, 1);
  AddMember8(&m_cMoveType, 1);
  AddMember16(m_nMoveParam, kShotParams);
  if (nVersion >= 211) AddMember8(&m_bScrollSync, 1);
  AddMember16(&m_nSpeed, 1);
  AddMember16(&m_nSpeedPerClone, 1);
  if (nVersion >= 213) {
    AddMember8(&m_bAccel, 1);
    AddMember16(&m_nAccel, 1);
    AddMember16(&m_nAccelPerClone, 1);
  }
  // The range comes before its flag in the file.
  AddMember16(&m_nRange, 1);
  AddMember8(&m_bRange, 1);
  AddMember16(&m_nRangePerClone, 1);
  AddMember8(&m_bStayAtEnd, 1);
  AddMember8(&m_bLifeTime, 1);
  AddMember16(&m_nLifeTime, 1);
  AddMember16(&m_nLifeTimePerClone, 1);
  AddMember8(&m_cPassBlock, 1);
  AddMember8(&m_cPassChara, 1);
  if (nVersion >= 636) AddMember8(&m_cPassBlockChara, 1);
  AddMember8(&m_cVanishByShot, 1);
  AddMember8(&m_cStrength, 1);
  AddMember32(&m_nPower, 1);
  AddMember16(&m_nSpare3, 1);
  AddMember8(&m_cImpact, 1);
  AddMember16(&m_nHitEffect, 1);
  AddMember8(&m_cItemKind, 1);
  AddMember16(&m_nItemIndex, 1);
  AddMember8(&m_cSummonMode, 1);
  AddMember8(&m_bFailOnHero, 1);
  if (nVersion >= 197) AddMember8(&m_bFailOnEnemy, 1);
  AddMember8(&m_cPaletteKind, 1);
  AddMember16(&m_nPaletteIndex, 1);
  AddMember8(&m_cFactionMode, 1);
  AddMember8(&m_bNoScore, 1);
  AddMember8(&m_bReverseDir, 1);
}

void cEdShot::SetDefault() {
  Clear();
  // A new shot mirrors its horizontal offset but not its vertical one, and has size 1, the
  // smallest that Normalize accepts.
  m_bUserFaction = 1;
  m_bMirrorTurn = 1;
  m_bMirrorX = 1;
  m_bMirrorY = 0;
  m_cGiant = 1;
}

int cEdShot::Read(cDataFile* fp) {
  if (!cDataRecord::Read(fp)) return 0;
  const int v = g_nFileVersion;
  if (v < 691) {
    // A new object starts with this flag at 1, but files before 158 do not store it and mean 0.
    if (v < 158) m_bMirrorTurn = 0;
    // Before 197 one flag is stored, and its value serves for hero and enemy alike.
    if (v < 197) m_bFailOnEnemy = m_bFailOnHero;
    // Homing trajectories (4-7) followed the auto scroll before the flag
    // existed; the flag of version 211 files is replaced as well.
    if (v < 212) m_bScrollSync = (m_cMoveType >= 4 && m_cMoveType <= 7) ? 1 : 0;
    if (v < 213) {
      m_bAccel = 0;
      m_nAccel = 0;
      m_nAccelPerClone = 0;
    }
    // Block characters had no setting of their own before 636, so they take the one for
    // characters.
    if (v < 636) m_cPassBlockChara = m_cPassChara;
    if (v < 671) m_cBase = 0;
  }
  Normalize();
  return 1;
}

int cEdShot::Write(cDataFile* fp) {
  // This changes the object itself, so a shot can differ after it was written.
  Normalize();
  return cDataRecord::Write(fp);
}

void cEdShot::Normalize() {
  if (m_cGiant <= 0) m_cGiant = 1;
  if (const iFlowDatabase* db = GetFlowDatabase()) {
    // With 5 effects, both 5 and -1 become 0, as -1 turns into a huge unsigned number. Without a
    // provider the reference stays as stored.
    if (IsRefOutOfRange(m_nHitEffect, db->GetListSize(eDbList::Effect))) m_nHitEffect = 0;
  }
}

int cEdShot::GetOffsetX(int clone, bool faceRight) const {
  // Clone 0 sits at the plain offset. With offset 10 and 4 per clone, clone 2 gets 10 + 2 * 4 =
  // 18, or -18 when mirrored and facing right.
  int x = m_nOffsetX + clone * m_nOffsetXPerClone;
  return (faceRight && m_bMirrorX) ? -x : x;
}

int cEdShot::GetOffsetY(int clone, bool faceRight) const {
  int y = m_nOffsetY + clone * m_nOffsetYPerClone;
  return (faceRight && m_bMirrorY) ? -y : y;
}

int NewEdShot(boost::shared_ptr<cEdShot>& sp) {
  // Other holders of the former object keep it; it is deleted here if sp was its last owner.
  sp.reset(new cEdShot, boost::checked_deleter<cEdShot>());
  return 1;
}

int GetShotGroup(int faction, int flag) {
  // Groups 4 and 5 do not occur. Faction 1 shares group 2 with setting 0 without the flag, and
  // faction 2 shares group 3 with setting 0 with it.
  static const int kGroup[8] = {2, 3, 6, 7, 8, 9, 10, 11};
  if (faction >= 1 && faction <= 8) return kGroup[faction - 1];
  // Setting 0, and any value outside the table, takes the flag.
  return flag ? 3 : 2;
}
