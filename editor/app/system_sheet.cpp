#include "editor/app/system_sheet.h"

#include <new>
#include <vector>

#include "data/global/globals.h"
#include "data/paths/paths.h"
#include "data/system/systemtables.h"
#include "editor/app/startup.h"
#include "editor/controls/fillers.h"
#include "editor/services/browse_row.h"
#include "editor/services/editor_shell.h"
#include "editor/services/mciplayer.h"
#include "platform/ui/commctrl.h"
#include "resources/editor_app_ids.h"
#include "runtime/base/helpers.h"
#include "runtime/sound/bgm.h"

namespace {

constexpr int kTextInChars = 1;  // a double-byte character counts as one

// The sample text of the font preview and where it is drawn.
constexpr char kPreviewText[] = "abc ABC あいう 剣弾魔龍";
constexpr int kPreviewWidth = 430;
constexpr int kPreviewHeight = 19;

template <class T>
T& Element(V<T>& vector, int index) {
  return vector.At(index);
}

}  // namespace

// ---- the shared page ----

cSysPage::cSysPage(WORD resId, cDlg* parent, cWndList* list, bool handlesSheet) : m_bHandlesSheet(handlesSheet) {
  Init(resId, parent, list);
  m_nKind = 2;
}

cSysPage::~cSysPage() = default;

void cSysPage::OnInit(WPARAM wParam, LPARAM lParam) {
  cDlg::OnInit(wParam, lParam);
  m_Rows.Attach(this);
  OnSetActive();
  DataToCtrl();
  UpdateCtrlState();
  m_bInitialised = 1;
}

void cSysPage::OnSetActive() { UpdateCtrlState(); }

void cSysPage::Store() {
  if (m_hWnd) CtrlToData();
}

void cSysPage::OnCommand(WPARAM wParam, LPARAM lParam) {
  cDlg::OnCommand(wParam, lParam);
  const bool alone = m_Rows.RunHooks(this, wParam);
  if (m_bInitialised && !alone && IsCtrlCommand(wParam)) UpdateCtrlState();
  // A change of a value enables the sheet's Apply button.
  if (m_bInitialised && m_hWnd && IsValueCommand(*this, wParam)) {
    if (HWND sheet = GetParent(m_hWnd)) SendMessageA(sheet, PSM_CHANGED, reinterpret_cast<WPARAM>(m_hWnd), 0);
  }
}

LRESULT cSysPage::MsgHook(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  const LRESULT handled = WndProc(hwnd, message, wParam, lParam);
  switch (message) {
    case WM_INITDIALOG:
      Redraw();
      return TRUE;
    case WM_DESTROY:
      // The first page lives as long as the sheet: its end is the sheet's, told once.
      if (m_bHandlesSheet && !(m_lpSheet && static_cast<cSystemSheet*>(m_lpSheet)->m_bSilentClose)) {
        EditorBgm().Stop();
        if (iEditorShell* shell = GetEditorShell()) shell->OnSystemClose();
      }
      return TRUE;
    case WM_CLOSE:
      Close(0);
      return TRUE;
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      if (header && header->code == PSN_APPLY && m_bHandlesSheet && m_lpSheet) {
        static_cast<cSystemSheet*>(m_lpSheet)->Save();
      } else if (header && header->code == PSN_SETACTIVE) {
        OnSetActive();
      }
      // OK, Cancel or the close box may close the sheet while every other window is
      // hidden: a message wakes the loop, which then deletes the closed sheet.
      if (header && (header->code == PSN_APPLY || header->code == PSN_RESET) && m_bHandlesSheet && m_hParent) {
        PostMessageA(m_hParent, WM_NULL, 0, 0);
      }
      Redraw();
      return FALSE;
    }
    default:
      break;
  }
  if (!handled) return 0;
  if (m_bInitialised) Redraw();
  return 1;
}

// ---- page 1 ----

