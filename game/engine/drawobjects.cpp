// The drawing members of the player, the stage characters and the items.
#include <algorithm>
#include <array>

#include "data/global/globals.h"
#include "game/engine/drawplay.h"
#include "game/engine/instances.h"
#include "game/engine/message.h"
#include "game/engine/picture.h"
#include "game/engine/sceneplay.h"
#include "game/engine/shot.h"
#include "game/state/globals.h"
#include "runtime/draw/ddblt.h"
#include "runtime/draw/ddfont.h"
#include "runtime/draw/ddframe.h"
#include "runtime/draw/ddinit.h"

namespace {

// Under Direct3D a picture without a surface of its own is drawn from its system-memory
// copy (18 entries on): variant 0 falls back when entry i holds none, variant 1 prefers
// the copy when it exists.
DDSURFACEDATA* PictureSurface(int i, int variant) {
  // The bound keeps the index of the copy inside the table; an entry whose copy would lie beyond
  // it uses its own surface in both variants.
  if (DDIsD3D() && i + 18 < DEFAULT_SURFACE_COUNT) {
    if (variant == 0 && !HasImage(&g_DefaultSD[i])) return &g_DefaultSD[i + 18];
    if (variant == 1 && HasImage(&g_DefaultSD[i + 18])) return &g_DefaultSD[i + 18];
  }
  return &g_DefaultSD[i];
}

}  // namespace

// Rebuilds the list of boxes that Draw shows over the player. The four arrays run in parallel
// (block, item, chara, shot), so a change of order must be made in all of them. Rebuilding also
// restarts the colour phases.
void cHero::BuildHitDisplay() {
  const cStage& st = cScenePlay::Stage();
  const int body[4] = {0, 0, m_nW, m_nH};
  auto box = [](const HITRECT2& b) { return std::array<int, 4>{b.nOfsX, b.nOfsY, b.nW, b.nH}; };
  const std::array<int, 4> rects[4] = {
      {body[0], body[1], body[2], body[3]}, box(m_ItemHitBox), box(m_CharaHitBox), box(m_ShotHitBox)};
  const int kinds[4] = {0, 2, 1, 3};
  const int modes[4] = {st.m_nHitShowBlock, st.m_nHitShowItem, st.m_nHitShowChara, st.m_nHitShowShot};
  const int colours[4] = {st.m_nHitColorBlock, st.m_nHitColorItem, st.m_nHitColorChara, st.m_nHitColorShot};
  m_HitDisplay.clear();
  for (int i = 0; i < 4; ++i) {
    const std::array<int, 4>& r = rects[i];
    // Each colour setting owns four palette entries from 208 on: setting 3 starts at 220 and Draw
    // steps through 220 to 223.
    m_HitDisplay.push_back({kinds[i], modes[i], 208 + 4 * colours[i], r[0], r[1], r[2], r[3], 0});
  }
  // Largest area first, so that a small box is drawn over a big one and stays visible. The stable
  // sort keeps boxes of equal area in the order of the arrays.
  std::stable_sort(m_HitDisplay.begin(), m_HitDisplay.end(),
                   [](const HITDISPLAY& a, const HITDISPLAY& b) { return a.nW * a.nH > b.nW * b.nH; });
}

void cHero::Draw(DDSURFACEDATA* dst, int hold) {
  DrawWithEffect(dst, hold);
  for (HITDISPLAY& d : m_HitDisplay) {
    if (d.nMode == 0) continue;
    if (dst != nullptr) {
      const int x = m_State.nScrL + m_State.nOfsX + d.nX, y = m_State.nScrT + m_State.nOfsY + d.nY;
      // At 256 colours the palette animation shades the colour; elsewhere its four
      // entries are stepped through every 8 frames.
      const bool animated = g_DD.nBpp == 8 && !DDIsD3D() && g_SystemData.m_bColorAnime;
      // The phase runs from 0 to 31, so the shift gives an offset of 0 to 3: phase 17 adds 2.
      const DWORD colour = static_cast<DWORD>(animated ? d.nColor : d.nColor + (d.nPhase >> 3));
      if (d.nMode == 1) {
        DDFillRect(dst, x, y, d.nW, d.nH, colour);
      } else {
        DDDrawFrame(dst, x, y, d.nW, d.nH, 1, colour);
      }
    }
    // Outside the test for a surface, so the colour cycle keeps its pace on frames without one. A
    // hidden box does not advance.
    if (++d.nPhase >= 32) d.nPhase = 0;
  }
}

