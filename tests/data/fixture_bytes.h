// Byte builder for hand-made data file fixtures: every value little-endian,
// strings in the record-string form (int32 length + 1, bytes, NUL; an empty
// string is the single int32 1). Calls chain: cFixtureBytes().I32(691).I32(2)...
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

class cFixtureBytes {
 public:
  cFixtureBytes& I8(int32_t v) {
    m_vData.push_back(static_cast<uint8_t>(v & 0xFF));
    return *this;
  }
  cFixtureBytes& I16(int32_t v) { return Le(static_cast<uint32_t>(v), 2); }
  cFixtureBytes& I32(int32_t v) { return Le(static_cast<uint32_t>(v), 4); }
  cFixtureBytes& I64(int64_t v) { return Le64(static_cast<uint64_t>(v)); }
  cFixtureBytes& F64(double v) {
    uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    return Le64(bits);
  }
  // Record-string form of a text (the text must hold no NUL).
  cFixtureBytes& Str(const char* text) {
    const size_t n = std::strlen(text);
    I32(static_cast<int32_t>(n + 1));
    if (n != 0) {
      Bytes(text, n);
      I8(0);
    }
    return *this;
  }
  cFixtureBytes& Bytes(const void* p, size_t n) {
    const uint8_t* b = static_cast<const uint8_t*>(p);
    m_vData.insert(m_vData.end(), b, b + n);
    return *this;
  }
  cFixtureBytes& Zeros(size_t n) {
    m_vData.insert(m_vData.end(), n, 0);
    return *this;
  }
  cFixtureBytes& Append(const cFixtureBytes& other) { return Bytes(other.m_vData.data(), other.m_vData.size()); }
  // Binary entry count N of a record's base part (same bytes as I32; names the intent).
  cFixtureBytes& Count(int32_t n) { return I32(n); }

  const std::vector<uint8_t>& Data() const { return m_vData; }
  size_t Size() const { return m_vData.size(); }
  // A copy cut to its first n bytes (damaged-file fixtures).
  std::vector<uint8_t> Prefix(size_t n) const {
    return std::vector<uint8_t>(m_vData.begin(),
                                m_vData.begin() + static_cast<std::ptrdiff_t>(n < m_vData.size() ? n : m_vData.size()));
  }

  bool WriteTo(const std::string& hostPath) const { return WriteFile(hostPath, m_vData); }

  static bool WriteFile(const std::string& hostPath, const std::vector<uint8_t>& data) {
    FILE* f = std::fopen(hostPath.c_str(), "wb");
    if (!f) return false;
    const bool ok = data.empty() || std::fwrite(data.data(), 1, data.size(), f) == data.size();
    return std::fclose(f) == 0 && ok;
  }
  static std::vector<uint8_t> ReadFile(const std::string& hostPath) {
    std::vector<uint8_t> out;
    FILE* f = std::fopen(hostPath.c_str(), "rb");
    if (!f) return out;
    uint8_t buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.insert(out.end(), buf, buf + n);
    std::fclose(f);
    return out;
  }

 private:
  cFixtureBytes& Le(uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) m_vData.push_back(static_cast<uint8_t>((v >> (8 * i)) & 0xFF));
    return *this;
  }
  cFixtureBytes& Le64(uint64_t v) {
    for (int i = 0; i < 8; ++i) m_vData.push_back(static_cast<uint8_t>((v >> (8 * i)) & 0xFF));
    return *this;
  }
  std::vector<uint8_t> m_vData;
};
