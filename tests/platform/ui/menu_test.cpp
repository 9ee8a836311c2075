// Menu bars, popup menus and accelerator tables, driven headless with queued input and
// the modal script.
#include <algorithm>
#include <functional>
#include <tuple>

#include "platform/core/msgbox.h"
#include "platform/ui/theme.h"
#include "platform/ui/uiinternal.h"
#include "tests/platform/ui/ui_fixture.h"

namespace {

using uitest::Log;
using uitest::Pump;

constexpr UINT kMenuNew = 101, kMenuOpen = 102, kSave = 103, kRecent = 111, kUndo = 201, kRedo = 202;

// File: New, Open (grayed), —, Save, Recent ▸ First; Edit: Undo (grayed), Redo.
HMENU MakeBar() {
  HMENU recent = CreatePopupMenu();
  AppendMenuA(recent, MF_STRING, kRecent, "&1 First");
  HMENU file = CreatePopupMenu();
  AppendMenuA(file, MF_STRING, kMenuNew, "&New\tCtrl+N");
  AppendMenuA(file, MF_GRAYED, kMenuOpen, "&Open");
  AppendMenuA(file, MF_SEPARATOR, 0, nullptr);
  AppendMenuA(file, MF_STRING, kSave, "&Save");
  AppendMenuA(file, MF_POPUP, reinterpret_cast<UINT_PTR>(recent), "&Recent");
  HMENU edit = CreatePopupMenu();
  AppendMenuA(edit, MF_GRAYED, kUndo, "&Undo");
  AppendMenuA(edit, MF_STRING, kRedo, "&Redo");
  HMENU bar = CreateMenu();
  AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), "&File");
  AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(edit), "&Edit");
  return bar;
}

// The commands a window received: (id, HIWORD) pairs.
std::vector<std::pair<WORD, WORD>> Commands(HWND hwnd) {
  std::vector<std::pair<WORD, WORD>> out;
  for (const uitest::Seen& s : Log()) {
    if (s.hwnd == hwnd && s.message == WM_COMMAND) out.emplace_back(LOWORD(s.wParam), HIWORD(s.wParam));
  }
  return out;
}

class MenuTest : public uitest::UiTest {
 protected:
  HWND MakeFramed() {
    HWND top = Keep(uitest::MakeTop());
    EXPECT_TRUE(SetMenu(top, MakeBar()));
    ShowWindow(top, SW_SHOW);
    Pump();
    Log().clear();
    return top;
  }
};

// A key step: a key pressed and released, or Alt held around a key.
struct Key {
  int vk;
  bool alt = false;
};

void Press(HWND top, const std::vector<Key>& keys) {
  for (Key k : keys) {
    if (k.alt) UiInjectKey(top, VK_MENU, true);
    if (k.vk != VK_MENU) UiInjectKeyPress(top, k.vk);
    if (k.alt) UiInjectKey(top, VK_MENU, false);
  }
}

TEST_F(MenuTest, KeyboardReachesTheItemsCommand) {
  const Key alt{VK_MENU, true};
  const std::tuple<const char*, std::vector<Key>, std::vector<std::pair<WORD, WORD>>> cases[] = {
      {"Alt+F then a mnemonic", {{'F', true}, {'N'}}, {{kMenuNew, 0}}},
      {"Alt, Enter opens, Enter takes the first item", {alt, {VK_RETURN}, {VK_RETURN}}, {{kMenuNew, 0}}},
      {"F10 and the arrows across the bar", {{VK_F10}, {VK_RIGHT}, {VK_DOWN}, {VK_DOWN}, {VK_RETURN}}, {{kRedo, 0}}},
      {"Down skips the separator", {{'F', true}, {VK_DOWN}, {VK_DOWN}, {VK_RETURN}}, {{kSave, 0}}},
      {"Up wraps to a submenu, Right opens it", {{'F', true}, {VK_UP}, {VK_RIGHT}, {VK_RETURN}}, {{kRecent, 0}}},
      {"a submenu's mnemonics", {{'F', true}, {'R'}, {'1'}}, {{kRecent, 0}}},
      {"a grayed item by its mnemonic", {{'E', true}, {'U'}}, {}},
      {"a grayed item by Enter", {{'E', true}, {VK_RETURN}}, {}},
      {"a grayed item by Enter in a file menu", {{'F', true}, {VK_DOWN}, {VK_RETURN}}, {}},
      {"Esc closes the dropdown, then the bar", {{'F', true}, {VK_ESCAPE}, {VK_ESCAPE}, {'N'}}, {}},
      {"Alt+letter of no item", {{'Q', true}, {VK_RETURN}}, {}},
  };
  for (const auto& [name, keys, expected] : cases) {
    HWND top = MakeFramed();
    Press(top, keys);
    Pump();
    EXPECT_EQ(Commands(top), expected) << name;
    // A menu that chose took every key: none reached the window as a character.
    for (const uitest::Seen& s : Log()) {
      if (s.hwnd == top && !expected.empty()) {
        EXPECT_NE(s.message, WM_CHAR) << name;
      }
    }
    DestroyWindow(top);
    Pump();
  }
}

