// The common controls: tool bars (buttons, check groups, images, placement), tooltips on
// the manual clock, the status bar, and property sheets (notice order, lazy pages,
// the current page after closing, Tab within the page); push-like and multi-line buttons.
#include "platform/ui/commctrl.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "platform/gfx/dib.h"
#include "platform/host/host_windows.h"
#include "platform/ui/theme.h"
#include "platform/ui/toolbar_images.h"
#include "ui_fixture.h"

using namespace uitest;

namespace {

class CommCtrlTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    UiSetScale(100);
    top_ = Keep(MakeTop(WS_POPUP | WS_VISIBLE, 0, 0, 400, 300));
  }
  void TearDown() override {
    UiSetScale(100);
    SetManualClock(false);
    UiTest::TearDown();
  }
  HWND Child(LPCSTR cls, DWORD style, WORD id, LPCSTR text = "") {
    return CreateWindowExA(0, cls, text, WS_CHILD | WS_VISIBLE | style, 0, 0, 10, 10, top_,
                           reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), nullptr, nullptr);
  }
  // Each look copies the window's pixels into one kept buffer: a new buffer for every
  // pixel looked at would fault in the whole window's memory each time.
  std::uint32_t At(int x, int y) {
    int w = 0, h = 0;
    if (!UiGetWindowSurface(top_, shot_, w, h) || x < 0 || y < 0 || x >= w || y >= h) return 0xDEADBEEF;
    return shot_[static_cast<size_t>(y) * w + x] & 0xFFFFFF;
  }
  static RECT OnScreen(HWND hwnd) {
    RECT r{};
    GetWindowRect(hwnd, &r);
    return r;
  }
  static RECT WindowIn(HWND hwnd, HWND parent) {
    RECT r{};
    GetWindowRect(hwnd, &r);
    POINT p[2] = {{r.left, r.top}, {r.right, r.bottom}};
    ScreenToClient(parent, &p[0]);
    ScreenToClient(parent, &p[1]);
    return RECT{p[0].x, p[0].y, p[1].x, p[1].y};
  }
  HWND top_ = nullptr;
  std::vector<std::uint32_t> shot_;
};

// ---- tool bar ----

constexpr int kNew = 40079, kOpen = 40074, kPen = 40044, kLine = 40045, kRect = 40046, kPlay = 40081;

TBBUTTON Button(int image, int id, BYTE style, BYTE state = TBSTATE_ENABLED) {
  TBBUTTON b{};
  b.iBitmap = image;
  b.idCommand = id;
  b.fsState = state;
  b.fsStyle = style;
  return b;
}

// A tool bar as the editor builds one: standard images, then a strip of three from a
// bitmap, each button added alone.
HWND MakeToolbar(HWND parent, HBITMAP strip, DWORD style = 0) {
  HWND tb = CreateWindowExA(0, TOOLBARCLASSNAMEA, "", WS_CHILD | WS_VISIBLE | TBSTYLE_TOOLTIPS | style, 0, 0, 0, 0,
                            parent, reinterpret_cast<HMENU>(124), nullptr, nullptr);
  SendMessageA(tb, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
  TBADDBITMAP std{HINST_COMMCTRL, IDB_STD_SMALL_COLOR};
  auto first = static_cast<int>(SendMessageA(tb, TB_ADDBITMAP, 0, reinterpret_cast<LPARAM>(&std)));
  TBADDBITMAP own{nullptr, reinterpret_cast<UINT_PTR>(strip)};
  auto firstOwn = static_cast<int>(SendMessageA(tb, TB_ADDBITMAP, 3, reinterpret_cast<LPARAM>(&own)));
  const TBBUTTON buttons[] = {
      Button(first + STD_FILENEW, kNew, TBSTYLE_BUTTON),
      Button(first + STD_FILEOPEN, kOpen, TBSTYLE_BUTTON),
      Button(0, 0, TBSTYLE_SEP),
      Button(firstOwn + 0, kPen, TBSTYLE_CHECKGROUP),
      Button(firstOwn + 1, kLine, TBSTYLE_CHECKGROUP),
      Button(firstOwn + 2, kRect, TBSTYLE_CHECKGROUP),
      Button(0, 0, TBSTYLE_SEP),
      Button(first + STD_DELETE, kPlay, TBSTYLE_BUTTON, 0),  // disabled
  };
  for (const TBBUTTON& b : buttons) SendMessageA(tb, TB_ADDBUTTONSA, 1, reinterpret_cast<LPARAM>(&b));
  return tb;
}

void ClickButton(HWND tb, int index) {
  RECT r{};
  SendMessageA(tb, TB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r));
  LPARAM at = MAKELPARAM(static_cast<WORD>((r.left + r.right) / 2), static_cast<WORD>((r.top + r.bottom) / 2));
  SendMessageA(tb, WM_LBUTTONDOWN, MK_LBUTTON, at);
  SendMessageA(tb, WM_LBUTTONUP, 0, at);
}

HBITMAP RedStrip() {
  HBITMAP strip = DibCreate(48, 15, 24);
  for (int y = 0; y < 15; ++y) {
    for (int x = 0; x < 48; ++x) {
      BYTE* p = strip->TopRow(y) + x * 3;
      // Image n: a grey background (shown as the bar's face) around a square of 0x10 * (n + 1) red.
      bool inside = x % 16 >= 4 && x % 16 < 12 && y >= 4 && y < 11;
      p[0] = inside ? 0 : 0xC0;
      p[1] = inside ? 0 : 0xC0;
      p[2] = inside ? static_cast<BYTE>(0x10 * (x / 16 + 1)) : 0xC0;
    }
  }
  return strip;
}

