#include "data/palette/edchara.h"

#include "data/flow/reader_profile.h"
#include "data/palette/inherit.h"
#include "data/palette/palette_io.h"

namespace {

// Makes the flag vector 37 long (new flags 0), then inserts a set flag at k;
// the last flag falls off. Keeps the flags of older files aligned with the
// groups when a version added a field.
void InsertFlag(V<int8_t>& flags, int k) {
  flags.resize(cEdChara::kGroups, 0);
  for (int i = cEdChara::kGroups - 1; i > k; --i) flags[static_cast<size_t>(i)] = flags[static_cast<size_t>(i - 1)];
  flags[static_cast<size_t>(k)] = 1;
}

// A flow that holds nothing at all is dropped on every read and write.
bool IsBlankFlow(const cEdFlow& f) {
  return f.m_strMemo.IsEmpty() && f.m_vCond.empty() && f.m_vKeyCond.empty() && f.m_vCommand.empty();
}

}  // namespace

// The registered fields start at 0 (their initialisers), as Clear leaves them, so a new
// entry only needs the rest of its defaults; a stage builds hundreds of thousands.
cEdChara::cEdChara() { SetDefaultRest(); }

void cEdChara::SetDefault() {
  Clear();
  SetDefaultRest();
}

void cEdChara::SetDefaultRest() {
  m_nHeldItem = 0;
  m_sCellX = 0;
  m_sCellY = 0;
  m_bbInherit.assign(kGroups, 0);
  m_vCondition.clear();
  m_vFlow.clear();
  m_cControl = 1;
  m_cSide = 1;
  m_cZ = 3;
  m_bInitEffectLoop = 1;
  m_nHP = 10;
  m_cGraphicSrc = 1;
  m_cGiant = 1;
  m_sStopEase = 10;
  m_cFixedDir = 1;
  m_bHoldItem = 1;
  m_nDefence = 0;
  m_sGraphic = 0;
}

void cEdChara::SetEmpty() {
  SetDefault();
  m_sGraphic = 0;
}

void cEdChara::SetMember(int version) {
  ClearMembers();
  AddMember8(&m_cInheritKind, 1);
  AddMember16(&m_sInheritNum, 1);
  AddMemberStr(&m_strName, 1);
  AddMember8(&m_cJudgeType, 1);
  AddMember8(&m_bOnceTrue, 1);
  AddMember8(&m_cRight, 1);
  AddMember8(&m_cCloneNum, 1);
  AddMember16(&m_sOffsetX, 1);
  AddMember16(&m_sCloneX, 1);
  AddMember16(&m_sOffsetY, 1);
  AddMember16(&m_sCloneY, 1);
  AddMember8(&m_bMirrorX, 1);
  AddMember8(&m_bMirrorY, 1);
  AddMember16(&m_sGraphic, 1);
  AddMember8(&m_cGraphicSrc, 1);
  AddMember16(&m_sGraphicShift, 1);
  AddMember16(&m_sAnimeSet, 1);
  AddMember8(&m_cZ, 1);
  AddMember8(&m_bTransparent, 1);
  AddMember16(&m_sInitEffect, 1);
  if (version >= 196) AddMember8(&m_cInitEffectRun, 1);
  AddMember8(&m_bInitEffectLoop, 1);
  AddMember16(&m_sDeathEffect, 1);
  if (version >= 196) AddMember8(&m_cDeathEffectRun, 1);
  AddMember8(&m_cMarkDisp, 1);
  AddMember16(&m_sMarkNum, 1);
  AddMember8(&m_cControl, 1);
  AddMember8(&m_cPlayerNum, 1);
  AddMember8(&m_cSide, 1);
  AddMember8(&m_cCharaId, 1);
  AddMember8(&m_cFlight, 1);
  AddMember8(&m_cFixedDir, 1);
  AddMember8(&m_cInvincible, 1);
  if (version >= 285) AddMember8(&m_cInvincibleEffect, 1);
  AddMember8(&m_cBlock, 1);
  AddMember8(&m_cGiant, 1);
  if (version >= 210) AddMember8(&m_bScrollSync, 1);
  AddMember8(&m_cView, 1);
  AddMember8(&m_cViewRange, 1);
  AddMember32(&m_nHP, 1);
  AddMember32(&m_nSP, 1);
  AddMember16(&m_sStopEase, 1);
  if (version >= 201) AddMember8(&m_cBodyArea, 1);
  AddMember32(&m_nBodyPower, 1);
  AddMember8(&m_cBodyImpact, 1);
  AddMember16(&m_sBodyEffect, 1);
  if (version >= 168) AddMember32(&m_nDefence, 1);
  AddMember8(&m_cImpactResist, 1);
  AddMember32(&m_nScore, 1);
  AddMember8(&m_bHoldItem, 1);
  AddMember8(&m_bGroup, 1);
  AddMember16(&m_sGroupNum, 1);
  AddMember8(&m_cActArea, 1);
  AddMember8(&m_cActJudge, 1);
}

