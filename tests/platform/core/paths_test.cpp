// Windows paths of the system on the host file system, and CP932 text.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/core/files.h"
#include "platform/core/lasterror.h"
#include "platform/core/text.h"
#include "support/temp_folder.h"

// In CP932 "ソ" is 0x83 0x5C and "表" is 0x95 0x5C, so a conversion that took bytes one at a time
// would see backslashes inside them. The real backslash and tilde have to come through unchanged
// both ways.
TEST(Text, Cp932RoundTripAndByteClasses) {
  const std::string cp932 = "ソ表ｱ\\~";  // 0x5C trail bytes, a half-width katakana, backslash, tilde
  const std::string utf8 = Cp932ToUtf8(cp932);
  EXPECT_EQ("\xE3\x82\xBD\xE8\xA1\xA8\xEF\xBD\xB1\\~", utf8);  // not ¥ or ‾ as SHIFT_JIS would give
  EXPECT_EQ(cp932, Utf8ToCp932(utf8));
  EXPECT_EQ("\xEF\xBF\xBD", Cp932ToUtf8("\x81"));   // a lone lead byte
  EXPECT_EQ("?", Utf8ToCp932("\xF0\x9F\x98\x80"));  // no CP932 form
  // Both ends of the two lead byte ranges, 0x81 to 0x9F and 0xE0 to 0xFC. The gap between them
  // holds the half-width katakana, which are single bytes, so 0xA1 must be refused below.
  EXPECT_TRUE(IsDBCSLeadByte(0x81) && IsDBCSLeadByte(0x9F) && IsDBCSLeadByte(0xE0) && IsDBCSLeadByte(0xFC));
  EXPECT_FALSE(IsDBCSLeadByte(0xA1) || IsDBCSLeadByte(0x80) || IsDBCSLeadByte(0xFD));
  EXPECT_TRUE(IsDBCSTrailByte(0x40) && IsDBCSTrailByte(0x5C) && IsDBCSTrailByte(0xFC));
  EXPECT_FALSE(IsDBCSTrailByte(0x7F) || IsDBCSTrailByte(0x3F));
  // The text is four bytes long, and a cut at three would leave the lead byte 0x83 alone at the
  // end. The whole character is dropped instead, giving two bytes.
  EXPECT_EQ("ab", Cp932Truncate("abソ", 3));
}

namespace {
// Host file names are UTF-8, while plain literals here are CP932 like the system's.
std::string U8(const char8_t* text) { return reinterpret_cast<const char*>(text); }
}  // namespace

TEST(Paths, BackslashesCaseAndDoubleByteNames) {
  TempFolder dir;
  std::filesystem::create_directories(u8"Data/ソフト表");
  TempFolder::WriteBytes(U8(u8"Data/ソフト表/Title.OGG"), {1, 2});
  // "ソ" and "表" end in 0x5C: they are not separators.
  EXPECT_EQ(U8(u8"Data/ソフト表/Title.OGG"), HostPath("data\\ソフト表\\title.ogg"));
  // "x" does not exist: "x\.." cancels out without the folder being looked for, and "." parts
  // simply vanish.
  EXPECT_EQ(U8(u8"Data/ソフト表/Title.OGG"), HostPath(".\\DATA\\.\\x\\..\\ソフト表\\TITLE.ogg"));
  EXPECT_EQ("Data/new/file.txt", HostPath("data\\new\\file.txt"));  // missing parts stay as written
  EXPECT_EQ("/tmp", HostPath("\\tmp"));
  EXPECT_EQ("../up", HostPath("..\\up"));
  FILE* f = OpenHostFile("DATA\\ソフト表\\title.ogg", "rb");
  ASSERT_NE(nullptr, f);
  std::fclose(f);
  EXPECT_EQ(nullptr, OpenHostFile("", "rb"));
}

