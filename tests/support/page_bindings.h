// The round trip of every binding of a page: a table of the page's controls and the fields
// they show, and one check that serves every page.
//
// CheckBindings (1) gives every field of the table a value of its own, opens the page and
// reads every control back (field -> control), and steps each number with its up-down
// control, which must move that number; (2) puts another value of its own into
// every control as a person does, presses OK and reads every field (control -> field);
// (3) types the least and the greatest value of every number edit (and a text of the
// greatest length), which are stored as they stand, then one past each bound, which the
// page stores as the row says (clamped to the bound unless the row says otherwise).
//
// Numbers and texts get values no other row of the page has (where a small range runs out,
// values unlike those of the numbers next to them by id), and the small kinds (check
// boxes, combo boxes, radio groups) values that differ from their neighbours' in the order
// of the control ids: a control bound to the id one off then shows or stores a wrong
// value, a control bound to nothing its old one.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/winuser.h"

namespace page_bindings {

enum class Kind { Number, Text, Check, Combo, Radio };

struct Row {
  std::string name;  // the field, for the messages
  Kind kind = Kind::Number;
  std::vector<WORD> ids;  // the control; a radio group's buttons, value first + i
  std::function<long long()> get;
  std::function<void(long long)> set;
  std::function<std::string()> getText;
  std::function<void(const std::string&)> setText;
  long long first = 0, last = 0;  // a number's range; a combo's or radio group's values
  int length = 0;                 // a text's greatest length
  bool wide = false;              // a double-byte character counts as one of the length
  // What one past the least and past the greatest value stores: the bound by default.
  std::optional<long long> pastLow, pastHigh;
  bool bounds = true;                                    // the bounds are typed (numbers)
  std::optional<std::pair<long long, long long>> given;  // the two rounds' values
  WORD spin = 0;                                         // a number's up-down control
  std::vector<long long> items;                          // a combo's value of each item, where it is not first + item
  int scale = 1;                                         // a decimal number's units per one (its values are in units)

