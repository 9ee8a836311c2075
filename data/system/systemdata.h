// System settings of the finished game ("data\System.dat"): title and font, play rules,
// the three game modes, the status window, menus and words, system sounds and music,
// the bitmap colour format, compatibility switches, and the names and defaults of the
// game's "System.ini" keys.
#pragma once

#include <cstdint>

#include "data/system/sysitems.h"
#include "platform/core/wintypes.h"
#include "runtime/base/containers.h"
#include "runtime/base/cstr.h"
#include "runtime/base/datarecord.h"

class cDatabase;

// Sizes of the child vectors.
constexpr int SYS_STOCK_COUNT = 25;      // m_vStock, m_vStockReset (eStockProperty)
constexpr int SYS_STATUSITEM_COUNT = 5;  // world score, score, HP, SP, lives
constexpr int SYS_MODE_COUNT = 4;        // story, challenge, free, a fourth not shown
constexpr int SYS_TERM_COUNT = 28;       // m_vTerms (eSysTerm)
constexpr int SYS_SE_COUNT = 17;         // m_vSystemSe (eSystemSe)
constexpr int SYS_BGM_COUNT = 4;         // title, story, challenge, option
constexpr int SYS_TITLEMENU_COUNT = 7;
constexpr int SYS_MAPMENU_COUNT = 4;
constexpr int SYS_OPTIONMENU_COUNT = 6;
constexpr int SYS_RANKKIND_COUNT = 4;
constexpr int SYS_INIKEY_COUNT = 10;

// Character properties carried between stages (m_vStock, m_vStockReset).
enum eStockProperty {
  STOCK_GRAPHIC,      // グラフィック
  STOCK_ANIMESET,     // 基本アニメセット
  STOCK_Z,            // Z座標
  STOCK_TRANSPARENT,  // 透明
  STOCK_CHARAEFFECT,  // キャラエフェクト
  STOCK_FIXDIR,       // 向き固定
  STOCK_FLY,          // 飛行
  STOCK_INVINCIBLE,   // 無敵
  STOCK_GIANT,        // 巨大化
  STOCK_SYNCSCROLL,   // オートスクロールとシンクロ
  STOCK_SIGHT,        // 視界
  STOCK_HP,           // 残りHP
  STOCK_SP,           // 残りSP
  STOCK_MAXHP,        // 最大HP
  STOCK_MAXSP,        // 最大SP
  STOCK_BODYRANGE,    // 体当たりの当たり判定範囲
  STOCK_BODYPOWER,    // 体当たりの威力
  STOCK_BODYIMPACT,   // 体当たりの衝撃
  STOCK_DEFENCE,      // 防御力
  STOCK_IMPACTGUARD,  // 衝撃耐性
  STOCK_INERTIASTOP,  // 慣性移動時の止まりやすさ
  STOCK_ACTION,       // 行動
  STOCK_RESTTIME,     // 残り時間
  STOCK_LIVES,        // 人数
  STOCK_BGM,          // BGM
};

// Status window items (m_vStatusItem).
enum eStatusItem { STATUS_WORLDSCORE, STATUS_SCORE, STATUS_HP, STATUS_SP, STATUS_LIVES };

// Game modes of m_vLives, m_vInfiniteLives and m_vRanking.
enum eSysMode { SYSMODE_STORY, SYSMODE_CHALLENGE, SYSMODE_FREE, SYSMODE_FOURTH };

// Words and menu texts of the game (m_vTerms).
enum eSysTerm {
  TERM_WORLD,
  TERM_STAGE,
  TERM_SCORE,
  TERM_HISCORE,
  TERM_TOTALSCORE,
  TERM_RANK_SCORE,
  TERM_RANK_RESTTIME,
  TERM_RANK_CLEARTIME,
  TERM_RANK_RESTHP,
  TERM_RANK_RESTSP,
  TERM_MAP_PLAY,
  TERM_MAP_CANCEL,
  TERM_SAVE,
  TERM_SAVE_CANCEL,
  TERM_AUTOSAVE_ON,
  TERM_AUTOSAVE_OFF,
  TERM_NO_SAVE_PLACE,
  TERM_TO_TITLE,
  TERM_TO_TITLE_CANCEL,
  TERM_PAUSE_QUIT,
  TERM_PAUSE_CONTINUE,
  TERM_PAUSE_RETRY,
  TERM_DEATH_RETRY,
  TERM_DEATH_TO_MAP,
  TERM_HELP_GENRE,
  TERM_HELP_SPACE_TITLE,
  TERM_HELP_SPACE_QUIT,
  TERM_HELP_F3_RANKING,
};

