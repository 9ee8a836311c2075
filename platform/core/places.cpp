#include "platform/core/places.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <deque>
#include <filesystem>
#include <mutex>
#include <vector>

#include "platform/core/files.h"
#include "platform/core/lasterror.h"

// What a walk knows of the project folder; of the file's own, named so that the walk,
// which the place befriends, may hold it.
namespace places_internal {

constexpr int kFolderFlags = O_PATH | O_DIRECTORY | O_CLOEXEC;

struct sIdentity {
  dev_t device = 0;
  ino_t inode = 0;
  bool operator==(const sIdentity&) const = default;
};

// A walk's own view of the project folder: a descriptor of its own (-1: none is set).
struct sProjectView {
  std::string path;
  int fd = -1;
  sIdentity id;
  ~sProjectView() {
    if (fd >= 0) close(fd);
  }
};

}  // namespace places_internal

using namespace places_internal;

namespace {

bool PlaceFailed(DWORD code, int err) {
  SetLastError(code);
  errno = err;
  return false;
}

bool PlaceFailed(int err) { return PlaceFailed(err == EISDIR ? ERROR_IS_A_FOLDER : ErrnoToWinError(err), err); }

// The project folder the walks start from, held open from when it is set. Never
// destroyed: a worker may still save while the program ends.
struct sHeldProject {
  std::mutex mutex;
  std::string path;  // its real path when it was set
  int fd = -1;
  sIdentity id;
};

sHeldProject& HeldProject() {
  static sHeldProject* held = new sHeldProject;
  return *held;
}

void ViewProject(sProjectView* view) {
  sHeldProject& held = HeldProject();
  std::lock_guard<std::mutex> lock(held.mutex);
  if (held.fd < 0) return;
  view->fd = fcntl(held.fd, F_DUPFD_CLOEXEC, 0);
  if (view->fd < 0) return;
  view->path = held.path;
  view->id = held.id;
}

bool Within(const std::string& path, const std::string& folder) {
  if (folder == "/") return !path.empty() && path[0] == '/';
  return path.compare(0, folder.size(), folder) == 0 && (path.size() == folder.size() || path[folder.size()] == '/');
}

// The parts of a path, empty ones left out ("a//b/" is a, b).
std::deque<std::string> PartsOf(const std::string& path, size_t from = 0) {
  std::deque<std::string> parts;
  size_t start = from;
  while (start <= path.size()) {
    const size_t slash = path.find('/', start);
    const size_t end = slash == std::string::npos ? path.size() : slash;
    if (end > start) parts.push_back(path.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

// The absolute form of a host path as written: "." and ".." folded, no link followed.
std::string LexicalAbsolute(const std::string& hostPath) {
  std::filesystem::path path(hostPath);
  std::error_code ec;
  if (path.is_relative()) path = std::filesystem::current_path(ec) / path;
  std::string normal = path.lexically_normal().string();
  if (normal.size() > 1 && normal.back() == '/') normal.pop_back();
  return normal;
}

// The target of the link an O_PATH descriptor holds; false with errno.
bool ReadLinkAt(int fd, size_t sizeHint, std::string* target) {
  for (size_t size = sizeHint > 0 ? sizeHint + 1 : PATH_MAX;; size *= 2) {
    target->assign(size, '\0');
    const ssize_t n = readlinkat(fd, "", target->data(), size);
    if (n < 0) return false;
    if (n == 0) {
      errno = ENOENT;
      return false;
    }
    if (static_cast<size_t>(n) < size) {
      target->resize(static_cast<size_t>(n));
      return true;
    }
  }
}

// Whether a link (st: its own) in an open folder may be followed: not one that another
// user made in a folder that anyone may write and only owners delete from, unless the
// folder is that user's too.
bool MayFollow(int folder, const struct stat& st) {
  struct stat dir;
  if (fstat(folder, &dir) != 0) return true;
  const bool shared = (dir.st_mode & S_ISVTX) && (dir.st_mode & S_IWOTH);
  return !shared || st.st_uid == geteuid() || st.st_uid == dir.st_uid;
}

}  // namespace

// The folders a walk stands in, from where it started to the one it stands in now, each
// held open: ".." goes back to the one before, as the real path of the folder it stands in
// goes. It knows which of them is the project folder, by identity.
class cPlaceWalk {
 public:
  explicit cPlaceWalk(const sProjectView& project) : m_Project(project) {}
  ~cPlaceWalk() { Clear(); }
  cPlaceWalk(const cPlaceWalk&) = delete;
  cPlaceWalk& operator=(const cPlaceWalk&) = delete;

  bool Resolve(const std::string& hostPath, eLastPart last, cPlace* place);

 private:
  void Clear() {
    for (int fd : m_vFolders) close(fd);
    m_vFolders.clear();
    m_nProjectAt = -1;
  }
  // Starts again at a folder (taking the descriptor); false with errno when there is none.
  bool StartAt(int fd) {
    Clear();
    return fd >= 0 && Enter(fd);
  }
  // Goes into a folder opened from the one it stands in (taking the descriptor).
  bool Enter(int fd) {
    struct stat st;
    if (fstat(fd, &st) != 0) {
      const int err = errno;
      close(fd);
      errno = err;
      return false;
    }
    m_vFolders.push_back(fd);
    if (m_Project.fd >= 0 && sIdentity{st.st_dev, st.st_ino} == m_Project.id) {
      m_nProjectAt = static_cast<int>(m_vFolders.size()) - 1;
      m_bEntered = true;
    }
    return true;
  }
  // "..": back to the folder before, or the parent of the first one (the root's is itself).
  bool Up() {
    if (m_vFolders.size() > 1) {
      close(m_vFolders.back());
      m_vFolders.pop_back();
      if (m_nProjectAt >= static_cast<int>(m_vFolders.size())) m_nProjectAt = -1;
      return true;
    }
    const int parent = openat(m_vFolders.back(), "..", kFolderFlags);
    return parent >= 0 && StartAt(parent);
  }
  int Top() const { return m_vFolders.back(); }
  bool Inside() const { return m_nProjectAt >= 0; }
  // The walk has left the project folder it passed through.
  bool LeftProject() const { return m_bEntered && !Inside(); }
  bool Failed(int err) const {
    if (LeftProject()) return PlaceFailed(ERROR_LINK_LEAVES_PROJECT, EACCES);
    return PlaceFailed(err);
  }
  bool Start(const std::string& hostPath, std::deque<std::string>* parts);
  bool Done(const std::string& name, bool followed, cPlace* place);

  const sProjectView& m_Project;
  std::vector<int> m_vFolders;
  int m_nProjectAt = -1;  // the index of the project folder among them; -1: not among them
  bool m_bEntered = false;
};

// Where the walk starts: the project folder for a path in it as written, else the
// current folder for a relative path while no project folder is set, else the root.
bool cPlaceWalk::Start(const std::string& hostPath, std::deque<std::string>* parts) {
  if (m_Project.fd < 0 && !hostPath.empty() && hostPath[0] != '/') {
    *parts = PartsOf(hostPath);
    return StartAt(open(".", kFolderFlags));
  }
  const std::string absolute = LexicalAbsolute(hostPath);
  if (m_Project.fd >= 0 && Within(absolute, m_Project.path)) {
    *parts = PartsOf(absolute, m_Project.path == "/" ? 0 : m_Project.path.size());
    m_bEntered = true;
    return StartAt(fcntl(m_Project.fd, F_DUPFD_CLOEXEC, 0));
  }
  *parts = PartsOf(absolute);
  return StartAt(open("/", kFolderFlags));
}

bool cPlaceWalk::Done(const std::string& name, bool followed, cPlace* place) {
  if (LeftProject()) return PlaceFailed(ERROR_LINK_LEAVES_PROJECT, EACCES);
  place->m_nFolder = m_vFolders.back();
  m_vFolders.pop_back();
  place->m_strName = name;
  place->m_bFollowed = followed;
  return true;
}

bool cPlaceWalk::Resolve(const std::string& hostPath, eLastPart last, cPlace* place) {
  std::deque<std::string> parts;
  if (!Start(hostPath, &parts)) return PlaceFailed(errno);
  int hops = 0;
  bool followed = false;  // the last part is a link's target
  while (!parts.empty()) {
    const std::string part = parts.front();
    parts.pop_front();
    const bool lastPart = parts.empty();
    if (part == "." || part == "..") {
      if (part == ".." && !Up()) return Failed(errno);
      if (lastPart) return Failed(EISDIR);  // a folder where an entry's name was asked
      continue;
    }
    if (lastPart && last == eLastPart::Kept) return Done(part, followed, place);
    const int fd = openat(Top(), part.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return errno == ENOENT && lastPart ? Done(part, followed, place) : Failed(errno);
    struct stat st;
    if (fstat(fd, &st) != 0) {
      const int err = errno;
      close(fd);
      return Failed(err);
    }
    if (S_ISLNK(st.st_mode)) {
      std::string target;
      int err = ++hops > 40 ? ELOOP : !MayFollow(Top(), st) ? EACCES : 0;
      if (err == 0 && !ReadLinkAt(fd, static_cast<size_t>(st.st_size), &target)) err = errno;
      close(fd);
      if (err == EACCES) return PlaceFailed(EACCES);  // another user's link: its own reason
      if (err != 0) return Failed(err);
      const std::deque<std::string> targetParts = PartsOf(target);
      parts.insert(parts.begin(), targetParts.begin(), targetParts.end());
      if (target[0] == '/' && !StartAt(open("/", kFolderFlags))) return Failed(errno);
      followed = followed || lastPart;
      continue;
    }
    if (lastPart) {
      close(fd);
      // What a link names is replaced only when it is a plain file (or nothing yet).
      if (followed && S_ISDIR(st.st_mode)) return PlaceFailed(ERROR_IS_A_FOLDER, EISDIR);
      if (followed && !S_ISREG(st.st_mode)) return PlaceFailed(ERROR_BAD_FILE_TYPE, ENXIO);
      return Done(part, followed, place);
    }
    if (!S_ISDIR(st.st_mode)) {
      close(fd);
      return Failed(ENOTDIR);
    }
    if (!Enter(fd)) return Failed(errno);
  }
  return Failed(EISDIR);  // the path names a folder itself ("/")
}

cPlace& cPlace::operator=(cPlace&& other) noexcept {
  if (this != &other) {
    Close();
    m_nFolder = other.m_nFolder;
    m_strName = static_cast<std::string&&>(other.m_strName);
    m_bFollowed = other.m_bFollowed;
    other.m_nFolder = -1;
  }
  return *this;
}

int cPlace::Release() {
  const int fd = m_nFolder;
  m_nFolder = -1;
  return fd;
}

void cPlace::Close() {
  if (m_nFolder >= 0) close(m_nFolder);
  m_nFolder = -1;
}

bool FindPlace(const std::string& hostPath, eLastPart last, cPlace* place) {
  place->Close();
  if (hostPath.empty()) return PlaceFailed(ENOENT);
  sProjectView project;
  ViewProject(&project);
  cPlaceWalk walk(project);
  return walk.Resolve(hostPath, last, place);
}

bool HoldProjectFolder(const std::string& realPath) {
  int fd = -1;
  struct stat st {};
  int err = 0;
  if (!realPath.empty()) {
    fd = open(realPath.c_str(), kFolderFlags);
    if (fd < 0 || fstat(fd, &st) != 0) err = errno;
  }
  sHeldProject& held = HeldProject();
  std::lock_guard<std::mutex> lock(held.mutex);
  if (held.fd >= 0) close(held.fd);
  held.fd = -1;
  held.path.clear();
  if (err != 0) {
    if (fd >= 0) close(fd);
    return PlaceFailed(err);
  }
  held.fd = fd;
  held.path = fd >= 0 ? realPath : std::string();
  held.id = {st.st_dev, st.st_ino};
  return true;
}

std::string HeldProjectFolder() {
  sHeldProject& held = HeldProject();
  std::lock_guard<std::mutex> lock(held.mutex);
  return held.path;
}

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

int CopyOpenFile(int in, int out) {
  std::vector<char> buffer(size_t{1} << 16);
  for (;;) {
    const ssize_t n = read(in, buffer.data(), buffer.size());
    if (n == 0) return 0;
    if (n < 0 && errno != EINTR) return errno;
    if (n > 0) {
      if (const int err = WriteWhole(out, buffer.data(), static_cast<size_t>(n))) return err;
    }
  }
}

int RemoveTreeAt(int folder, const char* name) {
  struct stat st;
  if (fstatat(folder, name, &st, AT_SYMLINK_NOFOLLOW) != 0) return errno == ENOENT ? 0 : errno;
  if (!S_ISDIR(st.st_mode)) return unlinkat(folder, name, 0) == 0 || errno == ENOENT ? 0 : errno;
  const int sub = openat(folder, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (sub < 0) return errno;
  DIR* d = fdopendir(sub);
  if (!d) {
    const int err = errno;
    close(sub);
    return err;
  }
  // Listed first, removed after: a folder read while its entries go may skip some.
  std::vector<std::string> names;
  while (dirent* e = readdir(d)) {
    if (std::string_view(e->d_name) != "." && std::string_view(e->d_name) != "..") names.emplace_back(e->d_name);
  }
  int err = 0;
  for (const std::string& entry : names) {
    if (err == 0) err = RemoveTreeAt(dirfd(d), entry.c_str());
  }
  closedir(d);
  if (err == 0 && unlinkat(folder, name, AT_REMOVEDIR) != 0 && errno != ENOENT) err = errno;
  return err;
}
