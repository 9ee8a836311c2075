// One frame of the play scene composed from its layers, and the routines only the frame
// uses: background scrolling and tiling, the block layer, the status bar and the time limit.
#include "game/engine/drawplay.h"

#include <algorithm>
#include <cmath>

#include "data/global/globals.h"
#include "game/engine/instances.h"
#include "game/engine/picture.h"
#include "game/engine/sceneplay.h"
#include "game/engine/screffect.h"
#include "game/state/gamemode.h"
#include "game/state/globals.h"
#include "platform/core/text.h"
#include "runtime/draw/ddbatch.h"
#include "runtime/draw/ddblt.h"
#include "runtime/draw/ddfont.h"
#include "runtime/draw/ddframe.h"
#include "runtime/draw/ddinit.h"
#include "runtime/draw/ddpresent.h"
#include "runtime/system/timers.h"

namespace {

// Matched by equality alone in DrawStatusBar, so 999998 lives still print as a plain number.
constexpr int kLivesUnlimited = 999999;
// Layer i takes its picture from sheet SHEET_BACK + i, so backgrounds past the eighth are neither
// scrolled nor drawn.
constexpr int kBackLayers = 8;

// Characters of a text, a double-byte character counting once.
int CharCount(const char* text) {
  int n = 0;
  for (const BYTE* p = reinterpret_cast<const BYTE*>(text); *p != 0; ++p, ++n) {
    // A lead byte takes its trail byte with it. The test for a following 0 keeps a text cut off
    // after a lead byte from stepping over its terminator.
    if (IsDBCSLeadByte(*p) && p[1] != 0) ++p;
  }
  return n;
}

// The % operator keeps the sign of v, so a negative remainder is lifted by one size: Wrap(-5, 32)
// gives 27. The size must not be 0.
int Wrap(int v, int size) {
  v %= size;
  return v < 0 ? v + size : v;
}

}  // namespace

// The index is not checked against the table, so pass one of the PLAY_FONT constants and test the
// result for null.
cFont* PlayFont(int i) {
  cFont* fonts = GameServices().PlayFonts();
  return fonts != nullptr ? &fonts[i] : nullptr;
}

// A percent entry compares the share, any other entry the bare value. With a limit of 25, 30 of
// 120 is exactly 25 percent and warns, while 31 of 120 does not.
bool StatusBarWarning(int i, int value, int maximum) {
  const V<cSysStatusItem>& items = g_SystemData.m_vStatusItem;
  if (i < 0 || i >= items.Size()) return false;
  const cSysStatusItem& e = items[static_cast<size_t>(i)];
  if (e.m_bPercent) {
    // A maximum of 0 (set by a status operation) counts as an empty bar.
    const double percent = maximum > 0 ? value * 100.0 / maximum : 0.0;
    return e.m_nBarLimit >= percent;
  }
  return value <= e.m_nBarLimit;
}

// Works in two passes, because the gap is known only after all widths are summed. HP and SP shown
// as symbols take 66 dots each, so the gap is (638 - 132) / 3 = 168 and the entries start at 168
// and 402. Both arrays need room for STATUS_ITEM_COUNT values.
int StatusBarLayout(const V<cSysStatusItem>& items, int* x, int* width) {
  int n = 0, sum = 0;
  const int count = std::min(items.Size(), STATUS_ITEM_COUNT);
  for (int i = 0; i < STATUS_ITEM_COUNT; ++i) width[i] = x[i] = 0;
  for (int i = 0; i < count; ++i) {
    const cSysStatusItem& e = items[static_cast<size_t>(i)];
    if (!e.m_bShow) continue;
    ++n;
    int w = e.m_bSymbol ? 16 : 16 * CharCount(e.m_strText.c_str());
    // The widths must agree with what DrawStatusBar paints: 16 dots per symbol or character, and
    // 50 for a gauge.
    w += (i == STATUS_HP || i == STATUS_SP) ? 50 : 16 * e.m_nDigits;
    width[i] = w;
    sum += w;
  }
  if (n == 0) return 0;
  const int gap = (638 - sum) / (n + 1);
  int at = gap;
  for (int i = 0; i < count; ++i) {
    if (!items[static_cast<size_t>(i)].m_bShow) continue;
    x[i] = at;
    at += width[i] + gap;
  }
  return gap;
}

