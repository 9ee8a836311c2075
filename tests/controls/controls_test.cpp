#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "controls/canvas.h"
#include "controls/check.h"
#include "controls/combo.h"
#include "controls/edit.h"
#include "controls/slider.h"
#include "page_fixture.h"
#include "runtime/base/log.h"
#include "runtime/base/mainwnd.h"
#include "support/scoped_echo.h"
#include "support/temp_folder.h"
#include "support/wait_until.h"

extern const UiResourceModule g_resGame;

namespace {

// A list-kind control that counts what the dialog asks of it.
class cListProbe : public cCtrl {
 public:
  int changes = 0, endEdits = 0, afters = 0, keys = 0;
  explicit cListProbe(int kind = CTRL_LIST) { m_nKind = kind; }
  void OnChange() override { ++changes; }
  void OnEndEdit() override { ++endEdits; }
  void AfterCommand() override { ++afters; }
  void OnKeyDown(WPARAM, LPARAM, int) override { ++keys; }
};

int s_redrawOff = 0;
WNDPROC s_listProc = nullptr;
LRESULT CountRedraw(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_SETREDRAW && !wParam) ++s_redrawOff;
  return CallWindowProcA(s_listProc, hwnd, message, wParam, lParam);
}

TEST(ControlRouting, CommandsReachTheFirstControlThatTakesThem) {
  const cStr table[] = {"a", "b", ""};
  int value = 0;
  V<cCtrlComboItem<int>> combos(1);
  combos[0].bind.Set(30, &value, table, 0);  // shares the list's id
  cListProbe list, edit(CTRL_EDITVAL);
  cTestPage page;
  page.attach = [&](cTestPage& p) {
    AttachItems(&p, combos);
    list.Attach(&p, 30);
    p.m_Ctrls.push_back(&list);
    edit.m_nId = 77;
    p.m_Ctrls.push_back(&edit);
  };
  ASSERT_TRUE(page.Open());
  s_redrawOff = 0;
  s_listProc = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrA(page.Item(30), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CountRedraw)));

  // Code 1 is the combo box's selection change: it takes it, the list never sees it.
  page.Command(30, LBN_SELCHANGE);
  EXPECT_EQ(list.changes, 0);
  // LBN_KILLFOCUS is no code of a combo box: the walk goes on to the list.
  page.Command(30, LBN_KILLFOCUS);
  EXPECT_EQ(list.endEdits, 1);
  // After every command, taken or not, each list has drawing switched off.
  page.Command(99, BN_CLICKED);
  EXPECT_EQ(list.afters, 3);
  EXPECT_EQ(s_redrawOff, 3);
  // An edit takes EN_UPDATE and EN_KILLFOCUS; EN_SETFOCUS reaches no control.
  page.Command(77, EN_SETFOCUS);
  EXPECT_EQ(edit.changes + edit.endEdits, 0);
  page.Command(77, EN_UPDATE);
  page.Command(77, EN_KILLFOCUS);
  EXPECT_EQ(edit.changes, 1);
  EXPECT_EQ(edit.endEdits, 1);
  // A modeless page passes no keys to its controls.
  SendMessageA(page.m_hWnd, WM_KEYDOWN, VK_DELETE, 0);
  EXPECT_EQ(list.keys, 0);
  SetWindowLongPtrA(page.Item(30), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(s_listProc));
}

TEST(ControlRouting, OnlyAModalPagePassesKeysToItsControls) {
  cListProbe list;
  cTestPage page;
  page.attach = [&](cTestPage& p) {
    list.Attach(&p, 30);
    p.m_Ctrls.push_back(&list);
  };
  std::thread runner([&] { page.RunModal(); });
  ASSERT_TRUE(WaitUntil(kWaitDeadlineMs, [&] { return page.opened != nullptr; })) << "the page did not open";
  HWND hwnd = page.opened;
  SendMessageA(hwnd, WM_KEYDOWN, VK_DELETE, 0);
  SendMessageA(hwnd, WM_KEYDOWN, 'C', 0);
  SendMessageA(hwnd, WM_CLOSE, 0, 0);
  runner.join();
  EXPECT_EQ(list.keys, 2);
}