TEST_F(MenuTest, MouseOnTheBarAndItsDropdown) {
  HWND top = MakeFramed();
  HMENU bar = GetMenu(top);
  RECT file{};
  ASSERT_TRUE(GetMenuItemRect(top, bar, 0, &file));
  POINT client{0, 0};
  ClientToScreen(top, &client);
  EXPECT_EQ(file.bottom, client.y - 1);  // the bar's line is below the item
  const int item = UiMenuItemHeight();
  auto click = [](int x, int y) {
    UiInjectMouseMove(x, y);
    UiInjectMouseButton(VK_LBUTTON, true);
    UiInjectMouseButton(VK_LBUTTON, false);
  };
  // The dropdown opens under the item: New is its first row, Open (grayed) its second.
  const int x = file.left + 10, firstRow = client.y + 1 + item / 2;
  const std::tuple<const char*, int, std::vector<std::pair<WORD, WORD>>> cases[] = {
      {"New", firstRow, {{kMenuNew, 0}}},
      {"grayed Open", firstRow + item, {}},
  };
  for (const auto& [name, y, expected] : cases) {
    Log().clear();
    click(x, file.top + 3);
    click(x, y);
    Pump();
    EXPECT_EQ(Commands(top), expected) << name;
    for (const uitest::Seen& s : Log()) {
      EXPECT_NE(s.message, WM_LBUTTONDOWN) << name << ": the menu took the clicks";
    }
  }
  // A click on the bar and one beside the dropdown: nothing.
  Log().clear();
  click(x, file.top + 3);
  click(client.x + 380, client.y + 250);
  Pump();
  EXPECT_TRUE(Commands(top).empty());
}

// The click that closes a menu is the menu's, its press and its release: a click of each
// button on the menu's window or on another window closes the bar's dropdown, a submenu in
// it, a popup menu and one with its submenu open. The window clicked hears no button of it
// and no question about it (WM_MOUSEACTIVATE, WM_SETCURSOR), nor is it activated; no
// command comes; the next click is the window's again.
TEST_F(MenuTest, TheClickThatClosesAMenuIsTheMenusAlone) {
  struct Road {
    const char* menu;
    std::vector<Key> keys;  // queued before the click
    bool popup;             // a popup menu tracked after them, else the bar opened by the keys
  };
  const Road roads[] = {
      {"the bar's dropdown", {{'F', true}}, false},
      {"a submenu of the bar's dropdown", {{'F', true}, {'R'}}, false},
      {"a popup menu", {}, true},
      {"a submenu of a popup menu", {{VK_UP}, {VK_RIGHT}}, true},
  };
  const std::pair<const char*, int> buttons[] = {{"left", VK_LBUTTON}, {"right", VK_RBUTTON}, {"middle", VK_MBUTTON}};
  // Low in the menu's window, away from every menu shown; in another window beside it.
  const std::pair<const char*, POINT> places[] = {{"the menu's window", {470, 380}}, {"another window", {700, 380}}};
  for (const Road& road : roads) {
    for (const auto& [button, vk] : buttons) {
      for (const auto& [where, at] : places) {
        SCOPED_TRACE(std::string(road.menu) + ", the " + button + " button on " + where);
        HWND other = Keep(uitest::MakeTop(WS_OVERLAPPEDWINDOW, 520, 100, 300, 300));
        ShowWindow(other, SW_SHOWNOACTIVATE);
        HWND top = MakeFramed();
        SetActiveWindow(top);
        const HWND clicked = at.x < 500 ? top : other;
        Press(top, road.keys);
        UiInjectMouseMove(at.x, at.y);
        UiInjectMouseButton(vk, true);
        UiInjectMouseButton(vk, false);
        if (road.popup) {
          EXPECT_EQ(TrackPopupMenu(GetSubMenu(GetMenu(top), 0), TPM_RETURNCMD, 300, 200, 0, top, nullptr), 0);
        }
        Pump();
        EXPECT_TRUE(Commands(top).empty());
        for (const uitest::Seen& s : Log()) {
          const bool pressed = s.message >= WM_LBUTTONDOWN && s.message <= WM_MBUTTONDBLCLK;
          const bool asked = s.message == WM_MOUSEACTIVATE ||
                             (s.message == WM_SETCURSOR && HIWORD(s.lParam) != 0 && HIWORD(s.lParam) != WM_MOUSEMOVE);
          EXPECT_FALSE(s.hwnd == clicked && (pressed || asked))
              << "the window heard of the click: 0x" << std::hex << s.message;
        }
        EXPECT_EQ(GetActiveWindow(), top) << "the click activated the window under it";
        RECT r{};
        EXPECT_FALSE(GetMenuItemRect(nullptr, GetSubMenu(GetMenu(top), 0), 0, &r)) << "the menu still shows";
        // The next click is the window's again.
        Log().clear();
        UiInjectMouseButton(vk, true);
        UiInjectMouseButton(vk, false);
        Pump();
        const UINT up = vk == VK_LBUTTON ? WM_LBUTTONUP : vk == VK_RBUTTON ? WM_RBUTTONUP : WM_MBUTTONUP;
        const std::vector<UINT> heard = uitest::Messages(clicked);
        EXPECT_EQ(std::count(heard.begin(), heard.end(), up), 1) << "the next click did not reach the window";
        DestroyWindow(top);
        DestroyWindow(other);
        Pump();
      }
    }
  }
}

// A menu looked at while it is open: the host's pump runs inside the menu's loop when its
// input is used up; `look` sees the menu then and answers whether it is done (the test
// then closes the menu). A look that is never done gives up after a few seconds.
struct OpenMenuLook {
  std::function<bool()> look;
  int calls = 0;
  bool closed = false;
};
OpenMenuLook* g_look = nullptr;
HWND g_lookTop = nullptr;

void LookPump() {
  if (!g_look || g_look->closed) return;
  if (g_look->look() || ++g_look->calls > 500) {
    g_look->closed = true;
    for (int i = 0; i < 3; ++i) UiInjectKeyPress(g_lookTop, VK_ESCAPE);
  }
}

