/*
 * Sets up items, stage characters and the hero from their entries and runs the characters'
 * movement and updates on top of cObj. Init first derives unscaled bodies and hit boxes from the
 * stage's sizes, then applies the scale. An update resets the speeds before the flows run; MoveX
 * and MoveY add inertia, impact or carried speed before they step and clamp. The hero's limits
 * also pull the view along on an axis that does not scroll automatically. Everything depends on
 * g_pScenePlay being set.
 */
#include "game/engine/objects.h"

#include <algorithm>

#include "data/global/globals.h"
#include "game/engine/sceneplay.h"
#include "game/flow/itemcmd.h"
#include "game/state/globals.h"

namespace {
// A size of 0 or below becomes 1, so a scale can be used as a factor without further tests.
int ClampScale(int8_t s) { return std::clamp<int>(s, 1, 10); }
cScenePlay& Scene() { return *g_pScenePlay; }
}  // namespace

// ---- cBlockType ----

bool cBlockType::AppearsNow() { return Scene().CheckObjConditions(*this); }

// ---- cItem ----

namespace {
const ANIMEFRAME kItemAnime[] = {{0, 15, 1}, {1, 15, 1}, {ANIME_LOOP, 0, 1}};
const ANIMEFRAME* const kItemTable[] = {kItemAnime, nullptr};

// Every item plays the same table: one list, made once, that they share.
const cAnimeTable& ItemAnimes() {
  // Made on the first call, by letting a temporary player convert the frame table and keeping the
  // list it made.
  static const cAnimeTable s_Table = [] {
    cAnimePlayer made;
    made.SetTable(kItemTable);
    return made.m_vTable;
  }();
  return s_Table;
}
}  // namespace

void cItem::Init(int id, const cEdItem& entry, int held) {
  m_Entry = entry;
  // A size of 0 is the normal size; the item's own copy says so.
  if (m_Entry.m_cGiant == 0) m_Entry.m_cGiant = 1;
  const cStage& st = cScenePlay::Stage();
  const int w = st.m_nItemChara[0], h = st.m_nItemChara[1];
  // The body is centred in the 32-dot picture: a width of 20 gives an offset of 6. The table is
  // null because the shared list is set right after.
  Setup(id, 0, 0, 0, entry.m_sGraphic, nullptr, 0, 16 - (w >> 1), 16 - (h >> 1), w, h, 32, 32, 0, 1, 0);
  m_Anime.SetAnimes(ItemAnimes());
  m_Anime.Set(0, TRUE);
  m_bScrollSync = 0;
  m_bHeld = held;
  // A held item is present at once and stays at scale 1.
  if (held) {
    m_bPresent = 1;
  } else {
    SetScale(ClampScale(m_Entry.m_cGiant), 1);
  }
}

void cItem::SetCellPos(int cx, int cy) {
  // Places the item as if at scale 1: column 3 with offset 6 gives 13 * 32 + 6 + 0.5 = 422.5. This
  // overwrites the shift made when Init scaled the item, so Reanchor has to make it again.
  m_dX = (cx + GRID_MARGIN_CELLS) * 32 + m_State.nBaseOfsX + 0.5;
  m_dY = (cy + GRID_MARGIN_CELLS) * 32 + m_State.nBaseOfsY;
  Reanchor(ClampScale(m_Entry.m_cGiant), 1);
  // Needed even at scale 1, where Reanchor returns early and would leave the edges and cells of
  // the old position.
  ClampX(2);
  ClampY(2);
}

void cItem::KeepFooting(int n, int o) {
  if (n == o) return;
  // Keeps the bottom of a centred picture in place. With base height 20 and offset 6, going from 1
  // to 2 moves the body up 26 and the offset grows by 6, so the picture starts 32 dots higher and
  // is 32 taller.
  m_dY -= static_cast<double>(n - o) * (m_nBaseH + m_State.nBaseOfsY);
  ClampY(2);
}

// ---- cChara ----