TEST(ControlBinding, ControlsWithoutAWindowKeepTheirFields) {
  const cStr table[] = {"a", "b", ""};
  int number = 42, chosen = 1, state = 2, level = 9;
  cStr text = "kept";
  V<cCtrlEditValItem<int>> edits(1);
  edits[0].bind.Set(901, &number, 0, 100, 0, 1);
  V<cCtrlComboItem<int>> combos(1);
  combos[0].bind.Set(902, &chosen, table, 0);
  V<cCtrlCheckItem<int>> checks(1);
  checks[0].bind.Set(903, &state);
  V<cCtrlSliderItem<int>> sliders(1);
  sliders[0].bind.Set(904, &level, 0, 10, 1, 1, 905);
  V<cCtrlEditItem> strs(1);
  strs[0].bind.Set(906, &text, 10, 0);
  cTestPage page;
  page.attach = [&](cTestPage& p) {
    AttachItems(&p, edits);
    AttachItems(&p, combos);
    AttachItems(&p, checks);
    AttachItems(&p, sliders);
    AttachItems(&p, strs);
  };
  ASSERT_TRUE(page.Open());
  page.DataToCtrl();
  page.CtrlToData();
  EXPECT_EQ(number, 42);
  EXPECT_EQ(chosen, 1);
  EXPECT_EQ(state, 2);
  EXPECT_EQ(level, 9);
  EXPECT_STREQ(text.c_str(), "kept");
}

TEST(ControlLookup, MissingIdIsShownAndAnsweredWithNull) {
  TempFolder folder;
  ScopedMessageBoxEcho quietBoxes(false);
  ClearRecordedMessageBoxes();
  V<cCtrlButtonItem> buttons(2);
  buttons[0].bind.Set(0x10001);  // stored as 16 bits
  buttons[1].bind.Set(7);
  cTestPage page;
  page.attach = [&](cTestPage& p) { AttachItems(&p, buttons); };
  ASSERT_TRUE(page.Open());
  EXPECT_EQ(buttons[0].m_nId, 1);
  EXPECT_EQ(GetCtrlById(buttons, 7), &buttons[1]);
  EXPECT_EQ(GetCtrlById(buttons, 0x10007), &buttons[1]);  // compared as 16 bits

  int closes = GetCloseRequestCount();
  SetCloseOnMissingCtrlId(0);  // the editor keeps its window
  EXPECT_EQ(GetCtrlById(buttons, 8), nullptr);
  EnableCtrlById(buttons, 9, 0);
  V<cCtrlButtonItem> none;
  EXPECT_EQ(GetCtrlById(none, 3), nullptr);
  EXPECT_EQ(GetCloseRequestCount(), closes);
  SetCloseOnMissingCtrlId(1);  // the game asks its window to close
  EXPECT_EQ(GetCtrlById(buttons, 8), nullptr);
  EXPECT_EQ(GetCloseRequestCount(), closes + 1);
  auto boxes = GetRecordedMessageBoxes();
  ASSERT_EQ(boxes.size(), 4u);
  EXPECT_EQ(boxes[0].text, "コントロールID 【8】 が見つかりません！");
  EXPECT_EQ(boxes[1].text, "コントロールID 【9】 が見つかりません！");
  ClearRecordedMessageBoxes();

  // Items grow by copying: a copied control keeps its id and window.
  cCtrlButtonItem copy = buttons[1];
  EXPECT_EQ(copy.m_nId, 7);
  EXPECT_EQ(copy.m_hWnd, buttons[1].m_hWnd);
  auto* owned = new cCtrlButton;
  SafeDelete(owned);
  EXPECT_EQ(owned, nullptr);
  SafeDelete(owned);  // a null pointer stays null
}

TEST(ControlAttach, AttachOrderIsTheVectorOrderAndUnknownKindsStayOut) {
  V<cCtrlButtonItem> buttons(2);
  buttons[0].bind.Set(40);
  buttons[1].bind.Set(41);
  buttons[1].m_nKind = 12;  // outside the table
  V<cCtrlScrollItem> scrolls(1);
  scrolls[0].bind = SCROLLBIND{70, nullptr, SB_CTL, 1, 0, 50, 10, 1};
  cTestPage page;
  page.attach = [&](cTestPage& p) {
    AttachItems(&p, scrolls);
    AttachItems(&p, buttons);
  };
  ASSERT_TRUE(page.Open());
  ASSERT_EQ(page.m_Ctrls.Size(), 2);
  EXPECT_EQ(page.m_Ctrls[0], &scrolls[0]);
  EXPECT_EQ(page.m_Ctrls[1], &buttons[0]);
  EXPECT_EQ(buttons[1].m_hWnd, nullptr);
  SCROLLINFO info{sizeof(info), SIF_RANGE | SIF_PAGE, 0, 0, 0, 0, 0};
  GetScrollInfo(page.Item(70), SB_CTL, &info);
  EXPECT_EQ(info.nMax, 50);
  EXPECT_EQ(info.nPage, 10u);
  EXPECT_EQ(GetPropA(page.Item(70), "CTRL_SCROLL_CLASS"), static_cast<void*>(&scrolls[0]));
}

