/*
 * Runs the commands that show or play something on the stage. Most executors read their settings
 * by index from the command and pass them to the current scene, the acting chara or the sound
 * calls. Effects and pictures get their corner from CalcEffectPosition, and both can hold the game
 * by filling m_PauseWait and then calling RunModalWait. A picture lives in three lists that are
 * matched by position, the scene's m_lPicture and the surface and info lists of g_PictureBmp, so
 * an insertion or removal has to touch all three at the same index.
 */
#include "game/flow/presentcmd.h"

#include <cmath>
#include <iterator>

#include "data/flow/command.h"
#include "game/engine/sceneplay.h"
#include "game/flow/codeplay.h"
#include "game/flow/runflow.h"
#include "game/flow/status.h"
#include "game/state/globals.h"
#include "runtime/base/helpers.h"
#include "runtime/base/log.h"
#include "runtime/draw/ddbitmap.h"
#include "runtime/draw/ddinit.h"
#include "runtime/draw/ddpresent.h"
#include "runtime/draw/ddreport.h"
#include "runtime/draw/ddsurface.h"

namespace {

int32_t Value(const cEdCommand& cmd, int i) { return cmd.m_vValue.At(i); }

// The centre of a figure's picture on screen, measured in stage dots.
double PictureCentre(const cCharaBase& c, int axis, double scroll) {
  const OBJSTATE& s = c.m_State;
  // The state's left and top are relative to the view, so the scroll is added to turn them into
  // stage dots.
  return axis == 0 ? s.nScrL + s.nPicW / 2 + scroll : s.nScrT + s.nPicH / 2 + scroll;
}

// Handles one axis; the caller passes the width for x and the height for y. Modes 0 to 2 aim at a
// centre and step back half the size: centre 756, size 65 and offset 10 give 756 - 32 + 10 = 734.
// The cell modes put the corner on the cell's own corner, so the size plays no part there.
double PlaceAxis(int size, cCharaBase& chara, int mode, int cell, int d, int axis) {
  const double scroll = axis == 0 ? g_pScenePlay->m_ScrollX.m_dPos : g_pScenePlay->m_ScrollY.m_dPos;
  const int half = size >> 1;
  switch (mode) {
    case 0:
      return scroll + (axis == 0 ? VIEW_W / 2 : VIEW_H / 2) - half + d;
    case 1:
      return PictureCentre(chara, axis, scroll) - half + d;
    case 2:
      // Without a hero there is no element 0 to read, so the command's own chara stands in.
      if (g_vPlayHero.empty()) return PictureCentre(chara, axis, scroll) - half + d;
      return PictureCentre(g_vPlayHero[0], axis, scroll) - half + d;
    case 3:
      // Screen cells move with the view: cell 3, offset 5 and scroll 640 give 640 + 96 + 5 = 741.
      return scroll + cell * 32 + d;
    default:
      // Stage cells are already in stage dots, so no scroll is added, but the margin cells before
      // cell 0 are. A mode outside 0 to 3 ends up here as well.
      return (cell + GRID_MARGIN_CELLS) * 32 + d;
  }
}

// Whether a new picture surface goes to system memory: a DirectDraw display keeps a
// stretched picture there unless video memory stretches, and any picture when less than
// a fifth of the video memory is free.
int PictureMemory(int scale) {
  if (DDIsD3D()) return 0;
  if (scale != 100 && !PlayVideoStretch()) return 1;
  int total = 0, free = 0;
  GetVideoMemory(&total, &free);
  // With a total of 64, 12 free gives 60 < 64 and system memory, while 13 free gives 65 and 0. If
  // both figures stay zero the test is false and the result is 0.
  return free * 5 < total ? 1 : 0;
}

// An effect number outside its table is reported by the table and runs as entry 0 (no
// effect), so that no run keeps a number without an entry.
int CheckedEffect(V<cEffectRun>& table, int n) {
  if (n >= 0 && n < table.Size()) return n;
  table.At(n);
  return 0;
}

}  // namespace

void CalcEffectPosition(int w, int h, cCharaBase& chara, int mode, int cx, int cy, int dx, int dy, double& x,
                        double& y) {
  x = PlaceAxis(w, chara, mode, cx, dx, 0);
  y = PlaceAxis(h, chara, mode, cy, dy, 1);
}

// Frame times of 2 and 3 give 12 + 18 = 30 frames; an effect with no frames gives 0.
int EffectWaitFrames(int effect) {
  int frames = 0;
  for (const cDbEffectFrame& f : g_Database.m_vEffect.At(effect).m_vFrame) frames += f.m_nTime * 6;
  return frames;
}