int cEdChara::Read(cDataFile* fp) {
  if (!cDataRecord::Read(fp)) return 0;
  fp->NotePlace();  // the cell position, which a stage's layer reads apart from the value
  if (!fp->ReadValue(m_sCellX) || !fp->ReadValue(m_sCellY) || !fp->ReadValue(m_nHeldItem)) return 0;
  if (!ReadValueVector(m_bbInherit, fp)) return 0;
  if (!ReadList(m_vCondition, fp)) return 0;
  if (!ReadList(m_vFlow, fp)) return 0;
  if (ReaderDropsTestOnlyFlows()) RemoveTestOnlyFlows(m_vFlow);

  const int v = g_nFileVersion;
  if (v < 168) {
    m_nDefence = 0;
    InsertFlag(m_bbInherit, 27);
  }
  if (v < 196) {
    m_cInitEffectRun = 0;
    m_cDeathEffectRun = 0;
  }
  if (v < 201) {
    m_cBodyArea = 0;
    InsertFlag(m_bbInherit, 24);
  }
  if (v < 206 && m_cBodyArea >= 2) ++m_cBodyArea;
  if (v < 210) {
    m_bScrollSync = 0;
    InsertFlag(m_bbInherit, 21);
  }
  if (v < 285) m_cInvincibleEffect = 1;

  FinishEntryRead(*this);
  return 1;
}

int cEdChara::Write(cDataFile* fp) {
  if (!WriteEntryRecord(*this, fp)) return 0;
  fp->NotePlace();  // the cell position, which a stage's writer puts in for each cell
  if (!fp->WriteValue(m_sCellX) || !fp->WriteValue(m_sCellY) || !fp->WriteValue(m_nHeldItem)) return 0;
  if (!WriteValueVector(m_bbInherit, fp)) return 0;
  if (!WriteList(m_vCondition, fp)) return 0;
  return WriteList(m_vFlow, fp);
}

// Two empty entries are equal; cell position and held item link are not
// compared.
bool cEdChara::operator==(const cEdChara& other) const {
  if (m_sGraphic == 0 && other.m_sGraphic == 0) return true;
  return IsEqual(*this, other) && m_bbInherit == other.m_bbInherit && m_vCondition == other.m_vCondition &&
         m_vFlow == other.m_vFlow;
}

void cEdChara::ApplyInherit(const sPaletteContext& ctx) { ApplyInheritEntry(*this, ctx); }

// A reference of 0 stays 0 whether or not it is in range: the database is asked only
// about the others (most cells of a stage hold none).
void cEdChara::Validate(const sPaletteContext& ctx) {
  ValidateInheritRef(*this, ctx);
  if (m_cGraphicSrc == 4 && DbRefOutOfRange(m_sGraphic, eDbList::BmpCharaExc)) m_sGraphic = 1;
  if (m_cGiant <= 0) m_cGiant = 1;
  if (m_sAnimeSet != 0 && DbRefOutOfRange(m_sAnimeSet, eDbList::AnimeSet)) m_sAnimeSet = 0;
  if (m_sInitEffect != 0 && DbRefOutOfRange(m_sInitEffect, eDbList::CharaEffect)) m_sInitEffect = 0;
  if (m_sDeathEffect != 0 && DbRefOutOfRange(m_sDeathEffect, eDbList::CharaEffect)) m_sDeathEffect = 0;
  if (m_sBodyEffect != 0 && DbRefOutOfRange(m_sBodyEffect, eDbList::Effect)) m_sBodyEffect = 0;
  for (auto& c : m_vCondition) c.Validate();
  for (size_t i = 0; i < m_vFlow.size();) {
    m_vFlow[i].Normalize();
    if (IsBlankFlow(m_vFlow[i])) {
      m_vFlow.erase(m_vFlow.begin() + static_cast<std::ptrdiff_t>(i));
    } else {
      ++i;
    }
  }
}

void cEdChara::ValidateFlows(const sPaletteContext& ctx) {
  // The commands ask the palette sizes through the flow records' palette
  // interface, which answers from the context current on this thread.
  if (m_vFlow.empty()) return;
  cPaletteContextScope scope(ctx);
  for (auto& f : m_vFlow) f.ValidateCommands();
}

void cEdChara::SetInherit(int kind, int number, V<uint8_t> defFlags, const sPaletteContext& ctx) {
  SetInheritEntry(*this, kind, number, defFlags, ctx);
}

// Name, control, side, appearance and where it starts.
void cEdChara::CopyPlacementGroup(int i, const cEdChara& s) {
  switch (i) {
    case 0:
      m_strName = s.m_strName;
      break;  // キャラ名
    case 1:   // 操作
      m_cControl = s.m_cControl;
      m_cPlayerNum = s.m_cPlayerNum;
      break;
    case 2:
      m_cSide = s.m_cSide;
      break;  // 勢力
    case 3:
      m_cCharaId = s.m_cCharaId;
      break;  // キャラID
    case 4:   // 出現条件
      m_vCondition.Assign(s.m_vCondition);
      m_cJudgeType = s.m_cJudgeType;
      m_bOnceTrue = s.m_bOnceTrue;
      break;
    case 5:
      m_cRight = s.m_cRight;
      break;  // 右向き
    case 6:
      m_cCloneNum = s.m_cCloneNum;
      break;  // 分身数
    case 7:   // 初期位置のズレX
      m_sOffsetX = s.m_sOffsetX;
      m_sCloneX = s.m_sCloneX;
      m_bMirrorX = s.m_bMirrorX;
      break;
    case 8:  // 初期位置のズレY
      m_sOffsetY = s.m_sOffsetY;
      m_sCloneY = s.m_sCloneY;
      m_bMirrorY = s.m_bMirrorY;
      break;
    default:
      break;
  }
}

