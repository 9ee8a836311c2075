// The groups of rows that several command pages share: each adds its rows and rules to a
// page's engine, over the controls whose ids it is given, so that a page binds a group in
// one call and only its own rows beside it.
#pragma once

#include "data/flow/command.h"
#include "editor/pages/page_engine.h"

// The time group: the parallel flag, the time (1..9999) and its clone factor.
struct sTimeIds {
  WORD nParallel = 1117;
  WORD nTime = 1113, nTimeSpin = 1114;
  WORD nClone = 1115, nCloneSpin = 1116;
};
void BindTimeRows(cPageEngine& rows, cEdCommand& cmd, const sTimeIds& ids = {});

// The time-speed-distance group of a movement: the setting type chooses which of the time,
// the speed and the distance are given (the other follows); with speed and distance the
// ratio label and its note are shown, and OK is refused while the ratio is too small.
struct sSpeedDistanceIds {
  WORD nType = 1126;
  WORD nSpeed = 1118, nSpeedSpin = 1119;
  WORD nSpeedClone = 1120, nSpeedCloneSpin = 1121;
  WORD nDistance = 1122, nDistanceSpin = 1123;
  WORD nDistanceClone = 11240, nDistanceCloneSpin = 11270;
  WORD nUnit = 1131;
  WORD nRatio = 1440, nNote = 1441;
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
  WORD nInertia = 1143;
  WORD nMaxSpeed = 1139, nMaxSpeedSpin = 1140;
  WORD nTurnRate = 1141, nTurnRateSpin = 1142;
  WORD nNoMoveAnime = 1400;
  WORD nAnime = 1263;
};
void BindInertiaRows(cPageEngine& rows, cEdMove& move, const sInertiaAnimeIds& ids = {});
void BindMoveAnimeRows(cPageEngine& rows, cEdMove& move, cEdCommand& cmd, V<cStr>* anime,
                       const sInertiaAnimeIds& ids = {});

// The direction and target group of a straight movement: moving in a direction, or to a
// target point whose X and Y are each given or not; a target in absolute or screen
// coordinates is never mirrored for a character placed facing right.
struct sDirectionTargetIds {
  WORD nSetType = 1127;
  WORD nDirection = 1128;
  WORD nReverseOnTurn = 1398;
  WORD nTargetType = 1129;
  WORD nTargetX = 1397, nX = 1135, nXSpin = 1136, nXDot = 1137, nXDotSpin = 1138, nMirrorX = 1144;
  WORD nTargetY = 1149, nY = 1388, nYSpin = 1389, nYDot = 1390, nYDotSpin = 1391, nMirrorY = 1145;
  WORD nUntilTarget = 1146;
  WORD nNoJitter = 1147;
  WORD nAngle = 1130, nAngleSpin = 1132, nAngleClone = 1133, nAngleCloneSpin = 1134;
  WORD nMirrorTurn = 1150;
  WORD nNoMoveX = 1396, nNoMoveY = 1148;
  WORD nKeepDirection = 1399;
};
void BindDirectionTargetRows(cPageEngine& rows, cEdMove& move, const sDirectionTargetIds& ids = {});

// The formation group of a shot: the formation sets the ranges, labels and (when changed)
// the values of its three parameters, whether the shots aim at the target, whether the
// firing position follows the angle, and whether a formation target is chosen.
struct sFormationIds {
  WORD nFormation = 12641;
  WORD nParam[3] = {1041, 1042, 1043};
  WORD nParamSpin[3] = {1051, 1052, 1056};
  WORD nLabel[3] = {1151, 1152, 1153};
  WORD nTarget = 1136;
  WORD nAim = 1063;
  WORD nShiftByAngle = 1062;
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
  WORD nAnime = 1263;
  WORD nSound = 1131;
  WORD nMute = 1435;  // 0 on a page without that check box
};
class cAnimeSoundRows {
 public:
  void Bind(cPageEngine& rows, cEdCommand& cmd, cDlg* page, const sAnimeSoundIds& ids = {});

 private:
  V<cStr> m_vAnime;
  V<cStr> m_vSound;
};

// What the hits of a shot or a sword do and how they look: the faction (0..7), given
// unless the user's own is taken; the enlargement; the power (-999999..999999); the impact
// (-20..20 hbl); the hit effect (item 0 "なし", then the database's effects); the
// transparency and the Z order (0..7).
struct sHitIds {
  WORD nFaction = 1261, nFactionSpin = 1262, nUserFaction = 1148;
  WORD nGiant = 1266;
  WORD nPower = 1065, nPowerSpin = 1066;
  WORD nImpact = 1067, nImpactSpin = 1068;
  WORD nEffect = 1230;
  WORD nTransparent = 1147;
  WORD nZ = 1256, nZSpin = 1257;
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
  WORD nPalette = 1270;
  WORD nItem = 12640;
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
  WORD nCount = 1069, nCountSpin = 1071;
  WORD nDirection = 1128;
  WORD nOffsetX = 1040, nOffsetXSpin = 1045, nMirrorX = 1053;
  WORD nOffsetY = 1048, nOffsetYSpin = 1049, nMirrorY = 1055;
};
void BindCountOffsetRows(cPageEngine& rows, cEdShot& shot, const sCountOffsetIds& ids = {});

// A new command of the kinds that run at once beside the flow: time 0, parallel, its
// values the kind's defaults in order and the rest 0.
void SetNewParallelCommand(cEdCommand& cmd, std::initializer_list<int32_t> values);

// Where a picture or an effect shows: the display position (values 1-5 of the command:
// the position, the block coordinates X and Y, 0..511, and the offsets in dots X and Y,
// -999..999) and its scale (1..1000 %, the value at scaleValue). While shown() says
// nothing is shown (the pictures or effects are cleared) none of them applies; the block
// coordinates are those of a place given on the screen or the stage.
struct sPlacementIds {
  WORD nPosition = 1232;
  WORD nX = 1206, nXSpin = 1207;
  WORD nY = 1210, nYSpin = 1211;
  WORD nShiftX = 1040, nShiftXSpin = 1045;
  WORD nShiftY = 1048, nShiftYSpin = 1049;
  WORD nScale = 1208, nScaleSpin = 1209;
};
void BindPlacementRows(cPageEngine& rows, cEdCommand& cmd, size_t scaleValue, std::function<bool()> shown,
                       const sPlacementIds& ids = {});

// The common and the stage variables listed for reference ("001 name" from variable 1,
// each choosing variable 1 as the page opens; the choice is the page's own, no field of
// the command), each renamed with its "_" button: a common variable's new name is written
// to the names file at once, a stage variable's goes with the stage.
struct sVarNameIds {
  WORD nCommon = 1045, nCommonRename = 1378;
  WORD nStage = 1049, nStageRename = 1051;
};
class cVarNameRows {
 public:
  void Bind(cPageEngine& rows, cDlg* page, const sVarNameIds& ids = {});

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
