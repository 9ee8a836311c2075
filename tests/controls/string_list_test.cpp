#include "controls/string_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "page_fixture.h"

namespace {

void PathText(cStr* text, int, cStr* path) { *text = *path; }

V<cStr> Strs(std::initializer_list<const char*> texts) {
  V<cStr> v;
  for (const char* t : texts) v.emplace_back(t);
  return v;
}

struct StrListPage {
  cTestPage page;
  cCtrlStrListItem list;  // list 41: single selection, no end line
  V<cStr> source, work;

  StrListPage() {
    list.bind.Set(41, &source, &work, nullptr, 0, PathText, 0, 0, 1 << 20, 0, 0, 0);
    page.attach = [this](cTestPage& p) {
      list.Attach(&p, &list.bind);
      p.m_Ctrls.push_back(&list);
    };
  }
  std::vector<std::string> Rows() {
    std::vector<std::string> rows;
    HWND box = page.Item(41);
    const int n = static_cast<int>(SendMessageA(box, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
      char buffer[256] = {};
      SendMessageA(box, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(buffer));
      rows.emplace_back(buffer);
    }
    return rows;
  }
};

using Rows = std::vector<std::string>;

TEST(StringList, UniqueAddsKeepTheOrderOfAddingAndCompareBytes) {
  StrListPage p;
  // Before it is attached the list has no working vector: nothing is added.
  p.list.AddItem(cStr("x.bmp"), 1);
  ASSERT_NE(nullptr, p.page.Open(901));
  EXPECT_TRUE(p.work.empty());

  p.list.AddItem(cStr("bmp\\a.bmp"), 1);
  p.list.AddItem(cStr("bmp\\a.bmp"), 1);
  EXPECT_EQ(p.Rows(), (Rows{"bmp\\a.bmp"}));
  // A folder's files, one already listed: only the missing ones, in the folder's order.
  p.list.AddItem(Strs({"bmp\\c.bmp", "bmp\\a.bmp", "bmp\\b.bmp"}), 1);
  EXPECT_EQ(p.Rows(), (Rows{"bmp\\a.bmp", "bmp\\c.bmp", "bmp\\b.bmp"}));
  // Letter case counts.
  p.list.AddItem(cStr("bmp\\A.bmp"), 1);
  // Not unique: a duplicate is appended.
  p.list.AddItem(cStr("bmp\\a.bmp"), 0);
  p.list.AddItem(Strs({"bmp\\c.bmp"}), 0);
  EXPECT_EQ(p.Rows(), (Rows{"bmp\\a.bmp", "bmp\\c.bmp", "bmp\\b.bmp", "bmp\\A.bmp", "bmp\\a.bmp", "bmp\\c.bmp"}));
  // The working vector reaches the source when the page stores.
  EXPECT_TRUE(p.source.empty());
  p.list.CtrlToData();
  EXPECT_EQ(6, p.source.Size());
}

TEST(StringList, ClearAllEmptiesTheListAndItsSelection) {
  StrListPage p;
  p.source = Strs({"a.bmp", "b.bmp"});
  ASSERT_NE(nullptr, p.page.Open(901));
  EXPECT_EQ(p.Rows(), (Rows{"a.bmp", "b.bmp"}));
  EXPECT_EQ(0, SendMessageA(p.page.Item(41), LB_GETCURSEL, 0, 0));
  for (int round = 0; round < 2; ++round) {  // the second on an empty list
    p.list.ClearAll();
    EXPECT_TRUE(p.Rows().empty());
    EXPECT_TRUE(p.work.empty());
    EXPECT_EQ(LB_ERR, SendMessageA(p.page.Item(41), LB_GETCURSEL, 0, 0));
    EXPECT_EQ(-1, p.list.GetCurIndex());
  }
}

TEST(StringList, VectorHelpers) {
  V<cStr> v = Strs({"a"});
  EXPECT_TRUE(Contains(v, cStr("a")));
  EXPECT_FALSE(Contains(v, cStr("A")));
  EXPECT_FALSE(AddUnique(v, cStr("a")));
  EXPECT_FALSE(AddAllUnique(v, Strs({"a", "a"})));
  EXPECT_TRUE(AddAllUnique(v, Strs({"a", "b", "b"})));
  EXPECT_EQ(2, v.Size());
  AddAll(v, Strs({"b"}));
  EXPECT_EQ(3, v.Size());
}

}  // namespace
