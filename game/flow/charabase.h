// The base of every acting figure of a stage (the stage characters and the player
// characters): its palette entry copy, status, target links, jump, contact and impact
// state, hit boxes and chara effect, and the small physical operations on them.
#pragma once

#include <cstdint>
#include <list>
#include <map>
#include <memory>

#include "data/palette/edchara.h"
#include "game/engine/hitrect.h"
#include "game/engine/obj.h"
#include "game/flow/runflow.h"
#include "game/state/dbtables.h"
#include "game/state/input.h"
#include "runtime/base/containers.h"

class cBlockType;
class cItem;
class cPictureSource;
struct DDSURFACEDATA;

class cShot;

// The display of an HP or SP gauge after a change; the drawing of gauges reads it.
struct GAUGE {
  int nTime = 0;       // display time left, frames
  double dChange = 0;  // the change, in gauge units
  double dStep = 0;    // change / 60, per frame
  int nValue = 0;      // value × 50 / maximum, 0..50
};

struct RECENTHIT {
  int nAttacker;  // object serial of the attacker
  int nSteps;
};

class cCharaBase : public cObj {
 public:
  // Links, by address: figures live in stable storage (list nodes, the player vector).
  cCharaBase* m_lpTarget = nullptr;
  V<cCharaBase*> m_vTargetedBy;
  // Shots aiming at or homing on this figure; each loses its target when the figure goes.
  V<cShot*> m_vAimShots;
  cEdChara m_Entry;
  double m_dStartX = 0, m_dStartY = 0;
  int m_bCommandMoved = 0;
  double m_dImpactX = 0, m_dImpactY = 0;
  int m_bImpact = 0;
  double m_dPrevImpactY = 0;
  int m_bMoveSuspended = 0;
  int m_nLastBlockSide = -1;
  int m_bInAir = 1;
  int m_bJumped = 0, m_bJumping = 0;
  int m_bHitCeiling = 0;
  int m_nAirSteps = 0;
  cBlockType* m_lpFootBlock = nullptr;
  cBlockType* m_lpLandBlock = nullptr;
  cBlockType* m_lpPrevLandBlock = nullptr;
  int m_nCrushGrace = 0;
  int m_nMoveReqX = 0, m_nMoveReqY = 0;
  int m_bDead = 0;
  int m_nPictureTimer = 0;
  int m_bHitLeft = 0, m_bHitRight = 0, m_bHitUp = 0, m_bHitDown = 0;
  int m_bBumped = 0;
  int m_bRiding = 0;
  int m_nRideOnId = 0;
  double m_rcPrev[4] = {0, 0, 0, 0};
  HITRECT m_rcRideOn;  // the carrier's body as the last contact pass recorded it
  int32_t m_nHP = 0;
  int32_t m_nSP = 0;
  GAUGE m_HPGauge, m_SPGauge;
  V<int32_t> m_vVars;
  int m_nInvincibleTime = 0;
  std::list<RECENTHIT> m_lRecentHits;
  cEffectRun m_CharaEffect;
  int m_bVanish = 0;
  int m_nSight = 0;
  int m_nScale = 1;  // the entry's "巨大化" as set up
  HITRECT2 m_CharaHitBox;
  HITRECT2 m_ShotHitBox;

  cCharaBase();
  // Copies keep the link invariant: a copy targets what the source targets and is
  // entered in that target's list; nobody targets the new copy yet.
  cCharaBase(const cCharaBase& src);
  cCharaBase& operator=(const cCharaBase& src);
  ~cCharaBase() override;
  // Changes with every figure made, copied, given an entry or destroyed: a cache of
  // figures chosen by their entries (the block charas of the solid contacts) is current
  // while this stays the same.
  static uint32_t Revision() { return s_nRevision; }

  // While one lives on a thread (a stage's set-up), the figures given an animation set
  // there share one motion table per set, made once (the database does not change
  // meanwhile); a figure whose table changes later gets its own copy then.
  class cMotionShare {
   public:
    cMotionShare();
    ~cMotionShare();
    cMotionShare(const cMotionShare&) = delete;
    cMotionShare& operator=(const cMotionShare&) = delete;

   private:
    friend class cCharaBase;
    cMotionShare* m_lpPrev;
    std::map<int, cAnimeTable> m_Tables;  // animation set -> its table
  };