TEST_F(CommCtrlTest, ToolbarImagesRectanglesAndPlacement) {
  HBITMAP strip = RedStrip();
  HWND tb = MakeToolbar(top_, strip);
  EXPECT_EQ(SendMessageA(tb, TB_BUTTONCOUNT, 0, 0), 8);
  // The standard list comes first (15 images), the strip's after it; a missing bitmap adds nothing.
  TBBUTTON b{};
  ASSERT_TRUE(SendMessageA(tb, TB_GETBUTTON, 1, reinterpret_cast<LPARAM>(&b)));
  EXPECT_EQ(b.iBitmap, STD_FILEOPEN);
  ASSERT_TRUE(SendMessageA(tb, TB_GETBUTTON, 4, reinterpret_cast<LPARAM>(&b)));
  EXPECT_EQ(b.iBitmap, STD_IMAGE_COUNT + 1);
  TBADDBITMAP none{nullptr, 0};
  EXPECT_EQ(SendMessageA(tb, TB_ADDBITMAP, 2, reinterpret_cast<LPARAM>(&none)), -1);

  // Buttons 23 x 22 from the left, separators 8 wide; nothing past the last button.
  struct Case {
    int scale, index;
    RECT rect;
  };
  for (const Case& c : {Case{100, 0, {0, 2, 23, 24}}, Case{100, 2, {46, 2, 54, 24}}, Case{100, 3, {54, 2, 77, 24}},
                        Case{200, 3, {108, 4, 154, 48}}}) {
    UiSetScale(c.scale);
    RECT r{};
    ASSERT_TRUE(SendMessageA(tb, TB_GETITEMRECT, static_cast<WPARAM>(c.index), reinterpret_cast<LPARAM>(&r)));
    EXPECT_EQ(r.left, c.rect.left) << c.scale << " " << c.index;
    EXPECT_EQ(r.top, c.rect.top);
    EXPECT_EQ(r.right, c.rect.right);
    EXPECT_EQ(r.bottom, c.rect.bottom);
    // The parent passes WM_SIZE on: the bar spans the top in its height.
    SetWindowPos(top_, nullptr, 0, 0, 300 + c.index, 200, SWP_NOMOVE | SWP_NOZORDER);
    SendMessageA(tb, WM_SIZE, 0, 0);
    RECT placed = WindowIn(tb, top_);
    EXPECT_EQ(placed.left, 0);
    EXPECT_EQ(placed.top, 0);
    EXPECT_EQ(placed.right, 300 + c.index);
    EXPECT_EQ(placed.bottom, 28 * c.scale / 100);
  }
  UiSetScale(100);
  RECT r{};
  EXPECT_FALSE(SendMessageA(tb, TB_GETITEMRECT, 8, reinterpret_cast<LPARAM>(&r)));

  // The images are drawn where their buttons are: "open" (standard image 7) on button 1,
  // the strip's second image (its grey left as the bar's face) on button 4.
  UiRedrawNow(top_);
  std::vector<std::uint32_t> open = ui::StdToolbarImage(STD_FILEOPEN);
  int ox = 23 + 3, oy = 2 + 3;  // the 16 x 15 image centred in the 23 x 22 button
  int matched = 0;
  for (int y = 0; y < 15; ++y) {
    for (int x = 0; x < 16; ++x) {
      std::uint32_t p = open[static_cast<size_t>(y) * 16 + x];
      if ((p >> 24) && At(ox + x, oy + y) == (p & 0xFFFFFF)) ++matched;
      if ((p >> 24) == 0) {
        EXPECT_EQ(At(ox + x, oy + y), ui::kFace) << x << "," << y;
      }
    }
  }
  EXPECT_GT(matched, 40);
  EXPECT_EQ(At(77 + 3 + 8, 2 + 3 + 7), 0x200000u);
  EXPECT_EQ(At(77 + 3 + 1, 2 + 3 + 1), ui::kFace);
  DeleteObject(strip);
}

// A wrapping bar in a narrow parent: the button that would cross the right edge starts
// the next row, one bar height lower; a separator that would begin a row takes no room;
// the bar grows by its rows and a click reaches a button of a lower row.
TEST_F(CommCtrlTest, AWrappingToolbarBreaksIntoRowsAtItsParentsWidth) {
  HBITMAP strip = RedStrip();
  HWND tb = MakeToolbar(top_, strip, TBSTYLE_WRAPABLE);
  RECT client{};
  GetClientRect(top_, &client);
  const LONG frameW = [&] {
    RECT w{};
    GetWindowRect(top_, &w);
    return (w.right - w.left) - client.right;
  }();
  struct Case {
    int scale, width, rows, index;
    RECT rect;
  };
  // Buttons are 23 wide and separators 8 at 100 %: 23 23 | 23 23 23 | 23.
  for (const Case& c : {Case{100, 400, 1, 5, {100, 2, 123, 24}}, Case{100, 100, 2, 5, {0, 30, 23, 52}},
                        Case{100, 100, 2, 7, {31, 30, 54, 52}}, Case{100, 46, 4, 3, {0, 30, 23, 52}},
                        Case{100, 46, 4, 7, {0, 86, 23, 108}}, Case{200, 200, 2, 5, {0, 60, 46, 104}}}) {
    UiSetScale(c.scale);
    SetWindowPos(top_, nullptr, 0, 0, c.width + frameW, 200, SWP_NOMOVE | SWP_NOZORDER);
    SendMessageA(tb, TB_AUTOSIZE, 0, 0);
    EXPECT_EQ(SendMessageA(tb, TB_GETROWS, 0, 0), c.rows) << c.scale << " " << c.width;
    RECT r{};
    ASSERT_TRUE(SendMessageA(tb, TB_GETITEMRECT, static_cast<WPARAM>(c.index), reinterpret_cast<LPARAM>(&r)));
    EXPECT_EQ(r.left, c.rect.left) << c.scale << " " << c.width << " " << c.index;
    EXPECT_EQ(r.top, c.rect.top);
    EXPECT_EQ(r.right, c.rect.right);
    EXPECT_EQ(r.bottom, c.rect.bottom);
    EXPECT_EQ(WindowIn(tb, top_).bottom, c.rows * 28 * c.scale / 100);
  }
  UiSetScale(100);
  SetWindowPos(top_, nullptr, 0, 0, 100 + frameW, 200, SWP_NOMOVE | SWP_NOZORDER);
  SendMessageA(tb, TB_AUTOSIZE, 0, 0);
  ClickButton(tb, 5);
  EXPECT_NE(SendMessageA(tb, TB_ISBUTTONCHECKED, kRect, 0), 0);
  DeleteObject(strip);
}

