// Files and folders under their Windows names, on the host file system.
//
// The system's code keeps Windows-style CP932 paths ("data\stg4\a.stg4_691"). Here they
// are mapped to the host: a backslash that is not the trail byte of a double-byte
// character becomes '/', CP932 becomes UTF-8, and a component that does not exist in its
// exact case is matched case-insensitively, as on a Windows file system. An absolute path
// of the system starts with a backslash ("\home\user\game\data") and stands for the host
// path from the root.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "platform/core/wintypes.h"

// Splits a Windows path into its components (CP932, separators removed); `absolute`
// tells whether it began with a separator.
std::vector<std::string> SplitWindowsPath(const char* path, bool* absolute);
// True when the path begins with a separator.
bool IsAbsoluteWindowsPath(const char* path);
// The host (UTF-8, '/') path of a Windows path, each existing component in its case on disk.
std::string HostPath(const char* windowsPath);
// Folder listings read so far by HostPath for names missing in their exact case. A folder
// is listed once and its listing kept until we write into it or it changes (for tests).
size_t GetFolderListingsRead();
// The Windows form (CP932, '\') of a host path.
std::string WindowsPathFromHost(const std::string& hostPath);
// What a file that is no plain file (a device, a pipe, a socket) gives as the last error.
constexpr DWORD ERROR_BAD_FILE_TYPE = 222;
// What a whole-file read of a file larger than its kind can be gives as the last error.
constexpr DWORD ERROR_FILE_TOO_LARGE = 223;
// What a write refused at a symbolic link that leads out of the project folder gives as
// the last error (errno EACCES).
constexpr DWORD ERROR_LINK_LEAVES_PROJECT = 224;
// What a save at a name that is a folder, or a link to one, gives as the last error (errno
// EISDIR): a file is never put in a folder's place.
constexpr DWORD ERROR_IS_A_FOLDER = 225;

// The project folder the program works on (a Windows path, "." for the current folder): a
// write into it follows a symbolic link only to a place inside it, compared by real
// paths, so that a link in a project handed on (an unpacked archive keeps its links)
// never makes a save create, replace or remove a file elsewhere. Each program sets it at
// its start, once the current folder is the project's; while none is set (the tools)
// links are followed wherever they lead. The folder is held open from then on, and every
// write walks its name from it a part at a time (platform/core/places.h), so that a folder
// exchanged for a link between the check and the write cannot take the write out of it. False, with the reason, when
// the folder cannot be resolved (then none is set); null or "" sets none.
bool SetProjectFolder(const char* windowsPath);
// The real host path of the project folder set; empty when none is.
std::string GetProjectFolder();

// A person's words for the last error of a failed file call ("Permission denied", "not a
// regular file"), as the programs say why a file of theirs cannot be written.
std::string FileErrorText(DWORD code);

// fopen of a Windows path, for plain files only: it never waits (a FIFO), and a device, a
// pipe or a socket is refused (ERROR_BAD_FILE_TYPE), a folder too (ERROR_ACCESS_DENIED),
// and so is writing into a file whose owner may not write it (ERROR_ACCESS_DENIED, left
// as it was). A write is never made through a symbolic link at the name: the link is no
// plain file (ERROR_BAD_FILE_TYPE) and stays, and what it names is neither created, cut
// nor written. The reason of a failure is in the last error and in errno alike.
FILE* OpenHostFile(const char* windowsPath, const char* mode);
// The most a whole-file read takes in, by the kind of file.
constexpr size_t MAX_BITMAP_FILE_BYTES = size_t{512} << 20;  // as the DIB reader's own files
constexpr size_t MAX_WAVE_FILE_BYTES = size_t{512} << 20;
constexpr size_t MAX_MIDI_FILE_BYTES = size_t{16} << 20;
constexpr size_t MAX_PROGRAM_FILE_BYTES = size_t{1} << 30;  // a program whose digest is taken
constexpr size_t MAX_LIST_FILE_BYTES = size_t{16} << 20;    // a small text list of the editor's
// Reads a whole plain file of at most maxBytes; false when it cannot be opened or read, or
// is larger (ERROR_FILE_TOO_LARGE, nothing read).
bool ReadWholeFile(const char* windowsPath, std::vector<unsigned char>& out, size_t maxBytes);
// The size of an open file when it is a plain file; false for a pipe, a device or a folder.
bool PlainFileSize(FILE* f, size_t* size);
// Moves an open file to a byte offset from its start (also beyond 2 GiB); false on failure.
bool SeekHostFile(FILE* f, unsigned long long offset);
// Reads an open stream from where it stands to its end, leaving it open; false on a read
// error, or when more than maxBytes come (ERROR_FILE_TOO_LARGE, out left empty).
bool ReadToEnd(FILE* f, std::vector<unsigned char>& out, size_t maxBytes);
// A write past the process's file-size limit (ulimit -f) fails with EFBIG, told as a full
// disk, instead of ending the program with SIGXFSZ in the middle of a save: the programs
// call this at their start, so that such a save fails as on a full disk and loses nothing.
void IgnoreFileSizeLimitSignal();
// Writes a file so that it is replaced whole or not at all: the data goes to a temporary
// file beside the target, which is renamed over it only when every write succeeded. A
// symbolic link at the path stays: the file it names is replaced, in its own folder, when
// that file lies inside the project folder (see SetProjectFolder); a link that leads out
// of it is refused (ERROR_LINK_LEAVES_PROJECT), and so is one that another user made in a
// folder that anyone may write and only owners delete from (a sticky /tmp), as the system
// refuses to open through it. A folder at the name, or a link to one, is refused
// (ERROR_IS_A_FOLDER). A replaced file keeps its permissions, and its owner and group
// where the system lets the writer give them; a new file has those of a new file (0666
// less the umask). Every failure of the file calls here leaves its reason in the last
// error and in errno alike.
bool WriteFileAtomic(const char* windowsPath, const void* data, size_t size);