// Settings by index: 0 the effect number, 1 the position mode, 2 and 3 the cells, 4 and 5 the
// offsets, 6 the size in percent, 7 whether to wait. Number 0 starts nothing and clears the
// running effects instead.
int ExecPlayEffect(cCharaBase& chara, const cEdCommand& cmd) {
  cScenePlay& scene = *g_pScenePlay;
  if (scene.m_bQuit) return 1;
  const int n = Value(cmd, 0);
  if (n == 0) {
    scene.m_lEffect.clear();
    return 1;
  }
  const cDbEffect& e = g_Database.m_vEffect.At(n);
  // If the lookup of n hands back entry 0 itself, the run is stored as effect 0, so the stored
  // number matches the entry whose size is used below.
  const int effect = &e == &g_Database.m_vEffect.At(0) ? 0 : n;
  // Rounds to the nearest dot: a width of 33 at 75 percent is 24.75 and becomes 25.
  const int w = static_cast<int>(std::lround(Value(cmd, 6) * e.m_nWidth * 0.01));
  const int h = static_cast<int>(std::lround(Value(cmd, 6) * e.m_nHeight * 0.01));
  double x, y;
  CalcEffectPosition(w, h, chara, Value(cmd, 1), Value(cmd, 2), Value(cmd, 3), Value(cmd, 4), Value(cmd, 5), x, y);
  scene.m_lEffect.emplace_back();
  scene.m_lEffect.back().Set(effect, x, y, w, h, Value(cmd, 7));
  // The effect joins the list before the wait begins, so it is already there while RunModalWait
  // holds the game.
  if (Value(cmd, 7)) {
    scene.m_PauseWait.Set(PAUSEWAIT_EFFECT, 0, EffectWaitFrames(effect), 0);
    scene.RunModalWait();
  }
  return 1;
}

int ExecPlayCharaEffect(cCharaBase& chara, const cEdCommand& cmd) {
  chara.m_CharaEffect.StartCharaEffect(CheckedEffect(CharaEffectTable, Value(cmd, 0)), Value(cmd, 1), Value(cmd, 2));
  return 1;
}

int ExecPlayScrEffect(cCharaBase& /*chara*/, const cEdCommand& cmd) {
  cEffectRun& run = g_pScenePlay->m_ScrEffect;
  run.StartScrEffect(CheckedEffect(ScrEffectTable, Value(cmd, 0)), Value(cmd, 1), Value(cmd, 2));
  // Index 0 means no screen effect is running, so the virtual back buffer is switched off if it is
  // in use.
  if (run.m_sIndex == 0 && lpDTCon && lpDTCon->bUseVirBackBuffer) D3DUseVirBackBuffer(0);
  return 1;
}

// The order matters: a picture with the same ID goes first, then the file is loaded, then the size
// and place are worked out, and only then is the instance added. If the load fails, the replaced
// picture is therefore already gone. Number 0 only removes: all pictures without an ID setting,
// else the one with that ID, and an unknown ID does nothing.
int ExecShowPicture(cCharaBase& chara, const cEdCommand& cmd) {
  cScenePlay& scene = *g_pScenePlay;
  if (scene.m_bQuit) return 1;
  const int n = Value(cmd, 0);
  const int hasId = Value(cmd, 12), id = Value(cmd, 13);
  auto sameId = [&]() {
    for (auto it = scene.m_lPicture.begin(); it != scene.m_lPicture.end(); ++it) {
      // The flag must be tested too, because Set receives the ID value even for a picture shown
      // without one.
      if (it->m_bHasId && it->m_nId == id) return it;
    }
    return scene.m_lPicture.end();
  };
  if (n == 0) {
    if (!hasId) {
      scene.ClearPictures();
    } else if (auto it = sameId(); it != scene.m_lPicture.end()) {
      RemovePictureInstance(scene, it);
    }
    return 1;
  }
  // The new picture takes the place of one with the same ID, else it goes last.
  auto at = scene.m_lPicture.end();
  if (hasId) {
    if (auto it = sameId(); it != scene.m_lPicture.end()) at = RemovePictureInstance(scene, it);
  }
  // Counted after the removal, because the g_PictureBmp lists are addressed by position. Replacing
  // B in A, B, C leaves A, C with the spot before C, so the new entries go in at index 1.
  const auto index = std::distance(scene.m_lPicture.begin(), at);
  const cStr file = g_Database.m_vPicture.At(n).m_strFile;
  const int scale = Value(cmd, 7);
  DDSURFACEINFO info{};
  info.bColorKey = 1;
  info.nMemory = PictureMemory(scale);
  // A name longer than the buffer is cut, but it still ends with a zero.
  std::snprintf(info.szFileName, sizeof(info.szFileName), "%s", file.c_str());
  auto s = g_PictureBmp.lSurface.insert(std::next(g_PictureBmp.lSurface.begin(), index), DDSURFACEDATA{});
  auto r = g_PictureBmp.lInfo.insert(std::next(g_PictureBmp.lInfo.begin(), index), info);
  const int err = DDCreateSurfaceFromFile(&*s, info.szFileName, info.bColorKey, g_DD.nBpp, info.nMemory,
                                          info.nDTMemoryType, nullptr, info.bPalIndex, 0, 0, 0);
  if (err != 0) {
    // The entries made for it go again, so no picture without a surface is left behind
    // while the close request is on its way.
    DDReleaseSurface(&*s);
    g_PictureBmp.lSurface.erase(s);
    g_PictureBmp.lInfo.erase(r);
    ErrorBoxf("%s 読み込み失敗！", file.c_str());
    WriteReportEC("%s 読み込み失敗！", file.c_str());
    GameServices().RequestClose();
    return 1;
  }
  // The size comes from the loaded surface, so the position cannot be worked out before the load.
  const int w = PercentOf(s->nWidth, scale), h = PercentOf(s->nHeight, scale);
  double x, y;
  CalcEffectPosition(w, h, chara, Value(cmd, 1), Value(cmd, 2), Value(cmd, 3), Value(cmd, 4), Value(cmd, 5), x, y);
  const int mode = Value(cmd, 8);
  auto pic = scene.m_lPicture.emplace(at);
  pic->Set(n, x, y, w, h, Value(cmd, 11), Value(cmd, 6), scale, mode, Value(cmd, 9) * 6, Value(cmd, 10), hasId, id);
  if (Value(cmd, 10) && (mode == 0 || mode == 2)) {
    // This address is only compared after the wait and never followed, since the picture may be
    // gone by then.
    const cPictureInst* self = &*pic;
    // Mode 2 waits for a set time, so a setting of 15 gives 90 frames; mode 0 passes no frame
    // count.
    scene.m_PauseWait.Set(PAUSEWAIT_PICTURE, mode == 0 ? 1 : 0, mode == 0 ? 0 : Value(cmd, 9) * 6, 0);
    scene.RunModalWait();
    // Removed by identity: frozen frames of the wait may have removed other pictures
    // (or this one, when its time ran out), so a position could name another picture.
    for (auto it = scene.m_lPicture.begin(); it != scene.m_lPicture.end(); ++it) {
      if (&*it == self) {
        RemovePictureInstance(scene, it);
        // The iterator names a removed element now, so the loop must not advance it.
        break;
      }
    }
  }
  return 1;
}

