// A project made from the records' defaults loads completely and saves the same bytes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "data/global/globals.h"
#include "data/paths/paths.h"
#include "data/system/gvalinfo.h"
#include "game/state/systemini.h"
#include "platform/core/files.h"
#include "platform/core/msgbox.h"
#include "support/child_process.h"
#include "support/project_folder.h"
#include "support/scoped_echo.h"
#include "support/small_file_system.h"
#include "support/temp_folder.h"
#include "support/unwritable.h"
#include "support/wait_until.h"
#include "tools/make_project/project_maker.h"

TEST(ProjectMaker, NewProjectLoadsAndSavesTheSameBytes) {
  TempFolder dir;
  std::string error;
  ASSERT_EQ(1, MakeProject(&error)) << error;
  for (const char* file : {"data/System.dat", "data/PrjOption.dat", "data/CommonPalette.cplt4", "data/GValInfo.dat",
                           "data/WorldMap.dat", "data/database/Anime.dat", "data/database/Bgm.dat",
                           "data/stg4/Default.stg4_691", "default/System.dat", "default/stg4/Default.stg4_691"}) {
    EXPECT_TRUE(std::filesystem::is_regular_file(file)) << file;
  }
  for (const char* folder : {"data/work", "data/plt4", "user_data/story", "e_data", "bmp", "wave", "bgm"}) {
    EXPECT_TRUE(std::filesystem::is_directory(folder)) << folder;
  }
  auto made = TempFolder::ReadTree("data");
  EXPECT_EQ(4u + 4u + 256u * 12u, made["data/GValInfo.dat"].size());  // 256 unnamed common variables

  cStr failed;
  ASSERT_EQ(1, LoadProjectData(&failed)) << failed.c_str();
  cStage stage;
  ASSERT_EQ(1, stage.Load("data\\stg4\\Default.stg4_691"));
  ASSERT_EQ(1, SaveProjectData());
  ASSERT_EQ(1, stage.Save("data\\stg4\\Default.stg4_691"));
  EXPECT_EQ(made, TempFolder::ReadTree("data"));

  // A second run refuses to overwrite the project.
  EXPECT_EQ(0, MakeProject(&error));
  EXPECT_EQ(made, TempFolder::ReadTree("data"));
}

TEST(ProjectMaker, DefaultFolderRecreatesTheData) {
  TempFolder dir;
  std::string error;
  ASSERT_EQ(1, MakeProject(&error)) << error;
  auto made = TempFolder::ReadTree("data");
  std::filesystem::remove_all("data");
  ScopedMessageBoxEcho quietBoxes(false);
  ScriptMessageBoxAnswers({IDYES});
  EXPECT_EQ(1, CreateDefaultData(nullptr));
  ClearRecordedMessageBoxes();
  std::filesystem::create_directories("data/work");
  std::filesystem::create_directories("data/stg4/old_ver");
  EXPECT_EQ(made, TempFolder::ReadTree("data"));
  cStr failed;
  EXPECT_EQ(1, LoadProjectData(&failed)) << failed.c_str();
}

TEST(ProjectMaker, DamagedFileIsNamed) {
  TempFolder dir;
  std::string error;
  ASSERT_EQ(1, MakeProject(&error)) << error;
  TempFolder::WriteBytes("data/System.dat", {0xB3, 0x02, 0x00, 0x00, 0x05});
  cStr failed;
  EXPECT_EQ(0, LoadProjectData(&failed));
  EXPECT_STREQ("data\\System.dat", failed.c_str());
}

