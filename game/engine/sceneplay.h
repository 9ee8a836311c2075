// The play scene: a stage set up from the running stage record and played frame by
// frame on the game thread, with its states, counters and object lists. Its parts each
// have a header of their own: the block grid with the scroll over it (playgrid.h), the
// shots (playshots.h), the messages and waits (playmessages.h) and the presentation
// (playpresent.h).
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <list>
#include <memory>
#include <vector>

#include "data/flow/condition.h"
#include "data/flow/flow.h"
#include "data/stage/stage.h"
#include "game/engine/gameservices.h"
#include "game/engine/objects.h"
#include "game/engine/playgrid.h"
#include "game/engine/playlists.h"
#include "game/engine/playmessages.h"
#include "game/engine/playpresent.h"
#include "game/engine/playshots.h"
#include "game/state/gamemode.h"
#include "game/state/globals.h"
#include "runtime/base/containers.h"
#include "runtime/base/cstr.h"
#include "runtime/draw/ddtypes.h"

class cInputState;

class cScenePlay;
extern cScenePlay* g_pScenePlay;

class cScenePlay : public cPlayGrid, public cPlayShots, public cPlayMessages, public cPlayPresentation {
 public:
  int m_nState = -1;
  int m_nPhase = 0;
  int m_nSavedState = 0, m_nSavedPhase = 0;
  int m_nStageResult = 0;
  V<std::list<cCharaBase*>> m_CharaGroups;
  std::atomic<int> m_bQuit{0};
  // Whom the command handlers act for while flows run: the current figure, running flow
  // and running command (the flow runtime fills the last two).
  struct FLOWCONTEXT {
    cCharaBase* lpChara = nullptr;
    const void* lpFlow = nullptr;
    const void* lpCommand = nullptr;
  } m_FlowContext;
  int m_nPlayerCount = 0;
  int m_nSubStep = 0;
  int m_nSubStepTotal = 0;
  V<int> m_ShotCheckSteps;
  int m_nTimeLeft = 0;
  int m_bNoTimeLimit = 0;
  int m_nPlayFrames = 0;
  int m_nPlayTime = 0;
  int m_nCount = 0, m_nCount2 = 0;
  int m_nSeed = 1;
  int m_bKeyLock = 0;
  int m_bHpCheck = 0;
  V<int32_t> m_StageVars;
  V<uint8_t> m_GroupFlags;
  int m_nFps = 0;
  int m_nObjSerial = 0, m_nItemSerial = 0, m_nShotSerial = 0;
  int m_bVanishCharas = 0, m_bVanishBlockCharas = 0, m_bVanishItems = 0;
  V<int> m_ToggledCells;
  int m_nFrame = 0;
  int m_nNextStageNo = 0;
  int m_nFrameDivider = 0;  // the program's frame divider (FrameDivide)

  cScenePlay();
  ~cScenePlay();
  cScenePlay(const cScenePlay&) = delete;
  cScenePlay& operator=(const cScenePlay&) = delete;

  // Scene operations.
  void Run();
  void Init();
  void FadeIn();
  void FadeOut();
  void StateIntro();
  void StateMain();
  void ResetStageState();
  int UseLife();
  // One frame composed into the back buffer; full, frozen, warn and hint as the callers
  // pass them. Without the drawing layer only the frame's game logic runs.
  void Draw(int full, int frozen, int warn, int hint);

  // Stage set-up and spawning.
  void SetStage(int restart, int music);
  // The charas of a placed cell (its clones too); sharedFlows: as cCharaBase::Setup.
  void CreateStageCharas(int cx, int cy, const cEdChara& entry, const cItem* item,
                         const std::shared_ptr<const V<cEdFlow>>& sharedFlows = nullptr);
  void CreateStageItems(int cx, int cy, const cEdItem& entry);
  // Summons: x and y in grid dots; mode 0 place, 1 erase, 2 toggle.
  struct SUMMON {
    int bRange = 0;
    int nRange = 0;
    int bNoScore = 0;
    int nMode = 0;
    int bFailOnHero = 0;
    int bFailOnEnemy = 0;
  };
  cChara* SpawnChara(double x, double y, int faction, int facing, const SUMMON& shot, const cEdChara& entry);
  cItem* SpawnItem(double x, double y, const SUMMON& shot, const cEdItem& entry);
  void SetBlockAt(double x, double y, const SUMMON& shot, const cEdBlock& block);
  int SetBlockCell(cBlockType& cell, int c, int r, const SUMMON& shot);
  // A toggle-mode summon starts a new firing: cells toggled by the last one may toggle again.
  void BeginToggleFiring() { m_ToggledCells.clear(); }
  void RemoveChara(std::list<cChara>::iterator it);
  std::list<cChara>::iterator FindChara(const cChara* c);

