#include "editor/app/startup.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "data/flow/flow_texts.h"
#include "data/global/globals.h"
#include "data/paths/paths.h"
#include "data/system/gvalinfo.h"
#include "editor/app/project_load.h"
#include "editor/services/editconfig.h"
#include "editor/services/mciplayer.h"
#include "platform/core/files.h"
#include "platform/core/handles.h"
#include "platform/core/lasterror.h"
#include "platform/core/msgbox.h"
#include "platform/core/sync.h"
#include "platform/core/text.h"
#include "runtime/base/datarecord.h"
#include "runtime/base/helpers.h"
#include "runtime/base/log.h"
#include "runtime/system/sysreport.h"
#include "runtime/wnd/hook.h"
#include "runtime/wnd/wnd.h"

namespace {

// Created at every start, editor folders first; an existing folder is left as it is.
const char* const kEditorFolders[] = {"e_data", "e_bmp"};

// The project folder, the current one, in the host's form.
std::string CurrentHostFolder() {
  char folder[MAX_PATH] = "";
  GetCurrentDirectoryA(sizeof(folder), folder);
  return HostPath(folder);
}

}  // namespace

bool OpenEditorReport(DWORD* error) {
  SetECFile(FALSE, "EC_Editor.txt");
  char path[MAX_PATH];
  std::snprintf(path, sizeof(path), "%s", "Report_Editor.txt");
  // The report keeps its absolute path: a path that does not fit is the folder's too long.
  DWORD failure = PathToAbsolute(path) ? ERROR_SUCCESS : ERROR_FILENAME_EXCED_RANGE;
  // The file call's own reason, whatever errno holds from before.
  if (failure == ERROR_SUCCESS && !OpenReportFile(path)) failure = GetLastError();
  if (failure != ERROR_SUCCESS) {
    if (error) *error = failure;
    return false;
  }
  WriteReport("App : ver %s", "691");
  WriteSystemInfo();
  return true;
}

void SayProjectNotWritable(DWORD error) {
  const std::string host = CurrentHostFolder(), reason = FileErrorText(error);
  std::fprintf(stderr,
               "quillmoor-editor: cannot write in the project folder %s: %s (Report_Editor.txt cannot be made; the "
               "editor saves its settings and the project there)\n",
               host.c_str(), reason.c_str());
  ErrorBoxf("プロジェクトのフォルダに書き込めません！\n%s\nReport_Editor.txt: %s", Utf8ToCp932(host).c_str(),
            Utf8ToCp932(reason).c_str());
}

HANDLE AcquireEditorInstance() {
  HANDLE mutex = CreateMutexA(nullptr, FALSE, "エディター");
  if (!mutex) {
    // No private folder for the guard: say why rather than end without a word.
    WriteReportErr("作業用フォルダが使用出来ません！");
    return nullptr;
  }
  if (GetLastError() != ERROR_ALREADY_EXISTS) return mutex;
  MessageBoxA(nullptr, "既に起動しています", "二重起動", MB_OK);
  CloseHandle(mutex);
  return nullptr;
}

bool LockEditorProject(cFolderLock& lock, int& error) {
  error = 0;
  if (!PathIsDirectoryA(g_strDataDir.c_str()) && !PathIsDirectoryA(g_strDefaultDir.c_str())) return true;
  return lock.Take(".", &error) != cFolderLock::eTake::Held;
}

void RefuseProjectOpenElsewhere() {
  // The session's own guard first: a second editor of this session is told as always.
  HANDLE guard = AcquireEditorInstance();
  if (!guard) return;
  CloseHandle(guard);
  const std::string host = CurrentHostFolder();
  std::fprintf(stderr,
               "quillmoor-editor: the project %s is open in another editor (which holds its lock); this editor ends "
               "without changing it\n",
               host.c_str());
  ErrorBoxf("このプロジェクトは他のエディターで開かれています！\n%s", Utf8ToCp932(host).c_str());
}

bool AskToOpenUnlockedProject(int error) {
  const std::string host = CurrentHostFolder(), reason = std::strerror(error);
  std::fprintf(stderr,
               "quillmoor-editor: the project folder %s cannot be locked: %s (a second editor on this project would "
               "not be noticed)\n",
               host.c_str(), reason.c_str());
  const std::string question = "このプロジェクトをロックできません！\n" + Utf8ToCp932(host) + "\n" +
                               Utf8ToCp932(reason) +
                               "\n\n他のエディターが同じプロジェクトを開いても気づけません。それでも開きますか？";
  if (MessageBoxA(nullptr, question.c_str(), "確認", MB_YESNO | MB_ICONWARNING) == IDYES) return true;
  std::fprintf(stderr, "quillmoor-editor: the project %s was not opened; this editor ends without changing it\n",
               host.c_str());
  return false;
}

