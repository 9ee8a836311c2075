/*
 * Holds the system settings as one record: scalars and the title are registered with the record
 * base, and the lists are stored after them in a fixed order. A new object registers the current
 * layout and takes a new project's defaults. Read loads the scalars and the lists that the file's
 * version has, lets Upgrade convert older data, then resets music numbers outside the registered
 * database. Write clamps the same way and stores the current set of lists. A list added here must
 * also be added to the copy constructor, the assignment, Read, Write and the comparison.
 */
#include "data/system/systemdata.h"

#include <atomic>

#include "data/database/database.h"
#include "data/system/systemtables.h"

namespace {

// Not owned: the database set here must stay alive until another pointer or null replaces it. Null
// turns the clamping of music numbers off.
std::atomic<const cDatabase*> g_pMusicSource{nullptr};

// Makes the vector nLength long, moves the entries from nIndex on one place up (the last
// one drops out) and stores the value at nIndex.
template <class T>
void InsertFixed(V<T>& v, int nLength, int nIndex, const T& value) {
  // Growing comes before shifting, so a shorter list loses nothing: [a, b, c] with length 4, index
  // 1 and value x becomes [a, x, b, c]. The index must lie in 0..nLength-1, and value must not
  // refer to an element of v, since the resize and the shift would change it.
  v.resize(static_cast<size_t>(nLength));
  // Runs from the end downwards, so that an entry is copied before it is overwritten.
  for (int i = nLength - 1; i > nIndex; --i) v[static_cast<size_t>(i)] = v[static_cast<size_t>(i - 1)];
  v[static_cast<size_t>(nIndex)] = value;
}

}  // namespace

void SetSystemDataDatabase(const cDatabase* pDatabase) { g_pMusicSource.store(pDatabase); }

const cDatabase* GetSystemDataDatabase() { return g_pMusicSource.load(); }

cSystemData::cSystemData() {
  SetMember(DATA_VERSION);
  SetDefault();
}

// The lists are not registered members, so they are copied one by one in the initialisers, and
// Copy then brings over the scalars and the title.
cSystemData::cSystemData(const cSystemData& src)
    : cDataRecord(),
      m_vStock(src.m_vStock),
      m_vStockReset(src.m_vStockReset),
      m_vStatusItem(src.m_vStatusItem),
      m_vLives(src.m_vLives),
      m_vInfiniteLives(src.m_vInfiniteLives),
      m_vRanking(src.m_vRanking),
      m_vTerms(src.m_vTerms),
      m_vSystemSe(src.m_vSystemSe),
      m_vBgm(src.m_vBgm),
      m_vBgmLoop(src.m_vBgmLoop),
      m_vTitleMenu(src.m_vTitleMenu),
      m_vMapMenu(src.m_vMapMenu),
      m_vOptionMenu(src.m_vOptionMenu),
      m_vRankKind(src.m_vRankKind),
      m_vIniKey(src.m_vIniKey) {
  // Every scalar and the title are registered for the current version: Copy takes them all.
  Copy(src);
}

cSystemData& cSystemData::operator=(const cSystemData& src) {
  if (this != &src) {
    cDataRecord::operator=(src);
    // Copy covers the registered fields; each list below needs its own Assign.
    Copy(src);
    m_vStock.Assign(src.m_vStock);
    m_vStockReset.Assign(src.m_vStockReset);
    m_vStatusItem.Assign(src.m_vStatusItem);
    m_vLives.Assign(src.m_vLives);
    m_vInfiniteLives.Assign(src.m_vInfiniteLives);
    m_vRanking.Assign(src.m_vRanking);
    m_vTerms.Assign(src.m_vTerms);
    m_vSystemSe.Assign(src.m_vSystemSe);
    m_vBgm.Assign(src.m_vBgm);
    m_vBgmLoop.Assign(src.m_vBgmLoop);
    m_vTitleMenu.Assign(src.m_vTitleMenu);
    m_vMapMenu.Assign(src.m_vMapMenu);
    m_vOptionMenu.Assign(src.m_vOptionMenu);
    m_vRankKind.Assign(src.m_vRankKind);
    m_vIniKey.Assign(src.m_vIniKey);
  }
  return *this;
}

