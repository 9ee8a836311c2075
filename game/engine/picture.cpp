/*
 * Turns a picture's kind, number and frame into a sheet and a source position, and draws icons and
 * block cells from them. Most sheets come from one shared surface table, while special chara
 * bitmaps have their own list and may use tiles larger than 32 pixels. cPictureSource::Set records
 * the first and second copy of a sheet and then picks the one to draw from by the device and the
 * stretch option. The figure methods at the end work out the graphic shift, the blend and the
 * animation pattern to show.
 */
#include "game/engine/picture.h"

#include <algorithm>
#include <climits>

#include "game/engine/gameservices.h"
#include "game/engine/instances.h"
#include "game/engine/objects.h"
#include "game/state/globals.h"
#include "runtime/draw/ddblt.h"
#include "runtime/draw/ddinit.h"

namespace {

DDSURFACEDATA* g_lpMarkLargeSD = &g_DefaultSD[SHEET_MARK_2];

DDSURFACEDATA* Sheet(int n) { return &g_DefaultSD[n]; }

// Direct3D with the video-stretch option draws from the first copies.
bool DrawsFirstCopy() { return DDIsD3D() && PlayVideoStretch() != 0; }

// Surface k of the special chara bitmaps; a bad entry takes the checked path.
DDSURFACEDATA* SpecialSurface(int k) { return &g_SpCharaBmp.vSurface.At(k); }

}  // namespace

// The range keeps 16 / k between 1 and 16, so the tile arithmetic never divides by zero.
int ClampTileScale(int k) { return std::clamp(k, 1, 16); }

bool HasImage(const DDSURFACEDATA* lpSD) {
  return lpSD != nullptr && (lpSD->lpDT != nullptr || lpSD->lpDD != nullptr) && lpSD->nWidth > 0 && lpSD->nHeight > 0;
}

void cPictureSource::Set(int cls, int kind, int n, int f, const cObj* obj, int p) {
  m_bLargeTile = 0;
  m_cTileScale = 1;
  // Only figures are mirrored; with another class or a null object the facing stays 0.
  const int facing = (cls == PICCLASS_FIGURE && obj != nullptr && obj->m_nFacing != 0) ? 1 : 0;
  switch (kind) {
    case PIC_BLOCK:
      m_lpSurface = m_lpSurfaceFlip = Sheet(SHEET_BLOCK);
      m_lpSurface2 = m_lpSurface2Flip = Sheet(SHEET_BLOCK_2);
      // Cells run down a column of 15 before moving right: n = 47 gives x = 3 * 32 = 96 and y = 2
      // * 32 = 64.
      m_nSrcX = (n / 15) * 32;
      m_nSrcY = (n % 15) * 32;
      break;
    case PIC_CHARA: {
      const int s = n / 15;
      int x = 0;
      // Graphic numbers beyond the eight sheets (or below 0) and negative frames fall
      // back like a cell beyond the sheet's edge: nothing outside the table is read.
      bool bad = s < 0 || s >= CHARA_SHEETS;
      const int sheet = bad ? 0 : s;
      if (cls == PICCLASS_FIGURE) {
        // Each chara sheet takes two neighbouring table entries, one per facing, so 1 - facing
        // selects the opposite one for the flipped surfaces.
        m_lpSurface = Sheet(SHEET_CHARA + 2 * sheet + facing);
        m_lpSurface2 = Sheet(SHEET_CHARA_2 + 2 * sheet + facing);
        m_lpSurfaceFlip = Sheet(SHEET_CHARA + 2 * sheet + (1 - facing));
        m_lpSurface2Flip = Sheet(SHEET_CHARA_2 + 2 * sheet + (1 - facing));
        x = (f + p) * 32;
      } else {
        // Outside figures the frame itself carries the facing: frames from 20 on read the second
        // sheet of the pair, so frame 23 reads x = 3 * 32 = 96 there.
        const int mirror = f >= 20 ? 1 : 0;
        m_lpSurface = Sheet(SHEET_CHARA + 2 * sheet + mirror);
        m_lpSurface2 = Sheet(SHEET_CHARA_2 + 2 * sheet + mirror);
        x = (mirror ? f - 20 : f) * 32;
      }
      const int y = (n % 15) * 32;
      // Division truncates towards zero, so n = -1 still gives sheet 0 and is caught only here, by
      // its y of -32.
      if (x < 0 || y < 0 || x >= m_lpSurface->nWidth || y >= m_lpSurface->nHeight) bad = true;
      if (bad) {
        m_lpSurface = m_lpSurfaceFlip = Sheet(SHEET_CHARA);
        m_lpSurface2 = m_lpSurface2Flip = Sheet(SHEET_CHARA_2);
        m_nSrcX = m_nSrcY = 0;
      } else {
        m_nSrcX = x;
        m_nSrcY = y;
      }
      break;
    }
    case PIC_ITEM:
      m_lpSurface = m_lpSurfaceFlip = Sheet(SHEET_ITEM);
      m_lpSurface2 = m_lpSurface2Flip = Sheet(SHEET_ITEM_2);
      // An item's column is 64 pixels wide and holds two cells side by side; p moves to the second
      // for the item class alone.
      m_nSrcX = (n / 15) * 64 + (cls == PICCLASS_ITEM ? p * 32 : 0);
      m_nSrcY = (n % 15) * 32;
      break;
    case PIC_SHOT:
      if (cls == PICCLASS_FIGURE) {
        // Shots have a single copy, so both surface pointers name the same sheet and the choice at
        // the end makes no difference.
        m_lpSurface = m_lpSurface2 = Sheet(SHEET_SHOT32 + facing);
        m_lpSurfaceFlip = m_lpSurface2Flip = Sheet(SHEET_SHOT32 + 1 - facing);
      } else {
        m_lpSurface = m_lpSurface2 = Sheet(SHEET_SHOT32);
      }
      // Shot sheets have 30 rows: n = 65 gives x = 2 * 64 = 128 and y = 5 * 32 = 160.
      m_nSrcX = (n / 30) * 64;
      m_nSrcY = (n % 30) * 32;
      break;
    case PIC_SPECIAL: {
      // Entries count from 1 and own four surfaces each: the first copy in both facings, then the
      // second copy in both. Entry 3 starts at surface 8, while the database record below is
      // indexed by n itself.
      const int base = 4 * (n - 1);
      int g = f;
      if (cls == PICCLASS_FIGURE) {
        m_lpSurface = SpecialSurface(base + facing);
        m_lpSurface2 = SpecialSurface(base + 2 + facing);
        m_lpSurfaceFlip = SpecialSurface(base + 1 - facing);
        m_lpSurface2Flip = SpecialSurface(base + 3 - facing);
        g = f + p;
      } else {
        m_lpSurface = SpecialSurface(base);
        m_lpSurface2 = SpecialSurface(base + 2);
      }
      const cDbBmpCharaExc& e = g_Database.m_vBmpCharaExc.At(n);
      if (e.m_bGiant) {
        const int k = ClampTileScale(e.m_nGiantSize);
        // Giant tiles span k cells each way, leaving r whole tiles to a row. With k = 3, r is 5
        // and a tile is 96 pixels, so g = 7 gives x = 2 * 96 = 192 and y = 96.
        const int r = 16 / k;
        m_bLargeTile = 1;
        m_cTileScale = static_cast<int8_t>(k);
        m_nSrcX = (g % r) * 32 * k;
        m_nSrcY = (g / r) * 32 * k;
      } else {
        m_nSrcX = (g % 16) * 32;
        m_nSrcY = (g / 16) * 32;
      }
      break;
    }
    default:
      break;
  }
  if (DrawsFirstCopy()) {
    m_lpDraw = m_lpSurface;
    m_lpDrawFlip = m_lpSurfaceFlip;
  } else {
    m_lpDraw = m_lpSurface2;
    m_lpDrawFlip = m_lpSurface2Flip;
  }
}

