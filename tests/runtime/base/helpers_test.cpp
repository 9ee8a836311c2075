// Message boxes, character counting and path helpers.
#include "runtime/base/helpers.h"

#include <gtest/gtest.h>

#include "platform/core/msgbox.h"
#include "support/scoped_echo.h"
#include "support/temp_folder.h"

TEST(Helpers, CountCharsAndDoubleByteTests) {
  // The line feed is left out of the count: two letters on each side of it make 4.
  EXPECT_EQ(4, CountChars("ab\ncd"));
  EXPECT_EQ(3, CountChars("ロード"));
  // Only the line feed is dropped; the carriage return still counts, so 'a' and '\r' make 2.
  EXPECT_EQ(2, CountChars("a\r\n"));
  EXPECT_TRUE(IsDBCSChar("ソ"));  // 0x83 0x5C
  // A lead byte with no second byte after it, here followed by the terminating NUL, is not a
  // double-byte character.
  EXPECT_FALSE(IsDBCSChar("\x83"));
}

TEST(Helpers, ExtensionsAndNames) {
  char out[MAX_PATH];
  EXPECT_EQ(1, ChangeExtension(out, "data\\stg4\\a.stg4_691", "plt4"));
  EXPECT_STREQ("data\\stg4\\a.plt4", out);
  EXPECT_EQ(1, ChangeExtension(out, "dir.v1\\file", "x"));  // the folder's dot is the last one
  EXPECT_STREQ("dir.x", out);
  // A null extension removes the dot as well as the old extension.
  EXPECT_EQ(1, ChangeExtension(out, "a.b", nullptr));
  EXPECT_STREQ("a", out);
  // Without a dot the call returns 0, yet the output still receives the unchanged name.
  EXPECT_EQ(0, ChangeExtension(out, "noext", "x"));
  EXPECT_STREQ("noext", out);

  char p[MAX_PATH] = "a.b.c";
  EXPECT_EQ(1, RemoveExtension(p));
  EXPECT_STREQ("a.b", p);
  EXPECT_EQ(1, GetExtension(out, "x\\save.dat"));
  EXPECT_STREQ("dat", out);
  EXPECT_EQ(1, InsertNumberBeforeExt(out, "save.dat", 0, 7));
  EXPECT_STREQ("save_07.dat", out);
  EXPECT_EQ(0, InsertNumberBeforeExt(out, "save", 0, 7));

  // A backslash that is the second byte of "表" (0x95 0x5C) is not a separator.
  char q[MAX_PATH] = "data\\表\\ソ.bmp";
  PathStripDir(q);
  EXPECT_STREQ("ソ.bmp", q);
  char r[MAX_PATH] = "表";
  PathStripDir(r);
  EXPECT_STREQ("表", r);
}

TEST(Helpers, FindLatestVersionFile) {
  TempFolder dir;
  std::filesystem::create_directories("data/stg4");
  char out[MAX_PATH];
  EXPECT_EQ(0, FindLatestVersionFile(out, "data\\stg4\\a.stg4_691", "stg4"));
  // Only the first two names count for "a": "x11" is not a number and "b" is another stage. The
  // upper-case name matches too, so 10 beats 2.
  for (const char* name :
       {"data/stg4/a.stg4_002", "data/stg4/A.STG4_010", "data/stg4/a.stg4_x11", "data/stg4/b.stg4_500"}) {
    TempFolder::WriteBytes(name, {1});
  }
  ASSERT_EQ(1, FindLatestVersionFile(out, "data\\stg4\\a.stg4_691", "stg4"));
  // The result keeps the spelling of the path asked for, not the upper case of the file on disk.
  EXPECT_STREQ("data\\stg4\\a.stg4_010", out);
  // Brackets in a stage name are plain characters, not a pattern.
  TempFolder::WriteBytes("data/stg4/st[1].stg4_007", {1});
  ASSERT_EQ(1, FindLatestVersionFile(out, "data\\stg4\\st[1].stg4_691", "stg4"));
  EXPECT_STREQ("data\\stg4\\st[1].stg4_007", out);
}