// The order of the calls is part of the file format. A version bound here pairs with a step in
// Upgrade: m_nFont is registered for v > 204, and Upgrade sets it for v < 205. Moving one without
// the other would leave a field unset or overwrite a stored one.
void cSystemData::SetMember(int v) {
  ClearMembers();
  if (v > 184) AddMember32(&m_bClear1Up, 1);
  AddMember32(&m_nScorePer1Up, 1);
  AddMember32(&m_bHideObjOnPause, 1);
  AddMember32(&m_bSymbol, 1);
  if (v > 204) AddMember32(&m_nFont, 1);
  if (v >= 170) AddMember32(&m_bEvenSpacing, 1);
  if (v > 112) AddMember32(&m_bTestFlowAlways, 1);
  if (v > 183) AddMember32(&m_bReplayKeys, 1);
  if (v > 156) AddMember32(&m_bTitlePicture, 1);
  AddMember32(&m_bShareLives, 1);
  if (v > 190) {
    AddMember32(&m_bDeathToMap, 1);
    AddMember32(&m_bMapLives, 1);
  }
  AddMember32(&m_nChallengeWorlds, 1);
  AddMember32(&m_bAllWorlds, 1);
  if (v > 166) {
    AddMember32(&m_bStoryHiScore, 1);
    AddMember32(&m_bStoryTotalScore, 1);
  }
  if (v > 187) AddMember32(&m_bStoryResetVars, 1);
  if (v >= 224) AddMember32(&m_bStoryRetry, 1);
  if (v > 166) {
    AddMember32(&m_bChallengeHiScore, 1);
    AddMember32(&m_bChallengeTotalScore, 1);
  }
  if (v > 187) AddMember32(&m_bChallengeResetVars, 1);
  if (v >= 224) AddMember32(&m_bChallengeRetry, 1);
  if (v > 187) AddMember32(&m_bFreeResetVars, 1);
  if (v >= 192) AddMember32(&m_bTestResetVars, 1);
  if (v > 186) {
    AddMember32(&m_nBmpMode, 1);
    AddMember8(&m_byTransR, 1);
    AddMember8(&m_byTransG, 1);
    AddMember8(&m_byTransB, 1);
  }
  if (v > 213) AddMember32(&m_bCompatScroll, 1);
  // Versions 221 to 259 hold an int32 here that is passed over. A file of version 230 therefore
  // skips it and gets m_bCompatGiant = 1 from Upgrade, as does version 260, which has neither
  // entry.
  if (v >= 221 && v <= 259) AddSkip32(1);
  if (v > 260) AddMember32(&m_bCompatGiant, 1);
  if (v >= 272) AddMember32(&m_bDeathEffect, 1);
  if (v > 286) AddMember32(&m_bInvincibleEffect, 1);
  if (v > 514) AddMember32(&m_nEffectSpeed, 1);
  if (v > 288) AddMember32(&m_bColorAnime, 1);
  if (v > 524) AddMember32(&m_bCompatFlow, 1);
  if (v > 554) AddMember32(&m_bCompatThunder, 1);
  if (v > 636) AddMember32(&m_bCompatSummon, 1);
  if (v > 668) AddMember32(&m_bCompatKeyCond, 1);
  if (v > 676) AddMember32(&m_bCompatRide, 1);
  if (v >= 670) {
    AddMember32(&m_nD3DBpp, 1);
    AddMember32(&m_nDDBpp, 1);
  }
  AddMemberStr(&m_strTitle, 1);
}