cSysPlayPage::cSysPlayPage(cDlg* parent, cWndList* list) : cSysPageOf(IDD_SYS_PLAY, parent, list, true) {
  cSystemData& s = g_SystemData;
  m_Rows.Text(1317, &s.m_strTitle, 30, kTextInChars);
  for (auto [id, field] : std::vector<std::pair<WORD, BOOL*>>{{1318, &s.m_bHideObjOnPause},
                                                              {1319, &s.m_bSymbol},
                                                              {1349, &s.m_bEvenSpacing},
                                                              {1360, &s.m_bDeathEffect},
                                                              {1357, &s.m_bClear1Up},
                                                              {1344, &s.m_bTestFlowAlways},
                                                              {1356, &s.m_bReplayKeys},
                                                              {1361, &s.m_bInvincibleEffect},
                                                              {1362, &s.m_bColorAnime},
                                                              {1358, &s.m_bCompatScroll},
                                                              {1359, &s.m_bCompatGiant},
                                                              {1364, &s.m_bCompatFlow},
                                                              {1365, &s.m_bCompatThunder},
                                                              {1366, &s.m_bCompatSummon},
                                                              {1367, &s.m_bCompatKeyCond},
                                                              {1368, &s.m_bCompatRide}}) {
    m_Rows.Check(id, field);
  }
  m_Rows.Combo(1454, &s.m_nFont, g_strFontName, 0);
  m_Rows.Edit<int32_t>(1327, &s.m_nScorePer1Up, 1, 999999, 1328, 1);
  m_Rows.Edit<int32_t>(1329, &s.m_nEffectSpeed, 1, 32, 1330, 1);
  m_Preview.bind.Set(1076, kPreviewWidth, kPreviewHeight);
  m_Rows.Custom(1076, m_Preview, [this](cDlg* page) { m_Preview.Attach(page, &m_Preview.bind); });
  m_Rows.EnableWhenChecked(1357, {1327});
  m_Rows.EnableWhenChecked(1361, {1329});
}

void cSysPlayPage::Redraw() {
  if (!m_bInitialised || !m_Preview.m_Back.hDC || !m_Preview.m_Window.hDC) return;
  cBitmapDC& back = m_Preview.m_Back;
  back.Clear(RGB(0, 0, 0));
  // The face the combo box shows, before it is stored.
  const long long index = static_cast<long long>(m_Rows.ValueOf(1454));
  const char* face = index >= 0 && index < FONTNAME_COUNT ? g_strFontName[index].c_str() : "";
  back.CreateFont(face, 16, 0);
  back.DrawTextF(0, 1, "%s", kPreviewText);
  BitBlt(m_Preview.m_Window.hDC, 0, 0, m_Preview.m_nWidth, m_Preview.m_nHeight, back.hDC, 0, 0, SRCCOPY);
}

// ---- page 2 ----

cSysStoryPage::cSysStoryPage(cDlg* parent, cWndList* list) : cSysPageOf(IDD_SYS_STORY, parent, list, false) {
  cSystemData& s = g_SystemData;
  struct sMode {
    int mode;
    WORD lives, spin, infinite, rankOn;
    WORD items[RANKITEM_COUNT];
  };
  const sMode modes[] = {{SYSMODE_STORY, 1321, 1322, 1327, 1325, {1326, 1323, 1324, 1350, 1351}},
                         {SYSMODE_CHALLENGE, 1330, 1331, 1328, 1335, {1332, 1333, 1334, 1352, 1353}},
                         {SYSMODE_FREE, 1337, 1338, 1344, 1342, {1339, 1340, 1341, 1354, 1355}}};
  for (const sMode& m : modes) {
    m_Rows.Edit<int32_t>(m.lives, &Element(s.m_vLives, m.mode), 1, 99, m.spin, 1);
    m_Rows.Check(m.infinite, &Element(s.m_vInfiniteLives, m.mode));
    cSysRanking& ranking = Element(s.m_vRanking, m.mode);
    m_Rows.Check(m.rankOn, &ranking.m_bOn);
    for (int k = 0; k < RANKITEM_COUNT; ++k) m_Rows.Check(m.items[k], &Element(ranking.m_vItem, k));
  }
  for (auto [id, field] : std::vector<std::pair<WORD, BOOL*>>{{1320, &s.m_bShareLives},
                                                              {1356, &s.m_bDeathToMap},
                                                              {1358, &s.m_bMapLives},
                                                              {1345, &s.m_bStoryHiScore},
                                                              {1346, &s.m_bStoryTotalScore},
                                                              {1349, &s.m_bStoryResetVars},
                                                              {1361, &s.m_bStoryRetry},
                                                              {1329, &s.m_bAllWorlds},
                                                              {1347, &s.m_bChallengeHiScore},
                                                              {1348, &s.m_bChallengeTotalScore},
                                                              {1357, &s.m_bChallengeResetVars},
                                                              {1362, &s.m_bChallengeRetry},
                                                              {1359, &s.m_bFreeResetVars},
                                                              {1360, &s.m_bTestResetVars}}) {
    m_Rows.Check(id, field);
  }
  m_Rows.Edit<int32_t>(1336, &s.m_nChallengeWorlds, 1, 99, 1343, 1);

  for (const sMode& m : modes) {
    m_Rows.EnableWhenChecked(m.infinite, {m.lives}, true);
    m_Rows.EnableWhenChecked(m.rankOn, std::vector<WORD>(std::begin(m.items), std::end(m.items)));
  }
  // Lives shared across the story mode: only then may a death return to the world map and
  // the map show the lives; without it both are cleared.
  m_Rows.EnableWhenChecked(1320, {1356, 1358});
  m_Rows.Step([this] {
    if (m_Rows.Checked(1320)) return;
    m_Rows.SetChecked(1356, BST_UNCHECKED);
    m_Rows.SetChecked(1358, BST_UNCHECKED);
  });
}

