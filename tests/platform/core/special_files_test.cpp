// Project files are plain files: a device, a pipe or a folder under a project file's name
// is refused at once, never read without end and never waited on, and a whole-file read
// takes no more than its kind of file can be.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/files.h"
#include "platform/core/lasterror.h"
#include "support/temp_folder.h"
#include "support/without_waiting.h"

namespace {

TEST(SpecialFiles, AreRefusedAtOnceByEveryReader) {
  TempFolder folder;
  TempFolder::WriteBytes("plain.dat", {1, 2, 3, 4, 5});
  ASSERT_EQ(0, mkfifo("fifo.dat", 0600));
  std::filesystem::create_symlink("/dev/zero", "zero.dat");
  std::filesystem::create_symlink("/dev/null", "null.bmp");
  std::filesystem::create_directory("folder.dat");
  const int listener = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strcpy(address.sun_path, "socket.dat");
  ASSERT_EQ(0, bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address));

  const struct {
    const char* name;
    DWORD error;
  } cases[] = {
      {"fifo.dat", ERROR_BAD_FILE_TYPE},    // no writer: it would never answer
      {"zero.dat", ERROR_BAD_FILE_TYPE},    // a link to a device without end
      {"null.bmp", ERROR_BAD_FILE_TYPE},    // a device that reads as empty
      {"socket.dat", ERROR_BAD_FILE_TYPE},  // no file at all
      {"folder.dat", ERROR_ACCESS_DENIED},
  };
  // Each opening runs on a thread of its own: its result with that thread's last error.
  using Outcome = std::pair<bool, DWORD>;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (const char* mode : {"rb", "r+b", "wb", "ab"}) {
      const Outcome opened = WithoutWaiting("fifo.dat", [&] {
        FILE* f = OpenHostFile(c.name, mode);
        const Outcome outcome{f != nullptr, GetLastError()};
        if (f) std::fclose(f);
        return outcome;
      });
      EXPECT_EQ(opened, Outcome(false, c.error)) << mode;
    }
    std::vector<unsigned char> bytes{9};
    const Outcome read = WithoutWaiting("fifo.dat", [&] {
      return Outcome{ReadWholeFile(c.name, bytes, MAX_BITMAP_FILE_BYTES), GetLastError()};
    });
    EXPECT_EQ(read, Outcome(false, c.error));
    EXPECT_TRUE(bytes.empty());
    EXPECT_FALSE(WithoutWaiting("fifo.dat", [&] { return CopyFileA(c.name, "copy.dat", FALSE) != FALSE; }));
    EXPECT_FALSE(std::filesystem::exists("copy.dat"));
  }
  close(listener);

  // A plain file still opens in every mode, and a link to one is one.
  std::filesystem::create_symlink("plain.dat", "link.dat");
  for (const char* name : {"plain.dat", "link.dat"}) {
    std::vector<unsigned char> bytes;
    EXPECT_TRUE(ReadWholeFile(name, bytes, 5)) << name;
    EXPECT_EQ(bytes, (std::vector<unsigned char>{1, 2, 3, 4, 5})) << name;
  }
  ASSERT_TRUE(CopyFileA("link.dat", "copy.dat", TRUE));
  EXPECT_EQ(TempFolder::ReadBytes("copy.dat"), (std::vector<unsigned char>{1, 2, 3, 4, 5}));
  FILE* appended = OpenHostFile("copy.dat", "ab");
  ASSERT_NE(appended, nullptr);
  std::fputc(6, appended);
  std::fclose(appended);
  EXPECT_EQ(TempFolder::ReadBytes("copy.dat"), (std::vector<unsigned char>{1, 2, 3, 4, 5, 6}));
  FILE* made = OpenHostFile("new.dat", "wb");
  ASSERT_NE(made, nullptr);
  std::fclose(made);
  EXPECT_TRUE(std::filesystem::is_regular_file("new.dat"));
}

// A whole-file read takes at most what its kind of file can be: one byte more and the
// file is refused before anything is read into memory.
TEST(SpecialFiles, WholeFileReadsAreCappedByTheKindOfFile) {
  TempFolder folder;
  TempFolder::WriteBytes("ten.dat", std::vector<unsigned char>(10, 7));
  std::vector<unsigned char> bytes;
  EXPECT_TRUE(ReadWholeFile("ten.dat", bytes, 10));
  EXPECT_EQ(bytes.size(), 10u);
  EXPECT_FALSE(ReadWholeFile("ten.dat", bytes, 9));
  EXPECT_EQ(GetLastError(), ERROR_FILE_TOO_LARGE);
  EXPECT_TRUE(bytes.empty());

  // A bitmap one byte over its kind's cap (a sparse file: nothing is written to disk).
  ASSERT_EQ(0, truncate("ten.dat", static_cast<off_t>(MAX_BITMAP_FILE_BYTES + 1)));
  EXPECT_FALSE(ReadWholeFile("ten.dat", bytes, MAX_BITMAP_FILE_BYTES));
  EXPECT_EQ(GetLastError(), ERROR_FILE_TOO_LARGE);
  EXPECT_LT(bytes.capacity(), size_t{1} << 20);

  // From where the stream stands: what is left counts.
  TempFolder::WriteBytes("ten.dat", std::vector<unsigned char>(10, 7));
  FILE* f = OpenHostFile("ten.dat", "rb");
  ASSERT_NE(f, nullptr);
  ASSERT_EQ(0, std::fseek(f, 4, SEEK_SET));
  EXPECT_TRUE(ReadToEnd(f, bytes, 6));
  EXPECT_EQ(bytes.size(), 6u);
  std::fclose(f);
}

}  // namespace