// The lists follow in the order in which Write stores them. A list that the file's version lacks
// is left as it was before the call, unless Upgrade fills it; m_vRankKind, for one, has no step
// there. A failure returns 0 at once and leaves the parts already read in the object.
int cSystemData::Read(cDataFile* fp) {
  if (!cDataRecord::Read(fp)) return 0;
  const int v = g_nFileVersion;
  if (!ReadValueVector(m_vStock, fp)) return 0;
  if (v > 500 && !ReadValueVector(m_vStockReset, fp)) return 0;
  if (!ReadList(m_vStatusItem, fp)) return 0;
  if (!ReadValueVector(m_vLives, fp)) return 0;
  if (v > 190 && !ReadValueVector(m_vInfiniteLives, fp)) return 0;
  if (v > 185 && !ReadList(m_vRanking, fp)) return 0;
  if (!ReadStrVector(m_vTerms, fp)) return 0;
  if (!ReadStrVector(m_vSystemSe, fp)) return 0;
  if (!ReadValueVector(m_vBgm, fp)) return 0;
  if (v > 201 && !ReadValueVector(m_vBgmLoop, fp)) return 0;
  if (!ReadList(m_vTitleMenu, fp)) return 0;
  if (!ReadList(m_vMapMenu, fp)) return 0;
  if (!ReadList(m_vOptionMenu, fp)) return 0;
  if (v > 673 && !ReadStrVector(m_vRankKind, fp)) return 0;
  if (!ReadList(m_vIniKey, fp)) return 0;
  // Runs after the last list is read, because its steps insert into lists and change entries that
  // come from the file.
  if (v < DATA_VERSION) Upgrade(v);
  ClampBgm();
  return fp->Failed() ? 0 : 1;
}

int cSystemData::Write(cDataFile* fp) {
  // Changes the object itself, not just the stored copy: music numbers out of range are 0 in
  // memory too after a write.
  ClampBgm();
  if (!cDataRecord::Write(fp)) return 0;
  // No version checks here: the full set of lists is written, in the order Read expects. The &&
  // chain stops at the first list that fails.
  return WriteValueVector(m_vStock, fp) && WriteValueVector(m_vStockReset, fp) && WriteList(m_vStatusItem, fp) &&
                 WriteValueVector(m_vLives, fp) && WriteValueVector(m_vInfiniteLives, fp) &&
                 WriteList(m_vRanking, fp) && WriteStrVector(m_vTerms, fp) && WriteStrVector(m_vSystemSe, fp) &&
                 WriteValueVector(m_vBgm, fp) && WriteValueVector(m_vBgmLoop, fp) && WriteList(m_vTitleMenu, fp) &&
                 WriteList(m_vMapMenu, fp) && WriteList(m_vOptionMenu, fp) && WriteStrVector(m_vRankKind, fp) &&
                 WriteList(m_vIniKey, fp)
             ? 1
             : 0;
}

// nIndex is the position in the list as it stands at that moment of the upgrade; later insertions
// below it move the term further up.
void cSystemData::InsertTerm(int nIndex, const char* text) {
  InsertFixed(m_vTerms, SYS_TERM_COUNT, nIndex, cStr(text));
}

void cSystemData::InsertIniKey(int nIndex, const char* name, int nValue) {
  cSysIniKey key;
  key.Assign(name, nValue);
  InsertFixed(m_vIniKey, SYS_INIKEY_COUNT, nIndex, key);
}

