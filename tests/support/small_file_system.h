// A small file system of its own (tmpfs) on a folder, for what happens across file
// systems and when a disk is full for real: mounted while the object lives, where the
// tests may mount (as root); Mounted() says whether it is there. Fill() takes every free
// byte, as another program writing there would, and Free() gives them back.
#pragma once

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

class SmallFileSystem {
 public:
  SmallFileSystem(std::filesystem::path folder, size_t bytes) : m_folder(std::move(folder)) {
    std::error_code ec;
    std::filesystem::create_directories(m_folder, ec);
    const std::string options = "size=" + std::to_string(bytes) + ",mode=0777";
    m_mounted = geteuid() == 0 && mount("tmpfs", m_folder.c_str(), "tmpfs", 0, options.c_str()) == 0;
  }
  ~SmallFileSystem() {
    if (m_mounted) umount2(m_folder.c_str(), MNT_DETACH);
  }
  SmallFileSystem(const SmallFileSystem&) = delete;
  SmallFileSystem& operator=(const SmallFileSystem&) = delete;

  bool Mounted() const { return m_mounted; }
  // Writes a filler file until the file system has no room left.
  void Fill() {
    const int fd = open(Filler().c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) return;
    const std::vector<char> block(4096, 'f');
    while (write(fd, block.data(), block.size()) > 0) {
    }
    while (write(fd, block.data(), 1) > 0) {
    }
    close(fd);
  }
  void Free() {
    std::error_code ec;
    std::filesystem::remove(Filler(), ec);
  }

 private:
  std::string Filler() const { return (m_folder / "filler").string(); }

  std::filesystem::path m_folder;
  bool m_mounted = false;
};
