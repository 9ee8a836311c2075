#include "editor/data_windows/prj_option.h"

#include <new>

#include "data/palette/palette_texts.h"
#include "editor/pages/browse_row.h"
#include "editor/services/editor_shell.h"
#include "editor/services/stage_editor.h"
#include "runtime/base/helpers.h"
#include "runtime/base/log.h"

namespace {

// The sources that the "ステージ→配置" combos' items stand for.
constexpr int32_t kInheritSourceMap[2] = {0, 2};

constexpr sBrowseRow kProgramRow = {IDC_PRJ_EXE_PATH,         IDC_PRJ_EXE_BROWSE,           ".\\",
                                    "ゲームプログラムの選択", "ExeFile ( *.exe )\0*.exe\0", "exe"};

}  // namespace

// ---- the general page ----

cPrjGeneralPage::cPrjGeneralPage(cDlg* parent, cWndList* list, cPrjOption& options, cPrjOptionSheet& sheet)
    : cSettingsPage(IDD_PRJ_GENERAL, parent, list), m_Options(options), m_Sheet(sheet) {
  m_Rows.Check(IDC_PRJ_AUTO_EXE, &m_Options.m_bAutoExe);
  m_Rows.Text(IDC_PRJ_EXE_PATH, &m_Options.m_strExePath, static_cast<int>(MAX_PATH), 0);
  m_Rows.Combo(IDC_PRJ_OLD_STAGE, &m_Options.m_nOldStage, g_strOldStageMode, 0);
  const WORD buttons[3] = {IDC_PRJ_DEF_BLOCK, IDC_PRJ_DEF_CHARA, IDC_PRJ_DEF_ITEM};
  for (int kind = 0; kind < 3; ++kind) {
    m_Rows.Button(buttons[kind]);
    m_Rows.OnButton(buttons[kind], [this, kind] { OpenDefaultEntry(kind); });
  }
  m_Rows.Button(IDC_PRJ_EXE_BROWSE);
  BindBrowseRow(m_Rows, *this, kProgramRow);
  m_Rows.EnableWhenChecked(IDC_PRJ_AUTO_EXE, {IDC_PRJ_EXE_PATH}, true);
  // A kind whose data window the program does not have opens nothing.
  m_Rows.Step([this, buttons] {
    for (int kind = 0; kind < 3; ++kind) m_Rows.Enable(buttons[kind], GetDataWindowMaker(kind) != nullptr);
  });
}

cPrjGeneralPage::~cPrjGeneralPage() {
  for (auto& window : m_lpData) window.reset();
  Destroy();
}

bool cPrjGeneralPage::OnApply() { return m_Sheet.Apply(); }

void cPrjGeneralPage::OnDestroyed() {
  if (iEditorShell* shell = GetEditorShell()) shell->OnPrjOptionClose();
}

void cPrjGeneralPage::OpenDefaultEntry(int kind) {
  DataWindowMaker maker = GetDataWindowMaker(kind);
  if (!maker) return;
  cStageEditor& editor = g_StageEditor;
  editor.m_nEditTarget = EDIT_PRJ_OPTION;
  editor.m_nEditIndex = 0;
  if (kind == 0) editor.m_lpEditBlock = &m_Options.m_DefBlock;
  if (kind == 1) editor.m_lpEditChara = &m_Options.m_DefChara;
  if (kind == 2) editor.m_lpEditItem = &m_Options.m_DefItem;
  if (m_lpWndList) m_lpWndList->EnableAll(0);
  auto& held = m_lpData[static_cast<size_t>(kind)];
  held.reset();
  held = maker(kind, this, m_lpWndList);
  // Without a data window nobody would enable the windows again.
  if (!held && m_lpWndList) m_lpWndList->EnableAll(1);
}

// ---- the inheritance defaults page ----

// clang-format off
const std::array<WORD, cPrjInheritPage::kBoxCount> cPrjInheritPage::kBoxIds = {
    // block: "ステージ", "コモン→配置", "ステージ→配置"
    1257, 1258, 1259, 1260, 1261, 1262, 1263, 1264, 1265, 11301, 1366,
    1307, 1308, 1309, 1310, 1311, 1312, 1313, 1314, 1315, 1328, 1367,
    1188, 1189, 1190, 1191, 1192, 1193, 1194, 1195, 1196, 11300, 1365,
    // chara
    1268, 1269, 1270, 1271, 1272, 1273, 1274, 1275, 1276, 1277, 1278, 1279, 1280, 1281, 1282, 1283, 1284, 1285, 1286,
    1287, 1288, 1289, 1290, 1291, 1292, 1293, 1294, 1295, 1296, 1297, 1298, 1299, 1301, 1303, 1369, 1371, 1375,
    1330, 1331, 1332, 1333, 1334, 1335, 1336, 1337, 1338, 1339, 1340, 1341, 1342, 1343, 1344, 1345, 1346, 1347, 1348,
    1349, 1316, 1317, 1318, 1319, 1320, 1321, 1322, 1323, 1324, 1325, 1326, 1327, 1329, 1370, 1373, 1374, 1376,
    1197, 1198, 1199, 1200, 1201, 1202, 1203, 1204, 1205, 1206, 1207, 1208, 1209, 1210, 1211, 1212, 1213, 1214, 1215,
    1216, 1217, 1218, 1219, 1220, 1221, 1222, 1223, 1224, 1225, 1226, 1227, 1228, 1300, 1302, 1368, 1372, 1377,
    // item
    1229, 1243, 1244, 1245, 1246, 1247, 1248, 1249, 1250, 1251, 1252, 1253, 1363,
    1350, 1351, 1352, 1353, 1354, 1355, 1356, 1357, 1358, 1359, 1360, 1361, 1364,
    1242, 1231, 1232, 1233, 1234, 1235, 1236, 1237, 1238, 1239, 1240, 1241, 1362,
};
// clang-format on

