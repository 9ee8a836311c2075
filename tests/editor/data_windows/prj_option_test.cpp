// The project options sheet, driven headless: the 183 boxes and nine combos against the
// default inheritance of the options, one file write per Apply, a failed write kept open,
// the game program's path, and the default entries edited in their data windows.
#include "editor/data_windows/prj_option.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "data/global/globals.h"
#include "data/paths/paths.h"
#include "editor/data_windows/block_data.h"
#include "editor/data_windows/item_data.h"
#include "editor/services/stage_editor.h"
#include "platform/core/files.h"
#include "platform/core/msgbox.h"
#include "platform/ui/dialog.h"
#include "platform/ui/filedlg.h"
#include "platform/ui/modal_script.h"
#include "platform/ui/winuser.h"
#include "resources/controls_ids.h"
#include "support/inherit_table.h"
#include "support/temp_folder.h"
#include "tests/editor/data_windows/prj_option_fixture.h"

namespace prj_option_test {

namespace fs = std::filesystem;

std::string Bytes(const std::string& path) { return TempFolder::ReadText(path); }

using prj_option_fixture::kFile;
using prj_option_fixture::PrjOptionTest;

// Every box is bound to its own flag: checking box n and applying sets exactly the n-th
// flag in the order block, chara, item, each "ステージ", "コモン→配置", "ステージ→配置".
TEST_F(PrjOptionTest, EachOfTheBoxesSetsItsOwnFlagOfItsKindAndSituation) {
  const auto& ids = cPrjInheritPage::kBoxIds;
  EXPECT_EQ(std::set<WORD>(ids.begin(), ids.end()).size(), ids.size());
  for (auto& flags : g_PrjOption.DefInheritCheck) std::fill(flags.begin(), flags.end(), 0);
  Open();
  Tab(1);
  size_t box = 0;
  for (int type = 0; type < 3; ++type) {
    for (int situation = 0; situation < 3; ++situation) {
      for (int flag = 0; flag < cPrjInheritPage::kFlagCounts[type]; ++flag, ++box) {
        SCOPED_TRACE(testing::Message() << "type " << type << " situation " << situation << " flag " << flag);
        ASSERT_FALSE(Checked(ids[box]));
        Click(ids[box]);
        Press(PSBTN_APPLYNOW);
        int set = 0;
        for (const auto& flags : g_PrjOption.DefInheritCheck)
          set += static_cast<int>(std::count(flags.begin(), flags.end(), 1));
        EXPECT_EQ(set, 1);
        EXPECT_EQ(g_PrjOption.GetDefFlags(situation, type)[static_cast<size_t>(flag)], 1);
        Click(ids[box]);
      }
    }
  }
  // A few rows of the table by their ids, shown from the options when the page opens.
  delete sheet;
  sheet = nullptr;
  struct Case {
    int type, situation, flag;
    WORD id;
  };
  const Case cases[] = {{ENTRY_BLOCK, INHSIT_STAGE, 9, 11301},        {ENTRY_BLOCK, INHSIT_STAGE_PLACE, 10, 1365},
                        {ENTRY_CHARA, INHSIT_COMMON_PLACE, 20, 1316}, {ENTRY_CHARA, INHSIT_STAGE_PLACE, 34, 1368},
                        {ENTRY_ITEM, INHSIT_STAGE, 12, 1363},         {ENTRY_ITEM, INHSIT_STAGE_PLACE, 0, 1242}};
  for (auto& flags : g_PrjOption.DefInheritCheck) std::fill(flags.begin(), flags.end(), 0);
  for (const Case& c : cases) g_PrjOption.DefInheritCheck[cPrjOption::DefIndex(c.situation, c.type)][c.flag] = 1;
  Open();
  Tab(1);
  for (const Case& c : cases) EXPECT_TRUE(Checked(c.id)) << c.id;
  EXPECT_FALSE(Checked(1257));
}

TEST_F(PrjOptionTest, OneWritePerApplyAndAnUnchangedApplyWritesTheSameBytes) {
  g_PrjOption.m_nDefKind[cPrjOption::DefIndex(INHSIT_STAGE_PLACE, ENTRY_CHARA)] = 2;
  g_PrjOption.m_strExePath.Set("bin\\game");
  ASSERT_EQ(g_PrjOption.Save(kFile), 1);
  const std::string before = Bytes("data/PrjOption.dat");
  Open();
  Tab(1);  // both pages made: still one write
  Press(PSBTN_APPLYNOW);
  EXPECT_EQ(sheet->m_nWrites, 1);
  EXPECT_EQ(Bytes("data/PrjOption.dat"), before);
  // "ステージパレット" of a "ステージ→配置" combo is source 2; "コモンパレット" elsewhere is 1.
  Choose(1256, 1);
  Choose(1304, 1);
  Press(PSBTN_OK);
  EXPECT_EQ(sheet, nullptr);
  EXPECT_EQ(g_PrjOption.GetDefKind(INHSIT_STAGE_PLACE, ENTRY_BLOCK), 2);
  EXPECT_EQ(g_PrjOption.GetDefKind(INHSIT_COMMON_PLACE, ENTRY_BLOCK), 1);
  EXPECT_EQ(g_PrjOption.GetDefKind(INHSIT_STAGE_PLACE, ENTRY_CHARA), 2);
  cPrjOption read;
  ASSERT_EQ(read.Load(kFile), 1);
  EXPECT_TRUE(read == g_PrjOption);

  // Cancel after changes leaves the options and the file as they were.
  const cPrjOption kept = g_PrjOption;
  const std::string file = Bytes("data/PrjOption.dat");
  Open();
  Tab(1);
  Choose(1255, 1);
  Click(1257);
  Press(PSBTN_CANCEL);
  EXPECT_EQ(sheet, nullptr);
  EXPECT_TRUE(g_PrjOption == kept);
  EXPECT_EQ(Bytes("data/PrjOption.dat"), file);
}

TEST_F(PrjOptionTest, AFailedWriteIsToldAndTheSheetStaysOpen) {
  fs::create_directories("data/locked");
  Open("data\\locked");  // a folder where the file should be: it cannot be written
  Press(PSBTN_OK);
  ASSERT_NE(sheet, nullptr);
  EXPECT_TRUE(IsWindowVisible(sheet->m_hSheet));
  const auto boxes = GetRecordedMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].text.find("の書き込みに失敗しました！"), std::string::npos) << boxes[0].text;
}

