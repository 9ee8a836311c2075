// The record lists of the database window's ten pages as a person uses them, on the real
// editor on a private X display with X events: on each page a record added with "新規"
// and named, the first record named and copied with Ctrl+C, and pasted with Ctrl+V on the
// end line or with the popup menu's "貼り付け" on the first record; the list then
// highlights the pasted record, and a name typed at once names the record highlighted,
// which OK stores. Every wait is for what the display shows or the program writes, with a
// deadline. Skipped without Xvfb, XTest or twm.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "data/database/database.h"

// Xlib's macros last.
#include "editor/app/xvfb/editor_display.h"

using namespace editor_display;

namespace {

// The names of a page's records, from its first shown one.
std::vector<std::string> PageNames(const cDatabase& db, int page) {
  std::vector<std::string> names;
  const auto take = [&names](const auto& records, int first) {
    for (int i = first; i < records.Size(); ++i) names.push_back(records[static_cast<size_t>(i)].m_strName.Std());
  };
  switch (page) {
    case 0:
      take(db.m_vAnimeSet, 0);
      break;
    case 1:
      take(db.m_vAnime, 1);
      break;
    case 2:
      take(db.m_vBmpCharaExc, 1);
      break;
    case 3:
      take(db.m_vSwordType, 0);
      break;
    case 4:
      take(db.m_vEffect, 1);
      break;
    case 5:
      take(db.m_vCharaEffect, 1);
      break;
    case 6:
      take(db.m_vScrEffect, 1);
      break;
    case 7:
      take(db.m_vPicture, 1);
      break;
    case 8:
      take(db.m_vSound, 1);
      break;
    default:
      take(db.m_vBgm, 1);
      break;
  }
  return names;
}

// A page's record list on the screen: its rows' place, and the row it highlights.
struct sRecordList {
  int x = 0, top = 0, bottom = 0, scale = 100;
  int firstTop = 0, rowHeight = 0;
  int Row(const xtest::Shot& shot) const {
    int lineTop = 0, height = 0;
    ChosenLine(shot, x, top, bottom, scale, lineTop, height);
    if (height == 0 || rowHeight == 0) return -1;
    return (lineTop - firstTop + rowHeight / 2) / rowHeight;
  }
  int RowY(int row) const { return firstTop + row * rowHeight + rowHeight / 2; }
};

class EditorDatabaseLists : public EditorOnDisplay {
 protected:
  static constexpr int kScale = 100;
  sPlace sheet_;
  sSheetLayout layout_{kScale, 251};
  sRecordList list_;
  int listX_ = 0;
  xtest::Shot shot_;

