// The stage commands' saves and the question before unsaved work is replaced: a stage
// written over its file with every failure leaving the file and the flags as they were,
// a backup waiting in "data\work" never restored over a newer stage, too-long paths
// refused, and the save question asked only for what is modified.
#include "editor/app/stage_commands.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "data/global/globals.h"
#include "data/stage/stage_load.h"
#include "editor/app/project_load.h"
#include "editor/app/stage_files.h"
#include "editor/services/stage_editor.h"
#include "platform/core/files.h"
#include "platform/core/msgbox.h"
#include "platform/ui/dialog.h"
#include "platform/ui/filedlg.h"
#include "runtime/wnd/dlg.h"
#include "support/scoped_echo.h"
#include "support/small_file_system.h"
#include "support/temp_folder.h"

extern const UiResourceModule g_resEditor;

namespace fs = std::filesystem;
using Bytes = std::vector<unsigned char>;

namespace {

constexpr char kStagePath[] = "data\\stg4\\s.stg4_691";
constexpr char kStageHost[] = "data/stg4/s.stg4_691";
constexpr char kBackupHost[] = "data/work/s.stg4_691";

// The stage window as the commands see it: an owner without a window of its own, whose
// parent stands for the frame; it counts what the commands asked of it.
class cTestStageWindow : public iStageCommandWindow {
 public:
  virtual ~cTestStageWindow() = default;
  cDlg m_Dlg;
  int m_nTitles = 0;
  int m_nUndoUpdates = 0;
  bool m_bNewStageOk = false;
  cDlg& CommandWindow() override { return m_Dlg; }
  void UpdateTitle() override { ++m_nTitles; }
  void UpdateUndo() override { ++m_nUndoUpdates; }
  void RedrawPalettes() override {}
  bool RunNewStageDialog(bool) override { return m_bNewStageOk; }
};

cEdChara Chara(int control) {
  cEdChara chara;
  chara.m_sGraphic = 1;
  chara.m_cControl = static_cast<int8_t>(control);
  return chara;
}

std::vector<std::string> BoxTexts() {
  std::vector<std::string> texts;
  for (const RecordedMessageBox& box : GetRecordedMessageBoxes()) texts.push_back(box.text);
  return texts;
}

bool AnyBoxHas(const std::string& part) {
  for (const std::string& text : BoxTexts()) {
    if (text.find(part) != std::string::npos) return true;
  }
  return false;
}

class StageCommandsTest : public ::testing::Test {
 protected:
  ScopedMessageBoxEcho quietBoxes_{false};
  TempFolder folder;
  cWndList list;
  cTestStageWindow window;
  cStageCommands commands{window};
  Bytes oldBytes;  // the stage file as it was before the edit
  Bytes newBytes;  // the edited stage as a save writes it

