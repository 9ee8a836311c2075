/*
 * Drives the new stage dialog through scripted modal loops and checks what it leaves in the open
 * stage, the editor state and the configuration file. Most tests hand the fixture's runner a
 * function that works the controls; the runner installs a script, opens the dialog, answers
 * message boxes from a queue and collects their texts. The stage, the palettes, the project
 * options and the configuration are globals shared by the tests, so the setup resets them before
 * each one. A test that wants the discard question first marks a stage as open.
 */
#include "editor/data_windows/new_stage_dlg.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "data/global/globals.h"
#include "editor/services/editconfig.h"
#include "editor/services/stage_editor.h"
#include "platform/core/msgbox.h"
#include "platform/ui/dialog.h"
#include "platform/ui/filedlg.h"
#include "platform/ui/modal_script.h"
#include "platform/ui/winuser.h"
#include "support/combo_widths.h"
#include "support/renamed_controls.h"
#include "support/temp_folder.h"

extern const UiResourceModule g_resEditor;

namespace {

std::string Bytes(const std::filesystem::path& path) { return TempFolder::ReadText(path); }

// Selects a combo item as a person does: the selection, then the notification.
void Choose(HWND dialog, int id, int pos) {
  SendDlgItemMessageA(dialog, id, CB_SETCURSEL, static_cast<WPARAM>(pos), 0);
  // CB_SETCURSEL sent by a program raises no CBN_SELCHANGE, so without this line the dialog would
  // not learn of the choice and would not enable or disable the palette file's controls.
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

// Fills a palette list with n entries that can be told apart: with prefix "c", entry 3 is named
// "c3" and has graphic 3. What the list held before is dropped.
template <class T>
void Named(V<T>& list, int n, const char* prefix) {
  list.clear();
  for (int i = 0; i < n; ++i) {
    T e;
    e.m_strName.Format("%s%d", prefix, i);
    e.m_sGraphic = static_cast<int16_t>(i);
    list.push_back(e);
  }
}

// Resets the shared editor state around each test and runs the dialog under a script. No stage is
// open after the setup, so the discard question appears only in tests that open one.
class NewStageDlgTest : public ::testing::Test {
 public:
  TempFolder folder;
  cWndList list;
  cDlg parent;
  std::vector<std::string> boxes;  // "caption: text" of every box shown
  std::vector<int> answers;        // the answers of the questions, in order

  void SetUp() override {
    // The dialog and the tests both use paths relative to the current directory, so the folders
    // must exist before a stage, a palette or EditConfig.dat is written.
    for (const char* dir : {"data/stg4", "data/plt4", "e_data"}) std::filesystem::create_directories(dir);
    UiRegisterResources(nullptr, &g_resEditor);
    GlobalData();
    g_PrjOption.SetDefault();
    g_CommonPalette.SetDefault();
    g_Stage.SetDefault();
    g_Stage.Validate();
    g_StageEditor.Reset();
    g_StageEditor.ClearHistory();
    g_StageEditor.m_bOpen = 0;
    g_StageEditor.m_strStagePath.Set("");
    EditConfig.SetDefault();
    ClearRecordedMessageBoxes();
    parent.m_hWnd =
        CreateWindowExA(0, "Static", "", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr, nullptr, nullptr);
    list.m_Dialogs.push_back(&parent);
  }
  void TearDown() override {
    UiSetModalScript(nullptr);
    // Checked after every test, so that a failure the modal script collected fails the test even
    // if its body did not look for one.
    EXPECT_TRUE(UiTakeModalScriptFailures().empty());
    DestroyWindow(parent.m_hWnd);
    ClearRecordedMessageBoxes();
  }
  // Runs the dialog with the hands on it; the boxes it shows are answered from answers
  // (else by their default button) and recorded.
  bool Run(const std::function<void(HWND)>& hands) {
    // Called for each modal loop that starts while the dialog runs, so one script serves both the
    // dialog and the boxes it opens on top of itself.
    UiSetModalScript([this, hands](UiModalLoop& loop) {
      if (loop.kind == UiModalKind::MessageBox) {
        UiModalPress(loop.window, answers.empty() ? IDOK : answers.front());
        // Used answers are removed, so a second box takes the second answer.
        if (!answers.empty()) answers.erase(answers.begin());
        return true;
      }
      if (loop.kind != UiModalKind::Dialog || loop.templateId != IDD_NEW_STAGE) return false;
      hands(loop.window);
      return true;
    });
    const bool made = RunNewStageDialog(&parent, &list);
    UiSetModalScript(nullptr);
    // boxes grows over several runs until the test clears it, while the recorder is emptied each
    // time so that no box is added twice.
    for (const RecordedMessageBox& box : GetRecordedMessageBoxes()) boxes.push_back(box.caption + ": " + box.text);
    ClearRecordedMessageBoxes();
    return made;
  }
  static void Ok(HWND dialog) { UiModalPress(dialog, 1000); }
  // The hands that set the three controls and press OK.
  static std::function<void(HWND)> Settings(const char* templ, int source, const char* file) {
    // Captured by value because the function outlives this call. Only the pointers are copied, so
    // the texts must last until the run is over, as literals do.
    return [=](HWND dialog) {
      UiModalSetText(dialog, 1247, templ);
      // Chosen before the file is typed: with source 3 this enables the file's field, which the
      // other sources disable.
      Choose(dialog, 1310, source);
      UiModalSetText(dialog, 1311, file);
      Ok(dialog);
    };
  }
  // The open stage: named, with a palette and a filled history, at a path.
  void OpenSomeStage() {
    g_Stage.m_strName = "open";
    Named(g_Stage.m_vBlockPalette, 4, "s");
    g_StageEditor.m_bOpen = 1;
    g_StageEditor.m_strStagePath.Set("data\\stg4\\old.stg4_691");
    // A count of 1 stands for a filled history, so a later 0 shows that it was emptied.
    g_StageEditor.m_Undo.nCount = 1;
  }
};

TEST_F(NewStageDlgTest, TheFourPaletteSources) {
  // The common palette: ten named block entries. New stage palette entries inherit from the
  // common palette ("ステージ"), the placing situations name the stage palette: the copy
  // must take the first.
  Named(g_CommonPalette.m_vBlock, 10, "c");
  Named(g_CommonPalette.m_vChara, 3, "cc");
  for (int type = 0; type < 3; ++type) {
    // Each of the three situations gets a different kind. Defaults taken from the wrong situation
    // would therefore show up in the inherit kind of the copied entries.
    g_PrjOption.m_nDefKind[cPrjOption::DefIndex(INHSIT_STAGE, type)] = INHERIT_COMMON;
    g_PrjOption.m_nDefKind[cPrjOption::DefIndex(INHSIT_STAGE_PLACE, type)] = INHERIT_STAGE;
    g_PrjOption.m_nDefKind[cPrjOption::DefIndex(INHSIT_COMMON_PLACE, type)] = INHERIT_NONE;
    for (auto& f : g_PrjOption.DefInheritCheck[cPrjOption::DefIndex(INHSIT_STAGE, type)]) f = 1;
  }
  // A palette file of three block entries.
  {
    cStage source;
    source.SetDefault();
    Named(source.m_vBlockPalette, 3, "f");
    ASSERT_TRUE(source.SavePaletteFile("data/plt4/p.plt4"));
  }
  // The reference for a new stage made without a template: its name for every source, and its
  // block palette's size for source 0.
  cStage defaults;
  defaults.SetDefault();
  defaults.Validate();

  for (int source = 0; source < 4; ++source) {
    SCOPED_TRACE(source);
    // Name and path are set again in each round; otherwise the result of the round before would
    // already pass the checks below.
    g_Stage.m_strName = "before";
    g_StageEditor.m_strStagePath.Set("data\\stg4\\old.stg4_691");
    g_StageEditor.m_bOpen = 0;  // no stage open: no question
    // The palette file is named for all four sources, so the first three also show that they
    // ignore it.
    ASSERT_TRUE(Run(Settings("", source, "data\\plt4\\p.plt4")));
    EXPECT_EQ(g_StageEditor.m_bOpen, 1);
    EXPECT_TRUE(g_StageEditor.m_strStagePath.IsEmpty());
    EXPECT_EQ(g_Stage.m_strName, defaults.m_strName);
    const V<cEdBlock>& blocks = g_Stage.m_vBlockPalette;
    switch (source) {
      case 0:
        EXPECT_EQ(blocks.size(), defaults.m_vBlockPalette.size());
        break;
      case 1:  // entry 0 and the one entry a person sees
        EXPECT_EQ(blocks.size(), 2u);
        EXPECT_EQ(g_Stage.m_vCharaPalette.size(), 2u);
        EXPECT_EQ(g_Stage.m_vItemPalette.size(), 2u);
        break;
      case 2:
        // Asserted, as the loop below indexes up to entry 9.
        ASSERT_EQ(blocks.size(), 10u);
        EXPECT_EQ(g_Stage.m_vCharaPalette.size(), 3u);
        // Entry 0 is not copied: it keeps a new block's values instead of the name "c0".
        EXPECT_EQ(blocks[0].m_sGraphic, cEdBlock().m_sGraphic);
        EXPECT_EQ(blocks[0].m_strName, cEdBlock().m_strName);
        // Each copy is tied to the common entry of its own number: entry 3 is named "c3" and
        // inherits from common entry 3.
        for (int i = 1; i < 10; ++i) {
          EXPECT_EQ(blocks[i].m_strName.c_str(), "c" + std::to_string(i));
          EXPECT_EQ(blocks[i].m_cInheritKind, INHERIT_COMMON) << i;
          EXPECT_EQ(blocks[i].m_sInheritNum, i);
        }
        break;
      default:
        ASSERT_EQ(blocks.size(), 3u);
        EXPECT_STREQ(blocks[2].m_strName.c_str(), "f2");
        break;
    }
    // The settings are remembered and written.
    cEditConfig stored;
    // Loaded into a separate object, so settings changed only in memory would fail here.
    ASSERT_TRUE(stored.Load("e_data/EditConfig.dat"));
    EXPECT_EQ(stored.m_nNewStagePltSrc, source);
    EXPECT_EQ(EditConfig.m_nNewStagePltSrc, source);
  }
  EXPECT_TRUE(boxes.empty());
}

TEST_F(NewStageDlgTest, TheTemplatesNewestVersionIsRead) {
  // The highest number is written neither first nor last, so "twelve" can only win by its suffix,
  // not by the order of writing.
  for (auto [suffix, name] : {std::pair{"003", "three"}, std::pair{"012", "twelve"}, std::pair{"009", "nine"}}) {
    cStage s;
    s.SetDefault();
    s.Validate();
    s.m_strName = name;
    ASSERT_TRUE(s.Save((std::string("data/stg4/T.stg4_") + suffix).c_str()));
  }
  ASSERT_TRUE(Run(Settings("data\\stg4\\T.stg4_003", NEWPLT_TEMPLATE, "")));
  EXPECT_STREQ(g_Stage.m_strName.c_str(), "twelve");
  // The path is remembered as typed, with 003, although version 012 was read.
  EXPECT_STREQ(EditConfig.m_strNewStageTemplate.c_str(), "data\\stg4\\T.stg4_003");
}

TEST_F(NewStageDlgTest, FailuresLeaveTheOpenStageAsItWas) {
  // A template whose file ends halfway, and a palette file that is not one.
  {
    cStage s;
    s.SetDefault();
    s.Validate();
    ASSERT_TRUE(s.Save("data/stg4/Half.stg4_001"));
    const std::string whole = Bytes("data/stg4/Half.stg4_001");
    // The whole file was read beforehand because opening with trunc empties it. The temporary
    // stream closes at the end of the statement, so the half is on disk before the dialog reads
    // it.
    std::ofstream("data/stg4/Half.stg4_001", std::ios::binary | std::ios::trunc) << whole.substr(0, whole.size() / 2);
    std::ofstream("data/plt4/bad.plt4", std::ios::binary) << "not a palette";
  }
  struct Case {
    const char* name;
    const char* templ;
    int source;
    const char* file;
    std::vector<int> answers;
    const char* box;  // the caption and text expected last
    // Tells how far the creation got. Answering No or naming a missing palette file stops it
    // before the undo history is emptied; a missing or broken template and an unreadable palette
    // file are found only afterwards.
    bool historyEmptied;
  };
  const Case cases[] = {
      {"the open stage kept on No",
       "",
       1,
       "",
       {IDNO},
       "新規作成の確認: 現在のステージは破棄されます。\n新規作成しますか？\n",
       false},
      {"a palette file that does not exist",
       "",
       3,
       "data\\plt4\\none.plt4",
       {IDYES},
       "エラー: ステージパレットファイル data\\plt4\\none.plt4 が見つかりません！",
       false},
      {"no version of the template",
       "data\\stg4\\None.stg4_001",
       1,
       "",
       {IDYES},
       "エラー: ステージファイル data\\stg4\\None.stg4_001 が見つかりません！",
       true},
      {"a template that ends halfway",
       "data\\stg4\\Half.stg4_001",
       1,
       "",
       {IDYES},
       "エラー: ステージファイル data\\stg4\\Half.stg4_001 が見つかりません！",
       true},
      {"a palette file that cannot be read",
       "",
       3,
       "data\\plt4\\bad.plt4",
       {IDYES},
       "エラー: ステージパレットファイル data\\plt4\\bad.plt4 の読み込みに失敗しました！",
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Repeated for each case, since a failure may have emptied the history.
    OpenSomeStage();
    const cStage before = g_Stage;
    boxes.clear();
    answers = c.answers;
    EXPECT_FALSE(Run(Settings(c.templ, c.source, c.file)));
    EXPECT_TRUE(g_Stage == before);
    EXPECT_EQ(g_StageEditor.m_bOpen, 1);
    EXPECT_STREQ(g_StageEditor.m_strStagePath.c_str(), "data\\stg4\\old.stg4_691");
    EXPECT_EQ(g_StageEditor.m_Undo.nCount, c.historyEmptied ? 0 : 1);
    ASSERT_FALSE(boxes.empty());
    // After Yes the question comes first and the error last; after No the question is the only
    // box.
    EXPECT_EQ(boxes.back(), c.box);
    // The editor goes on.
    MSG msg;
    // A failed creation must not have posted a close message. PM_NOREMOVE only looks at the queue.
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, WM_CLOSE, WM_CLOSE, PM_NOREMOVE));
  }
}

TEST_F(NewStageDlgTest, ThePaletteFileIsForTheFileSourceOnly) {
  EditConfig.m_nNewStagePltSrc = 3;
  EditConfig.m_strNewStagePltFile = "data\\plt4\\x.plt4";
  std::vector<std::pair<bool, bool>> states;
  std::string shown;
  ASSERT_FALSE(Run([&](HWND dialog) {
    char text[300] = "";
    GetDlgItemTextA(dialog, 1311, text, sizeof(text));
    shown = text;
    EXPECT_EQ(ComboWidthFaults(dialog, IDD_NEW_STAGE), std::vector<std::string>{}) << "the sources' combo box";
    // Starts and ends with 3, so the field and its browse button are seen enabled, disabled and
    // enabled again.
    for (int source : {3, 0, 1, 2, 3}) {
      Choose(dialog, 1310, source);
      states.emplace_back(IsWindowEnabled(GetDlgItem(dialog, 1311)), IsWindowEnabled(GetDlgItem(dialog, 1312)));
    }
    UiModalPress(dialog, 1001);
  }));
  EXPECT_EQ(shown, "data\\plt4\\x.plt4");
  EXPECT_EQ(states, (std::vector<std::pair<bool, bool>>{
                        {true, true}, {false, false}, {false, false}, {false, false}, {true, true}}));
  // Cancel stores nothing.
  EXPECT_EQ(EditConfig.m_nNewStagePltSrc, 3);
}

// Every control the dialog binds is checked as it opens: one its template lacks is a
// binding fault that names it.
TEST_F(NewStageDlgTest, EachControlItBindsIsCheckedAsItOpens) {
  const auto open = [this] { EXPECT_FALSE(Run([](HWND dialog) { UiModalPress(dialog, 1001); })); };
  EXPECT_EQ(renamed_controls::UnnoticedRenamings(g_resEditor, IDD_NEW_STAGE, open), std::vector<WORD>{});
}

TEST_F(NewStageDlgTest, AnUnchangedOkWritesTheSameConfigurationFile) {
  // With no template named, OK has no stage file to look for.
  EditConfig.m_strNewStageTemplate = "";
  ASSERT_TRUE(EditConfig.Save("e_data/EditConfig.dat"));
  const std::string before = Bytes("e_data/EditConfig.dat");
  // The hands press OK and nothing else, so each setting goes into its control and back; any value
  // altered on the way would change the file's bytes.
  ASSERT_TRUE(Run(&Ok));
  EXPECT_EQ(Bytes("e_data/EditConfig.dat"), before);
}

TEST_F(NewStageDlgTest, BrowsingPutsTheChosenFileRelative) {
  // The contents do not matter: the files only have to exist for the chooser, and the dialog is
  // cancelled before either would be loaded.
  std::ofstream("data/stg4/T.stg4_005") << "x";
  std::ofstream("data/plt4/p.plt4") << "x";
  std::vector<std::string> chosenIn;  // the chooser's title
  std::string templ, palette;
  // A script of its own, because the one in Run declines file choosers. It is entered again while
  // the dialog's call is still active: each browse button opens a chooser whose loop runs this
  // same function. TearDown removes it.
  UiSetModalScript([&](UiModalLoop& loop) {
    if (loop.kind == UiModalKind::FileChooser) {
      char title[64] = "";
      GetWindowTextA(loop.window, title, sizeof(title));
      chosenIn.emplace_back(title);
      // The title was added just above, so a size of 1 means the first chooser, the template's;
      // the second one gets the palette file.
      UiModalSetText(loop.window, FILECHOOSER_NAME, chosenIn.size() == 1 ? "T.stg4_005" : "p.plt4");
      UiModalPress(loop.window, IDOK);
      return true;
    }
    if (loop.kind != UiModalKind::Dialog || loop.templateId != IDD_NEW_STAGE) return false;
    HWND dialog = loop.window;
    // The palette's browse button is enabled only for this source, so it is chosen before the
    // button is pressed.
    Choose(dialog, 1310, NEWPLT_FILE);
    UiModalPress(dialog, 1248);
    UiModalPress(dialog, 1312);
    char text[300] = "";
    GetDlgItemTextA(dialog, 1247, text, sizeof(text));
    templ = text;
    GetDlgItemTextA(dialog, 1311, text, sizeof(text));
    palette = text;
    UiModalPress(dialog, 1001);
    return true;
  });
  EXPECT_FALSE(RunNewStageDialog(&parent, &list));
  EXPECT_EQ(chosenIn, (std::vector<std::string>{"ステージの選択", "ステージパレットの選択"}));
  // Only the bare file name was typed; the dialog puts in the path from the current directory,
  // beginning with ".\".
  EXPECT_EQ(templ, ".\\data\\stg4\\T.stg4_005");
  EXPECT_EQ(palette, ".\\data\\plt4\\p.plt4");
}

}  // namespace