namespace {
// Body size against blocks and whether it stands on the bottom of its picture.
void BodySize(const cStage& st, bool hero, bool fly, int& w, int& h, int& bottom) {
  const int32_t* size;
  int pos;
  if (hero) {
    size = fly ? st.m_nHeroFlyBlock : st.m_nHeroWalkBlock;
    pos = fly ? st.m_nHeroFlyBlockPos : st.m_nHeroWalkBlockPos;
  } else {
    size = fly ? st.m_nEnemyFlyBlock : st.m_nEnemyWalkBlock;
    pos = fly ? st.m_nEnemyFlyBlockPos : st.m_nEnemyWalkBlockPos;
  }
  w = size[0];
  h = size[1];
  bottom = pos == 1;
}

// The body-attack box by the entry's choice: 0 the size against charas, 1 the size
// against shots, 2 the shots' size against charas, 3 the picture.
void BodyAttackBox(cCharaBase& c, const cStage& st, bool hero) {
  // Read from the object, not the entry, so the flight mode must be set before this is called.
  const bool fly = c.m_bFly != 0;
  const int32_t* chara =
      hero ? (fly ? st.m_nHeroFlyChara : st.m_nHeroWalkChara) : (fly ? st.m_nEnemyFlyChara : st.m_nEnemyWalkChara);
  const int charaPos = hero ? (fly ? st.m_nHeroFlyCharaPos : st.m_nHeroWalkCharaPos)
                            : (fly ? st.m_nEnemyFlyCharaPos : st.m_nEnemyWalkCharaPos);
  const int32_t* shot = hero ? st.m_nHeroShot : st.m_nEnemyShot;
  const int32_t* shotChara = hero ? st.m_nHeroShotChara : st.m_nEnemyShotChara;
  switch (c.m_Entry.m_cBodyArea) {
    case 1:
      c.SetHitOffsets(0, shot[0], shot[1]);
      break;
    case 2:
      c.SetHitOffsets(0, shotChara[0], shotChara[1]);
      break;
    case 3:
      c.SetHitOffsets(0, 32, 32);
      break;
    default:
      // The one choice that heeds the stage's position setting; the others pass 0. Unknown values
      // end here too.
      c.SetHitOffsets(charaPos == 1, chara[0], chara[1]);
      break;
  }
}

void CentredBox(HITRECT2& box, const OBJSTATE& s, int w, int h) {
  // The box counts from the body, so the body's own offset is taken off: a 16-dot box in a body
  // with offset 4 starts 16 - 8 - 4 = 4 dots in.
  box.SetBase(16 - (w >> 1) - s.nBaseOfsX, 16 - (h >> 1) - s.nBaseOfsY, w, h);
}
}  // namespace

void cChara::Init(int id, const cEdChara& entry, const cItem* item, double x, double y, int cloneNo,
                  std::shared_ptr<const V<cEdFlow>> sharedFlows) {
  Setup(&entry, x, y, cloneNo, std::move(sharedFlows));
  // A size of 0 is the normal size; the character's own copy says so (the entry, which
  // every clone of a stage cell shares, is not copied to change it).
  if (m_Entry.m_cGiant == 0) m_Entry.m_cGiant = 1;
  m_nScale = ClampScale(m_Entry.m_cGiant);
  const cStage& st = cScenePlay::Stage();
  int w = 32, h = 32, bottom = 0, ox = 0, oy = 0;
  // A block character keeps the full 32-dot cell. For others, a 24 by 28 body gets offsets 4 and 2
  // when centred, or 4 and 4 when it stands on the bottom.
  if (!IsBlockChara()) {
    BodySize(st, false, m_Entry.m_cFlight != 0, w, h, bottom);
    ox = (32 - w) >> 1;
    oy = bottom ? 32 - h : (32 - h) >> 1;
  }
  // Also sets m_bFly, which BodyAttackBox reads below; BodySize above had to use the entry's
  // value.
  cObj::Setup(id, m_Entry.m_cControl, m_Entry.m_cPlayerNum, m_Entry.m_cSide, m_Entry.m_sGraphic, nullptr, 0, ox, oy, w,
              h, 32, 32, m_Entry.m_cRight, m_Entry.m_cFlight, cloneNo);
  if (IsBlockChara()) {
    m_CharaHitBox.SetBase(0, 0, 0, 0);
    m_ShotHitBox.SetBase(0, 0, 32, 32);
  } else {
    BodyAttackBox(*this, st, false);
    CentredBox(m_ShotHitBox, m_State, st.m_nEnemyShot[0], st.m_nEnemyShot[1]);
  }
  // Comes after the boxes have their base sizes, since it multiplies them along with the body.
  SetScale(m_nScale, 1);
  m_bActive = 0;
  m_nIconCount = 0;
  m_Item.Take(item);
  // A skipped axis passes the screen test of CheckActionRange; with value 3 both are skipped and
  // the character is in range everywhere.
  m_bRangeSkipX = m_Entry.m_cActArea == 2 || m_Entry.m_cActArea == 3;
  m_bRangeSkipY = m_Entry.m_cActArea == 1 || m_Entry.m_cActArea == 3;
  m_bWasActive = 0;
  m_Anime.Set(m_bFly ? 0 : 1, TRUE);
}