TEST_F(CommCtrlTest, ToolbarClicksCheckGroupsAndDisabledButtons) {
  HBITMAP strip = RedStrip();
  HWND tb = MakeToolbar(top_, strip);
  auto commands = [&] {
    std::vector<WPARAM> out;
    for (const Seen& s : Log()) {
      if (s.hwnd == top_ && s.message == WM_COMMAND && reinterpret_cast<HWND>(s.lParam) == tb) out.push_back(s.wParam);
    }
    return out;
  };
  auto checked = [&](int id) { return SendMessageA(tb, TB_ISBUTTONCHECKED, static_cast<WPARAM>(id), 0) != 0; };
  Log().clear();
  ClickButton(tb, 0);
  ClickButton(tb, 4);
  ClickButton(tb, 7);  // disabled: nothing
  ClickButton(tb, 2);  // a separator: nothing
  EXPECT_EQ(commands(), (std::vector<WPARAM>{MAKEWPARAM(kNew, 0), MAKEWPARAM(kLine, 0)}));
  EXPECT_TRUE(checked(kLine));
  EXPECT_FALSE(checked(kNew));

  // One button of a group at a time, whether the user or the program checks it; a
  // second click leaves it checked.
  ClickButton(tb, 3);
  EXPECT_TRUE(checked(kPen));
  EXPECT_FALSE(checked(kLine));
  ClickButton(tb, 3);
  EXPECT_TRUE(checked(kPen));
  SendMessageA(tb, TB_CHECKBUTTON, kRect, MAKELONG(TRUE, 0));
  EXPECT_EQ(std::make_tuple(checked(kPen), checked(kLine), checked(kRect)), std::make_tuple(false, false, true));
  SendMessageA(tb, TB_SETSTATE, kLine, MAKELONG(TBSTATE_ENABLED | TBSTATE_CHECKED, 0));
  EXPECT_EQ(std::make_tuple(checked(kPen), checked(kLine), checked(kRect)), std::make_tuple(false, true, false));
  EXPECT_EQ(SendMessageA(tb, TB_GETSTATE, kLine, 0), TBSTATE_ENABLED | TBSTATE_CHECKED);
  EXPECT_EQ(SendMessageA(tb, TB_GETSTATE, 12345, 0), -1);

  // Enabling and disabling by command id.
  SendMessageA(tb, TB_ENABLEBUTTON, kPlay, MAKELONG(TRUE, 0));
  SendMessageA(tb, TB_ENABLEBUTTON, kNew, MAKELONG(FALSE, 0));
  EXPECT_NE(SendMessageA(tb, TB_ISBUTTONENABLED, kPlay, 0), 0);
  EXPECT_EQ(SendMessageA(tb, TB_ISBUTTONENABLED, kNew, 0), 0);
  Log().clear();
  ClickButton(tb, 0);
  ClickButton(tb, 7);
  EXPECT_EQ(commands(), (std::vector<WPARAM>{MAKEWPARAM(kPlay, 0)}));
  // A press released off the button sends nothing.
  RECT r{};
  SendMessageA(tb, TB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&r));
  SendMessageA(tb, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(static_cast<WORD>(r.left + 2), 5));
  SendMessageA(tb, WM_LBUTTONUP, 0, MAKELPARAM(static_cast<WORD>(r.right + 40), 5));
  EXPECT_EQ(commands().size(), 1u);
  DeleteObject(strip);
}

// What a person sees of a bar with two check groups side by side (the editor's palette
// bars have a pen group and a right-click group): each keeps its own check; a click in
// the empty room right of the last button does nothing; the strip's first image (index 0)
// is drawn like the others; a checked button is drawn pressed, its image a step down and
// to the right.
TEST_F(CommCtrlTest, ToolbarGroupsEmptyRoomImageZeroAndPressedButtons) {
  HBITMAP strip = RedStrip();
  HWND tb =
      CreateWindowExA(0, TOOLBARCLASSNAMEA, "", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, top_, nullptr, nullptr, nullptr);
  SendMessageA(tb, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
  TBADDBITMAP own{nullptr, reinterpret_cast<UINT_PTR>(strip)};
  ASSERT_EQ(SendMessageA(tb, TB_ADDBITMAP, 3, reinterpret_cast<LPARAM>(&own)), 0);  // its images are 0, 1, 2
  const TBBUTTON buttons[] = {
      Button(0, kPen, TBSTYLE_CHECKGROUP),  Button(1, kLine, TBSTYLE_CHECKGROUP), Button(0, 0, TBSTYLE_SEP),
      Button(2, kRect, TBSTYLE_CHECKGROUP), Button(1, kNew, TBSTYLE_CHECKGROUP),
  };
  SendMessageA(tb, TB_ADDBUTTONSA, 5, reinterpret_cast<LPARAM>(buttons));
  auto checked = [&](int id) { return SendMessageA(tb, TB_ISBUTTONCHECKED, static_cast<WPARAM>(id), 0) != 0; };
  auto checks = [&] { return std::vector<bool>{checked(kPen), checked(kLine), checked(kRect), checked(kNew)}; };
  ClickButton(tb, 1);
  EXPECT_EQ(checks(), (std::vector<bool>{false, true, false, false}));
  ClickButton(tb, 3);
  EXPECT_EQ(checks(), (std::vector<bool>{false, true, true, false}));
  ClickButton(tb, 4);
  EXPECT_EQ(checks(), (std::vector<bool>{false, true, false, true}));
  SendMessageA(tb, TB_CHECKBUTTON, kPen, MAKELONG(TRUE, 0));
  EXPECT_EQ(checks(), (std::vector<bool>{true, false, false, true}));
  ClickButton(tb, 1);
  EXPECT_EQ(checks(), (std::vector<bool>{false, true, false, true}));
  ClickButton(tb, 0);
  EXPECT_EQ(checks(), (std::vector<bool>{true, false, false, true}));

  // The room right of the last button, and its very edge, take no click.
  Log().clear();
  RECT last{};
  ASSERT_TRUE(SendMessageA(tb, TB_GETITEMRECT, 4, reinterpret_cast<LPARAM>(&last)));
  for (const LONG x : {last.right, last.right + 1, last.right + 40}) {
    const LPARAM at = MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>((last.top + last.bottom) / 2));
    SendMessageA(tb, WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageA(tb, WM_LBUTTONUP, 0, at);
  }
  for (const Seen& seen : Log()) EXPECT_NE(seen.message, static_cast<UINT>(WM_COMMAND)) << seen.wParam;
  EXPECT_EQ(checks(), (std::vector<bool>{true, false, false, true}));

  // Button 1 (image 1, 0x200000) unchecked, button 0 (image 0, 0x100000) checked.
  UiRedrawNow(top_);
  auto imageAt = [&](int index) {
    RECT r{};
    SendMessageA(tb, TB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r));
    return POINT{(r.left + r.right - 16) / 2, (r.top + r.bottom - 15) / 2};
  };
  const POINT plain = imageAt(1), pressed = imageAt(0);
  EXPECT_EQ(At(plain.x + 4, plain.y + 4), 0x200000u);  // the red square's corner
  EXPECT_EQ(At(plain.x + 1, plain.y + 1), ui::kFace);
  EXPECT_EQ(At(pressed.x + 5, pressed.y + 5), 0x100000u);  // one step down and right
  EXPECT_EQ(At(pressed.x + 4, pressed.y + 4), ui::kPressed);
  EXPECT_EQ(At(pressed.x + 1, pressed.y + 1), ui::kPressed);
  DeleteObject(strip);
}

