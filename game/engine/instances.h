// Effect and picture instances: the short-lived display objects of the play scene. An
// effect instance plays a database effect's frames at a place of the stage; a picture
// instance shows a database picture, behind or in front of the blocks, until a key, the
// stage end or a time.
#pragma once

#include <cstdint>
#include <list>

#include "game/engine/hitrect.h"
#include "runtime/anime/animeplayer.h"
#include "runtime/draw/ddtypes.h"

class cScenePlay;

// "DD_VideoStretch" of System.ini as the program gives it (stretched effect frames and
// the screen effects' work surface).
int PlayVideoStretch();

class cEffectInst {
 public:
  int16_t m_sEffect = 0;
  double m_dX = 0, m_dY = 0;  // top left corner, stage dots
  int m_nW = 0, m_nH = 0;     // drawn size
  int m_bStretch = 0;         // the drawn size differs from the entry's frame size
  cAnimePlayer m_Anime;       // the effect's frame table
  int m_bAnimateFrozen = 0;

  void Set(int effect, double x, double y, int w, int h, int animateFrozen);
  // A hit effect centred on the overlap of the two rectangles, with a random jitter of
  // up to 4 dots (times the scale when stretched) on each axis.
  void SetAtHit(int effect, const HITRECT& attacker, const HITRECT& victim, int scale);
  void SetFrames(int effect);
  // Draws the instance into dst (scrolled by the scene) and advances it; true when it
  // has ended.
  bool Update(cScenePlay& scene, DDSURFACEDATA* dst, int frozen);
};

class cPictureInst {
 public:
  int m_nPicture = 0;
  double m_dX = 0, m_dY = 0;
  int m_nW = 0, m_nH = 0;
  int m_bStretch = 0;
  int m_bFront = 0;  // 0 behind the blocks, 1 in front
  int m_nMode = 0;   // 0 until the decide key, 1 until the stage end, 2 for a time
  int m_nTimer = 0;  // frames
  int m_bCountFrozen = 0;
  int m_bFollowScreen = 0;
  int m_bLatched = 0;
  int m_nLatchX = 0, m_nLatchY = 0;
  int m_bHasId = 0;
  int m_nId = 0;

  void Set(int picture, double x, double y, int w, int h, int followScreen, int front, int scale, int mode, int frames,
           int countFrozen, int hasId, int id);
  // Draws the picture from its surface; true when it has ended.
  bool Draw(cScenePlay& scene, DDSURFACEDATA* dst, DDSURFACEDATA* surface, int frozen);
};

// Drawing entry points of the layered frame (dst null: headless, nothing drawn):
// every effect instance updated and drawn; ended ones are removed.
void DrawEffectInstances(cScenePlay& scene, DDSURFACEDATA* dst, int frozen);
// The pictures of one key drawn; an ended picture is removed with its surface.
void DrawPictureInstances(cScenePlay& scene, DDSURFACEDATA* dst, int key, int frozen);
// Every picture removed with its surface (stage set-up, the command's "clear all").
void ClearPictureInstances(cScenePlay& scene);
// The picture at a position of the scene's list removed with its surface; the next one.
std::list<cPictureInst>::iterator RemovePictureInstance(cScenePlay& scene, std::list<cPictureInst>::iterator it);