  std::pair<int, int> At(int x, int y, int w, int h) const { return layout_.Control(sheet_, x, y, w, h); }
  // The database window on its first page, and where its record list (7, 7, 120 x 214
  // units) stands: its highlighted line read in a column that only the end line's dashes
  // reach, 1 dot high.
  void Open() {
    ASSERT_TRUE(OpenDatabasePage(kScale, 0, sheet_));
    list_.scale = kScale;
    list_.x = At(7 + 80, 0, 0, 0).first;
    list_.top = At(0, 7, 0, 0).second + 2;
    list_.bottom = At(0, 7 + 214, 0, 0).second - 2;
    listX_ = At(7, 7, 120, 214).first;
  }
  // The tab strip, which shows the page chosen.
  std::vector<std::uint32_t> Strip(const xtest::Shot& s) const {
    std::vector<std::uint32_t> dots;
    for (int y = sheet_.y; y < list_.top - 12; ++y)
      for (int x = sheet_.x; x < sheet_.x + sheet_.width; ++x) dots.push_back(s.At(x, y));
    return dots;
  }
  // From the list to the tabs (Shift+Tab), and the next tab (Right).
  void NextPage() {
    const std::vector<std::uint32_t> before = Strip(shot_);
    xtest::Click(display_, listX_, list_.RowY(0));
    xtest::Key(display_, XK_Shift_L, true);
    xtest::Tap(display_, XK_Tab);
    xtest::Key(display_, XK_Shift_L, false);
    xtest::Tap(display_, XK_Right);
    ASSERT_TRUE(xtest::WaitForShot(display_, shot_, 20000, [&](const xtest::Shot& s) { return Strip(s) != before; }))
        << "the next tab did not show";
  }
  // The name edit (177, 7, 80 x 12 units) emptied, and a word typed.
  void Name(const std::string& word) {
    const auto [nameX, nameY] = At(177, 7, 80, 12);
    ASSERT_TRUE(xtest::ClickForKeys(display_, nameX, nameY)) << "the name edit did not take the keyboard";
    xtest::Tap(display_, XK_End, 30);
    for (int i = 0; i < 12; ++i) xtest::Tap(display_, XK_BackSpace, 30);
    for (char c : word) {
      const bool upper = c >= 'A' && c <= 'Z';
      if (upper) xtest::Key(display_, XK_Shift_L, true);
      xtest::Tap(display_, XK_a + ((upper ? c - 'A' + 'a' : c) - 'a'), 30);
      if (upper) xtest::Key(display_, XK_Shift_L, false);
    }
  }
  void CtrlKey(KeySym key) {
    xtest::Key(display_, XK_Control_L, true);
    xtest::Tap(display_, key, 30);
    xtest::Key(display_, XK_Control_L, false);
  }
  // A row clicked, until the list highlights it.
  void Choose(int row) {
    xtest::Click(display_, listX_, list_.RowY(row));
    ASSERT_TRUE(xtest::WaitForShot(display_, shot_, 20000, [&](const xtest::Shot& s) { return list_.Row(s) == row; }))
        << "row " << row << " was not highlighted";
  }
  // "新規" (7, 228, 38 x 14 units): the record added is highlighted below the first (the
  // page shows the first chosen), whose line gives the rows' place and height. The records
  // the page shows then.
  int AddRecord() {
    xtest::TakeShot(display_, shot_);
    int firstTop = 0, height = 0;
    ChosenLine(shot_, list_.x, list_.top, list_.bottom, kScale, firstTop, height);
    EXPECT_GT(height, 0) << "no row highlighted on the page";
    if (height == 0) return 0;
    const auto [newX, newY] = At(7, 228, 38, 14);
    xtest::Click(display_, newX, newY);
    int addedTop = 0, addedHeight = 0;
    EXPECT_TRUE(xtest::WaitForShot(display_, shot_, 20000, [&](const xtest::Shot& s) {
      ChosenLine(s, list_.x, list_.top, list_.bottom, kScale, addedTop, addedHeight);
      return addedHeight > 0 && addedTop > firstTop + height / 2;
    })) << "\"新規\" highlighted no new row";
    // The focus mark may take a dot off either line's top: the rows' height rounded.
    const int rowsDown = std::max(1, (addedTop - firstTop + height / 2) / height);
    list_.firstTop = firstTop;
    list_.rowHeight = (addedTop - firstTop + rowsDown / 2) / rowsDown;
    return rowsDown + 1;
  }
  // The first record pasted on a row: with Ctrl+V, or with the popup menu's "貼り付け".
  void Paste(int row, bool byMenu) {
    if (!byMenu) {
      Choose(row);
      if (HasFatalFailure()) return;
      CtrlKey(XK_v);
      return;
    }
    std::vector<Window> menus;
    for (const xwin::TopWindow& w : xwin::ShownTopWindows(display_)) menus.push_back(w.window);
    xtest::Click(display_, listX_, list_.RowY(row), 3);
    ASSERT_TRUE(WaitUntil(20000, [&] { return xwin::NewMenuShown(display_, menus); })) << "no popup menu";
    // Up twice from the first item (under the pointer) or from none: the last item
    // ("データのクリア"), then past the separator to "貼り付け".
    for (int i = 0; i < 2; ++i) xtest::Tap(display_, XK_Up, 30);
    xtest::Tap(display_, XK_Return);
  }
  // The row highlighted once the list shows the pasted record: the end line's dashes (with
  // gaps between them) a row further down, where no name reaches, and the list still.
  int HighlightedAfterPaste(int records) {
    const int endLineY = list_.RowY(records + 1);
    EXPECT_TRUE(xtest::WaitForShot(display_, shot_, 20000, [&](const xtest::Shot& s) {
      for (int y = endLineY - list_.rowHeight / 2; y < endLineY + list_.rowHeight / 2; ++y) {
        for (int x = listX_; x < listX_ + 40; ++x) {
          if (s.At(x, y) != 0xFFFFFF) return true;
        }
      }
      return false;
    })) << "nothing was pasted";
    EXPECT_TRUE(
        xtest::WaitForStillShot(display_, shot_, 20000, [&](const xtest::Shot& s) { return list_.Row(s) >= 0; }));
    return list_.Row(shot_);
  }
};

TEST_F(EditorDatabaseLists, APastedRecordIsHighlightedAndNamedOnEveryPage) {
  Open();
  if (HasFatalFailure()) return;
  std::vector<int> highlighted(10, -1);
  for (int page = 0; page < 10; ++page) {
    SCOPED_TRACE("page " + std::to_string(page));
    if (page > 0) NextPage();
    const int records = AddRecord();
    ASSERT_GT(records, 1);
    Name("Runner");
    // The first record named "Base" and copied; pasted with Ctrl+V on the end line on
    // even pages, with the popup menu on the first record on odd ones.
    Choose(0);
    Name("Base");
    Choose(0);
    if (HasFatalFailure()) return;
    CtrlKey(XK_c);
    const bool byMenu = page % 2 != 0;
    const int target = byMenu ? 0 : records;
    Paste(target, byMenu);
    if (HasFatalFailure()) return;
    highlighted[static_cast<size_t>(page)] = HighlightedAfterPaste(records);
    EXPECT_EQ(target, highlighted[static_cast<size_t>(page)]) << "the pasted record is not the one highlighted";
    // A name typed at once names the record highlighted.
    Name("Five");
  }
  const auto [okX, okY] = layout_.Ok(sheet_);
  xtest::Click(display_, okX, okY);
  ASSERT_TRUE(WaitUntil(20000, [&] { return !Shown(reinterpret_cast<const char*>(u8"データベース")); }))
      << "OK did not close the database window";
  cDatabase stored;
  InProject([&stored] { ASSERT_EQ(1, stored.Load()); });
  for (int page = 0; page < 10; ++page) {
    const std::vector<std::string> names = PageNames(stored, page);
    const int row = highlighted[static_cast<size_t>(page)];
    EXPECT_TRUE(row >= 0 && row < static_cast<int>(names.size()) && names[static_cast<size_t>(row)] == "Five")
        << "page " << page << ": the record highlighted (" << row + 1 << ") was not the one named";
  }
}

}  // namespace
