#include <algorithm>

#include "platform/ui/theme.h"
#include "platform/ui/uiinternal.h"
#include "ui_fixture.h"

using namespace uitest;

namespace {

class ControlsTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    parent_ = Keep(MakeTop(WS_OVERLAPPEDWINDOW | WS_VISIBLE));
    Pump();
    Log().clear();
  }
  HWND Make(LPCSTR cls, DWORD style, WORD id, int w = 100, int h = 60, DWORD ex = 0) {
    return CreateWindowExA(ex, cls, "", WS_CHILD | WS_VISIBLE | style, 0, 0, w, h, parent_,
                           reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), nullptr, nullptr);
  }
  std::vector<WORD> Notes(WORD id) { return uitest::Notes(parent_, id); }
  // A click of the left button at a place of the screen.
  static void Click(int x, int y) {
    UiInjectMouseMove(x, y);
    UiInjectMouseButton(VK_LBUTTON, true);
    UiInjectMouseButton(VK_LBUTTON, false);
    Pump();
  }
  HWND parent_ = nullptr;
};

TEST_F(ControlsTest, EditNotifiesUpdateThenChangeOnTypedAndProgrammaticChanges) {
  HWND edit = Make(WC_EDIT, ES_AUTOHSCROLL, 10);
  SetFocus(edit);
  Log().clear();
  SendMessageA(edit, WM_CHAR, 'a', 0);
  SetWindowTextA(edit, "xyz");
  SendMessageA(edit, EM_SETSEL, 1, 2);
  SendMessageA(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>("Q"));
  SetFocus(nullptr);
  EXPECT_EQ(Notes(10),
            (std::vector<WORD>{EN_UPDATE, EN_CHANGE, EN_UPDATE, EN_CHANGE, EN_UPDATE, EN_CHANGE, EN_KILLFOCUS}));
  EXPECT_EQ(TextOf(edit), "xQz");
  DWORD start = 9, end = 9;
  SendMessageA(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  EXPECT_EQ(start, 2u);
  EXPECT_EQ(end, 2u);
  SendMessageA(edit, EM_SETSEL, 1, -1);  // -1: to the end
  EXPECT_EQ(SendMessageA(edit, EM_GETSEL, 0, 0), MAKELONG(1, 3));
}

// A double click on a number selects it as a word, so the digits typed next replace it
// ("50" typed over "30" gives 50); in a text, the word under the mouse. A press places the
// caret where it is. At both scales.
TEST_F(ControlsTest, ADoubleClickSelectsTheWordAndTypingReplacesIt) {
  SetManualClock(true, 5000);
  for (int scale : {100, 200}) {
    UiSetScale(scale);
    const int s = scale / 100;
    HWND number = Make(WC_EDIT, ES_NUMBER | ES_AUTOHSCROLL, 13, 60 * s, 20 * s);
    HWND text = CreateWindowExA(0, WC_EDIT, "Gap Jumper", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, 0, 40 * s, 200 * s,
                                20 * s, parent_, nullptr, nullptr, nullptr);
    SetWindowTextA(number, "30");
    RECT n, t;
    GetWindowRect(number, &n);
    GetWindowRect(text, &t);
    auto doubleClick = [](int x, int y) {
      UiInjectMouseMove(x, y);
      for (int i = 0; i < 2; ++i) {
        UiInjectMouseButton(VK_LBUTTON, true);
        UiInjectMouseButton(VK_LBUTTON, false);
        AdvanceManualClock(50);
      }
      Pump();
    };
    doubleClick(n.left + 3 * s + ui::ThemeTypedTextWidth("3") / 2, n.top + 10 * s);
    EXPECT_EQ(GetFocus(), number);
    EXPECT_EQ(SendMessageA(number, EM_GETSEL, 0, 0), MAKELONG(0, 2)) << scale;
    for (char c : std::string("50")) SendMessageA(number, WM_CHAR, static_cast<BYTE>(c), 0);
    EXPECT_EQ(TextOf(number), "50") << scale;

    AdvanceManualClock(GetDoubleClickTime() + 1);
    doubleClick(t.left + 3 * s + ui::ThemeTypedTextWidth("Gap Ju"), t.top + 10 * s);
    EXPECT_EQ(SendMessageA(text, EM_GETSEL, 0, 0), MAKELONG(4, 10)) << scale;
    // A single press between "Gap" and the space puts the caret there.
    AdvanceManualClock(GetDoubleClickTime() + 1);
    UiInjectMouseMove(t.left + 3 * s + ui::ThemeTypedTextWidth("Gap"), t.top + 10 * s);
    UiInjectMouseButton(VK_LBUTTON, true);
    UiInjectMouseButton(VK_LBUTTON, false);
    Pump();
    EXPECT_EQ(SendMessageA(text, EM_GETSEL, 0, 0), MAKELONG(3, 3)) << scale;
    AdvanceManualClock(GetDoubleClickTime() + 1);
    DestroyWindow(number);
    DestroyWindow(text);
  }
  UiSetScale(100);
  SetManualClock(false);
}

// Up and Down in an edit step the spin that has it for its buddy and takes the arrow keys,
// as the spin's arrows do; without such a spin they leave the number alone.
TEST_F(ControlsTest, UpAndDownStepAnEditThroughItsSpin) {
  HWND edit = Make(WC_EDIT, ES_NUMBER, 14, 60, 20);
  HWND spin = Make(UPDOWN_CLASS, UDS_AUTOBUDDY | UDS_SETBUDDYINT | UDS_ARROWKEYS | UDS_ALIGNRIGHT, 15, 12, 20);
  ASSERT_EQ(reinterpret_cast<HWND>(SendMessageA(spin, UDM_GETBUDDY, 0, 0)), edit);
  SendMessageA(spin, UDM_SETRANGE32, 0, 100);
  SetWindowTextA(edit, "30");
  SetFocus(edit);
  UiInjectKeyPress(nullptr, VK_UP);
  Pump();
  EXPECT_EQ(TextOf(edit), "31");
  UiInjectKeyPress(nullptr, VK_DOWN);
  UiInjectKeyPress(nullptr, VK_DOWN);
  Pump();
  EXPECT_EQ(TextOf(edit), "29");

  HWND plain = Make(WC_EDIT, ES_NUMBER, 16, 60, 20);
  Make(UPDOWN_CLASS, UDS_AUTOBUDDY | UDS_SETBUDDYINT, 17, 12, 20);
  SetWindowTextA(plain, "7");
  SetFocus(plain);
  UiInjectKeyPress(nullptr, VK_UP);
  Pump();
  EXPECT_EQ(TextOf(plain), "7");
}

TEST_F(ControlsTest, EditTakesDoubleByteCharactersWholeAndKeepsItsLimit) {
  HWND edit = Make(WC_EDIT, 0, 11);
  const std::string wide = "あ";  // two bytes in CP932
  for (char c : wide) SendMessageA(edit, WM_CHAR, static_cast<BYTE>(c), 0);
  SendMessageA(edit, WM_CHAR, 'b', 0);
  EXPECT_EQ(TextOf(edit), wide + "b");
  SendMessageA(edit, WM_CHAR, 8, 0);
  SendMessageA(edit, WM_CHAR, 8, 0);  // removes the whole double-byte character
  EXPECT_EQ(TextOf(edit), "");

  SendMessageA(edit, EM_LIMITTEXT, 3, 0);
  for (char c : std::string("abcd")) SendMessageA(edit, WM_CHAR, static_cast<BYTE>(c), 0);
  EXPECT_EQ(TextOf(edit), "abc");
  std::vector<WORD> notes = Notes(11);
  EXPECT_EQ(notes.back(), EN_MAXTEXT);
  // A double-byte character that does not fit whole is refused whole.
  SendMessageA(edit, EM_LIMITTEXT, 4, 0);
  for (char c : wide) SendMessageA(edit, WM_CHAR, static_cast<BYTE>(c), 0);
  EXPECT_EQ(TextOf(edit), "abc");

  SendMessageA(edit, EM_SETREADONLY, TRUE, 0);
  SendMessageA(edit, WM_CHAR, 8, 0);
  EXPECT_EQ(TextOf(edit), "abc");
  HWND number = Make(WC_EDIT, ES_NUMBER, 12);
  for (char c : std::string("1x2")) SendMessageA(number, WM_CHAR, static_cast<BYTE>(c), 0);
  EXPECT_EQ(TextOf(number), "12");
}

TEST_F(ControlsTest, ListBoxMultipleSelectionCaretAndRows) {
  HWND list = Make(WC_LISTBOX, LBS_NOTIFY | LBS_EXTENDEDSEL | WS_VSCROLL, 20, 100, 40, WS_EX_CLIENTEDGE);
  // Four whole rows as they are painted, inside the list's one-pixel frame and its edge.
  const int row = static_cast<int>(SendMessageA(list, LB_GETITEMHEIGHT, 0, 0));
  ASSERT_GE(row, UI_LIST_ROW_HEIGHT);
  SetWindowPos(list, nullptr, 0, 0, 100, 4 * row + 2 + 4, SWP_NOMOVE | SWP_NOZORDER);
  for (const char* s : {"a", "b", "c", "d", "e", "f"}) SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
  EXPECT_EQ(SendMessageA(list, LB_SETCURSEL, 1, 0), LB_ERR);  // not for multiple selection
  SendMessageA(list, LB_SELITEMRANGE, TRUE, MAKELPARAM(1, 3));
  SendMessageA(list, LB_SETSEL, FALSE, 2);
  EXPECT_EQ(SendMessageA(list, LB_GETSELCOUNT, 0, 0), 2);
  EXPECT_EQ(SendMessageA(list, LB_GETSEL, 2, 0), 0);
  EXPECT_GT(SendMessageA(list, LB_GETSEL, 3, 0), 0);
  EXPECT_EQ(SendMessageA(list, LB_GETSEL, 9, 0), LB_ERR);
  EXPECT_EQ(SendMessageA(list, LB_SETCARETINDEX, 5, FALSE), LB_OKAY);
  EXPECT_EQ(SendMessageA(list, LB_GETCARETINDEX, 0, 0), 5);
  EXPECT_EQ(SendMessageA(list, LB_GETTOPINDEX, 0, 0), 2);  // scrolled to show the caret
  EXPECT_TRUE(Notes(20).empty());                          // programmatic: no notification

  // Rows from one pixel below the client top: the third visible row is item 4, found
  // where it is painted, also at its last pixel.
  RECT third{};
  ASSERT_EQ(SendMessageA(list, LB_GETITEMRECT, 4, reinterpret_cast<LPARAM>(&third)), LB_OKAY);
  EXPECT_EQ(third.top, 1 + 2 * row);
  EXPECT_EQ(third.bottom - third.top, row);
  LRESULT hit = SendMessageA(list, LB_ITEMFROMPOINT, 0, MAKELPARAM(5, third.bottom - 1));
  EXPECT_EQ(hit, MAKELONG(4, 0));
  SendMessageA(list, WM_LBUTTONDOWN, 0, MAKELPARAM(5, third.bottom - 1));
  EXPECT_EQ(SendMessageA(list, LB_GETSELCOUNT, 0, 0), 1);
  EXPECT_EQ(Notes(20), (std::vector<WORD>{LBN_SETFOCUS, LBN_SELCHANGE}));
  EXPECT_EQ(SendMessageA(list, LB_SETTOPINDEX, 6, 0), LB_ERR);
  EXPECT_EQ(SendMessageA(list, LB_DELETESTRING, 0, 0), 5);
  EXPECT_EQ(SendMessageA(list, LB_GETCARETINDEX, 0, 0), 3);
  SCROLLINFO si{sizeof(si), SIF_ALL, 0, 0, 0, 0, 0};
  GetScrollInfo(list, SB_VERT, &si);
  EXPECT_EQ(si.nMax, 4);
  EXPECT_EQ(si.nPage, 4u);
}

// A list that holds more rows than it shows has its scroll bar, inside its frame at its
// right, and takes the wheel; one that shows all its rows has none. The bar's arrow, its
// track and its thumb dragged to the end move the rows, with the mouse.
TEST_F(ControlsTest, AnOverFullListShowsItsBarAndScrollsWithTheWheelAndTheBar) {
  for (DWORD style : {DWORD{LBS_NOTIFY}, DWORD{LBS_EXTENDEDSEL | WS_VSCROLL}}) {
    HWND list = Make(WC_LISTBOX, style, 23, 100, 10);
    const int row = static_cast<int>(SendMessageA(list, LB_GETITEMHEIGHT, 0, 0));
    SetWindowPos(list, nullptr, 10, 10, 100, 4 * row + 2, SWP_NOZORDER);
    RECT client{};
    GetClientRect(list, &client);
    EXPECT_EQ(client.right, 100) << "no empty band is left for a bar";
    HWND bar = GetWindow(list, GW_CHILD);
    ASSERT_NE(bar, nullptr);
    for (const char* s : {"a", "b", "c", "d"}) SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
    EXPECT_FALSE(IsWindowVisible(bar)) << "all four rows show";
    for (const char* s : {"e", "f", "g", "h", "i", "j"})
      SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
    ASSERT_TRUE(IsWindowVisible(bar));
    RECT b{}, l{};
    GetWindowRect(bar, &b);
    GetWindowRect(list, &l);
    EXPECT_EQ(b.right, l.right - 1);
    EXPECT_EQ(b.right - b.left, GetSystemMetrics(SM_CXVSCROLL));

    auto top = [&] { return SendMessageA(list, LB_GETTOPINDEX, 0, 0); };
    auto wheel = [&](int delta) {
      UiInjectMouseMove(l.left + 20, l.top + row);
      UiInjectMouseWheel(delta);
      Pump();
    };
    wheel(-WHEEL_DELTA);
    EXPECT_EQ(top(), 3);
    wheel(-2 * WHEEL_DELTA);
    EXPECT_EQ(top(), 6) << "no further than the last row at the bottom";
    wheel(WHEEL_DELTA);
    EXPECT_EQ(top(), 3);
    // Over the bar too (it passes the wheel on to its list).
    UiInjectMouseMove(b.left + 3, (b.top + b.bottom) / 2);
    UiInjectMouseWheel(WHEEL_DELTA);
    Pump();
    EXPECT_EQ(top(), 0);

    auto click = [&](int x, int y) {
      UiInjectMouseMove(x, y);
      UiInjectMouseButton(VK_LBUTTON, true);
      UiInjectMouseButton(VK_LBUTTON, false);
      Pump();
    };
    const int width = b.right - b.left;
    click(b.left + width / 2, b.bottom - 2);  // the down arrow
    EXPECT_EQ(top(), 1);
    click(b.left + width / 2, b.top + 2);  // the up arrow
    EXPECT_EQ(top(), 0);
    click(b.left + width / 2, b.bottom - width - 2);  // the track below the thumb
    EXPECT_EQ(top(), 4);
    // The thumb taken near the top of the track and dragged to the bottom.
    SendMessageA(list, LB_SETTOPINDEX, 0, 0);
    UiInjectMouseMove(b.left + width / 2, b.top + width + 2);
    UiInjectMouseButton(VK_LBUTTON, true);
    Pump();
    UiInjectMouseMove(b.left + width / 2, b.bottom + 40);
    Pump();
    UiInjectMouseButton(VK_LBUTTON, false);
    Pump();
    EXPECT_EQ(top(), 6);
    EXPECT_EQ(GetScrollPos(bar, SB_CTL), 6) << "the bar follows its list";
    SendMessageA(list, LB_RESETCONTENT, 0, 0);
    EXPECT_FALSE(IsWindowVisible(bar));
    DestroyWindow(list);
  }
}

TEST_F(ControlsTest, ADoubleClickOnAListRow) {
  SetManualClock(true, 5000);
  HWND list = Make(WC_LISTBOX, LBS_NOTIFY, 22, 100, 60);
  for (const char* s : {"a", "b"}) SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
  RECT r;
  GetWindowRect(list, &r);
  UiInjectMouseMove(r.left + 5, r.top + UI_LIST_ROW_HEIGHT + 3);
  auto click = [] {
    UiInjectMouseButton(VK_LBUTTON, true);
    UiInjectMouseButton(VK_LBUTTON, false);
  };
  click();
  AdvanceManualClock(GetDoubleClickTime() + 1);
  click();  // too late: a second single click
  AdvanceManualClock(100);
  click();
  Pump();
  EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), 1);
  EXPECT_EQ(Notes(22), (std::vector<WORD>{LBN_SETFOCUS, LBN_SELCHANGE, LBN_DBLCLK}));
  SetManualClock(false);
}

