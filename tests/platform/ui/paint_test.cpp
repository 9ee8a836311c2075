// The window surfaces and the theme: what a dialog of standard controls looks like,
// and how a window's own painting composes with the controls'.
#include <algorithm>
#include <cstring>
#include <thread>

#include "platform/core/text.h"
#include "platform/gfx/dib.h"
#include "platform/host/host_ime.h"
#include "platform/host/host_windows.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/theme.h"
#include "platform/ui/uiinternal.h"
#include "support/last_at_exit.h"
#include "ui_fixture.h"

using namespace uitest;

namespace {

constexpr std::uint32_t kRed = 0xFF0000;

class PaintTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    UiSetScale(100);
    top_ = Keep(MakeTop(WS_POPUP | WS_VISIBLE, 0, 0, 320, 200));
  }
  void TearDown() override {
    UiSetScale(100);
    UiTest::TearDown();
  }
  HWND Make(LPCSTR cls, LPCSTR text, DWORD style, int x, int y, int w, int h, WORD id) {
    return CreateWindowExA(0, cls, text, WS_CHILD | WS_VISIBLE | style, x, y, w, h, top_,
                           reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), nullptr, nullptr);
  }
  // Each look copies the window's pixels into one kept buffer: a new buffer for every
  // pixel looked at would fault in the whole window's memory each time.
  std::uint32_t At(int x, int y) {
    int w = 0, h = 0;
    if (!UiGetWindowSurface(top_, shot_, w, h) || x < 0 || y < 0 || x >= w || y >= h) return 0xDEADBEEF;
    return shot_[static_cast<size_t>(y) * w + x] & 0xFFFFFF;
  }
  // Whether a colour appears anywhere in the rectangle.
  bool Shows(RECT r, std::uint32_t rgb) {
    for (int y = r.top; y < r.bottom; ++y) {
      for (int x = r.left; x < r.right; ++x) {
        if (At(x, y) == rgb) return true;
      }
    }
    return false;
  }
  HWND top_ = nullptr;
  std::vector<std::uint32_t> shot_;
};

TEST_F(PaintTest, ControlsShowCheckFocusDefaultAndDisabledStates) {
  HWND check = Make(WC_BUTTON, "Check", BS_AUTOCHECKBOX, 10, 10, 120, 20, 1);
  HWND edit = Make(WC_EDIT, "text", ES_AUTOHSCROLL, 10, 40, 150, 24, 2);
  Make(WC_BUTTON, "OK", BS_DEFPUSHBUTTON, 10, 80, 80, 26, IDOK);
  Make(WC_BUTTON, "Off", BS_PUSHBUTTON | WS_DISABLED, 100, 80, 80, 26, 3);
  HWND list = Make(WC_LISTBOX, "", LBS_NOTIFY, 200, 10, 100, 80, 4);
  Make(WC_STATIC, "ラベル", SS_LEFT, 10, 120, 100, 20, 5);
  SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("one"));
  SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("two"));
  SendMessageA(list, LB_SETCURSEL, 1, 0);
  SendMessageA(check, BM_SETCHECK, BST_CHECKED, 0);
  SetFocus(edit);
  UiRedrawNow(top_);

  EXPECT_EQ(At(5, 5), ui::kFace);                       // the window's own face
  EXPECT_EQ(At(10 + 6, 10 + 3 + 7), ui::kAccent);       // the tick inside the box
  EXPECT_EQ(At(10 + 60, 40), ui::kAccent);              // the focused edit's frame
  EXPECT_TRUE(Shows(RECT{12, 42, 60, 62}, ui::kText));  // its text
  EXPECT_EQ(At(10 + 40, 81), ui::kAccent);              // the default button's double frame
  EXPECT_EQ(At(100 + 40, 80), ui::kBorder);             // a plain button's frame
  EXPECT_TRUE(Shows(RECT{100, 80, 180, 106}, ui::kGrayText));
  EXPECT_FALSE(Shows(RECT{100, 80, 180, 106}, ui::kText));
  EXPECT_EQ(At(200, 30), ui::kBorder);                    // the list's frame
  EXPECT_EQ(At(200 + 90, 1 + 10 + 12 + 3), ui::kAccent);  // its second row, selected
  EXPECT_TRUE(Shows(RECT{10, 120, 110, 140}, ui::kText));

  // Unchecking repaints only what changed, on the next paint.
  SendMessageA(check, BM_SETCHECK, BST_UNCHECKED, 0);
  UiRedrawNow(top_);
  EXPECT_EQ(At(10 + 6, 10 + 3 + 7), ui::kWindowBg);

  // The mouse over a push button lights it; leaving it takes the light away.
  UiInjectMouseMove(15, 85);
  Pump();
  UiRedrawNow(top_);
  EXPECT_EQ(At(15, 85), ui::kHover);
  UiInjectMouseMove(5, 5);
  Pump();
  UiRedrawNow(top_);
  EXPECT_NE(At(15, 85), ui::kHover);
}

