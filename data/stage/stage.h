// One stage: three layers of cells (blocks, characters, items) on a grid whose
// row pitch is a power of two, the stage's own palettes, its settings, its
// background layers and the names of its stage variables.
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "data/palette/edblock.h"
#include "data/palette/edchara.h"
#include "data/palette/editem.h"
#include "data/stage/cell_layer.h"
#include "data/stage/edback.h"
#include "data/stage/pitch.h"
#include "data/stage/stageparam.h"
#include "data/variables/valinfo.h"
#include "runtime/base/containers.h"
#include "runtime/base/cstr.h"
#include "runtime/base/datarecord.h"

// Text tables of the stage settings (each ended by an empty entry).
// The scroll kinds are the flow texts' g_strScrollKind (data/flow/flow_texts.h).
extern cStr g_strExtendX[];
extern cStr g_strExtendY[];
extern cStr g_strCollisionLevel[];
// The editor offers levels 1..19; the game also plays levels from 20 on (as many sub-steps
// as the level). Stored levels are held to 1..99.
constexpr int32_t MAX_COLLISION_LEVEL = 99;
extern cStr g_strShotPrecision[];
extern cStr g_strHitPos[];
extern cStr g_strHitPosShort[];
extern cStr g_strHitDisplay[];
extern cStr g_strHitColor[];
extern cStr g_strWheelDir[];

// The int32 that ends every stage file (and every replay snapshot).
constexpr int32_t STAGE_END_MARK = 123456789;

// While it lives, stage reads on this thread give up (the read fails) once the
// flag is set: the stage loader's cooperative cancel.
class cStageReadCancelScope {
 public:
  explicit cStageReadCancelScope(const std::atomic<bool>* flag);
  ~cStageReadCancelScope();
  cStageReadCancelScope(const cStageReadCancelScope&) = delete;
  cStageReadCancelScope& operator=(const cStageReadCancelScope&) = delete;

 private:
  const std::atomic<bool>* m_lpPrev;
};

class cStage : public cDataRecord {
 public:
  // Sizes the editor's stage settings can make ("横幅(20～512)", "縦幅(15～512)").
  static constexpr int32_t MIN_WIDTH = 20, MAX_WIDTH = 512;
  static constexpr int32_t MIN_HEIGHT = 15, MAX_HEIGHT = 512;

  cStr m_strName;                 // "ステージ名"
  cCellLayer<cEdBlock> m_vBlock;  // block layer
  cCellLayer<cEdChara> m_vChara;  // character layer
  cCellLayer<cEdItem> m_vItem;    // item layer
  V<cEdBlock> m_vBlockPalette;    // stage palettes; entry 0 is the empty entry
  V<cEdChara> m_vCharaPalette;
  V<cEdItem> m_vItemPalette;
  V<cEdBack> m_vBack;       // background layers
  V<cValInfo> m_vStageVal;  // names of the 255 stage variables