  void SetUp() override {
    UiRegisterResources(nullptr, &g_resEditor);
    window.m_Dlg.m_lpWndList = &list;
    // The frame, which the rebuild requests go to.
    window.m_Dlg.m_hParent =
        CreateWindowExA(0, "Static", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    for (const char* dir : {"data/stg4/old_ver", "data/work", "data/plt4"}) fs::create_directories(dir);
    SetDataVersion(DATA_VERSION, 0);
    ClearRecordedMessageBoxes();
    g_StageEditor.Reset();
    g_StageEditor.ClearHistory();
    g_Stage.SetDefault();
    g_Stage.SetCharaCellXY(1, 1, Chara(0));
    ASSERT_EQ(g_Stage.Save(kStagePath), 1);
    oldBytes = TempFolder::ReadBytes(kStageHost);
    // The edit: another chara placed.
    g_Stage.SetCharaCellXY(3, 2, Chara(1));
    ASSERT_EQ(g_Stage.Save("expected.stg4_691"), 1);
    newBytes = TempFolder::ReadBytes("expected.stg4_691");
    ASSERT_NE(oldBytes, newBytes);
    g_StageEditor.m_bOpen = 1;
    g_StageEditor.m_strStagePath.Set(kStagePath);
    g_StageEditor.m_bStageChanged = 1;
    g_StageEditor.m_bCommonChanged = 1;
  }
  void TearDown() override {
    DestroyWindow(window.m_Dlg.m_hParent);
    InjectAtomicWriteErrorForTests(0);
    InjectAtomicCommitErrorForTests(0);
    UiSetFileDialogScript(nullptr);
    ClearRecordedMessageBoxes();
    g_StageEditor.Reset();
    g_Stage.SetDefault();
  }
};

// Ctrl+S over the open stage's file, with each way the write can go wrong; a full disk is
// named as such in every box it causes.
TEST_F(StageCommandsTest, OverwriteKeepsFileAndFlagsOnEveryFailure) {
  const Bytes stale = {1, 2, 3, 4};
  struct Case {
    const char* what;
    std::function<void()> arrange;
    bool saved;
    const char* message;  // a part of the box shown, or null
    bool full = false;    // the disk is full: every box says so
  } cases[] = {
      {"a plain save", [] {}, true, nullptr},
      {"the write refused", [] { InjectAtomicWriteErrorForTests(ENOSPC); }, false,
       "ステージファイル data\\stg4\\s.stg4_691 の保存に失敗しました！\nディスクの空き容量が足りません。", true},
      {"the rename refused", [] { InjectAtomicCommitErrorForTests(EACCES); }, false, "の保存に失敗しました"},
      {"a stale backup waiting", [&] { TempFolder::WriteBytes(kBackupHost, stale); }, true, nullptr},
      {"a stale backup and the write refused",
       [&] {
         TempFolder::WriteBytes(kBackupHost, stale);
         InjectAtomicWriteErrorForTests(ENOSPC);
       },
       false, "の保存に失敗しました！\nディスクの空き容量が足りません。", true},
      {"the file made read-only", [] { chmod(kStageHost, 0444); }, false,
       "ステージファイル data\\stg4\\s.stg4_691 の保存に失敗しました！"},
      {"no work folder for the backup",
       [] {
         fs::remove_all("data/work");
         TempFolder::WriteBytes("data/work", {0});
       },
       false, "の作成に失敗しました"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    chmod(kStageHost, 0644);
    TempFolder::WriteBytes(kStageHost, oldBytes);
    fs::remove_all("data/work");
    fs::create_directories("data/work");
    ClearRecordedMessageBoxes();
    g_StageEditor.m_bStageChanged = 1;
    c.arrange();
    EXPECT_TRUE(commands.OnCommand(IDM_STAGE_SAVE));
    InjectAtomicWriteErrorForTests(0);
    InjectAtomicCommitErrorForTests(0);
    EXPECT_EQ(TempFolder::ReadBytes(kStageHost), c.saved ? newBytes : oldBytes);
    EXPECT_EQ(g_StageEditor.m_bStageChanged, c.saved ? 0 : 1);
    // Nothing is left in the work folder to be restored over the stage later.
    EXPECT_FALSE(fs::is_regular_file(kBackupHost));
    if (c.message) {
      EXPECT_TRUE(AnyBoxHas(c.message)) << testing::PrintToString(BoxTexts());
      for (const std::string& text : BoxTexts()) {
        EXPECT_EQ(text.find("ディスクの空き容量が足りません。") != std::string::npos, c.full) << text;
      }
    } else {
      EXPECT_TRUE(GetRecordedMessageBoxes().empty()) << testing::PrintToString(BoxTexts());
    }
    // What the loader would do with the file now changes nothing.
    RepairStageFile(kStagePath);
    EXPECT_EQ(TempFolder::ReadBytes(kStageHost), c.saved ? newBytes : oldBytes);
    fs::remove("data/work");
  }
}

// A stage on another file system than the work folder, saved when its disk is full: the
// failed save is told as a full disk, and the stage file is left alone (nothing is copied
// back over it, which could cut it or remove it), with no backup left behind. With room
// again the save goes through.
TEST_F(StageCommandsTest, AFailedSaveAcrossFileSystemsLeavesTheStageFileAlone) {
  SmallFileSystem small(folder.Path() / "small", 1024 * 1024);
  if (!small.Mounted()) GTEST_SKIP() << "no small file system can be mounted here (needs root)";
  constexpr char kSmallStage[] = "small\\s.stg4_691";
  TempFolder::WriteBytes("small/s.stg4_691", oldBytes);
  struct stat before {};
  ASSERT_EQ(stat("small/s.stg4_691", &before), 0);
  small.Fill();
  EXPECT_FALSE(OverwriteStageFile(g_Stage, kSmallStage));
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"ステージファイル small\\s.stg4_691 の保存に失敗しました！\n"
                                                 "ディスクの空き容量が足りません。"});
  struct stat after {};
  ASSERT_EQ(stat("small/s.stg4_691", &after), 0);
  EXPECT_EQ(TempFolder::ReadBytes("small/s.stg4_691"), oldBytes);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_TRUE(after.st_mtim.tv_sec == before.st_mtim.tv_sec && after.st_mtim.tv_nsec == before.st_mtim.tv_nsec)
      << "the stage file was written over";
  EXPECT_FALSE(fs::exists(kBackupHost));
  small.Free();
  ClearRecordedMessageBoxes();
  EXPECT_TRUE(OverwriteStageFile(g_Stage, kSmallStage));
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{});
  EXPECT_EQ(TempFolder::ReadBytes("small/s.stg4_691"), newBytes);
  EXPECT_FALSE(fs::exists(kBackupHost));
}