// ---- page 3 ----

namespace {

constexpr WORD kStockIds[SYS_STOCK_COUNT] = {1327, 1328, 1329, 1330, 1331, 1332, 1333, 1334, 1335,
                                             1336, 1337, 1338, 1339, 1340, 1341, 1342, 1343, 1344,
                                             1345, 1346, 1347, 1348, 1408, 1416, 1417};
constexpr WORD kResetIds[SYS_STOCK_COUNT] = {1457, 1458, 1459, 1460, 1461, 1462, 1463, 1464, 1465,
                                             1466, 1467, 1468, 1469, 1470, 1471, 1472, 1473, 1474,
                                             1475, 1476, 1477, 1478, 1479, 1480, 1481};
struct sSoundRow {
  WORD edit, browse, test;
};
constexpr sSoundRow kSoundRows[SYS_SE_COUNT] = {
    {1355, 1356, 1357}, {1358, 1359, 1360}, {1361, 1362, 1363}, {1364, 1365, 1366}, {1367, 1368, 1369},
    {1370, 1371, 1372}, {1373, 1374, 1375}, {1376, 1377, 1378}, {1379, 1380, 1381}, {1382, 1383, 1384},
    {1385, 1386, 1387}, {1388, 1389, 1390}, {1391, 1392, 1393}, {1394, 1395, 1396}, {1397, 1398, 1399},
    {1400, 1401, 1402}, {1405, 1406, 1407}};
struct sMusicRow {
  WORD combo, test, loop;
};
constexpr sMusicRow kMusicRows[SYS_BGM_COUNT] = {
    {1349, 1350, 1453}, {1352, 1351, 1454}, {1354, 1353, 1455}, {1404, 1403, 1456}};

}  // namespace

