/*
 * Picks the program a test play starts and settles whether it may run. FindGameProgram hands out
 * canonical host paths, and ConfirmGameProgram relies on that form when it compares a path, as
 * text, with the editor's folder and the stored confirmations. Paths stay host paths throughout
 * and are turned into Windows paths only for the calls that read or write files. The confirmations
 * are not cached: each question and each change reads their file again.
 */
#include "editor/app/game_program.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "editor/app/file_digest.h"
#include "platform/core/files.h"
#include "platform/core/programfile.h"
#include "platform/core/progstrings.h"
#include "platform/core/text.h"
#include "runtime/base/helpers.h"

namespace fs = std::filesystem;

namespace {

constexpr char kTrustFolder[] = "quillmoor";
constexpr char kTrustFile[] = "trusted-games";

// Links and dot parts are resolved, so two spellings of one file compare equal; a tail that does
// not exist is kept, and an error gives an empty string.
std::string Canonical(const fs::path& path) {
  std::error_code ec;
  const fs::path full = fs::weakly_canonical(fs::absolute(path, ec), ec);
  return ec ? std::string() : full.string();
}

// The first game program of a folder, by file name.
std::string FirstGameIn(const std::string& folder) {
  std::error_code ec;
  std::vector<fs::path> files;
  for (fs::directory_iterator it(folder.empty() ? fs::current_path(ec) : fs::path(folder), ec), end; !ec && it != end;
       it.increment(ec)) {
    files.push_back(it->path());
  }
  // A directory lists its files in no fixed order; sorting first makes the same folder give the
  // same game each time.
  std::sort(files.begin(), files.end());
  for (const fs::path& file : files) {
    if (IsGameProgram(file.string())) return Canonical(file);
  }
  return {};
}

}  // namespace

bool IsGameProgram(const std::string& hostPath) {
  if (!IsRunnableProgramFile(hostPath)) return false;
  std::string text, error;
  return ReadProgramString(WindowsPathFromHost(hostPath).c_str(), 1, text, error) && text == GAME_PROGRAM_MARK;
}

std::string RunningProgramFolder() {
  char self[4096] = {};
  if (GetModuleFileNameA(nullptr, self, sizeof self) == 0) return {};
  return Canonical(fs::path(HostPath(self)).parent_path());
}

std::string FindGameProgram(const sGameSearch& search) {
  if (search.automatic) {
    std::string found = FirstGameIn(search.projectFolder);
    if (found.empty()) {
      const std::string editor = search.editorFolder.empty() ? RunningProgramFolder() : search.editorFolder;
      // An unknown editor folder must be skipped here, because FirstGameIn takes an empty name as
      // the current folder.
      if (!editor.empty()) found = FirstGameIn(editor);
    }
    return found;
  }
  // The length is checked as stored, before the project folder is put in front: 259 bytes pass,
  // 260 do not.
  if (search.storedPath.empty() || search.storedPath.size() >= MAX_PATH) return {};
  fs::path stored = HostPath(search.storedPath.c_str());
  if (stored.is_relative() && !search.projectFolder.empty()) stored = fs::path(search.projectFolder) / stored;
  return IsRunnableProgramFile(stored.string()) ? Canonical(stored) : std::string();
}

cGameTrust::cGameTrust(std::string file) : m_strFile(file.empty() ? DefaultFile() : std::move(file)) {}

std::string cGameTrust::DefaultFile() {
  std::string folder;
  if (!GetUserSettingsFolder(kTrustFolder, folder)) return {};
  return folder + "/" + kTrustFile;
}

std::vector<std::pair<std::string, std::string>> ParseGameTrust(const std::string& text) {
  std::vector<std::pair<std::string, std::string>> entries;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(at, end - at);
    const size_t blank = line.find(' ');
    // Only the first blank separates, so a path may hold blanks: "ab12 /g/my game.exe" gives the
    // pair ("/g/my game.exe", "ab12").
    if (blank != std::string::npos && blank > 0) entries.emplace_back(line.substr(blank + 1), line.substr(0, blank));
    at = end + 1;
  }
  return entries;
}

std::vector<std::pair<std::string, std::string>> cGameTrust::Read() const {
  std::vector<unsigned char> bytes;
  if (m_strFile.empty() || !ReadWholeFile(WindowsPathFromHost(m_strFile).c_str(), bytes, MAX_LIST_FILE_BYTES))
    return {};
  return ParseGameTrust(std::string(bytes.begin(), bytes.end()));
}

bool cGameTrust::IsConfirmed(const std::string& program, const std::string& digest) const {
  if (digest.empty()) return false;
  for (const auto& [path, known] : Read()) {
    if (path == program && known == digest) return true;
  }
  return false;
}

bool cGameTrust::Remember(const std::string& program, const std::string& digest) {
  // A line break in the path would split the entry in two when it is read back.
  if (m_strFile.empty() || program.find('\n') != std::string::npos) return false;
  std::string text;
  for (const auto& [path, known] : Read()) {
    if (path != program) text += known + " " + path + "\n";
  }
  text += digest + " " + program + "\n";
  return WriteFileAtomic(WindowsPathFromHost(m_strFile).c_str(), text.data(), text.size());
}

bool ConfirmGameProgram(HWND owner, const std::string& program, const std::string& editorFolder, cGameTrust& trust) {
  const std::string editor = editorFolder.empty() ? RunningProgramFolder() : Canonical(editorFolder);
  // Only the folder itself counts: with the editor in /opt/q, /opt/q/game.exe passes and
  // /opt/q/sub/game.exe is asked about.
  if (!editor.empty() && fs::path(program).parent_path() == fs::path(editor)) return true;
  const std::string digest = FileSha256Hex(WindowsPathFromHost(program).c_str());
  if (digest.empty()) return false;
  if (trust.IsConfirmed(program, digest)) return true;
  cStr text;
  text.Format(
      "テストプレイのために次のプログラムを起動します。\n%.700s\n\nこのプログラムはエディターと同じフォルダーにないか、"
      "前回確認した後に変更されています。\n信頼できるプログラムの場合だけ起動して下さい。起動しますか？",
      Utf8ToCp932(program).c_str());
  // No is the default button, and any result but Yes, a box that failed included, refuses.
  if (MesBoxOwner(owner, text.c_str(), "確認", MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) != IDYES) return false;
  // A confirmation that cannot be saved still holds for this start; the next one asks again.
  if (!trust.Remember(program, digest))
    WriteReport("ゲームプログラムの確認を保存できませんでした！ %s", trust.File().c_str());
  return true;
}
