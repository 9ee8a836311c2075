#include "tools/rc/rc_compiler.h"

#include <algorithm>
#include <cctype>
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

// A line's words: plain words and quoted texts, read one after another from the second.
struct Words {
  std::vector<std::pair<std::string, bool>> list;  // each word, and whether it was quoted
  size_t at = 1;

  const std::string& Head() const { return list[0].first; }
  bool Done() const { return at == list.size(); }
  // The next word when it is plain, without taking it; empty at the end and before a text.
  std::string NextPlain() const { return at < list.size() && !list[at].second ? list[at].first : std::string(); }
  bool Int(int& value) { return at < list.size() && !list[at].second && ToInt(list[at].first, value) && (++at, true); }
  bool Text(std::string& value) {
    if (at >= list.size() || !list[at].second) return false;
    value = list[at++].first;
    return true;
  }
};

// A name: a letter or '_', then letters, digits and '_'.
bool IsName(const std::string& word) {
  if (word.empty() || std::isdigit(static_cast<unsigned char>(word[0]))) return false;
  return std::all_of(word.begin(), word.end(),
                     [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; });
}

// Reads one script into a program's resources: each line goes to the function of the
// block that is open (a dialog, a menu, an accelerator table), or to the function of its
// first word outside a block.
class cParser {
 public:
  cParser(const std::string& name, Script& script) : m_Name(name), m_Script(script) {
    // Ids the program's other scripts gave already.
    for (const Dialog& d : script.dialogs) m_DialogIds.insert(d.id);
    for (const StringEntry& e : script.strings) m_StringIds.insert(e.id);
    for (const Menu& m : script.menus) m_MenuIds.insert(m.id);
    for (const AccelTable& a : script.accelerators) m_AccelIds.insert(a.id);
    for (const Icon& i : script.icons) m_IconIds.insert(i.id);
    m_Folder = name.find('/') == std::string::npos ? "." : name.substr(0, name.rfind('/'));
  }

  bool Run(const std::string& text, std::string& error);

 private:
  using LineFn = bool (cParser::*)(Words&);

  // The first fault of the script: a later message does not replace it.
  bool Fail(const std::string& message) {
    if (m_Error.empty()) m_Error = m_Name + ":" + std::to_string(m_Number) + ": " + message;
    return false;
  }

  // ---- ids and their names ----
  bool Define(const std::string& name, int id, const char* kind);
  bool GivenId(Words& w, const char* kind, int& id);
  bool CommandId(Words& w, bool menuItem, size_t table, size_t entry, int& id);

  // ---- outside a block, by the first word ----
  bool TopLine(Words& w);
  bool BeginDialog(Words& w);
  bool BeginMenu(Words& w);
  bool BeginAccelerators(Words& w);
  bool IconLine(Words& w);
  bool StringLine(Words& w);
  bool CommandLine(Words& w);

  // ---- inside a block ----
  bool MenuLine(Words& w);
  bool AddMenuItem(MenuItem item);
  bool MenuItemFlags(Words& w, MenuItem& item);
  bool AcceleratorLine(Words& w);
  bool DialogLine(Words& w);
  bool EndDialog(Words& w);
  bool CaptionLine(Words& w);
  bool FontLine(Words& w);
  bool PositionLine(Words& w);
  bool StyleLine(Words& w);
  bool GridLine(Words& w);
  bool ControlLine(Words& w);
  bool ControlOptions(Words& w, Item& item, Cell& cell, bool& placed, bool& inCell);
  // Turns the grid cells of the dialog that ends into geometry.
  bool FinishDialog();

  std::string m_Name, m_Folder, m_Error;
  Script& m_Script;
  int m_Number = 0;
  LineFn m_Block = nullptr;  // the function of the open block's lines
  Dialog* m_Dialog = nullptr;
  Menu* m_Menu = nullptr;
  std::vector<int> m_MenuLevels;  // per open level, the index of its last item (-1: none yet)
  AccelTable* m_Accel = nullptr;
  Grid m_Grid;
  std::vector<Cell> m_Cells;
  std::set<int> m_DialogIds, m_StringIds, m_ItemIds, m_MenuIds, m_AccelIds, m_IconIds;
};

