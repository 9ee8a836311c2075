#include "tools/make_project/project_maker.h"

#include <cerrno>
#include <cstring>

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

bool MakeFolder(const char* path) { return PathIsDirectoryA(path) || CreateDirectoryA(path, nullptr); }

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
// an error box at each start. The new game plays in a window; every other key keeps the
// default of the system data's key table.
bool WriteSystemIni(const cSystemData& system) {
  const std::string key = system.m_vIniKey.Size() > INIKEY_WINDOWMODE
                              ? system.m_vIniKey[INIKEY_WINDOWMODE].m_strKey.Std()
                              : std::string("WindowMode");
  const std::string text = key + "=1\r\nExit\r\n";
  return WriteFileAtomic("System.ini", text.data(), text.size());
}

}  // namespace

void SetNewProjectData() {
  SetDataVersion(DATA_VERSION, FALSE);
  cGlobalData& g = GlobalData();
  ResetToNewProject(g);
  NameTheMedia(g);
}

int MakeProject(std::string* error, bool withMedia) {
  auto fail = [error](const std::string& text) {
    if (error) *error = text;
    return 0;
  };
  if (PathFileExistsA("data") || PathFileExistsA("default")) {
    return fail("the folder already holds a project (data or default exists)");
  }
  for (const char* folder : kFolders) {
    if (!MakeFolder(folder))
      return fail(std::string("cannot create the folder ") + folder + ": " + std::strerror(errno));
  }
  std::string mediaError;
  if (withMedia && !WriteProjectMedia(&mediaError)) return fail(mediaError);
  SetNewProjectData();
  cGlobalData& g = GlobalData();
  if (!SaveProjectData()) return fail("cannot write the data files");
  cStr stage = g_strDefaultStageFile;
  RemoveExtensionStr(stage);
  stage.Format("%s.%s", cStr(stage).c_str(), GetStageFileExt().c_str());
  if (!g.m_Stage.Save(stage.c_str())) return fail("cannot write the default stage");
  if (!WriteSystemIni(g.m_SystemData)) return fail("cannot write System.ini");
  // The pristine copy: the same files without the working folders.
  if (!CopyFolderTree("data", "default")) return fail("cannot create the default folder");
  DeleteFolderTree("default\\work");
  DeleteFolderTree("default\\stg4\\old_ver");
  return 1;
}