TEST_F(CommCtrlTest, BarsFollowTheirParentInsideAChildDialog) {
  // A dialog that is not a top-level window: the bars keep to its own client area.
  const UiDialogTemplate pane{0, WS_CHILD | WS_VISIBLE, 0, 10, 10, 120, 80, nullptr, "ＭＳ Ｐゴシック", 9, nullptr, 0};
  HWND dlg = CreateDialogIndirectParamA(
      nullptr, &pane, top_, [](HWND, UINT, WPARAM, LPARAM) -> INT_PTR { return 0; }, 0);
  ASSERT_TRUE(dlg);
  HWND tb =
      CreateWindowExA(0, TOOLBARCLASSNAMEA, "", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, dlg, nullptr, nullptr, nullptr);
  HWND sb = CreateWindowExA(0, STATUSCLASSNAMEA, "", WS_CHILD | WS_VISIBLE | SBARS_SIZEGRIP, 0, 0, 0, 0, dlg, nullptr,
                            nullptr, nullptr);
  SetWindowPos(dlg, nullptr, 0, 0, 250, 150, SWP_NOMOVE | SWP_NOZORDER);
  for (HWND h : {tb, sb}) SendMessageA(h, WM_SIZE, 0, MAKELPARAM(250, 150));
  RECT t = WindowIn(tb, dlg), b = WindowIn(sb, dlg);
  EXPECT_EQ(t.left, 0);
  EXPECT_EQ(t.top, 0);
  EXPECT_EQ(t.right, 250);
  EXPECT_EQ(t.bottom, UI_TOOLBAR_HEIGHT);
  EXPECT_EQ(b.top, 150 - UI_STATUSBAR_HEIGHT);
  EXPECT_EQ(b.right, 250);
  EXPECT_EQ(b.bottom, 150);
}

// ---- tooltips ----

HWND AddTip(HWND owner, HWND tool, RECT r, LPCSTR text, DWORD style) {
  HWND tip = CreateWindowExA(0, TOOLTIPS_CLASSA, nullptr, style, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                             CW_USEDEFAULT, owner, nullptr, nullptr, nullptr);
  TOOLINFOA ti{};
  ti.cbSize = 44;
  ti.uFlags = TTF_SUBCLASS;
  ti.hwnd = tool;
  ti.uId = reinterpret_cast<UINT_PTR>(text);
  ti.rect = r;
  ti.lpszText = const_cast<LPSTR>(text);
  SendMessageA(tip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&ti));
  return tip;
}

// The mouse moved to a point of a window; the program clock moved on.
void MoveOver(HWND hwnd, int x, int y) {
  POINT p{x, y};
  ClientToScreen(hwnd, &p);
  UiInjectMouseMove(p.x, p.y);
  Pump();
}

void Wait(DWORD ms) {
  AdvanceManualClock(ms);
  Pump();
}

TEST_F(CommCtrlTest, TooltipShowsAfterTheHoverDelayAndHidesOnLeave) {
  SetManualClock(true, 1000);
  HWND tb = MakeToolbar(top_, nullptr);
  std::vector<HWND> tips;
  for (int i : {0, 1}) {
    RECT r{};
    SendMessageA(tb, TB_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&r));
    tips.push_back(Keep(AddTip(top_, tb, r, i == 0 ? "新規作成" : "開く", TTS_ALWAYSTIP)));
  }
  EXPECT_FALSE(GetWindowLongA(tips[0], GWL_STYLE) & WS_CHILD);
  auto moveTo = [&](int x, int y) { MoveOver(tb, x, y); };
  moveTo(10, 10);
  Wait(UI_TOOLTIP_DELAY - 1);
  EXPECT_FALSE(IsWindowVisible(tips[0]));
  moveTo(12, 11);  // resting within the same tool keeps the wait going
  Wait(1);
  ASSERT_TRUE(IsWindowVisible(tips[0]));
  EXPECT_FALSE(IsWindowVisible(tips[1]));
  char text[64] = {};
  GetWindowTextA(tips[0], text, sizeof text);
  EXPECT_STREQ(text, "新規作成");
  // Shown below the pointer.
  RECT tipRect{}, barRect{};
  GetWindowRect(tips[0], &tipRect);
  GetWindowRect(tb, &barRect);
  EXPECT_GT(tipRect.top, barRect.top + 11);

  // Over the next button: the first hides at once, the second after its own delay.
  moveTo(30, 10);
  EXPECT_FALSE(IsWindowVisible(tips[0]));
  Wait(UI_TOOLTIP_DELAY);
  EXPECT_TRUE(IsWindowVisible(tips[1]));
  // Leaving the bar for the parent hides it, though the bar sees no further mouse message.
  POINT away{200, 200};
  ClientToScreen(top_, &away);
  UiInjectMouseMove(away.x, away.y);
  Pump();
  Wait(200);
  EXPECT_FALSE(IsWindowVisible(tips[1]));
  Wait(UI_TOOLTIP_DELAY);
  EXPECT_FALSE(IsWindowVisible(tips[0]));
  EXPECT_FALSE(IsWindowVisible(tips[1]));
  // A press hides a tip that shows.
  moveTo(10, 10);
  Wait(UI_TOOLTIP_DELAY);
  ASSERT_TRUE(IsWindowVisible(tips[0]));
  SendMessageA(tb, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
  EXPECT_FALSE(IsWindowVisible(tips[0]));
  SendMessageA(tb, WM_LBUTTONUP, 0, MAKELPARAM(10, 10));
}

// A tip goes after its showing time (ten times the double-click time, or as set) and
// shows again only once the mouse left its tool; and goes when the host sees the pointer
// leave for a window not ours, though the tool's window sees no mouse message.
TEST_F(CommCtrlTest, TooltipGoesAfterItsTimeAndWhenThePointerLeavesOurWindows) {
  SetManualClock(true, 1000);
  HWND tb = MakeToolbar(top_, nullptr);
  RECT first{}, second{};
  SendMessageA(tb, TB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&first));
  SendMessageA(tb, TB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&second));
  HWND tip = Keep(AddTip(top_, tb, first, "上書き保存", TTS_ALWAYSTIP));
  auto moveTo = [&](int x, int y) { MoveOver(tb, x, y); };
  const DWORD autopop = 10 * GetDoubleClickTime();
  EXPECT_EQ(autopop, 5000u);
  moveTo(10, 10);
  Wait(UI_TOOLTIP_DELAY);
  ASSERT_TRUE(IsWindowVisible(tip));
  Wait(autopop - 1);
  EXPECT_TRUE(IsWindowVisible(tip));
  Wait(1);
  EXPECT_FALSE(IsWindowVisible(tip)) << "the tip outstayed its time";
  moveTo(12, 11);
  Wait(UI_TOOLTIP_DELAY);
  EXPECT_FALSE(IsWindowVisible(tip)) << "the tip came back while the mouse stayed on its tool";
  moveTo(second.left + 5, 10);
  moveTo(10, 10);
  Wait(UI_TOOLTIP_DELAY);
  EXPECT_TRUE(IsWindowVisible(tip)) << "the tip did not show again after the mouse left its tool";

  // A showing time of its own.
  SendMessageA(tip, TTM_SETDELAYTIME, TTDT_AUTOPOP, MAKELPARAM(1000, 0));
  moveTo(second.left + 5, 10);
  moveTo(10, 10);
  Wait(UI_TOOLTIP_DELAY);
  ASSERT_TRUE(IsWindowVisible(tip));
  Wait(1000);
  EXPECT_FALSE(IsWindowVisible(tip));

  // The pointer leaves the window for another program's.
  moveTo(second.left + 5, 10);
  moveTo(10, 10);
  Wait(UI_TOOLTIP_DELAY);
  ASSERT_TRUE(IsWindowVisible(tip));
  HostEvent left;
  left.kind = HostEventKind::Leave;
  left.window = static_cast<HostWindowId>(reinterpret_cast<std::uintptr_t>(top_));
  ASSERT_TRUE(HostPostEvent(left));
  Pump();
  Wait(200);
  EXPECT_FALSE(IsWindowVisible(tip)) << "the tip stayed when the pointer left";
}

