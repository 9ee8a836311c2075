// Motion and search operations shared by the movement commands, the shots and the target
// commands: velocities that head for a point (with the automatic-scroll compensation),
// sine-wave steps, the per-frame to per-step conversion and the searches for a figure.
#pragma once

#include <list>

class cCharaBase;
class cChara;

// The automatic scroll speed of an axis while it still moves (0 when clamped or off).
double ScrollSpeedX();
double ScrollSpeedY();

// Velocity from (x, y) toward (tx, ty) at speed v; 1 when arrival is reported and the
// point is nearer than one step on both axes.
int CalcChaseVelocity(double& vx, double& vy, int& req, const cCharaBase* target, double x, double y, double tx,
                      double ty, double v, int moverScrolls, int noFlee, int reportArrival);
int CalcChaseVelocityX(double& vx, double& vy, int& req, const cCharaBase* target, double x, double tx, double v,
                       int moverScrolls, int reportArrival);
int CalcChaseVelocityY(double& vx, double& vy, int& req, const cCharaBase* target, double y, double ty, double v,
                       int moverScrolls, int reportArrival);
// The per-step change of A·sin(k·(t/b + phase)), k = w·π/180; t advances by dt and wraps at 360·b.
double CalcWaveVelocity(double a, double w, double& t, double dt, double phase);
double CalcWaveAccel(double a, double w, double& t, double dt, double phase);
double PerFrameToPerStep(double x);

struct CHARASEARCH {
  int bById = 0;
  int nCharaId = 0;
  int bLeaveOne = 0;
  int bNoInvincible1 = 0;
  int bNoInvincible2 = 0;
  int bNoBlockCharas = 0;
  int nLeaveId = 0;
};
// Mode 1 every present figure, 2 present on screen, 0 on screen first, else off screen.
cChara* FindNearestChara(double x, double y, std::list<cChara>& list, int mode, const CHARASEARCH& s);
// The nearest figure a shot may hit: on screen only when figures off screen take no
// damage, else on screen first; figures that shots pass through are left out.
cChara* FindNearestTarget(double x, double y, std::list<cChara>& list);
// The same over a collision group.
cCharaBase* FindNearestTarget(double x, double y, std::list<cCharaBase*>& group);
cChara* FindFirstChara(std::list<cChara>& list, const CHARASEARCH& s);
int SpanOverlaps(int a, int width, int c, int d, int margin, int f, int g, int whole);