bool cParser::Run(const std::string& text, std::string& error) {
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    ++m_Number;
    Lexer lex(line);
    Words w;
    std::string word;
    bool quoted;
    while (lex.Next(word, quoted)) w.list.emplace_back(word, quoted);
    if (lex.bad()) Fail("unterminated text");
    if (m_Error.empty() && !w.list.empty() && !(m_Block ? (this->*m_Block)(w) : TopLine(w))) Fail("bad line");
    if (!m_Error.empty()) break;
  }
  if (m_Error.empty() && m_Dialog) Fail("dialog " + std::to_string(m_Dialog->id) + " has no end");
  if (m_Error.empty() && m_Menu) Fail("menu " + std::to_string(m_Menu->id) + " has no end");
  if (m_Error.empty() && m_Accel) Fail("accelerators " + std::to_string(m_Accel->id) + " has no end");
  error = m_Error;
  return m_Error.empty();
}

// ---- ids and their names ----

bool cParser::Define(const std::string& name, int id, const char* kind) {
  for (const Name& n : m_Script.names) {
    if (n.name == name) {
      // A control several dialogs of a script share keeps one name: the same number is
      // the same control, and its name is written once; another number is a fault.
      const bool control = n.kind == "control" && std::string(kind) == "control";
      if (control && n.script == m_Name && n.id == id) return true;
      if (control && n.script == m_Name) return Fail(name + " is " + std::to_string(n.id) + " already");
      return Fail(name + " given twice");
    }
    // Controls are numbered per dialog: two dialogs may name one number differently.
    if (n.id == id && n.kind == kind && n.script == m_Name && n.kind != "control") {
      return Fail(std::string(kind) + " " + std::to_string(id) + " is named " + n.name + " already");
    }
  }
  m_Script.names.push_back(Name{name, id, kind, m_Name});
  return true;
}

// The id a line gives its resource: a number, or a name and its number.
bool cParser::GivenId(Words& w, const char* kind, int& id) {
  const std::string name = w.NextPlain();
  if (!IsName(name)) return w.Int(id);
  ++w.at;
  if (!w.Int(id)) return Fail(name + " needs its number");
  return Define(name, id, kind);
}

// A command: a number, a name and its number, or a name given elsewhere in the program
// (an entry of a table or menu not read yet is filled in by ResolveNames).
bool cParser::CommandId(Words& w, bool menuItem, size_t table, size_t entry, int& id) {
  const std::string name = w.NextPlain();
  int number = 0;
  const bool numbered = w.at + 1 < w.list.size() && !w.list[w.at + 1].second && ToInt(w.list[w.at + 1].first, number);
  if (!IsName(name) || numbered) return GivenId(w, "command", id) && id > 0;
  // A name alone: given before, or by a script read later.
  ++w.at;
  for (const Name& n : m_Script.names) {
    if (n.name != name) continue;
    if (n.kind != "command") return Fail(name + " names a " + n.kind + ", not a command");
    id = n.id;
    return true;
  }
  m_Script.pending.push_back(PendingName{name, m_Name + ":" + std::to_string(m_Number), menuItem, table, entry});
  id = 1;  // until it is resolved
  return true;
}

// ---- outside a block ----

bool cParser::TopLine(Words& w) {
  static const std::map<std::string, LineFn> starts = {
      {"dialog", &cParser::BeginDialog},
      {"menu", &cParser::BeginMenu},
      {"accelerators", &cParser::BeginAccelerators},
      {"icon", &cParser::IconLine},
      {"string", &cParser::StringLine},
      {"command", &cParser::CommandLine},
  };
  auto it = starts.find(w.Head());
  if (it == starts.end()) return Fail("'" + w.Head() + "' outside a dialog");
  return (this->*it->second)(w);
}

