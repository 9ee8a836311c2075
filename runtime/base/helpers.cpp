/*
 * Shows message boxes, counts code page 932 characters and edits paths held in fixed buffers or
 * strings. The formatted error boxes end in MesBoxOwner, which picks between the installed
 * full-screen box and the system one. The path helpers find their cut with FindLast, so half of a
 * double-byte character is not taken for a separator, and those that write a new path into a
 * caller's buffer go through PutPath, which checks the length first. The string variants either
 * work in a local MAX_PATH buffer or shorten the string directly.
 */
#include "runtime/base/helpers.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/files.h"
#include "platform/core/lasterror.h"
#include "platform/core/msgbox.h"
#include "platform/core/text.h"
#include "runtime/base/mainwnd.h"

namespace {

// Null means the system message box is used. It is atomic because a box may be asked for on one
// thread while another swaps the pointer.
std::atomic<int (*)(const char*, const char*, UINT)> s_fullScreenBox{nullptr};

// Copies a result into a caller's MAX_PATH buffer; false when it does not fit.
bool PutPath(char* dst, const std::string& text) {
  // The terminator needs a byte too, so 259 bytes fit and 260 do not. Checking before the copy
  // leaves dst untouched on failure.
  if (text.size() >= MAX_PATH) return false;
  std::memcpy(dst, text.c_str(), text.size() + 1);
  return true;
}

// Position of the last byte c that is not the trail byte of a double-byte character.
long FindLast(const char* text, char c) {
  // Scanning must run forward from the start: a byte's role as lead or trail depends on those
  // before it. With the bytes 0x95 0x5C the 0x5C is skipped as a trail byte and not reported as a
  // backslash.
  long found = -1;
  for (long i = 0; text[i]; ++i) {
    if (IsDBCSChar(text + i)) {
      ++i;
      continue;
    }
    if (text[i] == c) found = i;
  }
  return found;
}

}  // namespace

void SetFullScreenMesBox(int (*fullScreenBox)(const char*, const char*, UINT)) { s_fullScreenBox = fullScreenBox; }

int MesBox(const char* text, const char* caption, UINT type) {
  return MesBoxOwner(GetMainWindow(), text, caption, type);
}

int MesBoxOwner(HWND owner, const char* text, const char* caption, UINT type) {
  // The pointer is loaded once, so a change to null between the test and the call does no harm.
  // The installed box takes no owner.
  if (auto box = s_fullScreenBox.load()) return box(text, caption, type);
  return MessageBoxA(owner, text, caption, type);
}

int ErrorBox(const char* text) { return MesBox(text, "エラー", MB_OK); }

namespace {
std::string FormatBoxText(const char* format, va_list args) QM_PRINTF(1, 0);
std::string FormatBoxText(const char* format, va_list args) {
  char buffer[1024];
  // Longer text is cut at 1023 bytes, which can fall inside a double-byte character, hence the
  // code page 932 cut that follows.
  std::vsnprintf(buffer, sizeof(buffer), format, args);
  return std::string(Cp932Truncate(buffer, sizeof(buffer) - 1));
}
}  // namespace

int ErrorBoxf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string text = FormatBoxText(format, args);
  va_end(args);
  return ErrorBox(text.c_str());
}

int ErrorBoxOwnerf(HWND owner, const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string text = FormatBoxText(format, args);
  va_end(args);
  return MesBoxOwner(owner, text.c_str(), "エラー", MB_OK);
}

int ECErrorBoxf(const char* format, ...) {
  // IsECEnabled releases the log's lock before it returns, so the box does not hold up other
  // threads' logging.
  if (!IsECEnabled()) return 0;
  char buffer[1024];
  va_list args;
  va_start(args, format);
  std::vsnprintf(buffer, sizeof(buffer), format, args);
  va_end(args);
  return ErrorBox(buffer);
}

void OutOfMemory() {
  ErrorBox("メモリが不足しています！");
  PostCloseTo(GetMainWindow());
}