// A disabled check box that is checked shows a grey tick, at both scales: its box keeps
// the disabled face where the tick is not (a filled grey box would read as the third state).
TEST_F(PaintTest, ADisabledCheckedBoxShowsAGreyTick) {
  for (int scale : {100, 200}) {
    UiSetScale(scale);
    const int s = scale / 100, h = 20 * s, top = 10 + (h - 13 * s) / 2;
    HWND check = Make(WC_BUTTON, "Off", BS_AUTOCHECKBOX | WS_DISABLED, 10, 10, 120 * s, h, 1);
    SendMessageA(check, BM_SETCHECK, BST_CHECKED, 0);
    UiRedrawNow(top_);
    EXPECT_EQ(At(10 + 6 * s, top + 7 * s), ui::kGrayText) << scale << " %: the tick's short stroke";
    EXPECT_EQ(At(10 + 10 * s, top + 3 * s), ui::kGrayText) << scale << " %: its long stroke's end";
    EXPECT_EQ(At(10 + 3 * s, top + 3 * s), ui::kFace) << scale << " %: the box beside the tick";
    EXPECT_EQ(At(10 + 8 * s, top + 9 * s), ui::kFace) << scale << " %: below the tick";
    DestroyWindow(check);
  }
}

// Radio buttons are round: a ring with the mark in its middle, the box's corners left
// in the face colour.
TEST_F(PaintTest, RadioButtonsAreRound) {
  HWND on = Make(WC_BUTTON, "On", BS_AUTORADIOBUTTON, 10, 150, 120, 20, 1);
  Make(WC_BUTTON, "Off", BS_AUTORADIOBUTTON, 150, 150, 120, 20, 2);
  SendMessageA(on, BM_SETCHECK, BST_CHECKED, 0);
  UiRedrawNow(top_);
  const int top = 150 + (20 - 13) / 2, mid = top + 6;
  EXPECT_EQ(At(10 + 6, mid), ui::kAccent);     // the mark
  EXPECT_EQ(At(10, mid), ui::kBorder);         // the ring at its left
  EXPECT_EQ(At(10, top), ui::kFace);           // a corner of its box
  EXPECT_EQ(At(150 + 6, mid), ui::kWindowBg);  // unchecked
  EXPECT_EQ(At(150 + 6, top), ui::kBorder);    // the ring at its top
}

// The input method's candidate window goes under the focused edit's caret: the host
// learns the caret's place in the client area of the edit's top-level window.
TEST_F(PaintTest, TheCaretTellsTheHostWhereCandidatesGo) {
  HWND top = Keep(MakeTop(WS_POPUP | WS_VISIBLE, 300, 200, 320, 200));
  HWND edit = CreateWindowExA(0, WC_EDIT, "abcd", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, 40, 60, 150, 24, top, nullptr,
                              nullptr, nullptr);
  SetActiveWindow(top);
  SetFocus(edit);
  auto caretAt = [&](int position) {
    SendMessageA(edit, EM_SETSEL, position, position);
    InvalidateRect(edit, nullptr, TRUE);
    UiRedrawNow(top);
    return HostGetTextInputRect(nullptr);
  };
  HostTextInputRect end = caretAt(4);
  EXPECT_EQ(end.window, static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(top)));
  EXPECT_GT(end.x, 40);
  EXPECT_LT(end.x, 40 + 150);
  EXPECT_GE(end.y, 60);
  EXPECT_LE(end.y + end.height, 60 + 24);
  EXPECT_GT(end.height, 0);
  HostTextInputRect start = caretAt(0);
  EXPECT_LT(start.x, end.x) << "the caret at the start is further left";
  EXPECT_EQ(start.y, end.y);

  // The input method's composition shows inline at the caret, underlined, and the
  // candidates follow its end.
  caretAt(4);
  UiSetComposition("かな");
  HostTextInputRect composing = caretAt(4);
  UiSetComposition("");
  EXPECT_GT(composing.x, end.x + 8);
  std::vector<std::uint32_t> px;
  int w = 0, h = 0;
  ASSERT_TRUE(UiGetWindowSurface(top, px, w, h));
  const int underline = composing.y + composing.height - 1;
  int marked = 0;
  for (int x = end.x + 1; x < composing.x; ++x)
    marked += (px[static_cast<size_t>(underline) * w + x] & 0xFFFFFF) == ui::kText;
  EXPECT_EQ(marked, composing.x - end.x - 1) << "underlined from the caret to the composition's end";
}