void ReportProjectNotLocked(int error) {
  WriteReport("プロジェクトのフォルダをロックできません：%s（このプロジェクトを開く他のエディターに気づけません）",
              Utf8ToCp932(std::strerror(error)).c_str());
}

// The folder is named as the person's system writes it, in the box as on the terminal, with
// the same cure.
void SayNotAProject() {
  const std::string host = CurrentHostFolder();
  std::fprintf(stderr,
               "quillmoor-editor: %s is not a project folder: it has neither a data nor a default folder "
               "(quillmoor-make-project FOLDER makes a new project)\n",
               host.c_str());
  WriteReportErr(
      "プロジェクトのフォルダではありません！\n%s\nフォルダ「data」も「default」もありません。\n"
      "新しいプロジェクトは quillmoor-make-project FOLDER で作れます。",
      Utf8ToCp932(host).c_str());
}

bool PrepareProjectFolders() {
  SetDataVersion(EDITOR_DATA_VERSION, FALSE);
  InitScrollParamDescs(g_ScrollParam);
  if (!PathIsDirectoryA(g_strDataDir.c_str()) && !PathIsDirectoryA(g_strDefaultDir.c_str())) {
    SayNotAProject();
    return false;
  }
  if (!CreateDefaultData(nullptr)) return false;
  for (const char* folder : kEditorFolders) CreateDirectoryA(folder, nullptr);
  for (const char* folder : g_szProjectFolders) CreateDirectoryA(folder, nullptr);
  return true;
}

cBgmManager& EditorBgm() {
  static cBgmManager bgm;
  return bgm;
}

iMusicPlayer& EditorMusicPlayer() {
  class cPlayer final : public iMusicPlayer {
   public:
    // The slot is played whatever SetFile says of the extension: an extension it does not
    // know (".Ogg", ".wav") is tried as Ogg Vorbis, then as MIDI, as the game plays it;
    // a path without one leaves the slot empty, which does not play.
    bool Play(const char* file) override {
      EditorBgm().SetFile(0, file);
      return EditorBgm().Play(0, 0, 1);
    }
    void Stop() override { EditorBgm().Stop(); }
  };
  static cPlayer player;
  return player;
}

bool StartEditorSound() {
  static char ogg[1][MAX_PATH] = {"bgm\\Free.ogg"};
  static char midi[1][cBgmManager::kMidiPathSize] = {"bgm\\Free.mid"};
  // Without music the editor still edits: the manager has said why.
  EditorBgm().Init(1, ogg, midi, 1);
  cMciPlayer::Init(&g_MciPlayer);
  const char* const sounds[] = {"wave\\free.wav", nullptr};
  return cMciPlayer::OpenAll(&g_MciPlayer, "waveaudio", sounds);
}

void ReleaseEditorSound() {
  cMciPlayer::Release(&g_MciPlayer);
  EditorBgm().Release();
  cHook::UnhookAll();
}

void TakeBarHeights(const cEditConfig& config) {
  // A damaged file's height would overflow the windows' sizes (or make them negative).
  auto usable = [](int32_t height) { return height >= 1 && height <= EDITOR_MAX_BAR_HEIGHT; };
  if (usable(config.m_nToolBarH)) g_nToolBarHeight = config.m_nToolBarH;
  if (usable(config.m_nStatusBarH)) g_nStatusBarHeight = config.m_nStatusBarH;
}

bool LoadEditorProject() {
  if (!EditConfig.Load(EDIT_CONFIG_PATH)) WriteECf("EditConfig.Load 失敗");
  TakeBarHeights(EditConfig);
  if (!LoadProject()) {
    ErrorBox("プロジェクトのロードに失敗しました！フォルダやファイルの位置や名称が変更された可能性があります！");
    EditConfig.m_strStagePath.Set("");
    SaveEditConfig();
    return false;
  }
  OpenLastStage(EditConfig.m_strStagePath);
  return true;
}

bool SaveEditorState(std::string* failed) {
  EditConfig.m_strStagePath = OpenStage().strPath;
  auto tell = [failed](bool saved, const char* path) {
    if (!saved && failed) *failed += std::string("\n") + path + SaveFailureNote();
    return saved;
  };
  const bool config = tell(EditConfig.Save(EDIT_CONFIG_PATH) != 0, EDIT_CONFIG_PATH);
  const bool names = tell(WriteGValInfoFile(g_GValInfo, g_strGValInfoFile.c_str()) != 0, g_strGValInfoFile.c_str());
  return config && names;
}