// Brings what an older file held up to the current layout; each step runs when the
// file's version is below its threshold, in increasing order.
void cSystemData::Upgrade(int v) {
  if (v < 113) m_bTestFlowAlways = 0;
  if (v < 157) m_bTitlePicture = 0;
  if (v < 167) {
    m_bStoryHiScore = 1;
    m_bStoryTotalScore = 1;
    m_bChallengeHiScore = 1;
    m_bChallengeTotalScore = 1;
  }
  // BYTE is named because the int literal would otherwise conflict with the element type in
  // template deduction. The entry placed at 16 ends at 18 for such a file, since the later steps
  // insert at 14 and at 9.
  if (v < 168) InsertFixed<BYTE>(m_vStock, SYS_STOCK_COUNT, 16, 1);
  if (v < 169) {
    InsertFixed(m_vMapMenu, SYS_MAPMENU_COUNT, 1, cSysMenuItem(1, "オートセーブ"));
    // Inserting three times at 12 reverses the order, leaving ON at 12, OFF at 13 and the message
    // at 14. The two insertions at 8 and 9 below then move them to 14, 15 and 16, their places in
    // the default terms.
    InsertTerm(12, "保存先が不明です！一度は「セーブ」して下さい！");
    InsertTerm(12, "オートセーブＯＦＦ");
    InsertTerm(12, "オートセーブＯＮ");
  }
  if (v < 170) m_bEvenSpacing = 0;
  if (v < 181) {
    // Bounded by the actual size as well, since the list may hold fewer modes than SYS_MODE_COUNT.
    for (size_t i = 0; i < m_vRanking.size() && i < SYS_MODE_COUNT; ++i) {
      V<BYTE>& item = m_vRanking[i].m_vItem;
      // The resize makes sure that the HP and SP flags exist before they are switched off.
      item.resize(RANKITEM_COUNT);
      item[RANKITEM_REST_HP] = 0;
      item[RANKITEM_REST_SP] = 0;
    }
    InsertTerm(8, "残りHP");
    InsertTerm(9, "残りSP");
  }
  if (v < 184) m_bReplayKeys = 1;
  if (v < 185) m_bClear1Up = 1;
  if (v < 187) {
    // Must stay ahead of the step for versions below 289, which derives m_bColorAnime from this
    // mode.
    m_nBmpMode = 0;
    m_byTransR = 0;
    m_byTransG = 177;
    m_byTransB = 0;
  }
  if (v < 188) {
    m_bStoryResetVars = 1;
    m_bChallengeResetVars = 1;
    m_bFreeResetVars = 1;
  }
  if (v < 191) {
    // Older files get infinite lives for the last of these four modes alone, unlike a new project,
    // where the flag is set for all modes.
    m_vInfiniteLives.resize(SYS_MODE_COUNT);
    m_vInfiniteLives[0] = 0;
    m_vInfiniteLives[1] = 0;
    m_vInfiniteLives[2] = 0;
    m_vInfiniteLives[3] = 1;
    m_bDeathToMap = 0;
    m_bMapLives = 0;
  }
  if (v < 192) m_bTestResetVars = 1;
  if (v < 193) {
    // Relies on the earlier insertions having run: 22 and 23 are positions in the list that
    // already holds the autosave and HP/SP terms.
    InsertTerm(22, "リトライ");
    InsertTerm(23, "マップへ戻る");
  }
  if (v < 201) InsertFixed<BYTE>(m_vStock, SYS_STOCK_COUNT, 14, 0);
  if (v < 202) {
    // Resized first, because SetAll fills the entries that exist.
    m_vBgmLoop.resize(SYS_BGM_COUNT);
    m_vBgmLoop.SetAll(1);
  }
  if (v < 205) m_nFont = FONTNAME_RECOMMENDED;
  if (v < 210) InsertFixed<BYTE>(m_vStock, SYS_STOCK_COUNT, 9, 0);
  if (v < 214) m_bCompatScroll = 1;
  if (v < 224) {
    m_bStoryRetry = 0;
    m_bChallengeRetry = 0;
  }
  if (v < 261) m_bCompatGiant = 1;
  if (v < 272) m_bDeathEffect = 0;
  if (v < 286) {
    InsertIniKey(INIKEY_DIRECT3D, "Direct3D", 1);
    // Comes after the insertion, which moves the entries behind the new key up by one. A stored
    // value of 3 or more becomes 2; lower values stay.
    if (m_vIniKey[INIKEY_VSYNC].m_nValue >= 3) m_vIniKey[INIKEY_VSYNC].m_nValue = 2;
  }
  if (v < 287) m_bInvincibleEffect = 0;
  // Uses the mode read from the file for versions 187 to 288, and the 0 set above for older ones.
  // A file of version 180 thus gets 1, and one of version 200 with mode 1 gets 0.
  if (v < 289) m_bColorAnime = (m_nBmpMode == 0) ? 1 : 0;
  if (v < 501) {
    m_vStockReset.resize(SYS_STOCK_COUNT);
    m_vStockReset.SetAll(0);
  }
  if (v < 515) m_nEffectSpeed = 16;
  if (v < 525) m_bCompatFlow = 1;
  if (v < 555) m_bCompatThunder = 1;
  // This key ends at index 6: the next step inserts at 4 and at 5, each time pushing it up by one.
  // That gives the order of the default key table.
  if (v < 567) InsertIniKey(4, "DD_VideoStretch", 0);
  if (v < 568) {
    InsertIniKey(4, "D3D_FontCache", 0);
    InsertIniKey(5, "DD_FontCache", 1);
  }
  if (v < 587) {
    // Makes sure that the HP and SP items exist before they are indexed. Their bars then change
    // colour at 33 percent.
    m_vStatusItem.resize(SYS_STATUSITEM_COUNT);
    for (int i : {STATUS_HP, STATUS_SP}) {
      m_vStatusItem[static_cast<size_t>(i)].m_nBarLimit = 33;
      m_vStatusItem[static_cast<size_t>(i)].m_bPercent = 1;
    }
  }
  // Two ranges in one step: versions up to 616 get 1, while 617 to 636 get 0. From 637 on the
  // stored value stands.
  if (v < 637) m_bCompatSummon = (v <= 616) ? 1 : 0;
  if (v < 669) m_bCompatKeyCond = 1;
  if (v < 670) {
    m_nD3DBpp = 0;  // 32 bit
    m_nDDBpp = 2;   // 8 bit
  }
  if (v < 672) {
    // The resize guarantees the slot, and Assign then overwrites whatever it held, except for the
    // text value.
    m_vIniKey.resize(SYS_INIKEY_COUNT);
    m_vIniKey[INIKEY_ENGLISH].Assign("English", 0);
  }
  if (v < 677) m_bCompatRide = 1;
}

