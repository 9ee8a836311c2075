// cEdBlock: the definition of one block. The same record is an entry of the
// common block palette, an entry of a stage's block palette and one placed cell
// of a stage's block layer. A graphic number of 0 makes it an empty entry.
#pragma once

#include <cstdint>

#include "data/flow/condition.h"
#include "data/palette/palette_context.h"
#include "runtime/base/containers.h"
#include "runtime/base/cstr.h"
#include "runtime/base/datarecord.h"

class cEdBlock : public cDataRecord {
 public:
  // Counts, cell position, flag count, condition count.
  static constexpr size_t kMinStoredBytes = 20;
  // Number of inheritable field groups (one flag each in m_bbInherit).
  static constexpr int kGroups = 11;

  cEdBlock();
  // Every field is a value (the record base holds no member lists), so a copy is
  // member by member.
  cEdBlock(const cEdBlock& src) = default;
  cEdBlock& operator=(const cEdBlock& src) = default;
  ~cEdBlock() override = default;

  void SetDefault();
  void SetMember(int version) override;
  int Read(cDataFile* fp) override;
  int Write(cDataFile* fp) override;

  bool operator==(const cEdBlock& other) const;
  bool operator!=(const cEdBlock& other) const { return !(*this == other); }

  bool IsEmpty() const { return m_sGraphic == 0; }

  // Copies the flagged field groups from the source entry.
  void ApplyInherit(const sPaletteContext& ctx);
  // Switches inheritance off for a source out of range; checks conditions;
  // an empty entry does not collide.
  void Validate(const sPaletteContext& ctx);
  // Clears a yielded item reference that names no item.
  void ValidateItemRef(const sPaletteContext& ctx);
  // Sets the source and the flags (a copy of a project default) and applies
  // them.
  void SetInherit(int kind, int number, V<uint8_t> defFlags, const sPaletteContext& ctx);
  // Copies field group i from src.
  void CopyGroup(int i, const cEdBlock& src);

  // Registered fields, in file order.
  int8_t m_cInheritKind{};  // 継承パレット: 0 none, 1 common, 2 stage
  int16_t m_sInheritNum{};  // 継承データ: entry number in that palette, 0 = none
  // The cell position, stored after the registered part by Read/Write; declared here, in
  // the padding before the name, so that each of a stage's many cells is smaller.
  int16_t m_sCellX;
  int16_t m_sCellY;
  cStr m_strName;            // ブロック名
  int8_t m_cJudgeType{};     // 判定タイプ
  uint8_t m_bOnceTrue{};     // 一度条件が成立すると、以後無条件で成立
  int16_t m_sGraphic{};      // グラフィック number, 0 = empty entry
  int8_t m_cGraphicSrc{};    // graphic source (ブロック, キャラ, アイテム, ショット, 専用bmp)
  int16_t m_sFrame{};        // コマ
  uint8_t m_bFront{};        // キャラより手前に表示
  uint8_t m_bTransparent{};  // 透明
  int8_t m_cMarkDisp{};      // マーク display
  int16_t m_sMarkNum{};      // mark number
  int8_t m_cBlockType{};     // ブロックタイプ
  int8_t m_cIneffSide{};     // 無効勢力: -1 none, else a side
  int8_t m_cAction{};        // アクション
  int32_t m_nActionX{};      // action value X
  int8_t m_cItemSrc{};       // 取得アイテム: 0 none, 1 common, 2 stage
  int16_t m_sItemNum{};      // yielded item number
  uint8_t m_bNoSummon{};     // ブロック召喚を無効化

  // Stored after the registered part by Read/Write.
  V<int8_t> m_bbInherit;
  V<cEdCondition> m_vCondition;  // 出現条件

 private:
  // Every default of SetDefault but the zeros of the registered fields.
  void SetDefaultRest();
};