int ExecChangeScreenColor(cCharaBase& /*chara*/, const cEdCommand& cmd) {
  g_pScenePlay->m_ScreenColor.SetFromCommand(cmd, CurrentTintDisplay());
  return 1;
}

int ExecChangeBackground(cCharaBase& /*chara*/, const cEdCommand& cmd) {
  V<cEdBack>& backs = cScenePlay::Stage().m_vBack;
  // Layers are numbered from 1 in the command; 0 and numbers past the last layer change nothing.
  const int n = Value(cmd, 0) - 1;
  if (n < 0 || n >= backs.Size()) return 1;
  int32_t& shown = backs[static_cast<size_t>(n)].m_bShowAtStart;
  switch (Value(cmd, 1)) {
    case 0:
      shown = 1;
      break;
    case 1:
      shown = 0;
      break;
    case 2:
      shown = shown ? 0 : 1;
      break;
    default:
      break;
  }
  return 1;
}

int ExecPlaySound(const cEdCommand& cmd, cCharaBase& chara) {
  if (cmd.m_bSoundOnScreenOnly && !chara.m_bOnScreen) return 1;
  PlayDatabaseSound(static_cast<int16_t>(Value(cmd, 0)));
  return 1;
}

int ExecPlayBgm(const cEdCommand& cmd) {
  RequestStageBgm(Value(cmd, 0), Value(cmd, 1));
  return 1;
}

int ExecRunCode(cCharaBase& chara, const cEdCommand& cmd) { return RunCodeText(cmd.m_strText.c_str(), &chara) ? 1 : 0; }

// The flow handlers drop the executors' result; when a command ends is counted in
// cRunningCommand::Run.
void CmdPlayEffect(cCharaBase& f, cRunningCommand& rc) { ExecPlayEffect(f, rc.Command()); }
void CmdPlayCharaEffect(cCharaBase& f, cRunningCommand& rc) { ExecPlayCharaEffect(f, rc.Command()); }
void CmdPlayScrEffect(cCharaBase& f, cRunningCommand& rc) { ExecPlayScrEffect(f, rc.Command()); }
void CmdShowPicture(cCharaBase& f, cRunningCommand& rc) { ExecShowPicture(f, rc.Command()); }
void CmdChangeScreenColor(cCharaBase& f, cRunningCommand& rc) { ExecChangeScreenColor(f, rc.Command()); }
void CmdChangeBackground(cCharaBase& f, cRunningCommand& rc) { ExecChangeBackground(f, rc.Command()); }
void CmdPlaySound(cCharaBase& f, cRunningCommand& rc) { ExecPlaySound(rc.Command(), f); }
void CmdPlayBgm(cCharaBase& /*f*/, cRunningCommand& rc) { ExecPlayBgm(rc.Command()); }
void CmdRunCode(cCharaBase& f, cRunningCommand& rc) { ExecRunCode(f, rc.Command()); }
