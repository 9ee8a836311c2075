/*
 * Sets up a cCtrl by hand, with handle, owner and id filled in instead of calling Attach, and
 * drives it over a real Static child window. The checks share that one label and build on each
 * other: the style steps leave it enabled again before Show hides it, and the text steps read back
 * what was just written. Destroying the owner at the end takes the child with it.
 */
#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "runtime/wnd/dlg.h"

namespace {

TEST(CtrlWindow, HitTestStylesAndTexts) {
  HWND owner =
      CreateWindowExA(0, "Static", "", WS_POPUP | WS_VISIBLE, 100, 50, 200, 100, nullptr, nullptr, nullptr, nullptr);
  HWND label = CreateWindowExA(0, "Static", "幅", WS_CHILD | WS_VISIBLE, 10, 20, 30, 15, owner,
                               reinterpret_cast<HMENU>(static_cast<UINT_PTR>(42)), nullptr, nullptr);
  cCtrl ctrl;
  ctrl.m_hWnd = label;
  ctrl.m_hOwner = owner;
  ctrl.m_nId = 42;

  RECT r{};
  GetWindowRect(label, &r);
  // The right and bottom edges count as inside, unlike with PtInRect: a point at (right, bottom)
  // hits, and the miss starts one pixel further.
  for (auto [x, y, in] : {std::tuple{r.left, r.top, true},
                          {r.right, r.bottom, true},
                          {r.right + 1, r.top, false},
                          {r.left, r.top - 1, false}}) {
    EXPECT_EQ(ctrl.HitTest(POINT{x, y}), in) << x << "," << y;
  }

  EXPECT_TRUE(ctrl.IsEnabled());
  SetWindowLongA(label, GWL_STYLE, GetWindowLongA(label, GWL_STYLE) | WS_DISABLED);
  EXPECT_FALSE(ctrl.IsEnabled());
  EXPECT_TRUE(ctrl.HasStyle(WS_CHILD | WS_DISABLED));
  ctrl.RemoveStyle(WS_DISABLED);
  EXPECT_TRUE(ctrl.IsEnabled());
  EXPECT_TRUE(ctrl.HasStyle(WS_CHILD));
  ctrl.Show(false);
  EXPECT_FALSE(IsWindowVisible(label));

  // A hit box label gets its size note appended.
  ctrl.AppendTextF(" (%d,%d,%s)", 32, -4, "右");
  cStr text;
  ctrl.GetText(text);
  EXPECT_STREQ(text.c_str(), "幅 (32,-4,右)");
  ctrl.SetItemText(cStr("高さ"));
  ctrl.GetText(text);
  EXPECT_STREQ(text.c_str(), "高さ");
  // Texts are read up to 1023 bytes.
  SetWindowTextA(label, std::string(1500, 'x').c_str());
  ctrl.GetText(text);
  EXPECT_EQ(std::string(text.c_str()).size(), 1023u);
  DestroyWindow(owner);
}

}  // namespace
