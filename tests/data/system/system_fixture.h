// A hand-built "System.dat" for any data version, made from the field list of the
// system settings record: every scalar field with the versions that store it, then the
// fifteen children with theirs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/fixture_bytes.h"
#include "data/system/systemdata.h"

// One row per scalar of the record. Exactly one of p32 and p8 is set, matching size 4 or 1, except
// in the dropped row, where both are null because its value has no member to land in.
struct SysFieldDef {
  const char* name;
  int size;                   // 4 or 1 bytes
  bool (*present)(int v);     // the file versions that store the field
  int32_t cSystemData::*p32;  // the member it lands in (null: dropped)
  BYTE cSystemData::*p8;
};

// The registered fields in file order.
inline const std::vector<SysFieldDef>& SysFields() {
  // Built on the first call and shared afterwards. The row order is the order in the file, not
  // that of the versions: m_nEffectSpeed (above 514) comes before m_bColorAnime (above 288).
  // SysContent::scalars uses the same indices, so a new row needs a value at the same place in
  // DefaultSysContent. Mind > against >=: m_bEvenSpacing starts at 170 itself, m_bClear1Up at 185.
  // The dropped row covers 221 to 259 and m_bCompatGiant starts at 261, so version 260 has
  // neither.
  static const std::vector<SysFieldDef> fields = {
      {"m_bClear1Up", 4, [](int v) { return v > 184; }, &cSystemData::m_bClear1Up, nullptr},
      {"m_nScorePer1Up", 4, [](int) { return true; }, &cSystemData::m_nScorePer1Up, nullptr},
      {"m_bHideObjOnPause", 4, [](int) { return true; }, &cSystemData::m_bHideObjOnPause, nullptr},
      {"m_bSymbol", 4, [](int) { return true; }, &cSystemData::m_bSymbol, nullptr},
      {"m_nFont", 4, [](int v) { return v > 204; }, &cSystemData::m_nFont, nullptr},
      {"m_bEvenSpacing", 4, [](int v) { return v >= 170; }, &cSystemData::m_bEvenSpacing, nullptr},
      {"m_bTestFlowAlways", 4, [](int v) { return v > 112; }, &cSystemData::m_bTestFlowAlways, nullptr},
      {"m_bReplayKeys", 4, [](int v) { return v > 183; }, &cSystemData::m_bReplayKeys, nullptr},
      {"m_bTitlePicture", 4, [](int v) { return v > 156; }, &cSystemData::m_bTitlePicture, nullptr},
      {"m_bShareLives", 4, [](int) { return true; }, &cSystemData::m_bShareLives, nullptr},
      {"m_bDeathToMap", 4, [](int v) { return v > 190; }, &cSystemData::m_bDeathToMap, nullptr},
      {"m_bMapLives", 4, [](int v) { return v > 190; }, &cSystemData::m_bMapLives, nullptr},
      {"m_nChallengeWorlds", 4, [](int) { return true; }, &cSystemData::m_nChallengeWorlds, nullptr},
      {"m_bAllWorlds", 4, [](int) { return true; }, &cSystemData::m_bAllWorlds, nullptr},
      {"m_bStoryHiScore", 4, [](int v) { return v > 166; }, &cSystemData::m_bStoryHiScore, nullptr},
      {"m_bStoryTotalScore", 4, [](int v) { return v > 166; }, &cSystemData::m_bStoryTotalScore, nullptr},
      {"m_bStoryResetVars", 4, [](int v) { return v > 187; }, &cSystemData::m_bStoryResetVars, nullptr},
      {"m_bStoryRetry", 4, [](int v) { return v >= 224; }, &cSystemData::m_bStoryRetry, nullptr},
      {"m_bChallengeHiScore", 4, [](int v) { return v > 166; }, &cSystemData::m_bChallengeHiScore, nullptr},
      {"m_bChallengeTotalScore", 4, [](int v) { return v > 166; }, &cSystemData::m_bChallengeTotalScore, nullptr},
      {"m_bChallengeResetVars", 4, [](int v) { return v > 187; }, &cSystemData::m_bChallengeResetVars, nullptr},
      {"m_bChallengeRetry", 4, [](int v) { return v >= 224; }, &cSystemData::m_bChallengeRetry, nullptr},
      {"m_bFreeResetVars", 4, [](int v) { return v > 187; }, &cSystemData::m_bFreeResetVars, nullptr},
      {"m_bTestResetVars", 4, [](int v) { return v >= 192; }, &cSystemData::m_bTestResetVars, nullptr},
      {"m_nBmpMode", 4, [](int v) { return v > 186; }, &cSystemData::m_nBmpMode, nullptr},
      {"m_byTransR", 1, [](int v) { return v > 186; }, nullptr, &cSystemData::m_byTransR},
      {"m_byTransG", 1, [](int v) { return v > 186; }, nullptr, &cSystemData::m_byTransG},
      {"m_byTransB", 1, [](int v) { return v > 186; }, nullptr, &cSystemData::m_byTransB},
      {"m_bCompatScroll", 4, [](int v) { return v > 213; }, &cSystemData::m_bCompatScroll, nullptr},
      {"(dropped)", 4, [](int v) { return v >= 221 && v <= 259; }, nullptr, nullptr},
      {"m_bCompatGiant", 4, [](int v) { return v > 260; }, &cSystemData::m_bCompatGiant, nullptr},
      {"m_bDeathEffect", 4, [](int v) { return v >= 272; }, &cSystemData::m_bDeathEffect, nullptr},
      {"m_bInvincibleEffect", 4, [](int v) { return v > 286; }, &cSystemData::m_bInvincibleEffect, nullptr},
      {"m_nEffectSpeed", 4, [](int v) { return v > 514; }, &cSystemData::m_nEffectSpeed, nullptr},
      {"m_bColorAnime", 4, [](int v) { return v > 288; }, &cSystemData::m_bColorAnime, nullptr},
      {"m_bCompatFlow", 4, [](int v) { return v > 524; }, &cSystemData::m_bCompatFlow, nullptr},
      {"m_bCompatThunder", 4, [](int v) { return v > 554; }, &cSystemData::m_bCompatThunder, nullptr},
      {"m_bCompatSummon", 4, [](int v) { return v > 636; }, &cSystemData::m_bCompatSummon, nullptr},
      {"m_bCompatKeyCond", 4, [](int v) { return v > 668; }, &cSystemData::m_bCompatKeyCond, nullptr},
      {"m_bCompatRide", 4, [](int v) { return v > 676; }, &cSystemData::m_bCompatRide, nullptr},
      {"m_nD3DBpp", 4, [](int v) { return v >= 670; }, &cSystemData::m_nD3DBpp, nullptr},
      {"m_nDDBpp", 4, [](int v) { return v >= 670; }, &cSystemData::m_nDDBpp, nullptr},
  };
  return fields;
}