// A damaged stage file keeps the copy that restores it until a whole file replaced it.
TEST_F(StageCommandsTest, ADamagedFilesBackupStaysUntilTheNewFileIsWhole) {
  const Bytes damaged(oldBytes.begin(), oldBytes.end() - 4);
  for (const bool fail : {true, false}) {
    SCOPED_TRACE(fail ? "write refused" : "written");
    TempFolder::WriteBytes(kStageHost, damaged);
    TempFolder::WriteBytes(kBackupHost, oldBytes);
    g_StageEditor.m_bStageChanged = 1;
    if (fail) InjectAtomicWriteErrorForTests(ENOSPC);
    commands.SaveStage(true);
    InjectAtomicWriteErrorForTests(0);
    EXPECT_EQ(TempFolder::ReadBytes(kStageHost), fail ? damaged : newBytes);
    EXPECT_EQ(fs::is_regular_file(kBackupHost), fail);
  }
}

TEST_F(StageCommandsTest, TooLongPathsAreRefusedWithAMessage) {
  const std::string longPath = "data\\stg4\\" + std::string(MAX_PATH, 'a') + ".stg4_691";
  g_StageEditor.m_strStagePath.Set(longPath.c_str());
  EXPECT_FALSE(commands.SaveStage(true));
  EXPECT_TRUE(AnyBoxHas("パスが長すぎます"));
  EXPECT_EQ(g_StageEditor.m_bStageChanged, 1);
  // A choice of the file dialog too long for its buffer is refused likewise.
  ClearRecordedMessageBoxes();
  UiSetFileDialogScript([](const OPENFILENAMEA&, bool) {
    // Appended to a string with room for all: GCC 12 at -O2 reports a false overflow for
    // a temporary string plus a literal.
    std::string chosen;
    chosen.reserve(MAX_PATH + 16);
    chosen.append(MAX_PATH, 'b').append(".stg4_691");
    return FileDialogAnswer{true, "data\\stg4", {chosen}};
  });
  EXPECT_FALSE(commands.OpenStage());
  EXPECT_TRUE(AnyBoxHas("パスが長すぎます"));
}