TEST_F(ControlsTest, SingleSelectionListAndComboBox) {
  HWND list = Make(WC_LISTBOX, LBS_NOTIFY, 21);
  SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("x"));
  SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("y"));
  EXPECT_EQ(SendMessageA(list, LB_SETCURSEL, 1, 0), 1);
  EXPECT_EQ(SendMessageA(list, LB_SETCURSEL, 5, 0), LB_ERR);
  EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), LB_ERR);  // a missing row clears it

  HWND combo = Make(WC_COMBOBOX, CBS_DROPDOWNLIST, 30);
  for (const char* s : {"one", "two", "three"}) SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
  EXPECT_EQ(SendMessageA(combo, CB_SETCURSEL, 1, 0), 1);
  EXPECT_EQ(TextOf(combo), "two");
  EXPECT_EQ(SendMessageA(combo, CB_SETCURSEL, 7, 0), CB_ERR);
  EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), CB_ERR);
  EXPECT_TRUE(Notes(30).empty());
  SendMessageA(combo, WM_KEYDOWN, VK_DOWN, 0);
  EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), 0);
  EXPECT_EQ(Notes(30), std::vector<WORD>{CBN_SELCHANGE});
  char text[16];
  EXPECT_EQ(SendMessageA(combo, CB_GETLBTEXT, 2, reinterpret_cast<LPARAM>(text)), 5);
  EXPECT_STREQ(text, "three");
}

