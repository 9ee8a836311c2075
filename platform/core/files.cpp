#include "platform/core/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <unordered_map>

#include "platform/core/lasterror.h"
#include "platform/core/places.h"
#include "platform/core/process.h"
#include "platform/core/text.h"

namespace fs = std::filesystem;

namespace {

bool IsSeparatorAt(const char* p) { return *p == '\\' || *p == '/'; }

// The folder part of a host path ("." for a bare name).
std::string FolderOf(const std::string& hostPath) {
  const size_t slash = hostPath.rfind('/');
  return slash == std::string::npos ? "." : slash == 0 ? "/" : hostPath.substr(0, slash);
}

// ASCII-only case folding, as the file names of projects use; other bytes compare exactly.
bool EqualNoCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]);
    unsigned char y = static_cast<unsigned char>(b[i]);
    if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x + 32);
    if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y + 32);
    if (x != y) return false;
  }
  return true;
}

bool Exists(const std::string& hostPath) {
  struct stat st;
  return lstat(hostPath.c_str(), &st) == 0;
}

std::string FoldCase(const std::string& name) {
  std::string folded = name;
  for (char& ch : folded) {
    if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch + 32);
  }
  return folded;
}

// Folder listings for the case-insensitive lookups: a folder is read once, not once for
// every name missing in its exact case, so resolving a project's files does not grow with
// the size of its folders. A listing is dropped when we write into its folder, and read
// again when the folder's identity or modification time changed (a change from outside).
class cFolderListings {
 public:
  // The entry of `dir` whose name matches `name` without case (the first one listed);
  // empty when none.
  std::string Find(const std::string& dir, const std::string& name) {
    const std::string key = Key(dir);
    struct stat st;
    std::lock_guard<std::mutex> lock(m_mutex);
    if (stat(key.c_str(), &st) != 0) {
      m_listings.erase(key);
      return {};
    }
    auto it = m_listings.find(key);
    if (it == m_listings.end() || !it->second.Matches(st)) {
      if (m_listings.size() >= kMaxFolders) m_listings.clear();
      it = m_listings.insert_or_assign(key, Read(key, st)).first;
    }
    auto entry = it->second.byFoldedName.find(FoldCase(name));
    return entry != it->second.byFoldedName.end() ? entry->second : std::string();
  }
  // After a write into the folder of hostPath.
  void ForgetFolderOf(const std::string& hostPath) {
    const std::string key = Key(FolderOf(hostPath));
    std::lock_guard<std::mutex> lock(m_mutex);
    m_listings.erase(key);
  }
  // After a change to a whole tree of folders.
  void ForgetAll() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_listings.clear();
  }
  size_t ListingsRead() const { return m_nRead.load(); }

 private:
  static constexpr size_t kMaxFolders = 256;
  struct Listing {
    dev_t dev;
    ino_t ino;
    timespec mtime;
    std::unordered_map<std::string, std::string> byFoldedName;
    bool Matches(const struct stat& st) const {
      return dev == st.st_dev && ino == st.st_ino && mtime.tv_sec == st.st_mtim.tv_sec &&
             mtime.tv_nsec == st.st_mtim.tv_nsec;
    }
  };

  // Absolute, so that a change of the current folder does not mix listings up.
  static std::string Key(const std::string& dir) {
    if (!dir.empty() && dir[0] == '/') return dir;
    std::error_code ec;
    std::string cwd = fs::current_path(ec).string();
    if (dir.empty() || dir == ".") return cwd;
    return cwd == "/" ? "/" + dir : cwd + "/" + dir;
  }

  Listing Read(const std::string& dir, const struct stat& st) {
    ++m_nRead;
    Listing listing{st.st_dev, st.st_ino, st.st_mtim, {}};
    if (DIR* d = opendir(dir.c_str())) {
      while (dirent* e = readdir(d)) listing.byFoldedName.emplace(FoldCase(e->d_name), e->d_name);
      closedir(d);
    }
    return listing;
  }

  std::mutex m_mutex;
  std::unordered_map<std::string, Listing> m_listings;
  std::atomic<size_t> m_nRead{0};
};

cFolderListings& FolderListings() {
  static cFolderListings listings;
  return listings;
}

std::string JoinHost(const std::string& base, const std::string& name) {
  if (base.empty()) return name;
  if (base == "/") return "/" + name;
  return base + "/" + name;
}

std::string ToWindowsName(const std::string& utf8Name) { return Utf8ToCp932(utf8Name); }