// Searches the table by the text of the name, for example 25 for "m_byTransR". An unknown name
// gives -1, which must not be used as an index into the table or into scalars.
inline int SysFieldIndex(const char* name) {
  const auto& f = SysFields();
  for (size_t i = 0; i < f.size(); ++i) {
    if (std::string(f[i].name) == name) return static_cast<int>(i);
  }
  return -1;
}

// The contents of a file, in stored form.
struct SysContent {
  // The first three integers and the text are in each version; number is written only above 203,
  // barLimit and percent only above 586.
  struct Status {
    int32_t show, symbol, digits, number, barLimit, percent;
    std::string text;
  };
  struct Rank {
    int32_t on;
    std::vector<uint8_t> items;
  };
  struct Menu {
    int32_t enable;
    std::string text;
  };
  // The members are not in file order: BuildSystemDat writes bText and value first, then the
  // strings key and text.
  struct Key {
    int32_t bText;
    std::string key;
    int32_t value;
    std::string text;
  };

  // Must have an entry for each row, also for those the chosen version does not store, because
  // BuildSystemDat indexes it by row number and does not check the size.
  std::vector<int32_t> scalars;  // one per SysFields() entry
  std::string title;
  std::vector<uint8_t> stock, stockReset;
  std::vector<Status> status;
  std::vector<int32_t> lives, infiniteLives;
  std::vector<Rank> ranking;
  std::vector<std::string> terms, systemSe;
  std::vector<int32_t> bgm;
  std::vector<uint8_t> bgmLoop;
  std::vector<Menu> titleMenu, mapMenu, optionMenu;
  std::vector<std::string> rankKind;
  std::vector<Key> iniKeys;
};

// Each entry is a small record with its own integer count and string count, unlike the plain lists
// of the helpers below, whose elements follow the list count directly.
inline void PutMenu(cFixtureBytes& f, const std::vector<SysContent::Menu>& menu) {
  f.I32(static_cast<int32_t>(menu.size()));
  for (const auto& m : menu) f.Count(1).I32(m.enable).I32(1).Str(m.text.c_str());
}

inline void PutStrings(cFixtureBytes& f, const std::vector<std::string>& list) {
  f.I32(static_cast<int32_t>(list.size()));
  for (const auto& s : list) f.Str(s.c_str());
}

// The list count is a full integer although the elements are single bytes, so 25 entries take 4 +
// 25 bytes.
inline void PutBytes(cFixtureBytes& f, const std::vector<uint8_t>& list) {
  f.I32(static_cast<int32_t>(list.size()));
  for (uint8_t b : list) f.I8(b);
}

inline void PutInts(cFixtureBytes& f, const std::vector<int32_t>& list) {
  f.I32(static_cast<int32_t>(list.size()));
  for (int32_t n : list) f.I32(n);
}