// System sound effects (m_vSystemSe), the first sounds of the game's sound table.
enum eSystemSe {
  SE_CURSOR,
  SE_DECIDE,
  SE_CANCEL,
  SE_ERROR,
  SE_MENU,
  SE_SAVE,
  SE_PAGE,
  SE_DAMAGE,
  SE_HERO_DEATH,
  SE_ENEMY_DEATH,
  SE_BLOCK_JUMP,
  SE_MESSAGE_NOTICE,
  SE_MESSAGE_NEXT,
  SE_WARNING_COUNT,
  SE_STAGE_CLEAR,
  SE_CLEAR_1UP,
  SE_RANKING,
};

// Indices of the "System.ini" keys in m_vIniKey (their names are data the user may change).
enum eIniKey {
  INIKEY_DIRECT3D,
  INIKEY_WINDOWMODE,
  INIKEY_BPP,
  INIKEY_VSYNC,
  INIKEY_D3D_FONTCACHE,
  INIKEY_DD_FONTCACHE,
  INIKEY_DD_VIDEOSTRETCH,
  INIKEY_SHOWFPS,
  INIKEY_FREESTAGE,
  INIKEY_ENGLISH,
};

// The stored layout: every scalar field is one registered entry of its own (the three
// colour bytes too), so a version-691 record holds 41 entries; the discarded int32 of
// versions 221-259 is a 42nd entry for those versions only. One string, the title.
class cSystemData : public cDataRecord {
 public:
  BOOL m_bClear1Up = 0;        // "ステージクリア時に1UP処理をする"
  int32_t m_nScorePer1Up = 0;  // score per 1UP, 1..999999
  BOOL m_bHideObjOnPause = 0;  // "ポーズ中に配置物を表示しない"
  BOOL m_bSymbol = 0;          // "シンボル画像の表示に対応"
  int32_t m_nFont = 0;         // index into g_strFontName
  BOOL m_bEvenSpacing = 0;     // even character spacing of the second font
  BOOL m_bTestFlowAlways = 0;  // "テストプレイでなくてもテストプレイ専用フローを有効にする"
  BOOL m_bReplayKeys = 0;      // "F1・F2キーによるリプレイの保存を許可する"
  BOOL m_bTitlePicture = 0;    // the title shows "bmp\GameMode.bmp"
  BOOL m_bShareLives = 0;      // "ストーリーモード全体で人数を共有"
  BOOL m_bDeathToMap = 0;      // "死亡する度にワールドマップへ戻れる"
  BOOL m_bMapLives = 0;        // "ワールドマップで残り人数を表示"
  int32_t m_nChallengeWorlds = 0;  // worlds of challenge mode, 1..99
  BOOL m_bAllWorlds = 0;           // "最初から全ワールドを選択できる"
  BOOL m_bStoryHiScore = 0;
  BOOL m_bStoryTotalScore = 0;
  BOOL m_bStoryResetVars = 0;  // common variables return to their state on death
  BOOL m_bStoryRetry = 0;      // retry from the pause menu in cleared worlds
  BOOL m_bChallengeHiScore = 0;
  BOOL m_bChallengeTotalScore = 0;
  BOOL m_bChallengeResetVars = 0;
  BOOL m_bChallengeRetry = 0;
  BOOL m_bFreeResetVars = 0;
  BOOL m_bTestResetVars = 0;  // test play of a single stage
  int32_t m_nBmpMode = 0;     // index into g_strBmpMode
  BYTE m_byTransR = 0;        // transparent colour of 24-bit bitmaps
  BYTE m_byTransG = 0;
  BYTE m_byTransB = 0;
  BOOL m_bCompatScroll = 0;      // speeds under auto-scroll as up to 2.12
  BOOL m_bCompatGiant = 0;       // start position of enlarged flyers as up to 2.60
  BOOL m_bDeathEffect = 0;       // death effect when status or code commands kill
  BOOL m_bInvincibleEffect = 0;  // "無敵エフェクトを実行する"
  int32_t m_nEffectSpeed = 0;    // "エフェクトの速度", 1..32
  BOOL m_bColorAnime = 0;        // colour animation of invincibility at 256 colours
  BOOL m_bCompatFlow = 0;        // flow condition checks as up to 5.23
  BOOL m_bCompatThunder = 0;     // lightning-formation shots as up to 5.54
  BOOL m_bCompatSummon = 0;      // block summoning as up to 6.16
  BOOL m_bCompatKeyCond = 0;     // key conditions as up to 6.68
  BOOL m_bCompatRide = 0;        // landing on blocks as up to 6.76
  int32_t m_nD3DBpp = 0;         // index into g_strD3DBpp, used when "Bpp" is 0
  int32_t m_nDDBpp = 0;          // index into g_strDDBpp, used when "Bpp" is 0
  cStr m_strTitle;               // the game's title (30 characters in the editor)