TEST_F(PaintTest, DoubleScaleDrawsLargerControls) {
  HWND check = Make(WC_BUTTON, "Check", BS_AUTOCHECKBOX, 10, 10, 200, 40, 1);
  SendMessageA(check, BM_SETCHECK, BST_CHECKED, 0);
  UiSetScale(200);
  UiRedrawNow(top_);
  // The box is 26 pixels at 200 %: its tick reaches well past the 13-pixel box of 100 %.
  EXPECT_EQ(At(10 + 19, 10 + 7 + 9), ui::kAccent);
  UiSetScale(100);
  InvalidateRect(check, nullptr, TRUE);
  UiRedrawNow(top_);
  EXPECT_NE(At(10 + 19, 10 + 7 + 9), ui::kAccent);
}

// A combo box too narrow for its text keeps its arrow whole at either scale: the box takes
// its window's whole width, and the text stops short of the arrow ("…" where it is cut),
// so the arrow's side reads as in an empty box.
TEST_F(PaintTest, AComboKeepsItsArrowWholeBesideATextTooLongForIt) {
  for (int scale : {100, 200}) {
    UiSetScale(scale);
    const int width = 56 * scale / 100, field = 16 * scale / 100;
    // With the scroll bar style the dialog templates give their combo boxes.
    HWND full = Make(WC_COMBOBOX, "", CBS_DROPDOWNLIST | WS_VSCROLL, 10, 10, width, 100, 1);
    HWND empty = Make(WC_COMBOBOX, "", CBS_DROPDOWNLIST | WS_VSCROLL, 10, 60 * scale / 100, width, 100, 2);
    SendMessageA(full, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("レベル10 (速度制限=600)"));
    SendMessageA(full, CB_SETCURSEL, 0, 0);
    UiRedrawNow(top_);
    EXPECT_EQ(At(10 + width - 1, 10 + field / 2), ui::kBorder) << "the box is narrower than its window";
    const int textEnd = 4 + UiComboTextRoom(width);
    EXPECT_TRUE(Shows(RECT{10 + 2, 10 + 1, 10 + textEnd, 10 + field}, ui::kText)) << scale;
    for (int y = 1; y < field; ++y) {
      for (int x = textEnd + 1; x < width; ++x) {
        ASSERT_EQ(At(10 + x, 10 + y), At(10 + x, 60 * scale / 100 + y)) << scale << " % at " << x << ", " << y;
      }
    }
    DestroyWindow(full);
    DestroyWindow(empty);
  }
}

