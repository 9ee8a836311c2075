#include "platform/core/newentries.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "platform/core/files.h"
#include "platform/core/lasterror.h"
#include "platform/core/places.h"

namespace {

// A failure with its reason in errno and the last error alike.
bool NewEntryFailed(int err) {
  SetLastError(ErrnoToWinError(err));
  errno = err;
  return false;
}

// The entry at a path held without being opened for reading or writing (a link itself),
// found as every write finds its place; -1 with errno when there is none.
int OpenEntry(const std::string& hostPath) {
  cPlace place;
  if (!FindPlace(hostPath, eLastPart::Kept, &place)) return -1;
  return openat(place.Folder(), place.Name(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
}

// Copies a file into a new file made where nothing stands at `to` (never through a link),
// held in *made as soon as it is there; 0, or the errno of the failure.
int CopyToNewFile(const cPlace& from, const cPlace& to, cMadeEntry* made) {
  const int in = openat(from.Folder(), from.Name(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (in < 0) return errno;
  const int out = openat(to.Folder(), to.Name(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kNewFileMode);
  int err = 0;
  if (out < 0) {
    err = errno;
  } else if (!made->HoldOpen(dup(out))) {
    err = errno;
  } else if ((err = CopyOpenFile(in, out)) == 0 && fsync(out) != 0) {
    err = errno;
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
  cPlace place;
  struct stat st;
  return m_fd >= 0 && FindPlace(hostPath, eLastPart::Kept, &place) &&
         fstatat(place.Folder(), place.Name(), &st, AT_SYMLINK_NOFOLLOW) == 0 && st.st_dev == m_device &&
         st.st_ino == m_inode;
}

bool cMadeEntry::RemoveAt(const std::string& hostPath) const {
  if (m_fd < 0) return true;
  cPlace place;
  struct stat st;
  if (!FindPlace(hostPath, eLastPart::Kept, &place) ||
      fstatat(place.Folder(), place.Name(), &st, AT_SYMLINK_NOFOLLOW) != 0)
    return errno == ENOENT || NewEntryFailed(errno);
  if (st.st_dev != m_device || st.st_ino != m_inode) return true;
  const int gone = unlinkat(place.Folder(), place.Name(), S_ISDIR(st.st_mode) ? AT_REMOVEDIR : 0);
  return gone == 0 || NewEntryFailed(errno);
}

void cMadeEntry::Release() {
  if (m_fd >= 0) close(m_fd);
  m_fd = -1;
}

bool MakeNewFolder(const std::string& hostPath, cMadeEntry* made) {
  made->Release();
  cPlace place;
  if (!FindPlace(hostPath, eLastPart::Kept, &place)) return false;
  if (mkdirat(place.Folder(), place.Name(), 0755) != 0) return NewEntryFailed(errno);
  return made->HoldOpen(openat(place.Folder(), place.Name(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
}

bool MoveToNewName(const std::string& from, const std::string& to, cMadeEntry* made) {
  made->Release();
  cPlace source, target;
  if (!FindPlace(from, eLastPart::Kept, &source) || !FindPlace(to, eLastPart::Kept, &target)) return false;
  // Held from before its move: the same file under its new name.
  cMadeEntry file;
  if (!file.HoldOpen(openat(source.Folder(), source.Name(), O_PATH | O_NOFOLLOW | O_CLOEXEC))) return false;
  int err = 0;
  if (renameat2(source.Folder(), source.Name(), target.Folder(), target.Name(), RENAME_NOREPLACE) != 0) err = errno;
  if (err == EINVAL || err == ENOSYS || err == EOPNOTSUPP) {
    // A file system whose rename cannot refuse to replace: a second name, which never
    // replaces, then the first goes.
    err = linkat(source.Folder(), source.Name(), target.Folder(), target.Name(), 0) == 0 ? 0 : errno;
    if (err == 0) unlinkat(source.Folder(), source.Name(), 0);
  }
  if (err == 0) {
    *made = static_cast<cMadeEntry&&>(file);
    return true;
  }
  // Onto another file system: a copy.
  if (err == EXDEV) err = CopyToNewFile(source, target, made);
  if (err == 0) unlinkat(source.Folder(), source.Name(), 0);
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
