// The enabling table of a page's inheritance boxes, walked as a person walks it: each box
// checked and unchecked again against every field of the page.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

#include "support/sheet_hands.h"

namespace inherit_table {

// One box, the fields it frees once unchecked, and those it only locks (another rule of
// the page enables them).
struct sGroup {
  WORD box;
  std::vector<WORD> freed, governed;
};

// Every box of the shown page, starting unchecked: checked, exactly its own fields are
// disabled and every other field stays as it was; unchecked again, the fields it frees are
// enabled and every field is as it was before.
inline void ExpectEachBoxLocksExactlyItsFields(const SheetHands& page, const std::vector<sGroup>& groups) {
  std::map<WORD, bool> before;
  for (const sGroup& group : groups) {
    for (WORD id : group.freed) before[id] = page.Enabled(id);
    for (WORD id : group.governed) before[id] = page.Enabled(id);
  }
  for (const sGroup& group : groups) {
    SCOPED_TRACE(testing::Message() << "box " << group.box);
    ASSERT_FALSE(page.Checked(group.box));
    page.Click(group.box);
    ASSERT_TRUE(page.Checked(group.box));
    auto own = [&group](WORD id) {
      return std::count(group.freed.begin(), group.freed.end(), id) != 0 ||
             std::count(group.governed.begin(), group.governed.end(), id) != 0;
    };
    for (const auto& [id, enabled] : before) {
      EXPECT_EQ(page.Enabled(id), own(id) ? false : enabled) << "field " << id << " with the box checked";
    }
    page.Click(group.box);
    for (WORD id : group.freed) EXPECT_TRUE(page.Enabled(id)) << "field " << id << " freed";
    for (const auto& [id, enabled] : before) EXPECT_EQ(page.Enabled(id), enabled) << "field " << id << " unchecked";
  }
}

}  // namespace inherit_table
