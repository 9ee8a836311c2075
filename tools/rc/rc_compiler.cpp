#include "tools/rc/rc_compiler.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace rc {

namespace {

// Style names a script may use, with their standard values.
const std::map<std::string, unsigned>& StyleNames() {
  static const std::map<std::string, unsigned> names = {
      {"WS_POPUP", 0x80000000u},      {"WS_CHILD", 0x40000000u},       {"WS_VISIBLE", 0x10000000u},
      {"WS_DISABLED", 0x08000000u},   {"WS_CAPTION", 0x00C00000u},     {"WS_BORDER", 0x00800000u},
      {"WS_DLGFRAME", 0x00400000u},   {"WS_VSCROLL", 0x00200000u},     {"WS_HSCROLL", 0x00100000u},
      {"WS_SYSMENU", 0x00080000u},    {"WS_THICKFRAME", 0x00040000u},  {"WS_GROUP", 0x00020000u},
      {"WS_TABSTOP", 0x00010000u},    {"WS_MINIMIZEBOX", 0x00020000u}, {"WS_MAXIMIZEBOX", 0x00010000u},
      {"DS_SETFONT", 0x0040u},        {"DS_MODALFRAME", 0x0080u},      {"DS_CENTER", 0x0800u},
      {"DS_CONTROL", 0x0400u},        {"ES_CENTER", 0x0001u},          {"ES_RIGHT", 0x0002u},
      {"ES_MULTILINE", 0x0004u},      {"ES_UPPERCASE", 0x0008u},       {"ES_AUTOVSCROLL", 0x0040u},
      {"ES_AUTOHSCROLL", 0x0080u},    {"ES_READONLY", 0x0800u},        {"ES_WANTRETURN", 0x1000u},
      {"ES_NUMBER", 0x2000u},         {"SS_CENTER", 0x0001u},          {"SS_RIGHT", 0x0002u},
      {"SS_NOTIFY", 0x0100u},         {"LBS_NOTIFY", 0x0001u},         {"LBS_SORT", 0x0002u},
      {"LBS_MULTIPLESEL", 0x0008u},   {"LBS_EXTENDEDSEL", 0x0800u},    {"LBS_NOINTEGRALHEIGHT", 0x0100u},
      {"CBS_SORT", 0x0100u},          {"SBS_VERT", 0x0001u},           {"UDS_WRAP", 0x0001u},
      {"UDS_SETBUDDYINT", 0x0002u},   {"UDS_ALIGNRIGHT", 0x0004u},     {"UDS_AUTOBUDDY", 0x0010u},
      {"UDS_ARROWKEYS", 0x0020u},     {"UDS_HORZ", 0x0040u},           {"TBS_VERT", 0x0002u},
      {"TBS_AUTOTICKS", 0x0001u},     {"TBS_NOTICKS", 0x0010u},        {"WS_EX_CLIENTEDGE", 0x0200u},
      {"WS_EX_STATICEDGE", 0x20000u}, {"WS_EX_TOPMOST", 0x0008u},      {"WS_EX_TOOLWINDOW", 0x0080u},
      {"BS_PUSHLIKE", 0x1000u},       {"BS_MULTILINE", 0x2000u},
  };
  return names;
}

struct Kind {
  const char* className;
  unsigned style;
  unsigned exStyle;
  int height;  // default height in dialog units
};

const std::map<std::string, Kind>& Kinds() {
  constexpr unsigned tab = 0x00010000u;
  static const std::map<std::string, Kind> kinds = {
      {"defpush", {"Button", 0x0001u | tab, 0, 14}},
      {"push", {"Button", 0x0000u | tab, 0, 14}},
      {"check", {"Button", 0x0003u | tab, 0, 10}},
      {"radio", {"Button", 0x0009u, 0, 10}},
      {"group", {"Button", 0x0007u, 0, 0}},
      {"text", {"Static", 0x0000u, 0, 8}},
      {"bitmap", {"Static", 0x000Eu, 0, 0}},
      {"edit", {"Edit", 0x0080u | tab, 0x0200u, 12}},
      {"list", {"ListBox", 0x0001u | 0x00200000u | 0x0100u | tab, 0x0200u, 0}},
      {"combo", {"ComboBox", 0x0003u | 0x00200000u | tab, 0, 12}},
      {"scroll", {"ScrollBar", 0, 0, 10}},
      {"spin", {"msctls_updown32", 0x0004u | 0x0010u | 0x0020u, 0, 12}},
      {"slider", {"msctls_trackbar32", 0x0001u | tab, 0, 15}},
  };
  return kinds;
}

class Lexer {
 public:
  explicit Lexer(const std::string& line) : s_(line) {}
  // The next word or quoted text; false at the end of the line or at a comment.
  bool Next(std::string& word, bool& quoted) {
    while (p_ < s_.size() && (s_[p_] == ' ' || s_[p_] == '\t' || s_[p_] == '\r')) ++p_;
    if (p_ >= s_.size() || s_[p_] == '#') return false;
    quoted = s_[p_] == '"';
    word.clear();
    if (quoted) {
      ++p_;
      while (p_ < s_.size() && s_[p_] != '"') {
        if (s_[p_] == '\\' && p_ + 1 < s_.size()) {
          ++p_;
          word += s_[p_] == 'n' ? '\n' : (s_[p_] == 't' ? '\t' : s_[p_]);
        } else {
          word += s_[p_];
        }
        ++p_;
      }
      if (p_ >= s_.size()) {
        bad_ = true;
        return false;
      }
      ++p_;
      return true;
    }
    while (p_ < s_.size() && s_[p_] != ' ' && s_[p_] != '\t' && s_[p_] != '\r') word += s_[p_++];
    return true;
  }
  bool bad() const { return bad_; }