  int32_t m_nWidth;                     // #1  width in cells
  int32_t m_nPitch;                     // #2
  int32_t m_nPitchShift;                // #3
  int32_t m_nHeight;                    // #4
  int32_t m_bScrollMinX;                // #5
  int32_t m_bScrollMaxX;                // #6
  int32_t m_bScrollMinY;                // #7
  int32_t m_bScrollMaxY;                // #8
  int32_t m_nScrollMinX;                // #9
  int32_t m_nScrollMaxX;                // #10
  int32_t m_nScrollMinY;                // #11
  int32_t m_nScrollMaxY;                // #12
  int32_t m_nFrameRate;                 // #13
  int32_t m_bTimeLimit;                 // #14
  int32_t m_nTimeLimit;                 // #15
  int32_t m_nWarningTime;               // #16
  int32_t m_nScrollKindX;               // #17 g_strScrollKind
  int32_t m_nScrollKindY;               // #18
  int32_t m_nAutoScrollX;               // #19
  int32_t m_nAutoScrollY;               // #20
  double m_dGravity;                    // #21
  int32_t m_nCollisionLevel;            // #22 1..19
  int32_t m_nShotPrecision;             // #23
  int32_t m_nBgm;                       // #24 index into the database's music list
  int32_t m_bBgmLoop;                   // #25
  int32_t m_bBgmKeep;                   // #26
  int32_t m_bUseZ;                      // #27
  int32_t m_bStockIn;                   // #28
  int32_t m_bStockOut;                  // #29
  int32_t m_bNoWaitAfterClear;          // #31 (declared before #30)
  int32_t m_bStatusWindow;              // #30
  int32_t m_bShowStageX;                // #32
  int32_t m_bShowReady;                 // #33
  int32_t m_bShowClear;                 // #34
  int32_t m_bShowGameOver;              // #35
  V<int32_t> m_vRankItem;               // five ranking switches
  cStageParam m_Vanish[5];              // removal of enemies, block enemies, items, hero shots, enemy shots
  int32_t m_nHeroWalkBlock[2];          // #36
  int32_t m_nHeroFlyBlock[2];           // #37
  int32_t m_nHeroWalkChara[2];          // #38
  int32_t m_nHeroFlyChara[2];           // #39
  int32_t m_nHeroShot[2];               // #40
  int32_t m_nHeroItem[2];               // #41
  int32_t m_nHeroWalkBlockPos;          // #42 g_strHitPos
  int32_t m_nHeroFlyBlockPos;           // #43
  int32_t m_nHeroWalkCharaPos;          // #44
  int32_t m_nHeroFlyCharaPos;           // #45
  int32_t m_nHitShowBlock;              // #46 g_strHitDisplay
  int32_t m_nHitShowChara;              // #47
  int32_t m_nHitShowShot;               // #48
  int32_t m_nHitShowItem;               // #49
  int32_t m_nHitColorBlock;             // #50 g_strHitColor
  int32_t m_nHitColorChara;             // #51
  int32_t m_nHitColorShot;              // #52
  int32_t m_nHitColorItem;              // #53
  int32_t m_nEnemyWalkBlock[2];         // #54
  int32_t m_nEnemyFlyBlock[2];          // #55
  int32_t m_nEnemyWalkChara[2];         // #56
  int32_t m_nEnemyFlyChara[2];          // #57
  int32_t m_nEnemyShot[2];              // #58
  int32_t m_nEnemyWalkBlockPos;         // #59
  int32_t m_nEnemyFlyBlockPos;          // #60
  int32_t m_nEnemyWalkCharaPos;         // #61
  int32_t m_nEnemyFlyCharaPos;          // #62
  int32_t m_nItemChara[2];              // #63
  int32_t m_nHeroShotChara[2];          // #64
  int32_t m_nHeroShotShot[2];           // #65
  int32_t m_nEnemyShotChara[2];         // #66
  int32_t m_nEnemyShotShot[2];          // #67
  int32_t m_nUndoDepth;                 // #68
  int32_t m_nWheelDir;                  // runtime: g_strWheelDir, not stored
  cStr m_strPath;                       // runtime: file being loaded
  int32_t m_bLatest;                    // runtime: look for the newest numbered file
  int32_t m_bLoaded;                    // runtime: set when a load succeeded
  int32_t m_nWidthDot;                  // #69
  int32_t m_nHeightDot;                 // #70
  int32_t m_nSpeedCap6;                 // runtime: 6 × collision base, not stored
  int32_t m_nCollisionBase;             // #71
  double m_dCollisionBase;              // #72
  double m_dCollisionBase2;             // #73
  double m_dSpeedCap;                   // #74
  double m_dGravityStep;                // #75
  double m_dSpeedCapStep;               // #76
  int32_t m_nCollisionBase8;            // #77
  int32_t m_bNoDamageOffscreen;         // #78
  int32_t m_nHeroSameCharaInvincible;   // #79
  int32_t m_nHeroInvincible;            // #80
  int32_t m_nEnemySameCharaInvincible;  // #81
  int32_t m_nEnemyInvincible;           // #82

  cStage();
  cStage(const cStage& src);
  cStage& operator=(const cStage& src);
  ~cStage() override = default;

  void SetMember(int nVersion) override;
  void SetDefault();
  int Read(cDataFile* fp) override;
  int Write(cDataFile* fp) override;
  int WriteSnapshot(cDataFile* fp, cStage& header);
  void Validate();
  void SetCollisionLevel(int32_t level);
  int SetSize(int32_t w, int32_t h, int32_t sideX, int32_t sideY);

  // Cell index of column x, row y.
  int32_t CellIndex(int32_t x, int32_t y) const { return (y << m_nPitchShift) + x; }

  // Player rules, inheritance refresh, validation, settings copy.
  void FindPlayer(int32_t* px, int32_t* py) const;
  bool HasPlayer() const;
  void SetCharaCell(int32_t index, const cEdChara& chara);
  void SetCharaCellXY(int32_t x, int32_t y, const cEdChara& chara) { SetCharaCell(CellIndex(x, y), chara); }
  void KeepOnePlayer();
  void UpdateBlockInheritCommon();
  void UpdateCharaInheritCommon();
  void UpdateItemInheritCommon();
  void UpdateBlockInheritStage();
  void UpdateCharaInheritStage();
  void UpdateItemInheritStage();
  void ValidateEntries(int bSecond);
  void CopySettings(const cStage& src, int bClear);
  // Takes every stored part of src (settings, palettes, cells, backgrounds,
  // variable names) without copying the cells; src keeps what this held.
  // The runtime members stay.
  void TakeContent(cStage& src);

  // Stage palette files.
  int SavePaletteFile(const char* path);
  int LoadPaletteFile(const char* path, int bStripCR);

  bool operator==(const cStage& other) const;
  bool operator!=(const cStage& other) const { return !(*this == other); }

 private:
  void LowerScrollLimits();
  bool IsPlayerCell(int32_t index) const;
  // Cell indices of each layer, ascending.
  struct sCellLists {
    std::vector<int32_t> vBlock, vChara, vItem;
  };
  // Validate, where the character and item cells not in onlyChecked (when given) are
  // known to need nothing. With occupied given (the save), the occupied cells also take
  // their inheritance, and occupied receives the cells still occupied after it.
  void ValidateCells(const sCellLists* onlyChecked, sCellLists* occupied);
  template <class T>
  int ReadLayer(cCellLayer<T>& layer, std::vector<int32_t>& read, cDataFile* fp);
  template <class T>
  int WriteLayer(cCellLayer<T>& layer, const std::vector<int32_t>& occupied, const std::vector<int32_t>& items,
                 cDataFile* fp);
  void LinkHeldItems(cCellLayer<cEdChara>& layer, const std::vector<int32_t>& cells, const std::vector<int32_t>& items);
};