class OpenMenuTest : public MenuTest {
 protected:
  void TearDown() override {
    UiSetHostPump(nullptr);
    g_look = nullptr;
    MenuTest::TearDown();
  }
  // Runs the keys (and clicks) that open the menu, looking at it until `look` is done.
  void Run(HWND top, OpenMenuLook& look, const std::function<void()>& open) {
    g_look = &look;
    g_lookTop = top;
    UiSetHostPump(&LookPump);
    open();
    Pump();
    UiSetHostPump(nullptr);
    g_look = nullptr;
  }
  static bool Shown(HMENU menu) {
    RECT r{};
    return GetMenuItemRect(nullptr, menu, 0, &r) != FALSE;
  }
};

// With a dropdown open, Right opens the next item's dropdown in its place: exactly one
// popup is shown, the next one.
TEST_F(OpenMenuTest, RightOpensTheNextDropdownInPlaceOfTheOpenOne) {
  HWND top = MakeFramed();
  HMENU file = GetSubMenu(GetMenu(top), 0), edit = GetSubMenu(GetMenu(top), 1);
  bool editShown = false, fileShown = true;
  OpenMenuLook look{[&] {
    if (!Shown(edit)) return false;
    editShown = true;
    fileShown = Shown(file);
    return true;
  }};
  Run(top, look, [&] { Press(top, {{'F', true}, {VK_RIGHT}}); });
  EXPECT_TRUE(editShown);
  EXPECT_FALSE(fileShown);
  EXPECT_FALSE(Shown(edit));  // closed with the menu
}

// In keyboard mode (F10, no dropdown open) Left goes to the previous item of the bar, from
// the first to the last; Enter then opens the item reached and takes its first item.
TEST_F(MenuTest, LeftInKeyboardModeGoesToThePreviousBarItem) {
  constexpr UINT kZoom = 401;
  const std::tuple<const char*, std::vector<Key>, std::vector<std::pair<WORD, WORD>>> cases[] = {
      {"from the first, the last", {{VK_F10}, {VK_LEFT}, {VK_RETURN}, {VK_RETURN}}, {{kZoom, 0}}},
      {"then the one before", {{VK_F10}, {VK_LEFT}, {VK_LEFT}, {VK_RETURN}, {VK_DOWN}, {VK_RETURN}}, {{kRedo, 0}}},
      {"and round to the first",
       {{VK_F10}, {VK_LEFT}, {VK_LEFT}, {VK_LEFT}, {VK_RETURN}, {VK_RETURN}},
       {{kMenuNew, 0}}},
  };
  for (const auto& [name, keys, expected] : cases) {
    HWND top = MakeFramed();
    HMENU view = CreatePopupMenu();
    AppendMenuA(view, MF_STRING, kZoom, "&Zoom");
    AppendMenuA(GetMenu(top), MF_POPUP, reinterpret_cast<UINT_PTR>(view), "&View");
    DrawMenuBar(top);
    Log().clear();
    Press(top, keys);
    Pump();
    EXPECT_EQ(Commands(top), expected) << name;
    DestroyWindow(top);
    Pump();
  }
}

// The pointer resting on an item with a submenu opens the submenu, without a click: the
// next click takes the submenu's item.
TEST_F(OpenMenuTest, PointingAtAnItemWithASubmenuOpensIt) {
  HWND top = MakeFramed();
  HMENU file = GetSubMenu(GetMenu(top), 0), recent = GetSubMenu(file, 4);
  bool pointed = false, clicked = false;
  OpenMenuLook look{[&] {
    RECT r{};
    if (!pointed && GetMenuItemRect(nullptr, file, 4, &r)) {
      UiInjectMouseMove((r.left + r.right) / 2, (r.top + r.bottom) / 2);  // onto "Recent"
      pointed = true;
      return false;
    }
    if (pointed && !clicked && GetMenuItemRect(nullptr, recent, 0, &r)) {
      UiInjectMouseMove((r.left + r.right) / 2, (r.top + r.bottom) / 2);
      UiInjectMouseButton(VK_LBUTTON, true);
      UiInjectMouseButton(VK_LBUTTON, false);
      clicked = true;
    }
    return false;  // the click ends the menu; the pump is not called again
  }};
  Run(top, look, [&] { Press(top, {{'F', true}}); });
  EXPECT_TRUE(clicked) << "the submenu did not open under the pointer";
  EXPECT_EQ(Commands(top), (std::vector<std::pair<WORD, WORD>>{{kRecent, 0}}));
}

