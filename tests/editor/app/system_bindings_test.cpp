// Every binding of the system settings' pages round-trips: each page's table of controls and
// the system data fields they show, checked by the shared round trip (support/page_bindings.h).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/global/globals.h"
#include "editor/app/system_sheet.h"
#include "platform/ui/commctrl.h"
#include "resources/editor_app_ids.h"
#include "stage_wnd_fixture.h"
#include "support/page_bindings.h"

namespace system_bindings_test {
namespace {

using namespace page_bindings;
using stage_wnd_fixture::Pump;

// Element i of a vector of the system data, as the table's rows take it.
template <class T>
auto At(V<T> cSystemData::*vector, size_t i) {
  return [vector, i]() -> T& { return (g_SystemData.*vector)[i]; };
}
template <class M>
auto Of(M cSystemData::*member) {
  return [member]() -> M& { return g_SystemData.*member; };
}

class SystemBindings : public stage_wnd_fixture::cStageWndFixture {
 protected:
  // The sheet opened from the stage window on the page of the tab, closed with OK.
  Session PageSession(int tab) {
    return [this, tab](const std::function<void(HWND)>& work) {
      SendMessageA(Stage()->m_hWnd, WM_COMMAND, IDM_SYSTEM, 0);
      Pump();
      ASSERT_NE(Stage()->m_lpSystemSheet, nullptr);
      const HWND sheet = Stage()->m_lpSystemSheet->m_hSheet;
      SendMessageA(sheet, PSM_SETCURSEL, static_cast<WPARAM>(tab), 0);
      Pump();
      work(reinterpret_cast<HWND>(SendMessageA(sheet, PSM_GETCURRENTPAGEHWND, 0, 0)));
      SendMessageA(sheet, PSM_PRESSBUTTON, PSBTN_OK, 0);
      Pump();
      EXPECT_EQ(Stage()->m_lpSystemSheet, nullptr) << "OK closes the sheet";
    };
  }
};

// Page "3": the stock and its reset boxes, the system sounds' files, the scenes' music with
// its loop boxes, the bitmap format and the transparent colour of 24-bit bitmaps.
TEST_F(SystemBindings, TheStockSoundAndBitmapPage) {
  std::vector<Row> rows;
  // Stock boxes 1327 .. 1348, 1408, 1416, 1417; reset boxes 1457 .. 1481.
  std::vector<WORD> stock;
  for (WORD id = 1327; id <= 1348; ++id) stock.push_back(id);
  stock.insert(stock.end(), {1408, 1416, 1417});
  for (size_t i = 0; i < stock.size(); ++i) {
    rows.push_back(Check(stock[i], "stock " + std::to_string(i), At(&cSystemData::m_vStock, i)));
    rows.push_back(
        Check(static_cast<WORD>(1457 + i), "reset " + std::to_string(i), At(&cSystemData::m_vStockReset, i)));
  }
  // The seventeen sounds' paths: edits 1355, 1358, .. 1400 three apart, then 1405.
  for (size_t i = 0; i < 17; ++i) {
    const WORD id = i < 16 ? static_cast<WORD>(1355 + 3 * i) : WORD{1405};
    rows.push_back(Text(id, "sound " + std::to_string(i), At(&cSystemData::m_vSystemSe, i), 260));
  }
  // The scenes' music (title, story, challenge, option) and their loop boxes.
  const WORD music[4] = {1349, 1352, 1354, 1404}, loop[4] = {1453, 1454, 1455, 1456};
  for (size_t i = 0; i < 4; ++i) {
    rows.push_back(Combo(music[i], "music " + std::to_string(i), At(&cSystemData::m_vBgm, i), 0, 3));
    rows.push_back(Check(loop[i], "loop " + std::to_string(i), At(&cSystemData::m_vBgmLoop, i)));
  }
  rows.push_back(Combo(1409, "m_nBmpMode", Of(&cSystemData::m_nBmpMode), 0, 1));
  rows.push_back(Number(1410, "m_byTransR", Of(&cSystemData::m_byTransR), 0, 255).Spin(1411));
  rows.push_back(Number(1412, "m_byTransG", Of(&cSystemData::m_byTransG), 0, 255).Spin(1413));
  rows.push_back(Number(1414, "m_byTransB", Of(&cSystemData::m_byTransB), 0, 255).Spin(1415));
  CheckBindings(PageSession(2), rows);
}

// Page "1": the title, the font, the play options and the seven compatibility switches.
TEST_F(SystemBindings, ThePlayPage) {
  std::vector<Row> rows = {
      Text(1317, "m_strTitle", Of(&cSystemData::m_strTitle), 30, true),
      Combo(1454, "m_nFont", Of(&cSystemData::m_nFont), 0, 121),
      Number(1327, "m_nScorePer1Up", Of(&cSystemData::m_nScorePer1Up), 1, 999999).Spin(1328),
      Number(1329, "m_nEffectSpeed", Of(&cSystemData::m_nEffectSpeed), 1, 32).Spin(1330),
  };
  const std::pair<WORD, BOOL cSystemData::*> checks[] = {
      {1318, &cSystemData::m_bHideObjOnPause}, {1319, &cSystemData::m_bSymbol},
      {1349, &cSystemData::m_bEvenSpacing},    {1360, &cSystemData::m_bDeathEffect},
      {1357, &cSystemData::m_bClear1Up},       {1344, &cSystemData::m_bTestFlowAlways},
      {1356, &cSystemData::m_bReplayKeys},     {1361, &cSystemData::m_bInvincibleEffect},
      {1362, &cSystemData::m_bColorAnime},     {1358, &cSystemData::m_bCompatScroll},
      {1359, &cSystemData::m_bCompatGiant},    {1364, &cSystemData::m_bCompatFlow},
      {1365, &cSystemData::m_bCompatThunder},  {1366, &cSystemData::m_bCompatSummon},
      {1367, &cSystemData::m_bCompatKeyCond},  {1368, &cSystemData::m_bCompatRide}};
  for (const auto& [id, field] : checks) rows.push_back(Check(id, "check " + std::to_string(id), Of(field)));
  CheckBindings(PageSession(0), rows);
}

// Page "2": each mode's lives, "∞" and ranking with its five items, and the modes' own
// switches. Without shared lives the page clears the return to the map and the lives on
// the map: shared lives are on while the page shows them, then off, and those two end cleared.
TEST_F(SystemBindings, TheGameModePage) {
  struct Mode {
    size_t mode;
    WORD lives, spin, infinite, rankOn;
    WORD items[5];
  };
  const Mode modes[] = {{0, 1321, 1322, 1327, 1325, {1326, 1323, 1324, 1350, 1351}},
                        {1, 1330, 1331, 1328, 1335, {1332, 1333, 1334, 1352, 1353}},
                        {2, 1337, 1338, 1344, 1342, {1339, 1340, 1341, 1354, 1355}}};
  std::vector<Row> rows;
  for (const Mode& m : modes) {
    const std::string name = "mode " + std::to_string(m.mode);
    rows.push_back(Number(m.lives, name + " lives", At(&cSystemData::m_vLives, m.mode), 1, 99).Spin(m.spin));
    rows.push_back(Check(m.infinite, name + " infinite", At(&cSystemData::m_vInfiniteLives, m.mode)));
    rows.push_back(
        Check(m.rankOn, name + " ranking", [m]() -> BOOL& { return g_SystemData.m_vRanking[m.mode].m_bOn; }));
    for (size_t k = 0; k < 5; ++k) {
      rows.push_back(Check(m.items[k], name + " item " + std::to_string(k),
                           [m, k]() -> BYTE& { return g_SystemData.m_vRanking[m.mode].m_vItem[k]; }));
    }
  }
  rows.push_back(Number(1336, "m_nChallengeWorlds", Of(&cSystemData::m_nChallengeWorlds), 1, 99).Spin(1343));
  rows.push_back(Check(1320, "m_bShareLives", Of(&cSystemData::m_bShareLives)).Values(1, 0));
  rows.push_back(Check(1356, "m_bDeathToMap", Of(&cSystemData::m_bDeathToMap)).Values(1, 0));
  rows.push_back(Check(1358, "m_bMapLives", Of(&cSystemData::m_bMapLives)).Values(1, 0));
  const std::pair<WORD, BOOL cSystemData::*> checks[] = {
      {1345, &cSystemData::m_bStoryHiScore},        {1346, &cSystemData::m_bStoryTotalScore},
      {1349, &cSystemData::m_bStoryResetVars},      {1361, &cSystemData::m_bStoryRetry},
      {1329, &cSystemData::m_bAllWorlds},           {1347, &cSystemData::m_bChallengeHiScore},
      {1348, &cSystemData::m_bChallengeTotalScore}, {1357, &cSystemData::m_bChallengeResetVars},
      {1362, &cSystemData::m_bChallengeRetry},      {1359, &cSystemData::m_bFreeResetVars},
      {1360, &cSystemData::m_bTestResetVars}};
  for (const auto& [id, field] : checks) rows.push_back(Check(id, "check " + std::to_string(id), Of(field)));
  CheckBindings(PageSession(1), rows);
}

// Page "4": the status window's five items, the bars' thresholds with their units, the
// three menus' entries, the title picture and the ranking registration kinds' names.
TEST_F(SystemBindings, TheStatusWindowAndMenuPage) {
  struct Item {
    size_t item;
    WORD show, symbol, label, digits, spin, number;
    long long most;
  };
  const Item items[] = {{0, 1358, 1359, 1002, 1360, 1373, 0, 9},
                        {1, 1361, 1362, 1003, 1363, 1323, 0, 9},
                        {2, 1364, 1365, 1004, 0, 0, 1369, 0},
                        {3, 1367, 1368, 1005, 0, 0, 1391, 0},
                        {4, 1370, 1371, 1006, 1372, 1326, 0, 2}};
  std::vector<Row> rows;
  for (const Item& it : items) {
    auto item = [it]() -> cSysStatusItem& { return g_SystemData.m_vStatusItem[it.item]; };
    const std::string name = "status " + std::to_string(it.item);
    rows.push_back(Check(it.show, name + " show", [item]() -> BOOL& { return item().m_bShow; }));
    rows.push_back(Check(it.symbol, name + " symbol", [item]() -> BOOL& { return item().m_bSymbol; }));
    rows.push_back(Text(
        it.label, name + " label", [item]() -> cStr& { return item().m_strText; }, 5, true));
    if (it.digits) {
      Row digits = Number(
                       it.digits, name + " digits", [item]() -> int32_t& { return item().m_nDigits; }, 1, it.most)
                       .Spin(it.spin);
      rows.push_back(it.most == 2 ? std::move(digits).Values(2, 1) : std::move(digits));
    }
    if (it.number) rows.push_back(Check(it.number, name + " number", [item]() -> BOOL& { return item().m_bNumber; }));
  }
  // The HP and SP bars: the threshold, then its unit ("  " or "％").
  const WORD limits[2] = {1392, 1393}, spins[2] = {1327, 1328}, units[2] = {1463, 1464};
  for (size_t i = 0; i < 2; ++i) {
    auto item = [i]() -> cSysStatusItem& { return g_SystemData.m_vStatusItem[2 + i]; };
    rows.push_back(
        Number(
            limits[i], "bar limit " + std::to_string(i), [item]() -> int32_t& { return item().m_nBarLimit; }, 0, 999999)
            .Spin(spins[i]));
    rows.push_back(Combo(
        units[i], "bar unit " + std::to_string(i), [item]() -> BOOL& { return item().m_bPercent; }, 0, 1));
  }
  // The menus' entries: the check box shows the entry, the edit holds its text.
  struct Entry {
    V<cSysMenuItem> cSystemData::*menu;
    size_t entry;
    WORD check, edit;
  };
  const Entry entries[] = {{&cSystemData::m_vTitleMenu, 0, 1374, 1007},  {&cSystemData::m_vTitleMenu, 1, 1375, 1008},
                           {&cSystemData::m_vTitleMenu, 2, 1376, 1009},  {&cSystemData::m_vTitleMenu, 3, 1377, 1010},
                           {&cSystemData::m_vTitleMenu, 4, 1378, 1011},  {&cSystemData::m_vTitleMenu, 5, 1379, 1012},
                           {&cSystemData::m_vTitleMenu, 6, 1383, 1016},  {&cSystemData::m_vMapMenu, 0, 1380, 1013},
                           {&cSystemData::m_vMapMenu, 1, 1381, 1014},    {&cSystemData::m_vMapMenu, 2, 1382, 1015},
                           {&cSystemData::m_vMapMenu, 3, 1390, 1023},    {&cSystemData::m_vOptionMenu, 0, 1384, 1017},
                           {&cSystemData::m_vOptionMenu, 1, 1385, 1018}, {&cSystemData::m_vOptionMenu, 2, 1386, 1019},
                           {&cSystemData::m_vOptionMenu, 3, 1387, 1020}, {&cSystemData::m_vOptionMenu, 4, 1388, 1021},
                           {&cSystemData::m_vOptionMenu, 5, 1389, 1022}};
  for (const Entry& e : entries) {
    auto entry = [e]() -> cSysMenuItem& { return (g_SystemData.*e.menu)[e.entry]; };
    const std::string name = "menu entry " + std::to_string(e.check);
    rows.push_back(Check(e.check, name, [entry]() -> BOOL& { return entry().m_bEnable; }));
    rows.push_back(Text(
        e.edit, name + " text", [entry]() -> cStr& { return entry().m_strText; }, 8, true));
  }
  rows.push_back(Check(1366, "m_bTitlePicture", Of(&cSystemData::m_bTitlePicture)));
  for (size_t i = 0; i < 4; ++i) {
    rows.push_back(Text(static_cast<WORD>(1024 + i), "rank kind " + std::to_string(i), At(&cSystemData::m_vRankKind, i),
                        16, true));
  }
  CheckBindings(PageSession(3), rows);
}

// Page "5": the 28 terms, edits 1375 .. 1402 in order, 8, 12, 24 or 16 characters each.
TEST_F(SystemBindings, TheTermsPage) {
  std::vector<Row> rows;
  for (size_t i = 0; i < 28; ++i) {
    const int length = i < 10 ? 8 : i == 16 ? 24 : i < 24 ? 12 : 16;
    rows.push_back(
        Text(static_cast<WORD>(1375 + i), "term " + std::to_string(i), At(&cSystemData::m_vTerms, i), length, true));
  }
  CheckBindings(PageSession(4), rows);
}

// Page "6": each "System.ini" key's name and its default (a number 0 .. 99, or for the
// stage to play a text of a path's length), and the depths that "Bpp=0" means.
TEST_F(SystemBindings, TheSystemIniPage) {
  struct Key {
    WORD name, value, spin;
  };
  const Key keys[10] = {{1418, 1423, 1424}, {1419, 1426, 1427}, {1420, 1428, 1429}, {1421, 1430, 1431},
                        {1422, 1425, 1434}, {1432, 1433, 1437}, {1435, 1436, 1440}, {1438, 1439, 1443},
                        {1441, 1442, 0},    {1444, 1445, 1446}};
  std::vector<Row> rows;
  for (size_t i = 0; i < 10; ++i) {
    auto key = [i]() -> cSysIniKey& { return g_SystemData.m_vIniKey[i]; };
    const std::string name = "key " + std::to_string(i);
    ASSERT_EQ(key().m_bText, i == 8 ? 1 : 0) << name << " is of the default kind";
    rows.push_back(Text(
        keys[i].name, name, [key]() -> cStr& { return key().m_strKey; }, 64));
    if (key().m_bText) {
      rows.push_back(Text(
          keys[i].value, name + " default", [key]() -> cStr& { return key().m_strValue; }, 260));
    } else {
      rows.push_back(Number(
                         keys[i].value, name + " default", [key]() -> int32_t& { return key().m_nValue; }, 0, 99)
                         .Spin(keys[i].spin));
    }
  }
  rows.push_back(Combo(1466, "m_nD3DBpp", Of(&cSystemData::m_nD3DBpp), 0, 1));
  rows.push_back(Combo(1467, "m_nDDBpp", Of(&cSystemData::m_nDDBpp), 0, 2));
  CheckBindings(PageSession(5), rows);
}

}  // namespace
}  // namespace system_bindings_test