TEST_F(PrjOptionTest, TheAutomaticSearchGreysThePathAndTheBrowserGivesARelativePath) {
  g_PrjOption.m_bAutoExe = 0;
  g_PrjOption.m_strExePath.Set("old");
  Open();
  EXPECT_TRUE(IsWindowEnabled(Item(IDC_PRJ_EXE_PATH)));
  Click(IDC_PRJ_AUTO_EXE);
  EXPECT_FALSE(IsWindowEnabled(Item(IDC_PRJ_EXE_PATH)));
  EXPECT_EQ(Text(IDC_PRJ_EXE_PATH), "old");
  Click(IDC_PRJ_AUTO_EXE);

  fs::create_directories("bin");
  std::ofstream("bin/game") << "x";
  char here[MAX_PATH] = {};
  ASSERT_GT(GetCurrentDirectoryA(MAX_PATH, here), 0u);
  std::string filter;
  UiSetFileDialogScript([&](const OPENFILENAMEA& ofn, bool) {
    filter.assign(ofn.lpstrFilter);
    FileDialogAnswer answer;
    answer.chosen = true;
    answer.folder = std::string(here) + "\\bin";  // chosen as an absolute path
    answer.names = {"game"};
    return answer;
  });
  Click(IDC_PRJ_EXE_BROWSE);
  EXPECT_EQ(filter, "ExeFile ( *.exe )");
  EXPECT_EQ(Text(IDC_PRJ_EXE_PATH), ".\\bin\\game");
  Press(PSBTN_OK);
  EXPECT_EQ(std::string(g_PrjOption.m_strExePath.c_str()), ".\\bin\\game");
  EXPECT_EQ(g_PrjOption.m_bAutoExe, 0);
}