// A control as wide as the theme measures its text shows the text whole on one line, at
// either scale: beside a control with room to spare, it shows the very same pixels (a
// glyph's ink may reach past its advance, the hook of an "f" at the end of a line).
TEST_F(PaintTest, ATextShowsWholeInTheWidthMeasuredForIt) {
  const char* const texts[] = {
      "飛行キャラを巨大化させたときの初期位置の変化は",  // Japanese
      "Half of",                                         // ASCII
      "バージョン2.60以前(f)のstaff",                    // mixed
      "ｶﾀｶﾅのﾃｷｽﾄﾊﾟﾋﾟ",                                  // half-width katakana
  };
  HWND wide = Keep(MakeTop(WS_POPUP | WS_VISIBLE, 0, 0, 1200, 120));
  for (int scale : {100, 200}) {
    UiSetScale(scale);
    const int line = ui::ThemeLineHeight();
    for (const char* text : texts) {
      const int measured = ui::ThemeTextWidth(text);
      HWND exact = CreateWindowExA(0, WC_STATIC, text, WS_CHILD | WS_VISIBLE, 10, 10, measured, line, wide, nullptr,
                                   nullptr, nullptr);
      HWND roomy = CreateWindowExA(0, WC_STATIC, text, WS_CHILD | WS_VISIBLE, 10, 20 + line, measured + 40, line, wide,
                                   nullptr, nullptr, nullptr);
      InvalidateRect(wide, nullptr, TRUE);
      UiRedrawNow(wide);
      std::vector<std::uint32_t> px;
      int w = 0, h = 0;
      ASSERT_TRUE(UiGetWindowSurface(wide, px, w, h));
      auto at = [&](int x, int y) { return px[static_cast<size_t>(y) * w + x] & 0xFFFFFF; };
      int differ = 0;
      for (int y = 0; y < line; ++y) {
        for (int x = 0; x < measured + 40; ++x) differ += at(10 + x, 10 + y) != at(10 + x, 20 + line + y);
      }
      EXPECT_EQ(differ, 0) << scale << " %: " << Cp932ToUtf8(text);
      DestroyWindow(exact);
      DestroyWindow(roomy);
    }
  }
}

// A space shows in an edit at either scale: in "Gap Jumper" the blank between "p" and the
// "J" (whose hook reaches back over the space) is at least a third of the font's em, well
// above the gaps between letters, focused (the caret splitting the line at the space) or
// not; and the text measures as it is drawn.
TEST_F(PaintTest, AnEditShowsASpaceBetweenWords) {
  HWND wide = Keep(MakeTop(WS_POPUP | WS_VISIBLE, 0, 0, 600, 200));
  for (int scale : {100, 200}) {
    UiSetScale(scale);
    const int em = 12 * scale / 100, line = ui::ThemeLineHeight() + 8 * scale / 100;
    for (bool focused : {false, true}) {
      HWND spaced = CreateWindowExA(0, WC_EDIT, "Gap Jumper", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, 10, 10, 400, line,
                                    wide, nullptr, nullptr, nullptr);
      HWND joined = CreateWindowExA(0, WC_EDIT, "GapJumper", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, 10, 20 + line, 400,
                                    line, wide, nullptr, nullptr, nullptr);
      if (focused) {
        SetFocus(spaced);
        SendMessageA(spaced, EM_SETSEL, 4, 4);  // the caret after the space
      }
      InvalidateRect(wide, nullptr, TRUE);
      UiRedrawNow(wide);
      std::vector<std::uint32_t> px;
      int w = 0, h = 0;
      ASSERT_TRUE(UiGetWindowSurface(wide, px, w, h));
      // The columns of the edit's inside that show text.
      auto inked = [&](int top) {
        std::vector<bool> columns(400, false);
        for (int y = top + 2; y < top + line - 2; ++y) {
          for (int x = 12; x < 400; ++x)
            columns[static_cast<size_t>(x)] =
                columns[static_cast<size_t>(x)] || (px[static_cast<size_t>(y) * w + x] & 0xFFFFFF) == ui::kText;
        }
        return columns;
      };
      const std::vector<bool> a = inked(10), b = inked(20 + line);
      auto lastInk = [](const std::vector<bool>& c) {
        int last = -1;
        for (int x = 0; x < static_cast<int>(c.size()); ++x) last = c[static_cast<size_t>(x)] ? x : last;
        return last;
      };
      EXPECT_EQ(lastInk(a) - lastInk(b), ui::ThemeTypedTextWidth("a b") - ui::ThemeTypedTextWidth("ab"))
          << scale << " %: the line as wide as measured";
      // The widest blank inside the words' ink, in each line.
      auto widestBlank = [](const std::vector<bool>& c, int from, int to) {
        int best = 0, run = 0;
        for (int x = from; x <= to; ++x) {
          run = c[static_cast<size_t>(x)] ? 0 : run + 1;
          best = std::max(best, run);
        }
        return best;
      };
      int first = 0;
      while (first < 400 && !a[static_cast<size_t>(first)]) ++first;
      EXPECT_GE(widestBlank(a, first, lastInk(a)), (em + 2) / 3) << scale << " %, focused " << focused;
      SetFocus(nullptr);
      DestroyWindow(spaced);
      DestroyWindow(joined);
    }
  }
}