bool cParser::BeginDialog(Words& w) {
  Dialog d;
  if (!GivenId(w, "dialog", d.id) || !w.Int(d.cx) || !w.Int(d.cy) || !w.Done()) {
    return Fail("dialog <id> <width> <height>");
  }
  if (!m_DialogIds.insert(d.id).second) return Fail("dialog " + std::to_string(d.id) + " given twice");
  d.style = 0x80000000u | 0x00C00000u | 0x00080000u | 0x0080u | 0x0040u;  // popup, caption, system menu
  m_Script.dialogs.push_back(d);
  m_Dialog = &m_Script.dialogs.back();
  m_ItemIds.clear();
  m_Block = &cParser::DialogLine;
  return true;
}

bool cParser::BeginMenu(Words& w) {
  Menu m;
  if (!GivenId(w, "menu", m.id) || !w.Done()) return Fail("menu <id>");
  if (!m_MenuIds.insert(m.id).second) return Fail("menu " + std::to_string(m.id) + " given twice");
  m_Script.menus.push_back(m);
  m_Menu = &m_Script.menus.back();
  m_MenuLevels.assign(1, -1);
  m_Block = &cParser::MenuLine;
  return true;
}

bool cParser::BeginAccelerators(Words& w) {
  AccelTable a;
  if (!GivenId(w, "accelerators", a.id) || !w.Done()) return Fail("accelerators <id>");
  if (!m_AccelIds.insert(a.id).second) return Fail("accelerators " + std::to_string(a.id) + " given twice");
  m_Script.accelerators.push_back(a);
  m_Accel = &m_Script.accelerators.back();
  m_Block = &cParser::AcceleratorLine;
  return true;
}

bool cParser::IconLine(Words& w) {
  Icon icon;
  std::string file;
  if (!GivenId(w, "icon", icon.id) || !w.Text(file) || !w.Done()) return Fail("icon <id> \"file.bmp\"");
  if (!m_IconIds.insert(icon.id).second) return Fail("icon " + std::to_string(icon.id) + " given twice");
  std::string path = !file.empty() && file[0] == '/' ? file : m_Folder + "/" + file;
  std::ifstream picture(path, std::ios::binary);
  std::ostringstream bytes;
  if (picture) bytes << picture.rdbuf();
  std::string why;
  if (!picture || !ReadBmp(bytes.str(), icon, why)) {
    return Fail("icon " + file + ": " + (picture ? why : "cannot be read"));
  }
  m_Script.icons.push_back(std::move(icon));
  return true;
}

bool cParser::StringLine(Words& w) {
  StringEntry entry;
  if (!GivenId(w, "string", entry.id) || !w.Text(entry.text) || !w.Done()) return Fail("string <id> \"text\"");
  if (!m_StringIds.insert(entry.id).second) return Fail("string " + std::to_string(entry.id) + " given twice");
  m_Script.strings.push_back(entry);
  return true;
}

// A command that no menu or table of the script sends (a tool bar button's, a key the
// window reads itself) is given its name alone.
bool cParser::CommandLine(Words& w) {
  int id = 0;
  if (!IsName(w.NextPlain()) || !GivenId(w, "command", id) || id <= 0 || !w.Done()) {
    return Fail("command <name> <id>");
  }
  return true;
}

// ---- menus ----

// A menu: popups, items and separators; each popup and the menu close with end.
bool cParser::MenuLine(Words& w) {
  const std::string& head = w.Head();
  if (head == "popup") {
    MenuItem item;
    item.flags = MenuItem::kPopup;
    if (!w.Text(item.text) || !MenuItemFlags(w, item)) return Fail("popup \"text\" [grayed]");
    AddMenuItem(item);
    m_MenuLevels.push_back(-1);
  } else if (head == "item") {
    MenuItem item;
    if (!CommandId(w, true, m_Script.menus.size() - 1, m_Menu->items.size(), item.id) || !w.Text(item.text) ||
        !MenuItemFlags(w, item)) {
      return Fail("item <id> \"text\" [grayed] [checked]");
    }
    AddMenuItem(item);
  } else if (head == "separator") {
    if (!w.Done()) return Fail("separator takes nothing");
    MenuItem item;
    item.flags = MenuItem::kSeparator;
    AddMenuItem(item);
  } else if (head == "end") {
    if (!w.Done()) return Fail("end takes nothing");
    if (m_MenuLevels.back() < 0) return Fail(m_MenuLevels.size() > 1 ? "an empty popup" : "an empty menu");
    m_Menu->items[static_cast<size_t>(m_MenuLevels.back())].flags |= MenuItem::kEnd;
    m_MenuLevels.pop_back();
    if (m_MenuLevels.empty()) {
      m_Menu = nullptr;
      m_Block = nullptr;
    }
  } else {
    return Fail("unknown word " + head + " in a menu");
  }
  return true;
}

