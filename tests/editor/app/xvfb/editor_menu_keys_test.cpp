// The menu bars of the real editor driven from the keyboard with X key events, under Xvfb
// with twm: every key that opens a menu or a submenu opens it and waits, one key one act.
// Enumerated from the programs' resources: for every menu bar, Alt and the mnemonic of each
// of its menus, then the mnemonic of each submenu in it, and Return on each submenu. After
// the keys the menu shows as many levels as they opened and takes the next key itself (Down
// moves its choice, or Left goes to the menu before where one item alone is there): no item
// was chosen, no box opened, and once the menus closed the window shows what it showed
// before (a key of the menu did not scroll it too).
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "platform/ui/dialog.h"
#include "platform/ui/menu.h"
#include "platform/ui/winuser.h"
#include "resources/editor_app_ids.h"
#include "resources/editor_data_windows_ids.h"
#include "resources/editor_world_map_ids.h"

extern const UiResourceModule g_resEditor;
extern const UiResourceModule g_resGame;

// Xlib's macros last.
#include "editor/app/xvfb/editor_display.h"

using namespace editor_display;

namespace {

std::string U8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

// A label's mnemonic, lower case ("&&" is an "&"); 0 for none.
char MnemonicOf(const char* label) {
  for (const char* p = label; p && *p; ++p) {
    if (*p != '&') continue;
    if (p[1] == '&') {
      ++p;
      continue;
    }
    const char c = p[1];
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  }
  return 0;
}

// The index after the level of a menu template that starts at first, its submenus' items
// with it (a submenu's items follow its popup item; each level's last item ends it).
WORD LevelEnd(const UiMenuTemplate& menu, WORD first) {
  for (WORD i = first; i < menu.itemCount;) {
    const UiMenuItemTemplate& item = menu.items[i];
    const WORD next = (item.flags & MF_POPUP) ? LevelEnd(menu, static_cast<WORD>(i + 1)) : static_cast<WORD>(i + 1);
    if (item.flags & UI_MENU_END) return next;
    i = next;
  }
  return menu.itemCount;
}

// The items of the level that starts at first, in order (their submenus' items left out).
std::vector<WORD> LevelAt(const UiMenuTemplate& menu, WORD first) {
  std::vector<WORD> level;
  for (WORD i = first; i < menu.itemCount;) {
    level.push_back(i);
    const UiMenuItemTemplate& item = menu.items[i];
    if (item.flags & UI_MENU_END) break;
    i = (item.flags & MF_POPUP) ? LevelEnd(menu, static_cast<WORD>(i + 1)) : static_cast<WORD>(i + 1);
  }
  return level;
}

// A path of keys and the levels it leaves open.
struct sPath {
  std::string what;
  KeySym bar = 0;            // the bar's menu's mnemonic, pressed with Alt
  std::vector<KeySym> keys;  // the keys after it
  int levels = 0;
  KeySym next = XK_Down;  // a key the deepest level takes, which changes what it shows
};

// The items of a level that can be chosen (neither separators nor grayed).
int Selectable(const UiMenuTemplate& menu, WORD first) {
  int count = 0;
  for (WORD at : LevelAt(menu, first)) count += (menu.items[at].flags & (MF_SEPARATOR | MF_GRAYED)) ? 0 : 1;
  return count;
}

// The paths of a menu bar: each of its menus by its mnemonic, each submenu in a menu by its
// mnemonic and by Return once Down brought the choice to it.
std::vector<sPath> PathsOf(const UiMenuTemplate& bar) {
  std::vector<sPath> paths;
  for (WORD top : LevelAt(bar, 0)) {
    const UiMenuItemTemplate& menu = bar.items[top];
    const char m = MnemonicOf(menu.text);
    if (!(menu.flags & MF_POPUP) || !m) continue;
    const KeySym menuKey = XStringToKeysym(std::string(1, m).c_str());
    const std::string name = Cp932ToUtf8(menu.text);
    const KeySym next = Selectable(bar, static_cast<WORD>(top + 1)) > 1 ? XK_Down : XK_Left;
    paths.push_back({name, menuKey, {}, 1, next});
    int downs = 0;
    for (WORD at : LevelAt(bar, static_cast<WORD>(top + 1))) {
      const UiMenuItemTemplate& item = bar.items[at];
      if (item.flags & (MF_SEPARATOR | MF_GRAYED)) continue;
      if (item.flags & MF_POPUP) {
        const std::string what = name + " > " + Cp932ToUtf8(item.text);
        if (const char k = MnemonicOf(item.text)) {
          paths.push_back({what, menuKey, {XStringToKeysym(std::string(1, k).c_str())}, 2});
        }
        std::vector<KeySym> keys(static_cast<size_t>(downs), XK_Down);
        keys.push_back(XK_Return);
        paths.push_back({what + " (Return)", menuKey, keys, 2});
      }
      ++downs;
    }
  }
  return paths;
}

class EditorMenuKeys : public EditorOnDisplay {
 protected:
  // Esc until no menu shows.
  void CloseMenus(Window window) {
    EXPECT_TRUE(WaitUntil(20000, [&] {
      if (Menus().empty()) return true;
      xtest::Focus(display_, window);
      xtest::Tap(display_, XK_Escape, 30);
      return WaitUntil(1000, [&] { return Menus().empty(); });
    })) << "the menu did not close";
    // The bar's highlight Esc may leave goes with one more.
    xtest::Tap(display_, XK_Escape, 30);
  }
  // The path's keys in the window, then Down: the menu shows the path's levels and Down
  // changes the deepest one's picture (its choice moved); no other window opened or went.
  void ExpectPathWaits(const char* name, Window window, const sPath& path) {
    SCOPED_TRACE(std::string(name) + ": " + path.what);
    const std::vector<Window> others = Others();
    // The pointer rests away from where the menus drop (a menu follows the pointer over it).
    XWindowAttributes a{};
    XGetWindowAttributes(display_, window, &a);
    Window child = 0;
    int restX = 0, restY = 0;
    XTranslateCoordinates(display_, window, DefaultRootWindow(display_), a.width - 24, a.height - 24, &restX, &restY,
                          &child);
    xtest::MoveTo(display_, restX, restY);
    xtest::Focus(display_, window);
    ASSERT_TRUE(WaitUntil(10000, [&] { return xtest::KeyboardFocus(display_) == window; }))
        << "the window did not take the keyboard";
    // The window below its bar: the keys the menus take move nothing there (an arrow that
    // moved a menu's choice scrolled the window too). The window handles what they sent it
    // before the menus close.
    int left = 0, top = 0;
    XTranslateCoordinates(display_, window, DefaultRootWindow(display_), 0, 0, &left, &top, &child);
    const auto below = [&](const xtest::Shot& s) {
      std::vector<std::uint32_t> dots;
      for (int y = top + kBelowBar; y < top + a.height; ++y)
        for (int x = left; x < left + a.width; ++x) dots.push_back(s.At(x, y));
      return dots;
    };
    xtest::Shot still;
    StillShot(still);
    xtest::Key(display_, XK_Alt_L, true);
    xtest::Tap(display_, path.bar, 60);
    xtest::Key(display_, XK_Alt_L, false);
    ASSERT_TRUE(WaitUntil(10000, [&] { return !Menus().empty(); })) << "Alt dropped no menu";
    for (KeySym k : path.keys) xtest::Tap(display_, k, 60);
    std::vector<xwin::TopWindow> shown;
    EXPECT_TRUE(WaitUntil(10000, [&] { return static_cast<int>((shown = Menus()).size()) == path.levels; }))
        << shown.size() << " menus shown";
    if (shown.empty()) {
      CloseMenus(window);
      EXPECT_EQ(Others(), others) << "a window opened or went";
      return;
    }
    const xwin::TopWindow deepest = shown.back();
    xtest::Shot before;
    xtest::TakeShot(display_, before);
    const auto picture = [&](const xtest::Shot& s) {
      std::vector<std::uint32_t> dots;
      for (int y = deepest.y; y < deepest.y + deepest.height; ++y)
        for (int x = deepest.x; x < deepest.x + deepest.width; ++x) dots.push_back(s.At(x, y));
      return dots;
    };
    xtest::Tap(display_, path.next, 60);
    xtest::Shot shot;
    EXPECT_TRUE(xtest::WaitForShot(display_, shot, 10000, [&](const xtest::Shot& s) {
      return picture(s) != picture(before);
    })) << "the menu did not take the next key";
    EXPECT_EQ(Menus().size(), static_cast<size_t>(path.levels)) << "the next key closed or opened a level";
    EXPECT_EQ(Others(), others) << "a window opened or went: an item was chosen";
    CloseMenus(window);
    xtest::Shot after;
    EXPECT_TRUE(xtest::WaitForShot(display_, after, 10000, [&](const xtest::Shot& s) {
      return below(s) == below(still);
    })) << "the window moved beside the menu: it took a key of the menu too";
  }
  // The screen once it holds still (two shots alike in a row).
  void StillShot(xtest::Shot& shot) {
    EXPECT_TRUE(xtest::WaitForStillShot(display_, shot, 10000)) << "the screen did not hold still";
  }
  // The height of a window's bar, and a little more, at 100 %.
  static constexpr int kBelowBar = 32;
};

// Every menu of the programs' resources that has mnemonics is a window's bar, here: the
// stage window's, the palette windows' (the block palettes of both scopes), the world
// map's. The game has no menu.
TEST_F(EditorMenuKeys, EveryKeyThatOpensAMenuOrSubmenuOpensItAndWaits) {
  ASSERT_EQ(g_resGame.menuCount, 0u) << "the game has a menu: its keys belong in the table";
  const UiMenuTemplate *stageBar = nullptr, *paletteBar = nullptr, *mapBar = nullptr;
  for (size_t i = 0; i < g_resEditor.menuCount; ++i) {
    const UiMenuTemplate& menu = g_resEditor.menus[i];
    if (menu.id == IDM_STAGE) {
      stageBar = &menu;
    } else if (menu.id == IDM_PALETTE_BAR) {
      paletteBar = &menu;
    } else if (menu.id == IDM_WORLD_MAP_BAR) {
      mapBar = &menu;
    } else {
      for (WORD k = 0; k < menu.itemCount; ++k)
        EXPECT_EQ(MnemonicOf(menu.items[k].text), 0) << "menu " << menu.id << " has keys the table leaves out";
    }
  }
  ASSERT_TRUE(stageBar && paletteBar && mapBar);
  const Window stage = StartEditor();
  ASSERT_NE(stage, 0u);
  for (const sPath& path : PathsOf(*stageBar)) {
    ExpectPathWaits("the stage window", stage, path);
    if (HasFatalFailure()) return;
  }
  // The palette windows share one class and one bar: the common and the stage scope's.
  for (const char* title : {kCommonBlocks, kStageBlocks}) {
    const Window palette = xwin::FindShown(display_, DefaultRootWindow(display_), title);
    ASSERT_NE(palette, 0u) << title;
    for (const sPath& path : PathsOf(*paletteBar)) {
      ExpectPathWaits(title, palette, path);
      if (HasFatalFailure()) return;
    }
  }
  MenuCommand(stage, XK_p, XK_w);
  if (HasFatalFailure()) return;
  const std::string title = U8(u8"ワールドマップ");
  ASSERT_TRUE(WaitUntil(20000, [&] { return Shown(title); })) << "Alt+P, W opened no world map";
  const Window map = xwin::FindShown(display_, DefaultRootWindow(display_), title);
  sPlace settled;
  ASSERT_TRUE(SettledPlaceOf(display_, title, settled));
  for (const sPath& path : PathsOf(*mapBar)) {
    ExpectPathWaits("the world map", map, path);
    if (HasFatalFailure()) return;
  }
}

}  // namespace
