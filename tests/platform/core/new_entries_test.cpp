// Entries made so that they never take another's place are taken away again only while
// they are the ones that were made.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>

#include "platform/core/newentries.h"
#include "support/temp_folder.h"

// What came in the place of a file or a folder that was made (whoever removed it and put
// another there) stays as it is, and so does a folder that was made and now holds another's
// file; what is still the entry made goes, and one that is gone is no failure.
TEST(NewEntries, AnEntryGoesOnlyWhileItIsTheOneThatWasMade) {
  namespace fs = std::filesystem;
  const struct {
    const char* what;
    bool folder;                      // a folder is made, else a file is given its name
    std::function<void()> meanwhile;  // what others do at the name
    bool removed;                     // RemoveAt's answer
    int err;                          // its errno when it answers false
    bool stays;                       // something stands at the name afterwards
  } cases[] = {
      {"a file, untouched", false, [] {}, true, 0, false},
      {"a file, another's in its place", false,
       [] {
         fs::remove("entry");
         TempFolder::WriteBytes("entry", {'m', 'i', 'n', 'e'});
       },
       true, 0, true},
      {"a file, gone", false, [] { fs::remove("entry"); }, true, 0, false},
      {"a folder, untouched", true, [] {}, true, 0, false},
      {"a folder, another's in its place", true,
       [] {
         fs::remove("entry");
         fs::create_directory("entry");
       },
       true, 0, true},
      {"a folder holding another's file", true, [] { TempFolder::WriteBytes("entry/mine", {'m'}); }, false, ENOTEMPTY,
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder dir;
    cMadeEntry made;
    if (c.folder) {
      ASSERT_TRUE(MakeNewFolder("entry", &made));
    } else {
      TempFolder::WriteBytes("new", {'n', 'e', 'w'});
      ASSERT_TRUE(MoveToNewName("new", "entry", &made));
    }
    ASSERT_TRUE(made.IsAt("entry"));
    c.meanwhile();
    // Another's file in its place is kept byte for byte.
    const auto text = [] { return std::filesystem::is_regular_file("entry") ? TempFolder::ReadText("entry") : ""; };
    const std::string before = text();
    errno = 0;
    const bool removed = made.RemoveAt("entry");
    const int err = removed ? 0 : errno;
    EXPECT_EQ(c.removed, removed);
    EXPECT_EQ(c.err, err);
    EXPECT_EQ(c.stays, fs::exists(fs::symlink_status("entry")));
    EXPECT_EQ(c.stays && !c.folder ? before : "", text());
  }
}