const std::array<WORD, 9> cPrjInheritPage::kComboIds = {1255, 1266, 1230, 1304, 1305, 1306, 1256, 1267, 1254};

cPrjInheritPage::cPrjInheritPage(cDlg* parent, cWndList* list, cPrjOption& options)
    : cSettingsPage(IDD_PRJ_INHERIT, parent, list), m_Options(options) {
  FlagsFit(m_Options);
  size_t box = 0;
  for (int type = 0; type < 3; ++type) {
    for (int situation = 0; situation < 3; ++situation) {
      V<uint8_t>& flags = m_Options.DefInheritCheck[cPrjOption::DefIndex(situation, type)];
      for (int flag = 0; flag < kFlagCounts[type]; ++flag, ++box) {
        if (static_cast<size_t>(flag) < flags.size()) m_Rows.Check(kBoxIds[box], &flags[static_cast<size_t>(flag)]);
      }
    }
  }
  for (int type = 0; type < 3; ++type) {
    m_Rows.Combo(kComboIds[cPrjOption::DefIndex(INHSIT_STAGE, type)],
                 &m_Options.m_nDefKind[cPrjOption::DefIndex(INHSIT_STAGE, type)], g_strInheritStage, 0);
    m_Rows.Combo(kComboIds[cPrjOption::DefIndex(INHSIT_COMMON_PLACE, type)],
                 &m_Options.m_nDefKind[cPrjOption::DefIndex(INHSIT_COMMON_PLACE, type)], g_strInheritStage, 0);
    const int place = cPrjOption::DefIndex(INHSIT_STAGE_PLACE, type);
    m_nPlaceItem[type] = m_Options.m_nDefKind[place] == kInheritSourceMap[1] ? 1 : 0;
    m_Rows.Combo(kComboIds[place], &m_nPlaceItem[type], g_strInheritStageToCell, 0);
  }
}

bool cPrjInheritPage::FlagsFit(const cPrjOption& options) {
  for (int type = 0; type < 3; ++type) {
    for (int situation = 0; situation < 3; ++situation) {
      const V<uint8_t>& flags = options.GetDefFlags(situation, type);
      if (flags.size() >= static_cast<size_t>(kFlagCounts[type])) continue;
      WriteReportEC("継承データの数が一致しません！");
      ErrorBoxf("継承データの数が一致しません！(バグかデータファイルが破損しているかどちらか)");
      return false;
    }
  }
  return true;
}

void cPrjInheritPage::StoreOptions() {
  if (!m_hWnd) return;
  CtrlToData();
  for (int type = 0; type < 3; ++type) {
    m_Options.m_nDefKind[cPrjOption::DefIndex(INHSIT_STAGE_PLACE, type)] =
        kInheritSourceMap[m_nPlaceItem[type] ? 1 : 0];
  }
}

// The general page, which always exists, applies the whole sheet.
bool cPrjInheritPage::OnApply() { return true; }

// ---- the sheet ----

cPrjOptionSheet::cPrjOptionSheet(cDlg* parent, cWndList* list, cPrjOptionSheet** holder, cPrjOption& options,
                                 const char* file)
    : cPropSheet(1, parent, list), m_Options(options), m_lpFile(file) {
  Register(holder);
}

cPrjOptionSheet::~cPrjOptionSheet() {
  // The pages first: their windows go, and they leave the window list.
  delete m_lpGeneralPage;
  m_lpGeneralPage = nullptr;
  delete m_lpInheritPage;
  m_lpInheritPage = nullptr;
}

bool cPrjOptionSheet::Create() {
  m_lpGeneralPage = new (std::nothrow) cPrjGeneralPage(m_lpParentClass, m_lpWndList, m_Options, *this);
  if (!m_lpGeneralPage) {
    OutOfMemory();
    return false;
  }
  m_lpInheritPage = new (std::nothrow) cPrjInheritPage(m_lpParentClass, m_lpWndList, m_Options);
  if (!m_lpInheritPage) {
    OutOfMemory();
    return false;
  }
  m_Pages.push_back(m_lpGeneralPage);
  m_Pages.push_back(m_lpInheritPage);
  if (!cPropSheet::Create()) return false;
  SetWindowTextA(m_hSheet, "プロジェクトオプション");
  return true;
}

bool cPrjOptionSheet::Apply() {
  if (m_lpGeneralPage) m_lpGeneralPage->Store();
  if (m_lpInheritPage) m_lpInheritPage->StoreOptions();
  ++m_nWrites;
  if (m_Options.Save(m_lpFile)) return true;
  // Shown also when the report itself cannot be written (which may set its own error).
  const char* full = DiskFullNote();
  WriteReportEC("%s の書き込みに失敗しました！", m_lpFile);
  ErrorBoxf("%s の書き込みに失敗しました！%s", m_lpFile, full);
  return false;
}