TEST(Helpers, RelativeAndAbsolutePaths) {
  TempFolder dir;
  std::filesystem::create_directories("data/stg4");
  char path[MAX_PATH] = "data\\stg4\\x.stg4_691";
  // A path that is already relative stays as it is, but one that comes back from absolute form
  // gains a leading ".\", so the round trip does not restore the same text.
  EXPECT_EQ(1, PathToRelative(path));
  EXPECT_STREQ("data\\stg4\\x.stg4_691", path);
  EXPECT_EQ(1, PathToAbsolute(path));
  EXPECT_EQ('\\', path[0]);
  EXPECT_EQ(1, PathToRelative(path));
  EXPECT_STREQ(".\\data\\stg4\\x.stg4_691", path);
}

TEST(Helpers, MessageBoxesAnswerHeadless) {
  ClearRecordedMessageBoxes();
  ScopedMessageBoxEcho quietBoxes(false);
  // The one scripted answer goes to the first box; the error box after it finds none left and
  // returns IDOK.
  ScriptMessageBoxAnswers({IDNO});
  EXPECT_EQ(IDNO, MesBox("q", "c", MB_YESNO));
  EXPECT_EQ(IDOK, ErrorBoxf("%s %d%%", "x", 5));
  auto boxes = GetRecordedMessageBoxes();
  ASSERT_EQ(2u, boxes.size());
  EXPECT_EQ("x 5%", boxes[1].text);
  EXPECT_EQ("エラー", boxes[1].caption);
  EXPECT_EQ(0, ECErrorBoxf("off"));
  ClearRecordedMessageBoxes();
}

TEST(Helpers, PathPartsAndExactExtensions) {
  struct Strip {
    const char* path;
    const char* folder;
  };
  const Strip strips[] = {
      {"data\\stg4\\a.stg4_691", "data\\stg4\\"},
      {"a.stg4_691", ""},
      {"bmp\\\x95\x5C.bmp", "bmp\\"},  // the second byte of this character is 0x5C
      {"\x95\x5C.bmp", ""},
  };
  // PathStripFileName edits its argument in place, so each literal is copied first. The folder
  // keeps its trailing backslash, and a bare file name leaves an empty string.
  for (const Strip& c : strips) {
    char path[MAX_PATH];
    std::snprintf(path, sizeof(path), "%s", c.path);
    PathStripFileName(path);
    EXPECT_STREQ(path, c.folder) << c.path;
  }
  cStr name("data\\stg4\\a.stg4_691");
  PathStripDirStr(name);
  EXPECT_STREQ(name.c_str(), "a.stg4_691");

  // The extension is passed without its dot and compared with the part after the last dot, case
  // included.
  EXPECT_TRUE(HasExtension("bmp\\a.bmp", "bmp"));
  EXPECT_TRUE(HasExtension("bmp\\a.tar.bmp", "bmp"));
  EXPECT_FALSE(HasExtension("bmp\\a.BMP", "bmp"));
  EXPECT_FALSE(HasExtension("bmp\\a", "bmp"));
}

TEST(Helpers, BoxesWithAnOwnerWindow) {
  ClearRecordedMessageBoxes();
  ScopedMessageBoxEcho quietBoxes(false);
  // The handle stands for no real window; the test only checks that both box functions record it
  // as the owner.
  HWND owner = reinterpret_cast<HWND>(0x1234);
  ScriptMessageBoxAnswers({IDNO});
  EXPECT_EQ(IDNO, MesBoxOwner(owner, "q", "c", MB_YESNO));
  EXPECT_EQ(IDOK, ErrorBoxOwnerf(owner, "%s は%d", "a.bmp", 7));
  auto boxes = GetRecordedMessageBoxes();
  ASSERT_EQ(2u, boxes.size());
  EXPECT_EQ(owner, boxes[0].owner);
  EXPECT_EQ(owner, boxes[1].owner);
  EXPECT_EQ("a.bmp は7", boxes[1].text);
  EXPECT_EQ("エラー", boxes[1].caption);
  ClearRecordedMessageBoxes();
}
