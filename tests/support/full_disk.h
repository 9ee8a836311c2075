// Every atomic write of the platform fails as on a full disk while this lives (the files
// already there stay as they are). Works for any user, root included, unlike a read-only
// folder.
#pragma once

#include <cerrno>

#include "platform/core/files.h"

class FullDisk {
 public:
  FullDisk() { InjectAtomicWriteErrorForTests(ENOSPC); }
  ~FullDisk() { InjectAtomicWriteErrorForTests(0); }
  FullDisk(const FullDisk&) = delete;
  FullDisk& operator=(const FullDisk&) = delete;
};