// A control's "&X" shows X underlined and "&&" a plain "&", unless a static control shows
// its text as it stands (SS_NOPREFIX): each control is drawn beside one with the text a
// person should see, at both scales.
TEST_F(PaintTest, MarkedLettersAreUnderlinedAndTheMarksNotShown) {
  struct Case {
    LPCSTR cls;
    DWORD style;
    LPCSTR text, seen;
    bool underlined;
    DWORD seenStyle;  // the control that shows what a person should see
  };
  const Case cases[] = {
      {WC_BUTTON, BS_PUSHBUTTON, "はい(&Y)", "はい(Y)", true, BS_PUSHBUTTON},
      {WC_BUTTON, BS_AUTOCHECKBOX, "&Check", "Check", true, BS_AUTOCHECKBOX},
      {WC_BUTTON, BS_GROUPBOX, "&Group", "Group", true, BS_GROUPBOX},
      {WC_STATIC, SS_LEFT, "名前(&N):", "名前(N):", true, SS_LEFT},
      {WC_STATIC, SS_LEFT, "A&&B", "A&B", false, SS_LEFT | SS_NOPREFIX},
      {WC_STATIC, SS_LEFT | SS_NOPREFIX, "A&B", "A&&B", false, SS_LEFT},
  };
  for (int scale : {100, 200}) {
    UiSetScale(scale);
    for (const Case& c : cases) {
      const int w = 120 * scale / 100, h = 26 * scale / 100;
      HWND marked = Make(c.cls, c.text, c.style, 0, 0, w, h, 1);
      HWND plain = Make(c.cls, c.seen, c.seenStyle, 0, h + 10, w, h, 2);
      InvalidateRect(top_, nullptr, TRUE);  // a group box leaves the controls before showing
      UiRedrawNow(top_);
      // The rows where the two differ, and whether every difference is the text's colour
      // in the marked one.
      std::vector<int> rows;
      bool ink = true;
      int sw = 0, sh = 0;
      ASSERT_TRUE(UiGetWindowSurface(top_, shot_, sw, sh));
      auto at = [&](int x, int y) { return shot_[static_cast<size_t>(y) * sw + x] & 0xFFFFFF; };
      for (int y = 0; y < h; ++y) {
        bool differs = false;
        for (int x = 0; x < w; ++x) {
          if (at(x, y) == at(x, y + h + 10)) continue;
          differs = true;
          ink = ink && at(x, y) == ui::kText;
        }
        if (differs) rows.push_back(y);
      }
      const std::string what = std::string(c.text) + " at " + std::to_string(scale);
      if (c.underlined) {
        EXPECT_TRUE(ink) << what << ": more than an underline differs";
        EXPECT_TRUE(!rows.empty() && rows.back() - rows.front() < scale / 100)
            << what << ": no underline (" << rows.size() << " rows differ)";
      } else {
        EXPECT_TRUE(rows.empty()) << what << " is not shown as " << c.seen;
      }
      DestroyWindow(marked);
      DestroyWindow(plain);
    }
  }
}

// The user's scale setting (QM_UI_SCALE): a percentage, clamped; anything else is 100 %.
TEST(UiScaleSetting, PercentagesAreTakenAndAnythingElseIs100) {
  const std::pair<const char*, int> cases[] = {
      {nullptr, 100}, {"", 100},    {"200", 200},   {"150%", 150}, {"20", 50},
      {"1000", 400},  {"big", 100}, {"200px", 100}, {"-5", 50},
  };
  for (const auto& [text, percent] : cases) EXPECT_EQ(ui::ScaleFromSetting(text), percent) << (text ? text : "(none)");
}