// Only the first tile of a row or column is cut by the offset; the later ones start at source 0.
// With w 256 and ox 100 the tiles start at 0, 156 and 412, and the last runs to 668, so blit must
// cope with tiles crossing the screen edge. The offsets must lie in 0..w-1 and 0..h-1, or a tile
// would have no positive size.
int TileLayer(int w, int h, int ox, int oy, const std::function<void(int, int, int, int, int, int)>& blit) {
  if (w <= 0 || h <= 0) return 0;
  int tiles = 0;
  int y = 0, sy = oy, steps = 0;
  while (y < VIEW_H && steps++ < 1000) {
    const int th = h - sy;
    int x = 0, sx = ox, across = 0;
    while (x < VIEW_W && across++ < 1000) {
      const int tw = w - sx;
      blit(x, y, sx, sy, tw, th);
      ++tiles;
      x += tw;
      sx = 0;
    }
    y += th;
    sy = 0;
  }
  return tiles;
}

// ---- the frame ----

DDSURFACEDATA* cScenePlay::FrameSurface() const {
  // A null result tells the callers to run their logic without painting. A set m_lpFrameSD
  // redirects the frame away from the back buffer.
  if (!g_DD.bInitialized) return nullptr;
  return m_lpFrameSD != nullptr ? m_lpFrameSD : &BackBufferSD;
}

// Paints from back to front, so the order of the calls is the stacking order. It also moves state:
// background offsets advance, the player's death is decided and dead charas are removed here, so a
// second call in one frame would step these twice.
void cScenePlay::Draw(int full, int frozen, int warn, int hint) {
  // Headless without the drawing layer the frame runs its game logic and draws nothing
  // (the layer's operations do nothing on a surface without an image).
  DDSURFACEDATA* dst = FrameSurface();
  // The picture and effect drawers are handed a real surface even when dst is null; the other
  // layers get dst and test it themselves.
  DDSURFACEDATA* frame = dst != nullptr ? dst : &BackBufferSD;
  // Losing either sheet rebuilds both, and clearing both flags afterwards keeps the rebuild from
  // repeating in the next frame.
  if (dst != nullptr && (g_DefaultSD[SHEET_SHOT32].bLost || g_DefaultSD[SHEET_SHOT32_MIRROR].bLost)) {
    BuildShotSheets();
    g_DefaultSD[SHEET_SHOT32].bLost = g_DefaultSD[SHEET_SHOT32_MIRROR].bLost = 0;
  }
  if (dst != nullptr) BeginScreenEffectFrame(*this);

  UpdateBgScroll();
  DrawBackground(dst, 0);
  // This early exit skips everything between the backgrounds and the screen colour, so objects,
  // messages, the time limit and the palette cycling do not step either.
  if (!full && m_nState == 3 && g_SystemData.m_bHideObjOnPause) {
    DrawBackground(dst, 1);
    DrawScreenColor(frozen);
    return;
  }
  DrawPictures(frame, 0, frozen);
  DrawBlockLayer(dst, 0);

  // With depths in use, pass 0 is painted first and a higher m_cZ lies on top. Without them a
  // single pass takes every object in list order.
  const bool depth = Stage().m_bUseZ != 0;
  const int passes = depth ? kDepths : 1;
  auto drawItem = [&](cItem& item) {
    if (!item.m_bPresent) return;
    item.UpdateScreenRect();
    item.Draw(dst, frozen);
  };
  // The only change a chara's draw makes to the list is its own removal.
  auto drawChara = [&](std::list<cChara>::iterator it) {
    if (!it->m_bRemoved && DrawChara(*it, frozen) == 1) {
      // While a modal wait holds the game thread, the chara goes only where the walk
      // in progress leaves a tombstone; otherwise the next full frame removes it.
      if (!m_bInModalWait || m_nWalkDepth > 0) RemoveChara(it);
    }
  };
  uint32_t sortedFor = m_nObjectsMade - 1;  // the set-up whose objects the depth lists hold
  for (int p = 0; p < passes; ++p) {
    // The player goes down before the items and charas of the same depth, so those cover him.
    if (!g_vPlayHero.empty() && (!depth || p == g_vPlayHero[0].m_Entry.m_cZ)) DrawPlayer(frozen);
    // The starting value is one off the count, which forces a sort in the first pass. Later passes
    // sort again only if the count has moved, and the test follows DrawPlayer so that a change
    // made there is seen before the lists are read.
    if (depth && sortedFor != m_nObjectsMade) {
      SortByDepth();
      sortedFor = m_nObjectsMade;
    }
    if (dst != nullptr) {
      DDBatchBegin(1);
      DDBatchRegisterSurface(&g_DefaultSD[SHEET_MARK]);
    }
    if (depth) {
      for (cItem* item : m_DepthItems[static_cast<size_t>(p)]) drawItem(*item);
    } else {
      for (cItem& item : g_lPlayItem) drawItem(item);
    }
    // The item batch is closed before the charas are drawn, which keeps items beneath them.
    if (dst != nullptr) DDBatchFlush();
    if (depth) {
      for (const auto it : m_DepthCharas[static_cast<size_t>(p)]) drawChara(it);
    } else {
      // The iterator is advanced before the call because drawChara may take the current chara out
      // of the list.
      for (auto it = g_lPlayChara.begin(); it != g_lPlayChara.end();) drawChara(it++);
    }
    DrawShots(dst, depth ? p : -1, frozen);
  }
  DrawBlockLayer(dst, 1);
  DrawBackground(dst, 1);
  if (!g_vPlayHero.empty()) g_vPlayHero[0].DrawSight(dst);
  DrawPictures(frame, 1, frozen);
  DrawEffectInstances(*this, frame, frozen);
  UpdateMessages(frozen, dst);
  RunScreenEffect(frozen);
  DrawStatusBar(dst);
  DrawTimeLimit(dst, warn);
  if (hint) DrawHint(dst);
  GameServices().CyclePalette();
  DrawScreenColor(frozen);
}