void cChara::SetCellPos(int cx, int cy) {
  m_dX = (cx + GRID_MARGIN_CELLS) * 32 + m_State.nBaseOfsX + 0.5;
  m_dY = (cy + GRID_MARGIN_CELLS) * 32 + m_State.nBaseOfsY;
  // Uses the base offsets and the scale from Init, which must therefore have run.
  Reanchor(m_nScale, 1);
  LimitX();
  LimitY();
}

// A block character's boxes are copied from the body, so SetScale must have updated m_nW and m_nH
// before calling this.
void cChara::ScaleHitBoxes(int s) {
  if (IsBlockChara()) {
    m_CharaHitBox.nOfsX = m_CharaHitBox.nOfsY = m_ShotHitBox.nOfsX = m_ShotHitBox.nOfsY = 0;
    m_CharaHitBox.nW = m_ShotHitBox.nW = m_nW;
    m_CharaHitBox.nH = m_ShotHitBox.nH = m_nH;
    return;
  }
  m_CharaHitBox.Scale(s);
  m_ShotHitBox.Scale(s);
}

// Called by ClampX, so the boxes follow every clamped move without a call from the moving code.
void cChara::UpdateHitRectX() {
  m_CharaHitBox.UpdateX(m_dX);
  m_ShotHitBox.UpdateX(m_dX);
}

void cChara::UpdateHitRectY() {
  m_CharaHitBox.UpdateY(m_dY);
  m_ShotHitBox.UpdateY(m_dY);
}

int cChara::MoveX() {
  // An impact replaces the speed outright, and inertia is then neither braked nor added.
  if (m_dImpactX != 0) {
    m_dVX = m_dImpactX;
  } else if (m_dInertiaX != 0) {
    Brake(m_dInertiaX, m_bBrakeX);
    m_dVX += m_dInertiaX;
  }
  const double x = m_dX;
  const int r = StepX(2);
  // The limit is the same clamp again, which leaves a place it did not move as it is.
  if (m_dX != x + m_dVX) LimitX();
  return r == 3 ? 4 : r;
}

int cChara::MoveY() {
  ApplyCarrySpeed();
  if (m_dImpactY == 0 && m_bFly && m_dInertiaY != 0) {
    Brake(m_dInertiaY, m_bBrakeY);
    m_dVY += m_dInertiaY;
  }
  const double y = m_dY;
  const int r = StepY(2);
  // As in MoveX.
  if (m_dY != y + m_dVY) LimitY();
  // A flying character reports either grid edge, 3 or 6, as 8. A walking one reports leaving the
  // stage or the grid at the bottom, 5 or 6, as 7, while the top codes pass unchanged.
  if (m_bFly) return (r == 3 || r == 6) ? 8 : r;
  return (r == 5 || r == 6) ? 7 : r;
}

namespace {
// Speeds at the start of an update: moving with the automatic scroll, or standing.
void FrameSpeeds(cCharaBase& c) {
  // The vertical speed is cleared for flying characters only; a walking one must keep it between
  // updates so that gravity can build up. A synchronised character stands while the scroll rests
  // against its limit.
  const cScenePlay& s = *g_pScenePlay;
  if (g_SystemData.m_bCompatScroll) {
    c.m_dVX = 0;
    if (c.m_bFly) c.m_dVY = 0;
    return;
  }
  if (c.m_bScrollSync) {
    c.m_dVX = s.m_ScrollX.m_bClamped ? 0 : s.m_ScrollX.m_dAutoSpeed;
    if (c.m_bFly) c.m_dVY = s.m_ScrollY.m_bClamped ? 0 : s.m_ScrollY.m_dAutoSpeed;
  } else {
    c.m_dVX = 0;
    if (c.m_bFly) c.m_dVY = 0;
  }
}

void ResetUpdateState(cCharaBase& c) {
  c.m_bBrakeX = c.m_bBrakeY = 1;
  c.m_bMoveSuspended = 0;
  c.m_bCommandMoved = 0;
  // Counts updates down to 0; the hero's SetFlyMode starts it at 2.
  if (c.m_nCrushGrace > 0) --c.m_nCrushGrace;
}
}  // namespace