// Copies width x height pixels of one colour channel at full (0 blue, 1 green, 2 red) to
// the DC's (0, 0) through a bitmap.
void BlitChannel(HDC dc, int width, int height, int channel) {
  HBITMAP bm = DibCreate(width, height, 32);
  for (size_t i = 0; i + 3 < bm->bits.size(); i += 4) bm->bits[i + static_cast<size_t>(channel)] = 0xFF;  // BGRA
  HDC mem = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(mem, bm);
  BitBlt(dc, 0, 0, width, height, mem, 0, 0, SRCCOPY);
  SelectObject(mem, old);
  DeleteDC(mem);
  DeleteObject(bm);
}

// A window's own WM_PAINT draws into its place of the surface, clipped to it, over the
// parent's face and beside the controls.
LRESULT RedProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_PAINT) return DefWindowProcA(hwnd, message, wParam, lParam);
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  BlitChannel(dc, 400, 400, 2);
  EndPaint(hwnd, &ps);
  return 0;
}

TEST_F(PaintTest, OwnPaintingComposesWithControlsAndIsClipped) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = &RedProc;
  wc.lpszClassName = "RedCanvas";
  RegisterClassA(&wc);
  Make("RedCanvas", "", 0, 50, 50, 100, 60, 7);
  Make(WC_BUTTON, "B", BS_PUSHBUTTON, 160, 50, 60, 26, 8);
  UiRedrawNow(top_);
  EXPECT_EQ(At(50, 50), kRed);
  EXPECT_EQ(At(149, 109), kRed);
  EXPECT_EQ(At(150, 50), ui::kFace);  // clipped at its right edge
  EXPECT_EQ(At(50, 110), ui::kFace);  // and its bottom
  EXPECT_EQ(At(160, 50), ui::kBorder);
}

// Looking for messages walks the windows for paints only while one may wait: a window
// invalidated while it cannot show still paints once it shows, however it comes to show
// (shown itself, its style set to visible, its hidden parent shown), one invalidated
// after a look that found nothing to paint paints, and one destroyed while it waits for a
// paint is forgotten with it.
int g_nPaints = 0;
LRESULT CountingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_PAINT) return DefWindowProcA(hwnd, message, wParam, lParam);
  ++g_nPaints;
  PAINTSTRUCT ps;
  BeginPaint(hwnd, &ps);
  EndPaint(hwnd, &ps);
  return 0;
}

TEST_F(PaintTest, AWindowInvalidatedWhileItCannotShowPaintsWhenItShows) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = &CountingProc;
  wc.lpszClassName = "PaintCounter";
  RegisterClassA(&wc);
  enum class Show { Itself, Style, Parent, AlreadyShown };
  for (Show how : {Show::Itself, Show::Style, Show::Parent, Show::AlreadyShown}) {
    const bool viaParent = how == Show::Parent;
    HWND parent = viaParent ? Keep(MakeTop(WS_POPUP, 0, 0, 200, 100)) : top_;
    const DWORD visible = viaParent || how == Show::AlreadyShown ? WS_VISIBLE : 0;
    HWND w =
        CreateWindowExA(0, "PaintCounter", "", WS_CHILD | visible, 5, 5, 40, 30, parent, nullptr, nullptr, nullptr);
    Pump();
    g_nPaints = 0;
    InvalidateRect(w, nullptr, TRUE);
    Pump();  // a look that finds nothing it may paint
    if (how != Show::AlreadyShown) {
      EXPECT_EQ(0, g_nPaints) << static_cast<int>(how);
    }
    g_nPaints = 0;
    switch (how) {
      case Show::Itself:
        ShowWindow(w, SW_SHOW);
        break;
      case Show::Style:
        SetWindowLongA(w, GWL_STYLE, GetWindowLongA(w, GWL_STYLE) | WS_VISIBLE);
        break;
      case Show::Parent:
        ShowWindow(parent, SW_SHOWNA);
        break;
      case Show::AlreadyShown:
        InvalidateRect(w, nullptr, TRUE);
        break;
    }
    Pump();
    EXPECT_GE(g_nPaints, 1) << static_cast<int>(how);
    DestroyWindow(w);
  }
  HWND gone =
      CreateWindowExA(0, "PaintCounter", "", WS_CHILD | WS_VISIBLE, 5, 5, 40, 30, top_, nullptr, nullptr, nullptr);
  InvalidateRect(gone, nullptr, TRUE);
  DestroyWindow(gone);
  g_nPaints = 0;
  Pump();
  EXPECT_EQ(0, g_nPaints);
}