// The lists hold pointers and iterators into the object lists, so they go stale when an object is
// erased. An object whose depth is outside 0..kDepths-1 lands in no list and is not drawn.
void cScenePlay::SortByDepth() {
  for (auto& items : m_DepthItems) items.clear();
  for (auto& charas : m_DepthCharas) charas.clear();
  for (cItem& item : g_lPlayItem) {
    const int z = item.m_Entry.m_cZ;
    if (z >= 0 && z < kDepths) m_DepthItems[static_cast<size_t>(z)].push_back(&item);
  }
  for (auto it = g_lPlayChara.begin(); it != g_lPlayChara.end(); ++it) {
    const int z = it->m_Entry.m_cZ;
    if (z >= 0 && z < kDepths) m_DepthCharas[static_cast<size_t>(z)].push_back(it);
  }
}

// A p of -1 takes the shots of every depth.
void cScenePlay::DrawShots(DDSURFACEDATA* dst, int p, int frozen) {
  if (dst != nullptr) DDBatchBegin(0);
  const double l = m_ScrollX.m_dPos, t = m_ScrollY.m_dPos;
  for (cShot& s : m_ShotList) {
    if (p >= 0 && s.m_Param.m_cZ != p) continue;
    // Shots outside the view are left out by their stage coordinates. At a horizontal scroll of
    // 100, a shot with m_dX 740 is skipped and one with m_dRight 100 is kept.
    if (s.m_dRight < l || s.m_dX >= l + VIEW_W || s.m_dBottom < t || s.m_dY >= t + VIEW_H) continue;
    s.UpdateScreenRect();
    s.Draw(dst, frozen);
  }
  if (dst != nullptr) DDBatchFlush();
}

// Needs a player in g_vPlayHero. A dead one shows only its body, and once DrawBody reports a
// nonzero result the outcome of the death is decided.
void cScenePlay::DrawPlayer(int frozen) {
  cHero& h = g_vPlayHero[0];
  DDSURFACEDATA* dst = FrameSurface();
  h.UpdateScreenRect();
  if (h.m_bDead) {
    if (h.DrawBody(dst, frozen)) DecidePlayerDeath();
    return;
  }
  h.Draw(dst, frozen);
  h.DrawHpGauge(dst);
  h.DrawSpGauge(dst);
}

