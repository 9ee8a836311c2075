// The game program that a test play starts: how it is found, and the person's consent to
// start a program that does not stand beside the editor.
//
// The game is recognised by its string 1 "GAME", read from its file without running it.
// A program beside the editor (the folder the build puts both programs into) is started
// without a question; any other program (one that a project brings along, or a path in
// the project options) is shown to the person and started only once they confirmed it.
// The confirmation names the program's file and the digest of its bytes and is kept in
// a file of the person's own settings, never in the project: a program changed since is
// shown again.
#pragma once

#include <string>
#include <vector>

#include "platform/core/wintypes.h"

// String 1 of the game program.
constexpr const char* GAME_PROGRAM_MARK = "GAME";

// Whether the file (a host path) is a program file this user can run whose string 1 is
// "GAME".
bool IsGameProgram(const std::string& hostPath);
// The folder of the running program (a canonical host path); empty when unknown.
std::string RunningProgramFolder();

struct sGameSearch {
  // The project options' "自動で取得".
  int automatic = 1;
  // The project options' program path (CP932, relative to the project folder or absolute).
  std::string storedPath;
  // Host paths; empty: the current folder, and the running program's folder.
  std::string projectFolder;
  std::string editorFolder;
};
// The game program as a canonical host path; empty when there is none. Automatic: the
// first game program (by file name) of the project folder, else of the editor's folder.
// Otherwise the stored path, when it names a program file this user can run.
std::string FindGameProgram(const sGameSearch& search);

// The lines of a confirmations file as (host path, digest) pairs; a line without a blank
// after a digest is skipped.
std::vector<std::pair<std::string, std::string>> ParseGameTrust(const std::string& text);

// The person's confirmations, one line each: the digest of the program's bytes, a blank
// and its host path (UTF-8).
class cGameTrust {
 public:
  // The file (a host path); empty: the default below.
  explicit cGameTrust(std::string file = {});
  // "<settings>/quillmoor/trusted-games"; empty when the person has no settings folder.
  static std::string DefaultFile();

  bool IsConfirmed(const std::string& program, const std::string& digest) const;
  // Keeps the confirmation (replacing an older one of the program); false when the file
  // cannot be written.
  bool Remember(const std::string& program, const std::string& digest);
  const std::string& File() const { return m_strFile; }

 private:
  std::vector<std::pair<std::string, std::string>> Read() const;
  std::string m_strFile;
};

// Whether the program may be started. One beside the editor may; any other is shown with
// its path and asked about ("確認", Yes/No) unless the person confirmed it as it is now;
// Yes is remembered. A program that cannot be read is refused.
bool ConfirmGameProgram(HWND owner, const std::string& program, const std::string& editorFolder, cGameTrust& trust);