void cSystemData::ClampBgm() {
  // Without a registered database the number of pieces is unknown, so the music numbers stay as
  // they are.
  const cDatabase* db = GetSystemDataDatabase();
  if (db) ClampBgm(db->m_vBgm.Size());
}

void cSystemData::ClampBgm(int nMusicCount) {
  for (auto& n : m_vBgm) {
    // The unsigned comparison catches negative numbers too: -1 becomes 4294967295 and is reset to
    // 0. With a count of 5, 4 stays and 5 becomes 0; with a count of 0 every entry becomes 0.
    if (static_cast<uint32_t>(n) >= static_cast<uint32_t>(nMusicCount)) n = 0;
  }
}

// What carries over, what the status line shows and which modes rank.
void cSystemData::SetDefaultStatus() {
  m_vStock.Reset(SYS_STOCK_COUNT);
  // These are positions in the current layout, after the insertions that Upgrade makes for older
  // files.
  for (int i : {0, 1, 13, 14, 16, 17, 19, 20, 21}) m_vStock[static_cast<size_t>(i)] = 1;
  m_vStockReset.Reset(SYS_STOCK_COUNT);
  m_vStockReset[STOCK_HP] = 1;
  m_vStockReset[STOCK_SP] = 1;

  // Both tables run in the order of the status items: world score, score, HP, SP, lives. HP and SP
  // have no digit limit of their own, hence the 0.
  static const int kDigits[SYS_STATUSITEM_COUNT] = {4, 3, 0, 0, 2};
  static const char* const kStatusText[SYS_STATUSITEM_COUNT] = {"スコア", "スコア", "HP", "SP", "人"};
  m_vStatusItem.Reset(SYS_STATUSITEM_COUNT);
  for (int i = 0; i < SYS_STATUSITEM_COUNT; ++i) {
    cSysStatusItem& item = m_vStatusItem[static_cast<size_t>(i)];
    item.m_bShow = 1;
    item.m_bSymbol = 1;
    item.m_nDigits = kDigits[i];
    item.m_strText.Set(kStatusText[i]);
  }

  m_vRanking.Reset(SYS_MODE_COUNT);
  for (int i = 0; i < SYS_MODE_COUNT; ++i) {
    cSysRanking& r = m_vRanking[static_cast<size_t>(i)];
    // One value serves as the mode's switch and as its item flags: modes before SYSMODE_FOURTH
    // rank with all items on, the rest are off with no item on.
    const BYTE on = (i < SYSMODE_FOURTH) ? 1 : 0;
    r.m_bOn = on;
    r.m_vItem.Reset(RANKITEM_COUNT);
    r.m_vItem.SetAll(on);
  }
}