// Draws the picture as a 16 x 16 icon, shrinking the source cell where needed. It works out its
// own source instead of using cPictureSource, so the stretch option has no influence on the copy
// it reads.
void DrawCharaPicture(DDSURFACEDATA* lpDstSD, int x, int y, int kind, int n, int f) {
  switch (kind) {
    case PIC_BLOCK:
      DDBltStretch(lpDstSD, x, y, 16, 16, Sheet(SHEET_BLOCK_2), (n / 15) * 32, (n % 15) * 32, 32, 32, DDBLT_SRCKEY);
      break;
    case PIC_CHARA: {
      const int s = n / 15;
      // A number outside the sheets draws nothing here, whereas cPictureSource::Set falls back to
      // the first cell.
      if (s < 0 || s >= CHARA_SHEETS) return;
      DDBltStretch(lpDstSD, x, y, 16, 16, Sheet(SHEET_CHARA_2 + 2 * s), f * 32, (n % 15) * 32, 32, 32, DDBLT_SRCKEY);
      break;
    }
    case PIC_ITEM:
      // The small item sheet already holds 16-pixel icons, so nothing is stretched; its columns
      // are still 32 pixels apart but its rows only 16.
      DDBlt(lpDstSD, x, y, 16, 16, Sheet(SHEET_ITEM_MINI), (n / 15) * 32, (n % 15) * 16, DDBLT_SRCKEY);
      break;
    case PIC_SHOT:
      DDBltStretch(lpDstSD, x, y, 16, 16, Sheet(SHEET_SHOT32), (n / 30) * 64, (n % 30) * 32, 32, 32, DDBLT_SRCKEY);
      break;
    case PIC_SPECIAL: {
      DDSURFACEDATA* sd = SpecialSurface(4 * (n - 1) + 2);
      const cDbBmpCharaExc& e = g_Database.m_vBmpCharaExc.At(n);
      if (e.m_bGiant) {
        const int k = ClampTileScale(e.m_nGiantSize);
        const int r = 16 / k;
        DDBltStretch(lpDstSD, x, y, 16, 16, sd, (f % r) * 32 * k, (f / r) * 32 * k, 32 * k, 32 * k, DDBLT_SRCKEY);
      } else {
        DDBltStretch(lpDstSD, x, y, 16, 16, sd, (f % 16) * 32, (f / 16) * 32, 32, 32, DDBLT_SRCKEY);
      }
      break;
    }
    default:
      break;
  }
}

