#include "platform/core/newentries.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/core/files.h"
#include "platform/core/lasterror.h"

namespace {

// A failure with its reason in errno and the last error alike.
bool NewEntryFailed(int err) {
  SetLastError(ErrnoToWinError(err));
  errno = err;
  return false;
}

// The entry at a path held without being opened for reading or writing (a link itself).
int OpenEntry(const std::string& hostPath) { return open(hostPath.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC); }

// Writes all of the bytes; 0, or the errno of the write that failed.
int WriteWhole(int fd, const char* p, size_t size) {
  while (size > 0) {
    const ssize_t n = write(fd, p, size);
    if (n < 0 && errno != EINTR) return errno;
    if (n > 0) {
      p += n;
      size -= static_cast<size_t>(n);
    }
  }
  return 0;
}

// Copies the open file in into the open file out; 0, or the errno of the failure.
int CopyOpenFile(int in, int out) {
  std::vector<char> buffer(size_t{1} << 16);
  for (;;) {
    const ssize_t n = read(in, buffer.data(), buffer.size());
    if (n == 0) return fsync(out) == 0 ? 0 : errno;
    if (n < 0 && errno != EINTR) return errno;
    if (n > 0) {
      if (const int err = WriteWhole(out, buffer.data(), static_cast<size_t>(n))) return err;
    }
  }
}

// Copies a file into a new file made where nothing stands at `to` (never through a link),
// held in *made as soon as it is there; 0, or the errno of the failure.
int CopyToNewFile(const std::string& from, const std::string& to, cMadeEntry* made) {
  const int in = open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return errno;
  const int out = open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  int err = 0;
  if (out < 0) {
    err = errno;
  } else if (!made->HoldOpen(dup(out))) {
    err = errno;
  } else {
    err = CopyOpenFile(in, out);
  }
  if (out >= 0 && close(out) != 0 && err == 0) err = errno;
  close(in);
  return err;
}

}  // namespace

cMadeEntry& cMadeEntry::operator=(cMadeEntry&& other) noexcept {
  if (this != &other) {
    Release();
    m_fd = other.m_fd;
    m_device = other.m_device;
    m_inode = other.m_inode;
    other.m_fd = -1;
  }
  return *this;
}

bool cMadeEntry::HoldOpen(int fd) {
  Release();
  struct stat st;
  if (fd < 0) return NewEntryFailed(errno);
  if (fstat(fd, &st) != 0) {
    const int err = errno;
    close(fd);
    return NewEntryFailed(err);
  }
  m_fd = fd;
  m_device = st.st_dev;
  m_inode = st.st_ino;
  return true;
}

bool cMadeEntry::Hold(const std::string& hostPath) { return HoldOpen(OpenEntry(hostPath)); }

bool cMadeEntry::IsAt(const std::string& hostPath) const {
  struct stat st;
  return m_fd >= 0 && lstat(hostPath.c_str(), &st) == 0 && st.st_dev == m_device && st.st_ino == m_inode;
}

bool cMadeEntry::RemoveAt(const std::string& hostPath) const {
  struct stat st;
  if (m_fd < 0 || lstat(hostPath.c_str(), &st) != 0) return m_fd < 0 || errno == ENOENT || NewEntryFailed(errno);
  if (st.st_dev != m_device || st.st_ino != m_inode) return true;
  const int gone = S_ISDIR(st.st_mode) ? rmdir(hostPath.c_str()) : unlink(hostPath.c_str());
  return gone == 0 || NewEntryFailed(errno);
}

void cMadeEntry::Release() {
  if (m_fd >= 0) close(m_fd);
  m_fd = -1;
}

bool MakeNewFolder(const std::string& hostPath, cMadeEntry* made) {
  made->Release();
  if (mkdir(hostPath.c_str(), 0755) != 0) return NewEntryFailed(errno);
  return made->Hold(hostPath);
}

bool MoveToNewName(const std::string& from, const std::string& to, cMadeEntry* made) {
  made->Release();
  // Held from before its move: the same file under its new name.
  cMadeEntry file;
  if (!file.Hold(from)) return false;
  int err = 0;
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) != 0) err = errno;
  if (err == EINVAL || err == ENOSYS || err == EOPNOTSUPP) {
    // A file system whose rename cannot refuse to replace: a second name, which never
    // replaces, then the first goes.
    err = link(from.c_str(), to.c_str()) == 0 ? 0 : errno;
    if (err == 0) unlink(from.c_str());
  }
  if (err == 0) {
    *made = static_cast<cMadeEntry&&>(file);
    return true;
  }
  // Onto another file system: a copy.
  if (err == EXDEV) err = CopyToNewFile(from, to, made);
  if (err == 0) unlink(from.c_str());
  return err == 0 || NewEntryFailed(err);
}

bool SyncFolderEntries(const std::string& hostPath) {
  const int fd = open(hostPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return NewEntryFailed(errno);
  const int err = fsync(fd) == 0 ? 0 : errno;
  close(fd);
  return err == 0 || NewEntryFailed(err);
}

bool cPrivateFolder::Make(const char* prefix) {
  if (m_Home < 0) m_Home = open(".", O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (m_Home < 0) return NewEntryFailed(errno);
  std::string name = std::string(prefix) + "XXXXXX";
  if (!mkdtemp(name.data())) return NewEntryFailed(errno);
  m_Name = name;
  return m_Made.Hold(m_Name);
}

bool cPrivateFolder::Enter() const { return chdir(m_Name.c_str()) == 0 || NewEntryFailed(errno); }

bool cPrivateFolder::Leave() const { return (m_Home >= 0 && fchdir(m_Home) == 0) || NewEntryFailed(errno); }

cPrivateFolder::~cPrivateFolder() {
  // Gone after a failure whose reason the caller is about to word.
  const int err = errno;
  const DWORD code = GetLastError();
  if (!m_Name.empty() && Leave() && m_Made.IsAt(m_Name)) DeleteFolderTree(WindowsPathFromHost(m_Name).c_str());
  if (m_Home >= 0) close(m_Home);
  errno = err;
  SetLastError(code);
}