// Lays a view-sized cut of the dark picture over the whole view, choosing the cut so that the
// picture's centre falls on the player.
void cHero::DrawSight(DDSURFACEDATA* dst) {
  const int kind = m_Entry.m_cView;
  if (kind == 0 || dst == nullptr || g_pScenePlay == nullptr) return;
  DDSURFACEDATA* dark = &g_pScenePlay->m_DarkSD;
  if (!HasImage(dark)) return;
  const int W = dark->nWidth, H = dark->nHeight;
  // With a dark picture 1280 wide and a player picture 32 wide at x 100, sx is 640 - 16 - 100 =
  // 524. The player's centre at 116 then shows source column 640, the middle.
  int sx = (W >> 1) - (m_State.nPicW >> 1) - m_State.nScrL;
  int sy = (H >> 1) - (m_State.nPicH >> 1) - m_State.nScrT;
  if (kind == 2 || kind == 4) {
    const int sign = GetDirSign();
    // Moves the centre in the facing direction by the sight less half the picture. Continuing the
    // example with sign 1 and a sight of 96, sx becomes 444 and the middle appears at x 196, 80
    // ahead of the player.
    sx += sign * (m_State.nPicW >> 1) - sign * m_nSight;
  }
  // Near an edge the cut stops at the border of the dark picture, and the centre no longer follows
  // exactly. The inner max keeps the upper bound from going negative when the picture is smaller
  // than the view.
  sx = std::clamp(sx, 0, std::max(0, W - VIEW_W));
  sy = std::clamp(sy, 0, std::max(0, H - VIEW_H));
  DDBlt(dst, 0, 0, VIEW_W, VIEW_H, dark, sx, sy, DDBLT_SRCKEY);
}

// Makes the carried item blink above its chara. In a cycle of 96 calls the count runs from 1 to
// 96, and the item shows from 64 on. The early returns freeze the count, so the cycle resumes
// where it stopped.
void cChara::DrawCarriedItem(DDSURFACEDATA* dst) {
  const cItem* item = m_Item.Get();
  if (item == nullptr || item->m_Entry.m_sGraphic == 0 || !IsOnScreen()) return;
  if (m_Entry.m_bTransparent || item->m_Entry.m_bTransparent) return;
  ++m_nIconCount;
  if (m_nIconCount >= 64 && dst != nullptr) {
    const cEdItem& e = item->m_Entry;
    // For a chara 32 wide at x 100 and an item 32 wide, x is 100 + 16 - 8 = 108; the top lies half
    // the item's height above the chara.
    DrawCharaPicture(dst, m_State.nScrL + m_State.nPicW / 2 - item->m_State.nPicW / 4,
                     m_State.nScrT - item->m_State.nPicH / 2, e.m_cGraphicSrc, e.m_sGraphic, e.m_sFrame);
  }
  if (m_nIconCount >= 96) m_nIconCount = 0;
}

