// Folders and files made so that none ever takes the place of anything that stands at its
// name, each known by its identity so that it is taken away again only while it is the
// one that was made: for writing a new tree into a folder where others may write at the
// same time (the project maker). Each path is walked to its folder as every write of the
// file calls is (places.h), and the entry made, moved or removed relative to that folder.
// Host paths (UTF-8, '/'); every failure leaves its reason in errno and in the last error
// alike.
#pragma once

#include <string>

#include "platform/core/wintypes.h"

// An entry this process made, known by its identity (device and inode, of a link itself,
// not of what it names). The entry is held open, without being read, while the object
// lives: its inode then cannot pass to another entry, so that whatever another puts in its
// place (after removing it) has another identity, however soon it comes.
class cMadeEntry {
 public:
  cMadeEntry() = default;
  ~cMadeEntry() { Release(); }
  cMadeEntry(cMadeEntry&& other) noexcept { *this = static_cast<cMadeEntry&&>(other); }
  cMadeEntry& operator=(cMadeEntry&& other) noexcept;
  cMadeEntry(const cMadeEntry&) = delete;
  cMadeEntry& operator=(const cMadeEntry&) = delete;

  // Holds what stands at the path now (a link itself); false with errno when nothing does.
  bool Hold(const std::string& hostPath);
  // Holds the entry an open descriptor refers to, taking the descriptor (-1: the failure in
  // errno, which stays).
  bool HoldOpen(int fd);
  bool Held() const { return m_fd >= 0; }
  // Whether what stands at the path is this entry.
  bool IsAt(const std::string& hostPath) const;
  // Removes the entry at the path (a folder only when empty) while it is this one: one that
  // is gone, or another's in its place, is left alone (true). False with errno when it is
  // this one and stays (ENOTEMPTY: a folder that holds another's entries).
  bool RemoveAt(const std::string& hostPath) const;
  void Release();

 private:
  int m_fd = -1;
  ULONGLONG m_device = 0;
  ULONGLONG m_inode = 0;
};

// Makes a folder (0755 less the umask) where nothing stands at the path; false with EEXIST
// when something does, which stays as it is. *made: the new folder.
bool MakeNewFolder(const std::string& hostPath, cMadeEntry* made);

// Gives the file at `from` the name `to` where nothing stands at it, so that nothing is
// ever replaced: by a rename that refuses to replace; where the file system has none (NFS),
// by a second name (a hard link) with the first removed; onto another file system, by a
// copy made as a new file. False with EEXIST when something stands at `to`, which stays as
// it is. *made: the file at `to` once one is there (a copy that failed part-way too, which
// the caller takes away again), else not held.
bool MoveToNewName(const std::string& from, const std::string& to, cMadeEntry* made);

// The entries of a folder (new names in it) reach the disk; false when they cannot be synced.
bool SyncFolderEntries(const std::string& hostPath);

// A folder of a unique name made inside the current folder, private to the process (0700),
// in which it does work before it puts the results in place. Enter makes it the current
// folder; Leave goes back to the folder it was made in (that folder, whatever its name
// meanwhile). When the object goes it goes too, with everything in it, while it is still
// the folder that was made.
class cPrivateFolder {
 public:
  cPrivateFolder() = default;
  ~cPrivateFolder();
  cPrivateFolder(const cPrivateFolder&) = delete;
  cPrivateFolder& operator=(const cPrivateFolder&) = delete;

  // prefix: the start of its name (".new-project-"); false with errno when it cannot be made.
  bool Make(const char* prefix);
  bool Enter() const;
  bool Leave() const;
  // Its name in the folder it was made in; empty before Make.
  const std::string& Name() const { return m_Name; }

 private:
  int m_Home = -1;  // the folder it was made in
  std::string m_Name;
  cMadeEntry m_Made;
};
