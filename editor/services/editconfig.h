// The editor's own settings between runs ("e_data\EditConfig.dat"): the stage that was
// open, the placement and visibility of its tool windows, the measured heights of the
// stage window's bars and the last choices of a few dialogs. The game never reads it.
//
// The file is the data version, the cEditConfig record, then (from version 130 on) the
// eleven cWndPos records in m_WndPos order, their places and sizes at 100 % whatever the
// display's scale of the run that wrote them. Older files hold only the fields of their
// version; reading one upgrades what changed meaning since.
#pragma once

#include <cstdint>

#include "runtime/base/datarecord.h"

// One remembered window placement.
class cWndPos : public cDataRecord {
 public:
  int32_t m_bValid = 0;  // a placement has been stored
  int32_t m_nX = 0;
  int32_t m_nY = 0;
  int32_t m_nW = 0;
  int32_t m_nH = 0;
  int32_t m_bShow = 1;  // the tool window is shown

  cWndPos();
  cWndPos(const cWndPos&) = delete;
  cWndPos& operator=(const cWndPos&) = delete;

  void SetMember(int version) override;
  // The record, then Clamp.
  int Read(cDataFile* fp) override;
  // Pulls x into 0 .. the full-screen client width and y into 0 .. its height.
  void Clamp();
  // Keeps a stored size within a window's smallest and largest size; a placement without
  // a stored size (m_bValid 0) is left alone.
  void ClampSize(int minW, int minH, int maxW, int maxH);
  void Set(int x, int y, int width, int height);
};

// The entries of cEditConfig::m_WndPos.
enum eEditWnd {
  EDITWND_STAGE,
  EDITWND_COMMON_BLOCK,
  EDITWND_STAGE_BLOCK,
  EDITWND_COMMON_CHARA,
  EDITWND_STAGE_CHARA,
  EDITWND_COMMON_ITEM,
  EDITWND_STAGE_ITEM,
  EDITWND_CHARA_GROUP,
  EDITWND_WORLD_MAP,
  EDITWND_MAP_CHIP,
  EDITWND_WORLD_EVENT,
  EDITWND_COUNT
};

class cEditConfig : public cDataRecord {
 public:
  cStr m_strStagePath;
  int32_t m_nStatusBarH = 20;
  int32_t m_nToolBarH = 28;
  cStr m_strNewStageTemplate;
  int32_t m_nNewStagePltSrc = 1;
  cStr m_strNewStagePltFile;
  int32_t m_nBlockSheetPage = 0;
  int32_t m_nCharaSheetPage = 0;
  int32_t m_nItemSheetPage = 0;
  int32_t m_nSizeSideX = 0;
  int32_t m_nSizeSideY = 0;
  int32_t m_bEvEditPlaced = 0;
  int32_t m_bEvEditBeforePlace = 1;
  int32_t m_bEvAutoWorldNo = 1;
  int32_t m_bCvUseTrans = 1;
  int32_t m_nCvTransColor = 0;
  int32_t m_bCvReplaceLine = 0;
  int32_t m_nCvLineFrom = 1;
  int32_t m_nCvLineTo = 15;
  int32_t m_bCvOverwrite = 0;
  cStr m_strCvOutDir;
  cWndPos m_WndPos[EDITWND_COUNT];

  cEditConfig();
  cEditConfig(const cEditConfig&) = delete;
  cEditConfig& operator=(const cEditConfig&) = delete;

  // Every field back to its default.
  void SetDefault();
  void SetMember(int version) override;
  // The record, the placements (each clamped, then taken from 100 % to the display's
  // scale), then the upgrades of older versions and SyncCopies.
  int Read(cDataFile* fp) override;
  // SyncCopies, the record, the eleven placements at 100 % (the ones in use unchanged).
  int Write(cDataFile* fp) override;
  // The shown flags of the common palettes follow the common block palette, those of the
  // stage palettes the stage block palette.
  void SyncCopies();
};

extern cEditConfig EditConfig;
extern const char* const EDIT_CONFIG_PATH;  // "e_data\EditConfig.dat"

// Saves EditConfig in EDIT_CONFIG_PATH as a window keeps its place; a failure is a report
// line that names the file and the reason a person can act on. False when not saved.
bool SaveEditConfig();

// The texts of the new stage dialog's palette source choices, ended by an empty entry.
extern const char* const StagePaletteSourceNames[5];