// The host learns which part of a surface changed: the places painted since the last
// flush, and those of DCs taken with GetDC and still held, which may draw at any time
// (what such a DC draws reaches the host with the next flush, as it did when every flush
// sent the whole surface).
TEST_F(PaintTest, TheHostIsToldOnlyWhereWindowsPaintedOrHeldDCsMayHave) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = &RedProc;
  wc.lpszClassName = "RedPatch";
  RegisterClassA(&wc);
  HWND a = Make("RedPatch", "", 0, 10, 10, 40, 30, 7);
  HWND b = Make("RedPatch", "", 0, 100, 50, 60, 40, 8);
  UiRedrawNow(top_);
  const auto id = static_cast<HostWindowId>(reinterpret_cast<std::uintptr_t>(top_));
  std::uint64_t serial = 0;
  std::vector<std::uint32_t> shown;
  // What the host was told since the last look (a width of -1: nothing).
  auto told = [&] {
    HostRect seen{0, 0, -1, -1};
    HostReadWindowSurfaceChanged(id, serial, [&](const std::uint32_t* px, int w, int h, HostRect r) {
      seen = r;
      shown.assign(px, px + static_cast<size_t>(w) * h);
    });
    return seen;
  };
  EXPECT_EQ(told(), (HostRect{0, 0, 320, 200}));
  InvalidateRect(a, nullptr, FALSE);
  UiRedrawNow(top_);
  EXPECT_EQ(told(), (HostRect{10, 10, 40, 30}));
  UiRedrawNow(top_);
  EXPECT_EQ(told().width, -1);  // nothing painted, nothing handed over

  // b's DC held: what it draws after a flush goes with the next flush of anything.
  HDC held = GetDC(b);
  InvalidateRect(a, nullptr, FALSE);
  UiRedrawNow(top_);
  EXPECT_EQ(told(), (HostRect{10, 10, 150, 80}));
  // Blue over b's whole place, through the held DC.
  auto blue = [&] { BlitChannel(held, 60, 40, 0); };
  blue();
  InvalidateRect(a, nullptr, FALSE);
  UiRedrawNow(top_);
  EXPECT_EQ(told(), (HostRect{10, 10, 150, 80}));
  EXPECT_EQ(shown[static_cast<size_t>(60) * 320 + 130] & 0xFFFFFF, 0x0000FFu);
  // Drawn after the last flush and then released: released is painted.
  blue();
  ReleaseDC(b, held);
  UiRedrawNow(top_);
  EXPECT_EQ(told(), (HostRect{100, 50, 60, 40}));
  InvalidateRect(a, nullptr, FALSE);
  UiRedrawNow(top_);
  EXPECT_EQ(told(), (HostRect{10, 10, 40, 30}));
}

// A canvas that marks its logical corners: green at (0, 0), blue at (12, 9), and text.
LRESULT MarkProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_PAINT) return DefWindowProcA(hwnd, message, wParam, lParam);
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  HBITMAP bm = DibCreate(2, 1, 32);
  bm->bits[1] = 0xFF;  // (0, 0) green, BGRA
  bm->bits[4] = 0xFF;  // (1, 0) blue
  HDC mem = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(mem, bm);
  BitBlt(dc, 0, 0, 1, 1, mem, 0, 0, SRCCOPY);
  BitBlt(dc, 12, 9, 1, 1, mem, 1, 0, SRCCOPY);
  SelectObject(mem, old);
  DeleteDC(mem);
  DeleteObject(bm);
  EndPaint(hwnd, &ps);
  return 0;
}