// Only a dead chara can give a nonzero result, passed on from DrawBody; Draw takes a 1 as the sign
// to remove it.
int cScenePlay::DrawChara(cChara& c, int frozen) {
  DDSURFACEDATA* dst = FrameSurface();
  if (c.m_bDead) {
    c.UpdateScreenRect();
    return c.DrawBody(dst, frozen);
  }
  if (!c.m_bPresent) {
    // An absent chara paints nothing, yet its running effect still steps, so the effect can reach
    // its end.
    if (c.m_CharaEffect.m_sIndex != 0) {
      c.UpdateScreenRect();
      c.GetCurrentPattern(frozen);
      c.StepCharaEffect(frozen);
    }
    return 0;
  }
  c.UpdateScreenRect();
  // A transparent chara steps its effect without painting the figure. Its gauges still show, but
  // its carried item does not.
  if (c.m_Entry.m_bTransparent) {
    c.GetCurrentPattern(frozen);
    c.StepCharaEffect(frozen);
  } else {
    c.DrawWithEffect(dst, frozen);
  }
  c.DrawHpGauge(dst);
  c.DrawSpGauge(dst);
  if (!c.m_Entry.m_bTransparent) c.DrawCarriedItem(dst);
  return 0;
}

void cScenePlay::UpdateBgScroll() {
  V<cEdBack>& backs = Stage().m_vBack;
  for (int i = 0; i < backs.Size() && i < kBackLayers; ++i) {
    cEdBack& b = backs[static_cast<size_t>(i)];
    const DDSURFACEDATA& sd = g_DefaultSD[SHEET_BACK + i];
    // The offset is brought back by one picture width at most, which is enough while a step is no
    // larger than the picture. At width 640, offset 2 and scroll 5 the result is -3, then 637.
    if (b.m_bAutoScrollX && sd.nWidth > 0) {
      b.m_dOffsetX -= b.m_dScrollX;
      if (b.m_dOffsetX < 0) b.m_dOffsetX += sd.nWidth;
      if (b.m_dOffsetX >= sd.nWidth) b.m_dOffsetX -= sd.nWidth;
    }
    if (b.m_bAutoScrollY && sd.nHeight > 0) {
      b.m_dOffsetY -= b.m_dScrollY;
      if (b.m_dOffsetY < 0) b.m_dOffsetY += sd.nHeight;
      if (b.m_dOffsetY >= sd.nHeight) b.m_dOffsetY -= sd.nHeight;
    }
  }
}

void cScenePlay::DrawBackground(DDSURFACEDATA* dst, int key) {
  if (dst == nullptr) return;
  const V<cEdBack>& backs = Stage().m_vBack;
  bool any = false;
  // Front layers count here too, so a stage with nothing but front layers passes this test and
  // gets its plain fill at the end of the back pass.
  for (const cEdBack& b : backs) any = any || b.m_bShowAtStart;
  if (key == 0 && !any) {
    DDFillRect(dst, 0, 0, VIEW_W, VIEW_H, 16);
    return;
  }
  bool drawn = false;
  DDBatchBegin(0);
  for (int i = 0; i < backs.Size() && i < kBackLayers; ++i) {
    const cEdBack& b = backs[static_cast<size_t>(i)];
    if (b.m_bFront != key || !b.m_bShowAtStart) continue;
    if (b.m_bUseColor) {
      DDFillRect(dst, 0, 0, VIEW_W, VIEW_H, static_cast<DWORD>(b.m_nColor));
      drawn = true;
      continue;
    }
    DDSURFACEDATA* sd = &g_DefaultSD[SHEET_BACK + i];
    if (!HasImage(sd)) continue;
    const double px = m_ScrollX.m_dPos, py = m_ScrollY.m_dPos;
    // An auto-scrolling layer follows the view dot for dot on top of its own offset. For any other
    // layer m_dScrollX is a ratio: 200 dots past the margin at 0.5 give an offset of 100.
    const int ox = b.m_bAutoScrollX ? static_cast<int>(b.m_dOffsetX + px - GRID_MARGIN_DOTS)
                                    : static_cast<int>((static_cast<int>(px + 0.5) - GRID_MARGIN_DOTS) * b.m_dScrollX);
    const int oy = b.m_bAutoScrollY ? static_cast<int>(b.m_dOffsetY + py - GRID_MARGIN_DOTS)
                                    : static_cast<int>((static_cast<int>(py + 0.5) - GRID_MARGIN_DOTS) * b.m_dScrollY);
    // The first picture of the back pass may cover the old frame completely; everything above it
    // uses the colour key so that the layers below show through.
    const DWORD flags = (key == 1 || drawn) ? DDBLT_SRCKEY : DDBLT_OPAQUE;
    TileLayer(sd->nWidth, sd->nHeight, Wrap(ox, sd->nWidth), Wrap(oy, sd->nHeight),
              [&](int x, int y, int sx, int sy, int tw, int th) { DDBlt(dst, x, y, tw, th, sd, sx, sy, flags); });
    drawn = true;
  }
  DDBatchFlush();
  if (key == 0 && !drawn) DDFillRect(dst, 0, 0, VIEW_W, VIEW_H, 16);
}

