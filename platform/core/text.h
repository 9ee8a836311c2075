// Code page 932 text: lead/trail byte tests and conversion to and from UTF-8.
// Inside the programs every string is CP932 bytes; conversion happens only at the
// host boundary (file names, window titles, glyphs, clipboard, terminal output).
#pragma once

#include <string>
#include <string_view>

#include "platform/core/wintypes.h"

// Lead bytes of a double-byte character: 0x81-0x9F and 0xE0-0xFC.
constexpr bool IsDBCSLeadByte(BYTE b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }
// Trail bytes: 0x40-0x7E and 0x80-0xFC (0x5C, the backslash, is one of them).
constexpr bool IsDBCSTrailByte(BYTE b) { return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC); }

// Converts CP932 to UTF-8. Bytes that are not valid CP932 become U+FFFD.
std::string Cp932ToUtf8(std::string_view text);
// Converts UTF-8 to CP932. Characters without a CP932 form become '?'.
std::string Utf8ToCp932(std::string_view text);

// Cuts a CP932 text to at most maxBytes bytes without splitting a double-byte character.
std::string_view Cp932Truncate(std::string_view text, size_t maxBytes);
