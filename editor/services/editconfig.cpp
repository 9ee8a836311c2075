#include "editor/services/editconfig.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/winuser.h"
#include "runtime/base/helpers.h"
#include "runtime/base/log.h"

cEditConfig EditConfig;
const char* const EDIT_CONFIG_PATH = "e_data\\EditConfig.dat";

bool SaveEditConfig() {
  if (EditConfig.Save(EDIT_CONFIG_PATH)) return true;
  WriteReportEC("%s の書き込みに失敗しました%s", EDIT_CONFIG_PATH, SaveFailureNote());
  return false;
}

const char* const StagePaletteSourceNames[5] = {"上記ステージのパレットをそのまま使用", "データなし",
                                                "コモンパレットをコピー", "ステージパレットファイルからコピー", ""};

namespace {
// The smallest and largest size each window may be given from the file, in what the window
// stores: the stage window its canvas, the world map window its view, the map chip palette
// and the world event palette their client area, the palettes the picture of their entries
// and the character group window its rectangle (bounded only against absurd values). A
// stored size outside them would reach window creation as it stands.
//
// The file keeps places and sizes at 100 % (the unit of a file written by any run at that
// scale), and a run at another display scale converts them as it reads and writes: the
// places always; a size only where it counts the screen's dots (the group window's frame,
// the event palette's list), not where it counts a picture's own dots (the canvas, the
// map's view, the chips and the palettes' entries, drawn magnified at the scale).
struct sSizeLimits {
  int minW, minH, maxW, maxH;
  bool bScreenDots;  // the size counts the screen's dots
};
constexpr int kMaxOuter = 4096;
constexpr sSizeLimits kLimits[EDITWND_COUNT] = {
    {384, 160, 640, 480, false},          // stage editing window (canvas)
    {1, 1, kMaxOuter, kMaxOuter, false},  // common block palette
    {1, 1, kMaxOuter, kMaxOuter, false},  // stage block palette
    {1, 1, kMaxOuter, kMaxOuter, false},  // common character palette
    {1, 1, kMaxOuter, kMaxOuter, false},  // stage character palette
    {1, 1, kMaxOuter, kMaxOuter, false},  // common item palette
    {1, 1, kMaxOuter, kMaxOuter, false},  // stage item palette
    {1, 1, kMaxOuter, kMaxOuter, true},   // character group window
    {192, 160, 640, 480, false},          // world map editor window
    {160, 32, 160, 64, false},            // map chip palette
    {100, 100, 640, 480, true},           // world event palette
};

// v from one scale (percent) to another, to the nearest dot.
int32_t Rescaled(int32_t v, int from, int to) {
  return static_cast<int32_t>(std::lround(static_cast<double>(v) * to / from));
}

// A placement from one scale to another: its place, and its size where it counts the
// screen's dots.
void RescalePlace(cWndPos& pos, const sSizeLimits& lim, int from, int to) {
  if (from == to) return;
  pos.m_nX = Rescaled(pos.m_nX, from, to);
  pos.m_nY = Rescaled(pos.m_nY, from, to);
  if (lim.bScreenDots) {
    pos.m_nW = Rescaled(pos.m_nW, from, to);
    pos.m_nH = Rescaled(pos.m_nH, from, to);
  }
}
}  // namespace

cWndPos::cWndPos() = default;

void cWndPos::SetMember(int version) {
  ClearMembers();
  if (version >= 72) AddMember32(&m_bValid, 1);
  AddMember32(&m_nX, 1);
  AddMember32(&m_nY, 1);
  AddMember32(&m_nW, 1);
  AddMember32(&m_nH, 1);
  if (version >= 122) AddMember32(&m_bShow, 1);
}

int cWndPos::Read(cDataFile* fp) {
  if (!cDataRecord::Read(fp)) return 0;
  Clamp();
  return 1;
}

void cWndPos::Clamp() {
  m_nX = std::clamp(m_nX, 0, std::max(0, GetSystemMetrics(SM_CXFULLSCREEN)));
  m_nY = std::clamp(m_nY, 0, std::max(0, GetSystemMetrics(SM_CYFULLSCREEN)));
}

void cWndPos::ClampSize(int minW, int minH, int maxW, int maxH) {
  if (!m_bValid) return;
  m_nW = std::clamp(m_nW, minW, maxW);
  m_nH = std::clamp(m_nH, minH, maxH);
}

void cWndPos::Set(int x, int y, int width, int height) {
  m_bValid = 1;
  m_nX = x;
  m_nY = y;
  m_nW = width;
  m_nH = height;
}

cEditConfig::cEditConfig() { SetDefault(); }