// A combo box as short as its field (as dialog templates make them): a click drops its
// list in a window of its own below the field, a click on a row of the list picks it, and
// a click elsewhere closes the list and picks nothing. The keys move the choice and close
// the list.
// A dropped list of more rows than it shows has its scroll bar: its down arrow scrolls a
// row and its thumb dragged to the bottom shows the last rows, the list staying down; a
// click on the first row shown then picks that row.
TEST_F(ControlsTest, AComboBoxsOverFullListScrollsWithItsBar) {
  const int field = ui::ThemeLineHeight() + 6;
  HWND combo = Make(WC_COMBOBOX, CBS_DROPDOWNLIST, 32, 140, field);
  for (int i = 0; i < 50; ++i)
    SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(("item " + std::to_string(100 + i)).c_str()));
  SendMessageA(combo, CB_SETCURSEL, 0, 0);
  RECT box{};
  GetWindowRect(combo, &box);
  auto drop = [&] {
    Click(box.left + 5, box.top + 3);
    HWND list = GetCapture();
    RECT r{};
    GetWindowRect(list, &r);
    return r;
  };
  const int bar = GetSystemMetrics(SM_CXVSCROLL), barX = box.right - 2 - bar / 2;
  RECT list = drop();
  HWND probe = Make(WC_LISTBOX, 0, 33);
  const int shown = (list.bottom - list.top - 2) / static_cast<int>(SendMessageA(probe, LB_GETITEMHEIGHT, 0, 0));
  DestroyWindow(probe);
  ASSERT_LT(shown, 50);
  Click(barX, list.bottom - 3);  // the down arrow
  EXPECT_EQ(SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0), TRUE);
  EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), 0);
  Click(box.left + 10, list.top + 4);  // the first row shown
  EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), 1);
  EXPECT_EQ(SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0), FALSE);

  list = drop();
  UiInjectMouseMove(barX, list.top + 1 + bar + 40);  // the thumb, near the track's top
  UiInjectMouseButton(VK_LBUTTON, true);
  Pump();
  UiInjectMouseMove(barX, list.bottom + 50);
  Pump();
  UiInjectMouseButton(VK_LBUTTON, false);
  Pump();
  EXPECT_EQ(SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0), TRUE);
  Click(box.left + 10, list.top + 4);
  EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), 50 - shown);
}

