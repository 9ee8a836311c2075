#include "data/project/prjoption.h"

const cStr g_strOldStageMode[4] = {
    "旧バージョンのステージファイルを「old_ver」フォルダへ移動(推奨)",
    "旧バージョンのステージファイルをそのまま残す",
    "旧バージョンのステージファイルを削除",
    "",
};

namespace {

constexpr int kFlagCount[3] = {cEdBlock::kGroups, cEdChara::kGroups, cEdItem::kGroups};

// A window placement record of the editor configuration as files of versions
// 71 to 129 held eleven of them here: read and dropped. Every field is its own
// int32 entry: the valid flag (after 71), x, y, width, height, and one more
// (after 121).
class cDroppedWndPos : public cDataRecord {
 public:
  cDroppedWndPos() { SetMember(DATA_VERSION); }
  void SetMember(int version) override {
    ClearMembers();
    if (version > 71) AddSkip32(1);
    for (int i = 0; i < 4; ++i) AddSkip32(1);
    if (version > 121) AddSkip32(1);
  }
};

// Makes the vector n long (new flags 0), moves flags k..n-2 one place up (the
// last one is dropped) and sets flag k to f.
void InsertFlag(V<uint8_t>& flags, int n, int k, uint8_t f) {
  flags.resize(static_cast<size_t>(n), 0);
  for (int i = n - 1; i > k; --i) flags[static_cast<size_t>(i)] = flags[static_cast<size_t>(i - 1)];
  flags[static_cast<size_t>(k)] = f;
}

template <class T>
void ClearEntryFlags(T& entry) {
  for (auto& f : entry.m_bbInherit) f = 0;
}

}  // namespace

cPrjOption::cPrjOption() {
  SetMember(DATA_VERSION);
  SetDefault();
}

cPrjOption::cPrjOption(const cPrjOption& src) : cDataRecord(src) {
  SetMember(DATA_VERSION);
  CopyAll(src);
}

cPrjOption& cPrjOption::operator=(const cPrjOption& src) {
  if (this != &src) {
    cDataRecord::operator=(src);
    CopyAll(src);
  }
  return *this;
}

void cPrjOption::CopyAll(const cPrjOption& src) {
  Copy(src);  // kinds, automatic search, old stage handling, path
  m_DefBlock = src.m_DefBlock;
  m_DefChara = src.m_DefChara;
  m_DefItem = src.m_DefItem;
  for (int i = 0; i < 9; ++i) DefInheritCheck[i].Assign(src.DefInheritCheck[i]);
}

void cPrjOption::SetDefault() {
  Clear();
  m_bAutoExe = 1;
  m_strExePath = "";
  m_DefBlock.SetDefault();
  m_DefBlock.m_sGraphic = 1;
  m_DefChara.SetDefault();
  m_DefChara.m_sGraphic = 1;
  m_DefItem.SetDefault();
  m_DefItem.m_sGraphic = 1;
  for (int type = 0; type < 3; ++type) {
    m_nDefKind[DefIndex(INHSIT_STAGE, type)] = INHERIT_NONE;
    m_nDefKind[DefIndex(INHSIT_COMMON_PLACE, type)] = INHERIT_COMMON;
    m_nDefKind[DefIndex(INHSIT_STAGE_PLACE, type)] = INHERIT_STAGE;
    DefInheritCheck[DefIndex(INHSIT_STAGE, type)].assign(static_cast<size_t>(kFlagCount[type]), 0);
    DefInheritCheck[DefIndex(INHSIT_COMMON_PLACE, type)].assign(static_cast<size_t>(kFlagCount[type]), 1);
  }
  // Placing takes everything from the palette entry but the appearance
  // conditions, and for a character its facing, group and item holding.
  DefInheritCheck[DefIndex(INHSIT_COMMON_PLACE, ENTRY_BLOCK)][1] = 0;
  for (int g : {4, 5, 33, 35}) DefInheritCheck[DefIndex(INHSIT_COMMON_PLACE, ENTRY_CHARA)][static_cast<size_t>(g)] = 0;
  DefInheritCheck[DefIndex(INHSIT_COMMON_PLACE, ENTRY_ITEM)][1] = 0;
  for (int type = 0; type < 3; ++type) {
    DefInheritCheck[DefIndex(INHSIT_STAGE_PLACE, type)].Assign(DefInheritCheck[DefIndex(INHSIT_COMMON_PLACE, type)]);
  }
  m_nOldStage = 0;
}