// The whole file of version v: the version, the record, its children.
inline cFixtureBytes BuildSystemDat(int v, const SysContent& c) {
  cFixtureBytes f;
  f.I32(v);
  const auto& fields = SysFields();
  int n = 0;
  // The field count comes before the fields, so the table is gone through twice with the same
  // test. The two passes must agree, or a reader loses its place. One-byte fields count like the
  // others: version 691 has 41 of the 42 rows, all but the dropped one, and version 100 only the 6
  // that are always present.
  for (const auto& fd : fields) n += fd.present(v) ? 1 : 0;
  f.Count(n);
  for (size_t i = 0; i < fields.size(); ++i) {
    // A skipped row still uses up its index, so scalars[i] stays matched to fields[i] in each
    // version.
    if (!fields[i].present(v)) continue;
    if (fields[i].size == 4) {
      f.I32(c.scalars[i]);
    } else {
      f.I8(c.scalars[i]);
    }
  }
  f.I32(1).Str(c.title.c_str());

  PutBytes(f, c.stock);
  // A list that a version does not know is left out altogether, without even a count of 0; the
  // same holds for the other lists under a version test below.
  if (v > 500) PutBytes(f, c.stockReset);
  f.I32(static_cast<int32_t>(c.status.size()));
  for (const auto& s : c.status) {
    // Gives 3 integers up to version 203, 4 from 204 to 586 and 6 from 587 on; the thresholds must
    // match those of the two lines below.
    f.Count(3 + (v > 203 ? 1 : 0) + (v > 586 ? 2 : 0)).I32(s.show).I32(s.symbol).I32(s.digits);
    if (v > 203) f.I32(s.number);
    if (v > 586) f.I32(s.barLimit).I32(s.percent);
    f.I32(1).Str(s.text.c_str());
  }
  PutInts(f, c.lives);
  if (v > 190) PutInts(f, c.infiniteLives);
  if (v > 185) {
    f.I32(static_cast<int32_t>(c.ranking.size()));
    for (const auto& r : c.ranking) {
      // The 0 is the string count: a ranking has no text of its own, and its switches follow as a
      // separate byte list.
      f.Count(1).I32(r.on).I32(0);
      PutBytes(f, r.items);
    }
  }
  PutStrings(f, c.terms);
  PutStrings(f, c.systemSe);
  PutInts(f, c.bgm);
  if (v > 201) PutBytes(f, c.bgmLoop);
  PutMenu(f, c.titleMenu);
  PutMenu(f, c.mapMenu);
  PutMenu(f, c.optionMenu);
  if (v > 673) PutStrings(f, c.rankKind);
  f.I32(static_cast<int32_t>(c.iniKeys.size()));
  for (const auto& k : c.iniKeys) {
    f.Count(2).I32(k.bText).I32(k.value).I32(2).Str(k.key.c_str()).Str(k.text.c_str());
  }
  return f;
}

