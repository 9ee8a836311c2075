#include "data/palette/edblock.h"

#include "data/palette/inherit.h"
#include "data/palette/palette_io.h"

// The registered fields start at 0 (their initialisers), as Clear leaves them, so a new
// entry only needs the rest of its defaults; a stage builds hundreds of thousands.
cEdBlock::cEdBlock() { SetDefaultRest(); }

// A new entry: every field 0 but the block type (1, collides) and the
// ineffective side (-1, none); no flags set, no conditions.
void cEdBlock::SetDefault() {
  Clear();
  SetDefaultRest();
}

void cEdBlock::SetDefaultRest() {
  m_sCellX = 0;
  m_sCellY = 0;
  m_bbInherit.assign(kGroups, 0);
  m_vCondition.clear();
  m_cBlockType = 1;
  m_cIneffSide = -1;
  m_sGraphic = 0;
}

// The same 18 binary entries and one string for every file version.
void cEdBlock::SetMember(int /*version*/) {
  ClearMembers();
  AddMember8(&m_cInheritKind, 1);
  AddMember16(&m_sInheritNum, 1);
  AddMemberStr(&m_strName, 1);
  AddMember8(&m_cJudgeType, 1);
  AddMember8(&m_bOnceTrue, 1);
  AddMember16(&m_sGraphic, 1);
  AddMember8(&m_cGraphicSrc, 1);
  AddMember16(&m_sFrame, 1);
  AddMember8(&m_bFront, 1);
  AddMember8(&m_bTransparent, 1);
  AddMember8(&m_cMarkDisp, 1);
  AddMember16(&m_sMarkNum, 1);
  AddMember8(&m_cBlockType, 1);
  AddMember8(&m_cIneffSide, 1);
  AddMember8(&m_cAction, 1);
  AddMember32(&m_nActionX, 1);
  AddMember8(&m_cItemSrc, 1);
  AddMember16(&m_sItemNum, 1);
  AddMember8(&m_bNoSummon, 1);
}

int cEdBlock::Read(cDataFile* fp) {
  if (!cDataRecord::Read(fp)) return 0;
  fp->NotePlace();  // the cell position, which a stage's layer reads apart from the value
  if (!fp->ReadValue(m_sCellX) || !fp->ReadValue(m_sCellY)) return 0;
  if (!ReadValueVector(m_bbInherit, fp)) return 0;
  if (!ReadList(m_vCondition, fp)) return 0;
  FinishEntryRead(*this);
  return 1;
}

int cEdBlock::Write(cDataFile* fp) {
  if (!WriteEntryRecord(*this, fp)) return 0;
  fp->NotePlace();  // the cell position, which a stage's writer puts in for each cell
  if (!fp->WriteValue(m_sCellX) || !fp->WriteValue(m_sCellY)) return 0;
  if (!WriteValueVector(m_bbInherit, fp)) return 0;
  return WriteList(m_vCondition, fp);
}

// Two empty entries are equal whatever else they hold; the cell position is
// not compared.
bool cEdBlock::operator==(const cEdBlock& other) const {
  if (m_sGraphic == 0 && other.m_sGraphic == 0) return true;
  return IsEqual(*this, other) && m_bbInherit == other.m_bbInherit && m_vCondition == other.m_vCondition;
}

void cEdBlock::ApplyInherit(const sPaletteContext& ctx) { ApplyInheritEntry(*this, ctx); }

void cEdBlock::Validate(const sPaletteContext& ctx) {
  ValidateInheritRef(*this, ctx);
  for (auto& c : m_vCondition) c.Validate();
  if (m_sGraphic == 0) {
    m_cBlockType = 0;
    m_bNoSummon = 0;
  }
}

void cEdBlock::ValidateItemRef(const sPaletteContext& ctx) {
  if (InheritSourceOutOfRange<cEdItem>(ctx, m_cItemSrc, m_sItemNum)) {
    m_cItemSrc = 0;
    m_sItemNum = 0;
  }
}

void cEdBlock::SetInherit(int kind, int number, V<uint8_t> defFlags, const sPaletteContext& ctx) {
  SetInheritEntry(*this, kind, number, defFlags, ctx);
}

// Field groups, in the order of the inheritance flags.
void cEdBlock::CopyGroup(int i, const cEdBlock& src) {
  switch (i) {
    case 0:
      m_strName = src.m_strName;
      break;  // ブロック名
    case 1:   // 出現条件
      m_vCondition.Assign(src.m_vCondition);
      m_cJudgeType = src.m_cJudgeType;
      m_bOnceTrue = src.m_bOnceTrue;
      break;
    case 2:  // グラフィック
      m_cGraphicSrc = src.m_cGraphicSrc;
      m_sGraphic = src.m_sGraphic;
      m_sFrame = src.m_sFrame;
      break;
    case 3:
      m_bFront = src.m_bFront;
      break;  // キャラより手前に表示
    case 4:
      m_bTransparent = src.m_bTransparent;
      break;  // 透明
    case 5:   // マーク
      m_cMarkDisp = src.m_cMarkDisp;
      m_sMarkNum = src.m_sMarkNum;
      break;
    case 6:
      m_cBlockType = src.m_cBlockType;
      break;  // ブロックタイプ
    case 7:
      m_cIneffSide = src.m_cIneffSide;
      break;  // 無効勢力
    case 8:   // アクション
      m_cAction = src.m_cAction;
      m_nActionX = src.m_nActionX;
      break;
    case 9:  // 取得アイテム
      m_cItemSrc = src.m_cItemSrc;
      m_sItemNum = src.m_sItemNum;
      break;
    case 10:
      m_bNoSummon = src.m_bNoSummon;
      break;  // ブロック召喚を無効化
    default:
      break;
  }
}
