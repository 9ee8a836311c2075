/*
 * Runs the play scene's short-lived effects and pictures, where one pass both advances an instance
 * and draws it. Update and Draw return true when an instance has ended, and the list walkers then
 * erase it. A picture's surface and info record sit in two global lists matched to the scene's
 * picture list by position alone, so all three must grow and shrink together. With a null dst the
 * frames and timers still run.
 */
#include "game/engine/instances.h"

#include <algorithm>
#include <iterator>

#include "game/engine/sceneplay.h"
#include "game/state/globals.h"
#include "platform/core/crt_rand.h"
#include "runtime/draw/ddbatch.h"
#include "runtime/draw/ddblt.h"
#include "runtime/draw/ddinit.h"
#include "runtime/draw/ddsurface.h"

int PlayVideoStretch() { return GameServices().VideoStretch(); }

void cEffectInst::Set(int effect, double x, double y, int w, int h, int animateFrozen) {
  m_sEffect = static_cast<int16_t>(effect);
  m_dX = x;
  m_dY = y;
  m_nW = w;
  m_nH = h;
  m_bStretch = w != g_Database.m_vEffect.At(effect).m_nWidth ? 1 : 0;
  m_bAnimateFrozen = animateFrozen;
  SetFrames(effect);
}

void cEffectInst::SetAtHit(int effect, const HITRECT& a, const HITRECT& b, int scale) {
  m_Anime.m_vTable.clear();
  m_sEffect = static_cast<int16_t>(effect);
  const cDbEffect& e = g_Database.m_vEffect.At(effect);
  if (e.m_bAllowGiant && scale > 1) {
    m_nW = scale * e.m_nWidth;
    m_nH = scale * e.m_nHeight;
    m_bStretch = 1;
  } else {
    m_nW = e.m_nWidth;
    m_nH = e.m_nHeight;
    m_bStretch = 0;
  }
  // Stays all zero when the rectangles do not overlap, which puts the effect around the stage's
  // top left corner.
  HITRECT o;
  if (a.Overlaps(b))
    o = HITRECT{std::max(a.dL, b.dL), std::max(a.dT, b.dT), std::min(a.dR, b.dR), std::min(a.dB, b.dB)};
  // Both edges belong to the rectangle, hence the + 1: an overlap from 10 to 19 is 10 wide, so a
  // 32-dot effect starts at 10 + 5 - 16 = -1.
  m_dX = o.dL + (static_cast<int>(o.dR - o.dL + 1) >> 1) - (m_nW >> 1);
  m_dY = o.dT + (static_cast<int>(o.dB - o.dT + 1) >> 1) - (m_nH >> 1);
  const int s = m_bStretch ? scale : 1;
  // With s = 2 the remainder runs 0 to 16, giving a shift of -8 to 8.
  m_dX += crt::rand() % (8 * s + 1) - 4 * s;
  m_dY += crt::rand() % (8 * s + 1) - 4 * s;
  SetFrames(effect);
}

void cEffectInst::SetFrames(int effect) {
  // Emptied first so that a reused instance holds just this effect's table, at the index 0 that is
  // started below.
  m_Anime.m_vTable.clear();
  m_Anime.m_vTable.push_back(EffectTimeTable.At(effect));
  m_Anime.Set(0, TRUE);
}

bool cEffectInst::Update(cScenePlay& scene, DDSURFACEDATA* dst, int frozen) {
  const cDbEffect& e = g_Database.m_vEffect.At(m_sEffect);
  if (e.m_vFrame.empty()) return true;
  int cell;
  if (!frozen || m_bAnimateFrozen) {
    cell = m_Anime.Step();
    if (cell == ANIME_END) return true;
  } else {
    cell = m_Anime.GetPattern();
  }
  if (dst == nullptr) return false;  // headless: the frames run, nothing is drawn
  const int x = static_cast<int>(m_dX - scene.m_ScrollX.m_dPos);
  const int y = static_cast<int>(m_dY - scene.m_ScrollY.m_dPos);
  // Entry i (from 1) has its picture in surfaces 2i - 2 (video memory) and 2i - 1 (system).
  const int first = 2 * m_sEffect - 2;
  V<DDSURFACEDATA>& surfaces = g_EffectBmp.vSurface;
  // Both copies of the pair must exist. Otherwise nothing is drawn, but the instance lives on
  // until its frames end.
  if (first < 0 || first + 1 >= surfaces.Size()) return false;
  if (!m_bStretch) {
    // The frames lie side by side in one row, so the cell number times the frame width gives the
    // source x.
    DDBlt(dst, x, y, m_nW, m_nH, &surfaces[static_cast<size_t>(first)], cell * m_nW, 0, DDBLT_SRCKEY);
  } else {
    const int src = DDIsD3D() && PlayVideoStretch() ? first : first + 1;
    DDBltStretch(dst, x, y, m_nW, m_nH, &surfaces[static_cast<size_t>(src)], cell * e.m_nWidth, 0, e.m_nWidth,
                 e.m_nHeight, DDBLT_SRCKEY);
  }
  return false;
}

