// The editor's start and end without windows: the report, the single-instance guard, the
// project folders and the default data, the configuration around a project load, and
// what the end of a run writes.
#include "editor/app/startup.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "data/global/globals.h"
#include "data/stage/stage.h"
#include "data/system/gvalinfo.h"
#include "editor/app/project_load.h"
#include "editor/services/editconfig.h"
#include "editor/services/mciplayer.h"
#include "editor/services/music_test.h"
#include "platform/audio/mixer.h"
#include "platform/audio/mmsystem.h"
#include "platform/core/files.h"
#include "platform/core/handles.h"
#include "platform/core/msgbox.h"
#include "platform/core/text.h"
#include "runtime/sound/sound_fixtures.h"
#include "runtime/wnd/wnd.h"
#include "support/made_project.h"
#include "support/runtime_folder.h"
#include "support/scoped_echo.h"
#include "support/temp_folder.h"
#include "testbed/sound/ogg_sine.h"

namespace fs = std::filesystem;

namespace {

constexpr char kLoadFailed[] =
    "プロジェクトのロードに失敗しました！フォルダやファイルの位置や名称が変更された可能性があります！";

struct Boxes {
  ScopedMessageBoxEcho quiet{false};
  Boxes() { ClearRecordedMessageBoxes(); }
  ~Boxes() { ClearRecordedMessageBoxes(); }
  static std::vector<std::string> Texts() {
    std::vector<std::string> texts;
    for (const RecordedMessageBox& box : GetRecordedMessageBoxes()) texts.push_back(box.text);
    return texts;
  }
};

std::vector<std::string> Lines(const char* path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// A file of the person's with some bytes and the given mode, hard-linked at another name.
void LinkedFile(const char* file, fs::perms mode, const char* link) {
  std::ofstream(file) << "the person's own";
  fs::permissions(file, mode);
  fs::create_hard_link(file, link);
}

cEditConfig& StoredConfig() {
  static cEditConfig config;
  config.SetDefault();
  EXPECT_EQ(1, config.Load(EDIT_CONFIG_PATH));
  return config;
}

}  // namespace

TEST(EditorStart, ReportBeginsWithTheVersionAndTheSystem) {
  TempFolder folder;
  ScopedRuntimeFolder runtime(folder.Path().string());
  std::ofstream("Report_Editor.txt") << "old run\n";
  ASSERT_TRUE(OpenEditorReport());
  const std::vector<std::string> lines = Lines("Report_Editor.txt");
  ASSERT_GE(lines.size(), 9u);
  EXPECT_EQ("App : ver 691", lines[0]);
  const char* const prefixes[] = {
      "OS : ", "CPU : ", "Mem Total : ", "Mem Free : ", "Vir Total : ", "Vir Free : ", "HD Free : "};
  for (size_t i = 0; i < 7; ++i) EXPECT_EQ(0u, lines[i + 1].rfind(prefixes[i], 0)) << lines[i + 1];
  // Where the single-instance guard lives.
  EXPECT_EQ("Runtime : " + folder.Path().string() + "/quillmoor", lines[8]);
}

// A report that cannot be made is refused with the failure's own reason, whatever errno
// held before: a device in its place (which fails without an errno of its own) and a file
// made read-only (also for root), each told on standard error and in the box.
TEST(EditorStart, AReportThatCannotBeMadeIsRefusedWithItsOwnReason) {
  TempFolder folder;
  ScopedRuntimeFolder runtime(folder.Path().string());
  const struct {
    const char* what;
    bool device;
    int staleErrno;
    DWORD error;
    std::string reason;
  } cases[] = {
      {"a device, errno clear", true, 0, ERROR_BAD_FILE_TYPE, "not a regular file"},
      {"a device, errno stale", true, ENOSPC, ERROR_BAD_FILE_TYPE, "not a regular file"},
      {"a read-only file", false, ENOSPC, ERROR_ACCESS_DENIED, std::strerror(EACCES)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove("Report_Editor.txt");
    if (c.device) {
      fs::create_symlink("/dev/null", "Report_Editor.txt");
    } else {
      std::ofstream("Report_Editor.txt") << "old run\n";
      fs::permissions("Report_Editor.txt", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    }
    Boxes boxes;
    DWORD error = ERROR_SUCCESS;
    errno = c.staleErrno;
    EXPECT_FALSE(OpenEditorReport(&error));
    EXPECT_EQ(error, c.error);
    testing::internal::CaptureStderr();
    SayProjectNotWritable(error);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find(": " + c.reason + " (Report_Editor.txt cannot be made"), std::string::npos) << said;
    ASSERT_EQ(Boxes::Texts().size(), 1u);
    EXPECT_TRUE(Boxes::Texts()[0].ends_with("\nReport_Editor.txt: " + c.reason)) << Boxes::Texts()[0];
    if (!c.device) {
      EXPECT_EQ(Lines("Report_Editor.txt"), std::vector<std::string>{"old run"});
    }
  }
}

// A damaged configuration's bar heights (0x7fffffff overflows a window's height, a
// negative one makes it negative) leave the measured heights in place; heights of 1..256
// are taken.
TEST(EditorStart, DamagedBarHeightsKeepTheMeasuredOnes) {
  const int toolBar = g_nToolBarHeight, statusBar = g_nStatusBarHeight;
  const struct {
    int32_t toolBar, statusBar;
    int expectToolBar, expectStatusBar;
  } cases[] = {
      {0x7FFFFFFF, -5, 28, 20}, {INT32_MIN, 0x40000000, 28, 20}, {0, 257, 28, 20}, {1, 256, 1, 256}, {56, 40, 56, 40},
  };
  for (const auto& c : cases) {
    g_nToolBarHeight = 28;
    g_nStatusBarHeight = 20;
    cEditConfig config;
    config.m_nToolBarH = c.toolBar;
    config.m_nStatusBarH = c.statusBar;
    TakeBarHeights(config);
    EXPECT_EQ(c.expectToolBar, g_nToolBarHeight) << c.toolBar;
    EXPECT_EQ(c.expectStatusBar, g_nStatusBarHeight) << c.statusBar;
  }
  g_nToolBarHeight = toolBar;
  g_nStatusBarHeight = statusBar;
}

TEST(EditorStart, SecondInstanceIsRefused) {
  TempFolder folder;
  ScopedRuntimeFolder runtime(folder.Path().string());
  Boxes boxes;
  HANDLE first = AcquireEditorInstance();
  ASSERT_NE(nullptr, first);
  EXPECT_EQ(nullptr, AcquireEditorInstance());
  const std::vector<RecordedMessageBox> shown = GetRecordedMessageBoxes();
  ASSERT_EQ(1u, shown.size());
  EXPECT_EQ("既に起動しています", shown[0].text);
  EXPECT_EQ("二重起動", shown[0].caption);
  EXPECT_EQ(nullptr, shown[0].owner);
  // The first editor still holds the guard; once it ends, the next start goes on.
  EXPECT_EQ(nullptr, AcquireEditorInstance());
  CloseHandle(first);
  HANDLE next = AcquireEditorInstance();
  EXPECT_NE(nullptr, next);
  CloseHandle(next);
}

// The project's lock is the project folder's own. Whatever stands at the name of the lock
// file that earlier builds made (a hard link to a person's private file or to a file the
// group shares, a folder, a FIFO, a symbolic link), and whatever becomes of that name
// while the first editor has the project, a second editor is refused; what stood there
// keeps its mode and its bytes, and nothing is made there.
TEST(EditorStart, TheProjectLockHoldsWhateverBecomesOfALockFilesName) {
  TempFolder folder;
  fs::create_directory("data");
  constexpr char kOldName[] = ".quillmoor-editor.lock";
  const struct {
    const char* what;
    std::function<void()> plant;
  } cases[] = {
      {"nothing", [] {}},
      {"a private file", [&] { LinkedFile("mine", fs::perms::owner_read | fs::perms::owner_write, kOldName); }},
      {"a group's file",
       [&] {
         LinkedFile("ours",
                    fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::group_write,
                    kOldName);
       }},
      {"a folder", [&] { fs::create_directory(kOldName); }},
      {"a FIFO", [&] { ASSERT_EQ(mkfifo(kOldName, 0600), 0); }},
      {"a symbolic link", [&] { fs::create_symlink("elsewhere", kOldName); }},
  };
  for (const auto& c : cases) {
    c.plant();
    struct stat planted {};
    const bool there = lstat(kOldName, &planted) == 0;
    cFolderLock first, second;
    int error = -1;
    ASSERT_TRUE(LockEditorProject(first, error)) << c.what;
    EXPECT_EQ(error, 0) << c.what << ": " << std::strerror(error);
    EXPECT_FALSE(LockEditorProject(second, error)) << c.what;
    struct stat after {};
    EXPECT_EQ(lstat(kOldName, &after) == 0, there) << c.what;
    if (there) {
      EXPECT_EQ(after.st_mode, planted.st_mode) << c.what;
      EXPECT_EQ(after.st_size, planted.st_size) << c.what;
    }
    // Tidied away while the first editor has the project.
    fs::remove(kOldName);
    EXPECT_FALSE(LockEditorProject(second, error)) << c.what << ", the name removed";
    for (const char* file : {"mine", "ours", kOldName}) fs::remove(file);
  }
}

// Without "data\" the default data are offered: Yes copies them and makes every folder, No
// stops; without "default\" either the folder is no project: the start stops and says so,
// naming the folder and what it lacks, in a box, in the report and on standard error.
TEST(EditorStart, DefaultDataAreOfferedWhenThereAreNoData) {
  TempFolder folder;
  ScopedRuntimeFolder runtime(folder.Path().string());
  ASSERT_TRUE(OpenEditorReport());
  Boxes boxes;
  testing::internal::CaptureStderr();
  EXPECT_FALSE(PrepareProjectFolders());
  const std::string said = testing::internal::GetCapturedStderr();
  const std::string name = fs::current_path().string();
  EXPECT_NE(said.find(name + " is not a project folder"), std::string::npos) << said;
  EXPECT_NE(said.find("neither a data nor a default folder"), std::string::npos) << said;
  const std::vector<RecordedMessageBox> told = GetRecordedMessageBoxes();
  ASSERT_EQ(1u, told.size());
  EXPECT_EQ("エラー", told[0].caption);
  // The folder as the host writes it ("/", not the "\\" a Japanese font draws as a yen
  // sign), and the cure the terminal gives.
  const std::string text = "プロジェクトのフォルダではありません！\n" + Utf8ToCp932(name) +
                           "\nフォルダ「data」も「default」もありません。\n"
                           "新しいプロジェクトは quillmoor-make-project FOLDER で作れます。";
  EXPECT_EQ(text, told[0].text);
  const std::string report = TempFolder::ReadText("Report_Editor.txt");
  EXPECT_NE(report.find(Utf8ToCp932(name)), std::string::npos) << report;
  EXPECT_NE(report.find("フォルダ「data」も「default」もありません。"), std::string::npos) << report;
  ClearRecordedMessageBoxes();

  std::string error;
  ASSERT_EQ(1, MakeTestProject(&error)) << error;
  fs::remove_all("data");
  ScriptMessageBoxAnswers({IDNO});
  EXPECT_FALSE(PrepareProjectFolders());
  EXPECT_FALSE(fs::exists("data"));
  ScriptMessageBoxAnswers({IDYES});
  EXPECT_TRUE(PrepareProjectFolders());
  const std::vector<RecordedMessageBox> shown = GetRecordedMessageBoxes();
  ASSERT_EQ(2u, shown.size());
  for (const RecordedMessageBox& box : shown) EXPECT_EQ("デフォルトデータ作成の確認", box.caption);
  EXPECT_EQ(TempFolder::ReadBytes("default/System.dat"), TempFolder::ReadBytes("data/System.dat"));
  for (const char* made : {"e_data", "e_bmp", "user_data/rpl4", "data/stg4/old_ver", "data/work", "bmp/convert",
                           "bmp/hbt", "wave", "bgm"}) {
    EXPECT_TRUE(fs::is_directory(made)) << made;
  }
}

// A project that loads re-opens the configuration's stage; one that does not shows the
// file's message and the general one, and the configuration is saved without a stage.
TEST(EditorStart, ProjectLoadKeepsTheConfiguration) {
  TempFolder folder;
  Boxes boxes;
  std::string error;
  ASSERT_EQ(1, MakeTestProject(&error)) << error;
  ASSERT_TRUE(PrepareProjectFolders());
  EditConfig.SetDefault();
  EditConfig.m_strStagePath.Set("data\\stg4\\Default.stg4_691");
  EditConfig.m_nToolBarH = 30;
  EditConfig.m_nStatusBarH = 0x7FFFFFFF;  // damaged: the measured height stays
  ASSERT_EQ(1, EditConfig.Save(EDIT_CONFIG_PATH));
  EditConfig.SetDefault();
  const int statusBar = g_nStatusBarHeight;

  ASSERT_TRUE(LoadEditorProject());
  EXPECT_TRUE(GetRecordedMessageBoxes().empty());
  EXPECT_EQ(30, g_nToolBarHeight);
  EXPECT_EQ(statusBar, g_nStatusBarHeight);
  EXPECT_EQ(1, OpenStage().bOpen);
  EXPECT_STREQ("data\\stg4\\Default.stg4_691", OpenStage().strPath.GetStr());

  const std::string missing =
      " の読み込みに失敗しました！\nこのファイルが存在しない場合は「default」フォルダから「data」フォルダへ同名のファイ"
      "ルをコピーして下さい。";
  for (const char* file : {"data/PrjOption.dat", "data/database/Sound.dat"}) {
    SCOPED_TRACE(file);
    std::string shownPath = file;
    for (char& c : shownPath) c = c == '/' ? '\\' : c;
    fs::copy_file(file, std::string(file) + ".keep");
    fs::remove(file);
    ClearRecordedMessageBoxes();
    EXPECT_FALSE(LoadEditorProject());
    EXPECT_EQ((std::vector<std::string>{shownPath + missing, kLoadFailed}), Boxes::Texts());
    EXPECT_TRUE(StoredConfig().m_strStagePath.IsEmpty());
    EXPECT_EQ(30, StoredConfig().m_nToolBarH);
    fs::rename(std::string(file) + ".keep", file);
  }
  ReleaseProjectBitmaps();
}

// The end of a run keeps the open stage's path (empty when none is open) and the names of
// the common variables.
TEST(EditorStart, EndOfRunWritesConfigurationAndNames) {
  TempFolder folder;
  std::string error;
  ASSERT_EQ(1, MakeTestProject(&error)) << error;
  ASSERT_TRUE(PrepareProjectFolders());
  fs::remove("data/GValInfo.dat");
  OpenStage().bOpen = 1;
  OpenStage().strPath.Set("data\\stg4\\Default.stg4_691");
  g_GValInfo.resize(3);
  g_GValInfo[1].m_strName.Set("coins");
  ASSERT_TRUE(SaveEditorState());
  EXPECT_STREQ("data\\stg4\\Default.stg4_691", StoredConfig().m_strStagePath.GetStr());
  V<cValInfo> names;
  ASSERT_EQ(1, LoadGValInfo(names, "data\\GValInfo.dat"));
  ASSERT_EQ(3u, names.size());
  EXPECT_STREQ("coins", names[1].m_strName.GetStr());

  OpenStage().bOpen = 0;
  OpenStage().strPath.Set("");
  ASSERT_TRUE(SaveEditorState());
  EXPECT_TRUE(StoredConfig().m_strStagePath.IsEmpty());
}

namespace {

std::vector<std::string> g_devices;  // "open NAME" and "close NAME", in order

class cNamedDevice : public cMciDevice {
 public:
  explicit cNamedDevice(std::string name) : m_name(std::move(name)) { g_devices.push_back("open " + m_name); }
  ~cNamedDevice() override { g_devices.push_back("close " + m_name); }
  bool Play() override { return true; }
  void Stop() override {}
  void Pause() override {}
  void Rewind() override {}

 private:
  std::string m_name;
};

std::unique_ptr<cMciDevice> OpenExisting(const char* element, MciEnded, void*) {
  std::string host = element;
  for (char& c : host) c = c == '\\' ? '/' : c;
  if (!fs::exists(host)) return nullptr;
  return std::make_unique<cNamedDevice>(element);
}

}  // namespace

// The preview's device holds "wave\free.wav" while the editor runs (an empty entry when
// the file is missing) and is closed at the end, with the preview switched off.
TEST(EditorStart, SoundPreviewHoldsTheFreeWaveUntilTheEnd) {
  TempFolder folder;
  Boxes boxes;
  MciRegisterDriver("waveaudio", &OpenExisting);
  for (bool present : {true, false}) {
    SCOPED_TRACE(present);
    g_devices.clear();
    fs::create_directories("wave");
    if (present) {
      std::ofstream("wave/free.wav") << "RIFF";
    } else {
      fs::remove("wave/free.wav");
    }
    ASSERT_TRUE(StartEditorSound());
    EXPECT_TRUE(g_MciPlayer.m_bEnabled);
    EXPECT_TRUE(EditorBgm().IsInit());
    ASSERT_EQ(1u, g_MciPlayer.m_Device.size());
    EXPECT_EQ(present, g_MciPlayer.m_Device[0].wDeviceID != 0);
    ReleaseEditorSound();
    EXPECT_FALSE(g_MciPlayer.m_bEnabled);
    EXPECT_FALSE(EditorBgm().IsInit());
    const std::vector<std::string> want =
        present ? std::vector<std::string>{"open wave\\free.wav", "close wave\\free.wav"} : std::vector<std::string>{};
    EXPECT_EQ(want, g_devices);
  }
  EXPECT_TRUE(GetRecordedMessageBoxes().empty());
  MciRegisterDriver("waveaudio", nullptr);
}

// The pages' music test plays slot 0 of the editor's music manager: an extension other than
// mid or ogg is tried as Ogg Vorbis (then as MIDI), as the game plays it; a path without an
// extension or a missing file plays nothing and is said so.
TEST(EditorStart, MusicTestPlaysWhatTheGamePlays) {
  TempFolder folder;
  Boxes boxes;
  qm_audio::AudioSetFormat(44100, 2);
  MidiStreamSetTestSink([](void*, unsigned long long, DWORD) {}, nullptr);
  fs::create_directories("bgm");
  TempFolder::WriteBytes("bgm/tune.mid", MakeSmf(0, 96, {{0x00, 0x90, 0x3C, 0x40, 0x60, 0x80, 0x3C, 0x00}}));
  TempFolder::WriteBytes("bgm/tune.Ogg", EncodeOggSine(44100, 1, 4410, 441, 0.5f));
  ASSERT_TRUE(StartEditorSound());
  iMusicPlayer* const before = GetMusicPlayer();
  SetMusicPlayer(&EditorMusicPlayer());
  const struct {
    const char* file;
    int channel;  // what plays: 1 Ogg Vorbis, 2 MIDI, 0 nothing
  } rows[] = {{"bgm\\tune.mid", 2}, {"bgm\\tune.Ogg", 1}, {"bgm\\tune", 0}, {"bgm\\gone.mid", 0}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.file);
    ClearRecordedMessageBoxes();
    EXPECT_EQ(row.channel != 0, TestMusicFile(row.file));
    EXPECT_EQ(row.channel, EditorBgm().ChannelState(0));
    EXPECT_EQ(row.channel ? std::vector<std::string>{} : std::vector<std::string>{"読み込み失敗！"}, Boxes::Texts());
  }
  SetMusicPlayer(before);
  ReleaseEditorSound();
  MidiStreamSetTestSink(nullptr, nullptr);
}

#ifdef QM_SAMPLE_DIR
// The sample starts as any project: its data, bitmaps and sheets load without a message.
TEST(EditorStart, SampleProjectLoads) {
  TempFolder folder;
  Boxes boxes;
  fs::copy(QM_SAMPLE_DIR, fs::current_path(), fs::copy_options::recursive);
  fs::remove("e_data/EditConfig.dat");
  EditConfig.SetDefault();
  ASSERT_TRUE(PrepareProjectFolders());
  ASSERT_TRUE(LoadEditorProject());
  EXPECT_TRUE(GetRecordedMessageBoxes().empty());
  EXPECT_EQ(0, OpenStage().bOpen);
  EXPECT_GT(g_Database.m_vAnime.size(), 1u);
  EXPECT_NE(nullptr, EditorBmp()[EDBMP_SHEET_SHOT].lpBits);
  ReleaseProjectBitmaps();
}
#endif

#ifdef QM_SAMPLE_DIR
namespace {

std::string FileBytes(const fs::path& path) { return TempFolder::ReadText(path); }

}  // namespace

// Stages read and written again come out byte for byte: every stage of the sample, and a
// 512 x 512 stage of the sample's records where most cells are plain copies, some hold
// values of their own (a renamed block, an inheriting one) and some are blank.
TEST(EditorStart, StagesSaveBackByteForByte) {
  TempFolder folder;
  Boxes boxes;
  fs::copy(QM_SAMPLE_DIR, fs::current_path(), fs::copy_options::recursive);
  ASSERT_TRUE(PrepareProjectFolders());
  ASSERT_TRUE(LoadEditorProject());
  int stages = 0;
  for (const auto& entry : fs::directory_iterator("data/stg4")) {
    if (entry.path().extension() != ".stg4_691") continue;
    const std::string name = "data\\stg4\\" + entry.path().filename().string();
    cStage stage;
    ASSERT_TRUE(stage.Load(name.c_str())) << name;
    ASSERT_NE(stage.Save("data\\stg4\\again.stg4_691"), 0) << name;
    EXPECT_EQ(FileBytes("data/stg4/again.stg4_691"), FileBytes(entry.path())) << name;
    fs::remove("data/stg4/again.stg4_691");
    ++stages;
  }
  EXPECT_GT(stages, 1);

  cStage meadow;
  ASSERT_TRUE(meadow.Load("data\\stg4\\Meadow.stg4_691"));
  cEdBlock block;
  for (size_t i = 0; i < meadow.m_vBlock.size(); ++i) {
    if (meadow.m_vBlock[i].m_sGraphic) block = meadow.m_vBlock[i];
  }
  cEdBlock renamed = block;
  renamed.m_strName = "端";
  cEdBlock inheriting = block;
  inheriting.m_cInheritKind = INHERIT_STAGE;
  inheriting.m_sInheritNum = 1;
  inheriting.m_bbInherit.At(0) = 1;
  cStage large;
  large.CopySettings(meadow, 1);
  ASSERT_TRUE(large.SetSize(512, 512, 0, 0));
  for (int y = 0; y < 512; ++y) {
    for (int x = 0; x < 512; ++x) {
      if ((x * 7 + y) % 97 == 0) continue;
      large.m_vBlock.At(large.CellIndex(x, y)) = x == 511 ? renamed : y == 300 ? inheriting : block;
    }
  }
  ASSERT_NE(large.Save("data\\stg4\\Large.stg4_691"), 0);
  const std::string saved = FileBytes("data/stg4/Large.stg4_691");
  cStage again;
  ASSERT_TRUE(again.Load("data\\stg4\\Large.stg4_691"));
  const cStage& read = again;
  EXPECT_EQ(read.m_vBlock[static_cast<size_t>(read.CellIndex(511, 5))].m_strName, cStr("端"));
  EXPECT_EQ(read.m_vBlock[static_cast<size_t>(read.CellIndex(5, 300))].m_cInheritKind, INHERIT_STAGE);
  EXPECT_EQ(read.m_vBlock[0].m_sGraphic, 0);
  ASSERT_NE(again.Save("data\\stg4\\Large.stg4_691"), 0);
  EXPECT_EQ(FileBytes("data/stg4/Large.stg4_691"), saved);
  EXPECT_TRUE(GetRecordedMessageBoxes().empty());
  ReleaseProjectBitmaps();
}
#endif