// An open dropdown is drawn as a person expects: its inside in the menu's background, its
// edge in the frame colour; and once the menu closes the bar shows no highlighted item.
TEST_F(OpenMenuTest, ThePopupsColoursAndTheBarAfterItCloses) {
  for (int scale : {100, 200}) {
    UiSetScale(scale);
    HWND top = MakeFramed();
    HMENU file = GetSubMenu(GetMenu(top), 0);
    std::vector<std::uint32_t> px;
    int w = 0, h = 0;
    RECT save{}, popup{};
    OpenMenuLook look{[&] {
      if (!GetMenuItemRect(nullptr, file, 3, &save)) return false;
      // The popup: the newest window the menu's owner owns, of the menus' class.
      const HWND window = ui::EnabledPopupOf(top);
      char name[16] = "";
      GetClassNameA(window, name, sizeof name);
      if (std::string(name) != "#32768") return false;
      GetWindowRect(window, &popup);
      return UiGetWindowSurface(window, px, w, h);
    }};
    Run(top, look, [&] { Press(top, {{'F', true}}); });
    ASSERT_FALSE(px.empty()) << scale;
    auto at = [&](int x, int y) { return px[static_cast<size_t>(y) * w + x] & 0xFFFFFF; };
    const int edge = scale / 100;
    for (int i = 0; i < edge; ++i) {
      EXPECT_EQ(at(i, h / 2), ui::kBorder) << scale;
      EXPECT_EQ(at(w - 1 - i, h / 2), ui::kBorder) << scale;
      EXPECT_EQ(at(w / 2, i), ui::kBorder) << scale;
      EXPECT_EQ(at(w / 2, h - 1 - i), ui::kBorder) << scale;
    }
    // Right of "Save" (not selected: the keyboard selected New), and below the last item.
    const int saveY = (save.top + save.bottom) / 2 - popup.top;
    EXPECT_EQ(at(w - edge - 2, saveY), ui::kWindowBg) << scale;
    EXPECT_EQ(at(edge, saveY), ui::kWindowBg) << scale;

    // Closed: no item of the bar is highlighted.
    UiRedrawNow(top);
    std::vector<std::uint32_t> bar;
    int bw = 0, bh = 0;
    ASSERT_TRUE(UiGetWindowSurface(top, bar, bw, bh));
    const int band = GetSystemMetrics(SM_CYMENU);
    int accent = 0;
    for (int y = 0; y < band; ++y) {
      for (int x = 0; x < bw; ++x) accent += (bar[static_cast<size_t>(y * bw + x)] & 0xFFFFFF) == ui::kAccent;
    }
    EXPECT_EQ(accent, 0) << scale;
    DestroyWindow(top);
  }
  UiSetScale(100);
}

// The whole band right of the last item of the bar is painted (the face, the frame's line
// at its bottom): where a window grown wider shows it for the first time, and where a bar
// of more items stood before the window got a shorter one.
TEST_F(MenuTest, TheBandRightOfTheLastBarItemIsPainted) {
  for (int scale : {100, 200}) {
    UiSetScale(scale);
    HWND top = MakeFramed();
    HMENU longer = MakeBar();
    for (const char* name : {"&View", "&Window", "&Help"}) {
      AppendMenuA(longer, MF_POPUP, reinterpret_cast<UINT_PTR>(CreatePopupMenu()), name);
    }
    HMENU shorter = GetMenu(top);
    ASSERT_TRUE(SetMenu(top, longer));
    SetWindowPos(top, nullptr, 0, 0, 700, 300, SWP_NOMOVE | SWP_NOZORDER);
    UiRedrawNow(top);
    ASSERT_TRUE(SetMenu(top, shorter));
    DestroyMenu(longer);
    UiRedrawNow(top);
    std::vector<std::uint32_t> px;
    int w = 0, h = 0;
    ASSERT_TRUE(UiGetWindowSurface(top, px, w, h));
    RECT edit{};
    ASSERT_TRUE(GetMenuItemRect(top, GetMenu(top), 1, &edit));
    POINT origin{0, 0};
    ClientToScreen(top, &origin);
    const int band = GetSystemMetrics(SM_CYMENU), line = scale / 100;
    const int from = edit.right - origin.x;
    ASSERT_LT(from, w - 10);
    int wrong = 0;
    for (int y = 0; y < band; ++y) {
      for (int x = from; x < w; ++x) {
        const std::uint32_t want = y >= band - line ? ui::kBorder : ui::kFace;
        wrong += (px[static_cast<size_t>(y * w + x)] & 0xFFFFFF) != want;
      }
    }
    EXPECT_EQ(wrong, 0) << scale;
    DestroyWindow(top);
  }
  UiSetScale(100);
}

TEST_F(MenuTest, StatesReadBack) {
  HMENU bar = MakeBar();
  EXPECT_EQ(CheckMenuItem(bar, kSave, MF_BYCOMMAND | MF_CHECKED), MF_UNCHECKED);
  EXPECT_EQ(GetMenuState(bar, kSave, MF_BYCOMMAND) & MF_CHECKED, MF_CHECKED);
  EXPECT_EQ(CheckMenuItem(bar, kSave, MF_BYCOMMAND | MF_UNCHECKED), MF_CHECKED);
  EXPECT_EQ(GetMenuState(bar, kSave, MF_BYCOMMAND) & MF_CHECKED, 0u);
  EXPECT_EQ(EnableMenuItem(bar, kMenuOpen, MF_BYCOMMAND | MF_ENABLED), MF_GRAYED);
  EXPECT_EQ(EnableMenuItem(bar, kMenuOpen, MF_BYCOMMAND | MF_GRAYED), MF_ENABLED);
  EXPECT_EQ(GetMenuState(GetSubMenu(bar, 0), 1, MF_BYPOSITION) & MF_GRAYED, MF_GRAYED);
  // Items of a submenu's submenu by command; an unknown one.
  EXPECT_EQ(CheckMenuItem(bar, kRecent, MF_CHECKED), MF_UNCHECKED);
  EXPECT_EQ(EnableMenuItem(bar, 999, MF_GRAYED), 0xFFFFFFFFu);
  EXPECT_EQ(CheckMenuItem(bar, 999, MF_CHECKED), 0xFFFFFFFFu);
  EXPECT_FALSE(GetSubMenu(bar, 5));
  EXPECT_TRUE(DestroyMenu(bar));
  EXPECT_FALSE(DestroyMenu(bar));
}