TEST_F(CommCtrlTest, TooltipWithoutAlwaysTipWaitsForTheActiveWindow) {
  SetManualClock(true, 1000);
  HWND tb = MakeToolbar(top_, nullptr);
  RECT r{};
  SendMessageA(tb, TB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&r));
  HWND tip = Keep(AddTip(top_, tb, r, "新規作成", 0));
  HWND other = Keep(MakeTop(WS_POPUP | WS_VISIBLE, 500, 500, 50, 50));
  for (HWND active : {other, top_}) {
    SetActiveWindow(active);
    POINT p{5, 5};
    ClientToScreen(tb, &p);
    UiInjectMouseMove(p.x, p.y);
    Pump();
    AdvanceManualClock(UI_TOOLTIP_DELAY);
    Pump();
    EXPECT_EQ(IsWindowVisible(tip) != FALSE, active == top_);
    UiInjectMouseMove(600, 600);
    Pump();
    AdvanceManualClock(200);
    Pump();
  }
}

// ---- status bar ----

TEST_F(CommCtrlTest, StatusBarKeepsItsTextAndGripAtTheBottom) {
  for (int scale : {100, 200}) {
    UiSetScale(scale);
    HWND bar = Child(STATUSCLASSNAMEA, SBARS_SIZEGRIP, 1, "DLG_PLT");
    HWND plain = Child(STATUSCLASSNAMEA, 0, 2);
    char text[64] = {};
    EXPECT_EQ(SendMessageA(bar, SB_GETTEXTA, 0, reinterpret_cast<LPARAM>(text)), 7);
    EXPECT_STREQ(text, "DLG_PLT");
    SendMessageA(bar, SB_SETTEXTA, 0, reinterpret_cast<LPARAM>("座標 (3,4)"));
    SendMessageA(bar, SB_GETTEXTA, 0, reinterpret_cast<LPARAM>(text));
    EXPECT_STREQ(text, "座標 (3,4)");

    SetWindowPos(top_, nullptr, 0, 0, 360, 240, SWP_NOMOVE | SWP_NOZORDER);
    for (HWND h : {bar, plain}) SendMessageA(h, WM_SIZE, 0, 0);
    int height = 20 * scale / 100;
    RECT placed = WindowIn(bar, top_);
    EXPECT_EQ(placed.left, 0);
    EXPECT_EQ(placed.top, 240 - height);
    EXPECT_EQ(placed.right, 360);
    EXPECT_EQ(placed.bottom, 240);

    // The grip's dots fill the corner of the bar that has one; the other keeps its face there.
    ShowWindow(plain, SW_HIDE);
    UiRedrawNow(top_);
    auto gripDots = [&] {
      int n = 0;
      for (int y = 240 - height; y < 240; ++y) {
        for (int x = 360 - 14 * scale / 100; x < 360; ++x) n += At(x, y) == ui::kBorder;
      }
      return n;
    };
    EXPECT_GE(gripDots(), 6 * 4 * (scale / 100) * (scale / 100)) << scale;
    ShowWindow(bar, SW_HIDE);
    ShowWindow(plain, SW_SHOW);
    UiRedrawNow(top_);
    EXPECT_EQ(gripDots(), 0) << scale;
    DestroyWindow(bar);
    DestroyWindow(plain);
  }
}

TEST_F(CommCtrlTest, DraggingTheGripSizesAWindowWithASizingFrame) {
  HWND sizable = Keep(MakeTop(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 300, 200));
  for (HWND parent : {sizable, top_}) {
    HWND bar = CreateWindowExA(0, STATUSCLASSNAMEA, "", WS_CHILD | WS_VISIBLE | SBARS_SIZEGRIP, 0, 0, 0, 0, parent,
                               nullptr, nullptr, nullptr);
    SendMessageA(bar, WM_SIZE, 0, 0);
    RECT before{};
    GetWindowRect(parent, &before);
    RECT grip = OnScreen(bar);
    POINT at{grip.right - 4, grip.bottom - 4};
    UiInjectMouseMove(at.x, at.y);
    UiInjectMouseButton(VK_LBUTTON, true);
    Pump();
    UiInjectMouseMove(at.x + 40, at.y + 30);
    Pump();
    UiInjectMouseButton(VK_LBUTTON, false);
    Pump();
    RECT after{};
    GetWindowRect(parent, &after);
    int grown = parent == sizable ? 40 : 0, taller = parent == sizable ? 30 : 0;
    EXPECT_EQ(after.right - after.left, before.right - before.left + grown);
    EXPECT_EQ(after.bottom - after.top, before.bottom - before.top + taller);
    DestroyWindow(bar);
  }
}

// ---- property sheets ----

constexpr WORD IDC_A = 100, IDC_B = 101, IDC_C = 102;
constexpr DWORD kPageTab = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
const UiDialogItem kPage0Items[] = {
    {"Edit", "", IDC_A, kPageTab, 0, 7, 7, 80, 12},
    {"Static", "ラベル", 200, WS_CHILD | WS_VISIBLE, 0, 7, 24, 80, 10},
    {"Edit", "", IDC_B, kPageTab, 0, 7, 40, 80, 12},
};
const UiDialogItem kPage1Items[] = {{"Edit", "", IDC_C, kPageTab, 0, 7, 7, 80, 12}};
const UiDialogTemplate kPage0{
    501, WS_CHILD | WS_CAPTION | DS_SETFONT, 0, 0, 0, 180, 90, "全般", "ＭＳ Ｐゴシック", 9, kPage0Items, 3};
const UiDialogTemplate kPage1{
    502, WS_CHILD | WS_CAPTION | DS_SETFONT, 0, 0, 0, 160, 100, "用語", "ＭＳ Ｐゴシック", 9, kPage1Items, 1};

struct Notice {
  int page;
  UINT code;
  bool operator==(const Notice&) const = default;
};
std::vector<Notice> g_notices;
std::vector<int> g_made;     // pages in the order their windows were made
bool g_refuseLeave = false;  // pages answer PSN_KILLACTIVE with TRUE

