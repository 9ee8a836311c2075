#include "tools/make_project/project_maker.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "data/global/globals.h"
#include "data/paths/paths.h"
#include "data/system/gvalinfo.h"
#include "platform/core/files.h"
#include "runtime/base/helpers.h"
#include "tools/make_project/media/media.h"

namespace {

// Folders of a project; the data files of "data\" are written into the first ones.
const char* const kFolders[] = {
    "data",
    "data\\database",
    "data\\stg4",
    "data\\stg4\\old_ver",
    "data\\plt4",
    "data\\work",
    "e_data",
    "user_data",
    "user_data\\story",
    "user_data\\challenge",
    "user_data\\free",
    "user_data\\rpl4",
    "bmp",
    "bmp\\plt",
    "bmp\\back",
    "wave",
    "bgm",
    "e_bmp",
};

// The system's reason for the host call that has just failed.
std::string Reason(int err) { return err ? std::strerror(err) : "the system gave no reason"; }

// What one run made, so that a run that fails takes it away again and a second run
// starts afresh: the files it wrote where there were none, the folders it made. What was
// there before the run stays.
class cMadeByRun {
 public:
  bool MakeFolder(const char* path) {
    if (PathIsDirectoryA(path)) return true;
    if (!CreateDirectoryA(path, nullptr)) return false;
    m_Folders.emplace_back(path);
    return true;
  }
  // A file the run is about to write; one that exists already is the person's and stays.
  void WillWrite(const std::string& path) {
    if (!PathFileExistsA(path.c_str())) m_Files.push_back(path);
  }
  // A folder the run makes all of (one the check found missing), with everything in it.
  void WillMakeTree(const char* path) { m_Trees.emplace_back(path); }

  // Removes what the run made, the last first; the first thing that stays is named in
  // the returned text (empty when all went).
  std::string Undo() {
    std::string left;
    const auto stays = [&left](const std::string& path, int err) {
      if (left.empty() && err != ENOENT) left = path + ": " + Reason(err);
    };
    for (auto it = m_Files.rbegin(); it != m_Files.rend(); ++it) {
      if (!DeleteFileA(it->c_str())) stays(*it, errno);
    }
    for (auto it = m_Trees.rbegin(); it != m_Trees.rend(); ++it) {
      errno = 0;
      if (PathFileExistsA(it->c_str()) && !DeleteFolderTree(it->c_str())) stays(*it, errno);
    }
    for (auto it = m_Folders.rbegin(); it != m_Folders.rend(); ++it) {
      if (!RemoveDirectoryA(it->c_str())) stays(*it, errno);
    }
    m_Files.clear();
    m_Trees.clear();
    m_Folders.clear();
    return left;
  }

 private:
  std::vector<std::string> m_Files, m_Trees, m_Folders;
};

// The global objects as a new program holds them: a maker run after another (the tests,
// the sample maker) starts from the same defaults.
void ResetToNewProject(cGlobalData& g) {
  g.m_PrjOption.SetDefault();
  SetDefaultGValInfo(g.m_GValInfo);
  g.m_Stage.SetDefault();
  g.m_WorldMap.SetDefault();
  g.m_CommonPalette.SetDefault();
  g.m_SystemData.SetDefault();
  g.m_Database.SetDefault();
}

// The settings that name the media: the system sounds, and music database entries for
// the tunes with the title, story, challenge and option music chosen from them.
void NameTheMedia(cGlobalData& g) {
  const std::vector<std::string> sounds = SystemSoundPaths();
  for (size_t i = 0; i < sounds.size() && i < g.m_SystemData.m_vSystemSe.size(); ++i) {
    g.m_SystemData.m_vSystemSe[i] = cStr(sounds[i].c_str());
  }
  const std::vector<sMusicEntry> music = MusicEntries();
  g.m_Database.m_vBgm.Reset(static_cast<int>(music.size()) + 1);
  for (size_t i = 0; i < music.size(); ++i) {
    cDbBgm& entry = g.m_Database.m_vBgm[i + 1];
    entry.m_strName = music[i].name;
    entry.m_strFile = music[i].file;
  }
  static const int32_t kSystemMusic[SYS_BGM_COUNT] = {1, 2, 2, 1};  // title, story, challenge, option
  for (size_t i = 0; i < SYS_BGM_COUNT; ++i) g.m_SystemData.m_vBgm[i] = kSystemMusic[i];
}

// The player's settings file the game reads at every start: a project without one meets
// an error box at each start. The new game draws with Direct3D (the drawing mode left open
// would ask at every start) and plays in a window; every other key keeps the default of
// the system data's key table.
bool WriteSystemIni(const cSystemData& system) {
  const auto key = [&system](int index, const char* fallback) {
    return system.m_vIniKey.Size() > index ? system.m_vIniKey[static_cast<size_t>(index)].m_strKey.Std()
                                           : std::string(fallback);
  };
  const std::string text =
      key(INIKEY_DIRECT3D, "Direct3D") + "=1\r\n" + key(INIKEY_WINDOWMODE, "WindowMode") + "=1\r\nExit\r\n";
  return WriteFileAtomic("System.ini", text.data(), text.size());
}

}  // namespace

