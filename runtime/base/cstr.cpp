/*
 * Edits and searches a byte string whose positions and lengths count bytes. Find and FindReverse
 * first call GetLength, which cuts the text at an embedded NUL, so even searching can shorten the
 * string; Mid uses the stored size and changes nothing. FindReverse and Format step by lead bytes
 * to keep double-byte characters whole.
 */
#include "runtime/base/cstr.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "platform/core/text.h"

const char* cStr::Set(const char* text) {
  if (!text) {
    m_str.clear();
    return nullptr;
  }
  m_str.assign(text);
  return m_str.c_str();
}

cStr& cStr::Assign(const char* text) {
  m_str.assign(text ? text : "");
  return *this;
}

cStr& cStr::operator=(const cStr& other) {
  if (this != &other) m_str = other.m_str;
  return *this;
}

int cStr::GetLength() {
  size_t nul = m_str.find('\0');
  if (nul != std::string::npos) m_str.resize(nul);
  return static_cast<int>(m_str.size());
}

int cStr::Find(const char* text, int start) {
  int length = GetLength();
  if (start < 0 || start > length || !text) return -1;
  size_t pos = m_str.find(text, static_cast<size_t>(start));
  return pos == std::string::npos ? -1 : static_cast<int>(pos);
}

int cStr::FindReverse(const char* text, int pos) {
  const int length = GetLength();
  if (pos < 0 || pos > length || !text) return -1;
  const std::string_view needle(text);
  if (needle.empty()) return pos;
  int found = -1;
  // Forward over whole characters, so that a match never starts inside one.
  for (int i = 0; i <= pos && i < length;) {
    // Later matches overwrite earlier ones: "a" in "abca" with pos 2 gives 0, as the loop ends
    // before 3.
    if (m_str.compare(static_cast<size_t>(i), needle.size(), needle) == 0) found = i;
    const bool pair = IsDBCSLeadByte(static_cast<BYTE>(m_str[static_cast<size_t>(i)])) && i + 1 < length;
    i += pair ? 2 : 1;
  }
  return found;
}

cStr cStr::Mid(int start, int count) const {
  int length = static_cast<int>(m_str.size());
  if (start < 0) {
    // The part before the text uses up count: start -2 with count 5 becomes start 0, count 3.
    count += start;
    start = 0;
  }
  if (start > length || count == 0) return cStr();
  // Widened because start plus a huge count could overflow int.
  if (count < 0 || static_cast<long long>(start) + count > length)
    return cStr(std::string_view(m_str).substr(static_cast<size_t>(start)));
  return cStr(std::string_view(m_str).substr(static_cast<size_t>(start), static_cast<size_t>(count)));
}

const char* cStr::Format(const char* format, ...) {
  char buffer[WORK_BUFFER];
  va_list args;
  va_start(args, format);
  int n = std::vsnprintf(buffer, sizeof(buffer), format, args);
  va_end(args);
  if (n < 0) buffer[0] = '\0';
  // A text cut by the buffer must not end in the first half of a double-byte character.
  std::string_view text(buffer, std::strlen(buffer));
  // n is the uncut length, so 5120 already means one byte was lost to the NUL.
  if (n >= WORK_BUFFER) {
    // The buffer may have cut the last character after its lead byte: drop that byte.
    size_t i = 0;
    size_t end = 0;
    while (i < text.size()) {
      bool pair = IsDBCSLeadByte(static_cast<BYTE>(text[i]));
      if (pair && i + 1 >= text.size()) break;
      i += pair ? 2 : 1;
      end = i;
    }
    text = text.substr(0, end);
  }
  // Storing only now lets an argument point into this string's own text.
  m_str.assign(text);
  return m_str.c_str();
}
