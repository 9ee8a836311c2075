/*
 * Turns integers and decimals into text of a set width or number of places, and looks up integer
 * limits by type code. Integers are widened to 64 bits before the sign is dropped, because the
 * magnitude of the lowest int does not fit an int. Decimals are bounded before printing so that
 * the text fits the local buffers.
 */
#include "controls/numfmt.h"

#include <iterator>
#include <string>

namespace {
int DigitsOf(unsigned long long m) {
  int n = 1;
  while (m >= 10) {
    m /= 10;
    ++n;
  }
  return n;
}
}  // namespace

int GetDigitCount(int v) {
  long long m = v;
  return DigitsOf(static_cast<unsigned long long>(m < 0 ? -m : m));
}

int GetDigitCountU(unsigned v) { return DigitsOf(v); }

void FormatInt(cStr* out, int v, int minDigits, int zeroPad, int plusSign) {
  if (!out) return;
  int n = GetDigitCount(v);
  // Only widens: a minDigits of 0, below 0 or below the digit count leaves n as counted, so no
  // digit is cut off.
  if (minDigits != 0 && minDigits >= n) n = minDigits;
  long long value = v;
  unsigned long long m = static_cast<unsigned long long>(value < 0 ? -value : value);
  std::string digits(static_cast<size_t>(n), '0');
  for (int i = n - 1; i >= 0; --i) {
    digits[static_cast<size_t>(i)] = static_cast<char>('0' + m % 10);
    m /= 10;
  }
  if (!zeroPad) {
    // Stops before the last digit, so 0 still shows. The sign is put in front of the spaces
    // afterwards: -7 with minDigits 3 becomes a minus sign, two spaces and 7.
    for (size_t i = 0; i + 1 < digits.size() && digits[i] == '0'; ++i) digits[i] = ' ';
  }
  if (v < 0) {
    digits.insert(digits.begin(), '-');
  } else if (plusSign) {
    digits.insert(digits.begin(), '+');
  }
  *out = digits.c_str();
}

bool GetTypeLimits(int code, long long* lowest, long long* highest) {
  static constexpr long long kLimits[][2] = {
      {-128, 127}, {0, 255}, {-32768, 32767}, {0, 65535}, {-2147483648LL, 2147483647LL}, {0, 4294967295LL},
  };
  // The code is the row index, so the rows must follow the TYPE_ constants; TYPE_FLOAT and
  // TYPE_DOUBLE lie past the end.
  if (code < 0 || code >= static_cast<int>(std::size(kLimits))) return false;
  *lowest = kLimits[code][0];
  *highest = kLimits[code][1];
  return true;
}

// Prints ten decimals and drops the trailing zeros: 0.25 gives 0.2500000000, 12 characters with 8
// zeros, and 12 - 8 - 1 - 1 leaves 2.
int GetDecimalsOf(double v) {
  if (v < 0) v = -v;
  // A value whose text would not fit (or is not a number) has no decimals to show.
  if (!(v < 1e300)) return 0;
  char s[1100];
  int len = std::snprintf(s, sizeof(s), "%.10lf", v);
  if (len <= 0 || len > 1024) return 0;
  const char* point = std::strchr(s, '.');
  if (!point) return 0;
  int zeros = 0;
  while (zeros < 10 && len - 1 - zeros >= 0 && s[len - 1 - zeros] == '0') ++zeros;
  if (len - 1 - zeros >= 0 && s[len - 1 - zeros] == '.') return 0;
  int integerDigits = static_cast<int>(point - s);
  int result = len - zeros - integerDigits - 1;
  return result < 0 ? 0 : result;
}

void FormatDecimal(cStr* out, double v, int decimals) {
  if (!out) return;
  int places = decimals < 0 ? 0 : (decimals > 10 ? 10 : decimals);
  char text[400];
  // A NaN fails both comparisons and is shown as 0 too.
  if (!(v < 1e300 && v > -1e300)) v = 0;  // no text longer than the buffer
  std::snprintf(text, sizeof(text), "%.*lf", places, v);
  *out = text;
}