bool cParser::AddMenuItem(MenuItem item) {
  m_MenuLevels.back() = static_cast<int>(m_Menu->items.size());
  m_Menu->items.push_back(std::move(item));
  return true;
}

bool cParser::MenuItemFlags(Words& w, MenuItem& item) {
  for (; !w.Done(); ++w.at) {
    const auto& [word, quoted] = w.list[w.at];
    if (word == "grayed" && !quoted) {
      item.flags |= MenuItem::kGrayed;
    } else if (word == "checked" && !quoted) {
      item.flags |= MenuItem::kChecked;
    } else {
      return false;
    }
  }
  return true;
}

// ---- accelerator tables ----

bool cParser::AcceleratorLine(Words& w) {
  if (w.Head() == "end") {
    if (!w.Done()) return Fail("end takes nothing");
    if (m_Accel->entries.empty()) return Fail("an empty accelerator table");
    m_Accel = nullptr;
    m_Block = nullptr;
    return true;
  }
  if (w.Head() != "key") return Fail("unknown word " + w.Head() + " in an accelerator table");
  AccelEntry entry;
  std::string keys = w.NextPlain();
  if (!keys.empty()) ++w.at;
  // Modifiers joined to the key with "+": Ctrl+Shift+Z.
  size_t start = 0;
  for (size_t plus; (plus = keys.find('+', start)) != std::string::npos && plus + 1 < keys.size(); start = plus + 1) {
    std::string mod = keys.substr(start, plus - start);
    if (mod == "Ctrl") {
      entry.fVirt |= AccelEntry::kControl;
    } else if (mod == "Shift") {
      entry.fVirt |= AccelEntry::kShift;
    } else if (mod == "Alt") {
      entry.fVirt |= AccelEntry::kAlt;
    } else {
      return Fail("unknown modifier " + mod);
    }
  }
  entry.key = KeyCode(keys.substr(start));
  if (!entry.key) return Fail("unknown key " + keys);
  if (!CommandId(w, false, m_Script.accelerators.size() - 1, m_Accel->entries.size(), entry.cmd) || !w.Done()) {
    return Fail("key <keys> <command id>");
  }
  m_Accel->entries.push_back(entry);
  return true;
}

// ---- dialogs ----

bool cParser::DialogLine(Words& w) {
  static const std::map<std::string, LineFn> words = {
      {"end", &cParser::EndDialog},         {"caption", &cParser::CaptionLine}, {"font", &cParser::FontLine},
      {"position", &cParser::PositionLine}, {"style", &cParser::StyleLine},     {"exstyle", &cParser::StyleLine},
      {"grid", &cParser::GridLine},         {"control", &cParser::ControlLine},
  };
  const std::string& head = w.Head();
  if (head == "string") return Fail("a string inside a dialog");
  if (head == "dialog") return Fail("dialog inside a dialog");
  auto it = words.find(head);
  if (it == words.end()) return Fail("unknown word " + head);
  return (this->*it->second)(w);
}

bool cParser::EndDialog(Words& w) {
  if (!w.Done()) return Fail("end takes nothing");
  if (!FinishDialog()) return false;
  m_Block = nullptr;
  return true;
}

bool cParser::CaptionLine(Words& w) {
  if (!w.Text(m_Dialog->caption) || !w.Done()) return Fail("caption \"text\"");
  return true;
}