TEST_F(ControlsTest, AComboBoxDropsItsListBelowItselfAndAClickPicksARow) {
  const int field = ui::ThemeLineHeight() + 6;
  HWND combo = Make(WC_COMBOBOX, CBS_DROPDOWNLIST, 30, 100, field);
  for (const char* s : {"one", "two", "three"}) SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
  SendMessageA(combo, CB_SETCURSEL, 0, 0);
  RECT box{};
  GetWindowRect(combo, &box);
  HWND probe = Make(WC_LISTBOX, 0, 31);
  const int row = static_cast<int>(SendMessageA(probe, LB_GETITEMHEIGHT, 0, 0));
  DestroyWindow(probe);
  // The list of the rows lies right below the box, in a window of its own that holds the
  // mouse while it is down.
  const POINT third{box.left + 10, box.bottom + 1 + 2 * row + row / 2};
  Click(box.left + 5, box.top + 3);
  EXPECT_EQ(SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0), TRUE);
  HWND dropped = GetCapture();
  ASSERT_NE(dropped, nullptr);
  EXPECT_EQ(GetWindowLongA(dropped, GWL_STYLE) & (WS_POPUP | WS_CHILD), static_cast<LONG>(WS_POPUP));
  EXPECT_TRUE(IsWindowVisible(dropped));
  RECT list{};
  GetWindowRect(dropped, &list);
  EXPECT_EQ(list.top, box.bottom);
  EXPECT_EQ(list.bottom - list.top, 3 * row + 2);
  Log().clear();
  Click(third.x, third.y);
  EXPECT_EQ(SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0), FALSE);
  EXPECT_FALSE(IsWindow(dropped));
  EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), 2);
  EXPECT_EQ(TextOf(combo), "three");
  EXPECT_EQ(Notes(30), (std::vector<WORD>{CBN_CLOSEUP, CBN_SELCHANGE}));
  EXPECT_EQ(GetFocus(), combo);

  // Dropped again, a click beside the list closes it and changes nothing; the press goes
  // no further.
  Click(box.left + 5, box.top + 3);
  EXPECT_EQ(SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0), TRUE);
  Log().clear();
  Click(box.right + 50, box.top + 3);
  EXPECT_EQ(SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0), FALSE);
  EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), 2);
  const std::vector<UINT> seen = Messages(parent_);
  EXPECT_EQ(std::count(seen.begin(), seen.end(), static_cast<UINT>(WM_LBUTTONDOWN)), 0);
  EXPECT_EQ(Notes(30), std::vector<WORD>{CBN_CLOSEUP});

  // The keys: F4 drops the list, Up moves the choice, Enter closes it.
  SendMessageA(combo, WM_KEYDOWN, VK_F4, 0);
  EXPECT_EQ(SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0), TRUE);
  SendMessageA(combo, WM_KEYDOWN, VK_UP, 0);
  SendMessageA(combo, WM_KEYDOWN, VK_RETURN, 0);
  EXPECT_EQ(SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0), FALSE);
  EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), 1);
}