cSysStockPage::cSysStockPage(cDlg* parent, cWndList* list) : cSysPageOf(IDD_SYS_STOCK, parent, list, false) {
  cSystemData& s = g_SystemData;
  FillBgmList();
  for (int i = 0; i < SYS_STOCK_COUNT; ++i) {
    m_Rows.Check(kStockIds[i], &Element(s.m_vStock, i));
    m_Rows.Check(kResetIds[i], &Element(s.m_vStockReset, i));
  }
  for (int i = 0; i < SYS_SE_COUNT; ++i) {
    m_Rows.Text(kSoundRows[i].edit, &Element(s.m_vSystemSe, i), MAX_PATH, 0);
    BindBrowseRow(
        m_Rows, *this,
        {kSoundRows[i].edit, kSoundRows[i].browse, "wave\\", "効果音の選択", "WaveFile ( *.wav )\0*.wav\0\0", "wav"});
    m_Rows.OnButton(kSoundRows[i].test, [this, i] { PlaySound(i); });
  }
  for (int i = 0; i < SYS_BGM_COUNT; ++i) {
    m_Rows.Combo(kMusicRows[i].combo, &Element(s.m_vBgm, i), &m_vBgmNames, 0);
    m_Rows.Check(kMusicRows[i].loop, &Element(s.m_vBgmLoop, i));
    m_Rows.OnButton(kMusicRows[i].test, [this, i] { PlayBgm(i); });
  }
  m_Rows.Combo(1409, &s.m_nBmpMode, g_strBmpMode, 0);
  m_Rows.Edit<BYTE>(1410, &s.m_byTransR, 0, 255, 1411, 1);
  m_Rows.Edit<BYTE>(1412, &s.m_byTransG, 0, 255, 1413, 1);
  m_Rows.Edit<BYTE>(1414, &s.m_byTransB, 0, 255, 1415, 1);
  m_Rows.EnableByItem(1409, {{1, {1410, 1412, 1414}}});
  for (int i = 0; i < SYS_STOCK_COUNT; ++i) m_Rows.EnableWhenChecked(kStockIds[i], {kResetIds[i]});
}

void cSysStockPage::FillBgmList() { MakeNameList(m_vBgmNames, g_Database.m_vBgm, "なし", 0, 3, 0); }

void cSysStockPage::PlayBgm(int row) {
  iPageCombo* combo = m_Rows.ComboOf(kMusicRows[row].combo);
  if (!combo) return;
  const long long music = combo->Value();
  if (music <= 0 || music >= g_Database.m_vBgm.Size()) return;
  cBgmManager& bgm = EditorBgm();
  const char* file = g_Database.m_vBgm[static_cast<size_t>(music)].m_strFile.c_str();
  if (!bgm.SetFile(0, file) || !bgm.Play(0, 0, 1)) ErrorBoxf("読み込み失敗！");
}

void cSysStockPage::PlaySound(int row) {
  cCtrl* edit = m_Rows.Find(kSoundRows[row].edit);
  if (!edit || !edit->m_hWnd) return;
  char path[MAX_PATH] = {};
  GetWindowTextA(edit->m_hWnd, path, MAX_PATH);
  if (!path[0]) return;
  if (!cMciPlayer::PlayFile(m_hWnd, &g_MciPlayer, 0, path, 0)) ErrorBoxf("読み込み失敗！");
}

// ---- page 4 ----

