// cStr: the string class of both programs. A byte string in code page 932 that never
// yields a null pointer: an empty cStr reads as the empty text.
#pragma once

#include <string>
#include <string_view>

class cStr {
 public:
  // Formatting and a few operations pass texts through a work buffer of this size,
  // so such a text holds at most 5119 bytes.
  static constexpr int WORK_BUFFER = 5120;

  cStr() = default;
  cStr(const char* text) : m_str(text ? text : "") {}  // NOLINT: implicit, as the original
  cStr(std::string_view text) : m_str(text) {}         // NOLINT
  cStr(const cStr&) = default;
  cStr(cStr&&) noexcept = default;
  ~cStr() = default;

  // Stores a copy of the text; a null pointer stores the empty text and returns null.
  const char* Set(const char* text);
  cStr& Assign(const char* text);
  cStr& operator=(const cStr& other);
  cStr& operator=(cStr&& other) noexcept = default;
  cStr& operator=(const char* text) { return Assign(text); }

  const char* c_str() const { return m_str.c_str(); }
  const char* GetStr() const { return m_str.c_str(); }
  bool IsEmpty() const { return m_str.empty(); }
  bool IsSet() const { return !m_str.empty(); }
  // Cuts the text at its first NUL, then returns its length.
  int GetLength();
  char& At(int pos) { return m_str[static_cast<size_t>(pos)]; }
  bool Equals(const cStr& other) const { return m_str == other.m_str; }
  // Position of the first occurrence of text at or after start; -1 when none, when start is
  // negative or beyond the length.
  int Find(const char* text, int start);
  // Position of the last occurrence of text that begins at or before pos, counting only
  // occurrences that begin on a character (never on the trail byte of a double-byte
  // character, which may equal '\\'); -1 when none, when pos is negative or beyond the
  // length. An empty text gives pos.
  int FindReverse(const char* text, int pos);
  // Substring with the original's rules for negative starts and counts.
  cStr Mid(int start, int count) const;
  // printf into the string, cut at 5119 bytes without splitting a double-byte character.
  const char* Format(const char* format, ...) __attribute__((format(printf, 2, 3)));

  std::string& Std() { return m_str; }
  const std::string& Std() const { return m_str; }
  bool operator==(const cStr& other) const { return m_str == other.m_str; }
  bool operator!=(const cStr& other) const { return m_str != other.m_str; }

 private:
  std::string m_str;
};