void cEditConfig::SetDefault() {
  m_strStagePath = "";
  m_nStatusBarH = 20;
  m_nToolBarH = 28;
  // The data folder's default stage (the path table's entry, spelled here because this
  // object is built before the path table exists).
  m_strNewStageTemplate = "data\\stg4\\Default.stg4_***";
  m_nNewStagePltSrc = 1;
  m_strNewStagePltFile = "";
  m_nBlockSheetPage = m_nCharaSheetPage = m_nItemSheetPage = 0;
  m_nSizeSideX = m_nSizeSideY = 0;
  m_bEvEditPlaced = 0;
  m_bEvEditBeforePlace = 1;
  m_bEvAutoWorldNo = 1;
  m_bCvUseTrans = 1;
  m_nCvTransColor = 0;
  m_bCvReplaceLine = 0;
  m_nCvLineFrom = 1;
  m_nCvLineTo = 15;
  m_bCvOverwrite = 0;
  m_strCvOutDir = "bmp\\convert";
  for (cWndPos& pos : m_WndPos) {
    pos.m_bValid = pos.m_nX = pos.m_nY = pos.m_nW = pos.m_nH = 0;
    pos.m_bShow = 1;
  }
}

void cEditConfig::SetMember(int version) {
  ClearMembers();
  if (version >= 288) {
    AddMember32(&m_nStatusBarH, 1);
    AddMember32(&m_nToolBarH, 1);
  }
  if (version >= 130) AddMember32(&m_nNewStagePltSrc, 1);
  if (version >= 95) {
    AddMember32(&m_nBlockSheetPage, 1);
    AddMember32(&m_nCharaSheetPage, 1);
    AddMember32(&m_nItemSheetPage, 1);
  }
  if (version >= 198) {
    AddMember32(&m_nSizeSideX, 1);
    AddMember32(&m_nSizeSideY, 1);
  }
  AddMember32(&m_bEvEditPlaced, 1);
  AddMember32(&m_bEvEditBeforePlace, 1);
  AddMember32(&m_bEvAutoWorldNo, 1);
  AddMember32(&m_bCvUseTrans, 1);
  AddMember32(&m_nCvTransColor, 1);
  if (version >= 87) {
    AddMember32(&m_bCvReplaceLine, 1);
    AddMember32(&m_nCvLineFrom, 1);
    AddMember32(&m_nCvLineTo, 1);
  }
  AddMember32(&m_bCvOverwrite, 1);

  if (version <= 128) AddSkipStr(1);
  if (version >= 73) AddMemberStr(&m_strStagePath, 1);
  if (version >= 130) {
    AddMemberStr(&m_strNewStageTemplate, 1);
    AddMemberStr(&m_strNewStagePltFile, 1);
  }
  if (version == 130) AddSkipStr(1);
  AddMemberStr(&m_strCvOutDir, 1);
}

int cEditConfig::Read(cDataFile* fp) {
  const int version = g_nFileVersion;
  if (!cDataRecord::Read(fp)) return 0;
  if (version >= 130) {
    const int scale = UiGetScale();
    for (int i = 0; i < EDITWND_COUNT; ++i) {
      if (!m_WndPos[i].Read(fp)) return 0;
      const sSizeLimits& lim = kLimits[i];
      m_WndPos[i].ClampSize(lim.minW, lim.minH, lim.maxW, lim.maxH);
      RescalePlace(m_WndPos[i], lim, 100, scale);
      m_WndPos[i].Clamp();
    }
  }
  if (version < 691) {
    if (version < 198) m_nSizeSideX = m_nSizeSideY = 0;
    if (version < 288) {
      m_nStatusBarH = 20;
      m_nToolBarH = 28;
    }
  }
  SyncCopies();
  return 1;
}

int cEditConfig::Write(cDataFile* fp) {
  SyncCopies();
  if (!cDataRecord::Write(fp)) return 0;
  const int scale = UiGetScale();
  for (int i = 0; i < EDITWND_COUNT; ++i) {
    // Written at 100 %, the placement in use kept as it is.
    cWndPos& pos = m_WndPos[i];
    const int32_t kept[4] = {pos.m_nX, pos.m_nY, pos.m_nW, pos.m_nH};
    RescalePlace(pos, kLimits[i], scale, 100);
    const int written = pos.Write(fp);
    pos.m_nX = kept[0];
    pos.m_nY = kept[1];
    pos.m_nW = kept[2];
    pos.m_nH = kept[3];
    if (!written) return 0;
  }
  return 1;
}

void cEditConfig::SyncCopies() {
  m_WndPos[EDITWND_COMMON_CHARA].m_bShow = m_WndPos[EDITWND_COMMON_ITEM].m_bShow =
      m_WndPos[EDITWND_COMMON_BLOCK].m_bShow;
  m_WndPos[EDITWND_STAGE_CHARA].m_bShow = m_WndPos[EDITWND_STAGE_ITEM].m_bShow = m_WndPos[EDITWND_STAGE_BLOCK].m_bShow;
}
