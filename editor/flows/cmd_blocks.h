// The groups of rows that several command pages share: each adds its rows and rules to a
// page's engine, over the controls whose ids it is given, so that a page binds a group in
// one call and only its own rows beside it.
#pragma once

#include "data/flow/command.h"
#include "editor/pages/page_engine.h"
#include "resources/editor_flows_ids.h"

// The time group: the parallel flag, the time (1..9999) and its clone factor.
struct sTimeIds {
  WORD nParallel = IDC_CMD_PARALLEL;
  WORD nTime = IDC_CMD_TIME, nTimeSpin = IDC_CMD_TIME_SPIN;
  WORD nClone = IDC_CMD_TIME_CLONE, nCloneSpin = IDC_CMD_TIME_CLONE_SPIN;
};
void BindTimeRows(cPageEngine& rows, cEdCommand& cmd, const sTimeIds& ids = {});

// The time-speed-distance group of a movement: the setting type chooses which of the time,
// the speed and the distance are given (the other follows); with speed and distance the
// ratio label and its note are shown, and OK is refused while the ratio is too small.
struct sSpeedDistanceIds {
  WORD nType = IDC_MOVE_SET_TYPE;
  WORD nSpeed = IDC_MOVE_SPEED, nSpeedSpin = IDC_MOVE_SPEED_SPIN;
  WORD nSpeedClone = IDC_MOVE_SPEED_CLONE, nSpeedCloneSpin = IDC_MOVE_SPEED_CLONE_SPIN;
  WORD nDistance = IDC_MOVE_DISTANCE, nDistanceSpin = IDC_MOVE_DISTANCE_SPIN;
  WORD nDistanceClone = IDC_MOVE_DISTANCE_CLONE, nDistanceCloneSpin = IDC_MOVE_DISTANCE_CLONE_SPIN;
  WORD nUnit = IDC_MOVE_UNIT;
  WORD nRatio = IDC_MOVE_RATIO, nNote = IDC_MOVE_RATIO_NOTE;
};
void BindSpeedDistanceRows(cPageEngine& rows, cEdMove& move, const sSpeedDistanceIds& ids = {},
                           const sTimeIds& time = {});

// The distance in dots over the speed, of a distance given in hbl (16 dots) or, with
// unit 1, in dots; 0 for a speed of 0. The clone factors do not enter.
double DistanceSpeedRatio(int distance, int speed, int unit);
// What the ratio label shows.
std::string DistanceSpeedRatioText(double ratio);
// Whether a movement of that ratio is refused: nearer to 0 than 0.10.
bool IsRatioRefused(double ratio);
extern const char* const kRatioRefusedText;

// The inertia and animation group: the inertia flag enables the maximum speed (0..200)
// and the turn speed factor (0.0..9.9); the no-move-animation flag enables the command's
// animation, chosen from anime (item 0 "なし", then the database's animations).
struct sInertiaAnimeIds {
  WORD nInertia = IDC_MOVE_INERTIA;
  WORD nMaxSpeed = IDC_MOVE_MAX_SPEED, nMaxSpeedSpin = IDC_MOVE_MAX_SPEED_SPIN;
  WORD nTurnRate = IDC_MOVE_TURN_RATE, nTurnRateSpin = IDC_MOVE_TURN_RATE_SPIN;
  WORD nNoMoveAnime = IDC_MOVE_NO_ANIME;
  WORD nAnime = IDC_CMD_ANIME;
};
void BindInertiaRows(cPageEngine& rows, cEdMove& move, const sInertiaAnimeIds& ids = {});
void BindMoveAnimeRows(cPageEngine& rows, cEdMove& move, cEdCommand& cmd, V<cStr>* anime,
                       const sInertiaAnimeIds& ids = {});