// The view holds 20 x 15 cells of 32 dots, and one more each way covers the part cells at the
// edges. At scroll 100 the first column is 3 and its phase 4, so it is drawn from x -4 and the
// last from 636.
void cScenePlay::DrawBlockLayer(DDSURFACEDATA* dst, int key) {
  const int px = static_cast<int>(m_ScrollX.m_dPos), py = static_cast<int>(m_ScrollY.m_dPos);
  const int col0 = px >> 5, row0 = py >> 5;
  const int phx = px & 31, phy = py & 31;
  const int gridW = m_ScrollX.m_nGridSize, gridH = m_ScrollY.m_nGridSize;
  if (dst != nullptr) {
    DDBatchBegin(1);
    DDBatchRegisterSurface(&g_DefaultSD[SHEET_MARK]);
  }
  for (int r = 0; r < 16; ++r) {
    const int row = row0 + r;
    if (row < 0 || row >= gridH) continue;
    for (int c = 0; c < 21; ++c) {
      const int col = col0 + c;
      if (col < 0 || col >= gridW) continue;
      cBlockType& cell = Cell(CellIndex(col, row));
      const cEdBlock& b = cell.m_Block;
      if (b.m_sGraphic == 0 || b.m_bFront != key) continue;
      // The conditions are evaluated even when there is no surface to draw on.
      if (!CheckObjConditions(cell) || b.m_bTransparent) continue;
      if (dst != nullptr) cell.Draw(dst, c * 32 - phx, r * 32 - phy);
    }
  }
  if (dst != nullptr) DDBatchFlush();
}

void cScenePlay::DrawPictures(DDSURFACEDATA* dst, int key, int frozen) {
  DrawPictureInstances(*this, dst, key, frozen);
}

int StatusBarNumber(int i) {
  switch (i) {
    case STATUS_WORLDSCORE:
      return g_SaveData.m_nScore;
    case STATUS_SCORE:
      return g_SaveData.m_nStagePoints;
    case STATUS_LIVES:
      return g_SaveData.m_nLives;
    default:
      return 0;
  }
}