  // Child data, stored after the base part in this order.
  V<BYTE> m_vStock;                 // eStockProperty flags
  V<BYTE> m_vStockReset;            // the stocked property is reset after death
  V<cSysStatusItem> m_vStatusItem;  // eStatusItem
  V<int32_t> m_vLives;              // initial lives per eSysMode, 1..99
  V<int32_t> m_vInfiniteLives;      // "∞" lives per eSysMode
  V<cSysRanking> m_vRanking;        // per eSysMode
  V<cStr> m_vTerms;                 // eSysTerm
  V<cStr> m_vSystemSe;              // WAV paths per eSystemSe
  V<int32_t> m_vBgm;                // music numbers: title, story, challenge, option
  V<BYTE> m_vBgmLoop;               // loop flags of the same four
  V<cSysMenuItem> m_vTitleMenu;
  V<cSysMenuItem> m_vMapMenu;
  V<cSysMenuItem> m_vOptionMenu;
  V<cStr> m_vRankKind;      // names of the ranking registration kinds
  V<cSysIniKey> m_vIniKey;  // eIniKey

  cSystemData();
  cSystemData(const cSystemData& src);
  cSystemData& operator=(const cSystemData& src);
  ~cSystemData() override = default;

  void SetMember(int nVersion) override;
  // Base part, the children the file's version holds, the upgrades, then ClampBgm.
  int Read(cDataFile* fp) override;
  // ClampBgm, base part, then all fifteen children.
  int Write(cDataFile* fp) override;
  // The settings of a new project.
  void SetDefault();

  // Every music number not below the music count of the bound database (compared
  // unsigned, so negative numbers too) becomes 0. Without a bound database nothing
  // changes.
  void ClampBgm();
  void ClampBgm(int nMusicCount);

  bool operator==(const cSystemData& o) const;
  bool operator!=(const cSystemData& o) const { return !(*this == o); }

 private:
  // What SetDefault sets beyond the plain flags, one concern each.
  void SetDefaultStatus();
  void SetDefaultMenus();
  void SetDefaultLives();
  void SetDefaultTerms();
  void SetDefaultSoundAndIni();
  void Upgrade(int nFileVersion);
  void InsertTerm(int nIndex, const char* text);
  void InsertIniKey(int nIndex, const char* name, int nValue);
};

// The database whose music list bounds the music numbers of every cSystemData on reading
// and writing. Each program binds its global database once at start-up; null unbinds.
void SetSystemDataDatabase(const cDatabase* pDatabase);
const cDatabase* GetSystemDataDatabase();