TEST_F(ControlsTest, ScrollPositionsAreClampedToTheLastPage) {
  struct Case {
    int min, max, page, pos, expected;
  };
  const Case cases[] = {
      {0, 100, 10, 95, 91}, {0, 100, 0, 200, 100}, {0, 100, 10, -5, 0}, {0, 9, 50, 3, 0}, {-10, 10, 5, 10, 6},
  };
  HWND bar = Make(WC_SCROLLBAR, SBS_VERT, 40, 17, 100);
  for (const Case& c : cases) {
    SCROLLINFO si{sizeof(si), SIF_RANGE | SIF_PAGE | SIF_POS, c.min, c.max, static_cast<UINT>(c.page), c.pos, 0};
    EXPECT_EQ(SetScrollInfo(bar, SB_CTL, &si, TRUE), c.expected) << c.max << " " << c.page << " " << c.pos;
    EXPECT_EQ(GetScrollPos(bar, SB_CTL), c.expected);
  }
  Log().clear();
  SendMessageA(bar, WM_KEYDOWN, VK_NEXT, 0);
  ASSERT_EQ(Log().size(), 2u);
  EXPECT_EQ(Log()[0].message, WM_VSCROLL);
  EXPECT_EQ(LOWORD(Log()[0].wParam), SB_PAGEDOWN);
  EXPECT_EQ(Log()[0].lParam, reinterpret_cast<LPARAM>(bar));
  EXPECT_EQ(LOWORD(Log()[1].wParam), SB_ENDSCROLL);
}