// A file's identity (device and inode), to tell it from another at the same name.
struct sFileIdentity {
  unsigned long long device = 0;
  unsigned long long inode = 0;
  bool operator==(const sFileIdentity&) const = default;
};

// The same in steps, for data written a part at a time: Open makes the temporary file,
// Commit puts it in place of the target and syncs the folder, so that the new file stays
// after a power loss once Commit said so; a file not committed (a failed write or commit,
// an Abandon, the destructor) leaves the target as it was and no temporary file behind.
// Open holds the target's folder open: the temporary file is made, renamed and removed in
// that folder, whatever is renamed meanwhile. Open also removes the temporary files of
// this same file that ended processes of this user left beside it (a process killed in
// the middle of its write): a plain file "<name>.tmp<pid>_<n>" of this user's, its numbers
// as this class writes them; never another file, nor a link.
class cAtomicFile {
 public:
  cAtomicFile() = default;
  ~cAtomicFile() { Abandon(); }
  cAtomicFile(const cAtomicFile&) = delete;
  cAtomicFile& operator=(const cAtomicFile&) = delete;

  // False (with the last error and errno set) when the temporary file cannot be made, or
  // when the file in the path's place may not be replaced (ERROR_ACCESS_DENIED: its own
  // permissions forbid writing it, as a read-only file on Windows). mode: the new file's
  // permissions, which the temporary file has from its start (less the umask); -1 keeps
  // those of the file it replaces (0666 less the umask for a new file).
  bool Open(const char* windowsPath, int mode = -1);
  // As Open for a file that is never reached through a link (a log): a symbolic link at
  // the name, or anything but a plain file, is refused as no plain file
  // (ERROR_BAD_FILE_TYPE), a folder as one (ERROR_ACCESS_DENIED).
  bool OpenWithoutLink(const char* windowsPath);
  bool Write(const void* data, size_t size);
  bool Commit();
  void Abandon();
  // The file the last successful Commit put in place.
  const sFileIdentity& Committed() const { return m_Committed; }

 private:
  bool Begin(const char* windowsPath, int mode, bool followLink);
  void CloseFolder();

  int m_fd = -1;
  int m_folder = -1;  // the target's folder, held from Open to Commit or Abandon
  int m_mode = -1;
  bool m_failed = false;
  int m_error = 0;       // errno of the write that failed
  std::string m_target;  // the host path asked for (for the folder listings)
  std::string m_name;    // the target's name in its folder
  std::string m_temp;    // the temporary file's name in that folder
  sFileIdentity m_Committed;
};

// A log that each run starts afresh and adds lines to (a report): started as a new empty
// file that takes the name's place, as a save, so that a file of other names too (a hard
// link) is neither cut nor written, and a link at the name is refused as no plain file.
// *started: the new file. False with the reason in the last error and errno.
bool StartLogFile(const char* windowsPath, sFileIdentity* started);
// The log at the name opened for adding at its end ("r+b", at its end), while it is still
// the file started; null when it is gone, or another file stands at its name
// (ERROR_FILE_NOT_FOUND), or it cannot be opened for writing (the reason).
FILE* OpenLogFile(const char* windowsPath, const sFileIdentity& started);

// Makes every later write of cAtomicFile fail as the host's write would with errno err
// (ENOSPC: the disk is full); 0 writes again. For tests of what the player is told.
void InjectAtomicWriteErrorForTests(int err);
// Makes every later Commit of cAtomicFile fail before its rename, as the host's rename
// would with errno err (the target stays as it was); 0 commits again. For tests.
void InjectAtomicCommitErrorForTests(int err);

constexpr DWORD INVALID_FILE_ATTRIBUTES = 0xFFFFFFFFu;
constexpr DWORD FILE_ATTRIBUTE_READONLY = 0x01;
constexpr DWORD FILE_ATTRIBUTE_HIDDEN = 0x02;
constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x10;
constexpr DWORD FILE_ATTRIBUTE_ARCHIVE = 0x20;
constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x80;