// The files before the damaged one were read into their objects; the damaged file's
// object and those after it keep what they held.
TEST(ProjectMaker, LoadStopsAtTheDamagedFileAndKeepsTheRest) {
  TempFolder dir;
  std::string error;
  ASSERT_EQ(1, MakeProject(&error)) << error;
  ASSERT_TRUE(CopyFolderTree("data", "pristine"));
  cGlobalData& g = GlobalData();
  // On disk: what the load is to bring in before the damaged file.
  g.m_GValInfo.At(0).m_strName = "on disk";
  ASSERT_EQ(1, WriteGValInfoFile(g.m_GValInfo, g_strGValInfoFile.c_str()));
  g.m_Database.m_vBgm.resize(3);
  ASSERT_EQ(1, g.m_Database.Save());
  // In memory: marks that only a read would replace.
  g.m_GValInfo.At(0).m_strName = "in memory";
  g.m_Database.m_vBgm.resize(1);
  g.m_SystemData.m_nScorePer1Up = 4321;
  const size_t blocks = g.m_CommonPalette.m_vBlock.size() + 1;
  g.m_CommonPalette.m_vBlock.resize(blocks);
  g.m_PrjOption.m_strExePath = "in memory";
  g.m_WorldMap.m_strName = "in memory";
  TempFolder::WriteBytes("data/System.dat", {0xB3, 0x02, 0x00, 0x00, 0x05});

  cStr failed;
  EXPECT_EQ(0, LoadProjectData(&failed));
  EXPECT_STREQ("data\\System.dat", failed.c_str());
  EXPECT_STREQ("on disk", g.m_GValInfo.At(0).m_strName.c_str());
  EXPECT_EQ(3u, g.m_Database.m_vBgm.size());
  EXPECT_EQ(4321, g.m_SystemData.m_nScorePer1Up);  // the damaged file's object as it was
  EXPECT_EQ(blocks, g.m_CommonPalette.m_vBlock.size());
  EXPECT_STREQ("in memory", g.m_PrjOption.m_strExePath.c_str());
  EXPECT_STREQ("in memory", g.m_WorldMap.m_strName.c_str());

  // Later tests make projects from the global objects: put the new project's back.
  DeleteFolderTree("data");
  ASSERT_TRUE(CopyFolderTree("pristine", "data"));
  ASSERT_EQ(1, LoadProjectData(&failed)) << failed.c_str();
}

// A second project made in the same program is a new project too: what the program held
// in between does not leak into it.
TEST(ProjectMaker, StartsFromTheDefaultsEveryTime) {
  std::map<std::string, std::vector<unsigned char>> first;
  {
    TempFolder dir;
    std::string error;
    ASSERT_EQ(1, MakeProject(&error, false)) << error;
    first = TempFolder::ReadTree("data");
  }
  cGlobalData& g = GlobalData();
  g.m_CommonPalette.m_vChara.resize(5);
  g.m_WorldMap.m_strName = "changed";
  g.m_SystemData.m_nScorePer1Up = 4321;
  g.m_Stage.m_strName = "changed";
  TempFolder dir;
  std::string error;
  ASSERT_EQ(1, MakeProject(&error, false)) << error;
  EXPECT_EQ(first, TempFolder::ReadTree("data"));
}

// The game reads "System.ini" at every start and shows an error box when it is missing:
// a new project has one, read to its end, that draws with Direct3D without asking at
// start-up, plays in a window and keeps the other keys' defaults.
TEST(ProjectMaker, WritesTheSystemIniTheGameReads) {
  TempFolder dir;
  std::string error;
  ASSERT_EQ(1, MakeProject(&error, false)) << error;
  const auto& keys = GlobalData().m_SystemData.m_vIniKey;
  SYSTEMINI defaults{}, ini{};
  SetSystemIniDefaults(&defaults, keys);
  SetSystemIniDefaults(&ini, keys);
  ASSERT_EQ(1, LoadSystemIni("System.ini", &ini, keys));
  EXPECT_EQ(1, ini.nWindowMode);
  EXPECT_EQ(1, ini.nDirect3D);
  ini.nWindowMode = defaults.nWindowMode;
  ini.nDirect3D = defaults.nDirect3D;
  EXPECT_EQ(0, std::memcmp(&ini, &defaults, sizeof ini));
}

namespace {

// Every entry under the folder as it stands, links never followed: files with their
// permissions and bytes, folders with their permissions and a trailing slash, links with
// what they name, so that anything made, changed or left behind shows.
std::map<std::string, std::string> Entries(const std::filesystem::path& folder) {
  namespace fs = std::filesystem;
  std::map<std::string, std::string> entries;
  for (const auto& e : fs::recursive_directory_iterator(folder)) {
    const std::string name = e.path().lexically_relative(folder).string();
    const fs::file_status st = e.symlink_status();
    const std::string mode = std::to_string(static_cast<unsigned>(st.permissions())) + " ";
    if (fs::is_symlink(st)) {
      entries[name] = "link to " + fs::read_symlink(e.path()).string();
    } else if (fs::is_directory(st)) {
      entries[name + "/"] = mode;
    } else {
      entries[name] = mode + TempFolder::ReadText(e.path());
    }
  }
  return entries;
}

}  // namespace