// A parent that scrolls as windows do: each page, line and thumb message sets the bar's
// position.
LRESULT ScrollingParent(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_HSCROLL && lParam) {
    auto bar = reinterpret_cast<HWND>(lParam);
    SCROLLINFO si{sizeof(si), SIF_ALL, 0, 0, 0, 0, 0};
    GetScrollInfo(bar, SB_CTL, &si);
    int pos = si.nPos;
    switch (LOWORD(wParam)) {
      case SB_PAGEUP:
        pos -= static_cast<int>(si.nPage);
        break;
      case SB_PAGEDOWN:
        pos += static_cast<int>(si.nPage);
        break;
      case SB_THUMBTRACK:
        pos = si.nTrackPos;
        break;
      default:
        break;
    }
    SetScrollPos(bar, SB_CTL, pos, TRUE);
  }
  return RecordProc(hwnd, message, wParam, lParam);
}

// A horizontal bar as a person uses it: the thumb dragged to the left follows the mouse
// to the left end (and to the right one), and two clicks on the track within the double
// click time page twice.
TEST_F(ControlsTest, AScrollBarsThumbFollowsADragAndEachClickOnTheTrackPages) {
  SetWindowLongPtrA(parent_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ScrollingParent));
  HWND bar = Make(WC_SCROLLBAR, SBS_HORZ, 41, 340, 17);
  SCROLLINFO si{sizeof(si), SIF_RANGE | SIF_PAGE | SIF_POS, 0, 99, 20, 40, 0};
  SetScrollInfo(bar, SB_CTL, &si, TRUE);
  RECT r{};
  GetWindowRect(bar, &r);
  // The painted thumb: 17-dot arrows, a 306-dot track, a thumb of 306 x 20 / 100 = 61
  // dots, 40 of 80 positions along the other 245.
  const int y = (r.top + r.bottom) / 2, thumbX = r.left + 17 + 245 * 40 / 80 + 30;
  UiInjectMouseMove(thumbX, y);
  UiInjectMouseButton(VK_LBUTTON, true);
  Pump();
  std::vector<int> seen;
  for (int x = thumbX; x >= r.left - 40; x -= 25) {
    UiInjectMouseMove(x, y);
    Pump();
    seen.push_back(GetScrollPos(bar, SB_CTL));
  }
  EXPECT_TRUE(std::is_sorted(seen.rbegin(), seen.rend())) << "the thumb went right while dragged left";
  EXPECT_EQ(seen.back(), 0);
  UiInjectMouseMove(r.right + 40, y);  // beyond the bar, the mouse still drags
  Pump();
  EXPECT_EQ(GetScrollPos(bar, SB_CTL), 80);
  UiInjectMouseButton(VK_LBUTTON, false);
  Pump();
  EXPECT_EQ(GetCapture(), nullptr);
  UiInjectMouseMove(r.left + 30, y);
  Pump();
  EXPECT_EQ(GetScrollPos(bar, SB_CTL), 80);  // let go, the thumb stays

  // The drag also ends when the bar loses the mouse before the button goes up (a box or
  // menu that takes it): the moves and the release that reach the bar move nothing.
  UiInjectMouseMove(r.right - 30, y);
  UiInjectMouseButton(VK_LBUTTON, true);
  Pump();
  ASSERT_EQ(GetCapture(), bar);
  ReleaseCapture();
  for (LPARAM at : {MAKELPARAM(30, 8), MAKELPARAM(60, 8)}) {
    SendMessageA(bar, WM_MOUSEMOVE, MK_LBUTTON, at);
    SendMessageA(bar, WM_LBUTTONUP, 0, at);
  }
  UiInjectMouseButton(VK_LBUTTON, false);
  Pump();
  EXPECT_EQ(GetScrollPos(bar, SB_CTL), 80);
  UiInjectMouseMove(r.left + 30, y);
  Pump();

  // Two quick clicks on the track left of the thumb: two pages.
  for (int i = 0; i < 2; ++i) {
    UiInjectMouseButton(VK_LBUTTON, true);
    UiInjectMouseButton(VK_LBUTTON, false);
  }
  Pump();
  EXPECT_EQ(GetScrollPos(bar, SB_CTL), 40);
}