void cPictureInst::Set(int picture, double x, double y, int w, int h, int followScreen, int front, int scale, int mode,
                       int frames, int countFrozen, int hasId, int id) {
  m_nPicture = picture;
  m_dX = x;
  m_dY = y;
  m_nW = w;
  m_nH = h;
  m_bFollowScreen = followScreen;
  m_bFront = front;
  m_bStretch = scale != 100 ? 1 : 0;
  m_nMode = mode;
  m_nTimer = frames;
  m_bCountFrozen = countFrozen;
  m_bHasId = hasId;
  m_nId = id;
  m_bLatched = 0;
}

bool cPictureInst::Draw(cScenePlay& scene, DDSURFACEDATA* dst, DDSURFACEDATA* surface, int frozen) {
  if (m_nMode == 2 && (!frozen || m_bCountFrozen)) {
    // Counted down before drawing: a timer of 3 shows the picture in three calls and ends it on
    // the fourth, and 0 ends it at once.
    if (--m_nTimer < 0) return true;
  }
  // Each term is truncated on its own, unlike in the effects: 10.2 with scroll 3.5 gives 10 - 3 =
  // 7, not 6.
  int x = static_cast<int>(m_dX) - static_cast<int>(scene.m_ScrollX.m_dPos);
  int y = static_cast<int>(m_dY) - static_cast<int>(scene.m_ScrollY.m_dPos);
  if (m_bFollowScreen) {
    // The first call fixes the screen position, and later scrolling no longer moves the picture.
    // This comes before the dst test, so it also happens headless.
    if (!m_bLatched) {
      m_bLatched = 1;
      m_nLatchX = x;
      m_nLatchY = y;
    }
    x = m_nLatchX;
    y = m_nLatchY;
  }
  if (dst == nullptr) return false;
  if (!m_bStretch) {
    DDBlt(dst, x, y, m_nW, m_nH, surface, 0, 0, DDBLT_SRCKEY);
  } else {
    DDBltStretch(dst, x, y, m_nW, m_nH, surface, 0, 0, surface->nWidth, surface->nHeight, DDBLT_SRCKEY);
  }
  return false;
}

void DrawEffectInstances(cScenePlay& scene, DDSURFACEDATA* dst, int frozen) {
  if (dst) DDBatchBegin(0);
  for (auto it = scene.m_lEffect.begin(); it != scene.m_lEffect.end();) {
    if (it->Update(scene, dst, frozen)) {
      it = scene.m_lEffect.erase(it);
    } else {
      ++it;
    }
  }
  if (dst) DDBatchFlush();
}

std::list<cPictureInst>::iterator RemovePictureInstance(cScenePlay& scene, std::list<cPictureInst>::iterator it) {
  // The index must be taken before anything is erased, as it is the sole link to the surface and
  // info record.
  const auto i = std::distance(scene.m_lPicture.begin(), it);
  auto s = std::next(g_PictureBmp.lSurface.begin(), i);
  auto r = std::next(g_PictureBmp.lInfo.begin(), i);
  DDReleaseSurface(&*s);
  g_PictureBmp.lSurface.erase(s);
  g_PictureBmp.lInfo.erase(r);
  return scene.m_lPicture.erase(it);
}

void DrawPictureInstances(cScenePlay& scene, DDSURFACEDATA* dst, int key, int frozen) {
  auto s = g_PictureBmp.lSurface.begin();
  auto r = g_PictureBmp.lInfo.begin();
  for (auto it = scene.m_lPicture.begin(); it != scene.m_lPicture.end();) {
    if (s == g_PictureBmp.lSurface.end() || r == g_PictureBmp.lInfo.end()) break;
    // The key is tested first, so a picture of the other layer neither draws nor counts its timer
    // in this pass.
    if (it->m_bFront == key && it->Draw(scene, dst, &*s, frozen)) {
      DDReleaseSurface(&*s);
      s = g_PictureBmp.lSurface.erase(s);
      r = g_PictureBmp.lInfo.erase(r);
      it = scene.m_lPicture.erase(it);
      continue;
    }
    // All three iterators also step past pictures of the other layer, or later pictures would get
    // the wrong surface.
    ++it;
    ++s;
    ++r;
  }
}

void ClearPictureInstances(cScenePlay& scene) {
  // Released before the clear, while the records are still there to reach the surfaces.
  for (DDSURFACEDATA& sd : g_PictureBmp.lSurface) DDReleaseSurface(&sd);
  g_PictureBmp.lSurface.clear();
  g_PictureBmp.lInfo.clear();
  scene.m_lPicture.clear();
}