// HostPath finds the real spelling of a name from folder listings that are kept between calls. The
// test first counts how often folders are read, then makes changes through our own calls and
// expects the next lookup to know of them.
TEST(Paths, FolderListingsAreReadOnceAndRenewedByOurWrites) {
  TempFolder dir;
  std::filesystem::create_directories("Data");
  for (int i = 0; i < 40; ++i) TempFolder::WriteBytes("Data/File" + std::to_string(i) + ".TXT", {1});
  // Taken after the files are written and compared as a difference, since the counter may already
  // have been raised by earlier tests.
  const size_t before = GetFolderListingsRead();
  for (int i = 0; i < 40; ++i) {
    const std::string name = "data\\file" + std::to_string(i) + ".txt";
    EXPECT_EQ("Data/File" + std::to_string(i) + ".TXT", HostPath(name.c_str()));
  }
  // Reading both folders anew for every lookup would make this 80.
  EXPECT_EQ(2u, GetFolderListingsRead() - before);  // the current folder and "Data", once each

  // Names we add, remove or move are seen at once.
  ASSERT_TRUE(WriteFileAtomic("data\\New.Dat", "x", 1));
  EXPECT_EQ("Data/New.Dat", HostPath("DATA\\NEW.DAT"));
  ASSERT_TRUE(CreateDirectoryA("data\\Sub", nullptr));
  EXPECT_EQ("Data/Sub", HostPath("data\\SUB"));
  // The folder part takes the spelling found on disk, "Data/Sub", while the new last name keeps
  // the case given here.
  ASSERT_TRUE(MoveFileExA("data\\new.dat", "data\\sub\\Moved.Dat", 0));
  EXPECT_EQ("Data/new.dat", HostPath("data\\new.dat"));  // gone: taken as written
  EXPECT_EQ("Data/Sub/Moved.Dat", HostPath("data\\sub\\moved.dat"));
  ASSERT_TRUE(DeleteFileA("data\\sub\\moved.dat"));
  FILE* f = OpenHostFile("data\\sub\\Made.Dat", "wb");
  ASSERT_NE(nullptr, f);
  std::fclose(f);
  EXPECT_EQ("Data/Sub/Made.Dat", HostPath("data\\sub\\made.dat"));
  // The deleted file was spelled "Moved.Dat". Getting back the lower case we asked with shows that
  // the old name has left the listing.
  EXPECT_EQ("Data/Sub/moved.dat", HostPath("data\\sub\\moved.dat"));
  ASSERT_TRUE(DeleteFolderTree("data\\sub"));
  ASSERT_TRUE(CreateDirectoryA("data\\SUB2", nullptr));
  EXPECT_EQ("Data/SUB2", HostPath("data\\sub2"));
}

// The steps build on each other: each copy, move or delete relies on the files that the steps
// before it left, so their order matters.
TEST(Paths, FileCallsWorkOnWindowsNames) {
  TempFolder dir;
  ASSERT_TRUE(CreateDirectoryA("data", nullptr));
  // Fails because "data" is there already, though in another case. On a host that tells cases
  // apart, a plain mkdir would make a second folder.
  EXPECT_FALSE(CreateDirectoryA("DATA", nullptr));
  ASSERT_TRUE(CreateDirectoryA("data\\work", nullptr));
  EXPECT_TRUE(PathIsDirectoryA("Data\\Work"));
  ASSERT_TRUE(WriteFileAtomic("data\\a.stg4_691", "abc", 3));
  EXPECT_EQ(FILE_ATTRIBUTE_ARCHIVE, GetFileAttributesA("DATA\\A.STG4_691"));
  EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA("data\\none"));
  EXPECT_EQ(ERROR_FILE_NOT_FOUND, GetLastError());

  ASSERT_TRUE(MoveFileExA("data\\a.stg4_691", "data\\work\\a.stg4_691", MOVEFILE_COPY_ALLOWED));
  // TRUE means fail if the target exists, so the same call works once and is refused the second
  // time.
  ASSERT_TRUE(CopyFileA("data\\work\\a.stg4_691", "data\\b.stg4_691", TRUE));
  EXPECT_FALSE(CopyFileA("data\\work\\a.stg4_691", "data\\b.stg4_691", TRUE));
  // The refused move must leave its source in place, as the next line moves the same file again.
  EXPECT_FALSE(MoveFileExA("data\\b.stg4_691", "data\\work\\a.stg4_691", 0));  // no replacing
  EXPECT_TRUE(MoveFileExA("data\\b.stg4_691", "data\\work\\a.stg4_691", MOVEFILE_REPLACE_EXISTING));

  WIN32_FIND_DATAA fd;
  HANDLE h = FindFirstFileA("data\\work\\*.STG4_*", &fd);
  ASSERT_NE(INVALID_HANDLE_VALUE, h);
  EXPECT_STREQ("a.stg4_691", fd.cFileName);
  // The three bytes of "abc", carried through two moves and a copy.
  EXPECT_EQ(3u, fd.nFileSizeLow);
  EXPECT_FALSE(FindNextFileA(h, &fd));
  FindClose(h);
  EXPECT_EQ(INVALID_HANDLE_VALUE, FindFirstFileA("data\\*.none", &fd));

  EXPECT_TRUE(DeleteFileA("data\\work\\a.stg4_691"));
  EXPECT_FALSE(DeleteFileA("data\\work\\a.stg4_691"));
  // By now "data" holds nothing but the empty folder "work", so this also shows that empty folders
  // are copied.
  EXPECT_TRUE(CopyFolderTree("data", "copy"));
  EXPECT_TRUE(PathIsDirectoryA("copy\\work"));
  EXPECT_TRUE(DeleteFolderTree("copy"));
  EXPECT_FALSE(PathFileExistsA("copy"));
}