// A write that fails part-way (a full disk, a quota) is told with the system's reason, and
// what the run made goes again, whatever was in the folder before stays as it was: a
// second run, with room again, makes the whole project.
TEST(ProjectMaker, AFailedWriteIsToldWithItsReasonAndLeavesNothingOfItsOwn) {
  const struct {
    const char* name;
    bool media;
    int writeError, commitError;
    const char* says;  // what the message starts with
  } cases[] = {
      {"a full disk at the media", true, ENOSPC, 0, "cannot write bmp\\"},
      {"a full disk at the data files", false, ENOSPC, 0, "cannot write the data files"},
      {"a quota met as the media are kept", true, 0, EDQUOT, "cannot write bmp\\"},
  };
  for (const auto& c : cases) {
    TempFolder dir;
    // The person's own things: a file, a folder of the project's and a picture in it.
    TempFolder::WriteBytes("notes.txt", {'m', 'i', 'n', 'e'});
    std::filesystem::create_directory("bmp");
    TempFolder::WriteBytes("bmp/mine.bmp", {'B', 'M'});
    const auto before = Entries(".");
    InjectAtomicWriteErrorForTests(c.writeError);
    InjectAtomicCommitErrorForTests(c.commitError);
    std::string error;
    const int made = MakeProject(&error, c.media);
    InjectAtomicWriteErrorForTests(0);
    InjectAtomicCommitErrorForTests(0);
    EXPECT_EQ(0, made) << c.name;
    EXPECT_EQ(0u, error.rfind(c.says, 0)) << c.name << ": " << error;
    const std::string reason = std::strerror(c.writeError ? c.writeError : c.commitError);
    EXPECT_EQ(error.size() - reason.size() - 2, error.rfind(": " + reason)) << c.name << ": " << error;
    EXPECT_EQ(before, Entries(".")) << c.name;
    ASSERT_EQ(1, MakeProject(&error, c.media)) << c.name << ": " << error;
    EXPECT_TRUE(std::filesystem::is_regular_file("default/System.dat")) << c.name;
  }
}

