// Shot firing and the summons: one geometry places shots, blocks, charas and items where a
// formation puts them around the user, from the command's shot record.
#pragma once

#include "game/engine/shot.h"

class cCharaBase;
class cRunningCommand;

// Formations.
enum eShotFormation {
  formStraightA = 0,  // a line across the direction of flight
  formStraightB = 1,  // a column on the user's foot line
  formSpread = 2,
  formLightning = 3,  // rows entering from the screen edge
  formExplosion = 4,
  formSurround = 5,
};

// Direction codes of a shot record.
enum eShotDir {
  shotDirFront = 0,
  shotDirBack = 1,
  shotDirLeft = 2,
  shotDirRight = 3,
  shotDirFrontY = 4,
  shotDirBackY = 5,
  shotDirUp = 6,
  shotDirDown = 7,
  shotDirUpLeft = 8,
  shotDirDownLeft = 9,
  shotDirUpRight = 10,
  shotDirDownRight = 11,
  shotDirInput = 12,
};

// 1/√2, computed once.
extern const double ShotSqrtHalf;

// Fires the shot command's shots: every clone fires one formation. kind is the running
// command's kind (11; the geometry serves the summons too).
void FireShot(cCharaBase& user, const cRunningCommand* rc, const cEdShot& r);
void FireCharaSummon(cCharaBase& user, const cRunningCommand* rc, const cEdShot& r);
void FireItemSummon(cCharaBase& user, const cRunningCommand* rc, const cEdShot& r);
void FireBlockSummon(cCharaBase& user, const cRunningCommand* rc, const cEdShot& r);

// The direction code as the user's facing and the held input resolve it (2, 3, 6..11).
int ResolveShotDir(int code, const cCharaBase& user);
// The angle of a resolved direction in degrees (0 left, 90 up, 180 right, 270 down).
int ShotDirAngle(int dir);
// The angle from (x, y) toward the user's target; may set the spawn record's speed.
int ShotAimAngle(int x, int y, const cCharaBase& user, const cEdShot& r, SHOTSPAWN& p);
// Places nBaseX, nBaseY beside the user in the direction of the angle.
void ShotRotateOrigin(SHOTSPAWN& p, const cCharaBase& user, double angle);
// Creates one object at the record's position by the command kind.
void CreateShot(SHOTSPAWN& p, cCharaBase& user, int kind, const cEdShot& r);
