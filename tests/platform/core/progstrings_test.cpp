/*
 * Checks that numbered strings are read from the .qm_strings section of an ELF image, and that
 * SearchPathA finds files. The first tests build images in memory, whole, without a usable table
 * or damaged, and read them through StringOf; a later one writes images to disk and reads them
 * back by path. They share the table kGameTable, whose string 1 is "GAME". The search test builds
 * its expected full paths from the current folder.
 */
#include "platform/core/progstrings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/files.h"
#include "platform/core/lasterror.h"
#include "support/elf_image.h"
#include "support/temp_folder.h"

namespace {

// The ids are out of order and leave gaps, so an entry has to be found by its id and not its
// place: id 1 is the second entry, and id 3 is absent though three strings are stored.
const std::string kGameTable = EncodeProgramStrings({{2, "two"}, {1, "GAME"}, {17, "ゲーム"}});

std::string StringOf(const std::vector<unsigned char>& image, uint32_t id) {
  std::string text;
  return ReadProgramStringFromImage(image.data(), image.size(), id, text) ? text : "(none)";
}

TEST(ProgramStrings, TheTableIsFoundInEveryKindOfImage) {
  const struct {
    const char* what;
    // The flags are, in order, 64 bits, big-endian and the section count kept in section 0.
    ElfImageSpec spec;
  } cases[] = {
      {"64 bits, little-endian", {true, false, false, {{".text", "code"}, {".qm_strings", kGameTable}}}},
      {"32 bits, big-endian", {false, true, false, {{".qm_strings", kGameTable}, {".data", "x"}}}},
      {"64 bits, big-endian", {true, true, false, {{".qm_strings", kGameTable}}}},
      {"the count kept in section 0", {true, false, true, {{".qm_strings", kGameTable}}}},
  };
  for (const auto& c : cases) {
    const auto image = MakeElfImage(c.spec);
    EXPECT_EQ(StringOf(image, 1), "GAME") << c.what;
    EXPECT_EQ(StringOf(image, 17), "ゲーム") << c.what;
    EXPECT_EQ(StringOf(image, 3), "(none)") << c.what;
  }
}

// An empty string 1 counts as none, and the section's name has to match whole: a longer and a
// shorter name are both passed over though a good table lies behind them.
TEST(ProgramStrings, ImagesWithoutStringOneHaveNone) {
  const struct {
    const char* what;
    // Each broken table has one fault: other bytes in place of its four-byte mark, a length off by
    // one byte either way, or a count with no entries behind it.
    std::vector<std::pair<std::string, std::string>> sections;
  } cases[] = {
      {"no string section", {{".text", "code"}, {".qm_strings_other", kGameTable}}},
      {"a section named like it", {{".qm_string", kGameTable}}},
      {"only string 2", {{".qm_strings", EncodeProgramStrings({{2, "GAME"}})}}},
      {"an empty string 1", {{".qm_strings", EncodeProgramStrings({{1, ""}})}}},
      {"a table without its mark", {{".qm_strings", "QMSX" + kGameTable.substr(4)}}},
      {"a table cut short", {{".qm_strings", kGameTable.substr(0, kGameTable.size() - 1)}}},
      {"bytes after the last string", {{".qm_strings", kGameTable + "x"}}},
      {"a count beyond the table", {{".qm_strings", EncodeProgramStrings({}).substr(0, 4) + "\xFF\xFF\xFF\x7F"}}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(StringOf(MakeElfImage({true, false, false, c.sections}), 1), "(none)") << c.what;
  EXPECT_EQ(StringOf({}, 1), "(none)");
}

// Every field that places something is checked against the image: damaged images give
// no string (and, under the sanitizers, read nothing outside the image).
TEST(ProgramStrings, DamagedImagesGiveNoString) {
  ElfImageLayout layout;
  const auto good = MakeElfImage({true, false, false, {{".qm_strings", kGameTable}}}, &layout);
  // The undamaged image has to give its string first, or each "(none)" below would prove nothing.
  ASSERT_EQ(StringOf(good, 1), "GAME");
  // Entry 0 of an ELF section table is the reserved null section, so the first real one is entry
  // 1.
  const size_t entry1 = layout.sectionTable + layout.entrySize;      // .qm_strings
  const size_t entry2 = layout.sectionTable + 2 * layout.entrySize;  // .shstrtab
  // Writes value low byte first, as the little-endian image needs, into a copy, so each case has
  // one damage: 200 in 2 bytes becomes C8 00.
  auto patched = [&](size_t at, uint64_t value, int bytes) {
    auto image = good;
    for (int i = 0; i < bytes; ++i) image[at + static_cast<size_t>(i)] = (value >> (8 * i)) & 0xFF;
    return image;
  };
  // Offsets written as plain numbers lie in the ELF header, the others in a section's entry. The
  // huge values test sums that wrap: a table offset of 2^64 - 9 plus one 64-byte entry comes to
  // 55, which looks like a place inside the image.
  const struct {
    const char* what;
    std::vector<unsigned char> image;
  } cases[] = {
      {"not ELF", patched(1, 'X', 1)},
      {"an unknown class", patched(4, 3, 1)},
      {"an unknown byte order", patched(5, 0, 1)},
      {"no section table", patched(0x28, 0, 8)},
      {"the section table beyond the end", patched(0x28, good.size(), 8)},
      {"the section table's offset overflowing", patched(0x28, ~uint64_t{0} - 8, 8)},
      {"entries smaller than a section header", patched(0x3A, 16, 2)},
      {"more sections than the table holds", patched(0x3C, 200, 2)},
      {"the name table's index beyond the count", patched(0x3E, 9, 2)},
      {"the name table beyond the end", patched(entry2 + 24, good.size() - 4, 8)},
      {"the name table huge", patched(entry2 + 32, ~uint64_t{0}, 8)},
      {"a section name beyond the name table", patched(entry1, 0xFFFFFF, 4)},
      {"the string section beyond the end", patched(entry1 + 24, good.size(), 8)},
      {"the string section's size overflowing", patched(entry1 + 32, ~uint64_t{0}, 8)},
      {"the string section without bytes in the file", patched(entry1 + 4, 8, 4)},
  };
  for (const auto& c : cases) EXPECT_EQ(StringOf(c.image, 1), "(none)") << c.what;
  // Cut anywhere: the table (at the end) is incomplete, so nothing is found.
  for (size_t cut = 0; cut < good.size(); ++cut) {
    // The part is a vector of its own, so a read past the cut leaves its elements; the whole image
    // with a smaller size would hide such a read.
    const std::vector<unsigned char> part(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(cut));
    EXPECT_EQ(StringOf(part, 1), "(none)") << "cut at " << cut;
  }
}

TEST(ProgramStrings, ReadFromAFileWithoutRunningIt) {
  TempFolder folder;
  TempFolder::WriteBytes("game", MakeElfImage({true, false, false, {{".qm_strings", kGameTable}}}));
  TempFolder::WriteBytes("other", MakeElfImage({true, false, false, {{".text", "code"}}}));
  std::filesystem::create_directory("Bin");
  // Stored with capitals and asked for as bin\game, so the lookup must both turn the backslash and
  // ignore case.
  TempFolder::WriteBytes("Bin/Game", MakeElfImage({true, false, false, {{".qm_strings", kGameTable}}}));
  std::string text, error;
  EXPECT_TRUE(ReadProgramString("game", 1, text, error)) << error;
  EXPECT_EQ(text, "GAME");
  EXPECT_TRUE(ReadProgramString("bin\\game", 1, text, error)) << error;  // a path of the system
  EXPECT_EQ(text, "GAME");
  EXPECT_FALSE(ReadProgramString("other", 1, text, error));
  EXPECT_FALSE(error.empty());
  for (const char* refused : {"missing", "Bin", ""}) {
    EXPECT_FALSE(ReadProgramString(refused, 1, text, error)) << refused;
    // A refusal leaves text empty, so the "GAME" of an earlier call cannot pass for an answer.
    EXPECT_TRUE(text.empty());
    EXPECT_FALSE(error.empty()) << refused;
  }
  // A path too long for the programs' path buffers is refused, and says so.
  const std::string longPath = std::string(MAX_PATH, 'a');
  EXPECT_FALSE(ReadProgramString(longPath.c_str(), 1, text, error));
  EXPECT_NE(error.find("パスが長すぎます"), std::string::npos);
}

TEST(SearchPath, FindsAFileInAFolderWithItsExtension) {
  TempFolder folder;
  std::filesystem::create_directories("data/stg4");
  TempFolder::WriteBytes("data/stg4/Stage1.stg4_691", {1});
  TempFolder::WriteBytes("top.stg4_691", {1});
  std::filesystem::create_directory("data/stg4/folder.stg4_691");
  char cwd[MAX_PATH * 4];
  ASSERT_GT(GetCurrentDirectoryA(sizeof cwd, cwd), 0u);
  const std::string base = cwd;
  // An extension is added only to a name that has none: stage1.stg4_691 is found although
  // .stg4_650 is passed with it.
  const struct {
    const char* what;
    const char* folder;
    const char* name;
    const char* extension;
    std::string found;  // empty: none
  } cases[] = {
      {"name and extension apart", "data\\stg4\\", "stage1", ".stg4_691", base + "\\data\\stg4\\stage1.stg4_691"},
      {"a name with its extension", "data\\stg4\\", "stage1.stg4_691", ".stg4_650",
       base + "\\data\\stg4\\stage1.stg4_691"},
      {"a folder without its last backslash", "data\\stg4", "stage1.stg4_691", nullptr,
       base + "\\data\\stg4\\stage1.stg4_691"},
      {"the current folder (empty)", "", "top", ".stg4_691", base + "\\top.stg4_691"},
      {"the current folder (null)", nullptr, "top.stg4_691", nullptr, base + "\\top.stg4_691"},
      {"renamed", "data\\stg4\\", "stage2", ".stg4_691", ""},
      {"another extension", "data\\stg4\\", "stage1", ".stg4_650", ""},
      {"in another folder", "data\\", "stage1", ".stg4_691", ""},
      {"a folder of that name", "data\\stg4\\", "folder", ".stg4_691", ""},
  };
  for (const auto& c : cases) {
    char buffer[MAX_PATH * 4];
    char* filePart = nullptr;
    // Cleared so that an error left by the row before cannot pass for this call's.
    SetLastError(0);
    const DWORD n = SearchPathA(c.folder, c.name, c.extension, sizeof buffer, buffer, &filePart);
    if (c.found.empty()) {
      EXPECT_EQ(n, 0u) << c.what;
      EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND) << c.what;
    } else {
      ASSERT_EQ(n, c.found.size()) << c.what;
      // The file on disk is Stage1, so the case of the letters may differ from the name asked for.
      EXPECT_STRCASEEQ(buffer, c.found.c_str()) << c.what;
      ASSERT_NE(filePart, nullptr) << c.what;
      EXPECT_STRCASEEQ(filePart, c.found.substr(c.found.rfind('\\') + 1).c_str()) << c.what;
    }
  }
  // A buffer too small gets nothing and the size it needs; a path reaching MAX_PATH is refused.
  char small[8] = "keep";
  // The size needed counts the closing null, unlike the length returned on success: the part after
  // base has 26 characters, so the result is base.size() + 27.
  EXPECT_EQ(SearchPathA("data\\stg4\\", "stage1", ".stg4_691", sizeof small, small, nullptr),
            base.size() + std::strlen("\\data\\stg4\\stage1.stg4_691") + 1);
  EXPECT_STREQ(small, "keep");
  // The folder's 10 characters and this name make MAX_PATH - 1; the current folder in front
  // carries the full path past the limit.
  const std::string longName(MAX_PATH - std::strlen("data\\stg4\\") - 1, 'a');
  EXPECT_EQ(SearchPathA("data\\stg4\\", longName.c_str(), nullptr, sizeof small, small, nullptr), 0u);
  EXPECT_EQ(GetLastError(), ERROR_FILENAME_EXCED_RANGE);
  EXPECT_EQ(SearchPathA("data\\stg4\\", "", nullptr, sizeof small, small, nullptr), 0u);
}

}  // namespace