// The entries of the title, map and options menus and the kinds of ranking entry.
void cSystemData::SetDefaultMenus() {
  static const char* const kTitleMenu[SYS_TITLEMENU_COUNT] = {"はじめから", "つづきから", "チャレンジ",  "フリー",
                                                              "リプレイ",   "オプション", "しゅうりょう"};
  static const char* const kMapMenu[SYS_MAPMENU_COUNT] = {"セーブ", "オートセーブ", "もどる", "タイトルへ"};
  // The options screen gives entry i its own setting (0 the 8-bit palette, 1 music, 2
  // volume, 3 and 4 the ranking's kind and name, 5 back): the palette's entry is the one
  // without a caption.
  static const char* const kOptionMenu[SYS_OPTIONMENU_COUNT] = {
      "", "BGM", "SE", "ランキング登録", "ランキング登録名", "もどる"};
  // Cleared before filling, so that a second call replaces the entries instead of appending to
  // them.
  m_vTitleMenu.clear();
  for (const char* t : kTitleMenu) m_vTitleMenu.push_back(cSysMenuItem(1, t));
  m_vMapMenu.clear();
  for (const char* t : kMapMenu) m_vMapMenu.push_back(cSysMenuItem(1, t));
  m_vOptionMenu.clear();
  for (const char* t : kOptionMenu) m_vOptionMenu.push_back(cSysMenuItem(1, t));

  m_vRankKind.clear();
  for (const char* t :
       {"手動登録（登録名入力）", "手動登録（登録名固定）", "自動登録（登録名入力）", "自動登録（登録名固定）"}) {
    m_vRankKind.push_back(cStr(t));
  }
}

// Lives, worlds and the scores kept in each mode.
void cSystemData::SetDefaultLives() {
  m_bShareLives = 1;
  m_bDeathToMap = 1;
  m_bMapLives = 1;
  m_nChallengeWorlds = 40;
  m_bAllWorlds = 1;
  m_vLives.clear();
  // One count per mode, in mode order. The infinite flags set below are 1 for all modes, so these
  // counts are stored alongside that setting.
  for (int n : {5, 5, 5, 99}) m_vLives.push_back(n);
  m_vInfiniteLives.Reset(SYS_MODE_COUNT);
  m_vInfiniteLives.SetAll(1);
  m_bStoryHiScore = 1;
  m_bStoryTotalScore = 1;
  m_bChallengeHiScore = 1;
  m_bChallengeTotalScore = 1;
}

// The words the game shows.
void cSystemData::SetDefaultTerms() {
  // A term is identified by its position, so equal texts such as the two "リトライ" at 21 and 22 are
  // separate entries. Changing the order here also means changing the indices that Upgrade passes
  // to InsertTerm.
  static const char* const kTerms[SYS_TERM_COUNT] = {"ワールド",
                                                     "ステージ",
                                                     "スコア",
                                                     "ハイスコア",
                                                     "トータルスコア",
                                                     "スコア",
                                                     "残り時間",
                                                     "クリア時間",
                                                     "残りHP",
                                                     "残りSP",
                                                     "ステージに挑む",
                                                     "やっぱりやめる",
                                                     "セーブする",
                                                     "やっぱりやめる",
                                                     "オートセーブＯＮ",
                                                     "オートセーブＯＦＦ",
                                                     "保存先が不明です！一度は「セーブ」して下さい！",
                                                     "タイトルへ戻る",
                                                     "やっぱりやめる",
                                                     "しゅうりょう",
                                                     "つづける",
                                                     "リトライ",
                                                     "リトライ",
                                                     "マップへ戻る",
                                                     "Vキーでジャンルの切り替え",
                                                     "スペースキーでタイトルへ戻る",
                                                     "スペースキーで終了",
                                                     "F3キーでランキングへ登録"};
  m_vTerms.clear();
  for (const char* t : kTerms) m_vTerms.push_back(cStr(t));
}

