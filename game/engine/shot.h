// Shots and swords: the moving object of the shot command and the blade of the sword
// command, one class with a shot/sword switch. A shot is set up from its shot record and
// the spawn record of its formation, then lives in the play scene's shot list and in the
// list of its collision group until the shot pass, the collision pass or the stage ends it.
#pragma once

#include <cstdint>
#include <list>

#include "data/flow/edshot.h"
#include "game/engine/obj.h"

class cCharaBase;
class cRunningCommand;
struct DDSURFACEDATA;

// Command kinds that create objects through the formations.
constexpr int SHOT_KIND_SHOT = 11;
constexpr int SHOT_KIND_SWORD = 12;
constexpr int SHOT_KIND_BLOCK = 13;
constexpr int SHOT_KIND_CHARA = 14;
constexpr int SHOT_KIND_ITEM = 15;

// Collision groups of charas and of shots: one per force.
constexpr int SHOT_GROUP_COUNT = 8;

// What a formation computes for every object it creates (positions in stage dots,
// speeds in dots per frame).
struct SHOTSPAWN {
  int16_t nClone = 0;  // clone index of the current firing (0 for summons)
  double dSpeed = 0;
  int nAngle = 0;  // angle offset in degrees
  int nRange = 0;  // flight distance in hbl
  int nLife = 0;   // existence time in 1/10 s
  double dVX = 0, dVY = 0;
  int nX = 0, nY = 0;  // the object being created, top left
  int nBaseX = 0, nBaseY = 0;
  int nStepX = 0, nStepY = 0;
  int nRowStepX = 0, nRowStepY = 0;
  int nW = 0, nH = 0;
  int nOfsX = 0, nOfsY = 0;  // offset of the current clone
  int nDir = 0;              // resolved direction code
};

// The hit box of a shot: offset and size, scaled and at scale 1.
struct SHOTHITBOX {
  int nOfsX = 0, nOfsY = 0, nW = 0, nH = 0;
  int nBaseOfsX = 0, nBaseOfsY = 0, nBaseW = 0, nBaseH = 0;
};

class cShot : public cObj {
 public:
  int m_nOwnerId = 0;  // m_nId of the user that fired it
  int m_bShot = 0;     // 1 a shot, 0 a sword
  int m_nRangeCount = 0;
  int m_nLifeCount = 0;
  int m_nStep = 0;   // shots: sub-steps of the movement type; swords: of the current frame
  int m_nFrame = 0;  // swords: the current sword frame
  double m_dAccel = 0;
  double m_dMoveSpeed = 0;
  double m_dOwnVX = 0, m_dOwnVY = 0;
  int m_bAccel = 0;
  int m_nTurnStep = 0;
  int m_nHomeEndStep = 0;
  int m_bTurnDone = 0;
  double m_dWavePhase = 0;
  double m_dWaveSin = 0, m_dWaveCos = 0;
  double m_rcHit[4] = {0, 0, 0, 0};  // left, top, right, bottom against charas
  SHOTHITBOX m_HitBox;
  // Object ids of the figures this shot has already hit (owned by the shot; the collision
  // pass fills and reads it). Ids, not addresses: a freed figure's address may be reused.
  std::list<int> m_lHits;
  cEdShot m_Param;  // the shot's own copy of its record
  // Movement types 3 and 6 only: the figure aimed at. A link: the figure lists this shot in
  // its m_vAimShots and clears the link when it goes.
  cCharaBase* m_lpTarget = nullptr;

  cShot();
  // A copy aims at what the source aims at and is listed by that figure too.
  cShot(const cShot& src);
  cShot& operator=(const cShot& src);
  ~cShot() override;

  // Links the shot to a figure (or none) and keeps that figure's m_vAimShots in step.
  void SetTarget(cCharaBase* target);

  void Init(int id, cCharaBase& user, int kind, const cEdShot& r, const SHOTSPAWN& p);
  // 1 when the shot is to be removed.
  int Update();
  int StepX();
  int StepY();
  int ClampX();
  int HitsBlock();
  void CalcAccel(double& ax, double& ay, double vx, double vy) const;
  void HomeStep(cCharaBase& target);
  int UpdateSword();
  // Its picture at its screen rectangle; hold 1 keeps a shot's animation still.
  void Draw(DDSURFACEDATA* dst, int hold);

  void ScaleHitBoxes(int s) override;
  void KeepFooting(int n, int o) override;
  void UpdateHitRectX() override;
  void UpdateHitRectY() override;

 private:
  // Movement types 1-3 turn once toward a target; 4-7 home on one (5 and 7 alike).
  void AimAtHero();
  void AimAtNearest();
  void AimAtTarget();
  void Home(int type);
  void Wave();
  void Fall();
  // The speed of the aiming and homing types and the sub-steps of their turn and end.
  void BeginTurnCount(int withHomeEnd);
  // Counts sub-steps up to the turn; true on the sub-step of the turn.
  bool TurnDue();
  void AimOnce(cCharaBase* target);
};

class cDbSwordFrame;
// Frame n of a sword type (a type outside the list: type 0); none when there is no such frame.
const cDbSwordFrame* SwordFrame(int type, int frame);
int SwordFrameCount(int type);
// Refreshes the screen rectangle of a figure by its own rule (the player's differs).
void RefreshScreenRect(cCharaBase& c);

// The player or stage character with that object id (the player vector first), or none.
cCharaBase* FindCharaById(int id);
