// A folder the programs under test cannot write, whoever runs the tests: a project on a
// read-only medium, or one owned by another user. The folder and everything in it lose
// their write permission, and a program started as root goes without the capabilities
// that let root pass over permissions (CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH), so that the
// permissions bind it as they bind any other user. The permissions come back when the
// object goes, so that the test's folder can be removed.
#pragma once

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace unwritable {

// What a program's command line starts with so that file permissions bind it: nothing for
// a user other than root; for root, util-linux's setpriv without those capabilities.
inline std::vector<std::string> Launcher() {
  if (geteuid() != 0) return {};
  return {"setpriv", "--bounding-set=-dac_override,-dac_read_search", "--"};
}

// Makes file permissions bind the calling process (a forked child of a test) as Launcher
// makes them bind a program: for root, the capabilities that pass over them leave its
// effective set. False when they could not be dropped.
inline bool BindThisProcess() {
  if (geteuid() != 0) return true;
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
  if (syscall(SYS_capget, &header, data) != 0) return false;
  data[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
  return syscall(SYS_capset, &header, data) == 0;
}

// The launcher and the program's arguments, as one command line for a shell.
inline std::string ShellCommand(const std::vector<std::string>& args) {
  std::string command;
  for (const std::string& a : args) {
    std::string quoted = "'";
    for (char c : a) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    command += (command.empty() ? "" : " ") + quoted + "'";
  }
  return command;
}

class ReadOnlyTree {
 public:
  explicit ReadOnlyTree(std::filesystem::path root) : m_root(std::move(root)) { Set(false); }
  ~ReadOnlyTree() { Set(true); }
  ReadOnlyTree(const ReadOnlyTree&) = delete;
  ReadOnlyTree& operator=(const ReadOnlyTree&) = delete;

 private:
  void Set(bool writable) {
    namespace fs = std::filesystem;
    const fs::perms write =
        writable ? fs::perms::owner_write : fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
    const fs::perm_options how = writable ? fs::perm_options::add : fs::perm_options::remove;
    std::error_code ec;
    fs::permissions(m_root, write, how, ec);
    for (auto it = fs::recursive_directory_iterator(m_root, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
      std::error_code entry;
      if (!it->is_symlink(entry)) fs::permissions(it->path(), write, how, entry);
    }
  }

  std::filesystem::path m_root;
};

}  // namespace unwritable
