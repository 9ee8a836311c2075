// The resource compiler: reads resource scripts of ours (dialogs, string tables,
// menus, accelerator tables, icons, and the names of their ids) and writes a C++ source
// holding the tables that the window layer reads, and for each script a header of the
// names it gives (see resources/README.md for the script format).
#pragma once

#include <string>
#include <vector>

namespace rc {

struct Item {
  std::string className;
  std::string text;  // UTF-8, as written in the script
  int id = 0;
  unsigned style = 0;
  unsigned exStyle = 0;
  int x = 0, y = 0, cx = 0, cy = 0;
};

struct Dialog {
  int id = 0;
  unsigned style = 0;
  unsigned exStyle = 0;
  int x = 0, y = 0, cx = 0, cy = 0;
  std::string caption;
  std::string font;
  int pointSize = 9;
  std::vector<Item> items;
};

struct StringEntry {
  int id = 0;
  std::string text;
};

// Menu items in order, a popup's items right after it; kEnd marks the last item of each
// level (the flags are the window layer's MF_ values).
struct MenuItem {
  static constexpr unsigned kGrayed = 0x0001, kChecked = 0x0008, kPopup = 0x0010, kEnd = 0x0080, kSeparator = 0x0800;
  unsigned flags = 0;
  int id = 0;
  std::string text;
};

struct Menu {
  int id = 0;
  std::vector<MenuItem> items;
};

struct AccelEntry {
  static constexpr unsigned kVirtKey = 0x01, kShift = 0x04, kControl = 0x08, kAlt = 0x10;
  unsigned fVirt = kVirtKey;
  int key = 0;  // a virtual-key code
  int cmd = 0;
};

struct AccelTable {
  int id = 0;
  std::vector<AccelEntry> entries;
};

struct Icon {
  int id = 0;
  int width = 0, height = 0;
  std::vector<unsigned> argb;  // rows from the top
};

// A name a script gives an id ("item IDM_OPEN 40074 ..."), which the program's code uses
// in place of the number. Each name is given once in a program, but for a control that
// several dialogs of one script share: it may be given again with the same number (never
// with another); within a script a number of a kind other than a control has one name.
struct Name {
  std::string name;
  int id = 0;
  std::string kind;    // "icon", "dialog", "control", "menu", "accelerators", "string", "command"
  std::string script;  // the script that gives it, as named to Parse
};

// A command named before the script that gives the name was read: ResolveNames fills in
// the menu item's id or the accelerator's command.
struct PendingName {
  std::string name;
  std::string where;  // "script:line"
  bool menuItem = true;
  size_t table = 0, entry = 0;
};

// A program's resources: each kind has ids of its own.
struct Script {
  std::vector<Dialog> dialogs;
  std::vector<StringEntry> strings;
  std::vector<Menu> menus;
  std::vector<AccelTable> accelerators;
  std::vector<Icon> icons;
  std::vector<Name> names;
  std::vector<PendingName> pending;
};

// Parses a script into `script` (several scripts of one program are parsed into the
// same one); false with "name:line: message" in error on the first fault (unknown
// word, missing value, an id its kind has already, a name given twice, a control outside
// its dialog, an icon file that cannot be read). Icon files are named relative to the
// script's folder. A command may be named by a name another script of the program gives
// later: ResolveNames finishes those once every script is read.
bool Parse(const std::string& text, const std::string& name, Script& script, std::string& error);
// Gives the commands named before their scripts were read their ids; false with
// "name:line: message" for a name no script gives or one that names no command.
bool ResolveNames(Script& script, std::string& error);
// The virtual-key code of a key name ("A", "F5", "Delete", "Space", ...), 0 for none.
int KeyCode(const std::string& name);
// An uncompressed 24- or 32-bit BMP file's pixels (0xAARRGGBB, opaque for 24 bits).
bool ReadBmp(const std::string& bytes, Icon& icon, std::string& error);
// The C++ source of the tables, defining `const UiResourceModule <symbol>`.
std::string Generate(const Script& script, const std::string& symbol);
// The C++ header of the names the script (as named to Parse) gives, one constant each,
// grouped by kind.
std::string GenerateNames(const Script& script, const std::string& scriptName);

}  // namespace rc