void FillFindData(const std::string& hostFile, const std::string& name, WIN32_FIND_DATAA* data) {
  std::memset(data, 0, sizeof(*data));
  struct stat st;
  if (stat(hostFile.c_str(), &st) == 0) {
    data->dwFileAttributes = S_ISDIR(st.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_ARCHIVE;
    if (!(st.st_mode & S_IWUSR)) data->dwFileAttributes |= FILE_ATTRIBUTE_READONLY;
    auto size = static_cast<unsigned long long>(st.st_size);
    data->nFileSizeLow = static_cast<DWORD>(size & 0xFFFFFFFFu);
    data->nFileSizeHigh = static_cast<DWORD>(size >> 32);
    // FILETIME counts 100 ns steps since 1601.
    unsigned long long t = (static_cast<unsigned long long>(st.st_mtime) + 11644473600ull) * 10000000ull;
    data->ftLastWriteTime = {static_cast<DWORD>(t & 0xFFFFFFFFu), static_cast<DWORD>(t >> 32)};
    data->ftCreationTime = data->ftLastWriteTime;
    data->ftLastAccessTime = data->ftLastWriteTime;
  }
  std::string win = ToWindowsName(name);
  std::string_view cut = Cp932Truncate(win, MAX_PATH - 1);
  std::memcpy(data->cFileName, cut.data(), cut.size());
  data->cFileName[cut.size()] = '\0';
}

struct FindState {
  std::string dir;
  std::string pattern;
  std::vector<std::string> names;
  size_t next = 0;
};

// The characters of a UTF-8 name, ASCII letters folded to lower case; a byte that does
// not start a valid sequence stands for itself.
std::u32string FoldedChars(const std::string& utf8) {
  std::u32string out;
  for (size_t i = 0; i < utf8.size();) {
    auto b = static_cast<unsigned char>(utf8[i]);
    size_t n = b < 0x80 ? 1 : (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : (b & 0xF8) == 0xF0 ? 4 : 0;
    bool valid = n != 0 && i + n <= utf8.size();
    for (size_t k = 1; valid && k < n; ++k) valid = (static_cast<unsigned char>(utf8[i + k]) & 0xC0) == 0x80;
    if (!valid) {
      out += static_cast<char32_t>(b);
      ++i;
      continue;
    }
    char32_t c = n == 1 ? b : b & (0x7F >> n);
    for (size_t k = 1; k < n; ++k) c = (c << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    if (c >= 'A' && c <= 'Z') c += 32;
    out += c;
    i += n;
  }
  return out;
}

// Windows wildcards: '*' matches any run of characters, '?' exactly one (a double-byte
// character is one); every other character, '[' and ']' included, only itself, without
// case. A pattern ending in ".*" also matches names without an extension ("*.*" lists
// every file), as on Windows.
bool MatchesWildcards(const std::u32string& p, const std::u32string& n) {
  size_t pi = 0, ni = 0;
  size_t star = std::u32string::npos, resume = 0;
  while (ni < n.size()) {
    if (pi < p.size() && (p[pi] == U'?' || p[pi] == n[ni])) {
      ++pi;
      ++ni;
    } else if (pi < p.size() && p[pi] == U'*') {
      star = pi++;
      resume = ni;
    } else if (star != std::u32string::npos) {
      pi = star + 1;
      ni = ++resume;
    } else {
      return false;
    }
  }
  while (pi < p.size() && p[pi] == U'*') ++pi;
  return pi == p.size();
}

bool MatchesPattern(const std::string& pattern, const std::string& name) {
  const std::u32string p = FoldedChars(pattern);
  const std::u32string n = FoldedChars(name);
  if (MatchesWildcards(p, n)) return true;
  return p.size() >= 2 && p.ends_with(U".*") && MatchesWildcards(p.substr(0, p.size() - 2), n);
}

// Joins components, removing "." and folding ".." lexically, as Windows does.
std::string NormalizeComponents(const std::vector<std::string>& parts, bool absolute) {
  std::vector<std::string> out;
  for (const auto& p : parts) {
    if (p == "." || p.empty()) continue;
    if (p == "..") {
      if (!out.empty() && out.back() != "..") {
        out.pop_back();
      } else if (!absolute) {
        out.push_back(p);
      }
      continue;
    }
    out.push_back(p);
  }
  std::string s = absolute ? "\\" : "";
  for (size_t i = 0; i < out.size(); ++i) {
    if (i) s += "\\";
    s += out[i];
  }
  return s;
}

// A failure with its reason in both the last error and errno, so that a caller that words
// either one gives this failure's own reason, never one left from an earlier call.
BOOL Refuse(DWORD code, int err) {
  SetLastError(code);
  errno = err;
  return FALSE;
}

BOOL Fail(int err) { return Refuse(err == EISDIR ? ERROR_IS_A_FOLDER : ErrnoToWinError(err), err); }

// The last error of a file that cannot be opened as a plain file: a pipe or a socket
// (ENXIO) is no plain file, and a folder is not opened as one.
BOOL RefuseOpen(int err) {
  return Refuse(err == ENXIO ? ERROR_BAD_FILE_TYPE : err == EISDIR ? ERROR_ACCESS_DENIED : ErrnoToWinError(err), err);
}

// The open(2) flags of an fopen mode ("rb", "r+b", "wb", "ab", ...); false for a mode
// fopen would refuse.
bool OpenFlags(const char* mode, int* flags) {
  if (!mode) return false;
  int access = 0;
  switch (mode[0]) {
    case 'r':
      access = O_RDONLY;
      break;
    case 'w':
      access = O_WRONLY | O_CREAT | O_TRUNC;
      break;
    case 'a':
      access = O_WRONLY | O_CREAT | O_APPEND;
      break;
    default:
      return false;
  }
  for (const char* p = mode + 1; *p; ++p) {
    if (*p == '+') access = (access & ~O_ACCMODE) | O_RDWR;
    if (*p == 'x') access |= O_EXCL;
  }
  *flags = access;
  return true;
}

}  // namespace

bool SetProjectFolder(const char* windowsPath) {
  std::string real;
  int err = 0;
  if (windowsPath && *windowsPath) {
    char* resolved = realpath(HostPath(windowsPath).c_str(), nullptr);
    struct stat st;
    if (!resolved || stat(resolved, &st) != 0) {
      err = errno;
    } else if (!S_ISDIR(st.st_mode)) {
      err = ENOTDIR;
    } else {
      real = resolved;
    }
    std::free(resolved);
  }
  if (err != 0) {
    HoldProjectFolder("");
    return Fail(err);
  }
  return HoldProjectFolder(real);
}

std::string GetProjectFolder() { return HeldProjectFolder(); }

std::vector<std::string> SplitWindowsPath(const char* path, bool* absolute) {
  std::vector<std::string> parts;
  if (absolute) *absolute = false;
  if (!path || !*path) return parts;
  if (absolute) *absolute = IsSeparatorAt(path);
  std::string current;
  const char* p = path;
  while (*p) {
    BYTE b = static_cast<BYTE>(*p);
    if (IsDBCSLeadByte(b) && p[1] && IsDBCSTrailByte(static_cast<BYTE>(p[1]))) {
      current += p[0];
      current += p[1];
      p += 2;
      continue;
    }
    if (IsSeparatorAt(p)) {
      if (!current.empty()) parts.push_back(current);
      current.clear();
    } else {
      current += *p;
    }
    ++p;
  }
  if (!current.empty()) parts.push_back(current);
  return parts;
}

bool IsAbsoluteWindowsPath(const char* path) { return path && IsSeparatorAt(path); }

std::string HostPath(const char* windowsPath) {
  bool absolute = false;
  std::vector<std::string> parts = SplitWindowsPath(windowsPath, &absolute);
  // "." and ".." fold lexically, as on Windows, before anything is looked up.
  std::vector<std::string> folded;
  for (const auto& raw : parts) {
    if (raw == ".") continue;
    if (raw == ".." && !folded.empty() && folded.back() != "..") {
      folded.pop_back();
    } else if (!(raw == ".." && absolute)) {
      folded.push_back(raw);
    }
  }
  std::string host = absolute ? "/" : "";
  bool resolving = true;  // once a component is missing, the rest is taken as written
  for (const auto& raw : folded) {
    std::string name = Cp932ToUtf8(raw);
    if (name == "..") {
      host = JoinHost(host, name);
      continue;
    }
    std::string candidate = JoinHost(host, name);
    if (resolving && !Exists(candidate)) {
      std::string match = FolderListings().Find(host.empty() ? "." : host, name);
      if (!match.empty()) {
        candidate = JoinHost(host, match);
      } else {
        resolving = false;
      }
    }
    host = candidate;
  }
  if (host.empty()) host = ".";
  return host;
}

size_t GetFolderListingsRead() { return FolderListings().ListingsRead(); }

std::string WindowsPathFromHost(const std::string& hostPath) {
  std::string win = Utf8ToCp932(hostPath);
  for (char& ch : win) {
    if (ch == '/') ch = '\\';
  }
  return win;
}

std::string FileErrorText(DWORD code) {
  switch (code) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
      return std::strerror(ENOENT);
    case ERROR_ACCESS_DENIED:
      return std::strerror(EACCES);
    case ERROR_ALREADY_EXISTS:
    case ERROR_FILE_EXISTS:
      return std::strerror(EEXIST);
    case ERROR_NOT_ENOUGH_MEMORY:
      return std::strerror(ENOMEM);
    case ERROR_DISK_FULL:
      return std::strerror(ENOSPC);
    case ERROR_FILENAME_EXCED_RANGE:
      return std::strerror(ENAMETOOLONG);
    case ERROR_BAD_FILE_TYPE:
      return "not a regular file";
    case ERROR_FILE_TOO_LARGE:
      return std::strerror(EFBIG);
    case ERROR_NOT_SAME_DEVICE:
      return "on another file system";
    case ERROR_CANT_RESOLVE_FILENAME:
      return std::strerror(ELOOP);
    case ERROR_LINK_LEAVES_PROJECT:
      return "a symbolic link that leads out of the project folder";
    case ERROR_IS_A_FOLDER:
      return std::strerror(EISDIR);
    case ERROR_NO_MORE_FILES:
      return "no more files";
    case ERROR_INVALID_HANDLE:
      return std::strerror(EBADF);
    default:
      return "error " + std::to_string(code);
  }
}

FILE* OpenHostFile(const char* windowsPath, const char* mode) {
  int flags = 0;
  if (!windowsPath || !*windowsPath || !OpenFlags(mode, &flags)) {
    Fail(!windowsPath || !*windowsPath ? ENOENT : EINVAL);
    return nullptr;
  }
  const std::string host = HostPath(windowsPath);
  const bool writing = (flags & O_ACCMODE) != O_RDONLY;
  // A write opens the name in its folder as the walk found it (see FindPlace); a read
  // goes where the name leads.
  cPlace place;
  if (writing && !FindPlace(host, eLastPart::Kept, &place)) return nullptr;
  const int folder = writing ? place.Folder() : AT_FDCWD;
  const char* name = writing ? place.Name() : host.c_str();
  struct stat st;
  const bool existed = writing && fstatat(folder, name, &st, AT_SYMLINK_NOFOLLOW) == 0;
  // Without waiting (a FIFO without a writer would never answer), and a plain file only:
  // a device or a pipe in a project file's place (an unpacked archive can hold them)
  // would be read without end or hang the caller. A file is cut to nothing only once it
  // showed to be one that may be written; a write never goes through a link at the name.
  const int noFollow = writing ? O_NOFOLLOW : 0;
  const int fd = openat(folder, name, (flags & ~O_TRUNC) | noFollow | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, kNewFileMode);
  if (fd < 0) {
    // ENXIO: a FIFO without a reader or a socket, opened for writing; ELOOP: a link at
    // the name, which is no plain file either (a loop of the folders' links says so).
    const int err = errno;
    RefuseOpen(err == ELOOP && noFollow && fstatat(folder, name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode)
                   ? ENXIO
                   : err);
    return nullptr;
  }
  // Opening for writing may create the file.
  if (flags & O_CREAT) FolderListings().ForgetFolderOf(host);
  int refused = 0;  // errno's word for the refusal
  if (fstat(fd, &st) != 0) {
    refused = errno;
  } else if (!S_ISREG(st.st_mode)) {
    // ENXIO, as the host itself says for a pipe or a socket opened for writing.
    refused = S_ISDIR(st.st_mode) ? EISDIR : ENXIO;
  } else if (existed && !(st.st_mode & S_IWUSR)) {
    refused = EACCES;  // read-only by its own permissions, also for root
  } else if ((flags & O_TRUNC) && ftruncate(fd, 0) != 0) {
    refused = errno;
  }
  if (refused != 0) {
    close(fd);
    RefuseOpen(refused);
    return nullptr;
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  FILE* f = fdopen(fd, mode);
  if (!f) {
    const int err = errno;
    close(fd);
    Fail(err);
  }
  return f;
}

bool ReadWholeFile(const char* windowsPath, std::vector<unsigned char>& out, size_t maxBytes) {
  out.clear();
  FILE* f = OpenHostFile(windowsPath, "rb");
  if (!f) return false;
  const bool ok = ReadToEnd(f, out, maxBytes);
  std::fclose(f);
  return ok;
}

bool PlainFileSize(FILE* f, size_t* size) {
  struct stat st;
  if (fstat(fileno(f), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  *size = static_cast<size_t>(st.st_size);
  return true;
}

bool SeekHostFile(FILE* f, unsigned long long offset) {
  if (offset > static_cast<unsigned long long>(std::numeric_limits<off_t>::max())) return false;
  return fseeko(f, static_cast<off_t>(offset), SEEK_SET) == 0;
}

bool ReadToEnd(FILE* f, std::vector<unsigned char>& out, size_t maxBytes) {
  out.clear();
  // Room for the whole file at once; the reads below still decide how much there is.
  size_t plainSize = 0;
  const bool plain = PlainFileSize(f, &plainSize);
  if (plain) {  // what is left from where it stands
    const off_t at = ftello(f);
    const size_t done = at > 0 ? static_cast<size_t>(at) : 0;
    plainSize = plainSize > done ? plainSize - done : 0;
  }
  if (plain && plainSize > maxBytes) {
    Refuse(ERROR_FILE_TOO_LARGE, EFBIG);
    return false;
  }
  if (plain && plainSize > 0) out.reserve(plainSize + 1);
  for (;;) {
    const size_t size = out.size();
    if (size > maxBytes) {
      // It grew while it was read, or it is no plain file: no more than its kind can be.
      out.clear();
      Refuse(ERROR_FILE_TOO_LARGE, EFBIG);
      return false;
    }
    // One byte more than may come shows a file that is larger.
    const size_t left = maxBytes - size;
    const size_t room = std::min(out.capacity() > size ? out.capacity() - size : size_t{65536},
                                 left == std::numeric_limits<size_t>::max() ? left : left + 1);
    out.resize(size + room);
    const size_t n = std::fread(out.data() + size, 1, room, f);
    out.resize(size + n);
    if (n < room) return !std::ferror(f);
  }
}

namespace {

std::atomic<int> g_nInjectedWriteError{0};
std::atomic<int> g_nInjectedCommitError{0};

// The highest process number of the system (its pid_max), read once; the kernel's own
// limit where it cannot be read.
long HighestProcessNumber() {
  static const long highest = [] {
    long value = 0;
    if (FILE* f = std::fopen("/proc/sys/kernel/pid_max", "r")) {
      if (std::fscanf(f, "%ld", &value) != 1) value = 0;
      std::fclose(f);
    }
    return value > 0 ? value : 4194304L;
  }();
  return highest;
}

// A number as std::to_string writes it (no sign, no leading zero) and at most `most`; its
// end in *end. -1 when it is not that.
long WrittenNumber(const char* p, long most, const char** end) {
  const char* start = p;
  long value = 0;
  while (*p >= '0' && *p <= '9' && value <= most) value = value * 10 + (*p++ - '0');
  if (p == start || value > most || (*start == '0' && p - start > 1)) return -1;
  *end = p;
  return value;
}

// The process id in what follows a file's name in the name of a temporary file of its
// atomic write ("<pid>_<n>" of "<name>.tmp<pid>_<n>", each number as Open writes it: a
// possible process number, and n of 24 bits); 0 when it is not that.
int TempFileOwner(const char* rest) {
  const char* p = rest;
  const long pid = WrittenNumber(p, HighestProcessNumber(), &p);
  if (pid <= 0 || *p != '_') return 0;
  return WrittenNumber(p + 1, 0xFFFFFF, &p) >= 0 && *p == '\0' ? static_cast<int>(pid) : 0;
}

// Removes the temporary files that ended processes left of this very file beside it (a
// process killed in the middle of its write), in the folder held open: only what a save of
// this user's can have made there, a plain file of this user's under such a name, and
// never through a link (the entry itself goes). A file of a process that still runs may
// be one it is writing. Any other entry stays, however like a temporary file it looks: a
// person's file, or another file's write in progress.
void RemoveStaleTempFiles(int folder, const std::string& name) {
  const std::string prefix = name + ".tmp";
  const int listed = openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (listed < 0) return;
  DIR* d = fdopendir(listed);
  if (!d) {
    close(listed);
    return;
  }
  while (dirent* e = readdir(d)) {
    if (std::strncmp(e->d_name, prefix.c_str(), prefix.size()) != 0) continue;
    const int pid = TempFileOwner(e->d_name + prefix.size());
    struct stat st;
    if (pid <= 0 || fstatat(dirfd(d), e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (S_ISREG(st.st_mode) && st.st_uid == geteuid() && !IsProcessAlive(pid)) unlinkat(dirfd(d), e->d_name, 0);
  }
  closedir(d);
}

// Whether the file at a name in an open folder may be replaced: not when its own
// permissions forbid writing it, as the read-only attribute does on Windows (the owner's
// write permission is off, which binds root too, or the caller may not write it). A
// missing file, a link or a folder is left to the call itself. False with
// ERROR_ACCESS_DENIED; *existing, when asked, gets what stat says of a file that is there
// (all 0 when there is none).
bool MayReplace(int folder, const char* name, struct stat* existing = nullptr) {
  struct stat st;
  if (existing) *existing = {};
  if (fstatat(folder, name, &st, AT_SYMLINK_NOFOLLOW) != 0 || S_ISDIR(st.st_mode) || S_ISLNK(st.st_mode)) return true;
  if (existing) *existing = st;
  const bool forbidden = !(st.st_mode & S_IWUSR) || (faccessat(folder, name, W_OK, AT_EACCESS) != 0 && errno == EACCES);
  if (forbidden) Fail(EACCES);
  return !forbidden;
}

// The new file of a save takes the owner and group of the file it replaces where the
// system lets this process give them (root gives both, a member of the file's group that
// group): a file of another user that this user may replace (shared through its group,
// or any for root) stays that user's. Where it may not, the file is the writer's, and the
// save goes on. True when both are the replaced file's.
bool KeepOwner(int fd, const struct stat& existing) {
  struct stat made;
  if (fstat(fd, &made) != 0) return false;
  if (made.st_uid == existing.st_uid && made.st_gid == existing.st_gid) return true;
  if (fchown(fd, existing.st_uid, existing.st_gid) == 0) return true;
  // Not allowed to give the file away (EPERM): its group at least.
  if (made.st_gid != existing.st_gid && fchown(fd, static_cast<uid_t>(-1), existing.st_gid) != 0) return false;
  return made.st_uid == existing.st_uid;
}

// The entries of an open folder reach the disk (a renamed file's new entry).
bool SyncFolder(int folder) {
  const int fd = openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = fsync(fd) == 0;
  close(fd);
  return ok;
}

}  // namespace

void InjectAtomicWriteErrorForTests(int err) { g_nInjectedWriteError = err; }
void InjectAtomicCommitErrorForTests(int err) { g_nInjectedCommitError = err; }

void IgnoreFileSizeLimitSignal() { signal(SIGXFSZ, SIG_IGN); }

bool WriteFileAtomic(const char* windowsPath, const void* data, size_t size) {
  cAtomicFile file;
  return file.Open(windowsPath) && file.Write(data, size) && file.Commit();
}

bool cAtomicFile::Open(const char* windowsPath, int mode) { return Begin(windowsPath, mode, true); }

bool cAtomicFile::OpenWithoutLink(const char* windowsPath) { return Begin(windowsPath, -1, false); }

bool cAtomicFile::Begin(const char* windowsPath, int mode, bool followLink) {
  Abandon();
  if (!windowsPath || !*windowsPath) return Refuse(ERROR_PATH_NOT_FOUND, ENOENT);
  m_target = HostPath(windowsPath);
  cPlace place;
  if (!FindPlace(m_target, followLink ? eLastPart::Followed : eLastPart::Kept, &place)) return false;
  struct stat there;
  if (fstatat(place.Folder(), place.Name(), &there, AT_SYMLINK_NOFOLLOW) == 0) {
    // A file is never put in a folder's place; a log is never reached through a link, nor
    // put in the place of anything but a plain file.
    if (followLink && S_ISDIR(there.st_mode)) return Refuse(ERROR_IS_A_FOLDER, EISDIR);
    if (!followLink && !S_ISREG(there.st_mode)) return RefuseOpen(S_ISDIR(there.st_mode) ? EISDIR : ENXIO);
  }
  m_mode = mode;
  // Refused before anything is written; Commit asks again, as the file may change meanwhile.
  struct stat existing;
  if (!MayReplace(place.Folder(), place.Name(), &existing)) return false;
  RemoveStaleTempFiles(place.Folder(), place.Name());
  m_name = place.Name();
  m_temp = m_name + ".tmp" + std::to_string(getpid()) + "_" + std::to_string(std::random_device{}() & 0xFFFFFF);
  // Made with the permissions the file will have (less the umask), so that a private
  // file's new bytes are never readable by others, not even while they are written or
  // when the process is killed before its Commit.
  const mode_t current = existing.st_mode & 0777;
  const mode_t made = mode >= 0 ? static_cast<mode_t>(mode) : current != 0 ? current : kNewFileMode;
  m_fd = openat(place.Folder(), m_temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, made);
  m_failed = m_fd < 0;
  if (m_failed) return Fail(errno);
  m_folder = place.Release();
  return true;
}

bool cAtomicFile::Write(const void* data, size_t size) {
  if (m_fd < 0 || m_failed) return false;
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    ssize_t n = write(m_fd, p, size);
    if (const int injected = g_nInjectedWriteError.load()) {
      errno = injected;
      n = -1;
    }
    if (n < 0) {
      if (errno == EINTR) continue;
      m_error = errno;
      m_failed = true;
      return Fail(m_error);
    }
    p += n;
    size -= static_cast<size_t>(n);
  }
  // The disk starts on what is written while the caller makes the rest, so that the
  // fsync of Commit waits only for the last part. A failure here costs only that head start.
  sync_file_range(m_fd, 0, 0, SYNC_FILE_RANGE_WRITE);
  return true;
}

bool cAtomicFile::Commit() {
  if (m_fd < 0) return false;
  // A file there now that may not be replaced stays; one that is replaced keeps its
  // permissions (unless Open was given others), and its owner and group where the system
  // lets them be given (the mode set after them, as a change of owner may clear bits).
  // err: the first failure's reason, which the calls after it (close, unlink) must not
  // change.
  struct stat existing;
  int err = m_failed ? m_error : 0;
  if (err == 0 && !MayReplace(m_folder, m_name.c_str(), &existing)) err = EACCES;
  if (err == 0 && existing.st_mode != 0) KeepOwner(m_fd, existing);
  const mode_t mode = m_mode >= 0 ? static_cast<mode_t>(m_mode) : existing.st_mode & 0777;
  if (err == 0 && mode != 0 && fchmod(m_fd, mode) != 0) err = errno;
  if (err == 0 && fsync(m_fd) != 0) err = errno;
  struct stat made;
  if (err == 0 && fstat(m_fd, &made) != 0) err = errno;
  if (close(m_fd) != 0 && err == 0) err = errno;
  m_fd = -1;
  if (const int injected = g_nInjectedCommitError.load(); err == 0 && injected) err = injected;
  // In the folder Open found: the file takes the name there, wherever that folder is now.
  if (err == 0 && renameat(m_folder, m_temp.c_str(), m_folder, m_name.c_str()) != 0) err = errno;
  // A folder that cannot be synced still holds the new file: only a power loss could
  // bring the old one back, so the write counts.
  if (err == 0) SyncFolder(m_folder);
  if (err != 0) unlinkat(m_folder, m_temp.c_str(), 0);
  CloseFolder();
  if (err != 0) return Fail(err);
  m_Committed = {static_cast<unsigned long long>(made.st_dev), static_cast<unsigned long long>(made.st_ino)};
  return true;
}

void cAtomicFile::Abandon() {
  if (m_fd < 0) return;
  // Abandoned after a failure, whose reason the caller is about to word.
  const int err = errno;
  const DWORD code = GetLastError();
  close(m_fd);
  m_fd = -1;
  unlinkat(m_folder, m_temp.c_str(), 0);
  CloseFolder();
  errno = err;
  SetLastError(code);
}

void cAtomicFile::CloseFolder() {
  if (m_folder >= 0) close(m_folder);
  m_folder = -1;
  FolderListings().ForgetFolderOf(m_target);
}

bool StartLogFile(const char* windowsPath, sFileIdentity* started) {
  cAtomicFile file;
  if (!file.OpenWithoutLink(windowsPath) || !file.Commit()) return false;
  *started = file.Committed();
  return true;
}

FILE* OpenLogFile(const char* windowsPath, const sFileIdentity& started) {
  FILE* f = OpenHostFile(windowsPath, "r+b");
  if (!f) return nullptr;
  struct stat st;
  const bool same = fstat(fileno(f), &st) == 0 && sFileIdentity{st.st_dev, st.st_ino} == started;
  if (!same || std::fseek(f, 0, SEEK_END) != 0) {
    std::fclose(f);
    Refuse(ERROR_FILE_NOT_FOUND, ENOENT);
    return nullptr;
  }
  return f;
}

DWORD GetFileAttributesA(LPCSTR path) {
  if (!path || !*path) {
    Fail(ENOENT);
    return INVALID_FILE_ATTRIBUTES;
  }
  struct stat st;
  if (stat(HostPath(path).c_str(), &st) != 0) {
    Fail(errno);
    return INVALID_FILE_ATTRIBUTES;
  }
  DWORD attr = S_ISDIR(st.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_ARCHIVE;
  if (!(st.st_mode & S_IWUSR)) attr |= FILE_ATTRIBUTE_READONLY;
  return attr;
}

BOOL CreateDirectoryA(LPCSTR path, void*) {
  if (!path || !*path) return Fail(ENOENT);
  const std::string host = HostPath(path);
  cPlace place;
  if (!FindPlace(host, eLastPart::Kept, &place)) return FALSE;
  if (mkdirat(place.Folder(), place.Name(), 0755) != 0) return Fail(errno);
  FolderListings().ForgetFolderOf(host);
  return TRUE;
}

BOOL RemoveDirectoryA(LPCSTR path) {
  if (!path || !*path) return Fail(ENOENT);
  cPlace place;
  if (!FindPlace(HostPath(path), eLastPart::Kept, &place)) return FALSE;
  if (unlinkat(place.Folder(), place.Name(), AT_REMOVEDIR) != 0) return Fail(errno);
  FolderListings().ForgetAll();  // the folder's own listing and its parent's
  return TRUE;
}

BOOL DeleteFileA(LPCSTR path) {
  if (!path || !*path) return Fail(ENOENT);
  const std::string host = HostPath(path);
  cPlace place;
  if (!FindPlace(host, eLastPart::Kept, &place)) return FALSE;
  struct stat st;
  if (fstatat(place.Folder(), place.Name(), &st, 0) == 0 && S_ISDIR(st.st_mode)) return Fail(EACCES);
  if (unlinkat(place.Folder(), place.Name(), 0) != 0) return Fail(errno);
  FolderListings().ForgetFolderOf(host);
  return TRUE;
}

namespace {

// Copies a file into an atomic file a part at a time, so that a file of any size copies
// without being held whole, and the target is replaced by a whole copy or not at all.
// keepMode: the copy gets the source's permissions, else those of the file it replaces.
BOOL CopyIntoPlace(LPCSTR from, LPCSTR to, bool keepMode) {
  FILE* in = OpenHostFile(from, "rb");
  if (!in) return FALSE;
  struct stat st;
  const int mode = keepMode && fstat(fileno(in), &st) == 0 ? static_cast<int>(st.st_mode & 0777) : -1;
  cAtomicFile out;
  bool ok = out.Open(to, mode);
  std::vector<char> buffer(size_t{1} << 20);
  while (ok) {
    const size_t n = std::fread(buffer.data(), 1, buffer.size(), in);
    if (n > 0 && !out.Write(buffer.data(), n)) ok = false;
    if (ok && n < buffer.size()) {
      if (std::ferror(in)) ok = Fail(EIO);
      break;
    }
  }
  // The reason of a failure stays the failure's own, whatever the close of the source does.
  const int err = errno;
  const DWORD code = GetLastError();
  std::fclose(in);
  if (!ok) return Refuse(code, err);
  return out.Commit() ? TRUE : FALSE;
}

}  // namespace

BOOL MoveFileExA(LPCSTR from, LPCSTR to, DWORD flags) {
  if (!from || !*from || !to || !*to) return Fail(ENOENT);
  const std::string src = HostPath(from);
  const std::string dst = HostPath(to);
  if (!Exists(src)) return Fail(ENOENT);
  if (!(flags & MOVEFILE_REPLACE_EXISTING) && Exists(dst)) return Fail(EEXIST);
  // A symbolic link in the target's place stays; the file it names is replaced, as a save
  // over it replaces it (inside the project only).
  cPlace source, target;
  if (!FindPlace(src, eLastPart::Kept, &source) || !FindPlace(dst, eLastPart::Followed, &target) ||
      !MayReplace(target.Folder(), target.Name()))
    return FALSE;
  FolderListings().ForgetAll();  // both folders, and the moved folder's own listings
  if (renameat(source.Folder(), source.Name(), target.Folder(), target.Name()) == 0) return TRUE;
  // A link's file on another file system stays where the link says: it is replaced by a
  // copy, as a move that may copy does.
  if (errno != EXDEV || !(target.Followed() || (flags & MOVEFILE_COPY_ALLOWED))) return Fail(errno);
  // Across file systems a copy beside the target takes its place only when whole: a copy
  // that fails (a full disk) leaves the target as it was, never cut or removed.
  if (!CopyIntoPlace(from, to, true)) return FALSE;
  if (unlinkat(source.Folder(), source.Name(), 0) != 0) return Fail(errno);
  return TRUE;
}

BOOL MoveFileA(LPCSTR from, LPCSTR to) { return MoveFileExA(from, to, 0); }

BOOL CreateHardLinkA(LPCSTR newName, LPCSTR existing, void*) {
  if (!newName || !*newName || !existing || !*existing) return Fail(ENOENT);
  const std::string dst = HostPath(newName);
  // A second name of the file a symbolic link names, not of the link (inside the project
  // only): a backup made so holds the file's bytes.
  cPlace made, file;
  if (!FindPlace(dst, eLastPart::Kept, &made) || !FindPlace(HostPath(existing), eLastPart::Followed, &file))
    return FALSE;
  if (linkat(file.Folder(), file.Name(), made.Folder(), made.Name(), 0) != 0) return Fail(errno);
  FolderListings().ForgetFolderOf(dst);
  return TRUE;
}

BOOL CopyFileA(LPCSTR from, LPCSTR to, BOOL failIfExists) {
  if (!from || !*from || !to || !*to) return Fail(ENOENT);
  std::string dst = HostPath(to);
  if (failIfExists && Exists(dst)) return Fail(EEXIST);
  return CopyIntoPlace(from, to, false);
}

DWORD GetCurrentDirectoryA(DWORD bufferLength, LPSTR buffer) {
  std::error_code ec;
  fs::path cwd = fs::current_path(ec);
  if (ec) {
    Fail(ec.value());
    return 0;
  }
  std::string win = WindowsPathFromHost(cwd.string());
  if (win.size() + 1 > bufferLength || !buffer) return static_cast<DWORD>(win.size() + 1);
  std::memcpy(buffer, win.c_str(), win.size() + 1);
  return static_cast<DWORD>(win.size());
}

BOOL SetCurrentDirectoryA(LPCSTR path) {
  if (!path || !*path) return Fail(ENOENT);
  if (chdir(HostPath(path).c_str()) != 0) return Fail(errno);
  return TRUE;
}

HANDLE FindFirstFileA(LPCSTR pattern, WIN32_FIND_DATAA* data) {
  bool absolute = false;
  std::vector<std::string> parts = SplitWindowsPath(pattern, &absolute);
  if (parts.empty() || !data) {
    Refuse(ERROR_FILE_NOT_FOUND, ENOENT);
    return INVALID_HANDLE_VALUE;
  }
  std::string last = parts.back();
  parts.pop_back();
  std::string dirWin = absolute ? "\\" : "";
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i) dirWin += "\\";
    dirWin += parts[i];
  }
  auto state = std::make_unique<FindState>();
  state->dir = dirWin.empty() ? "." : HostPath(dirWin.c_str());
  state->pattern = Cp932ToUtf8(last);
  DIR* d = opendir(state->dir.c_str());
  if (!d) {
    // A folder that is not there (or no folder) is the path's; any other reason its own.
    const int err = errno;
    if (err == ENOENT || err == ENOTDIR) {
      Refuse(ERROR_PATH_NOT_FOUND, err);
    } else {
      Fail(err);
    }
    return INVALID_HANDLE_VALUE;
  }
  while (dirent* e = readdir(d)) {
    std::string name = e->d_name;
    if (MatchesPattern(state->pattern, name)) state->names.push_back(name);
  }
  closedir(d);
  if (state->names.empty()) {
    Refuse(ERROR_FILE_NOT_FOUND, ENOENT);
    return INVALID_HANDLE_VALUE;
  }
  FindState* raw = state.release();
  FillFindData(JoinHost(raw->dir, raw->names[0]), raw->names[0], data);
  raw->next = 1;
  return raw;
}

BOOL FindNextFileA(HANDLE find, WIN32_FIND_DATAA* data) {
  if (!find || find == INVALID_HANDLE_VALUE || !data) return Fail(EBADF);
  auto* state = static_cast<FindState*>(find);
  if (state->next >= state->names.size()) return Refuse(ERROR_NO_MORE_FILES, ENOENT);
  const std::string& name = state->names[state->next++];
  FillFindData(JoinHost(state->dir, name), name, data);
  return TRUE;
}

BOOL FindClose(HANDLE find) {
  if (!find || find == INVALID_HANDLE_VALUE) return Fail(EBADF);
  delete static_cast<FindState*>(find);
  return TRUE;
}

DWORD GetFullPathNameA(LPCSTR path, DWORD bufferLength, LPSTR buffer, LPSTR* filePart) {
  if (!path || !*path) {
    Refuse(ERROR_INVALID_PARAMETER, EINVAL);
    return 0;
  }
  std::string full;
  if (IsAbsoluteWindowsPath(path)) {
    full = path;
  } else {
    char cwd[4096];
    DWORD n = GetCurrentDirectoryA(sizeof(cwd), cwd);
    if (n >= sizeof(cwd)) Fail(ENAMETOOLONG);
    if (n == 0 || n >= sizeof(cwd)) return 0;
    full = std::string(cwd) + "\\" + path;
  }
  bool absolute = false;
  std::vector<std::string> parts = SplitWindowsPath(full.c_str(), &absolute);
  std::string normal = NormalizeComponents(parts, true);
  if (normal.size() + 1 > bufferLength || !buffer) return static_cast<DWORD>(normal.size() + 1);
  std::memcpy(buffer, normal.c_str(), normal.size() + 1);
  if (filePart) {
    size_t cut = 0;
    for (size_t i = 0; i < normal.size(); ++i) {
      BYTE b = static_cast<BYTE>(normal[i]);
      if (IsDBCSLeadByte(b) && i + 1 < normal.size()) {
        ++i;
        continue;
      }
      if (normal[i] == '\\') cut = i + 1;
    }
    *filePart = cut < normal.size() ? buffer + cut : nullptr;
  }
  return static_cast<DWORD>(normal.size());
}

DWORD SearchPathA(LPCSTR path, LPCSTR name, LPCSTR extension, DWORD bufferLength, LPSTR buffer, LPSTR* filePart) {
  if (!name || !*name) {
    Refuse(ERROR_INVALID_PARAMETER, EINVAL);
    return 0;
  }
  std::string file = name;
  const std::vector<std::string> parts = SplitWindowsPath(name, nullptr);
  if (extension && !parts.empty() && parts.back().find('.') == std::string::npos) file += extension;
  const bool inFolder = path && *path && !IsAbsoluteWindowsPath(name);
  if ((inFolder ? std::strlen(path) + 1 : 0) + file.size() >= MAX_PATH) {
    Fail(ENAMETOOLONG);
    return 0;
  }
  if (inFolder) file = std::string(path) + "\\" + file;
  const DWORD attributes = GetFileAttributesA(file.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    Refuse(ERROR_FILE_NOT_FOUND, ENOENT);
    return 0;
  }
  return GetFullPathNameA(file.c_str(), bufferLength, buffer, filePart);
}

BOOL PathRelativePathToA(LPSTR out, LPCSTR from, DWORD attrFrom, LPCSTR to, DWORD /*attrTo*/) {
  if (!out || !from || !to) return FALSE;
  char fromFull[4096];
  char toFull[4096];
  DWORD a = GetFullPathNameA(from, sizeof(fromFull), fromFull, nullptr);
  DWORD b = GetFullPathNameA(to, sizeof(toFull), toFull, nullptr);
  if (a == 0 || a >= sizeof(fromFull) || b == 0 || b >= sizeof(toFull)) return FALSE;
  std::vector<std::string> f = SplitWindowsPath(fromFull, nullptr);
  std::vector<std::string> t = SplitWindowsPath(toFull, nullptr);
  // A "from" that is a file is taken from its folder.
  if (!(attrFrom & FILE_ATTRIBUTE_DIRECTORY) && !f.empty()) f.pop_back();
  size_t common = 0;
  while (common < f.size() && common < t.size() && EqualNoCase(f[common], t[common])) ++common;
  std::string rel;
  if (common == f.size()) {
    rel = ".";
  } else {
    for (size_t i = common; i < f.size(); ++i) rel += (i == common) ? ".." : "\\..";
  }
  for (size_t i = common; i < t.size(); ++i) rel += "\\" + t[i];
  if (rel.size() >= MAX_PATH) return FALSE;
  std::memcpy(out, rel.c_str(), rel.size() + 1);
  return TRUE;
}

BOOL PathIsDirectoryA(LPCSTR path) {
  DWORD attr = GetFileAttributesA(path);
  return attr != INVALID_FILE_ATTRIBUTES && (attr & FILE_ATTRIBUTE_DIRECTORY) ? TRUE : FALSE;
}

BOOL PathFileExistsA(LPCSTR path) { return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES ? TRUE : FALSE; }

BOOL PathIsRelativeA(LPCSTR path) { return path && !IsAbsoluteWindowsPath(path) ? TRUE : FALSE; }

namespace {

// Copies a plain file as a new file at a name in an open folder, with its permissions; a
// file that stands there stays as it is (0). 0, or the errno of the failure.
int CopyFileAt(const std::string& from, const struct stat& st, int folder, const char* name) {
  const int in = open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return errno;
  const mode_t mode = st.st_mode & 0777;
  const int out = openat(folder, name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
  int err = out < 0 ? (errno == EEXIST ? 0 : errno) : CopyOpenFile(in, out);
  if (out >= 0 && err == 0 && fchmod(out, mode) != 0) err = errno;
  if (out >= 0 && close(out) != 0 && err == 0) err = errno;
  close(in);
  return err;
}

// Copies a folder, or a file, with everything in it to a name in an open folder, each
// entry made relative to the folder made before it, never through a link; what stands
// there already stays (a folder there takes what it lacks). 0, or the errno of the failure.
int CopyTreeAt(const std::string& from, int folder, const char* name) {
  struct stat st;
  if (stat(from.c_str(), &st) != 0) return errno;
  if (S_ISREG(st.st_mode)) return CopyFileAt(from, st, folder, name);
  if (!S_ISDIR(st.st_mode)) return ENXIO;  // no plain file: never copied as one
  if (mkdirat(folder, name, st.st_mode & 0777) != 0 && errno != EEXIST) return errno;
  const int made = openat(folder, name, O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (made < 0) return errno;
  DIR* d = opendir(from.c_str());
  int err = d ? 0 : errno;
  while (err == 0) {
    errno = 0;
    const dirent* e = readdir(d);
    if (!e) {
      err = errno;
      break;
    }
    const std::string_view entry = e->d_name;
    if (entry != "." && entry != "..") err = CopyTreeAt(JoinHost(from, e->d_name), made, e->d_name);
  }
  if (d) closedir(d);
  close(made);
  return err;
}

}  // namespace

bool CopyFolderTree(const char* from, const char* to) {
  if (!from || !*from || !to || !*to) return false;
  const std::string src = HostPath(from);
  cPlace target;
  if (!FindPlace(HostPath(to), eLastPart::Kept, &target)) return false;
  struct stat st;
  if (stat(src.c_str(), &st) != 0) return Fail(errno);
  if (!S_ISDIR(st.st_mode)) return Fail(ENOTDIR);
  // Whatever stands at the target (a symbolic link that names nothing too) is not this call's.
  const bool existed = fstatat(target.Folder(), target.Name(), &st, AT_SYMLINK_NOFOLLOW) == 0;
  const int err = CopyTreeAt(src, target.Folder(), target.Name());
  FolderListings().ForgetAll();
  if (err != 0 && !existed) RemoveTreeAt(target.Folder(), target.Name());
  return err == 0 || Fail(err);
}

bool DeleteFolderTree(const char* path) {
  if (!path || !*path) return Fail(ENOENT);
  cPlace place;
  if (!FindPlace(HostPath(path), eLastPart::Kept, &place)) return false;
  const int err = RemoveTreeAt(place.Folder(), place.Name());
  FolderListings().ForgetAll();
  return err == 0 || Fail(err);
}

bool GetUserBaseFolder(const char* variable, const char* homeFolder, std::string& folder) {
  const char* set = std::getenv(variable);
  const char* home = std::getenv("HOME");
  if (set && set[0] == '/') {
    folder = set;
  } else if (home && home[0] == '/') {
    folder = std::string(home) + "/" + homeFolder;
  } else {
    return false;
  }
  return mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST;
}

bool GetUserSettingsFolder(const char* name, std::string& folder) {
  std::string base;
  if (!name || !*name || !GetUserBaseFolder("XDG_CONFIG_HOME", ".config", base)) return false;
  folder = base + "/" + name;
  if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return false;
  struct stat st;
  return stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool GetDiskFreeBytes(const char* folder, ULONGLONG* freeBytes) {
  struct statvfs st;
  std::string host = (folder && *folder) ? HostPath(folder) : ".";
  if (statvfs(host.c_str(), &st) != 0) return false;
  if (freeBytes) *freeBytes = static_cast<ULONGLONG>(st.f_bavail) * st.f_frsize;
  return true;
}

DWORD GetModuleFileNameA(HMODULE module, LPSTR buffer, DWORD size) {
  if (module || !buffer || size == 0) {
    Fail(EINVAL);
    return 0;
  }
  std::error_code ec;
  const fs::path self = fs::read_symlink("/proc/self/exe", ec);
  if (ec) {
    Fail(ec.value());
    return 0;
  }
  // Cut to the buffer as Windows does: the terminator always fits.
  const std::string win = WindowsPathFromHost(self.string());
  const size_t n = std::min<size_t>(win.size(), size - 1);
  std::memcpy(buffer, win.data(), n);
  buffer[n] = '\0';
  return static_cast<DWORD>(n);
}
