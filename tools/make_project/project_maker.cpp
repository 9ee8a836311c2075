#include "tools/make_project/project_maker.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "data/global/globals.h"
#include "data/paths/paths.h"
#include "data/system/gvalinfo.h"
#include "platform/core/files.h"
#include "platform/core/newentries.h"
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

// What one run put into the project folder, each entry held by its identity, so that a
// run that fails takes away exactly what it made: an entry that is no longer the one the
// run made (another put something in its place) stays, and so does a folder of the run's
// that now holds something of another's.
class cMadeByRun {
 public:
  void Made(const std::string& hostPath, cMadeEntry&& entry) { m_Made.emplace_back(hostPath, std::move(entry)); }

  // Removes what the run made, the last first; the first thing of the run's that stays is
  // named in the returned text (empty when all went).
  std::string Undo() {
    std::string left;
    for (auto it = m_Made.rbegin(); it != m_Made.rend(); ++it) {
      if (!it->second.RemoveAt(it->first) && left.empty()) left = it->first + ": " + Reason(errno);
    }
    m_Made.clear();
    return left;
  }

 private:
  std::vector<std::pair<std::string, cMadeEntry>> m_Made;  // host paths, relative to the project folder
};

// The names in a folder (host path), in order.
std::vector<std::string> NamesIn(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(folder, ec)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Puts what the run's folder holds into the project folder, never in the place of anything:
// a folder is made where nothing stands at its name, a file given its name where nothing
// stands at it; where something came meanwhile the run stops, naming it. Every entry it
// makes is told to `made`.
class cPlacer {
 public:
  cPlacer(std::string from, cMadeByRun& made, std::string* error)
      : m_From(std::move(from)), m_Made(made), m_pError(error) {}

  // rel: a path relative to both folders (host form). A folder that stands at the name of a
  // folder serves as it is where mayBeThere (the folders the programs use, which a person
  // may have made, or linked elsewhere), not in data and default, which a run makes whole.
  bool Place(const std::string& rel, bool mayBeThere) {
    const std::string source = m_From + "/" + rel;
    const std::string target = HostPath(WindowsPathFromHost(rel).c_str());
    std::error_code ec;
    if (!std::filesystem::is_directory(std::filesystem::symlink_status(source, ec))) {
      cMadeEntry made;
      const bool moved = MoveToNewName(source, target, &made);
      const int err = errno;
      if (made.Held()) m_Made.Made(target, std::move(made));
      return moved || Refused("cannot write ", target, err);
    }
    cMadeEntry made;
    if (MakeNewFolder(target, &made)) {
      m_Made.Made(target, std::move(made));
    } else if (errno != EEXIST) {
      return Refused("cannot create the folder ", target, errno);
    } else if (!mayBeThere || !std::filesystem::is_directory(target, ec)) {
      return Refused("", target, EEXIST);  // anything but a folder, or a folder where none may be
    }
    m_Touched.push_back(target);
    for (const std::string& name : NamesIn(source)) {
      if (!Place(rel + "/" + name, mayBeThere)) return false;
    }
    return true;
  }

  // The folders it put entries in reach the disk with them.
  void Sync() const {
    for (const std::string& folder : m_Touched) SyncFolderEntries(folder);
    SyncFolderEntries(".");
  }

 private:
  // Why the entry at target could not be put in place: something that stands at its name,
  // or the failure (what, then the system's reason).
  bool Refused(const char* what, const std::string& target, int err) {
    if (err == EEXIST) {
      *m_pError =
          "already exists: " + target + " (it came while the project was made: move it away, or choose another folder)";
    } else {
      *m_pError = what + target + ": " + Reason(err);
    }
    return false;
  }

  std::string m_From;
  cMadeByRun& m_Made;
  std::string* m_pError;
  std::vector<std::string> m_Touched;  // the folders it put entries in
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

// Makes the whole project in the current folder (the run's own, empty); false with the
// failure and the system's reason in *error.
bool WriteProjectHere(const std::vector<sMediaFile>& media, std::string* error) {
  const auto fail = [error](const std::string& text, int err) {
    *error = text + ": " + Reason(err);
    return false;
  };
  for (const char* folder : kFolders) {
    if (!CreateDirectoryA(folder, nullptr)) return fail(std::string("cannot create the folder ") + folder, errno);
  }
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
  errno = 0;
  if (!WriteSystemIni(g.m_SystemData)) return fail("cannot write System.ini", errno);
  // The pristine copy: the same files without the working folders.
  errno = 0;
  if (!CopyFolderTree("data", "default")) return fail("cannot create the default folder", errno);
  DeleteFolderTree("default\\work");
  DeleteFolderTree("default\\stg4\\old_ver");
  return true;
}

// Puts the project in place: the folders the programs use with the media in them,
// System.ini, then default, and data last, so that the folder holds a project only once
// all of it is there.
bool PlaceProject(cPlacer& placer) {
  for (const char* folder : kFolders) {
    if (std::strchr(folder, '\\') || std::strcmp(folder, "data") == 0) continue;
    if (!placer.Place(folder, true)) return false;
  }
  return placer.Place("System.ini", false) && placer.Place("default", false) && placer.Place("data", false);
}

// One run into the current folder, whose check passed: the project is made in the run's
// own folder, then put in place; false with the failure in *error, after taking away what
// the run made.
bool MakeAndPlace(const std::vector<sMediaFile>& media, std::string* error) {
  cPrivateFolder run;
  // The data folder is the first thing a run makes, in the run's folder.
  if (!run.Make(".new-project-") || !run.Enter()) {
    *error = "cannot create the folder data: " + Reason(errno);
    return false;
  }
  const bool written = WriteProjectHere(media, error);
  if (!run.Leave()) {
    *error = "cannot go back to the project folder: " + Reason(errno);
    return false;
  }
  if (!written) return false;
  cMadeByRun made;
  cPlacer placer(run.Name(), made, error);
  if (PlaceProject(placer)) {
    placer.Sync();
    return true;
  }
  if (const std::string left = made.Undo(); !left.empty()) {
    *error += "; what was made could not all be removed: " + left;
  }
  return false;
}

// Whatever stands at a name (host path), a symbolic link that names nothing included.
std::filesystem::file_status EntryAt(const char* windowsPath) {
  std::error_code ec;
  return std::filesystem::symlink_status(HostPath(windowsPath), ec);
}

// The names of the person's where a run would write, as they stand in the folder: a file,
// a link or a folder at a file's name (System.ini, the media), and anything but a folder at
// a folder's name (a link to a folder is the person's way to keep the files elsewhere: the
// media anywhere, the folders the programs save into inside the project, see LinkedOut).
std::vector<std::string> ExistingNames(const std::vector<sMediaFile>& media) {
  namespace fs = std::filesystem;
  std::vector<std::string> names;
  std::vector<std::string> files = {"default", "System.ini"};  // data is among the folders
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

// The folders the game and the editor save their files into, which they write only
// inside the project folder: a link there that leads out of it would have every save
// refused.
const char* const kSavedInto[] = {
    "e_data", "user_data", "user_data\\story", "user_data\\challenge", "user_data\\free", "user_data\\rpl4",
};

// The folders the programs save into that stand in the folder as links (or inside one)
// leading out of it, by their host paths (a folder inside one named is not named again);
// the media folders the programs only read may lead anywhere.
std::vector<std::string> LinkedOut() {
  namespace fs = std::filesystem;
  std::vector<std::string> names;
  std::error_code ec;
  const fs::path project = fs::canonical(".", ec);
  for (const char* folder : kSavedInto) {
    const std::string host = HostPath(folder);
    // Missing (the run makes it), or in a folder already named.
    if (!fs::is_directory(host, ec) || (!names.empty() && host.starts_with(names.back() + "/"))) continue;
    const std::string real = fs::canonical(host, ec).string();
    const std::string inside = project.string() + (project == "/" ? "" : "/");
    if (ec || (real != project.string() && real.compare(0, inside.size(), inside) != 0)) names.push_back(host);
  }
  return names;
}

// "a, b: a symbolic link ... (nothing was written: ...)", the folders linked out.
std::string LinkedOutText(const std::vector<std::string>& names) {
  std::string text;
  for (size_t i = 0; i < names.size(); ++i) text += (i ? ", " : "") + names[i];
  return text + ": " + FileErrorText(ERROR_LINK_LEAVES_PROJECT) +
         ", where the game and the editor never save (nothing was written: make it a folder of the project, or "
         "link it to a folder inside the project)";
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
    // Checked before anything is written, so that a folder in the way is told whole; what
    // comes while the run writes stops it where it stands (the run puts nothing in the
    // place of anything).
    const std::vector<sMediaFile> media = withMedia ? ProjectMedia() : std::vector<sMediaFile>();
    const std::vector<std::string> existing = ExistingNames(media);
    const std::vector<std::string> linkedOut = LinkedOut();
    if (!existing.empty()) {
      text = AlreadyExists(existing);
    } else if (!linkedOut.empty()) {
      text = LinkedOutText(linkedOut);
    } else if (MakeAndPlace(media, &text)) {
      return 1;
    }
  }
  if (error) *error = text;
  return 0;
}