bool cParser::FontLine(Words& w) {
  if (!w.Text(m_Dialog->font) || !w.Int(m_Dialog->pointSize) || !w.Done()) return Fail("font \"face\" <points>");
  return true;
}

bool cParser::PositionLine(Words& w) {
  if (!w.Int(m_Dialog->x) || !w.Int(m_Dialog->y) || !w.Done()) return Fail("position <x> <y>");
  return true;
}

bool cParser::StyleLine(Words& w) {
  unsigned& target = w.Head() == "style" ? m_Dialog->style : m_Dialog->exStyle;
  for (; !w.Done(); ++w.at) {
    const std::string& word = w.list[w.at].first;
    bool remove = !word.empty() && word[0] == '-';
    auto it = StyleNames().find(remove ? word.substr(1) : word);
    if (it == StyleNames().end()) return Fail("unknown style " + word);
    target = remove ? (target & ~it->second) : (target | it->second);
  }
  return true;
}

bool cParser::GridLine(Words& w) {
  Grid& grid = m_Grid;
  grid.given = true;
  while (!w.Done()) {
    std::string key = w.list[w.at++].first;
    if (key == "margin" && w.Int(grid.margin)) continue;
    if (key == "gap" && w.Int(grid.gap)) continue;
    if (key == "columns" && w.Int(grid.columns) && grid.columns > 0) continue;
    if (key == "rows") {
      while (!w.Done()) {
        int h;
        if (w.list[w.at].first == "*") {
          grid.rows.push_back(-1);
          ++w.at;
        } else if (w.Int(h) && h >= 0) {
          grid.rows.push_back(h);
        } else {
          return Fail("row heights are numbers or *");
        }
      }
      continue;
    }
    return Fail("grid margin <n> gap <n> columns <n> rows <h>...");
  }
  return true;
}

bool cParser::ControlLine(Words& w) {
  std::string kindName = w.Done() ? "" : w.list[w.at++].first;
  auto kind = Kinds().find(kindName);
  if (kind == Kinds().end()) return Fail("unknown control kind " + kindName);
  Item item;
  item.className = kind->second.className;
  item.style = kind->second.style | 0x40000000u | 0x10000000u;
  item.exStyle = kind->second.exStyle;
  const bool named = IsName(w.NextPlain());
  if (!GivenId(w, "control", item.id)) return Fail("control <kind> <id> [\"text\"] ...");
  if (named && (item.id == -1 || item.id == 0xFFFF)) return Fail("a label nobody addresses has no name");
  if (item.id != 0xFFFF && item.id != -1 && !m_ItemIds.insert(item.id).second) {
    return Fail("control id " + std::to_string(item.id) + " given twice in dialog " + std::to_string(m_Dialog->id));
  }
  if (item.id == -1) item.id = 0xFFFF;
  w.Text(item.text);
  Cell cell;
  cell.item = m_Dialog->items.size();
  cell.line = m_Number;
  bool placed = false, inCell = false;
  if (!ControlOptions(w, item, cell, placed, inCell)) return false;
  if (placed == inCell) return Fail("a control needs either at <x> <y> <w> <h> or cell <row> <column>");
  if (inCell) {
    if (cell.height == 0) cell.height = kind->second.height;
    m_Cells.push_back(cell);
  }
  m_Dialog->items.push_back(item);
  return true;
}