// Graphic, drawing and the effects and mark it shows.
void cEdChara::CopyLookGroup(int i, const cEdChara& s) {
  switch (i) {
    case 9:  // グラフィック
      m_cGraphicSrc = s.m_cGraphicSrc;
      m_sGraphic = s.m_sGraphic;
      m_sGraphicShift = s.m_sGraphicShift;
      break;
    case 10:
      m_sAnimeSet = s.m_sAnimeSet;
      break;  // アニメセット
    case 11:
      m_cZ = s.m_cZ;
      break;  // Z座標
    case 12:
      m_bTransparent = s.m_bTransparent;
      break;  // 透明
    case 13:  // 初期エフェクト
      m_sInitEffect = s.m_sInitEffect;
      m_cInitEffectRun = s.m_cInitEffectRun;
      m_bInitEffectLoop = s.m_bInitEffectLoop;
      break;
    case 14:  // 死亡エフェクト
      m_sDeathEffect = s.m_sDeathEffect;
      m_cDeathEffectRun = s.m_cDeathEffectRun;
      break;
    case 15:  // マーク
      m_cMarkDisp = s.m_cMarkDisp;
      m_sMarkNum = s.m_sMarkNum;
      break;
    default:
      break;
  }
}

// How it faces and flies, what it shrugs off, its size and what it sees.
void cEdChara::CopyMovementGroup(int i, const cEdChara& s) {
  switch (i) {
    case 16:
      m_cFixedDir = s.m_cFixedDir;
      break;  // 向き固定
    case 17:
      m_cFlight = s.m_cFlight;
      break;  // 飛行
    case 18:  // 無敵
      m_cInvincible = s.m_cInvincible;
      m_cInvincibleEffect = s.m_cInvincibleEffect;
      break;
    case 19:
      m_cBlock = s.m_cBlock;
      break;  // ブロック
    case 20:
      m_cGiant = s.m_cGiant;
      break;  // 巨大化
    case 21:
      m_bScrollSync = s.m_bScrollSync;
      break;  // オートスクロールとシンクロ
    case 22:  // 視界
      m_cView = s.m_cView;
      m_cViewRange = s.m_cViewRange;
      break;
    default:
      break;
  }
}

// Life, body attack and defence.
void cEdChara::CopyStrengthGroup(int i, const cEdChara& s) {
  switch (i) {
    case 23:
      m_nHP = s.m_nHP;
      break;  // HP
    case 24:
      m_nSP = s.m_nSP;
      break;  // SP
    case 25:
      m_cBodyArea = s.m_cBodyArea;
      break;  // 体当たりの当たり判定
    case 26:
      m_nBodyPower = s.m_nBodyPower;
      break;  // 体当たりの威力
    case 27:
      m_cBodyImpact = s.m_cBodyImpact;
      break;  // 体当たりの衝撃
    case 28:
      m_sBodyEffect = s.m_sBodyEffect;
      break;  // 体当たりのエフェクト
    case 29:
      m_nDefence = s.m_nDefence;
      break;  // 防御力
    case 30:
      m_cImpactResist = s.m_cImpactResist;
      break;  // 衝撃耐性
    case 31:
      m_sStopEase = s.m_sStopEase;
      break;  // 止まりやすさ
    default:
      break;
  }
}

// When and with whom it acts, what it gives and its flows.
void cEdChara::CopyBehaviourGroup(int i, const cEdChara& s) {
  switch (i) {
    case 32:  // 行動条件
      m_cActArea = s.m_cActArea;
      m_cActJudge = s.m_cActJudge;
      break;
    case 33:  // グループ
      m_bGroup = s.m_bGroup;
      m_sGroupNum = s.m_sGroupNum;
      break;
    case 34:
      m_nScore = s.m_nScore;
      break;  // スコア
    case 35:
      m_bHoldItem = s.m_bHoldItem;
      break;  // アイテムを所持
    case 36:  // 行動
      m_vFlow.Assign(s.m_vFlow);
      if (m_vFlow.empty()) m_vFlow.emplace_back();
      break;
    default:
      break;
  }
}

void cEdChara::CopyGroup(int i, const cEdChara& s) {
  if (i <= 8) {
    CopyPlacementGroup(i, s);
  } else if (i <= 15) {
    CopyLookGroup(i, s);
  } else if (i <= 22) {
    CopyMovementGroup(i, s);
  } else if (i <= 31) {
    CopyStrengthGroup(i, s);
  } else {
    CopyBehaviourGroup(i, s);
  }
}