TEST(ComboBox, OffsetMappingAndSelectionKeeping) {
  const cStr table[] = {"one", "two", "three", ""};
  const cStr empty[] = {""};
  V<cStr> names;
  for (const char* n : {"A", "B", "C", "D"}) names.push_back(n);
  int value = 3;
  V<cCtrlComboItem<int>> combos(1);
  combos[0].bind.Set(20, &value, table, 1);
  cTestPage page;
  page.attach = [&](cTestPage& p) { AttachItems(&p, combos); };
  ASSERT_TRUE(page.Open());
  cCtrlCombo<int>& combo = combos[0];
  HWND box = page.Item(20);
  page.DataToCtrl();
  EXPECT_EQ(SendMessageA(box, CB_GETCURSEL, 0, 0), 2);
  SendMessageA(box, CB_SETCURSEL, 0, 0);
  page.CtrlToData();
  EXPECT_EQ(value, 1);

  // A value without an item clears the selection; CtrlToData then keeps the field.
  value = 9;
  page.DataToCtrl();
  EXPECT_EQ(SendMessageA(box, CB_GETCURSEL, 0, 0), -1);
  EXPECT_EQ(combo.GetCurData(), 0);  // offset - 1
  page.CtrlToData();
  EXPECT_EQ(value, 9);

  // A refill keeps what the combo box holds. A field's value without an item stays
  // without a selection (OK keeps the field); a selected value the new items do not reach
  // moves to the nearest item.
  combo.SetItemsVec(&names);
  EXPECT_EQ(SendMessageA(box, CB_GETCOUNT, 0, 0), 4);
  EXPECT_EQ(SendMessageA(box, CB_GETCURSEL, 0, 0), -1);
  page.CtrlToData();
  EXPECT_EQ(value, 9);
  combo.SelectData(4);
  names.EraseAt(0);
  combo.Reload();
  EXPECT_EQ(combo.GetCurData(), 3);
  // SetMin shows its minimum at once and writes no field before the page stores it.
  value = 1;
  combo.SetMin(2);
  EXPECT_EQ(value, 1);
  EXPECT_EQ(combo.GetCurData(), 3);  // still the chosen value
  EXPECT_EQ(combo.PosToData(0), 2);
  combo.SelectData(2);
  combo.SetMin(3);
  EXPECT_EQ(combo.GetCurData(), 3) << "a chosen value below the minimum shows the first item";
  EXPECT_EQ(value, 1);
  page.CtrlToData();
  EXPECT_EQ(value, 3);
  // An empty table gives an empty combo box.
  combo.SetItems(empty);
  EXPECT_EQ(SendMessageA(box, CB_GETCOUNT, 0, 0), 0);
  EXPECT_EQ(SendMessageA(box, CB_GETCURSEL, 0, 0), -1);
}

TEST(CheckBox, StatesNarrowToTheField) {
  char flag = 1;
  V<cCtrlCheckItem<char>> checks(1);
  checks[0].bind.Set(40, &flag);
  cTestPage page;
  page.attach = [&](cTestPage& p) { AttachItems(&p, checks); };
  ASSERT_TRUE(page.Open());
  HWND box = page.Item(40);
  EXPECT_EQ(SendMessageA(box, BM_GETCHECK, 0, 0), 0);  // attaching shows nothing
  page.DataToCtrl();
  EXPECT_EQ(SendMessageA(box, BM_GETCHECK, 0, 0), 1);
  SendMessageA(box, BM_SETCHECK, 0, 0);
  page.CtrlToData();
  EXPECT_EQ(flag, 0);
  SetCheck(checks[0], 1);
  page.CtrlToData();
  EXPECT_EQ(flag, 1);
}