INT_PTR PageProc(HWND hwnd, UINT message, WPARAM, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    auto* psp = reinterpret_cast<PROPSHEETPAGEA*>(lParam);
    SetWindowLongPtrA(hwnd, DWLP_USER, psp->lParam);
    g_made.push_back(static_cast<int>(psp->lParam));
    return TRUE;
  }
  if (message == WM_NOTIFY) {
    auto* nm = reinterpret_cast<NMHDR*>(lParam);
    g_notices.push_back(Notice{static_cast<int>(GetWindowLongPtrA(hwnd, DWLP_USER)), nm->code});
    SetWindowLongPtrA(hwnd, DWLP_MSGRESULT, nm->code == PSN_KILLACTIVE && g_refuseLeave ? TRUE : 0);
    return TRUE;
  }
  return FALSE;
}

int g_callbacks = 0;
int SheetCallback(HWND hwnd, UINT message, LPARAM) {
  if (message == PSCB_INITIALIZED) {
    ++g_callbacks;
    SetWindowLongA(hwnd, GWL_EXSTYLE, GetWindowLongA(hwnd, GWL_EXSTYLE) & ~static_cast<LONG>(WS_EX_CONTEXTHELP));
  }
  return 0;
}

class SheetTest : public CommCtrlTest {
 protected:
  void SetUp() override {
    CommCtrlTest::SetUp();
    g_notices.clear();
    g_made.clear();
    g_refuseLeave = false;
    g_callbacks = 0;
  }
  HWND Open() { return Open({&kPage0, &kPage1}); }
  // A modeless sheet of the pages over top_.
  HWND Open(const std::vector<const UiDialogTemplate*>& templates) {
    std::vector<HPROPSHEETPAGE> pages;
    for (size_t i = 0; i < templates.size(); ++i) {
      PROPSHEETPAGEA psp{};
      psp.dwSize = sizeof psp;
      psp.dwFlags = PSP_DLGINDIRECT;
      psp.pResource = templates[i];
      psp.pfnDlgProc = &PageProc;
      psp.lParam = static_cast<LPARAM>(i);
      pages.push_back(CreatePropertySheetPageA(&psp));
    }
    PROPSHEETHEADERA h{};
    h.dwSize = sizeof h;
    h.dwFlags = PSH_MODELESS | PSH_USECALLBACK;
    h.hwndParent = top_;
    h.nPages = static_cast<UINT>(pages.size());
    h.phpage = pages.data();
    h.pfnCallback = &SheetCallback;
    auto sheet = reinterpret_cast<HWND>(PropertySheetA(&h));
    return sheet == reinterpret_cast<HWND>(static_cast<INT_PTR>(-1)) ? nullptr : Keep(sheet);
  }
  static HWND Tab(HWND sheet) { return reinterpret_cast<HWND>(SendMessageA(sheet, PSM_GETTABCONTROL, 0, 0)); }
  static HWND CurrentPage(HWND sheet) {
    return reinterpret_cast<HWND>(SendMessageA(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
  }
  static void ClickTab(HWND sheet, int index) {
    RECT r{};
    SendMessageA(Tab(sheet), TCM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r));
    SendMessageA(Tab(sheet), WM_LBUTTONDOWN, MK_LBUTTON,
                 MAKELPARAM(static_cast<WORD>((r.left + r.right) / 2), static_cast<WORD>((r.top + r.bottom) / 2)));
  }
};

TEST_F(SheetTest, OpensLazilyWithTabsFromThePageCaptions) {
  HWND sheet = Open();
  ASSERT_TRUE(sheet);
  EXPECT_EQ(g_callbacks, 1);
  EXPECT_FALSE(GetWindowLongA(sheet, GWL_EXSTYLE) & WS_EX_CONTEXTHELP);
  EXPECT_TRUE(IsWindowVisible(sheet));
  HWND tab = Tab(sheet);
  ASSERT_TRUE(tab);
  EXPECT_EQ(SendMessageA(tab, TCM_GETITEMCOUNT, 0, 0), 2);
  for (int i = 0; i < 2; ++i) {
    char text[32] = {};
    TCITEMA item{};
    item.mask = TCIF_TEXT;
    item.pszText = text;
    item.cchTextMax = sizeof text;
    SendMessageA(tab, TCM_GETITEMA, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
    EXPECT_STREQ(text, i == 0 ? "全般" : "用語");
  }
  // Only the first page exists; the second has no window and heard nothing.
  EXPECT_EQ(g_made, (std::vector<int>{0}));
  EXPECT_EQ(g_notices, (std::vector<Notice>{{0, PSN_SETACTIVE}}));
  HWND page0 = CurrentPage(sheet);
  ASSERT_TRUE(page0);
  EXPECT_TRUE(GetDlgItem(page0, IDC_A));
  EXPECT_EQ(GetFocus(), GetDlgItem(page0, IDC_A));
  EXPECT_EQ(SendMessageA(tab, TCM_GETCURSEL, 0, 0), 0);

  // The second tab makes the second page once; coming back does not make it again.
  ClickTab(sheet, 1);
  HWND page1 = CurrentPage(sheet);
  ASSERT_TRUE(page1);
  EXPECT_NE(page1, page0);
  EXPECT_FALSE(IsWindowVisible(page0));
  EXPECT_TRUE(IsWindowVisible(page1));
  EXPECT_TRUE(SendMessageA(sheet, PSM_SETCURSEL, 0, -1));
  EXPECT_EQ(CurrentPage(sheet), page0);
  EXPECT_EQ(SendMessageA(tab, TCM_GETCURSEL, 0, 0), 0);
  EXPECT_EQ(g_made, (std::vector<int>{0, 1}));
  EXPECT_EQ(g_notices,
            (std::vector<Notice>{
                {0, PSN_SETACTIVE}, {0, PSN_KILLACTIVE}, {1, PSN_SETACTIVE}, {1, PSN_KILLACTIVE}, {0, PSN_SETACTIVE}}));
  // The pages sit inside the tab control's frame, below its tabs.
  RECT pageRect = WindowIn(page0, sheet), tabRect = WindowIn(tab, sheet), first{};
  SendMessageA(tab, TCM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&first));
  EXPECT_GE(pageRect.left, tabRect.left);
  EXPECT_GE(pageRect.top, tabRect.top + first.bottom);
  EXPECT_LE(pageRect.right, tabRect.right);
  EXPECT_LE(pageRect.bottom, tabRect.bottom);

  // A page that refuses to be left keeps the sheet where it is.
  g_refuseLeave = true;
  ClickTab(sheet, 1);
  EXPECT_EQ(CurrentPage(sheet), page0);
  EXPECT_EQ(SendMessageA(tab, TCM_GETCURSEL, 0, 0), 0);
}

// Narrow pages whose long captions take the tabs two rows.
const UiDialogTemplate kNarrowPages[] = {
    {511, WS_CHILD, 0, 0, 0, 90, 60, "基本アニメセット", "ＭＳ Ｐゴシック", 9, nullptr, 0},
    {512, WS_CHILD, 0, 0, 0, 90, 60, "キャラエフェクト", "ＭＳ Ｐゴシック", 9, nullptr, 0},
    {513, WS_CHILD, 0, 0, 0, 90, 60, "ピクチャー", "ＭＳ Ｐゴシック", 9, nullptr, 0},
};

// A sheet opens whole on the work area, even where its owner sits near the screen's
// bottom right corner (it grows by its tabs and buttons after it is made there), and is
// exactly as large as the layer measures a sheet of those pages beforehand, one row of
// tabs or two, at 100 % and 200 %.
TEST_F(SheetTest, OpensWholeOnTheWorkAreaAsLargeAsMeasured) {
  UiSetDesktopSize(1024, 768);
  RECT work{};
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  const std::vector<const UiDialogTemplate*> sets[] = {{&kPage0, &kPage1},
                                                       {&kNarrowPages[0], &kNarrowPages[1], &kNarrowPages[2]}};
  for (int scale : {100, 200}) {
    UiSetScale(scale);
    for (const auto& templates : sets) {
      SCOPED_TRACE(::testing::Message() << scale << " %, " << templates.size() << " pages");
      SetWindowPos(top_, nullptr, work.right - 60, work.bottom - 40, 400, 300, SWP_NOZORDER);
      HWND sheet = Open(templates);
      ASSERT_TRUE(sheet);
      const RECT r = OnScreen(sheet);
      EXPECT_GE(r.left, work.left);
      EXPECT_GE(r.top, work.top);
      EXPECT_LE(r.right, work.right);
      EXPECT_LE(r.bottom, work.bottom);
      const SIZE measured = UiPropertySheetSize(templates.data(), templates.size());
      EXPECT_EQ(r.right - r.left, measured.cx);
      EXPECT_EQ(r.bottom - r.top, measured.cy);
      DestroyWindow(sheet);
    }
  }
  // The narrow pages' tabs do take two rows: their sheet is higher than their pages and
  // one row ask for.
  const UiDialogTemplate* oneTab[] = {&kNarrowPages[0]};
  EXPECT_GT(UiPropertySheetSize(sets[1].data(), sets[1].size()).cy, UiPropertySheetSize(oneTab, 1).cy);
  UiSetDesktopSize(0, 0);
}

// Tabs that do not fit beside the others start another row: every tab lies within the
// control and takes a click, and the display area starts below the last row.
TEST_F(CommCtrlTest, TabsThatDoNotFitGoOnInAnotherRow) {
  HWND tab = Child(WC_TABCONTROLA, 0, 1);
  SetWindowPos(tab, nullptr, 0, 0, 150, 120, SWP_NOZORDER);
  RECT one{0, 0, 150, 120};
  SendMessageA(tab, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&one));
  for (const char* text : {"基本アニメセット", "アニメ", "キャラエフェクト", "ピクチャー", "BGM"}) {
    TCITEMA item{};
    item.mask = TCIF_TEXT;
    item.pszText = const_cast<char*>(text);
    SendMessageA(tab, TCM_INSERTITEMA, SendMessageA(tab, TCM_GETITEMCOUNT, 0, 0), reinterpret_cast<LPARAM>(&item));
  }
  RECT first{}, last{};
  SendMessageA(tab, TCM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&first));
  for (WPARAM i = 0; i < 5; ++i) {
    RECT r{};
    ASSERT_TRUE(SendMessageA(tab, TCM_GETITEMRECT, i, reinterpret_cast<LPARAM>(&r)));
    EXPECT_LE(r.right, 150) << i;
    last = r;
  }
  EXPECT_GT(last.top, first.top);
  // The display area below the rows, for the window's width and back.
  RECT display{0, 0, 150, 120};
  SendMessageA(tab, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&display));
  EXPECT_GE(display.top, last.bottom);
  EXPECT_EQ(display.top - one.top, last.bottom - first.bottom);
  SendMessageA(tab, TCM_ADJUSTRECT, TRUE, reinterpret_cast<LPARAM>(&display));
  EXPECT_EQ(display.top, 0);
  EXPECT_EQ(display.right, 150);
  SendMessageA(
      tab, WM_LBUTTONDOWN, MK_LBUTTON,
      MAKELPARAM(static_cast<WORD>((last.left + last.right) / 2), static_cast<WORD>((last.top + last.bottom) / 2)));
  EXPECT_EQ(SendMessageA(tab, TCM_GETCURSEL, 0, 0), 4);
}

