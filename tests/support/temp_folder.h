// A fresh temporary folder that becomes the current folder for one test, as a project
// folder is for the programs; removed again afterwards.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "qmtest-XXXXXX").string();
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    char* made = mkdtemp(buffer.data());
    if (made) m_path = made;
    m_previous = std::filesystem::current_path();
    std::filesystem::current_path(m_path);
  }
  ~TempFolder() {
    std::error_code ec;
    std::filesystem::current_path(m_previous, ec);
    std::filesystem::remove_all(m_path, ec);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& Path() const { return m_path; }

  // Host-side helpers (UTF-8 names, '/' separators).
  static void WriteBytes(const std::string& hostPath, const std::vector<unsigned char>& bytes) {
    std::ofstream out(hostPath, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  static std::vector<unsigned char> ReadBytes(const std::string& hostPath) {
    std::ifstream in(hostPath, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
  }

 private:
  std::filesystem::path m_path;
  std::filesystem::path m_previous;
};