// The sounds and music, and the keys of the settings file with their values.
void cSystemData::SetDefaultSoundAndIni() {
  m_vSystemSe.Reset(SYS_SE_COUNT);
  m_vBgm.Reset(SYS_BGM_COUNT);
  m_vBgmLoop.Reset(SYS_BGM_COUNT);
  m_vBgmLoop.SetAll(1);

  static const struct {
    const char* name;
    int value;
  } kIniKeys[SYS_INIKEY_COUNT] = {
      {"Direct3D", 2},     {"WindowMode", 0},      {"Bpp", 0},     {"VSync", 2},     {"D3D_FontCache", 0},
      {"DD_FontCache", 1}, {"DD_VideoStretch", 0}, {"ShowFps", 1}, {"FreeStage", 0}, {"English", 0}};
  // The table order must agree with the INIKEY_ constants and with the insertions in Upgrade,
  // since keys are reached by index and not by name.
  m_vIniKey.Reset(SYS_INIKEY_COUNT);
  for (int i = 0; i < SYS_INIKEY_COUNT; ++i) {
    m_vIniKey[static_cast<size_t>(i)].Assign(kIniKeys[i].name, kIniKeys[i].value);
  }
  // "FreeStage" takes a text, whose default is empty.
  m_vIniKey[INIKEY_FREESTAGE].m_bText = 1;

  // The same pair of values that Upgrade gives files below version 670.
  m_nD3DBpp = 0;
  m_nDDBpp = 2;
}

void cSystemData::SetDefault() {
  // Must come first: the helpers called below also set registered scalars, such as m_bShareLives
  // and m_nDDBpp, which a later Clear would wipe. Scalars not set here or in a helper, among them
  // the m_bCompat flags, keep what Clear gives them, whereas Upgrade turns most of those flags on
  // for old files.
  Clear();
  m_nScorePer1Up = 100;
  m_bHideObjOnPause = 1;
  m_bSymbol = 0;
  m_nFont = FONTNAME_RECOMMENDED;
  m_bReplayKeys = 1;
  m_bTitlePicture = 1;
  m_bStoryResetVars = 1;
  m_bChallengeResetVars = 1;
  m_bFreeResetVars = 1;
  m_bStoryRetry = 1;
  m_bChallengeRetry = 1;
  m_nEffectSpeed = 16;

  SetDefaultStatus();
  SetDefaultMenus();
  SetDefaultLives();
  SetDefaultTerms();
  SetDefaultSoundAndIni();
}

bool cSystemData::operator==(const cSystemData& o) const {
  // IsEqual compares the registered scalars and the title; the lists must be named one by one, or
  // a change in one of them would go unnoticed.
  return IsEqual(*this, o) != 0 && m_vStock == o.m_vStock && m_vStockReset == o.m_vStockReset &&
         m_vStatusItem == o.m_vStatusItem && m_vLives == o.m_vLives && m_vInfiniteLives == o.m_vInfiniteLives &&
         m_vRanking == o.m_vRanking && m_vTerms == o.m_vTerms && m_vSystemSe == o.m_vSystemSe && m_vBgm == o.m_vBgm &&
         m_vBgmLoop == o.m_vBgmLoop && m_vTitleMenu == o.m_vTitleMenu && m_vMapMenu == o.m_vMapMenu &&
         m_vOptionMenu == o.m_vOptionMenu && m_vRankKind == o.m_vRankKind && m_vIniKey == o.m_vIniKey;
}