// The default kinds are three entries of three int32 each, one per situation
// (block, character, item), as the situations are stored under their own
// version tests.
void cPrjOption::SetMember(int version) {
  ClearMembers();
  if (version < 130) AddSkip32(1);
  if (version > 50) AddMember32(&m_nDefKind[0], 3);
  if (version >= 70 && version > 50) AddMember32(&m_nDefKind[3], 3);
  if (version > 50) AddMember32(&m_nDefKind[6], 3);
  AddMember32(&m_bAutoExe, 1);
  if (version > 141) AddMember32(&m_nOldStage, 1);
  if (version < 130) AddSkipStr(3);
  AddMemberStr(&m_strExePath, 1);
}

int cPrjOption::Read(cDataFile* fp) {
  if (!cDataRecord::Read(fp)) return 0;
  const int v = g_nFileVersion;
  if (v >= 120) {
    if (!m_DefBlock.Read(fp) || !m_DefChara.Read(fp) || !m_DefItem.Read(fp)) return 0;
  }
  if (v >= 71 && v <= 129) {
    for (int i = 0; i < 11; ++i) {
      cDroppedWndPos pos;
      if (!pos.Read(fp)) return 0;
    }
  }
  for (int situation = 0; situation < 3; ++situation) {
    const bool stored = situation == INHSIT_COMMON_PLACE ? v >= 70 : v >= 50;
    if (!stored) continue;
    for (int type = 0; type < 3; ++type) {
      if (!ReadValueVector(DefInheritCheck[DefIndex(situation, type)], fp)) return 0;
    }
  }

  // Upgrades: each inserts the flag of a field that a version added, off for
  // new stage palette entries and on for placed entries.
  auto insert = [this](int type, int k) {
    for (int situation = 0; situation < 3; ++situation) {
      InsertFlag(DefInheritCheck[DefIndex(situation, type)], kFlagCount[type], k, situation == INHSIT_STAGE ? 0 : 1);
    }
  };
  if (v < 81) {
    for (int situation = 0; situation < 3; ++situation)
      DefInheritCheck[DefIndex(situation, ENTRY_CHARA)].resize(cEdChara::kGroups, 0);
  }
  if (v < 88) {
    insert(ENTRY_BLOCK, 5);
    insert(ENTRY_CHARA, 14);
    insert(ENTRY_ITEM, 7);
  }
  if (v < 92) {
    for (int situation = 0; situation < 3; ++situation)
      DefInheritCheck[DefIndex(situation, ENTRY_BLOCK)].resize(cEdBlock::kGroups, 0);
  }
  if (v < 105) insert(ENTRY_CHARA, 3);
  if (v < 142) m_nOldStage = 0;
  if (v < 168) insert(ENTRY_CHARA, 27);
  if (v < 201) insert(ENTRY_CHARA, 24);
  if (v < 210) insert(ENTRY_CHARA, 21);
  // Damaged files: every flag vector is made exactly as long as its type has field groups
  // (missing flags off), so that no reader indexes past a short one. The stored form stays
  // as it is; a padded vector is simply written at its full length next time.
  for (int situation = 0; situation < 3; ++situation) {
    for (int type = 0; type < 3; ++type) {
      DefInheritCheck[DefIndex(situation, type)].resize(static_cast<size_t>(kFlagCount[type]), 0);
    }
  }

  // The default entries never inherit.
  ClearEntryFlags(m_DefBlock);
  ClearEntryFlags(m_DefChara);
  ClearEntryFlags(m_DefItem);
  return 1;
}

int cPrjOption::Write(cDataFile* fp) {
  if (!cDataRecord::Write(fp)) return 0;
  if (!m_DefBlock.Write(fp) || !m_DefChara.Write(fp) || !m_DefItem.Write(fp)) return 0;
  for (int i = 0; i < 9; ++i) {
    if (!WriteValueVector(DefInheritCheck[i], fp)) return 0;
  }
  return fp->Failed() ? 0 : 1;
}

bool cPrjOption::operator==(const cPrjOption& other) const {
  if (!IsEqual(*this, other)) return false;
  if (m_DefBlock != other.m_DefBlock || m_DefChara != other.m_DefChara || m_DefItem != other.m_DefItem) return false;
  for (int i = 0; i < 9; ++i) {
    if (DefInheritCheck[i] != other.DefInheritCheck[i]) return false;
  }
  return true;
}

sPaletteContext cPrjOption::Context(const sPaletteContext& ctx) const {
  sPaletteContext c = ctx;
  c.pDefBlock = &m_DefBlock;
  c.pDefChara = &m_DefChara;
  c.pDefItem = &m_DefItem;
  return c;
}