#ifdef QM_MAKE_PROJECT_PROGRAM
namespace {

// Runs the project maker with the arguments (shell words) in the current folder, started
// as launcher says; its exit code, and what it wrote to its standard output and error in
// *out (kept beside the folder).
int RunMaker(const std::string& args, std::string* out, std::vector<std::string> launcher = {}) {
  const std::filesystem::path log = std::filesystem::current_path().parent_path() / "maker_out.txt";
  launcher.push_back(QM_MAKE_PROJECT_PROGRAM);
  const std::string command = unwritable::ShellCommand(launcher) + " " + args + " > '" + log.string() + "' 2>&1";
  const int status = std::system(command.c_str());
  std::ifstream in(log);
  std::stringstream text;
  text << in.rdbuf();
  *out = text.str();
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

// The program stands beside the game and the editor; --help says how to use it, a wrong
// command line is refused with a message and exit code 2 and makes nothing, a folder is
// made into a project the editor opens.
TEST(ProjectMakerProgram, HelpWrongCommandLinesAndAProject) {
  EXPECT_TRUE(
      std::filesystem::equivalent(std::filesystem::path(QM_MAKE_PROJECT_PROGRAM).parent_path(), QM_PROGRAM_DIR));
  std::string out;
  EXPECT_EQ(0, RunMaker("--help", &out));
  EXPECT_NE(out.find("usage:"), std::string::npos) << out;
  EXPECT_NE(out.find("quillmoor-editor --project FOLDER"), std::string::npos) << out;
  EXPECT_NE(out.find("Nothing of yours is written over"), std::string::npos) << out;
  // Every line fits a terminal of 80 columns, the program named as a person runs it.
  std::istringstream help(out);
  for (std::string line; std::getline(help, line);) {
    if (const size_t at = line.find(QM_MAKE_PROJECT_PROGRAM); at != std::string::npos) {
      line.replace(at, std::strlen(QM_MAKE_PROJECT_PROGRAM), "quillmoor-make-project");
    }
    EXPECT_LE(line.size(), 80u) << line;
  }
  TempFolder dir;
  std::filesystem::create_directory("work");
  std::filesystem::current_path("work");
  // Each refusal names the argument at fault.
  const struct {
    const char* args;
    const char* says;
  } wrong[] = {
      {"", "no project folder given"},
      {"one two", "one project folder only: two is a second one"},
      {"--frobnicate", "unknown option --frobnicate"},
      {"--bogus game", "unknown option --bogus"},
      {"-x", "unknown option -x"},
      {"''", "argument 1 is empty: a project folder needs a name"},
      {"game ''", "argument 2 is empty: a project folder needs a name"},
      {"game --help", "--help takes no other argument"},
  };
  for (const auto& c : wrong) {
    EXPECT_EQ(2, RunMaker(c.args, &out)) << c.args;
    EXPECT_NE(out.find(std::string("quillmoor-make-project: ") + c.says + "\n"), std::string::npos)
        << c.args << ": " << out;
    EXPECT_NE(out.find("usage:"), std::string::npos) << c.args << ": " << out;
  }
  EXPECT_TRUE(std::filesystem::is_empty(".")) << "a wrong command line made something";
  EXPECT_EQ(0, RunMaker("game", &out)) << out;
  for (const char* made : {"game/data/System.dat", "game/default/System.dat", "game/System.ini", "game/bmp"}) {
    EXPECT_TRUE(std::filesystem::exists(made)) << made;
  }
  // A second run leaves the project as it is.
  EXPECT_EQ(1, RunMaker("game", &out));
  EXPECT_NE(out.find("already holds a project"), std::string::npos) << out;
}

// A folder that holds no project but a file, a link or a folder at a name the maker would
// write (in the case it stands in) is left as it was, the file a link names too: the run
// writes nothing, names what stands in its way, the first few of many, and ends with 1.
TEST(ProjectMakerProgram, NothingOfThePersonsIsWrittenOver) {
  namespace fs = std::filesystem;
  TempFolder dir;
  fs::create_directory("work");
  fs::current_path("work");
  const auto write = [](const char* path) {
    fs::create_directories(fs::path(path).parent_path().empty() ? "." : fs::path(path).parent_path());
    std::ofstream(path) << "the person's own " << path;
  };
  const std::vector<std::string> many = {"System.ini",    "bmp/Window.bmp",        "bmp/Title.bmp",
                                         "bmp/Block.bmp", "e_bmp/ToolBar_Pen.bmp", "bgm/Title.ogg"};
  const struct {
    const char* what;
    std::function<void()> make;
    std::vector<std::string> names;
  } cases[] = {
      {"a file", [&] { write("mine/System.ini"); }, {"System.ini"}},
      {"a picture in a folder of the project's", [&] { write("mine/bmp/Window.bmp"); }, {"bmp/Window.bmp"}},
      {"a file in another case", [&] { write("mine/BGM/title.OGG"); }, {"BGM/title.OGG"}},
      {"a link to a file elsewhere",
       [&] {
         write("elsewhere.bmp");
         fs::create_directories("mine/e_bmp");
         fs::create_symlink("../../elsewhere.bmp", "mine/e_bmp/ToolBar_Pen.bmp");
       },
       {"e_bmp/ToolBar_Pen.bmp"}},
      {"a link that names nothing",
       [&] {
         fs::create_directories("mine/bmp");
         fs::create_symlink("../nowhere.bmp", "mine/bmp/Title.bmp");
       },
       {"bmp/Title.bmp"}},
      {"a folder at a file's name", [&] { write("mine/System.ini/notes.txt"); }, {"System.ini"}},
      {"a file at a folder's name", [&] { write("mine/wave"); }, {"wave"}},
      {"a file at the data folder's name", [&] { write("mine/data"); }, {"data"}},
      {"many",
       [&] {
         for (const std::string& name : many) write(("mine/" + name).c_str());
       },
       many},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    write("mine/notes.txt");
    c.make();
    const auto before = Entries(".");
    std::string out;
    EXPECT_EQ(1, RunMaker("mine", &out)) << out;
    EXPECT_EQ(before, Entries("."));
    EXPECT_EQ(0u, out.rfind("mine: already exists: ", 0)) << out;
    size_t named = 0;
    for (const std::string& name : c.names) {
      named += out.find(name) != std::string::npos;
      EXPECT_EQ(out.find(name), out.rfind(name)) << name << " is named more than once: " << out;
    }
    if (c.names.size() <= 5) {
      EXPECT_EQ(named, c.names.size()) << out;
      EXPECT_EQ(out.find("more"), std::string::npos) << out;
    } else {
      EXPECT_EQ(named, 5u) << out;
      EXPECT_NE(out.find(", ... and " + std::to_string(c.names.size() - 5) + " more"), std::string::npos) << out;
    }
    EXPECT_EQ(1, std::count(out.begin(), out.end(), '\n')) << out;
    fs::remove_all("mine");
    fs::remove("elsewhere.bmp");
  }
}

// A folder the game and the editor save into, linked out of the project folder (directly,
// or through its parent), is refused before anything is written, named with the reason:
// the programs would refuse every save into it. A link at such a folder to one inside the
// project, and a media folder linked anywhere, make a project whose saves go through.
TEST(ProjectMakerProgram, AFolderTheProgramsSaveIntoMayLinkOnlyInsideTheProject) {
  namespace fs = std::filesystem;
  TempFolder dir;
  fs::create_directories("elsewhere/user_data/story");
  fs::create_directory("elsewhere/bmp");
  const struct {
    const char* what;
    std::function<void()> link;
    const char* named;  // the folder the refusal names; null: a project is made
  } cases[] = {
      {"user_data linked out", [] { fs::create_directory_symlink("../elsewhere/user_data", "mine/user_data"); },
       "user_data"},
      {"a folder in user_data linked out",
       [] {
         fs::create_directory("mine/user_data");
         fs::create_directory_symlink("../../elsewhere/user_data/story", "mine/user_data/story");
       },
       "user_data/story"},
      {"e_data linked out", [] { fs::create_directory_symlink("../elsewhere/bmp", "mine/e_data"); }, "e_data"},
      {"user_data linked inside",
       [] {
         fs::create_directory("mine/kept");
         fs::create_directory_symlink("kept", "mine/user_data");
       },
       nullptr},
      {"bmp linked out", [] { fs::create_directory_symlink("../elsewhere/bmp", "mine/bmp"); }, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::create_directory("mine");
    c.link();
    const auto before = Entries(".");
    std::string out;
    if (c.named) {
      EXPECT_EQ(1, RunMaker("mine", &out)) << out;
      EXPECT_EQ(before, Entries("."));
      EXPECT_EQ(0u, out.rfind(std::string("mine: ") + c.named + ": a symbolic link that leads out of the project", 0))
          << out;
    } else {
      EXPECT_EQ(0, RunMaker("mine", &out)) << out;
      const ScopedProjectFolder project("mine");
      EXPECT_TRUE(WriteFileAtomic("mine\\user_data\\Window.dat", "new", 3));
    }
    fs::remove_all("mine");
  }
}

// A folder it cannot make, or make a project in, is refused with the system's reason and
// the folder at fault, whoever runs it (root too: the permissions bind it here).
TEST(ProjectMakerProgram, AFolderItCannotMakeIsRefusedWithTheSystemsReason) {
  TempFolder dir;
  std::filesystem::create_directory("work");
  std::filesystem::current_path("work");
  std::ofstream("afile") << "not a folder";
  std::filesystem::create_directory("locked");
  const unwritable::ReadOnlyTree locked("locked");
  const std::string longName(600, 'x');
  const struct {
    std::string args;
    std::string says;
  } cases[] = {
      {"afile", "quillmoor-make-project: cannot create the folder afile: " + std::string(std::strerror(EEXIST))},
      {"locked/game",
       "quillmoor-make-project: cannot create the folder locked/game: " + std::string(std::strerror(EACCES))},
      {longName, "quillmoor-make-project: cannot create the folder " + longName + ": " +
                     std::string(std::strerror(ENAMETOOLONG))},
      {"no/such/game",
       "quillmoor-make-project: cannot create the folder no/such/game: " + std::string(std::strerror(ENOENT))},
      {"locked", "locked: cannot create the folder data: " + std::string(std::strerror(EACCES))},
      {"closed", "quillmoor-make-project: cannot enter the folder closed: " + std::string(std::strerror(EACCES))},
  };
  // An empty folder of the person's that cannot be entered stays where it is.
  std::filesystem::create_directory("closed");
  std::filesystem::permissions("closed", std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  std::string out;
  for (const auto& c : cases) {
    EXPECT_EQ(1, RunMaker(c.args, &out, unwritable::Launcher())) << c.args;
    EXPECT_NE(out.find(c.says + "\n"), std::string::npos) << c.args << ": " << out;
  }
  EXPECT_TRUE(std::filesystem::is_empty("locked"));
  EXPECT_TRUE(std::filesystem::is_directory("closed"));
  std::filesystem::permissions("closed", std::filesystem::perms::owner_all);
}

// A write the system refuses part-way (here past a file-size limit, as on a full disk)
// is told with the system's reason; the run leaves nothing of its own, the folder it made
// neither, and a second run makes the project.
TEST(ProjectMakerProgram, AFailedWriteLeavesNothingAndASecondRunMakesTheProject) {
  TempFolder dir;
  std::filesystem::create_directory("work");
  std::filesystem::current_path("work");
  std::filesystem::create_directory("mine");
  TempFolder::WriteBytes("mine/notes.txt", {'m', 'i', 'n', 'e'});
  const std::vector<std::string> limit = {"prlimit", "--fsize=4096", "--"};
  std::string out;
  for (const char* folder : {"game", "mine"}) {
    const auto before = Entries(".");
    EXPECT_EQ(1, RunMaker(folder, &out, limit)) << folder << ": " << out;
    const std::string says = std::string(folder) + ": cannot write ";
    EXPECT_EQ(0u, out.rfind(says, 0)) << folder << ": " << out;
    EXPECT_NE(out.find(": " + std::string(std::strerror(EFBIG)) + "\n"), std::string::npos) << folder << ": " << out;
    EXPECT_EQ(before, Entries(".")) << folder;
    EXPECT_EQ(0, RunMaker(folder, &out)) << folder << ": " << out;
    EXPECT_TRUE(std::filesystem::is_regular_file(std::string(folder) + "/default/System.dat")) << folder;
  }
  EXPECT_TRUE(std::filesystem::is_regular_file("mine/notes.txt"));
}

// A run that fails late, at the copy into default (the disk fills as it copies), is told
// with the system's reason and leaves nothing of its own: not the data files, media and
// System.ini it wrote before, nor the folder it made. The project goes onto a small file
// system with room for all of it but half of default.
TEST(ProjectMakerProgram, ARunThatFailsAtTheCopyIntoDefaultLeavesNothingOfItsOwn) {
  namespace fs = std::filesystem;
  TempFolder dir;
  fs::create_directory("work");
  fs::current_path("work");
  std::string out;
  ASSERT_EQ(0, RunMaker("whole", &out)) << out;
  // What the project takes on a file system that keeps files in pages of 4 KiB.
  const auto pages = [](const fs::path& folder) {
    uintmax_t bytes = 0;
    for (const auto& e : fs::recursive_directory_iterator(folder)) {
      if (e.is_regular_file()) bytes += (e.file_size() + 4095) / 4096 * 4096;
    }
    return bytes;
  };
  const uintmax_t defaults = pages("whole/default");
  const uintmax_t room = pages("whole") - defaults + defaults / 2 + 4096;
  fs::current_path(dir.Path());
  SmallFileSystem small(dir.Path() / "small", (room + 4095) / 4096 * 4096);
  if (!small.Mounted()) GTEST_SKIP() << "no small file system can be mounted here (needs root)";
  fs::current_path("small");
  fs::create_directory("mine");
  TempFolder::WriteBytes("mine/notes.txt", {'m', 'i', 'n', 'e'});
  for (const char* folder : {"game", "mine"}) {
    SCOPED_TRACE(folder);
    const auto before = Entries(".");
    EXPECT_EQ(1, RunMaker(folder, &out)) << out;
    EXPECT_EQ(std::string(folder) + ": cannot create the default folder: " + std::strerror(ENOSPC) + "\n", out);
    EXPECT_EQ(before, Entries("."));
  }
}

namespace {

// A run of the maker beside a person's program, as RunMakerBeside tells it.
struct sRunBeside {
  bool acted = false;  // the person's program acted while the run was stopped mid-way
  bool ended = false;  // the run ended within the deadline
  int status = 0;      // its wait status
  std::string out;     // what it wrote to its standard output and error
};

// Entries as a failure shows them: a long file by its first bytes, size and hash.
std::map<std::string, std::string> Shown(std::map<std::string, std::string> entries) {
  for (auto& [name, entry] : entries) {
    if (entry.size() > 64) {
      entry = entry.substr(0, 24) + "... (" + std::to_string(entry.size()) + " bytes, hash " +
              std::to_string(std::hash<std::string>()(entry)) + ")";
    }
  }
  return entries;
}

// Whether a folder holds a folder.
bool HoldsAFolder(const std::filesystem::path& folder) {
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(folder, ec)) {
    if (e.is_directory(ec)) return true;
  }
  return false;
}

// Waits for the run's first folder in the project folder, watched from the moment the
// folder is there (the run makes it when it is missing); false when the run ended first or
// the deadline passed.
bool WaitForTheRunsFirstFolder(const std::string& folder, ChildProcess& child, sRunBeside& run) {
  const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  const bool there = std::filesystem::is_directory(folder);
  int project = there ? inotify_add_watch(watch, folder.c_str(), IN_CREATE) : -1;
  const int parent = there ? -1 : inotify_add_watch(watch, ".", IN_CREATE);
  bool seen = false;
  WaitUntil(
      kWaitDeadlineMs * 2,
      [&] {
        pollfd ready{watch, POLLIN, 0};
        poll(&ready, 1, 10);
        alignas(inotify_event) char events[4096];
        const ssize_t n = read(watch, events, sizeof events);
        for (ssize_t at = 0; at < n && !seen;) {
          const auto* e = reinterpret_cast<const inotify_event*>(events + at);
          at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
          if (e->wd == parent && (e->mask & IN_ISDIR) && folder == e->name) {
            project = inotify_add_watch(watch, folder.c_str(), IN_CREATE);
            seen = HoldsAFolder(folder);  // made before the watch was
          } else if (e->wd == project && (e->mask & IN_ISDIR)) {
            seen = true;
          }
        }
        return seen || (run.ended = child.Ended(run.status));
      },
      1);
  close(watch);
  return seen;
}

// Runs the maker on folder (in the current folder) while a person's program acts in it: the
// moment the run makes its first folder in the project folder, the run is stopped, act makes
// the person's things, and the run goes on; so they come while the run is in the middle of
// its work, every time.
sRunBeside RunMakerBeside(const std::string& folder, const std::function<void()>& act) {
  sRunBeside run;
  const std::string log = (std::filesystem::current_path().parent_path() / "maker_out.txt").string();
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&files, 1, 2);
  std::string program = QM_MAKE_PROJECT_PROGRAM;
  std::string argument = folder;
  char* argv[] = {program.data(), argument.data(), nullptr};
  pid_t pid = -1;
  const bool spawned = posix_spawn(&pid, program.c_str(), &files, nullptr, argv, environ) == 0;
  posix_spawn_file_actions_destroy(&files);
  ChildProcess child(spawned ? pid : -1);
  if (spawned && WaitForTheRunsFirstFolder(folder, child, run)) {
    siginfo_t stopped{};
    kill(pid, SIGSTOP);
    // Stopped, or ended before the stop came (left to be collected below).
    waitid(P_PID, static_cast<id_t>(pid), &stopped, WSTOPPED | WEXITED | WNOWAIT);
    run.acted = stopped.si_code == CLD_STOPPED;
    if (run.acted) act();
    kill(pid, SIGCONT);
  }
  if (spawned && !run.ended) run.ended = WaitUntil(kWaitDeadlineMs * 2, [&] { return child.Ended(run.status); });
  run.out = TempFolder::ReadText(log);
  return run;
}

// A file of the person's, made where nothing stands at its name (it never replaces one of
// the run's either); false when it could not be made so.
bool PersonsFile(const std::filesystem::path& path) {
  std::error_code ec;
  std::filesystem::create_directories(path.parent_path(), ec);
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  const std::string text = "the person's own " + path.filename().string();
  const bool written = fd >= 0 && write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  if (fd >= 0) close(fd);
  return written;
}

}  // namespace

// A file, a link or a folder of the person's that comes at a name the run writes while it
// runs is never replaced: the run stops with exit code 1 and names it, and takes away
// everything of its own, so that what is left is exactly what the person had and made,
// byte for byte. Each comes the moment the run makes its first folder in the project
// folder, which is the person's own (holding notes.txt) or one the run made.
TEST(ProjectMakerProgram, WhatComesWhileItRunsIsNeverReplacedAndTheRunTakesAwayOnlyItsOwn) {
  namespace fs = std::filesystem;
  using Act = std::function<bool(const fs::path&)>;
  const struct {
    const char* what;
    const char* folder;  // "mine": the person's, holding notes.txt; "game": the run makes it
    const char* name;    // what the run names
    Act act;
  } cases[] = {
      {"a file at System.ini", "mine", "System.ini", [](const fs::path& p) { return PersonsFile(p / "System.ini"); }},
      {"a picture in a bmp folder the person makes", "game", "bmp/Title.bmp",
       [](const fs::path& p) { return PersonsFile(p / "bmp/Title.bmp"); }},
      {"the last tune", "mine", "bgm/Title.ogg", [](const fs::path& p) { return PersonsFile(p / "bgm/Title.ogg"); }},
      {"a link that names nothing", "mine", "e_bmp/ToolBar_Pen.bmp",
       [](const fs::path& p) {
         std::error_code ec;
         fs::create_directories(p / "e_bmp", ec);
         fs::create_symlink("../nowhere.bmp", p / "e_bmp/ToolBar_Pen.bmp", ec);
         return !ec;
       }},
      {"a file at a folder's name", "mine", "wave", [](const fs::path& p) { return PersonsFile(p / "wave"); }},
      {"a file at default", "game", "default", [](const fs::path& p) { return PersonsFile(p / "default"); }},
      {"a folder at default", "mine", "default",
       [](const fs::path& p) { return mkdir((p / "default").c_str(), 0755) == 0 && PersonsFile(p / "default/a.txt"); }},
      {"a file at data", "mine", "data", [](const fs::path& p) { return PersonsFile(p / "data"); }},
  };
  TempFolder dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // What the person has and makes, as it is to be left: made beside, in "expected".
    for (const char* top : {"work", "expected"}) {
      fs::remove_all(dir.Path() / top);
      fs::create_directory(dir.Path() / top);
      if (std::string(c.folder) == "mine") {
        ASSERT_TRUE(PersonsFile(dir.Path() / top / "mine/notes.txt"));
      }
    }
    if (std::string(c.folder) == "game") {
      ASSERT_EQ(0, mkdir((dir.Path() / "expected/game").c_str(), 0755));
    }
    ASSERT_TRUE(c.act(dir.Path() / "expected" / c.folder));
    fs::current_path(dir.Path() / "work");
    const sRunBeside run = RunMakerBeside(c.folder, [&] { EXPECT_TRUE(c.act(c.folder)) << "taken by the run"; });
    fs::current_path(dir.Path());
    EXPECT_TRUE(run.acted);
    ASSERT_TRUE(run.ended) << "the run did not end";
    EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 1) << run.status << ": " << run.out;
    EXPECT_EQ(0u, run.out.rfind(std::string(c.folder) + ": already exists: " + c.name + " (", 0)) << run.out;
    EXPECT_EQ(1, std::count(run.out.begin(), run.out.end(), '\n')) << run.out;
    EXPECT_EQ(Shown(Entries("expected")), Shown(Entries("work")));
  }
}