TEST_F(MenuTest, TheBarTakesItsHeightFromTheClientArea) {
  HWND top = Keep(uitest::MakeTop(WS_OVERLAPPEDWINDOW, 50, 60, 400, 300));
  RECT before{};
  GetClientRect(top, &before);
  POINT origin{0, 0};
  ClientToScreen(top, &origin);
  HMENU bar = MakeBar();
  ASSERT_TRUE(SetMenu(top, bar));
  EXPECT_EQ(GetMenu(top), bar);
  RECT after{};
  GetClientRect(top, &after);
  EXPECT_EQ(after.bottom, before.bottom - GetSystemMetrics(SM_CYMENU));
  POINT moved{0, 0};
  ClientToScreen(top, &moved);
  EXPECT_EQ(moved.y, origin.y + GetSystemMetrics(SM_CYMENU));
  // The window heard of its new size, and AdjustWindowRect counts the bar the same way.
  bool sized = false;
  for (const uitest::Seen& s : Log()) {
    sized |= s.hwnd == top && s.message == WM_SIZE && HIWORD(s.lParam) == after.bottom;
  }
  EXPECT_TRUE(sized);
  RECT outer{0, 0, after.right, after.bottom};
  AdjustWindowRect(&outer, WS_OVERLAPPEDWINDOW, TRUE);
  EXPECT_EQ(outer.bottom - outer.top, 300);
  // The window's bar goes with it.
  DestroyWindow(top);
  EXPECT_FALSE(IsMenu(bar));
}

// The bar is drawn above the client area at both scales: its text dark on the face.
TEST_F(MenuTest, TheBarIsPaintedAtEachScale) {
  for (int scale : {100, 200}) {
    UiSetScale(scale);
    HWND top = MakeFramed();
    UiRedrawNow(top);
    std::vector<std::uint32_t> px;
    int w = 0, h = 0;
    ASSERT_TRUE(UiGetWindowSurface(top, px, w, h));
    RECT c{};
    GetClientRect(top, &c);
    const int band = GetSystemMetrics(SM_CYMENU);
    EXPECT_EQ(band, 20 * scale / 100);
    EXPECT_EQ(h, c.bottom + band);
    RECT file{};
    GetMenuItemRect(top, GetMenu(top), 0, &file);
    POINT o{0, -band};
    ClientToScreen(top, &o);
    int dark = 0;
    for (int y = file.top - o.y; y < file.bottom - o.y; ++y) {
      for (int x = file.left - o.x; x < file.right - o.x; ++x) {
        dark += (px[static_cast<size_t>(y * w + x)] & 0xFFFFFF) == ui::kText;
      }
    }
    EXPECT_GT(dark, 5 * scale / 100) << scale;
    EXPECT_EQ(px[static_cast<size_t>(w - 2)] & 0xFFFFFF, ui::kFace);
    EXPECT_EQ(px[static_cast<size_t>((band - 1) * w + w - 2)] & 0xFFFFFF, ui::kBorder);
    DestroyWindow(top);
  }
  UiSetScale(100);
}

// The frame a style puts around the client area, without a bar.
SIZE FrameOf(DWORD style) {
  RECT r{0, 0, 0, 0};
  AdjustWindowRect(&r, style, FALSE);
  return SIZE{r.right - r.left, r.bottom - r.top};
}

// The last WM_SIZE a window heard: its client size, {-1, -1} for none.
SIZE LastSize(HWND hwnd) {
  SIZE out{-1, -1};
  for (const uitest::Seen& s : Log()) {
    if (s.hwnd == hwnd && s.message == WM_SIZE) out = SIZE{LOWORD(s.lParam), HIWORD(s.lParam)};
  }
  return out;
}

// A bar too wide for its window wraps: an item that would cross the right edge starts
// the next row, one first in its row stays there however narrow the window, and the
// client area (and AdjustWindowRect's single row) is what the rows leave.
TEST_F(MenuTest, ABarTooWideForItsWindowWrapsIntoRows) {
  constexpr DWORD kStyle = WS_OVERLAPPEDWINDOW;
  const SIZE frame = FrameOf(kStyle);
  for (int scale : {100, 200}) {
    UiSetScale(scale);
    const int band = GetSystemMetrics(SM_CYMENU);
    HWND top = Keep(uitest::MakeTop(kStyle | WS_VISIBLE, 0, 0, 2000, 400));
    HMENU bar = CreateMenu();
    for (int i = 0; i < 4; ++i) AppendMenuA(bar, MF_STRING, 300 + static_cast<UINT>(i), "Item");
    ASSERT_TRUE(SetMenu(top, bar));
    // The items' right edges in one row, in client coordinates.
    POINT origin{0, 0};
    ClientToScreen(top, &origin);
    int left = 0, right[4];
    for (UINT i = 0; i < 4; ++i) {
      RECT r{};
      ASSERT_TRUE(GetMenuItemRect(top, bar, i, &r));
      if (i == 0) left = r.left - origin.x;
      right[i] = r.right - origin.x;
    }
    struct Case {
      int clientWidth;
      int rows;
      std::vector<int> rowOf;  // each item's row
    };
    const Case cases[] = {
        {right[3], 1, {0, 0, 0, 0}},     {right[3] - 1, 2, {0, 0, 0, 1}}, {right[2], 2, {0, 0, 0, 1}},
        {right[2] - 1, 2, {0, 0, 1, 1}}, {right[1], 2, {0, 0, 1, 1}},     {right[1] - 1, 4, {0, 1, 2, 3}},
        {right[0], 4, {0, 1, 2, 3}},     {right[0] - 1, 4, {0, 1, 2, 3}}, {1, 4, {0, 1, 2, 3}},
    };
    for (const Case& c : cases) {
      const std::string name = std::to_string(scale) + "% client width " + std::to_string(c.clientWidth);
      SetWindowPos(top, nullptr, 0, 0, c.clientWidth + frame.cx, 400, SWP_NOMOVE | SWP_NOZORDER);
      RECT client{};
      GetClientRect(top, &client);
      EXPECT_EQ(client.right, c.clientWidth) << name;
      EXPECT_EQ(client.bottom, 400 - frame.cy - c.rows * band) << name;
      POINT o{0, 0};
      ClientToScreen(top, &o);
      for (UINT i = 0; i < 4; ++i) {
        RECT r{};
        ASSERT_TRUE(GetMenuItemRect(top, bar, i, &r));
        EXPECT_EQ(r.top - (o.y - c.rows * band), c.rowOf[i] * band) << name << " item " << i;
        if (i > 0 && c.rowOf[i] != c.rowOf[i - 1]) {
          EXPECT_EQ(r.left - o.x, left) << name << " item " << i;
        }
      }
      // The surface holds every row above the client area, the bar's line below the last.
      UiRedrawNow(top);
      std::vector<std::uint32_t> px;
      int w = 0, h = 0;
      ASSERT_TRUE(UiGetWindowSurface(top, px, w, h));
      EXPECT_EQ(h, client.bottom + c.rows * band) << name;
      EXPECT_EQ(px[static_cast<size_t>((c.rows * band - 1) * w + w - 1)] & 0xFFFFFF, ui::kBorder) << name;
    }
    // A program sizing its window for a client area still counts one row.
    RECT outer{0, 0, right[0], 300};
    AdjustWindowRect(&outer, kStyle, TRUE);
    SetWindowPos(top, nullptr, 0, 0, outer.right - outer.left, outer.bottom - outer.top, SWP_NOMOVE | SWP_NOZORDER);
    RECT client{};
    GetClientRect(top, &client);
    EXPECT_EQ(client.bottom, 300 - 3 * band) << scale;
    DestroyWindow(top);
  }
  UiSetScale(100);
}

