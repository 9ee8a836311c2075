// The drawing members of the player, the stage characters and the items.
#include <algorithm>

#include "game/engine/picture.h"
#include "game/engine/sceneplay.h"
#include "game/state/globals.h"
#include "runtime/draw/ddblt.h"

void cHero::Draw(DDSURFACEDATA* dst, int hold) { DrawWithEffect(dst, hold); }

void cHero::DrawSight(DDSURFACEDATA* dst) {
  const int kind = m_Entry.m_cView;
  if (kind == 0 || dst == nullptr || g_pScenePlay == nullptr) return;
  DDSURFACEDATA* dark = &g_pScenePlay->m_DarkSD;
  if (!HasImage(dark)) return;
  const int W = dark->nWidth, H = dark->nHeight;
  int sx = (W >> 1) - (m_State.nPicW >> 1) - m_State.nScrL;
  int sy = (H >> 1) - (m_State.nPicH >> 1) - m_State.nScrT;
  if (kind == 2 || kind == 4) {
    const int sign = GetDirSign();
    sx += sign * (m_State.nPicW >> 1) - sign * m_nSight;
  }
  sx = std::clamp(sx, 0, std::max(0, W - VIEW_W));
  sy = std::clamp(sy, 0, std::max(0, H - VIEW_H));
  DDBlt(dst, 0, 0, VIEW_W, VIEW_H, dark, sx, sy, DDBLT_SRCKEY);
}

void cChara::DrawCarriedItem(DDSURFACEDATA* dst) {
  if (m_Item.m_Entry.m_sGraphic == 0 || !IsOnScreen()) return;
  if (m_Entry.m_bTransparent || m_Item.m_Entry.m_bTransparent) return;
  ++m_nIconCount;
  if (m_nIconCount >= 64 && dst != nullptr) {
    const cEdItem& e = m_Item.m_Entry;
    DrawCharaPicture(dst, m_State.nScrL + m_State.nPicW / 2 - m_Item.m_State.nPicW / 4,
                     m_State.nScrT - m_Item.m_State.nPicH / 2, e.m_cGraphicSrc, e.m_sGraphic, e.m_sFrame);
  }
  if (m_nIconCount >= 96) m_nIconCount = 0;
}

void cItem::Draw(DDSURFACEDATA* dst, int hold) {
  if (m_Entry.m_bTransparent) return;
  const int pattern = hold ? m_Anime.GetPattern() : m_Anime.Step();
  if (dst == nullptr) return;
  cPictureSource ps;
  ps.Set(PICCLASS_ITEM, m_Entry.m_cGraphicSrc, m_nGraphic, m_Entry.m_sFrame, this, pattern);
  const OBJSTATE& st = m_State;
  const int scale = std::max<int>(1, m_Entry.m_cGiant);
  if (ps.m_bLargeTile) {
    if (ps.m_cTileScale == scale) {
      DDBlt(dst, st.nScrL, st.nScrT, st.nPicW, st.nPicH, ps.m_lpSurface, ps.m_nSrcX, ps.m_nSrcY, DDBLT_SRCKEY);
    } else {
      DDBltStretch(dst, st.nScrL, st.nScrT, st.nPicW, st.nPicH, ps.m_lpSurface, ps.m_nSrcX, ps.m_nSrcY,
                   st.nBasePicW * ps.m_cTileScale, st.nBasePicH * ps.m_cTileScale, DDBLT_SRCKEY);
    }
  } else if (scale == 1) {
    DDBlt(dst, st.nScrL, st.nScrT, st.nPicW, st.nPicH, ps.m_lpSurface, ps.m_nSrcX, ps.m_nSrcY, DDBLT_SRCKEY);
  } else {
    DDBltStretch(dst, st.nScrL, st.nScrT, st.nPicW, st.nPicH, ps.m_lpSurface, ps.m_nSrcX, ps.m_nSrcY, 32, 32,
                 DDBLT_SRCKEY);
  }
  if (m_Entry.m_cMarkDisp == 1) {
    const int m = m_Entry.m_sMarkNum;
    DDSURFACEDATA* mark = &g_DefaultSD[SHEET_MARK];
    if (scale == 1) {
      DDBlt(dst, st.nScrL, st.nScrT, 32, 32, mark, (m / 15) * 32, (m % 15) * 32, DDBLT_SRCKEY);
    } else {
      DDBltStretch(dst, st.nScrL, st.nScrT, st.nPicW, st.nPicH, mark, (m / 15) * 32, (m % 15) * 32, 32, 32,
                   DDBLT_SRCKEY);
    }
  }
}