// Returns 1 when the character is finished: its flows ended it, it was told to vanish or its hit
// points are used up. The speeds are reset before the flows, as a later reset would wipe out what
// they set.
int cChara::Update(int deathOnly) {
  g_pScenePlay->m_FlowContext = {this, nullptr, nullptr};
  FrameSpeeds(*this);
  ResetUpdateState(*this);
  if (StepFlows(deathOnly, true) != 0) return 1;
  if (m_bVanish) return 1;
  if (!m_bCommandMoved && m_dInertiaX == 0 && m_dInertiaY == 0) m_Anime.Change(m_bFly ? 2 : 0, TRUE);
  return m_nHP <= 0 ? 1 : 0;
}

// Group flags are set here but not cleared, so the caller must clear them before a round. All
// members have to be checked before IsActive is asked, because one member on screen activates its
// whole group.
int cChara::CheckActionRange(V<uint8_t>& groupFlags) {
  if (IsOnScreenAxes(m_bRangeSkipX, m_bRangeSkipY)) {
    m_bInRange = 1;
    if (m_Entry.m_bGroup) groupFlags.At(m_Entry.m_sGroupNum) = 1;
    return 1;
  }
  m_bInRange = 0;
  return 0;
}

int cChara::IsActive(const V<uint8_t>& groupFlags) {
  bool active = m_bInRange || (m_Entry.m_bGroup && groupFlags.At(m_Entry.m_sGroupNum));
  if (!active) {
    if (m_bFly) return 0;
    // A walking character out of range goes on while it jumps, or while it is in the air after
    // having been active, so it does not stop in mid-air. A flying one stops at once.
    active = m_bJumping || (m_bWasActive && m_bInAir);
    if (!active) return 0;
  }
  m_bWasActive = 1;
  // With both axes skipped, later range checks succeed anywhere, so the character stays active
  // from now on.
  if (m_Entry.m_cActJudge == 1) m_bRangeSkipX = m_bRangeSkipY = 1;
  UpdateScreenRect();
  return 1;
}

// ---- cHero ----

void cHero::Init(int id, cEdChara& entry, double x, double y) {
  // Unlike the character's Init, this changes the caller's entry itself.
  if (entry.m_cGiant == 0) entry.m_cGiant = 1;
  Setup(&entry, x, y, 0);
  m_nScale = ClampScale(m_Entry.m_cGiant);
  int ox, oy, w, h;
  // Set ahead of cObj::Setup because GetSizes picks the walking or flying body by it.
  m_bFly = m_Entry.m_cFlight != 0;
  GetSizes(ox, oy, w, h);
  cObj::Setup(id, m_Entry.m_cControl, m_Entry.m_cPlayerNum, m_Entry.m_cSide, m_Entry.m_sGraphic, nullptr, 0, ox, oy, w,
              h, 32, 32, 1, 0, 0);
  m_pInput = g_vInput.empty() ? nullptr : &g_vInput.At(m_Entry.m_cPlayerNum);
  // cObj::Setup was given mode 0, so the entry's mode is applied here; for a flying hero this
  // counts as a change and starts the crush grace. No rescaling, since SetScale follows.
  SetFlyMode(m_Entry.m_cFlight, 0);
  SetScale(m_nScale, 1);
  m_nFacing = m_Entry.m_cRight;
  m_nJumpHold = 0;
  m_bJumpReady = 1;
  m_bNoJump = 0;
  m_nBlockAction = 0;
  m_dBlockValue = 0;
  m_nBlockTimer = m_nBlockItemTimer = 0;
  m_bHoldInput = m_bClearTrigger = 0;
  m_bHitCeiling = 0;
  const int b = cScenePlay::SubSteps();
  m_dSpeedBlockRate = b > 0 ? 4.0 / b : 0.0;
  m_TouchList.clear();
  m_ItemCmds.clear();
}

void cHero::GetSizes(int& ofsX, int& ofsY, int& w, int& h) const {
  int bottom;
  BodySize(cScenePlay::Stage(), true, m_bFly != 0, w, h, bottom);
  ofsX = (32 - w) >> 1;
  ofsY = bottom ? 32 - h : (32 - h) >> 1;
}

