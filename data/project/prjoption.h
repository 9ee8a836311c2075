// cPrjOption: the editor-side options of a project ("data\PrjOption.dat"): the
// default block, character and item entries from which new palette entries are
// made, the default inheritance of palette entries in three situations, the
// game program used for test play and what saving does with stage files of an
// older version.
#pragma once

#include <cstdint>

#include "data/palette/edblock.h"
#include "data/palette/edchara.h"
#include "data/palette/editem.h"
#include "data/palette/palette_context.h"
#include "runtime/base/containers.h"
#include "runtime/base/cstr.h"
#include "runtime/base/datarecord.h"

// Situations of the default inheritance ("継承のデフォルト").
enum eInheritSituation : int {
  INHSIT_STAGE = 0,         // 「ステージ」: a stage palette entry is created
  INHSIT_COMMON_PLACE = 1,  // 「コモン→配置」: a common palette entry is placed
  INHSIT_STAGE_PLACE = 2,   // 「ステージ→配置」: a stage palette entry is placed
};
// Entry types: 0 block, 1 character, 2 item.
enum eEntryType : int { ENTRY_BLOCK = 0, ENTRY_CHARA = 1, ENTRY_ITEM = 2 };

class cPrjOption : public cDataRecord {
 public:
  cPrjOption();
  cPrjOption(const cPrjOption& src);
  cPrjOption& operator=(const cPrjOption& src);
  ~cPrjOption() override = default;

  // The options of a new project.
  void SetDefault();
  void SetMember(int version) override;
  int Read(cDataFile* fp) override;
  int Write(cDataFile* fp) override;

  bool operator==(const cPrjOption& other) const;
  bool operator!=(const cPrjOption& other) const { return !(*this == other); }

  // Index of a situation's kind and flag vector for an entry type.
  static int DefIndex(int situation, int entryType) { return situation * 3 + entryType; }
  int GetDefKind(int situation, int entryType) const { return m_nDefKind[DefIndex(situation, entryType)]; }
  const V<uint8_t>& GetDefFlags(int situation, int entryType) const {
    return DefInheritCheck[DefIndex(situation, entryType)];
  }

  // The given context with this project's default entries.
  sPaletteContext Context(const sPaletteContext& ctx) const;

  cEdBlock m_DefBlock;  // パレットデータのデフォルト設定
  cEdChara m_DefChara;
  cEdItem m_DefItem;
  // Default source kinds and flags, situation by situation, each block,
  // character, item.
  int32_t m_nDefKind[9];
  V<uint8_t> DefInheritCheck[9];
  int32_t m_bAutoExe;   // 自動で取得: find the game program by itself
  cStr m_strExePath;    // the game program when not found automatically
  int32_t m_nOldStage;  // g_strOldStageMode

 private:
  void CopyAll(const cPrjOption& src);
};

// What saving does with a stage file of an older version, for the "全般" page.
extern const cStr g_strOldStageMode[4];