// A stage outside the project folder is opened and saved where it is, after the drive
// error box, and kept by its full path: a later save writes over it there, and the next
// start of the project opens it again.
TEST_F(StageCommandsTest, AStageOutsideTheProjectIsKeptByItsFullPath) {
  TempFolder outside(TempFolder::Stay);
  TempFolder::WriteBytes(outside.File("o.stg4_691"), oldBytes);
  const std::string outsideDir = WindowsPathFromHost(outside.Path().string());
  const std::vector<std::string> driveBox = {
      "Quillmoor本体が存在するドライブとステージファイルが存在するドライブとが異なります！\n"
      "Quillmoorにおける全てのデータファイルは同一ドライブに保存することを推奨します。"};
  // What the stage holds, as a save writes it.
  auto stageBytes = [] {
    EXPECT_EQ(g_Stage.Save("check.stg4_691"), 1);
    return TempFolder::ReadBytes("check.stg4_691");
  };
  struct Case {
    const char* what;
    const char* name;  // what the chooser answers in the outside folder
    std::function<bool()> act;
    const Bytes& bytes;  // the file and the stage afterwards
  };
  const std::vector<Case> cases = {
      {"save as", "n.stg4_691", [this] { return commands.SaveStage(false); }, newBytes},
      {"open", "o.stg4_691", [this] { return commands.OpenStage(); }, oldBytes},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    UiSetFileDialogScript([&](const OPENFILENAMEA&, bool) { return FileDialogAnswer{true, outsideDir, {c.name}}; });
    ClearRecordedMessageBoxes();
    EXPECT_TRUE(c.act());
    EXPECT_EQ(BoxTexts(), driveBox);
    EXPECT_EQ(g_StageEditor.m_strStagePath.Std(), outsideDir + "\\" + c.name);
    EXPECT_EQ(g_StageEditor.m_bOpen, 1);
    EXPECT_EQ(TempFolder::ReadBytes(outside.File(c.name)), c.bytes);
    EXPECT_EQ(stageBytes(), c.bytes);
  }
  // Ctrl+S after an edit writes over the outside file, through its backup in the work folder.
  const cStr path = g_StageEditor.m_strStagePath;
  g_Stage.SetCharaCellXY(3, 2, Chara(1));
  g_StageEditor.m_bStageChanged = 1;
  ClearRecordedMessageBoxes();
  EXPECT_TRUE(commands.SaveStage(true));
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{});
  EXPECT_EQ(TempFolder::ReadBytes(outside.File("o.stg4_691")), newBytes);
  EXPECT_FALSE(fs::exists("data/work/o.stg4_691"));
  EXPECT_EQ(g_StageEditor.m_strStagePath.Std(), path.Std());
  // The path the editor keeps at its end opens the stage at the next start.
  g_Stage.SetDefault();
  EXPECT_TRUE(OpenLastStage(path));
  EXPECT_EQ(g_StageEditor.m_strStagePath.Std(), path.Std());
  EXPECT_EQ(stageBytes(), newBytes);
}

// The filters of the three file dialogs, and the unchanged stage that is not written.
TEST_F(StageCommandsTest, DialogsFiltersAndAnUnchangedStage) {
  std::vector<std::string> filters;
  UiSetFileDialogScript([&](const OPENFILENAMEA& ofn, bool) {
    filters.push_back(ofn.lpstrFilter);
    return FileDialogAnswer{};
  });
  commands.OpenStage();
  g_StageEditor.m_strStagePath.Set("");
  commands.SaveStage(false);
  commands.OpenStagePalette();
  EXPECT_EQ(filters, (std::vector<std::string>{"StageFile ( *.stg4_* )", "StageFile ( *.stg4_691 )",
                                               "StagePaletteFile ( *.plt4 )"}));
  g_StageEditor.m_strStagePath.Set(kStagePath);
  g_StageEditor.m_bStageChanged = 0;
  EXPECT_TRUE(commands.SaveStage(true));
  EXPECT_EQ(TempFolder::ReadBytes(kStageHost), oldBytes);
}