  // The values of the two rounds, where the page's rules need these.
  Row&& Values(long long one, long long two) && {
    given = std::make_pair(one, two);
    return std::move(*this);
  }
  // What one past each bound stores, where the page does not clamp.
  Row&& Past(long long low, long long high) && {
    pastLow = low;
    pastHigh = high;
    return std::move(*this);
  }
  // The values of a combo's items, in their order.
  Row&& Items(std::vector<long long> values) && {
    items = std::move(values);
    first = items.front();
    last = items.back();
    return std::move(*this);
  }
  // The up-down control that steps the number.
  Row&& Spin(WORD id) && {
    spin = id;
    return std::move(*this);
  }
  // The bounds are not typed (the range follows another control the bounds round moves).
  Row&& NoBounds() && {
    bounds = false;
    return std::move(*this);
  }
  WORD Id() const { return ids.front(); }
};

template <class F>
Row Typed(Kind kind, WORD id, std::string name, F field) {
  Row row;
  row.name = std::move(name);
  row.kind = kind;
  row.ids = {id};
  row.get = [field] { return static_cast<long long>(field()); };
  row.set = [field](long long v) { field() = static_cast<std::remove_reference_t<decltype(field())>>(v); };
  return row;
}

// A value edit taking min .. max.
template <class F>
Row Number(WORD id, std::string name, F field, long long min, long long max) {
  Row row = Typed(Kind::Number, id, std::move(name), field);
  row.first = min;
  row.last = max;
  return row;
}
// A value edit of a decimal number (a double field) taking min .. max, both in units of
// 1 / scale: Decimal(id, name, field, 1, 10, 10) takes 0.1 .. 1.0.
template <class F>
Row Decimal(WORD id, std::string name, F field, long long min, long long max, int scale) {
  Row row = Number(id, std::move(name), field, min, max);
  row.scale = scale;
  row.get = [field, scale] { return std::llround(field() * scale); };
  row.set = [field, scale](long long v) { field() = static_cast<double>(v) / scale; };
  return row;
}
// A check box (0 or 1).
template <class F>
Row Check(WORD id, std::string name, F field) {
  Row row = Typed(Kind::Check, id, std::move(name), field);
  row.last = 1;
  return row;
}
// A combo box whose items are the values first .. last.
template <class F>
Row Combo(WORD id, std::string name, F field, long long first, long long last) {
  Row row = Typed(Kind::Combo, id, std::move(name), field);
  row.first = first;
  row.last = last;
  return row;
}
// Radio buttons whose button i is the value first + i.
template <class F>
Row Radio(std::vector<WORD> ids, std::string name, F field, long long first = 0) {
  Row row = Typed(Kind::Radio, ids.front(), std::move(name), field);
  row.ids = std::move(ids);
  row.first = first;
  row.last = first + static_cast<long long>(row.ids.size()) - 1;
  return row;
}
// A text of at most length bytes, or characters with wide (a cStr or std::string field).
template <class F>
Row Text(WORD id, std::string name, F field, int length, bool wide = false) {
  Row row;
  row.name = std::move(name);
  row.kind = Kind::Text;
  row.ids = {id};
  row.length = length;
  row.wide = wide;
  row.getText = [field] { return std::string(field().c_str()); };
  row.setText = [field](const std::string& s) { field() = s.c_str(); };
  return row;
}

// Opens the page on the record, hands its window to work while it is up, then presses OK
// (the page stores its controls into the record).
using Session = std::function<void(const std::function<void(HWND page)>& work)>;

namespace detail {

// A combo's item of a value and the value of an item.
inline long long ItemOf(const Row& row, long long value) {
  if (row.items.empty()) return value - row.first;
  return std::find(row.items.begin(), row.items.end(), value) - row.items.begin();
}
inline long long ValueOf(const Row& row, long long item) {
  return row.items.empty() ? row.first + item : row.items[static_cast<size_t>(item)];
}
inline bool Takes(const Row& row, long long value) {
  return row.items.empty() || std::find(row.items.begin(), row.items.end(), value) != row.items.end();
}

inline std::string Where(const Row& row) { return row.name + " (control " + std::to_string(row.Id()) + ")"; }

inline std::string ControlText(HWND page, WORD id) {
  char text[1024] = {};
  GetWindowTextA(GetDlgItem(page, id), text, sizeof text);
  return text;
}

// The value a control shows, as a number for every kind but a text.
inline std::optional<long long> Shown(HWND page, const Row& row) {
  switch (row.kind) {
    case Kind::Number: {
      const std::string text = ControlText(page, row.Id());
      if (text.empty()) return std::nullopt;
      if (row.scale > 1) return std::llround(std::stod(text) * row.scale);
      return std::stoll(text);
    }
    case Kind::Check:
      return SendMessageA(GetDlgItem(page, row.Id()), BM_GETCHECK, 0, 0) == BST_CHECKED ? 1 : 0;
    case Kind::Combo: {
      const LRESULT sel = SendMessageA(GetDlgItem(page, row.Id()), CB_GETCURSEL, 0, 0);
      if (sel < 0) return std::nullopt;
      return ValueOf(row, sel);
    }
    case Kind::Radio: {
      std::optional<long long> value;
      for (size_t i = 0; i < row.ids.size(); ++i) {
        if (SendMessageA(GetDlgItem(page, row.ids[i]), BM_GETCHECK, 0, 0) != BST_CHECKED) continue;
        if (value) return std::nullopt;  // two buttons of one group
        value = row.first + static_cast<long long>(i);
      }
      return value;
    }
    case Kind::Text:
      break;
  }
  return std::nullopt;
}

inline void Notify(HWND page, WORD id, WORD code) {
  SendMessageA(page, WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(GetDlgItem(page, id)));
}

// A number as a person types it: a decimal one with its places.
inline std::string NumberText(const Row& row, long long value) {
  if (row.scale == 1) return std::to_string(value);
  int places = 0;
  for (int s = row.scale; s > 1; s /= 10) ++places;
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", places, static_cast<double>(value) / row.scale);
  return text;
}

// Puts the value into the control as a person does: typed, chosen or clicked.
inline void Put(HWND page, const Row& row, long long value, const std::string& text) {
  const HWND control = GetDlgItem(page, row.Id());
  switch (row.kind) {
    case Kind::Number:
      SetWindowTextA(control, NumberText(row, value).c_str());
      break;
    case Kind::Text:
      SetWindowTextA(control, text.c_str());
      break;
    case Kind::Check:
      SendMessageA(control, BM_SETCHECK, value ? BST_CHECKED : BST_UNCHECKED, 0);
      Notify(page, row.Id(), BN_CLICKED);
      break;
    case Kind::Combo:
      SendMessageA(control, CB_SETCURSEL, static_cast<WPARAM>(ItemOf(row, value)), 0);
      Notify(page, row.Id(), CBN_SELCHANGE);
      break;
    case Kind::Radio:
      for (size_t i = 0; i < row.ids.size(); ++i) {
        const bool on = row.first + static_cast<long long>(i) == value;
        SendMessageA(GetDlgItem(page, row.ids[i]), BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0);
      }
      Notify(page, row.ids[static_cast<size_t>(value - row.first)], BN_CLICKED);
      break;
  }
}

// Values of their own for the two rounds: numbers none other has (0 and the bounds
// avoided where the range allows), small kinds unlike the rows beside them by id.
inline std::vector<std::pair<long long, long long>> Assign(const std::vector<Row>& rows) {
  std::vector<std::pair<long long, long long>> values(rows.size());
  std::set<long long> taken;
  std::map<WORD, std::pair<long long, long long>> byIdOf;  // the numbers' values by control
  for (const Row& row : rows) {
    if (!row.given || row.kind != Kind::Number) continue;
    taken.insert({row.given->first, row.given->second});
    byIdOf[row.Id()] = *row.given;
  }
  // Where the range has no value left that no other row has (many small ranges on one
  // page), a value unlike those of the rows whose controls are next to it by id.
  auto fresh = [&taken, &byIdOf](const Row& row, std::optional<long long> one) {
    for (int pass = 0; pass < 2; ++pass) {
      for (long long v = row.first + 1; v <= row.last; ++v) {
        if (taken.count(v) || (pass == 0 && (v == 0 || v == row.last))) continue;
        taken.insert(v);
        return v;
      }
    }
    for (long long v = row.first; v <= row.last; ++v) {
      bool near = one && v == *one;
      for (int d : {-1, 1}) {
        const auto it = byIdOf.find(static_cast<WORD>(row.Id() + d));
        if (it != byIdOf.end()) near = near || v == (one ? it->second.second : it->second.first);
      }
      if (!near) return v;
    }
    return row.first;
  };
  std::vector<size_t> byId;
  for (size_t i = 0; i < rows.size(); ++i) {
    const Row& row = rows[i];
    if (row.given) {
      values[i] = *row.given;
    } else if (row.kind == Kind::Number) {
      const long long one = fresh(row, std::nullopt);
      values[i] = {one, fresh(row, one)};
      byIdOf[row.Id()] = values[i];
    }
    if (row.kind != Kind::Text && row.kind != Kind::Number) byId.push_back(i);
  }
  std::sort(byId.begin(), byId.end(), [&rows](size_t a, size_t b) { return rows[a].Id() < rows[b].Id(); });
  // A small kind's values differ from both neighbours by id: the row before it and a row
  // after it whose values the table gives (where the range leaves such a choice).
  std::pair<long long, long long> before{-1, -1};
  for (size_t k = 0; k < byId.size(); ++k) {
    const Row& row = rows[byId[k]];
    if (row.given) {
      before = *row.given;
      continue;
    }
    std::pair<long long, long long> after{-1, -1};
    if (k + 1 < byId.size() && rows[byId[k + 1]].given) after = *rows[byId[k + 1]].given;
    auto pick = [&row](const std::vector<long long>& avoid) {
      for (size_t strict = avoid.size();; --strict) {
        for (long long v = row.first; v <= row.last; ++v) {
          if (!Takes(row, v)) continue;
          if (std::find(avoid.begin(), avoid.begin() + static_cast<long>(strict), v) ==
              avoid.begin() + static_cast<long>(strict))
            return v;
        }
        if (strict == 0) return row.first;
      }
    };
    const long long one = pick({before.first, after.first});
    const long long two = pick({one, before.second, after.second});
    values[byId[k]] = {one, two};
    before = values[byId[k]];
  }
  return values;
}

inline std::string TextOf(size_t row, int round) { return std::string(round == 0 ? "f" : "c") + std::to_string(row); }

inline std::string Repeat(size_t n) {
  std::string text;
  for (size_t i = 0; i < n; ++i) text += "字";
  return text;
}

// A text of n of the row's units, double-byte characters where they fit, so that a cut
// inside one would show: wide, n - 1 of them and the tail; else n / 2 and the tail for
// an odd n.
inline std::string Long(const Row& row, size_t n, char tail) {
  if (row.wide) return n == 0 ? std::string() : Repeat(n - 1) + tail;
  return Repeat(n / 2) + (n % 2 ? std::string(1, tail) : std::string());
}
// What the row stores of a text of one unit more than it takes: cut at its length and
// never inside a double-byte character.
inline std::string CutPast(const Row& row) {
  const size_t n = static_cast<size_t>(row.length);
  return row.wide ? Repeat(n) : Repeat(n / 2);
}

}  // namespace detail

inline void CheckBindings(const Session& session, const std::vector<Row>& rows) {
  using namespace detail;
  const std::vector<std::pair<long long, long long>> values = Assign(rows);
  for (size_t i = 0; i < rows.size(); ++i) {
    const Row& row = rows[i];
    if (row.kind != Kind::Text && values[i].first == values[i].second) {
      ADD_FAILURE() << Where(row) << ": the table gives it no second value";
    }
  }

  // (1) field -> control, (2) control -> field.
  for (size_t i = 0; i < rows.size(); ++i) {
    if (rows[i].kind == Kind::Text) {
      rows[i].setText(TextOf(i, 0));
    } else {
      rows[i].set(values[i].first);
    }
  }
  session([&](HWND page) {
    for (size_t i = 0; i < rows.size(); ++i) {
      const Row& row = rows[i];
      if (row.kind == Kind::Text) {
        EXPECT_EQ(ControlText(page, row.Id()), TextOf(i, 0)) << Where(row) << " shows another field";
      } else {
        EXPECT_EQ(Shown(page, row), std::optional<long long>(values[i].first)) << Where(row) << " shows another field";
      }
    }
    // An up-down control steps its own number by one (up, or down from the greatest value).
    for (size_t i = 0; i < rows.size(); ++i) {
      const Row& row = rows[i];
      if (!row.spin) continue;
      const bool up = values[i].first < row.last;
      SendMessageA(GetDlgItem(page, row.spin), WM_KEYDOWN, up ? VK_UP : VK_DOWN, 0);
      EXPECT_EQ(Shown(page, row), std::optional<long long>(values[i].first + (up ? 1 : -1)))
          << Where(row) << ": its up-down control " << row.spin << " steps another number";
    }
    for (size_t i = 0; i < rows.size(); ++i) Put(page, rows[i], values[i].second, TextOf(i, 1));
  });
  for (size_t i = 0; i < rows.size(); ++i) {
    const Row& row = rows[i];
    if (row.kind == Kind::Text) {
      EXPECT_EQ(row.getText(), TextOf(i, 1)) << Where(row) << " stores another control";
    } else {
      EXPECT_EQ(row.get(), values[i].second) << Where(row) << " stores another control";
    }
  }

  // (3) The bounds, and one past each.
  struct Round {
    const char* what;
    int side;  // -1 the least, +1 the greatest
    int past;  // 0 the bound, 1 one past it
  };
  const Round rounds[] = {
      {"the least", -1, 0}, {"the greatest", 1, 0}, {"one below the least", -1, 1}, {"one above the greatest", 1, 1}};
  for (const Round& round : rounds) {
    auto typed = [&round](const Row& row) {
      const long long bound = round.side < 0 ? row.first : row.last;
      return bound + round.side * round.past;
    };
    auto stored = [&round](const Row& row) {
      if (round.past == 0) return round.side < 0 ? row.first : row.last;
      const std::optional<long long>& past = round.side < 0 ? row.pastLow : row.pastHigh;
      return past ? *past : (round.side < 0 ? row.first : row.last);
    };
    auto text = [&round](const Row& row, size_t i) {
      const size_t n = static_cast<size_t>(row.length) + static_cast<size_t>(round.past);
      return Long(row, n, static_cast<char>('a' + i % 26));
    };
    session([&](HWND page) {
      for (size_t i = 0; i < rows.size(); ++i) {
        const Row& row = rows[i];
        if (row.kind == Kind::Number && row.bounds) Put(page, row, typed(row), "");
        if (row.kind == Kind::Text && round.side > 0) Put(page, row, 0, text(row, i));
      }
    });
    for (size_t i = 0; i < rows.size(); ++i) {
      const Row& row = rows[i];
      if (row.kind == Kind::Number && row.bounds) {
        EXPECT_EQ(row.get(), stored(row)) << Where(row) << ": " << round.what << " typed (" << typed(row) << ")";
      }
      if (row.kind == Kind::Text && round.side > 0) {
        // The greatest length stored whole; one more character cut off.
        const std::string want = round.past ? CutPast(row) : text(row, i);
        EXPECT_EQ(row.getText(), want) << Where(row) << ": " << round.what << " length typed (" << want.size()
                                       << " bytes wanted, " << row.getText().size() << " stored)";
      }
    }
  }
}

}  // namespace page_bindings
