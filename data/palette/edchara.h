// cEdChara: the definition of one character. The same record is an entry of
// the common character palette, an entry of a stage's character palette and one
// placed cell of a stage's character layer. A graphic number of 0 makes it an
// empty entry.
#pragma once

#include <cstdint>

#include "data/flow/condition.h"
#include "data/flow/flow.h"
#include "data/palette/palette_context.h"
#include "runtime/base/containers.h"
#include "runtime/base/cstr.h"
#include "runtime/base/datarecord.h"

class cEdChara : public cDataRecord {
 public:
  // Counts, cell position, held item, flag count, condition and flow counts.
  static constexpr size_t kMinStoredBytes = 28;
  static constexpr int kGroups = 37;

  cEdChara();
  // Every field is a value (the record base holds no member lists), so a copy is
  // member by member.
  cEdChara(const cEdChara& src) = default;
  cEdChara& operator=(const cEdChara& src) = default;
  ~cEdChara() override = default;

  void SetDefault();
  void SetMember(int version) override;
  int Read(cDataFile* fp) override;
  int Write(cDataFile* fp) override;

  bool operator==(const cEdChara& other) const;
  bool operator!=(const cEdChara& other) const { return !(*this == other); }

  bool IsEmpty() const { return m_sGraphic == 0; }
  // Makes a placed cell empty: class defaults, graphic number 0.
  void SetEmpty();

  void ApplyInherit(const sPaletteContext& ctx);
  void Validate(const sPaletteContext& ctx);
  // Clears palette references of the commands in the flows.
  void ValidateFlows(const sPaletteContext& ctx);
  void SetInherit(int kind, int number, V<uint8_t> defFlags, const sPaletteContext& ctx);
  void CopyGroup(int i, const cEdChara& src);

  // Registered fields, in file order (a version marks the first version
  // whose files hold the field).
  int8_t m_cInheritKind{};       // 継承パレット
  int16_t m_sInheritNum{};       // 継承データ
  cStr m_strName;                // キャラ名
  int8_t m_cJudgeType{};         // 判定タイプ
  uint8_t m_bOnceTrue{};         // 一度条件が成立すると、以後無条件で成立
  int8_t m_cRight{};             // 右向き
  int8_t m_cCloneNum{};          // 分身数
  int16_t m_sOffsetX{};          // 初期位置のズレX(dot)
  int16_t m_sCloneX{};           // ＋分身値× (X)
  int16_t m_sOffsetY{};          // 初期位置のズレY(dot)
  int16_t m_sCloneY{};           // ＋分身値× (Y)
  uint8_t m_bMirrorX{};          // 右向き配置なら反転 (X)
  uint8_t m_bMirrorY{};          // 右向き配置なら反転 (Y)
  int16_t m_sGraphic{};          // graphic number, 0 = empty entry
  int8_t m_cGraphicSrc{};        // graphic source
  int16_t m_sGraphicShift{};     // ズレ
  int16_t m_sAnimeSet{};         // アニメセット
  int8_t m_cZ{};                 // Z座標
  uint8_t m_bTransparent{};      // 透明
  int16_t m_sInitEffect{};       // 初期のキャラエフェクト
  int8_t m_cInitEffectRun{};     // 実行タイプ (196)
  uint8_t m_bInitEffectLoop{};   // ループ実行
  int16_t m_sDeathEffect{};      // 死亡時のキャラエフェクト
  int8_t m_cDeathEffectRun{};    // 実行タイプ (196)
  int8_t m_cMarkDisp{};          // マーク
  int16_t m_sMarkNum{};          // mark number
  int8_t m_cControl{};           // 操作: 0 player, 1 computer
  int8_t m_cPlayerNum{};         // プレイヤー番号
  int8_t m_cSide{};              // 勢力
  int8_t m_cCharaId{};           // キャラID
  int8_t m_cFlight{};            // 飛行
  int8_t m_cFixedDir{};          // 向き固定
  int8_t m_cInvincible{};        // 無敵
  int8_t m_cInvincibleEffect{};  // 無敵エフェクト (285)
  int8_t m_cBlock{};             // ブロック
  int8_t m_cGiant{};             // 巨大化: 1 none .. 10 ×100
  uint8_t m_bScrollSync{};       // オートスクロールとシンクロ (210)
  int8_t m_cView{};              // 視界
  int8_t m_cViewRange{};         // 範囲(hbl)
  int32_t m_nHP{};               // HP
  int32_t m_nSP{};               // SP
  int16_t m_sStopEase{};         // 慣性移動時の止まりやすさ
  int8_t m_cBodyArea{};          // 体当たりの当たり判定範囲 (201)
  int32_t m_nBodyPower{};        // 体当たりの威力
  int8_t m_cBodyImpact{};        // 体当たりの衝撃(hbl)
  int16_t m_sBodyEffect{};       // 体当たりのエフェクト
  int32_t m_nDefence{};          // 防御力 (168)
  int8_t m_cImpactResist{};      // 衝撃耐性
  int32_t m_nScore{};            // スコア
  uint8_t m_bHoldItem{};         // キャラと同位置のアイテムを所持
  uint8_t m_bGroup{};            // グループあり
  int16_t m_sGroupNum{};         // グループ番号
  int8_t m_cActArea{};           // 行動条件 範囲
  int8_t m_cActJudge{};          // 行動条件 judge

  // Stored after the registered part by Read/Write.
  int16_t m_sCellX;
  int16_t m_sCellY;
  int32_t m_nHeldItem;  // held item link of a placed cell (the stage writer fills it)
  V<int8_t> m_bbInherit;
  V<cEdCondition> m_vCondition;  // 出現条件
  V<cEdFlow> m_vFlow;            // 行動

 private:
  // Every default of SetDefault but the zeros of the registered fields.
  void SetDefaultRest();
  // What CopyGroup copies, each for a run of the numbered groups.
  void CopyPlacementGroup(int i, const cEdChara& s);
  void CopyLookGroup(int i, const cEdChara& s);
  void CopyMovementGroup(int i, const cEdChara& s);
  void CopyStrengthGroup(int i, const cEdChara& s);
  void CopyBehaviourGroup(int i, const cEdChara& s);
};