  // Timers, activation and conditions.
  bool CheckPauseKey();
  void UpdatePlayTime();
  bool UpdateTimeLimit(int delta);
  void ActivateObjects();
  bool CheckObjConditions(cBlockType& block);
  bool CheckCharaConditions(cChara& chara);
  bool CheckItemConditions(cItem& item);
  // A flow's conditions for the figure whose flow it is; latched is the running flow's
  // own satisfied-once flag, so that every figure keeps its own.
  bool CheckFlowConditions(const cEdFlow& flow, uint8_t& latched, cCharaBase* subject);
  bool CheckLatchedList(const V<cEdCondition>& conds, int mode, int sticky, uint8_t& latched, cCharaBase* subject);
  bool CheckConditionList(const V<cEdCondition>& conds, int mode, cCharaBase* subject);
  bool CheckCondition(const cEdCondition& cond, cCharaBase* subject);
  static bool Compare(int32_t v, int code, int32_t c);

  // Deaths and stage end, as far as this engine carries them yet.
  int ResolveCharaDeath(cChara& c);
  void OnStageEnd();
  void PlayerDeath();

  // Collisions, deaths, solid contacts and riding.
  // A place is blocked by a grid block at a corner cell of f or by a solid body over it.
  int IsPlaceBlocked(cCharaBase& f);
  int IsOverlappingSolid(const cCharaBase& f);
  // The chara list holds a block chara (of any state).
  static bool HasBlockCharas();
  // Walks of the object lists in progress: a chara removed meanwhile leaves its links and
  // groups at once but keeps its list node until the outermost walk ends.
  int m_nWalkDepth = 0;
  // Charas marked removed so far, and what the last purge saw of that count and of the
  // figures' revision: with neither changed, no node can wait for a purge.
  uint32_t m_nRemovals = 0, m_nPurgeRemovals = 0, m_nPurgeRevision = 0;
  class cWalkGuard {
   public:
    explicit cWalkGuard(cScenePlay& s) : m_Scene(s) { ++s.m_nWalkDepth; }
    ~cWalkGuard();
    cWalkGuard(const cWalkGuard&) = delete;
    cWalkGuard& operator=(const cWalkGuard&) = delete;

   private:
    cScenePlay& m_Scene;
  };
  void PurgeRemoved();
  int CheckCollisions();
  int CheckCharaDeath(cCharaBase& c);
  int CheckHpDeaths();
  int IsOverlappingSolidExcept(const cCharaBase& f, int id);
  cChara* FindRideTarget(const cCharaBase& f);
  int IsRideTargetBelow(const cCharaBase& f);
  int IsCrushedByBlockCharas(const cCharaBase& f, const HITRECT& start);
  int CarryRider(cCharaBase& f);
  int CheckSolidContacts(cCharaBase& f);
  // Steps f back out of the grid blocks on each side marked hit, by at most 1.5 dots.
  void StepOutOfBlocks(cCharaBase& f);
  void ResolveSolidContact(cCharaBase& f, int vertical);

  // Drawing.
  void DrawPlayer(int frozen);
  int DrawChara(cChara& c, int frozen);
  void UpdateBgScroll();
  void DrawBackground(DDSURFACEDATA* dst, int key);
  void DrawBlockLayer(DDSURFACEDATA* dst, int key);
  void DrawPictures(DDSURFACEDATA* dst, int key, int frozen);
  void DrawStatusBar(DDSURFACEDATA* dst);
  void DrawTimeLimit(DDSURFACEDATA* dst, int warn);
  void DrawHint(DDSURFACEDATA* dst);
  // The shots of depth p (every shot with p below 0) inside the screen window.
  void DrawShots(DDSURFACEDATA* dst, int p, int frozen);
  // The items and charas of each depth 0..7, in their lists' order, for the depth passes
  // of a frame: one walk of each list instead of one per pass (a large stage has tens of
  // thousands of each). Objects of another depth are drawn by no pass. Made again for a
  // frame whenever a set-up made the objects anew (m_nObjectsMade) since they were made:
  // a death in the player's draw may start the stage again.
  void SortByDepth();
  static constexpr int kDepths = 8;
  std::array<std::vector<cItem*>, kDepths> m_DepthItems;
  std::array<std::vector<std::list<cChara>::iterator>, kDepths> m_DepthCharas;
  // Counts the set-ups of the objects (ClearPlayObjects).
  uint32_t m_nObjectsMade = 0;
  // Where the frame is composed; none while the drawing layer is not started.
  DDSURFACEDATA* FrameSurface() const;
  void BuildShotSheets();
  void MakeLightSurface();
  void LoadCharaSpBmp();
  void LoadSwordBmp();
  void LoadEffectBmp();
  void ClearPictures();
  void ClearMessageSurfaces();
  // The darkness and the project pictures, released with the scene.
  void ReleasePlaySurfaces();
  DDSURFACEDATA m_DarkSD{};              // the darkness of a dark stage with its light shape
  DDSURFACEDATA m_LightSD{};             // work surface of a round light
  DDSURFACEDATA* m_lpFrameSD = nullptr;  // where Draw composes the frame (the back buffer)

