#include "data/palette/editem.h"

#include "data/palette/inherit.h"
#include "data/palette/palette_io.h"

// The registered fields start at 0 (their initialisers), as Clear leaves them, so a new
// entry only needs the rest of its defaults; a stage builds hundreds of thousands.
cEdItem::cEdItem() { SetDefaultRest(); }

void cEdItem::SetDefault() {
  Clear();
  SetDefaultRest();
}

void cEdItem::SetDefaultRest() {
  m_sCellX = 0;
  m_sCellY = 0;
  m_bbInherit.assign(kGroups, 0);
  m_vCondition.clear();
  m_vEffect.clear();
  m_cGraphicSrc = 2;
  m_sGraphic = 0;
  m_bShowOnHead = 1;
  m_cGiant = 1;
  m_cZ = 6;
}

// The same 17 binary entries and one string for every file version; the head
// display flag is stored before the take kind.
void cEdItem::SetMember(int /*version*/) {
  ClearMembers();
  AddMember8(&m_cInheritKind, 1);
  AddMember16(&m_sInheritNum, 1);
  AddMemberStr(&m_strName, 1);
  AddMember8(&m_cJudgeType, 1);
  AddMember8(&m_bOnceTrue, 1);
  AddMember16(&m_sOffsetX, 1);
  AddMember16(&m_sOffsetY, 1);
  AddMember16(&m_sGraphic, 1);
  AddMember8(&m_cGraphicSrc, 1);
  AddMember16(&m_sFrame, 1);
  AddMember8(&m_cZ, 1);
  AddMember8(&m_bTransparent, 1);
  AddMember8(&m_cMarkDisp, 1);
  AddMember16(&m_sMarkNum, 1);
  AddMember8(&m_bShowOnHead, 1);
  AddMember8(&m_cTakeKind, 1);
  AddMember8(&m_cGiant, 1);
  AddMember16(&m_sSound, 1);
}

int cEdItem::Read(cDataFile* fp) {
  if (!cDataRecord::Read(fp)) return 0;
  fp->NotePlace();  // the cell position, which a stage's layer reads apart from the value
  if (!fp->ReadValue(m_sCellX) || !fp->ReadValue(m_sCellY)) return 0;
  if (!ReadValueVector(m_bbInherit, fp)) return 0;
  if (!ReadList(m_vCondition, fp)) return 0;
  if (!ReadList(m_vEffect, fp)) return 0;
  FinishEntryRead(*this);
  return 1;
}

int cEdItem::Write(cDataFile* fp) {
  if (!WriteEntryRecord(*this, fp)) return 0;
  fp->NotePlace();  // the cell position, which a stage's writer puts in for each cell
  if (!fp->WriteValue(m_sCellX) || !fp->WriteValue(m_sCellY)) return 0;
  if (!WriteValueVector(m_bbInherit, fp)) return 0;
  if (!WriteList(m_vCondition, fp)) return 0;
  return WriteList(m_vEffect, fp);
}

bool cEdItem::operator==(const cEdItem& other) const {
  if (m_sGraphic == 0 && other.m_sGraphic == 0) return true;
  return IsEqual(*this, other) && m_bbInherit == other.m_bbInherit && m_vCondition == other.m_vCondition &&
         m_vEffect == other.m_vEffect;
}

void cEdItem::ApplyInherit(const sPaletteContext& ctx) { ApplyInheritEntry(*this, ctx); }

void cEdItem::Validate(const sPaletteContext& ctx) {
  ValidateInheritRef(*this, ctx);
  if (m_cGiant <= 0) m_cGiant = 1;
  if (m_sSound != 0 && DbRefOutOfRange(m_sSound, eDbList::Sound)) m_sSound = 0;  // 0 stays 0 either way
  for (auto& c : m_vCondition) c.Validate();
  for (auto& e : m_vEffect) e.Normalize();
}

void cEdItem::ValidateCommands(const sPaletteContext& ctx) {
  // The commands ask the palette sizes through the flow records' palette
  // interface, which answers from the context current on this thread.
  if (m_vEffect.empty()) return;
  cPaletteContextScope scope(ctx);
  for (auto& e : m_vEffect) e.Validate();
}

void cEdItem::SetInherit(int kind, int number, V<uint8_t> defFlags, const sPaletteContext& ctx) {
  SetInheritEntry(*this, kind, number, defFlags, ctx);
}

void cEdItem::CopyGroup(int i, const cEdItem& s) {
  switch (i) {
    case 0:
      m_strName = s.m_strName;
      break;  // アイテム名
    case 1:   // 出現条件
      m_vCondition.Assign(s.m_vCondition);
      m_cJudgeType = s.m_cJudgeType;
      m_bOnceTrue = s.m_bOnceTrue;
      break;
    case 2:
      m_sOffsetX = s.m_sOffsetX;
      break;  // 初期位置のズレX
    case 3:
      m_sOffsetY = s.m_sOffsetY;
      break;  // 初期位置のズレY
    case 4:   // グラフィック
      m_cGraphicSrc = s.m_cGraphicSrc;
      m_sGraphic = s.m_sGraphic;
      m_sFrame = s.m_sFrame;
      break;
    case 5:
      m_cZ = s.m_cZ;
      break;  // Z座標
    case 6:
      m_bTransparent = s.m_bTransparent;
      break;  // 透明
    case 7:   // マーク
      m_cMarkDisp = s.m_cMarkDisp;
      m_sMarkNum = s.m_sMarkNum;
      break;
    case 8:
      m_cGiant = s.m_cGiant;
      break;  // 巨大化
    case 9:
      m_cTakeKind = s.m_cTakeKind;
      break;  // 取得タイプ
    case 10:
      m_bShowOnHead = s.m_bShowOnHead;
      break;  // キャラの頭上にアイテム表示
    case 11:
      m_sSound = s.m_sSound;
      break;  // 効果音
    case 12:
      m_vEffect.Assign(s.m_vEffect);
      break;  // 効果
    default:
      break;
  }
}

const cEdItem* GetItemEntry(int kind, int number, const sPaletteContext& ctx) {
  const V<cEdItem>* list = InheritSourceList<cEdItem>(ctx, kind);
  if (list == nullptr || number < 0 || static_cast<size_t>(number) >= list->size()) return nullptr;
  return &(*list)[static_cast<size_t>(number)];
}