// The client area follows a change of the bar's rows as it follows any new size: a
// resize, a new bar, and items added to the bar once it is drawn again.
TEST_F(MenuTest, TheWindowHearsWhenTheBarsRowsChange) {
  HWND top = Keep(uitest::MakeTop(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 600, 400));
  const SIZE frame = FrameOf(WS_OVERLAPPEDWINDOW);
  const int band = GetSystemMetrics(SM_CYMENU);
  HMENU bar = MakeBar();
  ASSERT_TRUE(SetMenu(top, bar));
  RECT file{}, edit{};
  ASSERT_TRUE(GetMenuItemRect(top, bar, 0, &file));
  ASSERT_TRUE(GetMenuItemRect(top, bar, 1, &edit));
  POINT o{0, 0};
  ClientToScreen(top, &o);
  const int fileRight = file.right - o.x, editWidth = edit.right - edit.left;
  auto client = [&] {
    RECT c{};
    GetClientRect(top, &c);
    return SIZE{c.right, c.bottom};
  };
  auto expectSized = [&](SIZE c, const char* name) {
    EXPECT_EQ(LastSize(top).cx, c.cx) << name;
    EXPECT_EQ(LastSize(top).cy, c.cy) << name;
    EXPECT_EQ(client().cx, c.cx) << name;
    EXPECT_EQ(client().cy, c.cy) << name;
  };
  // Narrower than File and Edit: Edit takes a second row, and the client origin moves down.
  Log().clear();
  SetWindowPos(top, nullptr, 0, 0, fileRight + frame.cx, 400, SWP_NOMOVE | SWP_NOZORDER);
  expectSized(SIZE{fileRight, 400 - frame.cy - 2 * band}, "narrowed");
  POINT moved{0, 0};
  ClientToScreen(top, &moved);
  EXPECT_EQ(moved.y, o.y + band);
  POINT back = moved;
  ScreenToClient(top, &back);
  EXPECT_EQ(back.y, 0);
  // Wide again: one row.
  Log().clear();
  SetWindowPos(top, nullptr, 0, 0, 600, 400, SWP_NOMOVE | SWP_NOZORDER);
  expectSized(SIZE{600 - frame.cx, 400 - frame.cy - band}, "widened");
  // More items than a row holds after File take a second row once the bar is drawn
  // again; a bar drawn again without a change of rows sends no new size.
  const int perRow = (600 - frame.cx) / editWidth + 1;
  HMENU more = CreatePopupMenu();
  Log().clear();
  for (int i = 0; i < perRow; ++i) AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(more), "&Edit");
  ASSERT_TRUE(DrawMenuBar(top));
  expectSized(SIZE{600 - frame.cx, 400 - frame.cy - 2 * band}, "items added");
  Log().clear();
  ASSERT_TRUE(DrawMenuBar(top));
  EXPECT_EQ(LastSize(top).cx, -1) << "no change";
  // A new bar of one row.
  Log().clear();
  ASSERT_TRUE(SetMenu(top, MakeBar()));
  expectSized(SIZE{600 - frame.cx, 400 - frame.cy - band}, "a new bar");
  DestroyMenu(bar);
}