LRESULT g_refuse = 0;
int g_delta = 0;
LRESULT UpDownParent(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NOTIFY) {
    auto* nm = reinterpret_cast<NMUPDOWN*>(lParam);
    if (nm->hdr.code == UDN_DELTAPOS) g_delta = nm->iDelta;
    return g_refuse;
  }
  return RecordProc(hwnd, message, wParam, lParam);
}

TEST_F(ControlsTest, UpDownAsksItsParentBeforeEachStep) {
  SetWindowLongPtrA(parent_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&UpDownParent));
  HWND buddy = Make(WC_EDIT, 0, 50);
  HWND spin = Make(UPDOWN_CLASS, UDS_AUTOBUDDY | UDS_SETBUDDYINT, 51, 16, 20);
  EXPECT_EQ(reinterpret_cast<HWND>(SendMessageA(spin, UDM_GETBUDDY, 0, 0)), buddy);
  SendMessageA(spin, UDM_SETRANGE32, 0, 10);
  EXPECT_EQ(SendMessageA(spin, UDM_SETPOS32, 0, 20), 0);  // the old position
  EXPECT_EQ(SendMessageA(spin, UDM_GETPOS32, 0, 0), 10);
  EXPECT_EQ(TextOf(buddy), "10");
  SetWindowTextA(buddy, "4");
  Log().clear();
  SendMessageA(spin, WM_LBUTTONDOWN, 0, MAKELPARAM(2, 2));  // the upper half: up
  EXPECT_EQ(g_delta, 1);
  EXPECT_EQ(SendMessageA(spin, UDM_GETPOS32, 0, 0), 5);
  std::vector<WORD> scrolls;
  for (const Seen& seen : Log()) {
    if (seen.message == WM_VSCROLL && seen.lParam == reinterpret_cast<LPARAM>(spin))
      scrolls.push_back(HIWORD(seen.wParam));
  }
  EXPECT_EQ(scrolls, (std::vector<WORD>{5, 5}));  // SB_THUMBPOSITION, SB_ENDSCROLL at the new position
  g_refuse = 1;
  SendMessageA(spin, WM_LBUTTONDOWN, 0, MAKELPARAM(2, 18));
  EXPECT_EQ(g_delta, -1);
  EXPECT_EQ(SendMessageA(spin, UDM_GETPOS32, 0, 0), 5);  // refused
  g_refuse = 0;
  SetWindowLongPtrA(parent_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&RecordProc));
}