void cItem::Draw(DDSURFACEDATA* dst, int hold) {
  if (m_Entry.m_bTransparent) return;
  // Stepped before the test for a surface, so the animation goes on in frames that are not drawn;
  // hold shows the current pattern without stepping.
  const int pattern = hold ? m_Anime.GetPattern() : m_Anime.Step();
  if (dst == nullptr) return;
  cPictureSource ps;
  ps.Set(PICCLASS_ITEM, m_Entry.m_cGraphicSrc, m_nGraphic, m_Entry.m_sFrame, this, pattern);
  const OBJSTATE& st = m_State;
  const int scale = std::max<int>(1, m_Entry.m_cGiant);
  // A large tile is stored already enlarged by its own scale. If that equals the item's scale it
  // is copied as it is; otherwise the enlarged source is stretched: a base of 32 at tile scale 2
  // is read as 64 by 64.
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
  // Drawn after the picture so that the mark lies on top. Marks run down the sheet, 15 to a
  // column: mark 17 is at x 32, y 64.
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

// A shot takes its cell from the shot sheets and animates through m_Anime; a sword takes its frame
// from m_nFrame, so hold makes no difference to it here.
void cShot::Draw(DDSURFACEDATA* dst, int hold) {
  if (m_Param.m_bTransparent) return;
  const bool d = DDIsD3D() && PlayVideoStretch() != 0;
  const OBJSTATE& st = m_State;
  const bool giant = m_Param.m_cGiant > 1;
  if (m_bShot) {
    const int pattern = hold ? m_Anime.GetPattern() : m_Anime.Step();
    if (dst == nullptr) return;
    // Graphics run down the sheet, 30 to a column, and each column is two cells of 16 wide:
    // graphic 31 with pattern 1 is at x 48, y 16.
    const int sx = (pattern + 2 * (m_nGraphic / 30)) * 16, sy = (m_nGraphic % 30) * 16;
    const int sheet = SHEET_SHOT + (m_nFacing != 0 ? 1 : 0);
    if (!giant) {
      DDBlt(dst, st.nScrL, st.nScrT, st.nPicW, st.nPicH, PictureSurface(sheet, 0), sx, sy, DDBLT_SRCKEY);
    } else {
      DDBltStretch(dst, st.nScrL, st.nScrT, st.nPicW, st.nPicH, PictureSurface(sheet, d ? 0 : 1), sx, sy, st.nBasePicW,
                   st.nBasePicH, DDBLT_SRCKEY);
    }
    return;
  }
  const cDbSwordFrame* f = SwordFrame(m_Param.m_cMoveType, m_nFrame);
  if (dst == nullptr || f == nullptr) return;
  // Each move type has four surfaces: the facing picks one of a pair, and giant swords use the
  // second pair unless Direct3D stretches. Type 2 with a nonzero facing gives 9, or 11 for such a
  // giant.
  const int base = 4 * std::max(0, static_cast<int>(m_Param.m_cMoveType)) + (m_nFacing != 0 ? 1 : 0);
  V<DDSURFACEDATA>& swords = g_SwordBmp.vSurface;
  const int k = (giant && !d) ? base + 2 : base;
  if (k < 0 || k >= swords.Size()) return;
  DDSURFACEDATA* sd = &swords[static_cast<size_t>(k)];
  if (!giant) {
    DDBlt(dst, st.nScrL, st.nScrT, st.nPicW, st.nPicH, sd, f->m_nSrcX, f->m_nSrcY, DDBLT_SRCKEY);
  } else {
    DDBltStretch(dst, st.nScrL, st.nScrT, st.nPicW, st.nPicH, sd, f->m_nSrcX, f->m_nSrcY, st.nBasePicW, st.nBasePicH,
                 DDBLT_SRCKEY);
  }
}

void DrawMessageWindow(cMessage& msg, DDSURFACEDATA* dest, int x, int y) {
  // The scene's frame when the message list is updated without a destination.
  if (dest == nullptr && g_pScenePlay != nullptr) dest = g_pScenePlay->FrameSurface();
  if (dest == nullptr) return;
  switch (msg.m_nKind) {
    case MSGKIND_TEXT: {
      DDSURFACEDATA* sd = msg.m_lpSurface;
      // A lost surface has to be rendered again before it is copied, or the window would show
      // stale contents. The flag is cleared so that this happens once per loss.
      if (sd != nullptr && sd->bLost) {
        msg.Render();
        sd->bLost = 0;
      }
      if (msg.m_strText.c_str()[0] == 0 || sd == nullptr) return;
      // While opening, just the frame is drawn and the text waits. At count 5 a window 200 wide is
      // drawn 100 wide, starting at x + 50, so it grows evenly to both sides.
      if (msg.m_bOpening && msg.m_dOpenCount < 10) {
        // The window frame grows from the window's centre while it opens.
        cFont* font = MessageFont();
        const double f = msg.m_dOpenCount * 0.1;
        const int w = msg.m_nW, h = msg.m_nH;
        if (font != nullptr) {
          font->DrawWindow(dest, static_cast<int>(x + w / 2 - f * w / 2), static_cast<int>(y + h / 2 - f * h / 2),
                           static_cast<int>(f * w), static_cast<int>(f * h));
        }
        return;
      }
      DDBlt(dest, x, y, msg.m_nW, msg.m_nH, sd, 0, 0, DDBLT_SRCKEY);
      break;
    }
    case MSGKIND_PICTURE:
      DrawCharaPicture(dest, x, y, msg.m_nPicKind, msg.m_nPicNo, msg.m_nPicOffset);
      break;
    case MSGKIND_ONEUP:
      DDBlt(dest, x, y, 16, 16, &g_DefaultSD[SHEET_ACCESSORY], 0, 48, DDBLT_SRCKEY);
      break;
    default:
      break;
  }
}