// A folder of the person's on another file system (a link to it at bmp) gets the pictures
// as copies, each made where nothing stands at its name: one that comes there while the
// run runs stays as it is, and the run leaves nothing of its own there; with nothing in
// the way, the pictures there are those of a project made on one file system.
TEST(ProjectMakerProgram, AFolderOnAnotherFileSystemGetsNewFilesOnly) {
  namespace fs = std::filesystem;
  TempFolder dir;
  SmallFileSystem other(dir.Path() / "other", size_t{64} << 20);
  if (!other.Mounted()) GTEST_SKIP() << "no file system of its own can be mounted here (needs root)";
  fs::create_directories(dir.Path() / "work/mine");
  fs::create_directory(dir.Path() / "other/bmp");
  fs::create_directory_symlink("../../other/bmp", dir.Path() / "work/mine/bmp");
  ASSERT_TRUE(PersonsFile(dir.Path() / "work/mine/notes.txt"));
  fs::current_path(dir.Path() / "work");
  const auto mine = Entries("mine");
  const sRunBeside run = RunMakerBeside("mine", [&] { EXPECT_TRUE(PersonsFile(dir.Path() / "other/bmp/Title.bmp")); });
  EXPECT_TRUE(run.acted);
  ASSERT_TRUE(run.ended) << "the run did not end";
  EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 1) << run.status << ": " << run.out;
  EXPECT_EQ(0u, run.out.rfind("mine: already exists: bmp/Title.bmp (", 0)) << run.out;
  EXPECT_EQ(Shown(mine), Shown(Entries("mine")));
  const std::map<std::string, std::string> persons = {{"Title.bmp", "420 the person's own Title.bmp"}};  // 0644
  EXPECT_EQ(persons, Shown(Entries(dir.Path() / "other/bmp")));

  fs::remove(dir.Path() / "other/bmp/Title.bmp");
  std::string out;
  ASSERT_EQ(0, RunMaker("mine", &out)) << out;
  ASSERT_EQ(0, RunMaker("plain", &out)) << out;
  EXPECT_EQ(Shown(Entries("plain/bmp")), Shown(Entries(dir.Path() / "other/bmp")));
}
#endif