TEST(Trackbar, ReadOutFollowsTheThumbAndTheFieldWaits) {
  int red = 100, green = 7;
  V<cCtrlSliderItem<int>> sliders(2);
  sliders[0].bind.Set(50, &red, 0, 255, 30, 1, 51);
  sliders[1].bind.Set(52, &green, 0, 100, 10, 1, 0);
  cTestPage page;
  page.attach = [&](cTestPage& p) { AttachItems(&p, sliders); };
  ASSERT_TRUE(page.Open());
  HWND bar = page.Item(50);
  EXPECT_EQ(page.m_Ctrls.Size(), 2);  // the read-out is not in the control vector
  EXPECT_EQ(SendMessageA(bar, TBM_GETPOS, 0, 0), 100);
  EXPECT_EQ(SendMessageA(bar, TBM_GETRANGEMAX, 0, 0), 255);
  EXPECT_EQ(SendMessageA(bar, TBM_GETPAGESIZE, 0, 0), 30);
  EXPECT_EQ(page.Text(51), "100");
  SendMessageA(bar, TBM_SETPOS, TRUE, 200);
  SendMessageA(page.m_hWnd, WM_HSCROLL, MAKEWPARAM(TB_THUMBTRACK, 200), reinterpret_cast<LPARAM>(bar));
  EXPECT_EQ(page.Text(51), "200");
  EXPECT_EQ(red, 100);
  page.CtrlToData();
  EXPECT_EQ(red, 200);
  EXPECT_EQ(green, 7);
  sliders[1].SetPos(40);  // no read-out: only the thumb moves
  EXPECT_EQ(SendMessageA(page.Item(52), TBM_GETPOS, 0, 0), 40);
  sliders[0].Enable(0);
  EXPECT_FALSE(IsWindowEnabled(bar));
  EXPECT_FALSE(IsWindowEnabled(page.Item(51)));
}

TEST(Canvas, BackBufferOfTheDrawingSize) {
  V<cCtrlCanvasItem> canvases(2);
  canvases[0].bind.Set(60, 0, 0);
  canvases[1].bind.Set(61, 64, 48);
  cTestPage page;
  RECT before{};
  page.attach = [&](cTestPage& p) {
    GetWindowRect(p.Item(61), &before);
    AttachItems(&p, canvases);
  };
  ASSERT_TRUE(page.Open());
  RECT client{};
  GetClientRect(page.Item(60), &client);
  BITMAP info{};
  ASSERT_TRUE(canvases[0].m_Back.hBitmap);
  GetObjectA(canvases[0].m_Back.hBitmap, sizeof(info), &info);
  EXPECT_EQ(info.bmWidth, client.right);
  EXPECT_EQ(info.bmHeight, client.bottom);
  EXPECT_EQ(info.bmBitsPixel, 32);
  RECT after{};
  GetWindowRect(page.Item(61), &after);
  EXPECT_EQ(after.left, before.left);
  EXPECT_EQ(after.top, before.top);
  EXPECT_EQ(after.right - after.left, 64);
  EXPECT_EQ(after.bottom - after.top, 48);
  GetObjectA(canvases[1].m_Back.hBitmap, sizeof(info), &info);
  EXPECT_EQ(info.bmWidth, 64);
  EXPECT_EQ(info.bmHeight, 48);
  // The window surface is the control's own device context; pages copy into it.
  EXPECT_EQ(canvases[1].m_Window.hDC, GetDC(page.Item(61)));
  EXPECT_TRUE(BitBlt(canvases[1].m_Window.hDC, 0, 0, 64, 48, canvases[1].m_Back.hDC, 0, 0, SRCCOPY));
  // Attaching again re-creates the buffer.
  canvases[1].Attach(&page, &canvases[1].bind);
  EXPECT_TRUE(canvases[1].m_Back.hDC);
  EXPECT_TRUE(canvases[1].m_Window.hDC);
}

// The control paints itself from the back buffer: the last drawing comes back when the
// window is painted again, without the page drawing anew.
TEST(Canvas, PaintsItsLastDrawingWhenTheWindowIsPaintedAgain) {
  V<cCtrlCanvasItem> canvases(1);
  canvases[0].bind.Set(61, 64, 48);
  cTestPage page;
  page.attach = [&](cTestPage& p) { AttachItems(&p, canvases); };
  ASSERT_TRUE(page.Open());
  HWND control = page.Item(61);
  canvases[0].m_Back.Clear(RGB(255, 0, 0));
  HWND top = GetAncestor(control, GA_ROOT);
  std::vector<std::uint32_t> px;
  auto at = [&](int x, int y) -> std::uint32_t {
    POINT p{x, y};
    MapWindowPoints(control, top, &p, 1);
    int w = 0, h = 0;
    if (!UiGetWindowSurface(top, px, w, h) || p.x < 0 || p.y < 0 || p.x >= w || p.y >= h) return 0xDEADBEEF;
    return px[static_cast<size_t>(p.y) * w + p.x] & 0xFFFFFF;
  };
  ShowWindow(top, SW_SHOWNORMAL);
  InvalidateRect(control, nullptr, TRUE);
  UiRedrawNow(top);
  EXPECT_EQ(at(10, 10), 0xFF0000u);
  EXPECT_EQ(at(63, 47), 0xFF0000u);
}

