#include "platform/core/text.h"

#include <iconv.h>

#include <cerrno>
#include <mutex>

namespace {

// Bytes of the UTF-8 sequence that starts with this byte (1 for a stray byte).
size_t Utf8SequenceLength(unsigned char lead) {
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  if (lead >= 0xE0) return lead <= 0xEF ? 3 : 1;
  if (lead >= 0xC2) return 2;
  return 1;
}

// One converter per direction, guarded: iconv descriptors are not thread-safe.
struct Converter {
  iconv_t cd;
  std::mutex lock;
  Converter(const char* to, const char* from) : cd(iconv_open(to, from)) {}
  ~Converter() {
    if (cd != reinterpret_cast<iconv_t>(-1)) iconv_close(cd);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  // Converts text; on an invalid sequence writes `bad` and skips `skip` input bytes (0: one
  // UTF-8 character).
  std::string Run(std::string_view text, std::string_view bad, size_t skip) {
    std::string out;
    if (cd == reinterpret_cast<iconv_t>(-1)) return std::string(text);
    std::lock_guard<std::mutex> guard(lock);
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char* in = const_cast<char*>(text.data());
    size_t inLeft = text.size();
    char buffer[1024];
    while (inLeft > 0) {
      char* outPtr = buffer;
      size_t outLeft = sizeof(buffer);
      size_t r = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
      out.append(buffer, static_cast<size_t>(outPtr - buffer));
      if (r == static_cast<size_t>(-1)) {
        if (errno == E2BIG) continue;
        // EILSEQ or EINVAL (a truncated sequence at the end): replace and go on.
        out.append(bad);
        size_t n = skip ? skip : Utf8SequenceLength(static_cast<unsigned char>(*in));
        if (n > inLeft) n = inLeft;
        in += n;
        inLeft -= n;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
      }
    }
    return out;
  }
};

Converter& ToUtf8() {
  static Converter c("UTF-8", "CP932");
  return c;
}

Converter& ToCp932() {
  static Converter c("CP932", "UTF-8");
  return c;
}

// Plain ASCII is the same in both encodings (and 0x5C stays a backslash in CP932).
bool IsAscii(std::string_view text) {
  for (char ch : text) {
    if (static_cast<unsigned char>(ch) >= 0x80) return false;
  }
  return true;
}

}  // namespace

std::string Cp932ToUtf8(std::string_view text) {
  if (IsAscii(text)) return std::string(text);
  return ToUtf8().Run(text, "\xEF\xBF\xBD", 1);
}

std::string Utf8ToCp932(std::string_view text) {
  if (IsAscii(text)) return std::string(text);
  return ToCp932().Run(text, "?", 0);
}

std::string_view Cp932Truncate(std::string_view text, size_t maxBytes) {
  if (text.size() <= maxBytes) return text;
  size_t i = 0;
  while (i < maxBytes) {
    BYTE b = static_cast<BYTE>(text[i]);
    size_t len = (IsDBCSLeadByte(b) && i + 1 < text.size() && IsDBCSTrailByte(static_cast<BYTE>(text[i + 1]))) ? 2 : 1;
    if (i + len > maxBytes) break;
    i += len;
  }
  return text.substr(0, i);
}
