// Settings of a description applied to a record's members by name.
#pragma once

#include <cerrno>
#include <cstdlib>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <type_traits>

#include "platform/core/text.h"
#include "runtime/base/cstr.h"

// Sets one member from a value text; false when the text is not a value of its type.
template <class R>
using FieldSetter = std::function<bool(R&, const std::string&)>;
template <class R>
using FieldTable = std::map<std::string, FieldSetter<R>>;

// A whole number within [lo, hi].
inline bool ParseInt(const std::string& text, long long lo, long long hi, long long* out) {
  if (text.empty()) return false;
  char* end = nullptr;
  errno = 0;
  const long long v = std::strtoll(text.c_str(), &end, 10);
  if (errno != 0 || *end != '\0' || v < lo || v > hi) return false;
  *out = v;
  return true;
}

template <class R, class M>
FieldSetter<R> Field(M R::*member) {
  return [member](R& record, const std::string& text) {
    if constexpr (std::is_same_v<M, cStr>) {
      record.*member = cStr(Utf8ToCp932(text).c_str());
      return true;
    } else if constexpr (std::is_same_v<M, double>) {
      char* end = nullptr;
      const double v = std::strtod(text.c_str(), &end);
      if (text.empty() || *end != '\0') return false;
      record.*member = v;
      return true;
    } else {
      static_assert(std::is_integral_v<M>);
      long long v = 0;
      if (!ParseInt(text, std::numeric_limits<M>::min(), std::numeric_limits<M>::max(), &v)) return false;
      record.*member = static_cast<M>(v);
      return true;
    }
  };
}