void cHero::SetFlyMode(int mode, int rescale) {
  const int wasFly = m_bFly;
  m_Entry.m_cFlight = static_cast<int8_t>(mode);
  cObj::SetFlyMode(mode);
  // Changing between two flying modes does not count. Landing drops all speed and inertia, while
  // taking off keeps them.
  if (wasFly != m_bFly) {
    m_nCrushGrace = 2;
    if (!m_bFly) m_dVX = m_dVY = m_dInertiaX = m_dInertiaY = 0;
  }
  int ox, oy, w, h;
  GetSizes(ox, oy, w, h);
  // Walking and flying bodies differ, so sizes and boxes are rebuilt at scale 1 and multiplied
  // afterwards if asked.
  m_State.nOfsX = m_State.nBaseOfsX = ox;
  m_State.nOfsY = m_State.nBaseOfsY = oy;
  m_nW = m_nBaseW = w;
  m_nH = m_nBaseH = h;
  m_State.nPicW = m_State.nBasePicW = 32;
  m_State.nPicH = m_State.nBasePicH = 32;
  const cStage& st = cScenePlay::Stage();
  BodyAttackBox(*this, st, true);
  CentredBox(m_ShotHitBox, m_State, st.m_nHeroShot[0], st.m_nHeroShot[1]);
  CentredBox(m_ItemHitBox, m_State, st.m_nHeroItem[0], st.m_nHeroItem[1]);
  // Multiplied by hand because SetScale would also re-anchor the body. The position stays, and the
  // far edges and cells are refreshed by the next clamp.
  if (rescale) {
    const int s = m_nScale;
    m_nW *= s;
    m_nH *= s;
    m_State.nOfsX *= s;
    m_State.nOfsY *= s;
    m_State.nPicW *= s;
    m_State.nPicH *= s;
    ScaleHitBoxes(s);
  }
  BuildHitDisplay();
}

void cHero::ScaleHitBoxes(int s) {
  m_CharaHitBox.Scale(s);
  m_ShotHitBox.Scale(s);
  m_ItemHitBox.Scale(s);
}

void cHero::UpdateHitRectX() {
  m_CharaHitBox.UpdateX(m_dX);
  m_ShotHitBox.UpdateX(m_dX);
  m_ItemHitBox.UpdateX(m_dX);
}

void cHero::UpdateHitRectY() {
  m_CharaHitBox.UpdateY(m_dY);
  m_ShotHitBox.UpdateY(m_dY);
  m_ItemHitBox.UpdateY(m_dY);
}

int cHero::LimitX() {
  cScroll& s = g_pScenePlay->m_ScrollX;
  if (!s.m_bAuto) {
    // Puts the hero's centre in the middle of the view: x 1000 and width 24 give 692, and 1012 -
    // 692 = 320. The limits are applied here without touching m_bClamped.
    s.m_dPos = m_dX - (320 - (m_nW >> 1));
    if (s.m_nMin > s.m_dPos) {
      s.m_dPos = s.m_nMin;
    } else if (s.m_nMax <= s.m_dPos + VIEW_W) {
      s.m_dPos = s.m_nMax - VIEW_W;
    }
  }
  // A flying hero is held inside the scroll region, a walking one only inside the stage area.
  return ClampX(m_bFly ? 0 : 1);
}

int cHero::LimitY() {
  cScroll& s = g_pScenePlay->m_ScrollY;
  if (!s.m_bAuto) {
    s.m_dPos = m_dY - (240 - (m_nH >> 1));
    if (s.m_nMin > s.m_dPos) {
      s.m_dPos = s.m_nMin;
    } else if (s.m_nMax <= s.m_dPos + VIEW_H) {
      s.m_dPos = s.m_nMax - VIEW_H;
    }
  }
  return ClampY(m_bFly ? 0 : 1);
}