TEST_F(ControlsTest, TrackbarMovesByLineAndPageAndTellsItsParent) {
  HWND track = Make(TRACKBAR_CLASS, TBS_HORZ, 60, 200, 30);
  SendMessageA(track, TBM_SETRANGE, TRUE, MAKELONG(0, 255));
  SendMessageA(track, TBM_SETPAGESIZE, 0, 30);
  SendMessageA(track, TBM_SETPOS, TRUE, 300);
  EXPECT_EQ(SendMessageA(track, TBM_GETPOS, 0, 0), 255);
  EXPECT_TRUE(Log().empty());  // no notification for programmatic moves
  SendMessageA(track, TBM_SETPOS, TRUE, 10);
  SendMessageA(track, WM_KEYDOWN, VK_NEXT, 0);
  SendMessageA(track, WM_KEYUP, VK_NEXT, 0);
  SendMessageA(track, WM_KEYDOWN, VK_LEFT, 0);
  EXPECT_EQ(SendMessageA(track, TBM_GETPOS, 0, 0), 39);
  std::vector<WORD> codes;
  for (const Seen& s : Log()) {
    if (s.message == WM_HSCROLL && s.lParam == reinterpret_cast<LPARAM>(track)) codes.push_back(LOWORD(s.wParam));
  }
  EXPECT_EQ(codes, (std::vector<WORD>{TB_PAGEDOWN, TB_ENDTRACK, TB_LINEUP}));
}

// The thumb taken with the mouse follows it: each move tells the parent TB_THUMBTRACK with
// the position, the release TB_THUMBPOSITION and TB_ENDTRACK; a press beside the thumb
// still moves it by a page. At both scales.
TEST_F(ControlsTest, TrackbarThumbDragsWithTheMouse) {
  for (int scale : {100, 200}) {
    UiSetScale(scale);
    HWND track = Make(TRACKBAR_CLASS, TBS_HORZ, 61, 200 * scale / 100 + 10 * scale / 100, 30);
    SendMessageA(track, TBM_SETRANGE, TRUE, MAKELONG(0, 200));
    SendMessageA(track, TBM_SETPOS, TRUE, 50);
    Log().clear();
    RECT r;
    GetWindowRect(track, &r);
    const int unit = scale / 100, y = r.top + 15;
    const int thumbMiddle = r.left + 50 * unit + 5 * unit;  // one pixel per position
    UiInjectMouseMove(thumbMiddle, y);
    UiInjectMouseButton(VK_LBUTTON, true);
    Pump();
    UiInjectMouseMove(thumbMiddle + 30 * unit, y);
    Pump();
    EXPECT_EQ(SendMessageA(track, TBM_GETPOS, 0, 0), 80) << scale;
    UiInjectMouseMove(thumbMiddle + 400 * unit, y);  // past the end: the end
    UiInjectMouseButton(VK_LBUTTON, false);
    Pump();
    EXPECT_EQ(SendMessageA(track, TBM_GETPOS, 0, 0), 200) << scale;
    std::vector<std::pair<WORD, WORD>> codes;
    for (const Seen& s : Log()) {
      if (s.message == WM_HSCROLL && s.lParam == reinterpret_cast<LPARAM>(track))
        codes.emplace_back(LOWORD(s.wParam), HIWORD(s.wParam));
    }
    EXPECT_EQ(codes, (std::vector<std::pair<WORD, WORD>>{
                         {TB_THUMBTRACK, 80}, {TB_THUMBTRACK, 200}, {TB_THUMBPOSITION, 200}, {TB_ENDTRACK, 0}}))
        << scale;
    // The mouse let go: moves no longer take the thumb; a press left of it pages.
    UiInjectMouseMove(r.left + 3, y);
    Pump();
    EXPECT_EQ(SendMessageA(track, TBM_GETPOS, 0, 0), 200);
    UiInjectMouseButton(VK_LBUTTON, true);
    UiInjectMouseButton(VK_LBUTTON, false);
    Pump();
    EXPECT_EQ(SendMessageA(track, TBM_GETPOS, 0, 0), 180);
    DestroyWindow(track);
  }
  UiSetScale(100);
}

}  // namespace