bool cParser::ControlOptions(Words& w, Item& item, Cell& cell, bool& placed, bool& inCell) {
  while (!w.Done()) {
    std::string key = w.list[w.at++].first;
    if (key == "at") {
      if (!w.Int(item.x) || !w.Int(item.y) || !w.Int(item.cx) || !w.Int(item.cy)) return Fail("at <x> <y> <w> <h>");
      placed = true;
    } else if (key == "cell") {
      if (!w.Int(cell.row) || !w.Int(cell.col)) return Fail("cell <row> <column>");
      inCell = true;
    } else if (key == "rowspan") {
      if (!w.Int(cell.rowSpan) || cell.rowSpan < 1) return Fail("rowspan <n>");
    } else if (key == "colspan") {
      if (!w.Int(cell.colSpan) || cell.colSpan < 1) return Fail("colspan <n>");
    } else if (key == "indent") {
      if (!w.Int(cell.indent)) return Fail("indent <n>");
    } else if (key == "height") {
      if (!w.Int(cell.height)) return Fail("height <n>");
    } else if (key == "style" || key == "exstyle") {
      unsigned& target = key == "style" ? item.style : item.exStyle;
      while (!w.Done()) {
        const std::string& word = w.list[w.at].first;
        const bool remove = !word.empty() && word[0] == '-';
        auto it = StyleNames().find(remove ? word.substr(1) : word);
        if (it == StyleNames().end()) break;
        target = remove ? (target & ~it->second) : (target | it->second);
        ++w.at;
      }
    } else {
      return Fail("unknown control option " + key);
    }
  }
  return true;
}

bool cParser::FinishDialog() {
  Grid& grid = m_Grid;
  if (!m_Cells.empty() && !grid.given) return Fail("controls placed in cells need a grid line");
  int fixed = 0, stars = 0;
  for (int h : grid.rows) {
    if (h < 0) {
      ++stars;
    } else {
      fixed += h;
    }
  }
  auto rowCount = static_cast<int>(grid.rows.size());
  int rest = m_Dialog->cy - 2 * grid.margin - fixed - std::max(rowCount - 1, 0) * grid.gap;
  std::vector<int> heights, tops;
  int y = grid.margin;
  for (int h : grid.rows) {
    int height = h < 0 ? std::max(rest / std::max(stars, 1), 0) : h;
    tops.push_back(y);
    heights.push_back(height);
    y += height + grid.gap;
  }
  int colWidth = (m_Dialog->cx - 2 * grid.margin - (grid.columns - 1) * grid.gap) / grid.columns;
  for (const Cell& c : m_Cells) {
    m_Number = c.line;
    if (c.row + c.rowSpan > rowCount || c.col + c.colSpan > grid.columns) return Fail("cell outside the grid");
    Item& item = m_Dialog->items[c.item];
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
  m_Dialog = nullptr;
  m_Cells.clear();
  m_Grid = Grid{};
  return true;
}

}  // namespace

bool Parse(const std::string& text, const std::string& name, Script& script, std::string& error) {
  return cParser(name, script).Run(text, error);
}

bool ResolveNames(Script& script, std::string& error) {
  for (const PendingName& p : script.pending) {
    auto it = std::find_if(script.names.begin(), script.names.end(), [&](const Name& n) { return n.name == p.name; });
    if (it == script.names.end() || it->kind != "command") {
      error = p.where + ": " + (it == script.names.end() ? "unknown name " : "not a command: ") + p.name;
      return false;
    }
    if (p.menuItem) {
      script.menus[p.table].items[p.entry].id = it->id;
    } else {
      script.accelerators[p.table].entries[p.entry].cmd = it->id;
    }
  }
  script.pending.clear();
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

std::string GenerateNames(const Script& script, const std::string& scriptName) {
  static const std::pair<const char*, const char*> kinds[] = {
      {"icon", "Icons"},
      {"dialog", "Dialogs"},
      {"control", "Controls"},
      {"menu", "Menus"},
      {"accelerators", "Accelerator tables"},
      {"string", "Strings"},
      {"command", "Commands"},
  };
  const std::string base = scriptName.substr(scriptName.rfind('/') + 1);
  std::ostringstream out;
  out << "// Written by the resource compiler from " << base << ", which gives these names; do not edit.\n"
      << "#pragma once\n\n#include \"platform/core/wintypes.h\"\n";
  for (const auto& [kind, title] : kinds) {
    bool first = true;
    for (const Name& n : script.names) {
      if (n.kind != kind || n.script != scriptName) continue;
      if (first) out << "\n// " << title << "\n";
      first = false;
      out << "inline constexpr WORD " << n.name << " = " << n.id << ";\n";
    }
  }
  return out.str();
}

}  // namespace rc
