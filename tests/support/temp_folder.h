// The one temporary folder of the tests: a fresh folder of a unique name under the
// system's temporary folder, removed again with everything in it at the end of its scope.
// By default it becomes the current folder for its lifetime, as a project folder is for
// the programs; TempFolder::Stay leaves the current folder alone.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

class TempFolder {
 public:
  enum eCurrent { Enter, Stay };

  explicit TempFolder(eCurrent current = Enter) {
    std::string pattern = (std::filesystem::temp_directory_path() / "qmtest-XXXXXX").string();
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    char* made = mkdtemp(buffer.data());
    if (made) m_path = made;
    if (current == Enter && made) {
      m_previous = std::filesystem::current_path();
      std::filesystem::current_path(m_path);
    }
  }
  ~TempFolder() {
    std::error_code ec;
    if (!m_previous.empty()) std::filesystem::current_path(m_previous, ec);
    if (!m_path.empty()) std::filesystem::remove_all(m_path, ec);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  // The folder's host path; empty when it could not be made.
  const std::filesystem::path& Path() const { return m_path; }
  // The host path of a name inside the folder.
  std::string File(const std::string& name) const { return (m_path / name).string(); }

  // Host-side helpers (UTF-8 names, '/' separators).
  static void WriteBytes(const std::string& hostPath, const std::vector<unsigned char>& bytes) {
    std::ofstream out(hostPath, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  // Read in one piece: byte by byte, a sanitized build takes seconds for a large stage.
  static std::vector<unsigned char> ReadBytes(const std::string& hostPath) {
    const std::string text = ReadText(hostPath);
    return std::vector<unsigned char>(text.begin(), text.end());
  }
  static std::string ReadText(const std::filesystem::path& hostPath) {
    std::ifstream in(hostPath, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return std::move(text).str();
  }
  // Every file under a folder with its bytes, by host path.
  static std::map<std::string, std::vector<unsigned char>> ReadTree(const std::filesystem::path& folder) {
    std::map<std::string, std::vector<unsigned char>> files;
    for (const auto& e : std::filesystem::recursive_directory_iterator(folder)) {
      if (e.is_regular_file()) files[e.path().string()] = ReadBytes(e.path().string());
    }
    return files;
  }

 private:
  std::filesystem::path m_path;
  std::filesystem::path m_previous;  // empty when the current folder was left alone
};

// Runs work with folder as the current folder, as the programs run in a project folder,
// and gives back what it gives; the current folder is put back after, also when work
// returned early on a failed assertion.
template <typename Work>
auto InFolder(const std::filesystem::path& folder, Work&& work) -> decltype(work()) {
  struct Back {
    std::filesystem::path previous;
    ~Back() {
      std::error_code ec;
      std::filesystem::current_path(previous, ec);
    }
  } back{std::filesystem::current_path()};
  std::filesystem::current_path(folder);
  return work();
}