const char* SaveFailureNote() {
  // Call this straight after the failed save, since later system calls may replace the thread's
  // last error.
  switch (GetLastError()) {
    case ERROR_DISK_FULL:
      return "\nディスクの空き容量が足りません。";
    case ERROR_LINK_LEAVES_PROJECT:
      return "\nファイル名がプロジェクトのフォルダの外を指すシンボリックリンクのため、書き込みませんでした。";
    default:
      return "";
  }
}

std::string SaveFailureReason() {
  // Read first, before building the text can change the last error.
  const DWORD code = GetLastError();
  if (code == ERROR_SUCCESS) return "";
  return ": " + (code == ERROR_DISK_FULL ? std::string("the disk is full") : FileErrorText(code));
}

bool IsDBCSChar(const char* text) {
  return text && IsDBCSLeadByte(static_cast<BYTE>(text[0])) && text[1] && IsDBCSTrailByte(static_cast<BYTE>(text[1]));
}

int CountChars(const char* text) {
  int n = 0;
  for (const char* p = text; p && *p;) {
    if (IsDBCSChar(p)) {
      ++n;
      // Stepping by two cannot pass the terminator, because IsDBCSChar requires a nonzero second
      // byte. A lead byte without a valid trail counts as one character.
      p += 2;
      continue;
    }
    if (*p != '\n') ++n;
    ++p;
  }
  return n;
}

int PathToRelative(char* path) {
  if (!path) return 0;
  if (PathIsRelativeA(path)) return 1;
  char cwd[4096];
  DWORD n = GetCurrentDirectoryA(sizeof(cwd), cwd);
  // Zero means failure; a value of at least the buffer size is the length needed, with no usable
  // path in cwd.
  if (n == 0 || n >= sizeof(cwd)) return 0;
  char rel[MAX_PATH];
  // From C:\game, the path C:\game\data\a.stg becomes .\data\a.stg. It fails when there is no
  // common root, as with two drives.
  if (!PathRelativePathToA(rel, cwd, FILE_ATTRIBUTE_DIRECTORY, path, FILE_ATTRIBUTE_NORMAL)) return 0;
  return PutPath(path, rel) ? 1 : 0;
}

int PathToRelativeStr(cStr& path) {
  char buffer[MAX_PATH];
  std::string_view cut = Cp932Truncate(path.Std(), MAX_PATH - 1);
  // A path that would lose bytes is refused rather than shortened, since the cut path would name
  // another file.
  if (cut.size() != path.Std().size()) return 0;
  std::memcpy(buffer, cut.data(), cut.size());
  buffer[cut.size()] = '\0';
  int result = PathToRelative(buffer);
  // After a failure this puts the same text back, as PathToRelative changes the buffer only on
  // success.
  path.Set(buffer);
  return result;
}

int PathToAbsolute(char* path) {
  if (!path) return 0;
  if (!PathIsRelativeA(path)) return 1;
  char full[4096];
  DWORD n = GetFullPathNameA(path, sizeof(full), full, nullptr);
  if (n == 0 || n >= sizeof(full)) return 0;
  return PutPath(path, full) ? 1 : 0;
}

void PathStripDir(char* path) {
  if (!path) return;
  long cut = FindLast(path, '\\');
  if (cut < 0) return;
  // Source and target overlap, so memmove is needed; the extra byte carries the terminator along.
  std::memmove(path, path + cut + 1, std::strlen(path + cut + 1) + 1);
}

void PathStripDirStr(cStr& path) {
  char buffer[MAX_PATH];
  std::string_view cut = Cp932Truncate(path.Std(), MAX_PATH - 1);
  std::memcpy(buffer, cut.data(), cut.size());
  buffer[cut.size()] = '\0';
  PathStripDir(buffer);
  path.Set(buffer);
}

void PathStripFileName(char* path) {
  if (!path) return;
  // Without a backslash FindLast gives -1, so the terminator lands at index 0.
  path[FindLast(path, '\\') + 1] = '\0';
}

bool HasExtension(const char* path, const char* ext) {
  char found[MAX_PATH];
  // GetExtension leaves out the dot, so ext is given without one: "bmp", not ".bmp".
  return path && ext && GetExtension(found, path) && std::strcmp(found, ext) == 0;
}

