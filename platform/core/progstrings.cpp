/*
 * Encodes numbered strings into a table and reads one back out of an ELF section. Both readers
 * wrap their source, a memory block or an open file, in a read callback and pass it to
 * StringFromImage. That finds the section through FindElfSection, copies it into a buffer and lets
 * FindProgramString search the copy. Offsets and sizes taken from the image are compared with its
 * size before data is read through them.
 */
#include "platform/core/progstrings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/core/files.h"
#include "platform/core/wintypes.h"

namespace {

constexpr char kMagic[4] = {'Q', 'M', 'S', 'T'};
// No table, section name table or section header list of ours is anywhere near these.
constexpr uint64_t kMaxTable = 1u << 20;
constexpr uint64_t kMaxNames = 1u << 20;
constexpr uint64_t kMaxSections = 1u << 16;

uint32_t Le32(const uint8_t* p) {
  // Each byte is widened to uint32_t before the shift; as an int, a top byte of 0x80 or more would
  // be shifted into the sign bit.
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

// Whole fields of an ELF image in its byte order.
struct ElfFields {
  bool big = false;
  uint64_t Get(const uint8_t* p, int bytes) const {
    uint64_t v = 0;
    // Takes the most significant byte first in either order: the little-endian bytes 34 12 give
    // 0x12, then 0x1234.
    for (int i = 0; i < bytes; ++i) v = v << 8 | p[big ? i : bytes - 1 - i];
    return v;
  }
};

// offset + size lies within an image of imageSize bytes (without overflow).
bool Inside(uint64_t offset, uint64_t size, uint64_t imageSize) {
  // The subtraction runs only once offset <= imageSize holds, so it cannot wrap: offset 90 with
  // size 20 in 100 bytes compares 20 with 10 and fails.
  return offset <= imageSize && size <= imageSize - offset;
}

struct Section {
  uint32_t name = 0;
  uint32_t type = 0;
  uint64_t offset = 0;
  uint64_t size = 0;
  uint32_t link = 0;
};

constexpr uint32_t kNoBits = 8;  // SHT_NOBITS: a section with no bytes in the file

}  // namespace

std::string EncodeProgramStrings(const std::vector<std::pair<uint32_t, std::string>>& strings) {
  std::string out(kMagic, sizeof kMagic);
  auto put32 = [&out](uint32_t v) {
    for (int i = 0; i < 4; ++i) out += static_cast<char>(v >> (8 * i) & 0xFF);
  };
  put32(static_cast<uint32_t>(strings.size()));
  for (const auto& [id, text] : strings) {
    put32(id);
    put32(static_cast<uint32_t>(text.size()));
    out += text;
  }
  return out;
}

bool FindProgramString(const uint8_t* table, size_t size, uint32_t id, std::string& text) {
  text.clear();
  if (!table || size < 8 || std::memcmp(table, kMagic, sizeof kMagic) != 0) return false;
  // The whole table is checked: a damaged one gives no string at all.
  const uint32_t count = Le32(table + 4);
  size_t at = 8;
  const uint8_t* found = nullptr;
  uint32_t foundLength = 0;
  for (uint32_t i = 0; i < count; ++i) {
    // at never passes size, so size - at cannot wrap here or in the length test below.
    if (size - at < 8) return false;
    const uint32_t entryId = Le32(table + at);
    const uint32_t length = Le32(table + at + 4);
    at += 8;
    if (length > size - at) return false;
    // The first of several entries with the same id wins; the loop still runs on, so that later
    // entries are checked too.
    if (entryId == id && !found) {
      found = table + at;
      foundLength = length;
    }
    at += length;
  }
  // One entry holding "GAME" must end at 8 + 8 + 4 = 20 bytes; a table of 21 is refused even
  // though the string was found.
  if (at != size || !found || foundLength == 0) return false;
  text.assign(reinterpret_cast<const char*>(found), foundLength);
  return true;
}

bool FindElfSection(const ElfImageRead& read, uint64_t imageSize, const char* name, uint64_t& offset, uint64_t& size) {
  offset = size = 0;
  uint8_t header[64];
  // 52 bytes is the whole 32-bit header; the 12 more of a 64-bit one are read once the class byte
  // has told which it is.
  if (imageSize < 52 || !read(0, header, 52)) return false;
  if (header[0] != 0x7F || header[1] != 'E' || header[2] != 'L' || header[3] != 'F') return false;
  const bool wide = header[4] == 2;
  if ((header[4] != 1 && !wide) || (header[5] != 1 && header[5] != 2)) return false;
  ElfFields f;
  f.big = header[5] == 2;
  if (wide && (imageSize < 64 || !read(52, header + 52, 12))) return false;
  const uint64_t sectionsAt = wide ? f.Get(header + 0x28, 8) : f.Get(header + 0x20, 4);
  const uint64_t entrySize = f.Get(header + (wide ? 0x3A : 0x2E), 2);
  uint64_t count = f.Get(header + (wide ? 0x3C : 0x30), 2);
  uint64_t namesIndex = f.Get(header + (wide ? 0x3E : 0x32), 2);
  // Larger entries are accepted, since the walk steps by entrySize; smaller ones would let the
  // fields of one entry run into the next.
  if (sectionsAt == 0 || entrySize < (wide ? 64u : 40u)) return false;

  auto section = [&](uint64_t index, Section& s) {
    uint8_t e[64];
    // This sum may wrap for a damaged header, but it is used only after the index and range tests
    // have passed.
    const uint64_t at = sectionsAt + index * entrySize;
    if (index >= kMaxSections || !Inside(sectionsAt, (index + 1) * entrySize, imageSize) ||
        !read(at, e, wide ? 64 : 40))
      return false;
    s.name = static_cast<uint32_t>(f.Get(e, 4));
    s.type = static_cast<uint32_t>(f.Get(e + 4, 4));
    s.offset = wide ? f.Get(e + 24, 8) : f.Get(e + 16, 4);
    s.size = wide ? f.Get(e + 32, 8) : f.Get(e + 20, 4);
    s.link = static_cast<uint32_t>(f.Get(e + (wide ? 40 : 24), 4));
    return true;
  };
  // Many sections: the count and the name table's index live in section 0.
  Section first;
  if (count == 0 || namesIndex == 0xFFFF) {
    if (!section(0, first)) return false;
    if (count == 0) count = first.size;
    if (namesIndex == 0xFFFF) namesIndex = first.link;
  }
  // The limit also holds for a count taken from section 0: 70000 sections exceed 65536 and are
  // refused.
  if (count == 0 || count > kMaxSections || namesIndex >= count || !Inside(sectionsAt, count * entrySize, imageSize))
    return false;
  Section names;
  if (!section(namesIndex, names) || names.type == kNoBits || names.size > kMaxNames ||
      !Inside(names.offset, names.size, imageSize))
    return false;
  std::vector<char> nameTable(static_cast<size_t>(names.size));
  if (!nameTable.empty() && !read(names.offset, nameTable.data(), nameTable.size())) return false;
  const size_t nameLength = std::strlen(name);
  // Entry 0 is the reserved null section, so the search starts at 1.
  for (uint64_t i = 1; i < count; ++i) {
    Section s;
    if (!section(i, s)) return false;
    // The name and its terminator must both fit, which keeps memcmp inside the table: for an
    // 11-byte name, 11 bytes left are too few and 12 are enough.
    if (s.name >= nameTable.size() || nameTable.size() - s.name <= nameLength) continue;
    // The terminator test turns away longer names that merely begin with the one sought.
    if (std::memcmp(nameTable.data() + s.name, name, nameLength) != 0 || nameTable[s.name + nameLength] != '\0')
      continue;
    // The first section of that name decides; if it is unusable, no later one is tried and offset
    // and size stay 0.
    if (s.type == kNoBits || !Inside(s.offset, s.size, imageSize)) return false;
    offset = s.offset;
    size = s.size;
    return true;
  }
  return false;
}

namespace {

bool StringFromImage(const ElfImageRead& read, uint64_t imageSize, uint32_t id, std::string& text) {
  text.clear();
  uint64_t offset = 0, size = 0;
  // The size limit comes before the allocation, so a damaged header cannot ask for a huge buffer.
  if (!FindElfSection(read, imageSize, PROGRAM_STRINGS_SECTION, offset, size) || size > kMaxTable) return false;
  std::vector<uint8_t> table(static_cast<size_t>(size));
  if (!table.empty() && !read(offset, table.data(), table.size())) return false;
  return FindProgramString(table.data(), table.size(), id, text);
}

}  // namespace

bool ReadProgramStringFromImage(const uint8_t* image, size_t size, uint32_t id, std::string& text) {
  auto read = [image, size](uint64_t offset, void* out, size_t n) {
    if (!Inside(offset, n, size)) return false;
    std::memcpy(out, image + offset, n);
    return true;
  };
  return StringFromImage(read, size, id, text);
}

bool ReadProgramString(const char* path, uint32_t id, std::string& text, std::string& error) {
  text.clear();
  error.clear();
  if (!path || !*path) {
    error = "ファイル名がありません！";
    return false;
  }
  if (std::strlen(path) >= MAX_PATH) {
    error = std::string("パスが長すぎます！\n") + path;
    return false;
  }
  // O_NONBLOCK keeps the open from waiting on a FIFO without a writer. The type is then checked on
  // the descriptor, so it is the opened file that is judged, whatever the path names by then.
  const int fd = open(HostPath(path).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  struct stat info {};
  if (fd < 0 || fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    if (fd >= 0) close(fd);
    error = std::string(path) + "\nファイルが見つかりません！";
    return false;
  }
  auto read = [fd](uint64_t offset, void* out, size_t n) {
    auto* p = static_cast<char*>(out);
    while (n > 0) {
      // pread may return fewer bytes than asked, so the loop goes on from there; a 0 means the
      // file ended early and fails the read.
      const ssize_t got = pread(fd, p, n, static_cast<off_t>(offset));
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) return false;
      p += got;
      offset += static_cast<uint64_t>(got);
      n -= static_cast<size_t>(got);
    }
    return true;
  };
  const bool found = StringFromImage(read, static_cast<uint64_t>(info.st_size), id, text);
  close(fd);
  if (!found) error = std::string(path) + "\n文字列 " + std::to_string(id) + " がありません！";
  return found;
}
