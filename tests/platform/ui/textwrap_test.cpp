#include "platform/ui/textwrap.h"

#include <gtest/gtest.h>

#include <tuple>

#include "platform/core/text.h"

namespace {

// One unit per byte: a double-byte character is two wide.
int Bytes(const std::string& text) { return static_cast<int>(text.size()); }

TEST(TextWrap, BreaksAtSpacesNewLinesAndBetweenJapaneseCharacters) {
  const std::tuple<const char*, int, std::vector<std::string>> cases[] = {
      {"", 10, {""}},
      {"fits", 10, {"fits"}},
      {"two words", 6, {"two", "words"}},
      {"one two three", 8, {"one two", "three"}},
      {"abcdefgh", 3, {"abc", "def", "gh"}},  // no space: between characters
      {"a\nb\r\nc", 10, {"a", "b", "c"}},
      {"日本語の文", 4, {"日本", "語の", "文"}},
      {"設定は「System.ini」で", 12, {"設定は「Syst", "em.ini」で"}},
      {"x", 0, {"x"}},  // a character wider than the room still shows
      // Each line keeps its first character: only the space a line broke at is dropped.
      {"abc def", 3, {"abc", "def"}},
      {"ab cd ef", 5, {"ab cd", "ef"}},
      {" lead", 10, {" lead"}},
      {" abcd", 3, {" ab", "cd"}},
      {"ab 日本", 4, {"ab ", "日本"}},
      {"one two", 5, {"one", "two"}},
  };
  for (const auto& [text, width, expected] : cases) EXPECT_EQ(UiWrapText(text, width, &Bytes), expected) << text;
}

}  // namespace