// A click on an item of a lower row opens its dropdown below that row.
TEST_F(MenuTest, ADropdownOpensBelowTheRowOfItsItem) {
  HWND top = MakeFramed();
  HMENU bar = GetMenu(top);
  HMENU view = CreatePopupMenu();
  AppendMenuA(view, MF_STRING, 401, "&Zoom");
  AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(view), "&View");
  // Each item in a row of its own: File, Edit, View (the client area as wide as the
  // widest, so that clicks at the popup's place still find the window).
  POINT o{0, 0};
  ClientToScreen(top, &o);
  RECT r[3]{};
  for (UINT i = 0; i < 3; ++i) ASSERT_TRUE(GetMenuItemRect(top, bar, i, &r[i]));
  int width = 0;
  for (const RECT& it : r) width = std::max<int>(width, (r[0].left - o.x) + (it.right - it.left));
  const SIZE frame = FrameOf(WS_OVERLAPPEDWINDOW);
  SetWindowPos(top, nullptr, 0, 0, frame.cx + width, 300, SWP_NOMOVE | SWP_NOZORDER);
  const int band = GetSystemMetrics(SM_CYMENU), item = UiMenuItemHeight();
  RECT edit{};
  ASSERT_TRUE(GetMenuItemRect(top, bar, 1, &edit));
  POINT client{0, 0};
  ClientToScreen(top, &client);
  ASSERT_EQ(edit.top, client.y - 2 * band) << "Edit lies in the second of three rows";
  // Edit's dropdown: Undo (grayed) then Redo, from the second row's bottom edge.
  const int redo = edit.top + band + 1 + item + item / 2;
  for (auto [px, py] : {std::pair{edit.left + 1, edit.top + 3}, std::pair{edit.left + 10, redo}}) {
    UiInjectMouseMove(px, py);
    UiInjectMouseButton(VK_LBUTTON, true);
    UiInjectMouseButton(VK_LBUTTON, false);
  }
  Pump();
  EXPECT_EQ(Commands(top), (std::vector<std::pair<WORD, WORD>>{{kRedo, 0}}));
}

TEST_F(MenuTest, PopupMenuWithTheScriptsChoice) {
  HWND top = MakeFramed();
  HMENU bar = GetMenu(top);
  HMENU file = GetSubMenu(bar, 0);
  std::vector<UiModalLoop> seen;
  UINT pick = kSave;
  UiSetModalScript([&](UiModalLoop& loop) {
    seen.push_back(loop);
    if (loop.kind != UiModalKind::PopupMenu) return false;
    loop.pick = pick;
    return true;
  });
  EXPECT_TRUE(TrackPopupMenu(file, TPM_RIGHTBUTTON, 300, 200, 0, top, nullptr));
  Pump();
  EXPECT_EQ(Commands(top), (std::vector<std::pair<WORD, WORD>>{{kSave, 0}}));
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].menu, file);
  EXPECT_EQ(seen[0].owner, top);
  // A grayed item and no choice send nothing; TPM_RETURNCMD hands the id back.
  Log().clear();
  pick = kMenuOpen;
  EXPECT_FALSE(TrackPopupMenu(file, TPM_RIGHTBUTTON, 300, 200, 0, top, nullptr));
  pick = 0;
  EXPECT_FALSE(TrackPopupMenu(file, TPM_RIGHTBUTTON, 300, 200, 0, top, nullptr));
  pick = kMenuNew;
  EXPECT_EQ(TrackPopupMenu(file, TPM_RETURNCMD, 300, 200, 0, top, nullptr), static_cast<BOOL>(kMenuNew));
  Pump();
  EXPECT_TRUE(Commands(top).empty());
}

TEST_F(MenuTest, PopupMenuDrivenByQueuedInput) {
  HWND top = MakeFramed();
  HMENU file = GetSubMenu(GetMenu(top), 0);
  // Down selects New, then Open (grayed, but it may be selected), then Save past the
  // separator.
  UiInjectKeyPress(top, VK_DOWN);
  UiInjectKeyPress(top, VK_DOWN);
  UiInjectKeyPress(top, VK_DOWN);
  UiInjectKeyPress(top, VK_RETURN);
  EXPECT_TRUE(TrackPopupMenu(file, TPM_RIGHTBUTTON, 300, 200, 0, top, nullptr));
  Pump();
  EXPECT_EQ(Commands(top), (std::vector<std::pair<WORD, WORD>>{{kSave, 0}}));
  // The owner heard of the loop and could set the popup's items up before it showed.
  std::vector<UINT> notes;
  for (const uitest::Seen& s : Log()) {
    if (s.hwnd != top) continue;
    if (s.message == WM_ENTERMENULOOP || s.message == WM_INITMENU || s.message == WM_EXITMENULOOP) {
      notes.push_back(s.message);
    }
    if (s.message == WM_INITMENUPOPUP && reinterpret_cast<HMENU>(s.wParam) == file) notes.push_back(s.message);
  }
  EXPECT_EQ(notes, (std::vector<UINT>{WM_ENTERMENULOOP, WM_INITMENU, WM_INITMENUPOPUP, WM_EXITMENULOOP}));
  // The right button picks with TPM_RIGHTBUTTON: the second row, grayed, gives nothing;
  // the first gives New. Without input the popup is dismissed.
  const int item = UiMenuItemHeight();
  for (auto [row, expected] : {std::pair{1, 0u}, std::pair{0, kMenuNew}}) {
    Log().clear();
    UiInjectMouseMove(320, 200 + 1 + row * item + item / 2);
    UiInjectMouseButton(VK_RBUTTON, true);
    UiInjectMouseButton(VK_RBUTTON, false);
    EXPECT_EQ(TrackPopupMenu(file, TPM_RIGHTBUTTON | TPM_RETURNCMD, 300, 200, 0, top, nullptr),
              static_cast<BOOL>(expected));
  }
  EXPECT_FALSE(TrackPopupMenu(file, 0, 300, 200, 0, top, nullptr));
  RECT r{};
  EXPECT_FALSE(GetMenuItemRect(nullptr, file, 0, &r));  // no longer shown
}

