// Folders made for the system and relative paths between folders that part early.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "platform/core/files.h"
#include "support/temp_folder.h"

// The tests run as root, who may list any folder: the mode bits show what an ordinary
// owner would be allowed.
TEST(Folders, NewFoldersAreOpenToTheirOwnerAndReadableByOthers) {
  TempFolder dir;
  const mode_t previous = umask(022);
  const BOOL made = CreateDirectoryA("data", nullptr);
  const BOOL nested = CreateDirectoryA("data\\ワーク", nullptr);
  umask(previous);
  ASSERT_TRUE(made);
  ASSERT_TRUE(nested);
  // Host names are UTF-8, while plain literals here are CP932 like the system's.
  for (const char8_t* name : {u8"data", u8"data/ワーク"}) {
    const char* host = reinterpret_cast<const char*>(name);
    struct stat st {};
    ASSERT_EQ(0, stat(host, &st)) << host;
    EXPECT_TRUE(S_ISDIR(st.st_mode)) << host;
    EXPECT_EQ(0755u, st.st_mode & 07777u) << host;
  }
}

TEST(Folders, RelativePathsBetweenFoldersThatDifferEarly) {
  struct Case {
    const char* what;
    const char* from;
    DWORD fromAttr;
    const char* to;
    const char* expect;
  };
  const Case cases[] = {
      {"first folder differs", "\\a\\b", FILE_ATTRIBUTE_DIRECTORY, "\\c\\d\\x.txt", "..\\..\\c\\d\\x.txt"},
      {"first folder differs, from a file", "\\a\\b\\f.txt", FILE_ATTRIBUTE_NORMAL, "\\c\\x.txt", "..\\..\\c\\x.txt"},
      {"one name is the start of the other", "\\data", FILE_ATTRIBUTE_DIRECTORY, "\\database\\y.txt",
       "..\\database\\y.txt"},
      {"folders match without regard to case", "\\Data\\Sub", FILE_ATTRIBUTE_DIRECTORY, "\\DATA\\y.txt", "..\\y.txt"},
      {"the same folder", "\\p\\q", FILE_ATTRIBUTE_DIRECTORY, "\\p\\q\\r.bmp", ".\\r.bmp"},
      {"from the root", "\\", FILE_ATTRIBUTE_DIRECTORY, "\\c\\x.txt", ".\\c\\x.txt"},
  };
  for (const Case& c : cases) {
    char rel[MAX_PATH] = "unchanged";
    ASSERT_TRUE(PathRelativePathToA(rel, c.from, c.fromAttr, c.to, FILE_ATTRIBUTE_NORMAL)) << c.what;
    EXPECT_STREQ(c.expect, rel) << c.what;
  }
}