void cBlockType::Draw(DDSURFACEDATA* lpDstSD, int x, int y) {
  cPictureSource ps;
  ps.Set(PICCLASS_OTHER, m_Block.m_cGraphicSrc, m_Block.m_sGraphic, m_Block.m_sFrame, nullptr, 0);
  DDBlt(lpDstSD, x, y, 32, 32, ps.m_lpSurface, ps.m_nSrcX, ps.m_nSrcY, DDBLT_SRCKEY);
  // The mark is drawn second so that it lies over the block's picture.
  if (m_Block.m_cMarkDisp == 1) {
    const int m = m_Block.m_sMarkNum;
    DDBlt(lpDstSD, x, y, 32, 32, Sheet(SHEET_MARK), (m / 15) * 32, (m % 15) * 32, DDBLT_SRCKEY);
  }
}

void SelectEffectSurfaces() {
  const bool d = DrawsFirstCopy();
  // The choice is stored, so EffectMarkSheet keeps returning the same sheet after a change of
  // device or stretch option until this runs again.
  g_lpMarkLargeSD = Sheet(d ? SHEET_MARK : SHEET_MARK_2);
}
DDSURFACEDATA* EffectMarkSheet() { return g_lpMarkLargeSD; }

// ---- figures ----

int cCharaBase::GetPictureBase(cPictureSource& ps) {
  int base = m_Entry.m_sGraphicShift;
  // The animation set is looked up only when one of the three states can add a shift; shifts of
  // states that hold together add up.
  if (m_Entry.m_cFlight != 0 || m_Entry.m_cBlock != 0 || m_Entry.m_cInvincible != 0) {
    const cDbAnimeSet& set = g_Database.m_vAnimeSet.At(m_Entry.m_sAnimeSet);
    if (m_Entry.m_cFlight != 0) base += set.m_nShiftFlight;
    if (m_Entry.m_cBlock != 0) base += set.m_nShiftBlock;
    if (m_Entry.m_cInvincible != 0) base += set.m_nShiftInvincible;
  }
  // Cleared first because the source may still carry the blend of an earlier call.
  ps.m_bBlend = 0;
  if (m_Entry.m_cInvincible != 0 && DDIsD3D() && g_SystemData.m_bInvincibleEffect && m_Entry.m_cInvincibleEffect != 0) {
    const sInvincibleTint t = GameServices().InvincibleTint(m_Entry.m_cInvincibleEffect);
    ps.m_bBlend = 1;
    ps.m_dwBlendColor = t.dwColor;
    ps.m_nBlendOp = t.nOp;
  }
  return base;
}

int cCharaBase::GetCurrentPattern(int peek) {
  if (!peek) {
    // The base animation advances even while a run covers it, so it does not resume from where it
    // was hidden. With peek set nothing moves, and the same pattern can be read again.
    m_Anime.Step();
    for (auto it = m_lAnimeRuns.begin(); it != m_lAnimeRuns.end();) {
      if (it->bSuspended) {
        ++it;
        continue;
      }
      if (it->Player.Step() == ANIME_END) {
        it = m_lAnimeRuns.erase(it);
      } else {
        // A count falls by one per step and may go below 0; suspended runs neither step nor count.
        --it->nCount;
        ++it;
      }
    }
  }
  ANIMERUN* cand = nullptr;
  int best = INT_MAX;
  bool hold = false;
  for (ANIMERUN& r : m_lAnimeRuns) {
    if (r.bSuspended) continue;
    const int c = r.nCount;
    if (hold) {
      // Once two scheduled runs at or below 0 have been met, only a count closer to 0 can replace
      // the choice. Counts 5, -3, -1, -2 in list order pick 5, then -3, then -1, and -2 no longer
      // changes it.
      if (c <= 0 && best <= 0 && c > best) {
        cand = &r;
        best = c;
      }
    } else if (r.bScheduled) {
      if (c <= 0 && best <= 0) {
        cand = &r;
        best = c;
        hold = true;
      } else if (c < best) {
        cand = &r;
        best = c;
      }
    } else if (cand == nullptr) {
      cand = &r;
      // An unscheduled run is taken only when nothing was chosen before it, and this value lets a
      // later scheduled run with any smaller count displace it.
      best = INT_MAX;
    }
  }
  if (cand != nullptr) return cand->Player.GetPattern();
  return m_Anime.GetPattern();
}
