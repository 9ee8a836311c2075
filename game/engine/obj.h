// The scroll state of one axis of the play scene and the base of every object of a
// stage: position in double precision, body and picture geometry with an integer scale,
// speeds, an animation player, the clamps that keep it in the grid and the screen tests.
#pragma once

#include <cstdint>

#include "runtime/anime/animeplayer.h"

class cStageParam;

// Grid geometry: a 10-cell margin on every side of the stage's own cells.
constexpr int GRID_MARGIN_CELLS = 10;
constexpr int GRID_MARGIN_DOTS = 320;
constexpr int VIEW_W = 640;
constexpr int VIEW_H = 480;
constexpr int NO_VANISH_COUNT = 2147483647;

// Where the picture lies relative to the body.
struct OBJSTATE {
  int nScrL, nScrT, nScrR, nScrB;  // screen rectangle of the picture, inclusive
  int nOfsX, nOfsY;                // draw offset (scaled)
  int nPicW, nPicH;                // picture size (scaled)
  int nBaseOfsX, nBaseOfsY, nBasePicW, nBasePicH;
};

// The scroll state of one axis.
class cScroll {
 public:
  double m_dPos = 0;               // left or top edge of the view, grid dots
  int m_bClamped = 0;              // the last clamp met a limit
  int m_nAxis = 0;                 // 0 horizontal, 1 vertical
  int m_nView = VIEW_W;            // 640 or 480
  int m_nMin = 0;                  // smallest position (the scroll region's lower limit)
  int m_nMax = 0;                  // largest position plus the view (the region's upper limit)
  int m_nBase = GRID_MARGIN_DOTS;  // start of the stage area
  int m_nExtent = 0;               // end of the stage area: (cells + 10) × 32
  int m_nBorder = GRID_MARGIN_CELLS;
  int m_nFarEdge = 0;       // size of the whole grid in dots
  int m_nGridSize = 0;      // cells + 20
  int m_nPitch = 0;         // horizontal: the grid's row pitch; vertical: the grid size
  int m_nPitchShift = 0;    // horizontal: its shift; vertical: 0
  double m_dAutoSpeed = 0;  // dots per sub-step
  int m_bAuto = 0;

  // kind 1 = automatic scrolling at speed × 0.1 / b dots per sub-step.
  void SetAutoSpeed(int kind, int speed, int b);
  void SetLimits(int minCell, int maxCell, int bMin, int bMax);
  // Keeps the view inside the scroll region; the clamped flag tells whether it met a limit.
  void Clamp();
  // The automatic scroll moves, then the position is clamped.
  void Step();
};

class cObj {
 public:
  int m_nId = 0;
  int m_nVanishCount = NO_VANISH_COUNT;
  int m_nFacing = 0;
  int16_t m_wCloneNo = 0;
  int m_nGraphic = 0;
  cAnimePlayer m_Anime;
  OBJSTATE m_State = {};
  int m_nCtrl = 0;
  int m_nPlayerNo = 0;
  int m_nForce = 0;
  double m_dX = 0, m_dY = 0;
  double m_dRight = 0, m_dBottom = 0;
  int m_nCellL = 0, m_nCellT = 0, m_nCellR = 0, m_nCellB = 0;
  double m_dVX = 0, m_dVY = 0;
  double m_dInertiaX = 0, m_dInertiaY = 0;
  double m_dFriction = 0;
  int m_bBrakeX = 0, m_bBrakeY = 0;
  int m_bScrollSync = 0;
  int m_nW = 0, m_nH = 0;
  int m_nBaseW = 0, m_nBaseH = 0;
  int m_bFly = 0;
  uint8_t m_cBlockMode = 1;
  int m_bPresent = 0;
  int m_bOnScreen = 0;
  uint8_t m_cCondLatched = 0;

  cObj() = default;
  cObj(const cObj&) = default;
  cObj& operator=(const cObj&) = default;
  virtual ~cObj() = default;

  void Copy(const cObj& src) { *this = src; }
  virtual void SetScale(int n, int o);
  virtual void ScaleHitBoxes(int /*s*/) {}
  virtual void KeepFooting(int /*n*/, int /*o*/) {}
  virtual void UpdateHitRectX() {}
  virtual void UpdateHitRectY() {}
  virtual void SetCentre(int /*x*/, int /*y*/) {}
  virtual void SetCentreX(int /*x*/) {}
  virtual void SetCentreY(int /*y*/) {}

  void Setup(int id, int ctrl, int playerNo, int force, int graphic, const ANIMEFRAME* const* table, int anime,
             int ofsX, int ofsY, int w, int h, int picW, int picH, int facing, int flyMode, int cloneNo);
  void SetFlyMode(int mode);
  void Reanchor(int n, int o);
  void KeepCentreX(int n, int o);
  int ClampX(int mode);
  int ClampY(int mode);
  int StepX(int mode);
  int StepY(int mode);
  void UpdateScreenRect();
  int IsOnScreen() const;
  int IsOnScreenAxes(int skipX, int skipY) const;
  int IsInStage(int whole) const;
  void AddGravity();
  void Brake(double& speed, int on) const;
  int GetDirSign() const { return m_nFacing != 0 ? 1 : -1; }
  int TouchesBlock() const;
  int IsOutOfVanishRange(const cStageParam& r) const;
  static void CalcCarrySpeeds(double& vx, double& vy, int8_t s, double dx, double dy);
};