// A map view magnified: each dot of the rectangle fills its square of the target, within
// the target; the rest of the target stays. Odd edges, a zoom of 3 and a rectangle partly
// beyond the target are alike.
TEST(Canvas, ZoomedCopyFillsEachDotsSquareWithinTheTarget) {
  struct Case {
    RECT r;
    int zoom;
  };
  const Case cases[] = {
      {{0, 0, 5, 3}, 2}, {{1, 1, 4, 3}, 2}, {{3, 0, 5, 3}, 2}, {{0, 0, 5, 3}, 3}, {{1, 0, 2, 1}, 3}, {{2, 1, 5, 3}, 4},
  };
  constexpr int kSrcW = 5, kSrcH = 3, kDstW = 13, kDstH = 7;
  auto dot = [](const cBitmapDC& b, int x, int y) -> std::uint32_t& {
    const GdiPixelTarget& t = b.hDC->target;
    return *reinterpret_cast<std::uint32_t*>(t.pBits + static_cast<size_t>(t.nPitch) * (y + t.nOriginY) +
                                             static_cast<size_t>(x + t.nOriginX) * 4);
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.r.left << "," << c.r.top << "-" << c.r.right << "," << c.r.bottom << " x"
                                    << c.zoom);
    cBitmapDC from, to;
    ASSERT_TRUE(from.Create(kSrcW, kSrcH, 32, 0));
    ASSERT_TRUE(to.Create(kDstW, kDstH, 32, 0));
    for (int y = 0; y < kSrcH; ++y)
      for (int x = 0; x < kSrcW; ++x)
        dot(from, x, y) = static_cast<std::uint32_t>(0x010000 * (x + 1) + 0x100 * (y + 1));
    for (int y = 0; y < kDstH; ++y)
      for (int x = 0; x < kDstW; ++x) dot(to, x, y) = 0xFF123456u;
    CopyZoomedPixels(to.hDC, from.hDC, c.r, c.zoom);
    for (int y = 0; y < kDstH; ++y) {
      for (int x = 0; x < kDstW; ++x) {
        const int sx = x / c.zoom, sy = y / c.zoom;
        const bool inside = sx >= c.r.left && sx < c.r.right && sy >= c.r.top && sy < c.r.bottom;
        const std::uint32_t want = inside ? (0xFF000000u | dot(from, sx, sy)) : 0xFF123456u;
        ASSERT_EQ(dot(to, x, y), want) << "at " << x << ", " << y;
      }
    }
  }
}

// The stored boot choice of the game's start-up dialog: drawing mode 1 Direct3D, 0
// DirectDraw, and the request not to ask again.
struct BootChoice {
  int nMode = 1;
  int bNoAsk = 0;
};

TEST(GameDialogs, StartUpDialogBindsItsRadioButtonsAndCheckBox) {
  BootChoice boot;
  V<cCtrlCheckItem<int>> checks(1);
  V<cCtrlRadioItem<int>> radios(2);
  V<cCtrlStaticItem> statics(1);
  radios[0].bind.Set(1002, &boot.nMode, 1);
  radios[1].bind.Set(1003, &boot.nMode, 0);
  checks[0].bind.Set(1004, &boot.bNoAsk);
  statics[0].bind.Set(1005);
  cTestPage page;
  page.attach = [&](cTestPage& p) {
    AttachItems(&p, radios);
    AttachItems(&p, checks);
    AttachItems(&p, statics);
    p.DataToCtrl();
  };
  ASSERT_TRUE(page.Open(103, &g_resGame));
  EXPECT_EQ(radios[0].m_nKind, 6);
  EXPECT_EQ(statics[0].m_nKind, 0);
  EXPECT_EQ(SendMessageA(page.Item(1002), BM_GETCHECK, 0, 0), 1);
  EXPECT_EQ(SendMessageA(page.Item(1003), BM_GETCHECK, 0, 0), 0);
  // The player picks DirectDraw and ticks the box.
  SendMessageA(page.Item(1003), BM_CLICK, 0, 0);
  SendMessageA(page.Item(1004), BM_CLICK, 0, 0);
  page.CtrlToData();
  EXPECT_EQ(boot.nMode, 0);
  EXPECT_EQ(boot.bNoAsk, 1);
  cCtrlStaticItem* text = GetCtrlById(statics, 1005);
  ASSERT_TRUE(text);
  text->SetText("Configure the detail settings at \"System.ini\".");
  EXPECT_EQ(page.Text(1005), "Configure the detail settings at \"System.ini\".");
}

}  // namespace