// The question before close, open and palette load: asked only when something is
// modified; Yes saves first, No goes on without saving, Cancel stops the command.
TEST_F(StageCommandsTest, TheSaveQuestionsRule) {
  enum Command { Close, Open, PaletteLoad };
  struct Case {
    Command command;
    bool modified;
    int answer;
    bool asked, saved, wentOn;
  };
  std::vector<Case> cases;
  for (const Command command : {Close, Open, PaletteLoad}) {
    cases.push_back({command, false, IDYES, false, false, true});
    cases.push_back({command, true, IDYES, true, true, true});
    cases.push_back({command, true, IDNO, true, false, true});
    cases.push_back({command, true, IDCANCEL, true, false, false});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "command " << c.command << " modified " << c.modified << " answer " << c.answer);
    TempFolder::WriteBytes(kStageHost, oldBytes);
    ClearRecordedMessageBoxes();
    g_StageEditor.m_bOpen = 1;
    g_StageEditor.m_bStageChanged = c.modified;
    g_StageEditor.m_bCommonChanged = 0;
    ScriptMessageBoxAnswers({c.answer});
    int dialogs = 0;
    UiSetFileDialogScript([&](const OPENFILENAMEA&, bool) {
      ++dialogs;
      return FileDialogAnswer{};
    });
    commands.OnCommand(c.command == Close  ? IDM_STAGE_CLOSE
                       : c.command == Open ? IDM_STAGE_OPEN
                                           : IDM_STAGE_PALETTE_LOAD);
    EXPECT_EQ(AnyBoxHas("ステージが変更された可能性があります。"), c.asked);
    EXPECT_EQ(TempFolder::ReadBytes(kStageHost), c.saved ? newBytes : oldBytes);
    const bool wentOn = c.command == Close ? g_StageEditor.m_bOpen == 0 : dialogs == 1;
    EXPECT_EQ(wentOn, c.wentOn);
    ScriptMessageBoxAnswers({});
    ClearRecordedMessageBoxes();
    // The closed stage is the default stage: the next case edits the saved one again.
    g_Stage.Load(kStagePath);
    g_Stage.SetCharaCellXY(3, 2, Chara(1));
    g_StageEditor.m_strStagePath.Set(kStagePath);
  }
}

// A stage of an older version saved under the current extension: the save dialog offers
// the new name, and the old file goes as the project option says only when the name kept
// its base.
TEST_F(StageCommandsTest, AnOlderVersionsFileByTheProjectOption) {
  struct Case {
    int mode;
    const char* chosen;
    bool overwrite;
    bool oldStays, oldMoved;
  } cases[] = {
      {0, "s.stg4_691", true, false, true},  {1, "s.stg4_691", true, true, false},
      {2, "s.stg4_691", true, false, false}, {0, "t.stg4_691", true, true, false},
      {2, "s.stg4_691", false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " " << c.chosen << " overwrite " << c.overwrite);
    for (const char* file : {"data/stg4/s.stg4_691", "data/stg4/t.stg4_691", "data/stg4/old_ver/s.stg4_650"}) {
      fs::remove(file);
    }
    SetDataVersion(650, 0);
    ASSERT_EQ(g_Stage.Save("data\\stg4\\s.stg4_650"), 1);
    SetDataVersion(DATA_VERSION, 0);
    const Bytes old650 = TempFolder::ReadBytes("data/stg4/s.stg4_650");
    g_PrjOption.m_nOldStage = c.mode;
    g_StageEditor.m_strStagePath.Set("data\\stg4\\s.stg4_650");
    std::string offered;
    UiSetFileDialogScript([&](const OPENFILENAMEA& ofn, bool save) {
      EXPECT_TRUE(save);
      offered = ofn.lpstrFile;
      return FileDialogAnswer{true, "data\\stg4", {c.chosen}};
    });
    EXPECT_TRUE(commands.SaveStage(c.overwrite));
    EXPECT_EQ(offered, c.overwrite ? "data\\stg4\\s.stg4_691" : "");
    EXPECT_EQ(g_StageEditor.m_strStagePath.c_str(), std::string("data\\stg4\\") + c.chosen);
    EXPECT_EQ(TempFolder::ReadBytes(std::string("data/stg4/") + c.chosen), newBytes);
    EXPECT_EQ(fs::exists("data/stg4/s.stg4_650"), c.oldStays);
    EXPECT_EQ(fs::exists("data/stg4/old_ver/s.stg4_650"), c.oldMoved);
    if (c.oldMoved) {
      EXPECT_EQ(TempFolder::ReadBytes("data/stg4/old_ver/s.stg4_650"), old650);
    }
  }
}