cSysStatusWndPage::cSysStatusWndPage(cDlg* parent, cWndList* list) : cSysPageOf(IDD_SYS_STATUS, parent, list, false) {
  cSystemData& s = g_SystemData;
  FillUnitList();
  struct sItem {
    int item;
    WORD show, symbol, label, digits, digitsSpin, digitsMax, number;
  };
  const sItem items[] = {{STATUS_WORLDSCORE, 1358, 1359, 1002, 1360, 1373, 9, 0},
                         {STATUS_SCORE, 1361, 1362, 1003, 1363, 1323, 9, 0},
                         {STATUS_HP, 1364, 1365, 1004, 0, 0, 0, 1369},
                         {STATUS_SP, 1367, 1368, 1005, 0, 0, 0, 1391},
                         {STATUS_LIVES, 1370, 1371, 1006, 1372, 1326, 2, 0}};
  for (const sItem& it : items) {
    cSysStatusItem& status = Element(s.m_vStatusItem, it.item);
    m_Rows.Check(it.show, &status.m_bShow);
    m_Rows.Check(it.symbol, &status.m_bSymbol);
    m_Rows.Text(it.label, &status.m_strText, 5, kTextInChars);
    if (it.digits) m_Rows.Edit<int32_t>(it.digits, &status.m_nDigits, 1, it.digitsMax, it.digitsSpin, 1);
    if (it.number) m_Rows.Check(it.number, &status.m_bNumber);
  }
  m_Rows.Edit<int32_t>(1392, &Element(s.m_vStatusItem, STATUS_HP).m_nBarLimit, 0, 999999, 1327, 1);
  m_Rows.Combo(1463, &Element(s.m_vStatusItem, STATUS_HP).m_bPercent, &m_vUnits, 0);
  m_Rows.Edit<int32_t>(1393, &Element(s.m_vStatusItem, STATUS_SP).m_nBarLimit, 0, 999999, 1328, 1);
  m_Rows.Combo(1464, &Element(s.m_vStatusItem, STATUS_SP).m_bPercent, &m_vUnits, 0);

  struct sMenuRow {
    V<cSysMenuItem>* menu;
    int entry;
    WORD check, edit;
  };
  const sMenuRow menus[] = {
      {&s.m_vTitleMenu, 0, 1374, 1007},  {&s.m_vTitleMenu, 1, 1375, 1008},  {&s.m_vTitleMenu, 2, 1376, 1009},
      {&s.m_vTitleMenu, 3, 1377, 1010},  {&s.m_vTitleMenu, 4, 1378, 1011},  {&s.m_vTitleMenu, 5, 1379, 1012},
      {&s.m_vTitleMenu, 6, 1383, 1016},  {&s.m_vMapMenu, 0, 1380, 1013},    {&s.m_vMapMenu, 1, 1381, 1014},
      {&s.m_vMapMenu, 2, 1382, 1015},    {&s.m_vMapMenu, 3, 1390, 1023},    {&s.m_vOptionMenu, 0, 1384, 1017},
      {&s.m_vOptionMenu, 1, 1385, 1018}, {&s.m_vOptionMenu, 2, 1386, 1019}, {&s.m_vOptionMenu, 3, 1387, 1020},
      {&s.m_vOptionMenu, 4, 1388, 1021}, {&s.m_vOptionMenu, 5, 1389, 1022}};
  for (const sMenuRow& row : menus) {
    cSysMenuItem& entry = Element(*row.menu, row.entry);
    m_Rows.Check(row.check, &entry.m_bEnable);
    m_Rows.Text(row.edit, &entry.m_strText, 8, kTextInChars);
  }
  m_Rows.Check(1366, &s.m_bTitlePicture);
  const WORD kinds[SYS_RANKKIND_COUNT] = {1024, 1025, 1026, 1027};
  for (int i = 0; i < SYS_RANKKIND_COUNT; ++i) m_Rows.Text(kinds[i], &Element(s.m_vRankKind, i), 16, kTextInChars);

  // A shown item offers its symbol and digits; its label only while no symbol stands for it.
  for (const sItem& it : items) {
    m_Rows.Step([this, it] {
      const bool shown = m_Rows.Checked(it.show);
      m_Rows.Enable(it.symbol, shown);
      if (it.digits) m_Rows.Enable(it.digits, shown);
      m_Rows.Enable(it.label, shown && !m_Rows.Checked(it.symbol));
    });
  }
  for (const sMenuRow& row : menus) m_Rows.EnableWhenChecked(row.check, {row.edit});
  m_Rows.EnableWhenChecked(1387, {1024, 1025, 1026, 1027});
}

void cSysStatusWndPage::FillUnitList() {
  m_vUnits.clear();
  m_vUnits.emplace_back("  ");
  m_vUnits.emplace_back("％");
}

// ---- page 5 ----

cSysTermsPage::cSysTermsPage(cDlg* parent, cWndList* list) : cSysPageOf(IDD_SYS_TERMS, parent, list, false) {
  struct sTerm {
    WORD id;
    int limit;
  };
  static constexpr sTerm kTerms[SYS_TERM_COUNT] = {
      {1375, 8},  {1376, 8},  {1377, 8},  {1378, 8},  {1379, 8},  {1380, 8},  {1381, 8},
      {1382, 8},  {1383, 8},  {1384, 8},  {1385, 12}, {1386, 12}, {1387, 12}, {1388, 12},
      {1389, 12}, {1390, 12}, {1391, 24}, {1392, 12}, {1393, 12}, {1394, 12}, {1395, 12},
      {1396, 12}, {1397, 12}, {1398, 12}, {1399, 16}, {1400, 16}, {1401, 16}, {1402, 16}};
  for (int i = 0; i < SYS_TERM_COUNT; ++i) {
    m_Rows.Text(kTerms[i].id, &Element(g_SystemData.m_vTerms, i), kTerms[i].limit, kTextInChars);
  }
}