int ChangeExtension(char* dst, const char* src, const char* ext) {
  if (!dst || !src) return 0;
  // Working on a copy lets dst and src be the same buffer.
  std::string text = src;
  long dot = FindLast(src, '.');
  if (dot < 0) {
    // Without a dot dst still receives src, if it fits, though the result is 0.
    PutPath(dst, text);
    return 0;
  }
  // For "a.stg", ext "bmp" keeps the dot and gives "a.bmp"; a null ext drops it and gives "a".
  text.resize(static_cast<size_t>(ext ? dot + 1 : dot));
  if (ext) text += ext;
  return PutPath(dst, text) ? 1 : 0;
}

int RemoveExtension(char* path) {
  if (!path) return 0;
  long dot = FindLast(path, '.');
  if (dot < 0) return 0;
  path[dot] = '\0';
  return 1;
}

int RemoveExtensionStr(cStr& path) {
  long dot = FindLast(path.c_str(), '.');
  if (dot < 0) return 0;
  path.Std().resize(static_cast<size_t>(dot));
  return 1;
}

int GetExtension(char* dst, const char* path) {
  if (!dst || !path) return 0;
  long dot = FindLast(path, '.');
  if (dot < 0) return 0;
  return PutPath(dst, path + dot + 1) ? 1 : 0;
}

int InsertNumberBeforeExt(char* dst, const char* src, int a, int b) {
  if (!dst || !src) return 0;
  long dot = FindLast(src, '.');
  if (dot < 0) return 0;
  std::string ext = src + dot + 1;
  if (ext.size() > 31) ext.resize(31);
  std::string text(src, static_cast<size_t>(dot));
  text += '_';
  // Both a and b must be 0 to 9 to give digits: "stage.txt" with 1 and 2 becomes "stage_12.txt".
  text += static_cast<char>('0' + a);
  text += static_cast<char>('0' + b);
  text += '.';
  text += ext;
  return PutPath(dst, text) ? 1 : 0;
}

int FindLatestVersionFile(char* out, const char* base, const char* ext) {
  if (!out || !base) return 0;
  char stem[MAX_PATH];
  // A base without a dot is searched as it stands, without ext.
  if (!ChangeExtension(stem, base, ext)) {
    if (std::strlen(base) >= MAX_PATH) return 0;
    std::strcpy(stem, base);
  }
  // One folder listing instead of a thousand probes; the highest number wins, as trying
  // 999 down to 000 would find it.
  std::string pattern = std::string(stem) + "_???";
  WIN32_FIND_DATAA data;
  HANDLE find = FindFirstFileA(pattern.c_str(), &data);
  if (find == INVALID_HANDLE_VALUE) return 0;
  int best = -1;
  do {
    const char* name = data.cFileName;
    size_t len = std::strlen(name);
    if (len < 3 || (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) continue;
    const char* d = name + len - 3;
    // A question mark in the pattern can also match nothing at the end of a name, so the three
    // digits are checked here.
    if (d[0] < '0' || d[0] > '9' || d[1] < '0' || d[1] > '9' || d[2] < '0' || d[2] > '9') continue;
    int number = (d[0] - '0') * 100 + (d[1] - '0') * 10 + (d[2] - '0');
    if (number > best) best = number;
  } while (FindNextFileA(find, &data));
  FindClose(find);
  if (best < 0) return 0;
  // The listing gives names without their folder, so the path is rebuilt from stem. With _007 and
  // _012 present, best is 12 and the digits are 0, 1 and 2.
  std::string result = std::string(stem) + "_" + static_cast<char>('0' + best / 100) +
                       static_cast<char>('0' + best / 10 % 10) + static_cast<char>('0' + best % 10);
  return PutPath(out, result) ? 1 : 0;
}

int FindLatestVersionFileStr(cStr& out, const cStr& base, const char* ext) {
  char buffer[MAX_PATH];
  if (!FindLatestVersionFile(buffer, base.c_str(), ext)) return 0;
  // Set only after success, so out keeps its old value when nothing is found.
  out.Set(buffer);
  return 1;
}