void cScenePlay::DrawStatusBar(DDSURFACEDATA* dst) {
  const V<cSysStatusItem>& items = g_SystemData.m_vStatusItem;
  int x[STATUS_ITEM_COUNT], width[STATUS_ITEM_COUNT];
  StatusBarLayout(items, x, width);
  bool any = false;
  for (int i = 0; i < STATUS_ITEM_COUNT && i < items.Size(); ++i) any = any || items[static_cast<size_t>(i)].m_bShow;
  if (!any || !Stage().m_bStatusWindow || dst == nullptr) return;
  DDBlt(dst, 0, 0, VIEW_W, 20, &g_DefaultSD[SHEET_STATUS], 0, 0, DDBLT_OPAQUE);
  DDSURFACEDATA* acc = &g_DefaultSD[SHEET_ACCESSORY];
  cFont* font = PlayFont(PLAY_FONT_16);
  const cHero* hero = g_vPlayHero.empty() ? nullptr : &g_vPlayHero[0];
  for (int i = 0; i < STATUS_ITEM_COUNT && i < items.Size(); ++i) {
    const cSysStatusItem& e = items[static_cast<size_t>(i)];
    if (!e.m_bShow) continue;
    const char* text = e.m_strText.c_str();
    if (i == STATUS_HP || i == STATUS_SP) {
      const bool sp = i == STATUS_SP;
      int gx = x[i];
      if (e.m_bSymbol) {
        DDBlt(dst, gx, 3, 16, 16, acc, sp ? 48 : 32, 32, DDBLT_SRCKEY);
        gx += 16;
      } else {
        if (font != nullptr) font->Printf(dst, gx, 3, "%s", text);
        gx += 16 * CharCount(text);
      }
      const int value = hero == nullptr ? 0 : (sp ? hero->m_nSP : hero->m_nHP);
      const int maximum = hero == nullptr ? 0 : (sp ? hero->m_Entry.m_nSP : hero->m_Entry.m_nHP);
      const int col = sp ? 64 : 0;
      DDBlt(dst, gx, 3, 50, 16, acc, col, 128, DDBLT_SRCKEY);
      // The product is formed in 64 bits so that large values do not overflow. 30 of 120 fills 12
      // of the 50 dots, 1 of 100 rounds down to none, and a value above the maximum stops at 50.
      const int fill = maximum > 0 ? std::clamp(static_cast<int>(50LL * value / maximum), 0, 50) : 0;
      if (fill > 0)
        DDBlt(dst, gx, 3, fill, 16, acc, col, StatusBarWarning(i, value, maximum) ? 160 : 144, DDBLT_SRCKEY);
      cFont* small = PlayFont(PLAY_FONT_SMALL);
      if (e.m_bNumber && small != nullptr) small->Printf(dst, gx, 6, "%d", value);
      continue;
    }
    const int value = StatusBarNumber(i);
    const int symbol = i == STATUS_WORLDSCORE ? 0 : i == STATUS_SCORE ? 16 : 64;
    const bool unlimited = i == STATUS_LIVES && value == kLivesUnlimited;
    if (e.m_bSymbol) {
      DDBlt(dst, x[i], 3, 16, 16, acc, symbol, 32, DDBLT_SRCKEY);
      if (font != nullptr) {
        if (unlimited) {
          font->Printf(dst, x[i] + 16, 3, "-");
        } else {
          font->Printf(dst, x[i] + 16, 3, "%d", value);
        }
      }
    } else if (font != nullptr) {
      if (unlimited) {
        font->Printf(dst, x[i], 3, "%s-", text);
      } else {
        font->Printf(dst, x[i], 3, "%s%d", text, value);
      }
    }
  }
}

void cScenePlay::DrawTimeLimit(DDSURFACEDATA* dst, int warn) {
  if (m_bNoTimeLimit) return;
  if (dst != nullptr)
    DDDrawNumber(dst, 272, 24, 32, 32, &g_DefaultSD[SHEET_WORD], 0, 160, DDBLT_SRCKEY, m_nTimeLeft, 3, 1);
  // The warning sound needs no surface, and it falls silent once the time reaches 0.
  if (m_nTimeLeft >= 1 && m_nTimeLeft <= Stage().m_nWarningTime && warn && FrameDivide(2, 60))
    GameServices().PlaySound(13);
}

void cScenePlay::DrawHint(DDSURFACEDATA* dst) {
  const V<cStr>& terms = g_SystemData.m_vTerms;
  int term = -1;
  // Test mode takes precedence over a start from the editor; with neither, term stays -1 and
  // nothing is shown.
  if (g_bTestMode) {
    term = TERM_HELP_SPACE_QUIT;
  } else if (g_GameValues.bStartedByEditor) {
    term = TERM_HELP_SPACE_TITLE;
  }
  cFont* font = PlayFont(PLAY_FONT_16);
  if (term < 0 || term >= terms.Size() || font == nullptr || dst == nullptr) return;
  const char* text = terms[static_cast<size_t>(term)].c_str();
  // Half of a 16-dot character is 8 dots, so the text is centred on 320: ten characters run from
  // 240 to 400.
  font->Printf(dst, 320 - 8 * CharCount(text), 456, "%s", text);
}