int cHero::MoveX() {
  if (m_dImpactX != 0) {
    m_dVX = m_dImpactX;
  } else if (m_dInertiaX != 0) {
    Brake(m_dInertiaX, m_bBrakeX);
    if (m_nBlockTimer != 0 && m_nBlockAction == 3) {
      const int b = cScenePlay::SubSteps();
      // With 4 sub-steps the rate is 1, so a value of 3 gives q = 0.25 * 2 = 0.5 and inertia 2
      // becomes 2.5. A value below 1 slows the hero, and the zero tests keep that from turning him
      // round.
      const double q = (b > 0 ? m_dSpeedBlockRate / b : 0.0) * (m_dBlockValue - 1);
      if (m_dInertiaX > 0) {
        m_dInertiaX += q;
        if (m_dInertiaX < 0) m_dInertiaX = 0;
      } else {
        m_dInertiaX -= q;
        if (m_dInertiaX > 0) m_dInertiaX = 0;
      }
    }
    m_dVX += m_dInertiaX;
  }
  const double cap = cScenePlay::Stage().m_dSpeedCapStep;
  m_dVX = std::clamp(m_dVX, -cap, cap);
  m_dX += m_dVX;
  // The clamp's code is dropped, so the hero's horizontal move reports no edge.
  LimitX();
  return 0;
}

int cHero::MoveY() {
  ApplyCarrySpeed();
  if (m_dImpactY == 0 && m_bFly && m_dInertiaY != 0) {
    Brake(m_dInertiaY, m_bBrakeY);
    m_dVY += m_dInertiaY;
  }
  // A walking hero steps in mode 2 to learn whether he fell below the stage. The code must be
  // taken before LimitY, which pushes him back into the stage area.
  const int r = StepY(m_bFly ? 0 : 2);
  LimitY();
  if (!m_bFly && (r == 5 || r == 6)) return 7;
  return r;
}

int cHero::Update(int deathOnly) {
  g_pScenePlay->m_FlowContext = {this, nullptr, nullptr};
  m_bHoldInput = m_bClearTrigger = m_bJumpDone = 0;
  const cScenePlay& s = *g_pScenePlay;
  if (g_SystemData.m_bCompatScroll) {
    // In this mode a flying hero moves with the automatic scroll whatever m_bScrollSync says.
    if (m_bFly) {
      m_dVX = s.m_ScrollX.m_bClamped ? 0 : s.m_ScrollX.m_dAutoSpeed;
      m_dVY = s.m_ScrollY.m_bClamped ? 0 : s.m_ScrollY.m_dAutoSpeed;
    } else {
      m_dVX = 0;
    }
  } else {
    FrameSpeeds(*this);
  }
  ResetUpdateState(*this);
  if (StepFlows(deathOnly, false) != 0) return 1;
  RunPendingItemCommands();
  if (!m_bCommandMoved && m_dInertiaX == 0 && m_dInertiaY == 0) m_Anime.Change(m_bFly ? 2 : 0, TRUE);
  // Without a jump in this update the hold count is cleared and the next jump is ready.
  if (!m_bJumpDone) {
    m_nJumpHold = 0;
    m_bJumpReady = 1;
    m_bHitCeiling = 0;
  }
  // Hit points are not tested here, unlike in the character's update; only the flows can end the
  // hero.
  return 0;
}

void cHero::UpdateScreenRect() {
  const cScroll &sx = g_pScenePlay->m_ScrollX, &sy = g_pScenePlay->m_ScrollY;
  // On an automatic axis position and scroll are cut to whole dots separately: 100.7 and 50.9 give
  // 50. Otherwise the view follows the hero and the fractions cancel in the subtraction, so he
  // does not jitter.
  if (sx.m_bAuto) {
    m_State.nScrL = static_cast<int>(m_dX) - static_cast<int>(sx.m_dPos) - m_State.nOfsX;
  } else {
    m_State.nScrL = static_cast<int>(m_dX - sx.m_dPos - m_State.nOfsX);
  }
  if (sy.m_bAuto) {
    m_State.nScrT = static_cast<int>(m_dY) - static_cast<int>(sy.m_dPos) - m_State.nOfsY;
  } else {
    m_State.nScrT = static_cast<int>(m_dY - sy.m_dPos - m_State.nOfsY);
  }
  m_State.nScrR = m_State.nScrL + m_State.nPicW - 1;
  m_State.nScrB = m_State.nScrT + m_State.nPicH - 1;
}

// The sense is inverted: 1 means that the id is not in the list, so an empty list gives 1 for any
// id.
int cHero::IsNotTouching(int id) const {
  return std::find(m_TouchList.begin(), m_TouchList.end(), id) == m_TouchList.end() ? 1 : 0;
}