// Stage palette files and the common palette written and read back byte for byte; a
// palette or a stage that cannot be read leaves what was open.
TEST_F(StageCommandsTest, PalettesRoundTripAndFailedLoadsKeepTheOpenStage) {
  std::string chosen = "p.plt4";
  UiSetFileDialogScript([&](const OPENFILENAMEA&, bool) { return FileDialogAnswer{true, "data\\plt4", {chosen}}; });
  ASSERT_TRUE(commands.SaveStagePalette());
  const Bytes written = TempFolder::ReadBytes("data/plt4/p.plt4");
  ASSERT_TRUE(commands.OpenStagePalette());
  ASSERT_TRUE(commands.SaveStagePalette());
  EXPECT_EQ(TempFolder::ReadBytes("data/plt4/p.plt4"), written);
  commands.OnCommand(IDM_COMMON_SAVE);
  EXPECT_EQ(g_StageEditor.m_bCommonChanged, 0);
  const Bytes common = TempFolder::ReadBytes("data/CommonPalette.cplt4");
  ASSERT_EQ(g_CommonPalette.Load("data\\CommonPalette.cplt4"), 1);
  commands.SaveCommonPalette();
  EXPECT_EQ(TempFolder::ReadBytes("data/CommonPalette.cplt4"), common);

  // Damaged files: the message, and the stage and its palettes as they were.
  const cStage before = g_Stage;
  TempFolder::WriteBytes("data/plt4/bad.plt4", {0xB3, 0x02, 0, 0, 9});
  chosen = "bad.plt4";
  ClearRecordedMessageBoxes();
  EXPECT_FALSE(commands.OpenStagePalette());
  EXPECT_TRUE(AnyBoxHas("の読み込みに失敗しました"));
  EXPECT_TRUE(g_Stage == before);
  TempFolder::WriteBytes("data/stg4/bad.stg4_691", {0xB3, 0x02, 0, 0, 9});
  UiSetFileDialogScript([](const OPENFILENAMEA&, bool) {
    return FileDialogAnswer{true, "data\\stg4", {"bad.stg4_691"}};
  });
  ClearRecordedMessageBoxes();
  EXPECT_FALSE(commands.OpenStage());
  EXPECT_TRUE(AnyBoxHas("の読み込みに失敗しました"));
  EXPECT_TRUE(g_Stage == before);
  EXPECT_STREQ(g_StageEditor.m_strStagePath.c_str(), kStagePath);
  EXPECT_EQ(g_StageEditor.m_bOpen, 1);
}

// Clearing the placements is one step back; a stage file renamed behind the editor is
// reported when a stage dialog is cancelled.
TEST_F(StageCommandsTest, ClearAndUndoAndARenamedFile) {
  g_StageEditor.SetHistoryDepth(g_Stage);
  const cStage before = g_Stage;
  ScriptMessageBoxAnswers({IDYES});
  commands.OnCommand(IDM_CLEAR_ALL);
  EXPECT_FALSE(g_Stage.HasPlayer());
  commands.OnCommand(IDM_UNDO_KEY);
  EXPECT_TRUE(g_Stage == before);
  EXPECT_EQ(g_StageEditor.m_bStageChanged, 1);

  ClearRecordedMessageBoxes();
  UiSetFileDialogScript([](const OPENFILENAMEA&, bool) { return FileDialogAnswer{}; });
  commands.OpenStage();
  EXPECT_TRUE(GetRecordedMessageBoxes().empty());
  fs::rename(kStageHost, "data/stg4/renamed.stg4_691");
  commands.OpenStage();
  EXPECT_TRUE(AnyBoxHas("ファイル名が変更された可能性があります"));
}

}  // namespace