constexpr DWORD MOVEFILE_REPLACE_EXISTING = 0x1;
constexpr DWORD MOVEFILE_COPY_ALLOWED = 0x2;

struct FILETIME {
  DWORD dwLowDateTime;
  DWORD dwHighDateTime;
};

struct WIN32_FIND_DATAA {
  DWORD dwFileAttributes;
  FILETIME ftCreationTime;
  FILETIME ftLastAccessTime;
  FILETIME ftLastWriteTime;
  DWORD nFileSizeHigh;
  DWORD nFileSizeLow;
  DWORD dwReserved0;
  DWORD dwReserved1;
  CHAR cFileName[MAX_PATH];
  CHAR cAlternateFileName[14];
};

DWORD GetFileAttributesA(LPCSTR path);
BOOL CreateDirectoryA(LPCSTR path, void* securityAttributes);
BOOL RemoveDirectoryA(LPCSTR path);
BOOL DeleteFileA(LPCSTR path);
// Moves a file; with MOVEFILE_COPY_ALLOWED a move across file systems copies and deletes,
// the copy replacing the target whole or not at all (without it such a move fails with
// ERROR_NOT_SAME_DEVICE). Without MOVEFILE_REPLACE_EXISTING an existing target makes it
// fail; a target whose own permissions forbid writing it is never replaced
// (ERROR_ACCESS_DENIED). A symbolic link at the target stays: the file it names is
// replaced, as a save replaces it (inside the project folder only), by a copy when that
// file is on another file system.
BOOL MoveFileExA(LPCSTR from, LPCSTR to, DWORD flags);
BOOL MoveFileA(LPCSTR from, LPCSTR to);
// A second name for an existing file (a hard link; of the file a symbolic link names, not
// of the link, inside the project folder only); FALSE when the name exists or the file
// system cannot link across.
BOOL CreateHardLinkA(LPCSTR newName, LPCSTR existing, void* securityAttributes);
BOOL CopyFileA(LPCSTR from, LPCSTR to, BOOL failIfExists);
DWORD GetCurrentDirectoryA(DWORD bufferLength, LPSTR buffer);
BOOL SetCurrentDirectoryA(LPCSTR path);
// The pattern's last component may hold the wildcards '*' and '?' (matched without case).
HANDLE FindFirstFileA(LPCSTR pattern, WIN32_FIND_DATAA* data);
BOOL FindNextFileA(HANDLE find, WIN32_FIND_DATAA* data);
BOOL FindClose(HANDLE find);
DWORD GetFullPathNameA(LPCSTR path, DWORD bufferLength, LPSTR buffer, LPSTR* filePart);
// Looks for the file (not a folder) `name` in the folder `path` (null or empty: the
// current folder; an absolute name is taken as it stands), with `extension` (beginning
// with a dot; may be null) appended when the name's last part has no dot. Answers as
// GetFullPathNameA with the full path of the file found (the buffer's size needed, with
// its terminator, when it is too small); 0 with ERROR_FILE_NOT_FOUND when there is none,
// or with ERROR_FILENAME_EXCED_RANGE when folder, name and extension together reach
// MAX_PATH bytes.
DWORD SearchPathA(LPCSTR path, LPCSTR name, LPCSTR extension, DWORD bufferLength, LPSTR buffer, LPSTR* filePart);
// The running program's file (module must be null: the program itself), cut to the
// buffer with its terminator; the length copied, 0 on failure.
DWORD GetModuleFileNameA(HMODULE module, LPSTR buffer, DWORD size);
BOOL PathRelativePathToA(LPSTR out, LPCSTR from, DWORD attrFrom, LPCSTR to, DWORD attrTo);
BOOL PathIsDirectoryA(LPCSTR path);
BOOL PathFileExistsA(LPCSTR path);
BOOL PathIsRelativeA(LPCSTR path);
// Copies a folder with everything in it; false (and nothing half-copied left, the reason
// in the last error and errno) on failure.
bool CopyFolderTree(const char* from, const char* to);
// Deletes a folder with everything in it; false with the reason as above.
bool DeleteFolderTree(const char* path);
// A base folder of the person's files: the variable's value when it is an absolute path,
// else "$HOME/<homeFolder>", made with mode 0700 when missing (host paths). False when
// neither is set or the folder cannot be made.
bool GetUserBaseFolder(const char* variable, const char* homeFolder, std::string& folder);
// The folder of a program's per-user settings: "$XDG_CONFIG_HOME/<name>" when that
// variable holds an absolute path, else "~/.config/<name>" (host paths), made with mode
// 0700 when missing. False when there is no home folder or it cannot be made.
bool GetUserSettingsFolder(const char* name, std::string& folder);
// Free bytes available to the caller on the file system of a folder (null: current).
bool GetDiskFreeBytes(const char* folder, ULONGLONG* freeBytes);