  // Takes the entry (null: keeps the one it has). sharedFlows, when given, are the entry's
  // flows, held apart from it and shared with the other figures placed from the same value
  // (the caller gives an entry whose own list is empty).
  void Setup(const cEdChara* entry, double x, double y, int cloneNo,
             std::shared_ptr<const V<cEdFlow>> sharedFlows = nullptr);
  void SetTarget(cCharaBase* target);
  // Cuts every link to and from this figure (it is about to be destroyed).
  void Unlink();
  void SetHitOffsets(int bottom, int w, int h);
  void KeepFooting(int n, int o) override;
  void PlaceAtCell(int cx, int cy);
  void PlaceAtCellX(int cx);
  void PlaceAtCellY(int cy);
  void SetAnimeSet(int n, int force);
  void SetCentreX(int x) override;
  void SetCentreY(int y) override;
  void SetCentre(int x, int y) override {
    SetCentreX(x);
    SetCentreY(y);
  }

  virtual cItem* GetItem() { return nullptr; }
  // A stage chara whose entry makes it a block: a moving solid body for the others.
  virtual bool IsBlockChara() const { return false; }
  virtual int LimitX() { return 0; }
  virtual int LimitY() { return 0; }
  // Puts the figure's left or top edge at a place and keeps it inside its limits.
  void PlaceX(double x) {
    m_dX = x;
    LimitX();
  }
  void PlaceY(double y) {
    m_dY = y;
    LimitY();
  }
  virtual int MoveX() { return 0; }
  virtual int MoveY() { return 0; }
  virtual int Update(int /*deathOnly*/) { return 0; }

  // The entry's flows: its own list (m_Entry.m_vFlow), or, for a figure placed by a
  // stage's set-up, a list shared by every figure placed from the same value of the stage's
  // cells, whose m_Entry then holds none, until one of them changes its flows: a large
  // stage places tens of thousands of figures from a few values.
  const V<cEdFlow>& Flows() const { return m_lpSharedFlows ? *m_lpSharedFlows : m_Entry.m_vFlow; }
  // The figure's own list, to change: a shared one is copied into m_Entry first. The
  // running flows are bound again after a change (RebindRunningFlows).
  V<cEdFlow>& OwnFlows();
  // Flows: one running state per flow of the entry, the flow serial counter and the
  // group marks (index = group 1..26).
  V<cRunningFlow> m_vFlows;
  int m_nFlowSerial = 0;
  V<uint8_t> m_vGroupActive = V<uint8_t>(27, 0);
  V<uint8_t> m_vGroupStarted = V<uint8_t>(27, 0);
  V<uint8_t> m_vGroupEnded = V<uint8_t>(27, 0);
  int m_bGroupEnded = 0;
  int m_bFlowDeletePending = 0;
  std::list<ANIMERUN> m_lAnimeRuns;  // newest first
  // The picture's screen left and top edges pinned by a warp to target or screen
  // coordinates; they hold while m_nMoveReqX and m_nMoveReqY are set (this frame).
  int m_nMoveReq3 = 0, m_nMoveReq4 = 0;

  // Flow triggers: the contract with the flow runtime; the passes call it where the
  // triggers fire.
  void TriggerFlows(int kind);
  void ResetFlowFrameFlags();
  bool CheckFlowKeyConditions(cRunningFlow& rf);
  static bool MatchKeySequence(const V<cEdKeyCond>& list, int tolerance);
  static bool MatchKeyCondition(const cInputState& in, const cEdKeyCond& c);
  static int GetInputDirection(const cInputState& in);

  // Builds running states: mode 0 replaces them all from the entry's own list (flows
  // null), mode 1 appends (index -1) or inserts before index.
  void SetFlows(const V<cEdFlow>* flows, int facing, int mode, int index);
  void RebindRunningFlows();
  void BuildAnimeSchedule(cRunningFlow& rf, int b);
  void DeleteFlow(int i);
  // Stops and deletes the flows with this ID (0: every flow, and every animation run);
  // the index of the first deleted flow, -1 when none had the ID.
  int DeleteFlowsById(int id);
  void StartScheduledAnimes();
  void RemoveFlowAnimes(int serial);
  void PauseFlowAnimes(int serial);
  void ResumeFlowAnimes(int serial);
  // The flow stepping of an update: 0 go on, 1 the figure died (HP 0 after a step), 2 it
  // vanished (stage characters only).
  int StepFlows(int deathOnly, bool isChara);