TEST_F(MenuTest, AnUnexpectedModalLoopIsRecordedAndClosed) {
  HWND top = MakeFramed();
  UiSetModalScript([](UiModalLoop&) { return false; });
  EXPECT_FALSE(TrackPopupMenu(GetSubMenu(GetMenu(top), 0), 0, 10, 10, 0, top, nullptr));
  EXPECT_EQ(MessageBoxA(top, "text", "caption", MB_YESNO), IDCANCEL);
  std::vector<std::string> failures = UiTakeModalScriptFailures();
  ASSERT_EQ(failures.size(), 2u);
  EXPECT_EQ(failures[0], "unexpected popup menu");
  EXPECT_EQ(failures[1], "unexpected message box \"caption\"");
}

// Dialogs by template id, message boxes and the file chooser each reach the script
// with their kind, on the loop's thread, once the window is ready.
INT_PTR NameProc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    SetWindowLongPtrA(dlg, DWLP_USER, lParam);
    return TRUE;
  }
  if (message == WM_COMMAND && LOWORD(wParam) == IDOK) {
    auto* out = reinterpret_cast<std::string*>(GetWindowLongPtrA(dlg, DWLP_USER));
    char text[64];
    GetDlgItemTextA(dlg, 1003, text, sizeof text);
    *out = text;
    EndDialog(dlg, IDOK);
    return TRUE;
  }
  return FALSE;
}

TEST_F(MenuTest, TheScriptDrivesDialogsAndBoxes) {
  static const UiDialogItem items[] = {
      {"Edit", "", 1003, WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, 10, 10, 80, 12},
      {"Button", "OK", IDOK, WS_CHILD | WS_VISIBLE | BS_DEFPUSHBUTTON, 0, 10, 30, 50, 14},
  };
  static const UiDialogTemplate dialogs[] = {
      {104, WS_POPUP | WS_CAPTION, 0, 0, 0, 100, 50, "Name", "ＭＳ Ｐゴシック", 9, items, 2}};
  static const UiResourceModule module{dialogs, 1, nullptr, 0};
  UiRegisterResources(nullptr, &module);
  HWND top = MakeFramed();
  std::vector<std::pair<UiModalKind, WORD>> seen;
  UiSetModalScript([&](UiModalLoop& loop) {
    seen.emplace_back(loop.kind, loop.templateId);
    if (loop.kind == UiModalKind::Dialog && loop.templateId == 104) {
      UiModalSetText(loop.window, 1003, "ソード");
      UiModalPress(loop.window, IDOK);
      return true;
    }
    if (loop.kind == UiModalKind::MessageBox) {
      UiModalPress(loop.window, IDNO);
      return true;
    }
    return false;
  });
  std::string name;
  EXPECT_EQ(DialogBoxParamA(nullptr, MAKEINTRESOURCEA(104), top, &NameProc, reinterpret_cast<LPARAM>(&name)), IDOK);
  EXPECT_EQ(name, "ソード");
  EXPECT_EQ(MessageBoxA(top, "Save?", "Quit", MB_YESNOCANCEL), IDNO);
  EXPECT_EQ(seen,
            (std::vector<std::pair<UiModalKind, WORD>>{{UiModalKind::Dialog, 104}, {UiModalKind::MessageBox, 0}}));
  UiRegisterResources(nullptr, nullptr);
}

TEST_F(MenuTest, AcceleratorsBecomeCommandsWithHighWordOne) {
  const ACCEL entries[] = {
      {FVIRTKEY | FCONTROL, 'N', 1},
      {FVIRTKEY, VK_F5, 2},
      {FVIRTKEY, VK_DELETE, 3},
      {FVIRTKEY | FCONTROL | FSHIFT, 'Z', 4},
      {FVIRTKEY | FALT, 'X', 5},
      {FVIRTKEY, VK_F5, 6},  // the same key again: the first entry wins
      {0, 'a', 7},           // a typed character
  };
  HACCEL table = CreateAcceleratorTableA(entries, 7);
  ASSERT_TRUE(table);
  HWND top = MakeFramed();
  struct Case {
    const char* name;
    std::vector<int> held;
    int vk;
    std::vector<std::pair<WORD, WORD>> expected;
  };
  const Case cases[] = {
      {"Ctrl+N", {VK_CONTROL}, 'N', {{1, 1}}},
      {"N alone", {}, 'N', {}},
      {"Ctrl+Shift+N", {VK_CONTROL, VK_SHIFT}, 'N', {}},
      {"F5", {}, VK_F5, {{2, 1}}},
      {"Delete", {}, VK_DELETE, {{3, 1}}},
      {"Ctrl+Shift+Z", {VK_CONTROL, VK_SHIFT}, 'Z', {{4, 1}}},
      {"Ctrl+Z", {VK_CONTROL}, 'Z', {}},
      {"Alt+X", {VK_MENU}, 'X', {{5, 1}}},
      {"typed a", {}, 'A', {{7, 1}}},
  };
  for (const Case& c : cases) {
    Log().clear();
    for (int vk : c.held) UiInjectKey(top, vk, true);
    UiInjectKeyPress(top, c.vk);
    for (int vk : c.held) UiInjectKey(top, vk, false);
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (TranslateAcceleratorA(top, table, &msg)) continue;
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
    EXPECT_EQ(Commands(top), c.expected) << c.name;
  }
  MSG none{top, WM_KEYDOWN, VK_F5, 0, 0, {}};
  EXPECT_TRUE(DestroyAcceleratorTable(table));
  EXPECT_EQ(TranslateAcceleratorA(top, table, &none), 0);
  EXPECT_FALSE(DestroyAcceleratorTable(table));
}

}  // namespace
