/*
 * Checks cStr's substring, search, assignment and formatting at their edges, mostly through tables
 * of inputs and expected answers. Positions and lengths count bytes, and a failed search gives -1.
 * FindReverse and Format respect CP932 double-byte characters, while Find compares plain bytes.
 */
#include "runtime/base/cstr.h"

#include <gtest/gtest.h>

TEST(Str, MidFindAndSet) {
  const cStr text("abcdef");
  struct Case {
    int start, count;
    const char* expected;
  };
  // A negative start uses up part of the count: -2 with 5 covers -2 to 2, of which 0 to 2 exist,
  // giving "abc". A negative count runs to the end.
  for (const auto& c : std::vector<Case>{{-2, 5, "abc"},
                                         {7, 1, ""},
                                         {2, 0, ""},
                                         {4, 10, "ef"},
                                         {6, 1, ""},
                                         {1, -3, "bcdef"},
                                         {0, 6, "abcdef"},
                                         {1, 2, "bc"}}) {
    EXPECT_STREQ(c.expected, text.Mid(c.start, c.count).c_str()) << c.start << "," << c.count;
  }
  cStr f("abcdef");
  EXPECT_EQ(-1, f.Find("a", 7));
  EXPECT_EQ(6, f.Find("", 6));
  EXPECT_EQ(-1, f.Find("a", -1));
  EXPECT_EQ(3, f.Find("de", 1));
  EXPECT_EQ(-1, f.Find("x", 0));

  cStr s("x");
  EXPECT_EQ(nullptr, s.Set(nullptr));
  EXPECT_TRUE(s.IsEmpty());
  EXPECT_STREQ("", s.GetStr());
  // The view has four bytes, but the length stops at the NUL.
  cStr nul(std::string_view("ab\0c", 4));
  EXPECT_EQ(2, nul.GetLength());
}

// The last backslash of a path, also where a double-byte character's trail byte is a
// backslash ("ソ" is 0x83 0x5C).
TEST(Str, FindReverseIsDoubleByteAware) {
  struct Case {
    const char* text;
    const char* needle;
    int pos;
    int expected;
  };
  // In the bmp row the trail byte at 5 is passed over for the backslash at 3. The literals must be
  // compiled to CP932: UTF-8 takes three bytes per kana, which would shift these positions.
  for (const auto& c : std::vector<Case>{{"a\\b\\c", "\\", 5, 3},
                                         {"a\\b\\c", "\\", 2, 1},
                                         {"a\\b\\c", "\\", 0, -1},
                                         {"a\\b\\c", "\\", -1, -1},
                                         {"a\\b\\c", "\\", 6, -1},
                                         {"a\\b\\c", "", 4, 4},
                                         {"abcabc", "bc", 6, 4},
                                         {"abcabc", "bc", 3, 1},
                                         {"bmp\\ソード.bmp", "\\", 14, 3},
                                         {"ソ", "\\", 2, -1},
                                         {"dir\\ソ\\x", "\\", 8, 6}}) {
    cStr s(c.text);
    EXPECT_EQ(c.expected, s.FindReverse(c.needle, c.pos)) << c.text << " " << c.pos;
  }
  // The forward search stays a byte search.
  cStr sword("ソ");
  EXPECT_EQ(1, sword.Find("\\", 0));
}

TEST(Str, FormatIsBoundedAndNeverSplitsACharacter) {
  cStr s;
  EXPECT_STREQ("7:ab", s.Format("%d:%s", 7, "ab"));
  std::string longText;
  for (int i = 0; i < 3000; ++i) longText += "\x83\x41";  // "ア" in CP932
  s.Format("%s", longText.c_str());
  EXPECT_EQ(5118u, s.Std().size());  // 5119 would cut the last character in two
  // 0x41 is the trail byte, so the text ends in a whole character: 2559 of them make 5118 bytes.
  EXPECT_EQ('\x41', s.Std().back());
}
