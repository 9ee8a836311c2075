// The click that closes a menu, on the real editor under Xvfb with twm and XTest input:
// every road by which a click closes a menu (the stage window's and the world map's bar
// menus, a submenu of a bar menu, the popup menus of a palette, of the world map and of a
// dialog's list), with either button, on the stage's view, a palette, the world map's view
// and its event palette, a dialog and the menu's own bar item. The click is the menu's, its
// press and its release: the menu closes, the window under the pointer shows what it
// showed before, and no window opened or went.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

// Xlib's macros last.
#include "editor/app/xvfb/editor_display.h"

using namespace editor_display;

namespace {

std::string U8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

// The menus a click closes, each opened as a person opens it.
enum class eMenu {
  StageFile,      // the stage window's ファイル, Alt+F
  StageSubmenu,   // 編集 > パレット変更, Alt+E then P: two levels
  PalettePopup,   // a right click on an entry of the common block palette in its menu mode
  ListPopup,      // a right click on a record of the database window's list
  MapFile,        // the world map's ファイル, Alt+F
  MapSubmenuBar,  // the world map's パレット変更, Alt+P
  MapPopup,       // a right click on the world map's view in its event mode
};

// Where the click lands.
enum class eTarget {
  StageView,     // a cell of the stage window's view (the left button paints there)
  Palette,       // an entry of the stage's block palette (the left picks it, the right opens its menu)
  Dialog,        // a record of the database window's list
  MapView,       // a cell of the world map's view (the left places an event and opens its dialog)
  EventPalette,  // a check box of the world map's event palette
  OwnBarItem,    // the bar item whose menu is open
};

struct sRoad {
  eMenu menu;
  eTarget target;
  unsigned button;  // 1 left, 3 right
};

const char* NameOf(eMenu m) {
  switch (m) {
    case eMenu::StageFile:
      return "the stage window's file menu";
    case eMenu::StageSubmenu:
      return "a submenu of the stage window's edit menu";
    case eMenu::PalettePopup:
      return "a palette's popup menu";
    case eMenu::ListPopup:
      return "the popup menu of the database window's list";
    case eMenu::MapFile:
      return "the world map's file menu";
    case eMenu::MapSubmenuBar:
      return "the world map's palette menu";
    case eMenu::MapPopup:
      return "the world map's popup menu";
  }
  return "";
}

const char* NameOf(eTarget t) {
  switch (t) {
    case eTarget::StageView:
      return "the stage's view";
    case eTarget::Palette:
      return "a palette";
    case eTarget::Dialog:
      return "a dialog";
    case eTarget::MapView:
      return "the world map's view";
    case eTarget::EventPalette:
      return "the event palette";
    case eTarget::OwnBarItem:
      return "the menu's own bar item";
  }
  return "";
}

// Every road, in the order the windows they need come: the stage window with its palettes,
// then the database window over it, then the world map in its event mode.
const sRoad kRoads[] = {
    {eMenu::StageFile, eTarget::StageView, 1},    {eMenu::StageFile, eTarget::StageView, 3},
    {eMenu::StageSubmenu, eTarget::StageView, 1}, {eMenu::StageSubmenu, eTarget::StageView, 3},
    {eMenu::PalettePopup, eTarget::StageView, 1}, {eMenu::PalettePopup, eTarget::StageView, 3},
    {eMenu::StageFile, eTarget::OwnBarItem, 1},   {eMenu::StageFile, eTarget::Palette, 1},
    {eMenu::StageFile, eTarget::Palette, 3},      {eMenu::StageSubmenu, eTarget::Palette, 1},
    {eMenu::PalettePopup, eTarget::Palette, 1},   {eMenu::PalettePopup, eTarget::Palette, 3},
    {eMenu::ListPopup, eTarget::Dialog, 1},       {eMenu::ListPopup, eTarget::Dialog, 3},
    {eMenu::MapFile, eTarget::MapView, 1},        {eMenu::MapFile, eTarget::MapView, 3},
    {eMenu::MapSubmenuBar, eTarget::MapView, 1},  {eMenu::MapPopup, eTarget::MapView, 1},
    {eMenu::MapPopup, eTarget::MapView, 3},       {eMenu::MapFile, eTarget::EventPalette, 1},
    {eMenu::MapPopup, eTarget::EventPalette, 1},  {eMenu::MapFile, eTarget::OwnBarItem, 1},
};

// A rectangle of the screen.
struct sArea {
  int x = 0, y = 0, width = 0, height = 0;
  bool Holds(int px, int py) const { return px >= x && px < x + width && py >= y && py < y + height; }
};

// The frames the views draw at the pointer (the pen's, a selection's): where the pointer
// went is not what the click did.
constexpr std::uint32_t kPointerFrames[] = {0xFF0080, 0x8000FF};

bool PointerFrame(std::uint32_t c) {
  return std::find(std::begin(kPointerFrames), std::end(kPointerFrames), c) != std::end(kPointerFrames);
}

// The dots of an area that differ between two shots, the pointer's frames left out.
int Changed(const xtest::Shot& a, const xtest::Shot& b, const sArea& area) {
  int changed = 0;
  for (int y = area.y; y < area.y + area.height; ++y) {
    for (int x = area.x; x < area.x + area.width; ++x) {
      const std::uint32_t ca = a.At(x, y), cb = b.At(x, y);
      if (ca != cb && !PointerFrame(ca) && !PointerFrame(cb)) ++changed;
    }
  }
  return changed;
}

class EditorMenuClicks : public EditorOnDisplay {
 protected:
  int Px(int units) const { return units * scale_ / 100; }
  // The middle of a cell of a view whose window's client area is at `at` (the menu and
  // tool bars above the view).
  std::pair<int, int> Cell(const sPlace& at, int x, int y) const {
    return {at.x + Px(32) * x + Px(16), at.y + Px(48) + Px(32) * y + Px(16)};
  }
  // The pointer's rest between the roads, on the bare desktop.
  void Rest() { xtest::MoveTo(display_, restX_, restY_); }
  // Alt and a bar menu's letter, then more keys, in a window given the keyboard.
  void BarKeys(Window window, KeySym menu, const std::vector<KeySym>& more) {
    Point(window);
    ASSERT_TRUE(WaitUntil(10000, [&] { return HasKeyboard(window); })) << "the window did not take the keyboard";
    xtest::Key(display_, XK_Alt_L, true);
    xtest::Tap(display_, menu, 60);
    xtest::Key(display_, XK_Alt_L, false);
    ASSERT_TRUE(WaitUntil(10000, [&] { return !Menus().empty(); })) << "Alt dropped no menu";
    for (KeySym k : more) xtest::Tap(display_, k, 60);
  }
  // Opens the road's menu: the levels it shows.
  size_t Open(eMenu menu) {
    switch (menu) {
      case eMenu::StageFile:
        BarKeys(stage_.window, XK_f, {});
        return 1;
      case eMenu::StageSubmenu:
        BarKeys(stage_.window, XK_e, {XK_p});
        return 2;
      case eMenu::MapFile:
        BarKeys(map_.window, XK_f, {});
        return 1;
      case eMenu::MapSubmenuBar:
        BarKeys(map_.window, XK_p, {});
        return 1;
      case eMenu::PalettePopup:
        xtest::Click(display_, common_.x + Px(48), common_.y + Px(70), 3);
        return 1;
      case eMenu::ListPopup:
        xtest::Click(display_, listX_, listY_, 3);
        return 1;
      case eMenu::MapPopup: {
        const auto [x, y] = Cell(map_, 2, 2);
        xtest::Click(display_, x, y, 3);
        return 1;
      }
    }
    return 0;
  }
  // Where the click lands, and the area that shows what it did there.
  std::pair<int, int> Target(eMenu menu, eTarget target, sArea& area) {
    switch (target) {
      case eTarget::StageView:
      case eTarget::MapView: {
        const sPlace& view = target == eTarget::StageView ? stage_ : map_;
        // A cell of its own for each road, where the stage and the map hold nothing.
        const auto [x, y] = Cell(view, 13 + walked_ % 6, 4 + walked_ / 6 % 5);
        area = {x - Px(16), y - Px(16), Px(32), Px(32)};
        return {x, y};
      }
      case eTarget::Palette:
        area = {own_.x, own_.y + Px(48), own_.width, own_.height - Px(48)};
        return {own_.x + Px(16), own_.y + Px(70)};
      case eTarget::EventPalette:
        // The label of its second check box, and the box, which a click there checks (the
        // focus mark around the label is where the keyboard went, not what the click did).
        area = {events_.x + Px(10), events_.y + Px(27), Px(16), Px(14)};
        return {events_.x + Px(60), events_.y + Px(34)};
      case eTarget::Dialog: {
        // A record three rows below the one clicked for the menu, left of the menu (which
        // opens right of the right click): a click there highlights it. The row highlighted
        // before shows the list's focus, which follows the keyboard, not the click. So does
        // the list's frame, which the area leaves out (the list's place is reckoned from the
        // dialog's units, a few dots out): the pointer's rest on the desktop between the
        // roads takes the keyboard from the window (the window manager's focus follows the
        // pointer), and the click that opens the menu gives it back.
        const int y = listY_ + Px(3 * 13);
        area = {list_.x + Px(6), y - Px(4), list_.width - Px(12), Px(8)};
        return {list_.x + Px(12), y};
      }
      case eTarget::OwnBarItem: {
        const sPlace& window = menu == eMenu::StageFile ? stage_ : map_;
        area = {window.x, window.y, window.width, Px(48)};
        return {window.x + Px(12), window.y + Px(9)};
      }
    }
    return {0, 0};
  }
  // A road: the menu opened, the click, the menu closed, and nothing else changed.
  void Walk(const sRoad& road) {
    SCOPED_TRACE(std::string(NameOf(road.menu)) + ", the " + (road.button == 1 ? "left" : "right") + " button on " +
                 NameOf(road.target));
    Rest();
    xtest::Shot before;
    ASSERT_TRUE(xtest::WaitForStillShot(display_, before, 10000)) << "the screen did not hold still";
    const std::vector<Window> others = Others();
    const size_t levels = Open(road.menu);
    if (HasFatalFailure()) return;
    std::vector<xwin::TopWindow> shown;
    ASSERT_TRUE(WaitUntil(10000, [&] { return (shown = Menus()).size() == levels; })) << shown.size() << " menus shown";
    sArea area;
    const auto [x, y] = Target(road.menu, road.target, area);
    for (const xwin::TopWindow& m : shown) {
      ASSERT_FALSE((sArea{m.x, m.y, m.width, m.height}.Holds(x, y))) << "the menu covers the place of the click";
    }
    xtest::Click(display_, x, y, road.button);
    EXPECT_TRUE(WaitUntil(10000, [&] { return Menus().empty(); })) << "the click did not close the menu";
    Rest();
    xtest::Shot after;
    EXPECT_TRUE(xtest::WaitForStillShot(display_, after, 10000)) << "the screen did not hold still";
    EXPECT_EQ(Changed(before, after, area), 0) << "the window under the click acted on it";
    EXPECT_TRUE(Menus().empty()) << "a menu opened";
    EXPECT_EQ(Others(), others) << "a window opened or went";
    // Whatever opened goes, for the next road.
    WaitUntil(20000, [&] {
      if (Menus().empty() && Others() == others) return true;
      xtest::Focus(display_, home_);
      for (const Window w : Others()) {
        if (std::find(others.begin(), others.end(), w) == others.end()) xtest::Focus(display_, w);
      }
      xtest::Tap(display_, XK_Escape, 30);
      return WaitUntil(1000, [&] { return Menus().empty() && Others() == others; });
    });
  }
  void WalkRoads(eMenu first, eMenu last) {
    for (const sRoad& road : kRoads) {
      if (road.menu < first || road.menu > last) continue;
      Walk(road);
      ++walked_;
      if (HasFatalFailure()) return;
    }
  }
  void Roads(int scale) {
    scale_ = scale;
    const Window stage = StartEditor({"QM_UI_SCALE=" + std::to_string(scale)});
    ASSERT_NE(stage, 0u);
    ASSERT_TRUE(xtest::BareDesktopPoint(display_, restX_, restY_)) << "no bare desktop";
    ASSERT_TRUE(SettledPlaceOf(display_, StageTitle(), stage_));
    ASSERT_TRUE(SettledPlaceOf(display_, kCommonBlocks, common_));
    ASSERT_TRUE(SettledPlaceOf(display_, kStageBlocks, own_));
    home_ = stage;
    // The palettes' right-click menu mode: the last button of their tool bars (the palettes
    // share it).
    xtest::Shot shot;
    const int modeX = common_.x + Px(5 * 23 + 8 + 23 + 11), modeY = common_.y + Px(38);
    xtest::TakeShot(display_, shot);
    const std::vector<std::uint32_t> unpressed = Spot(shot, modeX, modeY);
    xtest::Click(display_, modeX, modeY);
    ASSERT_TRUE(xtest::WaitForShot(display_, shot, 10000, [&](const xtest::Shot& s) {
      return Spot(s, modeX, modeY) != unpressed;
    })) << "the menu mode's button did not show pressed";
    // The common palette's second entry picked (a block): a click on the stage's view
    // paints it.
    xtest::Click(display_, common_.x + Px(48), common_.y + Px(70));
    WalkRoads(eMenu::StageFile, eMenu::PalettePopup);
    if (HasFatalFailure()) return;

    // The database window on its first page, and its record list (7, 7, 120 x 214 units).
    sPlace sheet;
    OpenDatabaseWindow(stage, sheet);
    if (HasFatalFailure()) return;
    const sSheetLayout layout{scale, 251};
    const auto [lx, ly] = layout.Control(sheet, 7, 7, 120, 214);
    const auto [left, top] = layout.Control(sheet, 7, 7, 0, 0);
    listX_ = lx;
    listY_ = top + Px(8);
    list_ = {left, top, 2 * (lx - left), 2 * (ly - top)};
    home_ = sheet.window;
    WalkRoads(eMenu::ListPopup, eMenu::ListPopup);
    if (HasFatalFailure()) return;
    const std::string database = U8(u8"データベース");
    ASSERT_TRUE(Answer(database, XK_Escape)) << "the database window did not close";
    // The stage window, iconified while the database window was open, shows again as a new
    // window of the display: the keys go to that one.
    const Window stageAgain = Awaited(StageTitle());
    ASSERT_NE(stageAgain, 0u);

    // The world map in its event mode.
    const std::string title = U8(u8"ワールドマップ"), events = U8(u8"イベントパレット");
    MenuCommand(stageAgain, XK_p, XK_w);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(WaitUntil(30000, [&] { return Shown(title) && !Shown(StageTitle()); })) << Errors(errors_);
    ASSERT_TRUE(SettledPlaceOf(display_, title, map_));
    home_ = map_.window;
    MenuCommand(map_.window, XK_p, XK_e);  // パレット変更, イベント
    if (HasFatalFailure()) return;
    ASSERT_NE(Awaited(events), 0u);
    ASSERT_TRUE(SettledPlaceOf(display_, events, events_));
    WalkRoads(eMenu::MapFile, eMenu::MapPopup);
  }

  int scale_ = 100;
  int walked_ = 0;
  int restX_ = 0, restY_ = 0;
  int listX_ = 0, listY_ = 0;
  sArea list_;
  sPlace stage_, common_, own_, map_, events_;
  Window home_ = 0;  // the window of the roads walked: the keys that close what they left open go there
};

TEST_F(EditorMenuClicks, EveryClickThatClosesAMenuIsTheMenusAloneAt100) { Roads(100); }

}  // namespace