// ---- page 6 ----

cSysNumberPage::cSysNumberPage(cDlg* parent, cWndList* list) : cSysPageOf(IDD_SYS_NUMBER, parent, list, false) {
  struct sKeyRow {
    WORD name, value, spin;
  };
  static constexpr sKeyRow kKeys[SYS_INIKEY_COUNT] = {
      {1418, 1423, 1424}, {1419, 1426, 1427}, {1420, 1428, 1429}, {1421, 1430, 1431}, {1422, 1425, 1434},
      {1432, 1433, 1437}, {1435, 1436, 1440}, {1438, 1439, 1443}, {1441, 1442, 0},    {1444, 1445, 1446}};
  cSystemData& s = g_SystemData;
  // A row's default is bound by the key's kind as it stands: a number or a text.
  for (int i = 0; i < SYS_INIKEY_COUNT; ++i) {
    cSysIniKey& key = Element(s.m_vIniKey, i);
    if (!key.m_bText) m_Rows.Edit<int32_t>(kKeys[i].value, &key.m_nValue, 0, 99, kKeys[i].spin, 1);
  }
  for (int i = 0; i < SYS_INIKEY_COUNT; ++i) {
    m_Rows.Text(kKeys[i].name, &Element(s.m_vIniKey, i).m_strKey, 64, 0);
  }
  for (int i = 0; i < SYS_INIKEY_COUNT; ++i) {
    cSysIniKey& key = Element(s.m_vIniKey, i);
    if (key.m_bText) m_Rows.Text(kKeys[i].value, &key.m_strValue, MAX_PATH, 0);
  }
  m_Rows.Combo(1466, &s.m_nD3DBpp, g_strD3DBpp, 0);
  m_Rows.Combo(1467, &s.m_nDDBpp, g_strDDBpp, 0);
}

// ---- the sheet ----

cSystemSheet::cSystemSheet(cDlg* parent, cWndList* list, cSystemSheet** holder) : cPropSheet(1, parent, list) {
  Register(holder);
}

cSystemSheet::~cSystemSheet() {
  // The window first, so that the pages' windows go while their objects exist.
  Destroy();
  delete m_lpPlay;
  delete m_lpStory;
  delete m_lpStock;
  delete m_lpStatusWnd;
  delete m_lpTerms;
  delete m_lpNumber;
}

bool cSystemSheet::Create() {
  cDlg* parent = m_lpParentClass;
  m_lpPlay = new (std::nothrow) cSysPlayPage(parent, m_lpWndList);
  m_lpStory = new (std::nothrow) cSysStoryPage(parent, m_lpWndList);
  m_lpStock = new (std::nothrow) cSysStockPage(parent, m_lpWndList);
  m_lpStatusWnd = new (std::nothrow) cSysStatusWndPage(parent, m_lpWndList);
  m_lpTerms = new (std::nothrow) cSysTermsPage(parent, m_lpWndList);
  m_lpNumber = new (std::nothrow) cSysNumberPage(parent, m_lpWndList);
  if (!m_lpPlay || !m_lpStory || !m_lpStock || !m_lpStatusWnd || !m_lpTerms || !m_lpNumber) {
    OutOfMemory();
    return false;
  }
  for (cDlg* page : std::vector<cDlg*>{m_lpPlay, m_lpStory, m_lpStock, m_lpStatusWnd, m_lpTerms, m_lpNumber}) {
    m_Pages.push_back(page);
  }
  if (!cPropSheet::Create()) return false;
  SetWindowTextA(m_hSheet, "システムの設定");
  return true;
}

bool cSystemSheet::Save() {
  for (cSysPage* page : std::vector<cSysPage*>{m_lpPlay, m_lpStory, m_lpStock, m_lpStatusWnd, m_lpTerms, m_lpNumber}) {
    if (page) page->Store();
  }
  if (g_SystemData.Save(g_strSystemFile.c_str())) return true;
  ErrorBoxf("%s の書き込みに失敗しました！%s", g_strSystemFile.c_str(), DiskFullNote());
  return false;
}