  // Movement commands.
  int ResolveMoveDirection(int code) const;
  void CalcDirectionVelocity(double& vx, double& vy, int& req, double speed, int code) const;
  void CalcAngleVelocity(double& vx, double& vy, int& req, double speed, int code, int angle) const;
  void CalcTargetVelocity(double& vx, double& vy, int& req, double speed, int tx, int ty, const cEdMove& mv,
                          int& remaining) const;
  void CalcGroundTurnVelocity(cRunningCommand& rc);
  void CalcOffScreenAvoidVelocity(cRunningCommand& rc, const cEdMove& mv) const;
  void MoveTowardPoint(cRunningCommand& rc, const cEdMove& mv, double px, double py);
  int ApplyCommandMove(double vx, double vy, int req, cRunningCommand& rc, const cEdMove& mv, int forceTurn);
  bool IsFacingFixed() const { return m_Entry.m_cFixedDir != 0; }

  // Motion and search.
  double CentreX() const { return m_State.nScrL + (m_State.nPicW >> 1); }
  double CentreY() const { return m_State.nScrT + (m_State.nPicH >> 1); }
  void GetMoveTarget(const cCharaBase& t, const cRunningCommand& rc, const cEdMove& mv, double& x, double& y) const;
  void MoveTowardXY(cRunningCommand& rc, double px, double py, int snap);
  void MoveToward(cRunningCommand& rc, double px, int snap);
  void MoveTowardY(cRunningCommand& rc, double py, int snap);
  void SetCentreAndStop(cRunningCommand& rc, double x, double y);
  void SetCentreXAndStop(cRunningCommand& rc, double x);
  void SetCentreYAndStop(cRunningCommand& rc, double y);
  // Starts a jump with the command's prepared speed (stage characters); the hero's own
  // follows the jump key.
  virtual void Jump(cRunningCommand& rc);
  void UpdateInvincible();

  // Movement physics.
  double CalcJumpSpeed(double h) const;
  double CalcJumpSpeedCells(int8_t h) const { return CalcJumpSpeed(h * 16.0); }
  int CalcApexSteps(double v) const;
  int CalcJumpTime(int8_t h) const;
  void ApplyGravity();
  void ApplyCarrySpeed();
  void DecaySpeedX();
  void DecaySpeedY();
  bool IsOnSolidBlock() const;
  void OnLand();
  void OnHitCeiling();
  void StopRiding(int bump);
  void ApplyImpact(int p, double sx, double sy);
  void ImpactFromChara(const cCharaBase& a);
  // A sword pushes the way it faces; a shot along its speed.
  void ImpactFromShot(const cShot& s);
  // The stopping decrement follows the entry's "止まりやすさ".
  void RefreshStopEase();
  void ClearLRUD() { m_bHitLeft = m_bHitRight = m_bHitUp = m_bHitDown = 0; }
  void SavePrevPos();
  void RestorePrevPos();

  // Pictures: the picture base (with the invincibility blend into the source) and the
  // animation pattern shown; peek 0 advances the animations by one frame first.
  int GetPictureBase(cPictureSource& ps);
  int GetCurrentPattern(int peek);
  // Drawing: the living figure through its chara effect, the death picture (1 when the
  // figure can go), one frame of the effect without drawing (1 when it ended), gauges.
  void DrawWithEffect(DDSURFACEDATA* dst, int frozen);
  int DrawBody(DDSURFACEDATA* dst, int frozen);
  int StepCharaEffect(int frozen);
  void DrawGauge(DDSURFACEDATA* dst, GAUGE& g, int isSP);
  void DrawHpGauge(DDSURFACEDATA* dst);
  void DrawSpGauge(DDSURFACEDATA* dst);

  // Damage, invincibility and death.
  int ChangeHP(int32_t amount, int force, int show);
  int ChangeSP(int32_t amount, int show);
  void ShowHPGauge(int32_t amount);
  void ShowSPGauge(int32_t amount);
  int DamageByChara(const cCharaBase& attacker);
  int DamageByShot(const cShot& shot);
  void SetInvincibleTime();
  void StartInvincible(int attacker);
  bool IsInvincible() const { return m_nInvincibleTime > 0; }
  bool IsInvincibleTo(int attacker) const;
  // The death flows, score, dropped item, cut links and death effect; 1 when the stage
  // ends through this death.
  int Die();

 private:
  static inline uint32_t s_nRevision = 0;
  std::shared_ptr<const V<cEdFlow>> m_lpSharedFlows;
  void CopyFrom(const cCharaBase& src);
};