// The direction and target group of a straight movement: moving in a direction, or to a
// target point whose X and Y are each given or not; a target in absolute or screen
// coordinates is never mirrored for a character placed facing right.
struct sDirectionTargetIds {
  WORD nSetType = IDC_MOVE_DIR_SET_TYPE;
  WORD nDirection = IDC_MOVE_DIRECTION;
  WORD nReverseOnTurn = IDC_MOVE_REVERSE_ON_TURN;
  WORD nTargetType = IDC_MOVE_TARGET_TYPE;
  WORD nTargetX = IDC_MOVE_TARGET_X, nX = IDC_MOVE_X, nXSpin = IDC_MOVE_X_SPIN, nXDot = IDC_MOVE_X_DOT,
       nXDotSpin = IDC_MOVE_X_DOT_SPIN, nMirrorX = IDC_MOVE_MIRROR_X;
  WORD nTargetY = IDC_MOVE_TARGET_Y, nY = IDC_MOVE_Y, nYSpin = IDC_MOVE_Y_SPIN, nYDot = IDC_MOVE_Y_DOT,
       nYDotSpin = IDC_MOVE_Y_DOT_SPIN, nMirrorY = IDC_MOVE_MIRROR_Y;
  WORD nUntilTarget = IDC_MOVE_UNTIL_TARGET;
  WORD nNoJitter = IDC_MOVE_NO_JITTER;
  WORD nAngle = IDC_MOVE_ANGLE, nAngleSpin = IDC_MOVE_ANGLE_SPIN, nAngleClone = IDC_MOVE_ANGLE_CLONE,
       nAngleCloneSpin = IDC_MOVE_ANGLE_CLONE_SPIN;
  WORD nMirrorTurn = IDC_MOVE_MIRROR_TURN;
  WORD nNoMoveX = IDC_MOVE_NO_MOVE_X, nNoMoveY = IDC_MOVE_NO_MOVE_Y;
  WORD nKeepDirection = IDC_MOVE_KEEP_DIRECTION;
};
void BindDirectionTargetRows(cPageEngine& rows, cEdMove& move, const sDirectionTargetIds& ids = {});

// The formation group of a shot: the formation sets the ranges, labels and (when changed)
// the values of its three parameters, whether the shots aim at the target, whether the
// firing position follows the angle, and whether a formation target is chosen.
struct sFormationIds {
  WORD nFormation = IDC_FORMATION;
  WORD nParam[3] = {IDC_FORMATION_PARAM1, IDC_FORMATION_PARAM2, IDC_FORMATION_PARAM3};
  WORD nParamSpin[3] = {IDC_FORMATION_PARAM1_SPIN, IDC_FORMATION_PARAM2_SPIN, IDC_FORMATION_PARAM3_SPIN};
  WORD nLabel[3] = {IDC_FORMATION_LABEL1, IDC_FORMATION_LABEL2, IDC_FORMATION_LABEL3};
  WORD nTarget = IDC_FORMATION_TARGET;
  WORD nAim = IDC_FORMATION_AIM;
  WORD nShiftByAngle = IDC_FORMATION_SHIFT_BY_ANGLE;
};
void BindFormationRows(cPageEngine& rows, cEdShot& shot, const sFormationIds& ids = {});

// Parts of the direction and target group that other movements share: the target's X
// and Y in blocks with the dots added to each and whether each is mirrored for a
// character placed facing right; the angle with its clone factor, the mirrored rotation
// and the flags that keep the movement off an axis or the character's facing.
void BindTargetShiftRows(cPageEngine& rows, cEdMove& move, const sDirectionTargetIds& ids = {});
void BindAngleRows(cPageEngine& rows, cEdMove& move, const sDirectionTargetIds& ids = {});

// The formation rows without the shot's own: the formation, its three parameters with
// their labels, and the formation target, chosen for thunder and surround only (the
// summon pages' formation; the shot's adds the aim and the angle shift to them).
void BindFormationParamRows(cPageEngine& rows, cEdShot& shot, const sFormationIds& ids = {});

// The animation and the sound of a command, each chosen from the database (item 0 "なし",
// then its entries), and whether the sound stays silent while the user is off the screen;
// the sound plays when the person chooses it. The group holds its combo boxes' items.
struct sAnimeSoundIds {
  WORD nAnime = IDC_CMD_ANIME;
  WORD nSound = IDC_CMD_SOUND;
  WORD nMute = IDC_CMD_MUTE;  // 0 on a page without that check box
};
class cAnimeSoundRows {
 public:
  void Bind(cPageEngine& rows, cEdCommand& cmd, cDlg* page, const sAnimeSoundIds& ids = {});
  // A new command of a page with this group plays the database's first animation and sound.
  static void PresetNew(cEdCommand& cmd) {
    cmd.m_nAnime = 1;
    cmd.m_nSound = 1;
  }

 private:
  V<cStr> m_vAnime;
  V<cStr> m_vSound;
};

