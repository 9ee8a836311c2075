// cEdItem: the definition of one item. The same record is an entry of the
// common item palette, an entry of a stage's item palette and one placed cell
// of a stage's item layer. A graphic number of 0 makes it an empty entry.
#pragma once

#include <cstdint>

#include "data/flow/command.h"
#include "data/flow/condition.h"
#include "data/palette/palette_context.h"
#include "runtime/base/containers.h"
#include "runtime/base/cstr.h"
#include "runtime/base/datarecord.h"

class cEdItem : public cDataRecord {
 public:
  // Counts, cell position, flag count, condition and effect counts.
  static constexpr size_t kMinStoredBytes = 24;
  static constexpr int kGroups = 13;

  cEdItem();
  // Every field is a value (the record base holds no member lists), so a copy is
  // member by member.
  cEdItem(const cEdItem& src) = default;
  cEdItem& operator=(const cEdItem& src) = default;
  ~cEdItem() override = default;

  void SetDefault();
  void SetMember(int version) override;
  int Read(cDataFile* fp) override;
  int Write(cDataFile* fp) override;

  bool operator==(const cEdItem& other) const;
  bool operator!=(const cEdItem& other) const { return !(*this == other); }

  bool IsEmpty() const { return m_sGraphic == 0; }

  void ApplyInherit(const sPaletteContext& ctx);
  void Validate(const sPaletteContext& ctx);
  // Checks the palette references of every effect.
  void ValidateCommands(const sPaletteContext& ctx);
  void SetInherit(int kind, int number, V<uint8_t> defFlags, const sPaletteContext& ctx);
  void CopyGroup(int i, const cEdItem& src);

  // Registered fields, in file order. The head display flag is stored before
  // the take kind.
  int8_t m_cInheritKind{};  // 継承パレット
  int16_t m_sInheritNum{};  // 継承データ
  // The cell position, stored after the registered part by Read/Write; declared here, in
  // the padding before the name, so that each of a stage's many cells is smaller.
  int16_t m_sCellX;
  int16_t m_sCellY;
  cStr m_strName;            // アイテム名
  int8_t m_cJudgeType{};     // 判定タイプ
  uint8_t m_bOnceTrue{};     // 一度条件が成立すると、以後無条件で成立
  int16_t m_sOffsetX{};      // 初期位置のズレX(dot)
  int16_t m_sOffsetY{};      // 初期位置のズレY(dot)
  int16_t m_sGraphic{};      // graphic number, 0 = empty entry
  int8_t m_cGraphicSrc{};    // graphic source
  int16_t m_sFrame{};        // コマ
  int8_t m_cZ{};             // Z座標
  uint8_t m_bTransparent{};  // 透明
  int8_t m_cMarkDisp{};      // マーク
  int16_t m_sMarkNum{};      // mark number
  uint8_t m_bShowOnHead{};   // 取得時、キャラの頭上にアイテムを表示
  int8_t m_cTakeKind{};      // 取得タイプ
  int8_t m_cGiant{};         // 巨大化
  int16_t m_sSound{};        // 効果音

  // Stored after the registered part by Read/Write.
  V<int8_t> m_bbInherit;
  V<cEdCondition> m_vCondition;  // 出現条件
  V<cEdCommand> m_vEffect;       // 効果 (item commands)

 private:
  // Every default of SetDefault but the zeros of the registered fields.
  void SetDefaultRest();
};

// The item entry that a reference (source kind, number) names in the given
// context: kind 1 the common item list, kind 2 the stage's item palette; null
// for any other kind or a number out of range.
const cEdItem* GetItemEntry(int kind, int number, const sPaletteContext& ctx);
