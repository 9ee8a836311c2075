#include "game/state/systemini.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "data/system/systemdata.h"
#include "platform/core/files.h"

SYSTEMINI g_SystemIni{};

namespace {

constexpr int kTokenBuffer = 2048;  // key and value buffers, terminator included
constexpr int kMaxSegments = 10000;

int32_t* IntSetting(SYSTEMINI* ini, int key) {
  switch (key) {
    case INIKEY_DIRECT3D:
      return &ini->nDirect3D;
    case INIKEY_WINDOWMODE:
      return &ini->nWindowMode;
    case INIKEY_BPP:
      return &ini->nBpp;
    case INIKEY_VSYNC:
      return &ini->nVSync;
    case INIKEY_D3D_FONTCACHE:
      return &ini->nD3DFontCache;
    case INIKEY_DD_FONTCACHE:
      return &ini->nDDFontCache;
    case INIKEY_DD_VIDEOSTRETCH:
      return &ini->nDDVideoStretch;
    case INIKEY_SHOWFPS:
      return &ini->nShowFps;
    case INIKEY_ENGLISH:
      return &ini->bEnglish;
    default:
      return nullptr;
  }
}

// A decimal number as the C library's atoi reads it, without its overflow.
int32_t ParseNumber(const std::string& text) {
  const char* p = text.c_str();
  while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\v' || *p == '\f' || *p == '\r') ++p;
  bool negative = false;
  if (*p == '+' || *p == '-') negative = (*p++ == '-');
  int64_t value = 0;
  while (*p >= '0' && *p <= '9') {
    value = value * 10 + (*p++ - '0');
    if (value > INT32_MAX) value = INT32_MAX + int64_t{1};  // saturate; the sign decides below
  }
  if (negative) value = -value;
  if (value > INT32_MAX) value = INT32_MAX;
  if (value < INT32_MIN) value = INT32_MIN;
  return static_cast<int32_t>(value);
}

// Appends a byte to a token; bytes beyond the buffer's 2047 are dropped, so an overlong
// key or value is cut, never written past its buffer.
void Append(std::string& token, int c) {
  if (static_cast<int>(token.size()) < kTokenBuffer - 1) token.push_back(static_cast<char>(c));
}

}  // namespace

void SetSystemIniDefaults(SYSTEMINI* ini, const V<cSysIniKey>& keys) {
  if (!ini) return;
  std::memset(ini, 0, sizeof(*ini));
  for (int k = INIKEY_DIRECT3D; k <= INIKEY_SHOWFPS; ++k) {
    if (k < keys.Size()) *IntSetting(ini, k) = keys[static_cast<size_t>(k)].m_nValue;
  }
  if (INIKEY_FREESTAGE < keys.Size()) {
    std::strncpy(ini->szFreeStage, keys[INIKEY_FREESTAGE].m_strValue.c_str(), SYSTEMINI_PATH_SIZE - 1);
  }
  ini->bEnglish = 0;
}

namespace {

// The reader over a source of bytes: next() gives the next byte, or EOF at the end.
template <class Next>
int ReadSystemIniFrom(Next next, SYSTEMINI* ini, const V<cSysIniKey>& keys) {
  int result = 1;
  std::string key, value;
  for (int segment = 0; segment < kMaxSegments; ++segment) {
    key.clear();
    value.clear();
    int c;
    for (;;) {
      c = next();
      if (c == EOF || c == '\0' || c == '\n' || c == '=') break;
      if (c == ' ' || c == '\t' || c == '\r') continue;
      Append(key, c);
    }
    if (c == EOF) {
      result = 0;
      break;
    }
    if (c == '\0') break;
    if (c == '\n') {
      if (key == "Exit") break;
      continue;  // a segment without a value
    }
    for (;;) {
      c = next();
      // A value also ends before a carriage return: with CR LF line ends the CR would
      // otherwise stay in a stage path and name no file.
      if (c == EOF || c == '\0' || c == '\n' || c == ' ' || c == '\t' || c == '/' || c == '\r') break;
      Append(value, c);
    }
    if (c == EOF) {
      result = 0;
      break;
    }
    for (int k = 0; k < keys.Size(); ++k) {
      if (keys[static_cast<size_t>(k)].m_strKey.Std() != key) continue;
      if (k == INIKEY_FREESTAGE) {
        if (value.size() >= 2 && value.size() <= SYSTEMINI_PATH_SIZE - 1) {
          std::memcpy(ini->szFreeStage, value.c_str(), value.size() + 1);
        }
      } else if (int32_t* setting = IntSetting(ini, k)) {
        *setting = ParseNumber(value);
      }
      break;  // first match
    }
  }
  return result;
}

}  // namespace

int LoadSystemIni(const char* path, SYSTEMINI* ini, const V<cSysIniKey>& keys) {
  if (!ini) return 0;
  FILE* fp = OpenHostFile(path, "rb");
  if (!fp) return 0;
  const int result = ReadSystemIniFrom([fp] { return std::fgetc(fp); }, ini, keys);
  std::fclose(fp);
  return result;
}

int ReadSystemIni(const uint8_t* data, size_t size, SYSTEMINI* ini, const V<cSysIniKey>& keys) {
  if (!ini) return 0;
  size_t at = 0;
  return ReadSystemIniFrom([&] { return at < size ? static_cast<int>(data[at++]) : EOF; }, ini, keys);
}