// The pages lie over the tab control's display area: a click on a page's control is that
// control's, on the first page and on one made later.
TEST_F(SheetTest, APagesControlsTakeTheClicksOverTheTabControl) {
  HWND sheet = Open();
  ASSERT_TRUE(sheet);
  for (int index : {0, 1}) {
    SendMessageA(sheet, PSM_SETCURSEL, static_cast<WPARAM>(index), 0);
    HWND control = GetDlgItem(CurrentPage(sheet), index == 0 ? IDC_A : IDC_C);
    ASSERT_TRUE(control) << index;
    RECT r{};
    GetWindowRect(control, &r);
    EXPECT_EQ(WindowFromPoint(POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}), control) << index;
  }
}

TEST_F(SheetTest, ButtonsSendTheirNoticesInThePlatformsOrder) {
  using V = std::vector<Notice>;
  struct Case {
    const char* name;
    bool visitSecond;
    void (*press)(HWND sheet);
    V notices;
    bool closes;
  };
  const Case cases[] = {
      {"OK", true, [](HWND s) { SendMessageA(GetDlgItem(s, IDOK), BM_CLICK, 0, 0); },
       V{{1, PSN_KILLACTIVE}, {0, PSN_APPLY}, {1, PSN_APPLY}}, true},
      {"OK, one page made", false, [](HWND s) { SendMessageA(GetDlgItem(s, IDOK), BM_CLICK, 0, 0); },
       V{{0, PSN_KILLACTIVE}, {0, PSN_APPLY}}, true},
      {"Apply", true, [](HWND s) { SendMessageA(GetDlgItem(s, IDC_PS_APPLYNOW), BM_CLICK, 0, 0); },
       V{{1, PSN_KILLACTIVE}, {0, PSN_APPLY}, {1, PSN_APPLY}}, false},
      {"Cancel", true, [](HWND s) { SendMessageA(GetDlgItem(s, IDCANCEL), BM_CLICK, 0, 0); },
       V{{0, PSN_RESET}, {1, PSN_RESET}}, true},
      {"close box", true, [](HWND s) { SendMessageA(s, WM_SYSCOMMAND, SC_CLOSE, 0); },
       V{{0, PSN_RESET}, {1, PSN_RESET}}, true},
      {"Esc", false,
       [](HWND s) {
         MSG msg{GetFocus(), WM_KEYDOWN, VK_ESCAPE, 0, 0, {}};
         SendMessageA(s, PSM_ISDIALOGMESSAGE, 0, reinterpret_cast<LPARAM>(&msg));
       },
       V{{0, PSN_RESET}}, true},
  };
  for (const Case& c : cases) {
    HWND sheet = Open();
    ASSERT_TRUE(sheet) << c.name;
    if (c.visitSecond) ClickTab(sheet, 1);
    // A change enables Apply.
    HWND apply = GetDlgItem(sheet, IDC_PS_APPLYNOW);
    EXPECT_FALSE(IsWindowEnabled(apply));
    SendMessageA(sheet, PSM_CHANGED, reinterpret_cast<WPARAM>(CurrentPage(sheet)), 0);
    EXPECT_TRUE(IsWindowEnabled(apply));
    g_notices.clear();
    c.press(sheet);
    Pump();
    EXPECT_EQ(g_notices, c.notices) << c.name;
    // A closed modeless sheet has no current page and waits hidden to be destroyed.
    EXPECT_EQ(CurrentPage(sheet) == nullptr, c.closes) << c.name;
    EXPECT_EQ(IsWindowVisible(sheet) == FALSE, c.closes) << c.name;
    EXPECT_TRUE(IsWindow(sheet)) << c.name;
    if (!c.closes) {
      EXPECT_FALSE(IsWindowEnabled(apply)) << c.name;
    }
    DestroyWindow(sheet);
  }
}