// The settings of a new project, as the list of defaults gives them.
inline SysContent DefaultSysContent() {
  SysContent c;
  // Values are matched to SysFields() by position only: 14 + 10 + 4 + 12 + 2 = 42, one per row.
  // The fourth line includes the dropped row, its second value; leaving that out would shift
  // everything after it, such as the 16 of m_nEffectSpeed.
  c.scalars = {0, 100, 1, 0, 60, 0,  0, 1, 1, 1, 1, 1, 40, 1,  // m_bClear1Up .. m_bAllWorlds
               1, 1,   1, 1, 1,  1,  1, 1, 1, 0,               // story .. m_bTestResetVars
               0, 0,   0, 0,                                   // bitmap mode, transparent colour
               0, 0,   0, 0, 0,  16, 0, 0, 0, 0, 0, 0,         // m_bCompatScroll .. m_bCompatRide
               0, 2};                                          // m_nD3DBpp, m_nDDBpp
  c.stock = {1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0, 1, 1, 0, 1, 1, 1, 0, 0, 0};
  c.stockReset = std::vector<uint8_t>(25, 0);
  // Entries 11 and 12 are the only ones set here, and both are 0 in stock, so the two lists cannot
  // be mistaken for each other.
  c.stockReset[11] = 1;
  c.stockReset[12] = 1;
  c.status = {{1, 1, 4, 0, 0, 0, "スコア"},
              {1, 1, 3, 0, 0, 0, "スコア"},
              {1, 1, 0, 0, 0, 0, "HP"},
              {1, 1, 0, 0, 0, 0, "SP"},
              {1, 1, 2, 0, 0, 0, "人"}};
  c.lives = {5, 5, 5, 99};
  c.infiniteLives = {1, 1, 1, 1};
  c.ranking = {{1, {1, 1, 1, 1, 1}}, {1, {1, 1, 1, 1, 1}}, {1, {1, 1, 1, 1, 1}}, {0, {0, 0, 0, 0, 0}}};
  // The position identifies a term, not its text: several texts occur more than once, so
  // duplicates must stay and the order must not change.
  c.terms = {"ワールド",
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
  c.systemSe = std::vector<std::string>(17);
  c.bgm = {0, 0, 0, 0};
  c.bgmLoop = {1, 1, 1, 1};
  c.titleMenu = {{1, "はじめから"}, {1, "つづきから"}, {1, "チャレンジ"},  {1, "フリー"},
                 {1, "リプレイ"},   {1, "オプション"}, {1, "しゅうりょう"}};
  c.mapMenu = {{1, "セーブ"}, {1, "オートセーブ"}, {1, "もどる"}, {1, "タイトルへ"}};
  // Entry i captions setting i of the options screen; the palette's entry 0 has none.
  c.optionMenu = {{1, ""}, {1, "BGM"}, {1, "SE"}, {1, "ランキング登録"}, {1, "ランキング登録名"}, {1, "もどる"}};
  c.rankKind = {"手動登録（登録名入力）", "手動登録（登録名固定）", "自動登録（登録名入力）", "自動登録（登録名固定）"};
  c.iniKeys = {{0, "Direct3D", 2, ""},        {0, "WindowMode", 0, ""},    {0, "Bpp", 0, ""},
               {0, "VSync", 2, ""},           {0, "D3D_FontCache", 0, ""}, {0, "DD_FontCache", 1, ""},
               {0, "DD_VideoStretch", 0, ""}, {0, "ShowFps", 1, ""},       {1, "FreeStage", 0, ""},
               {0, "English", 0, ""}};
  return c;
}

// A file whose every scalar holds a value of its own (1000 + its index; the colour bytes
// 0x40 + index), with distinctive children.
inline SysContent DistinctSysContent() {
  // Starting from the defaults keeps the length of each list; below, only the values are replaced.
  SysContent c = DefaultSysContent();
  const auto& fields = SysFields();
  c.scalars.assign(fields.size(), 0);
  for (size_t i = 0; i < fields.size(); ++i) {
    // With a value per row, two swapped fields or a read that slips by one field show up at once.
    // The colour bytes are rows 25 to 27 and get 0x59 to 0x5B, since a number from 1000 up would
    // not fit a byte. The dropped row gets 1029, which must turn up in no member.
    c.scalars[i] = fields[i].size == 4 ? 1000 + static_cast<int32_t>(i) : 0x40 + static_cast<int32_t>(i);
  }
  c.title = "ゲーム\\タイトル";
  // Runs from 1 to 25 while stockReset runs from 100 to 124, so a value tells both its list and
  // its place in it.
  for (size_t i = 0; i < c.stock.size(); ++i) c.stock[i] = static_cast<uint8_t>(i + 1);
  for (size_t i = 0; i < c.stockReset.size(); ++i) c.stockReset[i] = static_cast<uint8_t>(100 + i);
  // The numbers run on from 2 to 31 across the five entries, so each one names its entry and its
  // field.
  c.status = {{2, 3, 4, 5, 6, 7, "a"},
              {8, 9, 10, 11, 12, 13, "b"},
              {14, 15, 16, 17, 18, 19, "c"},
              {20, 21, 22, 23, 24, 25, "d"},
              {26, 27, 28, 29, 30, 31, "e"}};
  c.lives = {7, 8, 9, 10};
  c.infiniteLives = {11, 12, 13, 14};
  c.ranking = {{21, {1, 2, 3, 4, 5}}, {22, {6, 7, 8, 9, 10}}, {23, {11, 12, 13, 14, 15}}, {24, {16, 17, 18, 19, 20}}};
  for (size_t i = 0; i < c.terms.size(); ++i) c.terms[i] = "term" + std::to_string(i);
  for (size_t i = 0; i < c.systemSe.size(); ++i) c.systemSe[i] = "wave\\se" + std::to_string(i) + ".wav";
  c.bgm = {1, 0, 1, 0};
  // The 2 is neither 0 nor 1, so a loop byte reduced to a plain switch on the way would be
  // noticed.
  c.bgmLoop = {0, 1, 0, 2};
  c.titleMenu[3] = {0, "自由"};
  c.mapMenu[2] = {0, "back"};
  c.optionMenu[5] = {0, "six"};
  c.rankKind = {"k0", "k1", "k2", "k3"};
  for (size_t i = 0; i < c.iniKeys.size(); ++i) {
    // The values become 50 to 59 and the texts v0 to v9. Each entry gets both, whatever its bText
    // says, so the value and the text can be checked for all ten.
    c.iniKeys[i].value = static_cast<int32_t>(50 + i);
    c.iniKeys[i].text = "v" + std::to_string(i);
  }
  return c;
}