// A child pushed past its parent's top or left edge draws at its true origin, clipped to
// the parent; one wholly inside draws from its corner.
TEST_F(PaintTest, ChildPastTheParentsEdgeDrawsAtItsTrueOrigin) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = &MarkProc;
  wc.lpszClassName = "MarkCanvas";
  RegisterClassA(&wc);
  HWND panel = Make(WC_STATIC, "", SS_LEFT, 100, 100, 80, 60, 9);
  struct Case {
    HWND parent;
    int x, y;         // the canvas in its parent
    POINT blue;       // where its (12, 9) lands on the surface
    bool greenShows;  // its (0, 0) lies inside the parent
  } cases[] = {
      {top_, 20, 30, {32, 39}, true},
      {top_, -10, -4, {2, 5}, false},
      {top_, 5, -7, {17, 2}, false},
      {panel, -6, -3, {106, 106}, false},  // clipped by the panel, not only by the surface
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    HWND canvas = CreateWindowExA(0, "MarkCanvas", "", WS_CHILD | WS_VISIBLE, c.x, c.y, 40, 30, c.parent, nullptr,
                                  nullptr, nullptr);
    InvalidateRect(top_, nullptr, TRUE);
    UiRedrawNow(top_);
    EXPECT_EQ(At(c.blue.x, c.blue.y), 0x0000FF);
    POINT origin{c.x, c.y};
    MapWindowPoints(c.parent, top_, &origin, 1);
    if (c.greenShows) {
      EXPECT_EQ(At(origin.x, origin.y), 0x00FF00);
    } else {
      std::vector<std::uint32_t> px;
      int w = 0, h = 0;
      ASSERT_TRUE(UiGetWindowSurface(top_, px, w, h));
      // Clipped, not drawn at the visible corner.
      EXPECT_EQ(std::count(px.begin(), px.end(), 0xFF000000u | 0x00FF00), 0);
    }
    DestroyWindow(canvas);
  }
}

TEST_F(PaintTest, ClipboardCarriesCp932AsUtf8AndEditsCutCopyPaste) {
  HWND edit = Make(WC_EDIT, "", ES_MULTILINE, 10, 10, 200, 60, 2);
  SetWindowTextA(edit, "日本語\r\nabc");
  SendMessageA(edit, EM_SETSEL, 0, -1);
  SendMessageA(edit, WM_COPY, 0, 0);
  ASSERT_TRUE(OpenClipboard(top_));
  HANDLE data = GetClipboardData(CF_TEXT);
  ASSERT_NE(data, nullptr);
  EXPECT_STREQ(static_cast<const char*>(GlobalLock(data)), "日本語\r\nabc");
  GlobalUnlock(data);

  // Text put by a program reaches the edit through Ctrl+V; a limit cuts it whole.
  EmptyClipboard();
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 16);
  std::strcpy(static_cast<char*>(GlobalLock(block)), "ab漢字");
  GlobalUnlock(block);
  EXPECT_EQ(SetClipboardData(CF_TEXT, block), block);
  EXPECT_TRUE(CloseClipboard());
  SetWindowTextA(edit, "");
  SendMessageA(edit, EM_LIMITTEXT, 5, 0);
  SendMessageA(edit, WM_PASTE, 0, 0);
  char buffer[32];
  GetWindowTextA(edit, buffer, sizeof buffer);
  EXPECT_STREQ(buffer, "ab漢");  // never half of a double-byte character

  // The clipboard is one window's at a time.
  ASSERT_TRUE(OpenClipboard(top_));
  bool other = true;
  std::thread([&] { other = OpenClipboard(nullptr) != FALSE; }).join();
  EXPECT_FALSE(other);
  CloseClipboard();
}

// A window painted and its messages pumped: the surfaces are flushed to the host.
HWND g_lateWindow = nullptr;
void PaintAndPump() {
  InvalidateRect(g_lateWindow, nullptr, TRUE);
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
}

TEST(PaintDeathTest, AThreadPumpingWhileTheProgramEndsStillFlushesTheSurfaces) {
  // A game thread may still pump its messages while exit() destroys the static objects.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        WNDCLASSA wc{};
        wc.lpfnWndProc = &DefWindowProcA;
        wc.lpszClassName = "LatePainter";
        RegisterClassA(&wc);
        g_lateWindow = CreateWindowExA(0, "LatePainter", "", WS_POPUP | WS_VISIBLE, 0, 0, 64, 32, nullptr, nullptr,
                                       nullptr, nullptr);
        PaintAndPump();
        qm_test::ExitThenRun(PaintAndPump);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
