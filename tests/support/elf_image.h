// Small ELF images made in code for the tests and fuzz seeds of the section reader: an
// ELF header, named sections with their bytes, and the section header table at the end.
#pragma once

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

struct ElfImageSpec {
  bool wide = true;  // 64 bits; false: 32 bits
  bool big = false;  // big-endian
  // The count and the name table's index kept in section 0, as for many sections.
  bool extendedNumbering = false;
  std::vector<std::pair<std::string, std::string>> sections;  // name, bytes
};

// Where the fields of the section header table are, for tests that damage them.
struct ElfImageLayout {
  size_t sectionTable = 0;  // offset of the section header table
  size_t entrySize = 0;
};

inline std::vector<unsigned char> MakeElfImage(const ElfImageSpec& spec, ElfImageLayout* layout = nullptr) {
  std::vector<unsigned char> image(spec.wide ? 64 : 52, 0);
  auto put = [&](size_t at, uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i)
      image[at + static_cast<size_t>(spec.big ? bytes - 1 - i : i)] = (v >> (8 * i)) & 0xFF;
  };
  const unsigned char ident[] = {
      0x7F, 'E', 'L', 'F', static_cast<unsigned char>(spec.wide ? 2 : 1), static_cast<unsigned char>(spec.big ? 2 : 1),
      1};
  std::copy(std::begin(ident), std::end(ident), image.begin());
  put(16, 2, 2);  // an executable
  // The section name table goes last.
  std::vector<std::pair<std::string, std::string>> sections = spec.sections;
  std::string names(1, '\0');
  std::vector<uint32_t> nameAt;
  for (const auto& s : sections) {
    nameAt.push_back(static_cast<uint32_t>(names.size()));
    names += s.first + '\0';
  }
  nameAt.push_back(static_cast<uint32_t>(names.size()));
  names += std::string(".shstrtab") + '\0';
  sections.emplace_back(".shstrtab", names);
  std::vector<size_t> dataAt;
  for (const auto& s : sections) {
    dataAt.push_back(image.size());
    image.insert(image.end(), s.second.begin(), s.second.end());
  }
  while (image.size() % 8) image.push_back(0);
  const size_t table = image.size();
  const size_t entry = spec.wide ? 64 : 40;
  const size_t count = sections.size() + 1;
  image.resize(table + entry * count, 0);
  auto section = [&](size_t index, uint32_t name, uint32_t type, uint64_t offset, uint64_t size, uint32_t link) {
    const size_t at = table + index * entry;
    put(at, name, 4);
    put(at + 4, type, 4);
    put(at + (spec.wide ? 24 : 16), offset, spec.wide ? 8 : 4);
    put(at + (spec.wide ? 32 : 20), size, spec.wide ? 8 : 4);
    put(at + (spec.wide ? 40 : 24), link, 4);
  };
  const size_t namesIndex = count - 1;
  section(0, 0, 0, 0, spec.extendedNumbering ? count : 0, spec.extendedNumbering ? namesIndex : 0);
  for (size_t i = 0; i < sections.size(); ++i) {
    section(i + 1, nameAt[i], i + 1 == sections.size() ? 3 : 1, dataAt[i], sections[i].second.size(), 0);
  }
  put(spec.wide ? 0x28 : 0x20, table, spec.wide ? 8 : 4);
  put(spec.wide ? 0x3A : 0x2E, entry, 2);
  put(spec.wide ? 0x3C : 0x30, spec.extendedNumbering ? 0 : count, 2);
  put(spec.wide ? 0x3E : 0x32, spec.extendedNumbering ? 0xFFFF : namesIndex, 2);
  if (layout) *layout = ElfImageLayout{table, entry};
  return image;
}