void SetNewProjectData() {
  SetDataVersion(DATA_VERSION, FALSE);
  cGlobalData& g = GlobalData();
  ResetToNewProject(g);
  NameTheMedia(g);
}

namespace {

// The steps of MakeProject into the folder whose check passed; false with the failure
// and the system's reason in *error.
bool WriteNewProject(cMadeByRun& made, const std::vector<sMediaFile>& media, std::string* error) {
  const auto fail = [error](const std::string& text, int err) {
    *error = text + ": " + Reason(err);
    return false;
  };
  made.WillMakeTree("data");
  made.WillMakeTree("default");
  for (const char* folder : kFolders) {
    if (!made.MakeFolder(folder)) return fail(std::string("cannot create the folder ") + folder, errno);
  }
  for (const sMediaFile& f : media) made.WillWrite(f.path);
  if (!WriteMediaFiles(media, error)) return false;
  SetNewProjectData();
  cGlobalData& g = GlobalData();
  errno = 0;
  if (!SaveProjectData()) return fail("cannot write the data files", errno);
  cStr stage = g_strDefaultStageFile;
  RemoveExtensionStr(stage);
  stage.Format("%s.%s", cStr(stage).c_str(), GetStageFileExt().c_str());
  errno = 0;
  if (!g.m_Stage.Save(stage.c_str())) return fail("cannot write the default stage", errno);
  made.WillWrite("System.ini");
  errno = 0;
  if (!WriteSystemIni(g.m_SystemData)) return fail("cannot write System.ini", errno);
  // The pristine copy: the same files without the working folders.
  errno = 0;
  if (!CopyFolderTree("data", "default")) return fail("cannot create the default folder", errno);
  DeleteFolderTree("default\\work");
  DeleteFolderTree("default\\stg4\\old_ver");
  return true;
}

// Whatever stands at a name (host path), a symbolic link that names nothing included.
std::filesystem::file_status EntryAt(const char* windowsPath) {
  std::error_code ec;
  return std::filesystem::symlink_status(HostPath(windowsPath), ec);
}

// The names of the person's where a run would write, as they stand in the folder: a file,
// a link or a folder at a file's name (System.ini, the media), and anything but a folder at
// a folder's name (a link to a folder is the person's way to keep the files elsewhere).
std::vector<std::string> ExistingNames(const std::vector<sMediaFile>& media) {
  namespace fs = std::filesystem;
  std::vector<std::string> names;
  std::vector<std::string> files = {"data", "default", "System.ini"};
  for (const sMediaFile& f : media) files.push_back(f.path);
  for (const std::string& file : files) {
    if (fs::exists(EntryAt(file.c_str()))) names.push_back(HostPath(file.c_str()));
  }
  for (const char* folder : kFolders) {
    std::error_code ec;
    if (fs::exists(EntryAt(folder)) && !fs::is_directory(HostPath(folder), ec)) names.push_back(HostPath(folder));
  }
  return names;
}

// "already exists: a, b, c, ... and 4 more", the first few names of many.
std::string AlreadyExists(const std::vector<std::string>& names) {
  constexpr size_t kNamed = 5;
  std::string text = "already exists: ";
  for (size_t i = 0; i < names.size() && i < kNamed; ++i) text += (i ? ", " : "") + names[i];
  if (names.size() > kNamed) text += ", ... and " + std::to_string(names.size() - kNamed) + " more";
  return text + " (nothing was written: move these away, or choose another folder)";
}

}  // namespace

int MakeProject(std::string* error, bool withMedia) {
  std::string text;
  if (PathIsDirectoryA("data") || PathIsDirectoryA("default")) {
    text = "the folder already holds a project (data or default exists)";
  } else {
    // Checked before anything is written: a run never writes over a file of the person's.
    const std::vector<sMediaFile> media = withMedia ? ProjectMedia() : std::vector<sMediaFile>();
    const std::vector<std::string> existing = ExistingNames(media);
    cMadeByRun made;
    if (!existing.empty()) {
      text = AlreadyExists(existing);
    } else if (WriteNewProject(made, media, &text)) {
      return 1;
    } else if (const std::string left = made.Undo(); !left.empty()) {
      text += "; what was made could not all be removed: " + left;
    }
  }
  if (error) *error = text;
  return 0;
}
