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
// the page enables them). A box that switches its fields on (checkedFrees) frees them when
// checked instead, and its governed fields then follow the other rule.
struct sGroup {
  WORD box;
  std::vector<WORD> freed, governed;
  bool checkedFrees = false;
};

// Every box of the shown page, starting unchecked: checked, exactly its own fields change
// (a locking box disables them all, a switching box enables those it frees) and every other
// field, the bystanders too, stays as it was; unchecked again, every field is as it was
// before, the fields a locking box frees enabled and those a switching box frees disabled.
inline void ExpectEachBoxLocksExactlyItsFields(const SheetHands& page, const std::vector<sGroup>& groups,
                                               const std::vector<WORD>& bystanders = {}) {
  std::map<WORD, bool> before;
  for (const sGroup& group : groups) {
    for (WORD id : group.freed) before[id] = page.Enabled(id);
    for (WORD id : group.governed) before[id] = page.Enabled(id);
  }
  for (WORD id : bystanders) before[id] = page.Enabled(id);
  for (const sGroup& group : groups) {
    SCOPED_TRACE(testing::Message() << "box " << group.box);
    ASSERT_FALSE(page.Checked(group.box));
    page.Click(group.box);
    ASSERT_TRUE(page.Checked(group.box));
    auto in = [](const std::vector<WORD>& ids, WORD id) { return std::count(ids.begin(), ids.end(), id) != 0; };
    for (const auto& [id, enabled] : before) {
      if (in(group.governed, id) && group.checkedFrees) continue;  // the other rule decides
      const bool expected = in(group.freed, id) || in(group.governed, id) ? group.checkedFrees : enabled;
      EXPECT_EQ(page.Enabled(id), expected) << "field " << id << " with the box checked";
    }
    page.Click(group.box);
    for (WORD id : group.freed) EXPECT_EQ(page.Enabled(id), !group.checkedFrees) << "field " << id << " freed";
    for (const auto& [id, enabled] : before) EXPECT_EQ(page.Enabled(id), enabled) << "field " << id << " unchecked";
  }
}

}  // namespace inherit_table