  // Waits, messages, menus and the stage end.
  int m_bRankIn = 0;
  V<int> m_RankPos = V<int>(5, -1);
  V<int> m_RankValue = V<int>(5, 0);
  cStr m_strRankName;
  int m_bRankEntered = 0;
  void StatePause();
  void StateStageEnd();
  void StateContinue();
  void StateGameOver();
  void TallyStageClear();
  int MakeStageFileName(cStr& out, int n);
  int IsLastStage(int n);
  int GoNextStage();
  void EnterRankingName();
  // Runs m_PauseWait on the pause thread and waits for it.
  void RunModalWait();
  // Moves the menu cursor over the count items of the system-text menu from start, in one
  // column, with player 1's input; 1 when button 1 was triggered, 2 when button 2 was.
  int MenuInput(int start, int count);
  // The shared menu cursor's item (the title opens on the game mode that was played).
  static void SetMenuCursorItem(int row);
  // The ranking of the play kind is switched on in the system settings.
  static bool RankingOn();

  // What the intro and the menu states draw over the frame: a menu of count system texts
  // from start centred on x 320 at y 272, with the cursor picture at the cursor; a picture
  // word of the word sheet; a system text centred on x 320; the results' caption at
  // m_nCount (striped until it settles); and one step of the entry (out 0) or exit (out 1)
  // fade, true when it is complete.
  static int MenuX(int start, int count);
  void DrawMenu(int start, int count);
  enum eWord { WORD_STAGE, WORD_REPLAY, WORD_CLEAR, WORD_GAMEOVER, WORD_READY };
  void DrawWord(int word, int x, int y);
  void DrawCentredTerm(int term, int y);
  void DrawClearCaption();
  bool StepFade(int out);

  // Items.
  int CheckItems(cHero& hero);
  // Acts on a pass result: 1 ends the stage, 2 is the player's death; true when the
  // frame ends.
  bool EndsFrameOnPassResult(int r);
  // A figure's sight changed: when it is player 1, the darkness surfaces follow it.
  void RebuildDarkness(const cCharaBase& figure);

  // The passes of the parts that act on the whole scene: the shot pass of one sub-step
  // moves every shot and removes the ended ones; one frame of the screen effect.
  void UpdateShots();
  void RunScreenEffect(int frozen);

  // Surfaces of the scene's own list (the background slots named from the stage first).
  static constexpr int kBackgroundSlots = 8;
  void PrepareBackgroundSlots();
  bool LoadSurfaceList(int loader);

 private:
  void DecidePlayerDeath();
  int CharaDeath(std::list<cChara>::iterator& it, bool& frameEnds);
  // The end of a chara's move in a frame: its death (with the sound), its removal when it left
  // the stage, or else its speeds decay; moves it on. True when the death ends the frame.
  bool EndCharaMove(std::list<cChara>::iterator& it, bool dies, bool vanishes);
  // A chara whose update reported its death; true when the frame ends.
  bool KilledByOwnCommands(std::list<cChara>::iterator& it);
  // A chara's move of a frame against the blocks, across then with gravity down: sets
  // dead or vanish by what it met (a block that kills, the stage's edges).
  void MoveAgainstBlocks(cChara& c, int& dead, int& vanish);

  // The phases of a play frame (StateMain). Those returning bool answer true when the
  // frame ends there, without drawing.
  // The player's keys of this frame: read and logged, or played back from a replay.
  bool ReadFrameInput(const cHero& hero, cInputState& input);
  void ResetFrameFlags(cHero& hero);
  bool RunSubStep(cHero& hero);
  void CountDownVanishing();
  void BeginObjectsSubStep(cHero& hero);
  bool MoveBlockCharas();
  bool MovePlayer(cHero& hero);
  bool MoveOtherCharas();
  void RemoveOutOfRange();

  // The phases of a stage's set-up (SetStage), in the order it runs them.
  void ClearPlayObjects();
  void TakeStageCells(int restart);
  void SeedStageRandom();
  void PlaceCellPositions();
  void StartStageMusic(int music);
  void SetupStagePhysics();
  bool BuildBlockGrid();
  void PlacePlayer(cEdChara* heroEntry);
  void PlaceCharasAndItems();
  void SortCollisionGroups(bool hasHero);
  void ReadVanishSides();
  void ScheduleShotChecks(int b);
  void ResetStageCounters();
  void ResetStartStatus();
  void RunStageStartFlows();
};
