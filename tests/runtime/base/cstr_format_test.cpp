// cStr::Format at and past its work buffer: the result holds at most 5119 bytes and never
// ends in the lead byte of a cut double-byte character.
#include <gtest/gtest.h>

#include <string>

#include "runtime/base/cstr.h"

TEST(StrFormat, LongResultsAreCutAtACharacterBoundary) {
  const std::string a = "a";
  const std::string kana = "\x83\x41";    // a double-byte character
  const std::string lead81 = "\x81\x81";  // its trail byte is also a lead byte value
  const std::string half = "\xB1";        // a half-width katakana: one byte
  auto times = [](const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
  };
  struct Case {
    const char* what;
    std::string text;
    size_t expectLength;
  };
  const Case cases[] = {
      {"fits exactly", times(a, 5119), 5119},
      {"one byte too long", times(a, 5120), 5119},
      {"far too long", times(a, 20000), 5119},
      {"a character ends at the limit", times(a, 5117) + kana + kana, 5119},
      {"the limit cuts a character after its lead byte", times(a, 5118) + kana, 5118},
      {"a trail byte that looks like a lead byte ends the text", times(a, 5117) + lead81 + a, 5119},
      {"only double-byte characters", times(kana, 3000), 5118},
      {"half-width katakana at the limit stays", times(a, 5118) + half + a, 5119},
  };
  for (const Case& c : cases) {
    cStr s;
    s.Format("%s", c.text.c_str());
    EXPECT_EQ(c.expectLength, s.Std().size()) << c.what;
    EXPECT_EQ(c.text.substr(0, c.expectLength), s.Std()) << c.what;
  }
  // A long result built from several arguments is cut the same way.
  cStr s;
  s.Format("%d:%s:%s", 42, times(a, 5000).c_str(), times(kana, 100).c_str());
  EXPECT_EQ("42:" + times(a, 5000) + ":" + times(kana, 57), s.Std());  // 5118 bytes
}