TEST_F(SheetTest, ARefusingPageKeepsTheSheetOpen) {
  HWND sheet = Open();
  ASSERT_TRUE(sheet);
  g_refuseLeave = true;
  g_notices.clear();
  SendMessageA(GetDlgItem(sheet, IDOK), BM_CLICK, 0, 0);
  EXPECT_EQ(g_notices, (std::vector<Notice>{{0, PSN_KILLACTIVE}}));
  EXPECT_TRUE(CurrentPage(sheet));
}

TEST_F(SheetTest, TabMovesWithinTheCurrentPage) {
  HWND sheet = Open();
  ASSERT_TRUE(sheet);
  ClickTab(sheet, 1);  // the second page exists, hidden, once the first is back
  SendMessageA(sheet, PSM_SETCURSEL, 0, -1);
  HWND page = CurrentPage(sheet);
  SetFocus(GetDlgItem(page, IDC_A));
  auto tab = [&](bool shift) {
    if (shift) UiInjectKey(nullptr, VK_SHIFT, true);
    MSG msg;
    UiInjectKey(GetFocus(), VK_TAB, true);
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (!SendMessageA(sheet, PSM_ISDIALOGMESSAGE, 0, reinterpret_cast<LPARAM>(&msg))) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
      }
    }
    UiInjectKey(GetFocus(), VK_TAB, false);
    if (shift) UiInjectKey(nullptr, VK_SHIFT, false);
    Pump();
    return GetFocus();
  };
  // The page's stops (the label is none), then the sheet's buttons (Apply is disabled)
  // and its tab control, and round again; never the hidden page's edit.
  EXPECT_EQ(tab(false), GetDlgItem(page, IDC_B));
  EXPECT_EQ(tab(false), GetDlgItem(sheet, IDOK));
  EXPECT_EQ(tab(false), GetDlgItem(sheet, IDCANCEL));
  EXPECT_EQ(tab(false), Tab(sheet));
  EXPECT_EQ(tab(false), GetDlgItem(page, IDC_A));
  EXPECT_EQ(tab(true), Tab(sheet));
}

TEST_F(SheetTest, AModalSheetRunsUntilItClosesWithItsOwnerDisabled) {
  static HWND s_owner;
  static bool s_ownerDisabled;
  s_owner = top_;
  s_ownerDisabled = false;
  PROPSHEETPAGEA psp{};
  psp.dwSize = sizeof psp;
  psp.dwFlags = PSP_DLGINDIRECT;
  psp.pResource = &kPage0;
  // The page presses OK as soon as it is shown.
  psp.pfnDlgProc = [](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) -> INT_PTR {
    if (message == WM_NOTIFY && reinterpret_cast<NMHDR*>(lParam)->code == PSN_SETACTIVE) {
      s_ownerDisabled = !IsWindowEnabled(s_owner);
      PostMessageA(GetParent(hwnd), PSM_PRESSBUTTON, PSBTN_OK, 0);
    }
    return PageProc(hwnd, message, wParam, lParam);
  };
  PROPSHEETHEADERA h{};
  h.dwSize = sizeof h;
  h.dwFlags = PSH_PROPSHEETPAGE;
  h.hwndParent = top_;
  h.nPages = 1;
  h.ppsp = &psp;
  EXPECT_EQ(PropertySheetA(&h), 1);
  EXPECT_TRUE(s_ownerDisabled);
  EXPECT_TRUE(IsWindowEnabled(top_));
  EXPECT_EQ(g_notices, (std::vector<Notice>{{0, PSN_SETACTIVE}, {0, PSN_KILLACTIVE}, {0, PSN_APPLY}}));
}

TEST_F(SheetTest, PagesFromResourcesAndBadDescriptions) {
  PROPSHEETPAGEA psp{};
  psp.dwSize = sizeof psp;
  psp.pszTemplate = MAKEINTRESOURCEA(9999);  // no such template
  psp.pfnDlgProc = &PageProc;
  EXPECT_EQ(CreatePropertySheetPageA(&psp), nullptr);
  EXPECT_EQ(CreatePropertySheetPageA(nullptr), nullptr);
  PROPSHEETHEADERA h{};
  h.dwSize = sizeof h;
  h.dwFlags = PSH_MODELESS;
  EXPECT_EQ(PropertySheetA(&h), -1);  // no pages
  EXPECT_EQ(PropertySheetA(nullptr), -1);
}

// ---- buttons ----

TEST_F(CommCtrlTest, PushLikeBoxesShowTheirCheckAndCaptionsBreakLines) {
  HWND box = CreateWindowExA(0, WC_BUTTON, "7", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX | BS_PUSHLIKE, 10, 10, 40, 20,
                             top_, reinterpret_cast<HMENU>(1), nullptr, nullptr);
  HWND two = CreateWindowExA(0, WC_BUTTON, "上\n下", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON | BS_MULTILINE, 100, 10, 60,
                             60, top_, reinterpret_cast<HMENU>(2), nullptr, nullptr);
  UiRedrawNow(top_);
  EXPECT_NE(At(12, 12), ui::kPressed);
  SendMessageA(box, BM_CLICK, 0, 0);
  EXPECT_EQ(SendMessageA(box, BM_GETCHECK, 0, 0), BST_CHECKED);
  UiRedrawNow(top_);
  EXPECT_EQ(At(12, 12), ui::kPressed);
  // Two lines of text: dark pixels above and below the middle row, none on it.
  auto darkRows = [&](int y0, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y) {
      for (int x = 101; x < 159; ++x) n += (At(x, y) & 0xFF) < 0x80;
    }
    return n;
  };
  EXPECT_GT(darkRows(12, 40), 0);
  EXPECT_GT(darkRows(40, 68), 0);
  EXPECT_EQ(darkRows(39, 41), 0);
  (void)two;
}

}  // namespace
