#include <gtest/gtest.h>

#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"
#include "tools/rc/rc_compiler.h"

extern const UiResourceModule g_resGame;

namespace {

INT_PTR Quiet(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG ? TRUE : FALSE; }

std::string ClassOf(HWND hwnd) {
  char name[64];
  GetClassNameA(hwnd, name, sizeof(name));
  return name;
}

TEST(GameResources, DialogsHaveEveryControlInsideTheirClientArea) {
  UiRegisterResources(nullptr, &g_resGame);
  struct Expect {
    WORD dialog;
    std::vector<std::pair<WORD, const char*>> controls;
  };
  const Expect dialogs[] = {
      {102, {{1075, "Static"}, {1003, "Edit"}, {1000, "Button"}, {1007, "Static"}}},
      {103,
       {{1000, "Button"},
        {1001, "Button"},
        {1006, "Button"},
        {1002, "Button"},
        {1003, "Button"},
        {1005, "Static"},
        {1004, "Button"},
        {1075, "Static"}}},
  };
  for (const Expect& e : dialogs) {
    HWND dlg = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(e.dialog), nullptr, &Quiet, 0);
    ASSERT_TRUE(dlg) << e.dialog;
    RECT client;
    GetClientRect(dlg, &client);
    for (auto [id, cls] : e.controls) {
      HWND item = GetDlgItem(dlg, id);
      ASSERT_TRUE(item) << e.dialog << "/" << id;
      EXPECT_EQ(ClassOf(item), cls);
      RECT r;
      GetWindowRect(item, &r);
      POINT a{r.left, r.top}, b{r.right, r.bottom};
      ScreenToClient(dlg, &a);
      ScreenToClient(dlg, &b);
      EXPECT_TRUE(a.x >= 0 && a.y >= 0 && b.x <= client.right && b.y <= client.bottom) << e.dialog << "/" << id;
    }
    DestroyWindow(dlg);
  }
  // Dialog 103: the template's size and font, and its default button.
  const UiDialogTemplate* t = UiFindDialogTemplate(nullptr, MAKEINTRESOURCEA(103));
  ASSERT_TRUE(t);
  EXPECT_EQ(t->cx, 222);
  EXPECT_EQ(t->cy, 171);
  EXPECT_STREQ(t->fontFace, "ＭＳ Ｐゴシック");
  EXPECT_EQ(t->pointSize, 9);
  char text[16];
  EXPECT_EQ(LoadStringA(nullptr, 1, text, sizeof(text)), 4);
  EXPECT_STREQ(text, "GAME");
}

TEST(ResourceCompiler, GridCellsBecomeGeometry) {
  rc::Script script;
  std::string error;
  ASSERT_TRUE(
      rc::Parse("dialog 5 100 60\n"
                " grid margin 5 gap 2 columns 2 rows 10 *\n"
                " control push 1 \"a\" cell 0 1\n"
                " control list 2 cell 1 0 colspan 2\n"
                " control edit 3 at 1 2 3 4 style ES_NUMBER -WS_TABSTOP\n"
                "end\n",
                "t.rc", script, error))
      << error;
  const rc::Dialog& d = script.dialogs.at(0);
  // Columns of (100 - 10 - 2) / 2 = 44; the second row takes 60 - 10 - 10 - 2 = 38.
  const rc::Item& push = d.items[0];
  EXPECT_EQ(push.x, 51);
  EXPECT_EQ(push.cx, 44);
  EXPECT_EQ(push.y, 5);
  EXPECT_EQ(push.cy, 10);  // a button of 14 cut to its 10-high row
  const rc::Item& list = d.items[1];
  EXPECT_EQ(list.x, 5);
  EXPECT_EQ(list.cx, 90);
  EXPECT_EQ(list.y, 17);
  EXPECT_EQ(list.cy, 38);
  const rc::Item& edit = d.items[2];
  EXPECT_EQ(edit.x, 1);
  EXPECT_EQ(edit.style & 0x2000u, 0x2000u);
  EXPECT_EQ(edit.style & 0x00010000u, 0u);
  std::string source = rc::Generate(script, "g_test");
  EXPECT_NE(source.find("const UiResourceModule g_test"), std::string::npos);
}

TEST(ResourceCompiler, FaultsNameTheirLine) {
  const std::pair<const char*, const char*> cases[] = {
      {"dialog 1 10 10\ncontrol push 1 at 0 0 1 1\ncontrol push 1 at 0 0 1 1\nend\n",
       "t.rc:3: control id 1 given twice"},
      {"dialog 1 10 10\ncontrol knob 1 at 0 0 1 1\nend\n", "t.rc:2: unknown control kind knob"},
      {"dialog 1 10 10\ncontrol push 1\nend\n", "t.rc:2: a control needs either"},
      {"dialog 1 10 10\n", "t.rc:1: dialog 1 has no end"},
      {"control push 1 at 0 0 1 1\n", "t.rc:1: 'control' outside a dialog"},
      {"string 1 \"open\n", "t.rc:1: unterminated text"},
      {"dialog 1 10 10\ngrid columns 1 rows 5\ncontrol push 2 cell 3 0\nend\n", "t.rc:3: cell outside the grid"},
  };
  for (auto [text, expected] : cases) {
    rc::Script script;
    std::string error;
    EXPECT_FALSE(rc::Parse(text, "t.rc", script, error)) << text;
    EXPECT_EQ(error.rfind(expected, 0), 0u) << error;
  }
}

}  // namespace