 private:
  const std::string& s_;
  size_t p_ = 0;
  bool bad_ = false;
};

bool ToInt(const std::string& word, int& value) {
  if (word.empty()) return false;
  char* end = nullptr;
  long v = std::strtol(word.c_str(), &end, 0);
  if (*end || v < -32768 || v > 65535) return false;
  value = static_cast<int>(v);
  return true;
}

// A control placed on the dialog's grid, waiting for the grid to be known.
struct Cell {
  size_t item;
  int row = -1, col = 0, rowSpan = 1, colSpan = 1, indent = 0, height = 0;
  int line;
};

struct Grid {
  int margin = 7;
  int gap = 4;
  int columns = 1;
  std::vector<int> rows;  // heights; -1 is "*", the rest of the dialog
  bool given = false;
};

std::string Escape(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (c == '\n') {
      out += "\\n";
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

bool Parse(const std::string& text, const std::string& name, Script& script, std::string& error) {
  std::istringstream in(text);
  std::string line;
  int number = 0;
  Dialog* dialog = nullptr;
  Menu* menu = nullptr;
  std::vector<int> menuLevels;  // per open level, the index of its last item (-1: none yet)
  AccelTable* accel = nullptr;
  Grid grid;
  std::vector<Cell> cells;
  std::set<int> dialogIds, stringIds, itemIds, menuIds, accelIds, iconIds;
  // Ids the program's other scripts gave already.
  for (const Dialog& d : script.dialogs) dialogIds.insert(d.id);
  for (const StringEntry& e : script.strings) stringIds.insert(e.id);
  for (const Menu& m : script.menus) menuIds.insert(m.id);
  for (const AccelTable& a : script.accelerators) accelIds.insert(a.id);
  for (const Icon& i : script.icons) iconIds.insert(i.id);
  std::string folder = name.find('/') == std::string::npos ? "." : name.substr(0, name.rfind('/'));
  auto fail = [&](const std::string& message) {
    error = name + ":" + std::to_string(number) + ": " + message;
    return false;
  };
  // Turns the grid cells of the dialog that ends into geometry.
  auto finishDialog = [&]() -> bool {
    if (!cells.empty() && !grid.given) return fail("controls placed in cells need a grid line");
    int fixed = 0, stars = 0;
    for (int h : grid.rows) {
      if (h < 0) {
        ++stars;
      } else {
        fixed += h;
      }
    }
    auto rowCount = static_cast<int>(grid.rows.size());
    int rest = dialog->cy - 2 * grid.margin - fixed - std::max(rowCount - 1, 0) * grid.gap;
    std::vector<int> heights, tops;
    int y = grid.margin;
    for (int h : grid.rows) {
      int height = h < 0 ? std::max(rest / std::max(stars, 1), 0) : h;
      tops.push_back(y);
      heights.push_back(height);
      y += height + grid.gap;
    }
    int colWidth = (dialog->cx - 2 * grid.margin - (grid.columns - 1) * grid.gap) / grid.columns;
    for (const Cell& c : cells) {
      number = c.line;
      if (c.row + c.rowSpan > rowCount || c.col + c.colSpan > grid.columns) return fail("cell outside the grid");
      Item& item = dialog->items[c.item];
      item.x = grid.margin + c.col * (colWidth + grid.gap) + c.indent;
      item.cx = c.colSpan * colWidth + (c.colSpan - 1) * grid.gap - c.indent;
      item.y = tops[static_cast<size_t>(c.row)];
      int spanHeight = 0;
      for (int r = c.row; r < c.row + c.rowSpan; ++r) spanHeight += heights[static_cast<size_t>(r)];
      spanHeight += (c.rowSpan - 1) * grid.gap;
      item.cy = c.height > 0 ? std::min(c.height, spanHeight) : spanHeight;
      // A control lower than its cell sits in the cell's middle.
      item.y += (spanHeight - item.cy) / 2;
    }
    dialog = nullptr;
    cells.clear();
    grid = Grid{};
    return true;
  };

  while (std::getline(in, line)) {
    ++number;
    Lexer lex(line);
    std::vector<std::pair<std::string, bool>> words;
    std::string word;
    bool quoted;
    while (lex.Next(word, quoted)) words.emplace_back(word, quoted);
    if (lex.bad()) return fail("unterminated text");
    if (words.empty()) continue;
    const std::string& head = words[0].first;
    size_t at = 1;
    auto intArg = [&](int& value) {
      return at < words.size() && !words[at].second && ToInt(words[at].first, value) && (++at, true);
    };
    auto textArg = [&](std::string& value) {
      if (at >= words.size() || !words[at].second) return false;
      value = words[at++].first;
      return true;
    };
    if (menu) {
      // A menu: popups, items and separators; each popup and the menu close with end.
      auto addItem = [&](MenuItem item) {
        menuLevels.back() = static_cast<int>(menu->items.size());
        menu->items.push_back(std::move(item));
      };
      auto itemFlags = [&](MenuItem& item) {
        for (; at < words.size(); ++at) {
          if (words[at].first == "grayed" && !words[at].second) {
            item.flags |= MenuItem::kGrayed;
          } else if (words[at].first == "checked" && !words[at].second) {
            item.flags |= MenuItem::kChecked;
          } else {
            return false;
          }
        }
        return true;
      };
      if (head == "popup") {
        MenuItem item;
        item.flags = MenuItem::kPopup;
        if (!textArg(item.text) || !itemFlags(item)) return fail("popup \"text\" [grayed]");
        addItem(item);
        menuLevels.push_back(-1);
      } else if (head == "item") {
        MenuItem item;
        if (!intArg(item.id) || item.id <= 0 || !textArg(item.text) || !itemFlags(item)) {
          return fail("item <id> \"text\" [grayed] [checked]");
        }
        addItem(item);
      } else if (head == "separator") {
        if (at != words.size()) return fail("separator takes nothing");
        MenuItem item;
        item.flags = MenuItem::kSeparator;
        addItem(item);
      } else if (head == "end") {
        if (at != words.size()) return fail("end takes nothing");
        if (menuLevels.back() < 0) return fail(menuLevels.size() > 1 ? "an empty popup" : "an empty menu");
        menu->items[static_cast<size_t>(menuLevels.back())].flags |= MenuItem::kEnd;
        menuLevels.pop_back();
        if (menuLevels.empty()) menu = nullptr;
      } else {
        return fail("unknown word " + head + " in a menu");
      }
      continue;
    }
    if (accel) {
      if (head == "end") {
        if (at != words.size()) return fail("end takes nothing");
        if (accel->entries.empty()) return fail("an empty accelerator table");
        accel = nullptr;
        continue;
      }
      if (head != "key") return fail("unknown word " + head + " in an accelerator table");
      AccelEntry entry;
      std::string keys = at < words.size() && !words[at].second ? words[at++].first : "";
      // Modifiers joined to the key with "+": Ctrl+Shift+Z.
      size_t start = 0;
      for (size_t plus; (plus = keys.find('+', start)) != std::string::npos && plus + 1 < keys.size();
           start = plus + 1) {
        std::string mod = keys.substr(start, plus - start);
        if (mod == "Ctrl") {
          entry.fVirt |= AccelEntry::kControl;
        } else if (mod == "Shift") {
          entry.fVirt |= AccelEntry::kShift;
        } else if (mod == "Alt") {
          entry.fVirt |= AccelEntry::kAlt;
        } else {
          return fail("unknown modifier " + mod);
        }
      }
      entry.key = KeyCode(keys.substr(start));
      if (!entry.key) return fail("unknown key " + keys);
      if (!intArg(entry.cmd) || entry.cmd <= 0 || at != words.size()) return fail("key <keys> <command id>");
      accel->entries.push_back(entry);
      continue;
    }
    if (!dialog && head == "menu") {
      Menu m;
      if (!intArg(m.id) || at != words.size()) return fail("menu <id>");
      if (!menuIds.insert(m.id).second) return fail("menu " + std::to_string(m.id) + " given twice");
      script.menus.push_back(m);
      menu = &script.menus.back();
      menuLevels.assign(1, -1);
      continue;
    }
    if (!dialog && head == "accelerators") {
      AccelTable a;
      if (!intArg(a.id) || at != words.size()) return fail("accelerators <id>");
      if (!accelIds.insert(a.id).second) return fail("accelerators " + std::to_string(a.id) + " given twice");
      script.accelerators.push_back(a);
      accel = &script.accelerators.back();
      continue;
    }
    if (!dialog && head == "icon") {
      Icon icon;
      std::string file;
      if (!intArg(icon.id) || !textArg(file) || at != words.size()) return fail("icon <id> \"file.bmp\"");
      if (!iconIds.insert(icon.id).second) return fail("icon " + std::to_string(icon.id) + " given twice");
      std::string path = !file.empty() && file[0] == '/' ? file : folder + "/" + file;
      std::ifstream picture(path, std::ios::binary);
      std::ostringstream bytes;
      if (picture) bytes << picture.rdbuf();
      std::string why;
      if (!picture || !ReadBmp(bytes.str(), icon, why)) {
        return fail("icon " + file + ": " + (picture ? why : "cannot be read"));
      }
      script.icons.push_back(std::move(icon));
      continue;
    }
    if (head == "string") {
      if (dialog) return fail("a string inside a dialog");
      StringEntry entry;
      if (!intArg(entry.id) || !textArg(entry.text) || at != words.size()) return fail("string <id> \"text\"");
      if (!stringIds.insert(entry.id).second) return fail("string " + std::to_string(entry.id) + " given twice");
      script.strings.push_back(entry);
      continue;
    }
    if (head == "dialog") {
      if (dialog) return fail("dialog inside a dialog");
      Dialog d;
      if (!intArg(d.id) || !intArg(d.cx) || !intArg(d.cy) || at != words.size()) {
        return fail("dialog <id> <width> <height>");
      }
      if (!dialogIds.insert(d.id).second) return fail("dialog " + std::to_string(d.id) + " given twice");
      d.style = 0x80000000u | 0x00C00000u | 0x00080000u | 0x0080u | 0x0040u;  // popup, caption, system menu
      script.dialogs.push_back(d);
      dialog = &script.dialogs.back();
      itemIds.clear();
      continue;
    }
    if (!dialog) return fail("'" + head + "' outside a dialog");
    if (head == "end") {
      if (at != words.size()) return fail("end takes nothing");
      if (!finishDialog()) return false;
      continue;
    }
    if (head == "caption") {
      if (!textArg(dialog->caption) || at != words.size()) return fail("caption \"text\"");
    } else if (head == "font") {
      if (!textArg(dialog->font) || !intArg(dialog->pointSize) || at != words.size()) {
        return fail("font \"face\" <points>");
      }
    } else if (head == "position") {
      if (!intArg(dialog->x) || !intArg(dialog->y) || at != words.size()) return fail("position <x> <y>");
    } else if (head == "style" || head == "exstyle") {
      unsigned& target = head == "style" ? dialog->style : dialog->exStyle;
      for (; at < words.size(); ++at) {
        std::string w = words[at].first;
        bool remove = !w.empty() && w[0] == '-';
        auto it = StyleNames().find(remove ? w.substr(1) : w);
        if (it == StyleNames().end()) return fail("unknown style " + w);
        target = remove ? (target & ~it->second) : (target | it->second);
      }
    } else if (head == "grid") {
      grid.given = true;
      while (at < words.size()) {
        std::string key = words[at++].first;
        if (key == "margin" && intArg(grid.margin)) continue;
        if (key == "gap" && intArg(grid.gap)) continue;
        if (key == "columns" && intArg(grid.columns) && grid.columns > 0) continue;
        if (key == "rows") {
          while (at < words.size()) {
            int h;
            if (words[at].first == "*") {
              grid.rows.push_back(-1);
              ++at;
            } else if (intArg(h) && h >= 0) {
              grid.rows.push_back(h);
            } else {
              return fail("row heights are numbers or *");
            }
          }
          continue;
        }
        return fail("grid margin <n> gap <n> columns <n> rows <h>...");
      }
    } else if (head == "control") {
      std::string kindName = at < words.size() ? words[at++].first : "";
      auto kind = Kinds().find(kindName);
      if (kind == Kinds().end()) return fail("unknown control kind " + kindName);
      Item item;
      item.className = kind->second.className;
      item.style = kind->second.style | 0x40000000u | 0x10000000u;
      item.exStyle = kind->second.exStyle;
      if (!intArg(item.id)) return fail("control <kind> <id> [\"text\"] ...");
      if (item.id != 0xFFFF && item.id != -1 && !itemIds.insert(item.id).second) {
        return fail("control id " + std::to_string(item.id) + " given twice in dialog " + std::to_string(dialog->id));
      }
      if (item.id == -1) item.id = 0xFFFF;
      textArg(item.text);
      Cell cell;
      cell.item = dialog->items.size();
      cell.line = number;
      bool placed = false, inCell = false;
      while (at < words.size()) {
        std::string key = words[at++].first;
        if (key == "at") {
          if (!intArg(item.x) || !intArg(item.y) || !intArg(item.cx) || !intArg(item.cy))
            return fail("at <x> <y> <w> <h>");
          placed = true;
        } else if (key == "cell") {
          if (!intArg(cell.row) || !intArg(cell.col)) return fail("cell <row> <column>");
          inCell = true;
        } else if (key == "rowspan") {
          if (!intArg(cell.rowSpan) || cell.rowSpan < 1) return fail("rowspan <n>");
        } else if (key == "colspan") {
          if (!intArg(cell.colSpan) || cell.colSpan < 1) return fail("colspan <n>");
        } else if (key == "indent") {
          if (!intArg(cell.indent)) return fail("indent <n>");
        } else if (key == "height") {
          if (!intArg(cell.height)) return fail("height <n>");
        } else if (key == "style" || key == "exstyle") {
          unsigned& target = key == "style" ? item.style : item.exStyle;
          while (at < words.size() &&
                 StyleNames().count(words[at].first[0] == '-' ? words[at].first.substr(1) : words[at].first)) {
            const std::string& w = words[at++].first;
            bool remove = w[0] == '-';
            unsigned v = StyleNames().at(remove ? w.substr(1) : w);
            target = remove ? (target & ~v) : (target | v);
          }
        } else {
          return fail("unknown control option " + key);
        }
      }
      if (placed == inCell) return fail("a control needs either at <x> <y> <w> <h> or cell <row> <column>");
      if (inCell) {
        if (cell.height == 0) cell.height = kind->second.height;
        cells.push_back(cell);
      }
      dialog->items.push_back(item);
    } else {
      return fail("unknown word " + head);
    }
  }
  if (dialog) return fail("dialog " + std::to_string(dialog->id) + " has no end");
  if (menu) return fail("menu " + std::to_string(menu->id) + " has no end");
  if (accel) return fail("accelerators " + std::to_string(accel->id) + " has no end");
  return true;
}

int KeyCode(const std::string& name) {
  if (name.size() == 1 && ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= '0' && name[0] <= '9'))) return name[0];
  if (name.size() >= 2 && name.size() <= 3 && name[0] == 'F') {
    int n = 0;
    if (ToInt(name.substr(1), n) && n >= 1 && n <= 12 && name[1] != '0') return 0x70 + n - 1;
  }
  static const std::map<std::string, int> names = {
      {"Back", 0x08},   {"Tab", 0x09},      {"Enter", 0x0D}, {"Escape", 0x1B}, {"Space", 0x20},
      {"PageUp", 0x21}, {"PageDown", 0x22}, {"End", 0x23},   {"Home", 0x24},   {"Left", 0x25},
      {"Up", 0x26},     {"Right", 0x27},    {"Down", 0x28},  {"Insert", 0x2D}, {"Delete", 0x2E},
  };
  auto it = names.find(name);
  return it == names.end() ? 0 : it->second;
}

bool ReadBmp(const std::string& bytes, Icon& icon, std::string& error) {
  auto u16 = [&](size_t at) {
    return static_cast<unsigned>(static_cast<unsigned char>(bytes[at]) | static_cast<unsigned char>(bytes[at + 1])
                                                                             << 8);
  };
  auto u32 = [&](size_t at) { return u16(at) | u16(at + 2) << 16; };
  if (bytes.size() < 54 || bytes[0] != 'B' || bytes[1] != 'M') {
    error = "not a BMP file";
    return false;
  }
  unsigned offset = u32(10);
  auto width = static_cast<int>(u32(18));
  auto height = static_cast<int>(u32(22));
  unsigned bits = u16(28), compression = u32(30);
  bool topDown = height < 0;
  height = std::abs(height);
  if ((bits != 24 && bits != 32) || compression != 0) {
    error = "only uncompressed 24- and 32-bit pictures";
    return false;
  }
  if (width <= 0 || height <= 0 || width > 256 || height > 256) {
    error = "an icon is 1 to 256 pixels wide and high";
    return false;
  }
  size_t pitch = ((static_cast<size_t>(width) * bits / 8) + 3) & ~size_t{3};
  if (offset > bytes.size() || bytes.size() - offset < pitch * static_cast<size_t>(height)) {
    error = "the picture is cut short";
    return false;
  }
  icon.width = width;
  icon.height = height;
  icon.argb.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
  for (int y = 0; y < height; ++y) {
    size_t row = offset + pitch * static_cast<size_t>(topDown ? y : height - 1 - y);
    for (int x = 0; x < width; ++x) {
      size_t p = row + static_cast<size_t>(x) * bits / 8;
      unsigned b = static_cast<unsigned char>(bytes[p]), g = static_cast<unsigned char>(bytes[p + 1]),
               r = static_cast<unsigned char>(bytes[p + 2]);
      unsigned a = bits == 32 ? static_cast<unsigned char>(bytes[p + 3]) : 0xFFu;
      icon.argb[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] =
          a << 24 | r << 16 | g << 8 | b;
    }
  }
  return true;
}

std::string Generate(const Script& script, const std::string& symbol) {
  std::ostringstream out;
  out << "// Written by the resource compiler from a resource script; do not edit.\n"
      << "#include \"platform/ui/dialog.h\"\n\nnamespace {\n";
  char hex[32];
  auto h = [&](unsigned v) {
    std::snprintf(hex, sizeof(hex), "0x%08Xu", v);
    return std::string(hex);
  };
  for (const Dialog& d : script.dialogs) {
    out << "const UiDialogItem kItems" << d.id << "[] = {\n";
    for (const Item& i : d.items) {
      out << "    {\"" << i.className << "\", \"" << Escape(i.text) << "\", " << i.id << ", " << h(i.style) << ", "
          << h(i.exStyle) << ", " << i.x << ", " << i.y << ", " << i.cx << ", " << i.cy << "},\n";
    }
    if (d.items.empty()) out << "    {\"Static\", \"\", 0xFFFF, 0u, 0u, 0, 0, 0, 0},\n";
    out << "};\n";
  }
  out << "const UiDialogTemplate kDialogs[] = {\n";
  for (const Dialog& d : script.dialogs) {
    out << "    {" << d.id << ", " << h(d.style) << ", " << h(d.exStyle) << ", " << d.x << ", " << d.y << ", " << d.cx
        << ", " << d.cy << ", \"" << Escape(d.caption) << "\", \"" << Escape(d.font) << "\", " << d.pointSize
        << ", kItems" << d.id << ", " << d.items.size() << "},\n";
  }
  if (script.dialogs.empty()) out << "    {0, 0u, 0u, 0, 0, 0, 0, \"\", \"\", 9, nullptr, 0},\n";
  out << "};\nconst UiStringEntry kStrings[] = {\n";
  for (const StringEntry& s : script.strings) out << "    {" << s.id << ", \"" << Escape(s.text) << "\"},\n";
  if (script.strings.empty()) out << "    {0, \"\"},\n";
  out << "};\n";
  for (const Menu& m : script.menus) {
    out << "const UiMenuItemTemplate kMenu" << m.id << "[] = {\n";
    for (const MenuItem& i : m.items)
      out << "    {" << h(i.flags) << ", " << i.id << ", \"" << Escape(i.text) << "\"},\n";
    out << "};\n";
  }
  out << "const UiMenuTemplate kMenus[] = {\n";
  for (const Menu& m : script.menus) out << "    {" << m.id << ", kMenu" << m.id << ", " << m.items.size() << "},\n";
  if (script.menus.empty()) out << "    {0, nullptr, 0},\n";
  out << "};\n";
  for (const AccelTable& a : script.accelerators) {
    out << "const UiAccelEntry kAccel" << a.id << "[] = {\n";
    for (const AccelEntry& e : a.entries) out << "    {" << e.fVirt << ", " << e.key << ", " << e.cmd << "},\n";
    out << "};\n";
  }
  out << "const UiAccelTemplate kAccels[] = {\n";
  for (const AccelTable& a : script.accelerators) {
    out << "    {" << a.id << ", kAccel" << a.id << ", " << a.entries.size() << "},\n";
  }
  if (script.accelerators.empty()) out << "    {0, nullptr, 0},\n";
  out << "};\n";
  for (const Icon& i : script.icons) {
    out << "const std::uint32_t kIcon" << i.id << "[] = {";
    for (size_t k = 0; k < i.argb.size(); ++k) out << (k % 8 ? " " : "\n    ") << h(i.argb[k]) << ",";
    out << "\n};\n";
  }
  out << "const UiIconTemplate kIcons[] = {\n";
  for (const Icon& i : script.icons) {
    out << "    {" << i.id << ", " << i.width << ", " << i.height << ", kIcon" << i.id << "},\n";
  }
  if (script.icons.empty()) out << "    {0, 0, 0, nullptr},\n";
  out << "};\n}  // namespace\n\nextern const UiResourceModule " << symbol << ";\nconst UiResourceModule " << symbol
      << "{kDialogs, " << script.dialogs.size() << ", kStrings, " << script.strings.size() << ", kMenus, "
      << script.menus.size() << ", kAccels, " << script.accelerators.size() << ", kIcons, " << script.icons.size()
      << "};\n";
  return out.str();
}

}  // namespace rc