// The buttons edit the project's default entries in the data windows: their OK changes the
// default at once (nothing of the stage, no undo step), and the options file gets it with
// the sheet's next Apply; cancelling the sheet keeps what the data window stored.
// The general page's one box against every field of its page (see inherit_table): the
// automatic search locks the program's path alone; the old stages' choice and the default
// entries' buttons stay as they were.
TEST_F(PrjOptionTest, TheAutomaticSearchLocksExactlyThePath) {
  g_PrjOption.m_bAutoExe = 0;
  Open();
  inherit_table::ExpectEachBoxLocksExactlyItsFields(*this, {{IDC_PRJ_AUTO_EXE, {IDC_PRJ_EXE_PATH}, {}}},
                                                    {IDC_PRJ_OLD_STAGE, IDC_PRJ_DEF_BLOCK, IDC_PRJ_DEF_ITEM});
  EXPECT_TRUE(Enabled(IDC_PRJ_OLD_STAGE));
  Press(PSBTN_CANCEL);
}

TEST_F(PrjOptionTest, TheDefaultEntriesAreEditedInTheirDataWindows) {
  const V<cEdBlock> stagePalette = g_Stage.m_vBlockPalette;
  const int undo = g_StageEditor.m_Undo.nCount;
  Open();
  EXPECT_FALSE(IsWindowEnabled(Item(IDC_PRJ_DEF_CHARA)));  // no chara data window installed
  Click(IDC_PRJ_DEF_ITEM);
  auto* general = sheet->m_lpGeneralPage;
  ASSERT_NE(general->DataWindow(2), nullptr);
  cPropSheet* data = general->DataWindow(2)->OpenSheet();
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(g_StageEditor.m_nEditTarget, EDIT_PRJ_OPTION);
  EXPECT_FALSE(IsWindowEnabled(sheet->m_hSheet));  // the editor's windows wait for it
  HWND page = reinterpret_cast<HWND>(SendMessageA(data->m_hSheet, PSM_GETCURRENTPAGEHWND, 0, 0));
  SetWindowTextA(GetDlgItem(page, IDC_ITEM_NAME), "既定の品");
  SendMessageA(data->m_hSheet, PSM_PRESSBUTTON, PSBTN_OK, 0);
  MSG idle{nullptr, WM_NULL, 0, 0, 0, {0, 0}};
  list.PreTranslate(&idle);
  EXPECT_EQ(std::string(g_PrjOption.m_DefItem.m_strName.c_str()), "既定の品");
  EXPECT_EQ(g_StageEditor.m_Undo.nCount, undo);
  EXPECT_EQ(g_StageEditor.m_bStageChanged, 0);
  EXPECT_TRUE(g_Stage.m_vBlockPalette == stagePalette);
  Press(PSBTN_CANCEL);
  EXPECT_EQ(sheet, nullptr);
  EXPECT_EQ(std::string(g_PrjOption.m_DefItem.m_strName.c_str()), "既定の品");
}

// Flag vectors shorter than their kind's count (a damaged file) are told, and the page
// binds only the flags there are instead of reading past them.
TEST_F(PrjOptionTest, ShortFlagVectorsAreToldWithoutEndingTheEditor) {
  EXPECT_TRUE(cPrjInheritPage::FlagsFit(g_PrjOption));
  EXPECT_TRUE(GetRecordedMessageBoxes().empty());
  g_PrjOption.DefInheritCheck[cPrjOption::DefIndex(INHSIT_STAGE, ENTRY_CHARA)].resize(3);
  Open();
  Tab(1);
  const auto boxes = GetRecordedMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "継承データの数が一致しません！(バグかデータファイルが破損しているかどちらか)");
  Click(1270);  // flag 2 exists
  Press(PSBTN_OK);
  EXPECT_EQ(sheet, nullptr);
  EXPECT_EQ(g_PrjOption.GetDefFlags(INHSIT_STAGE, ENTRY_CHARA).size(), 3u);
  EXPECT_EQ(g_PrjOption.GetDefFlags(INHSIT_STAGE, ENTRY_CHARA)[2], 1);
}

}  // namespace prj_option_test