// Every name FindFirstFileA/FindNextFileA give for a pattern, in listing order sorted.
std::vector<std::string> FindAll(const char* pattern) {
  std::vector<std::string> names;
  WIN32_FIND_DATAA fd;
  HANDLE h = FindFirstFileA(pattern, &fd);
  // No handle was opened, so there is nothing to close.
  if (h == INVALID_HANDLE_VALUE) return names;
  // FindFirstFileA has already filled in the first name, so it is stored before the next one is
  // asked for.
  do names.push_back(fd.cFileName);
  while (FindNextFileA(h, &fd));
  FindClose(h);
  std::sort(names.begin(), names.end());
  return names;
}

TEST(Paths, FindKnowsOnlyStarAndQuestionMark) {
  TempFolder dir;
  std::filesystem::create_directories("d");
  for (const char8_t* name :
       {u8"st[1].stg4_007", u8"a].txt", u8"b{c}.txt", u8"表a.txt", u8"ソ.dat", u8"abc.txt", u8"README"}) {
    TempFolder::WriteBytes("d/" + U8(name), {1});
  }
  using Names = std::vector<std::string>;
  // Each pattern with the full set of names it must find; an empty set means the search finds
  // nothing. Brackets and braces are in the file names themselves, so a matcher that gave them a
  // meaning, as a host glob may, would miss those files or find too many.
  const struct {
    const char* pattern;
    Names found;  // CP932 names
  } cases[] = {
      {"d\\st[1].stg4_007", {"st[1].stg4_007"}},  // an exact name with brackets
      {"d\\ST[1].STG4_???", {"st[1].stg4_007"}},
      {"d\\[ab]*", {}},  // no bracket expressions
      {"d\\a]*", {"a].txt"}},
      {"d\\b{c}.txt", {"b{c}.txt"}},  // no braces either
      {"d\\b{c,d}.txt", {}},
      {"d\\表?.txt", {"表a.txt"}},  // "表" and "ソ" end in 0x5C
      {"d\\?.dat", {"ソ.dat"}},     // '?' is one character, double-byte or not
      {"d\\*表*", {"表a.txt"}},
      {"d\\a*c.t?t", {"abc.txt"}},
      {"d\\*.TXT", {"a].txt", "abc.txt", "b{c}.txt", "表a.txt"}},
      {"d\\*x*t", {"abc.txt", "b{c}.txt", "表a.txt", "a].txt"}},
      {"d\\abc", {}},
      {"d\\abc.txt*", {"abc.txt"}},
      {"d\\st*.*", {"st[1].stg4_007"}},
      {"d\\*.*", {".", "..", "st[1].stg4_007", "a].txt", "b{c}.txt", "表a.txt", "ソ.dat", "abc.txt", "README"}},
      {"d\\read*.*", {"README"}},  // ".*" also takes names without an extension
      {"d\\abc.*", {"abc.txt"}},
  };
  for (const auto& c : cases) {
    Names expected = c.found;
    // Sorted by bytes just as FindAll does, so the rows can list names in any order and the order
    // of the host's folder does not matter.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(expected, FindAll(c.pattern)) << c.pattern;
  }
}

TEST(Paths, FullAndRelativePaths) {
  TempFolder dir;
  char cwd[1024];
  DWORD n = GetCurrentDirectoryA(sizeof(cwd), cwd);
  ASSERT_GT(n, 0u);
  // Paths of the system start at the root with a backslash and carry no drive letter.
  EXPECT_EQ('\\', cwd[0]);
  char full[1024];
  char* file = nullptr;
  ASSERT_GT(GetFullPathNameA("data\\..\\bmp\\.\\a.bmp", sizeof(full), full, &file), 0u);
  // "data" is never made here, so "data\.." is resolved from the text alone.
  EXPECT_EQ(std::string(cwd) + "\\bmp\\a.bmp", full);
  // Points at the last name inside the full path.
  EXPECT_STREQ("a.bmp", file);
  char rel[MAX_PATH];
  ASSERT_TRUE(PathRelativePathToA(rel, cwd, FILE_ATTRIBUTE_DIRECTORY, full, FILE_ATTRIBUTE_NORMAL));
  EXPECT_STREQ(".\\bmp\\a.bmp", rel);
  // The ".." has to be resolved before comparing: with \t\w as the current folder the target is
  // \t\other\x.txt, one step up from it and then down into "other".
  std::string sibling = std::string(cwd) + "\\..\\other\\x.txt";
  ASSERT_TRUE(PathRelativePathToA(rel, cwd, FILE_ATTRIBUTE_DIRECTORY, sibling.c_str(), FILE_ATTRIBUTE_NORMAL));
  EXPECT_STREQ("..\\other\\x.txt", rel);
  EXPECT_TRUE(PathIsRelativeA("a\\b"));
  EXPECT_FALSE(PathIsRelativeA("\\a"));
}
