// Where a write goes, found so that the check and the write are one step: a host path is
// walked one part at a time from a folder held open (the project folder, the current one
// or the root), each folder opened relative to the one before without following a link
// by name, a symbolic link read and its target walked the same way. The walk ends with
// the folder that holds the last part open and the last part's name in it; every write
// then works relative to that folder (openat, renameat, unlinkat, mkdirat), so that a
// folder renamed or exchanged for a link meanwhile cannot turn it elsewhere. The file
// calls (files.h) and the project maker's new entries (newentries.h) write through it.
// Host paths (UTF-8, '/'); every failure leaves its reason in errno and the last error.
#pragma once

#include <sys/types.h>

#include <string>

// The folder that holds an entry, held open (O_PATH), and the entry's name in it.
class cPlace {
 public:
  cPlace() = default;
  ~cPlace() { Close(); }
  cPlace(cPlace&& other) noexcept { *this = static_cast<cPlace&&>(other); }
  cPlace& operator=(cPlace&& other) noexcept;
  cPlace(const cPlace&) = delete;
  cPlace& operator=(const cPlace&) = delete;

  int Folder() const { return m_nFolder; }
  const char* Name() const { return m_strName.c_str(); }
  // The last part was reached through a symbolic link at the name asked for.
  bool Followed() const { return m_bFollowed; }
  // The folder, given to the caller, which closes it; the place holds none after.
  int Release();
  void Close();

 private:
  friend class cPlaceWalk;
  int m_nFolder = -1;
  std::string m_strName;
  bool m_bFollowed = false;
};

// What the walk does with a symbolic link at the last part of the path.
enum class eLastPart {
  Kept,      // the link itself is the entry (it is created, removed or refused as it is)
  Followed,  // the entry is what the link names, through every link in a row
};

// Finds the place of a host path for a write. A link on the way is followed wherever it
// leads, except one that another user made in a folder anyone may write and only owners
// delete from (a sticky /tmp), unless the folder is that user's: refused (EACCES), as the
// system opens nothing through it. While a project folder is set (SetProjectFolder), a
// walk that passes through it must end inside it, compared by the folders' identities:
// else the write is refused with ERROR_LINK_LEAVES_PROJECT (EACCES), also where the walk
// fails outside it (a link out to a folder that is not there). With eLastPart::Followed,
// a link at the last part that names no plain file (a folder, a pipe) is refused: a
// folder with ERROR_IS_A_FOLDER (EISDIR), anything else as no plain file (ENXIO). A
// missing last part is a place (the name of a new entry); a missing folder fails (ENOENT).
bool FindPlace(const std::string& hostPath, eLastPart last, cPlace* place);

// Holds the project folder (a real path) open for the walks; "" holds none. False with
// the reason when it cannot be opened (then none is held).
bool HoldProjectFolder(const std::string& realPath);
// The real path of the project folder held; empty when none is.
std::string HeldProjectFolder();

// Writes all of the bytes to an open file; 0, or the errno of the write that failed.
int WriteWhole(int fd, const char* p, size_t size);
// Copies the open file `in` from where it stands into the open file `out`; 0, or the
// errno of the failure.
int CopyOpenFile(int in, int out);
// Removes the entry `name` of an open folder, a folder with everything in it, never
// through a link (a link is removed as it is); 0 when it is gone (or was never there),
// else the errno of the failure.
int RemoveTreeAt(int folder, const char* name);
// The permissions of a new file: everyone may read and write it, less the umask, as a
// desktop program makes its files.
constexpr mode_t kNewFileMode = 0666;
