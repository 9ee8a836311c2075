// The one rule for "a program file this user can run", shared by every place that looks
// for a program or starts one: a regular file (after symbolic links) that the system lets
// this user execute. A file with execute bits only for others than this user, a folder or
// a device is not one.
#pragma once

#include <string>

// Whether hostPath names a program file this user can run. When it does not and error
// is given, *error receives the system's error number when the file cannot be looked up
// at all (a missing file, a folder on the way this user may not enter), else 0.
bool IsRunnableProgramFile(const std::string& hostPath, int* error = nullptr);