// What the hits of a shot or a sword do and how they look: the faction (0..7), given
// unless the user's own is taken; the enlargement; the power (-999999..999999); the impact
// (-20..20 hbl); the hit effect (item 0 "なし", then the database's effects); the
// transparency and the Z order (0..7).
struct sHitIds {
  WORD nFaction = IDC_HIT_FACTION, nFactionSpin = IDC_HIT_FACTION_SPIN, nUserFaction = IDC_HIT_USER_FACTION;
  WORD nGiant = IDC_HIT_GIANT;
  WORD nPower = IDC_HIT_POWER, nPowerSpin = IDC_HIT_POWER_SPIN;
  WORD nImpact = IDC_HIT_IMPACT, nImpactSpin = IDC_HIT_IMPACT_SPIN;
  WORD nEffect = IDC_HIT_EFFECT;
  WORD nTransparent = IDC_HIT_TRANSPARENT;
  WORD nZ = IDC_HIT_Z, nZSpin = IDC_HIT_Z_SPIN;
};
class cHitRows {
 public:
  void Bind(cPageEngine& rows, cEdShot& shot, const sHitIds& ids = {});

 private:
  V<cStr> m_vEffects;
};

// The item a hit of a shot or a sword gives: its palette (none, the common palette or the
// open stage's) and its entry there, listed from the palette chosen and kept as it was for
// none. A common palette entry's flows run on every stage, whose palettes differ: its
// palette combo box offers none and the common palette only.
struct sHitItemIds {
  WORD nPalette = IDC_HIT_ITEM_PALETTE;
  WORD nItem = IDC_HIT_ITEM;
};
class cHitItemRows {
 public:
  void Bind(cPageEngine& rows, cEdShot& shot, const sHitItemIds& ids = {});

 private:
  // The entry combo box's items for a palette.
  sRowItems ItemsOf(long long palette);

  V<cStr> m_vItems;
};

// Where shots or summoned entries start: their count (1..127), their direction, and the
// offset from the user in X and in Y (-640..640 dots), each mirrored or not for a user
// facing right.
struct sCountOffsetIds {
  WORD nCount = IDC_SPAWN_COUNT, nCountSpin = IDC_SPAWN_COUNT_SPIN;
  WORD nDirection = IDC_SPAWN_DIRECTION;
  WORD nOffsetX = IDC_SPAWN_OFFSET_X, nOffsetXSpin = IDC_SPAWN_OFFSET_X_SPIN, nMirrorX = IDC_SPAWN_MIRROR_X;
  WORD nOffsetY = IDC_SPAWN_OFFSET_Y, nOffsetYSpin = IDC_SPAWN_OFFSET_Y_SPIN, nMirrorY = IDC_SPAWN_MIRROR_Y;
};
void BindCountOffsetRows(cPageEngine& rows, cEdShot& shot, const sCountOffsetIds& ids = {});

// A new command of the kinds that run at once beside the flow: time 0, parallel, its
// values the kind's defaults in order and the rest 0.
void SetNewParallelCommand(cEdCommand& cmd, std::initializer_list<int32_t> values);

// Where a picture or an effect shows: the display position (values 1-5 of the command:
// the position, the block coordinates X and Y, 0..511, and the offsets in dots X and Y,
// -999..999) and its scale (1..1000 %, the value at scaleValue). While shown() says
// nothing is shown (the pictures or effects are cleared) none of them applies; the block
// coordinates are those of a place given on the screen or the stage. Each page gives the
// names of its own controls.
struct sPlacementIds {
  WORD nPosition;
  WORD nX, nXSpin;
  WORD nY, nYSpin;
  WORD nShiftX, nShiftXSpin;
  WORD nShiftY, nShiftYSpin;
  WORD nScale, nScaleSpin;
};
void BindPlacementRows(cPageEngine& rows, cEdCommand& cmd, size_t scaleValue, std::function<bool()> shown,
                       const sPlacementIds& ids);

// The common and the stage variables listed for reference ("001 name" from variable 1,
// each choosing variable 1 as the page opens; the choice is the page's own, no field of
// the command), each renamed with its "_" button: a common variable's new name is written
// to the names file at once, a stage variable's goes with the stage.
struct sVarNameIds {
  WORD nCommon, nCommonRename;
  WORD nStage, nStageRename;
};
class cVarNameRows {
 public:
  void Bind(cPageEngine& rows, cDlg* page, const sVarNameIds& ids);

 private:
  void Rename(cPageEngine& rows, cDlg* page, int scope, WORD combo, WORD button);

  int32_t m_nCommon = 1;
  int32_t m_nStage = 1;
  V<cStr> m_vCommon;
  V<cStr> m_vStage;
};

// The entry combo box's items for the palette chosen: the common palette's items when it
// is common, the stage's when it is stage ("001 name" from item 1, into items); any other
// choice lists nothing and keeps the stored entry.
sRowItems PaletteItemsOf(V<cStr>& items, long long palette, long long common, long long stage);
