// Number helpers of the controls: digit counts, fixed-width integer texts for list rows
// and name lists, the value-type codes of bound numbers with their limits, and the
// decimal places of a step.
#pragma once

#include <cstdio>
#include <cstring>
#include <type_traits>

#include "runtime/base/cstr.h"

// Value-type codes of bound numbers.
enum : int {
  TYPE_CHAR = 0,
  TYPE_UCHAR = 1,
  TYPE_SHORT = 2,
  TYPE_USHORT = 3,
  TYPE_INT = 4,
  TYPE_UINT = 5,
  TYPE_FLOAT = 6,
  TYPE_DOUBLE = 7,
  TYPE_OTHER = -1,
};

// Decimal digits of the value without its sign, 1 to 10.
int GetDigitCount(int v);
int GetDigitCountU(unsigned v);

// Exactly max(digit count, minDigits) digits; without zeroPad the leading zeros become
// spaces (the last digit stays); a minus sign, or with plusSign a plus sign, in front.
void FormatInt(cStr* out, int v, int minDigits, int zeroPad, int plusSign);
inline void FormatIntZero(cStr* out, int v, int digits) { FormatInt(out, v, digits, 1, 0); }

template <class T>
constexpr int GetTypeCode() {
  if constexpr (std::is_same_v<T, char>) return TYPE_CHAR;
  if constexpr (std::is_same_v<T, unsigned char>) return TYPE_UCHAR;
  if constexpr (std::is_same_v<T, short>) return TYPE_SHORT;
  if constexpr (std::is_same_v<T, unsigned short>) return TYPE_USHORT;
  if constexpr (std::is_same_v<T, int>) return TYPE_INT;
  if constexpr (std::is_same_v<T, unsigned int>) return TYPE_UINT;
  if constexpr (std::is_same_v<T, float>) return TYPE_FLOAT;
  if constexpr (std::is_same_v<T, double>) return TYPE_DOUBLE;
  return TYPE_OTHER;
}

// The limits of a type code as 64-bit numbers; false for the decimal and unknown codes.
bool GetTypeLimits(int code, long long* lowest, long long* highest);

// The largest and smallest value of the type with that code, converted to R (so a short
// result holds -1 for the largest unsigned short). Decimal and unknown codes give -1.
template <class R>
R GetTypeMax(int code) {
  long long lo = 0, hi = 0;
  if (!GetTypeLimits(code, &lo, &hi)) return static_cast<R>(-1);
  if constexpr (std::is_integral_v<R>) {
    return static_cast<R>(static_cast<std::make_unsigned_t<R>>(static_cast<unsigned long long>(hi)));
  } else {
    return static_cast<R>(hi);
  }
}
template <class R>
R GetTypeMin(int code) {
  long long lo = 0, hi = 0;
  if (!GetTypeLimits(code, &lo, &hi)) return static_cast<R>(-1);
  if constexpr (std::is_integral_v<R>) {
    return static_cast<R>(static_cast<std::make_unsigned_t<R>>(static_cast<unsigned long long>(lo)));
  } else {
    return static_cast<R>(lo);
  }
}

// Decimal places of a decimal value (up to 10); 0 for integer types.
int GetDecimalsOf(double v);
template <class T>
int GetDecimals(T v) {
  if constexpr (std::is_floating_point_v<T>) {
    return GetDecimalsOf(static_cast<double>(v));
  } else {
    (void)v;
    return 0;
  }
}

// A decimal value as text with the given number of decimals.
void FormatDecimal(cStr* out, double v, int decimals);
