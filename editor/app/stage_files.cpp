#include "editor/app/stage_files.h"

#include <cstring>
#include <functional>

#include "data/global/globals.h"
#include "data/paths/paths.h"
#include "data/stage/stage_load.h"
#include "platform/core/files.h"
#include "runtime/base/datarecord.h"
#include "runtime/base/helpers.h"
#include "runtime/base/log.h"

namespace {

bool IsFile(const std::string& path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// The file name of a path (after its last backslash, a trail byte not counting).
std::string FileNameOf(const char* path) {
  char name[MAX_PATH] = {};
  std::strncpy(name, path, MAX_PATH - 1);
  PathStripDir(name);
  return name;
}

// A file written whole or not at all: a path too long or a failed write is shown.
bool CheckedWrite(const char* what, const char* path, const std::function<bool()>& write) {
  if (!CheckPathLength(path)) return false;
  if (write()) return true;
  ErrorBoxf("%s %s の保存に失敗しました！%s", what, path, SaveFailureNote());
  return false;
}

}  // namespace

std::string CurrentStageExtension() {
  cStr ext;
  ext.Format("%s_%d", "stg4", g_nDataVersion);
  return ext.c_str();
}

std::string StageBackupPath(const char* stagePath) { return std::string(g_strWorkDir.c_str()) + FileNameOf(stagePath); }

bool CheckPathLength(const char* path) {
  if (path && std::strlen(path) < MAX_PATH) return true;
  ErrorBoxf("パスが長すぎます！\n%.900s", path ? path : "");
  return false;
}

bool OverwriteStageFile(cStage& stage, const char* path) {
  if (!CheckPathLength(path)) return false;
  const std::string backup = StageBackupPath(path);
  if (!CheckPathLength(backup.c_str())) return false;
  const bool exists = IsFile(path);
  bool ownBackup = false;
  if (exists && (!IsFile(backup) || StageFileIsWhole(path))) {
    // A backup already waiting under this name is older than the file (or belongs to a
    // stage of the same name elsewhere): the file's own copy takes its place.
    if (IsFile(backup) && !DeleteFileA(backup.c_str())) {
      ErrorBoxf("バックアップファイル %s の削除に失敗しました！\nステージは保存されていません。%s", backup.c_str(),
                SaveFailureNote());
      return false;
    }
    // A second name of the file costs nothing; a copy where the file system cannot link.
    if (!CreateHardLinkA(backup.c_str(), path, nullptr) && !CopyFileA(path, backup.c_str(), TRUE)) {
      ErrorBoxf("バックアップファイル %s の作成に失敗しました！\nステージは保存されていません。%s", backup.c_str(),
                SaveFailureNote());
      return false;
    }
    ownBackup = true;
  }
  const bool saved = stage.Save(path) != 0;
  if (!saved) ErrorBoxf("ステージファイル %s の保存に失敗しました！%s", path, SaveFailureNote());
  // The file is replaced whole or not at all, so a failed save left it as it was: nothing
  // is put back over it, and the backup made for this save goes as after a saved one. A
  // backup that was waiting for a damaged file stays until a whole file replaced it.
  const bool backupDone = saved || (ownBackup && IsFile(path));
  if (backupDone && exists && IsFile(backup) && !DeleteFileA(backup.c_str())) {
    WriteReport("バックアップファイルの削除に失敗しました！ %s%s", backup.c_str(), SaveFailureNote());
  }
  return saved;
}

bool WriteStageFile(cStage& stage, const char* path) {
  return CheckedWrite("ステージファイル", path, [&] { return stage.Save(path) != 0; });
}

void DisposeOldStageFile(const char* oldPath, int mode) {
  if (mode == 0) {
    const std::string target = std::string(g_strOldVerDir.c_str()) + FileNameOf(oldPath);
    const bool tooLong = target.size() >= MAX_PATH;
    if (tooLong || !MoveFileExA(oldPath, target.c_str(), MOVEFILE_COPY_ALLOWED)) {
      WriteReport("旧バージョンのステージファイル %s を %s へ移動できませんでした！%s", oldPath, target.c_str(),
                  tooLong ? "" : SaveFailureNote());
    }
  } else if (mode == 2) {
    if (!DeleteFileA(oldPath)) {
      WriteReport("旧バージョンのステージファイル %s を削除できませんでした！%s", oldPath, SaveFailureNote());
    }
  }
}

bool WriteCommonPalette() {
  const char* path = g_strCommonPaletteFile.c_str();
  return CheckedWrite("コモンパレット", path, [&] { return g_CommonPalette.Save(path) != 0; });
}

bool WriteStagePaletteFile(cStage& stage, const char* path) {
  return CheckedWrite("ステージパレットファイル", path, [&] { return stage.SavePaletteFile(path) != 0; });
}
