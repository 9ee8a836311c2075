// The record base: layout of records and strings, reading older layouts, files read a
// window at a time, and files that lie about their contents.
#include "runtime/base/datarecord.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "data/fixture_bytes.h"
#include "runtime/base/mainwnd.h"
#include "runtime/base/record_bytes.h"
#include "support/temp_folder.h"
#include "support/without_waiting.h"

namespace {

class cEmpty : public cDataRecord {
 public:
  cEmpty() { SetMember(DATA_VERSION); }
};

// A record with one field of each size, an array, and a string that only version 130 stored.
class cSample : public cDataRecord {
 public:
  int8_t m_a = 0;
  int16_t m_b = 0;
  int32_t m_c[3] = {};
  double m_d = 0;
  cStr m_name;
  cStr m_memo;
  int32_t m_nAdded = 0;  // since version 200

  cSample() {
    SetMember(DATA_VERSION);
    SetDefault();
  }
  void SetDefault() {
    m_a = 1;
    m_b = 2;
    m_c[0] = 3;
    m_c[1] = 4;
    m_c[2] = 5;
    m_d = 0.5;
    m_name.Set("def");
    m_memo.Set("");
    m_nAdded = 77;
  }
  void SetMember(int version) override {
    ClearMembers();
    AddMember8(&m_a, 1);
    AddMember16(&m_b, 1);
    AddMember32(m_c, 3);
    AddMember64(&m_d, 1);
    if (version >= 200) AddMember32(&m_nAdded, 1);
    AddMemberStr(&m_name, 1);
    if (version >= 130 && version <= 130) AddSkipStr(1);
    AddMemberStr(&m_memo, 1);
  }
};

cFixtureBytes SampleBody691(const char* name, const char* memo) {
  cFixtureBytes b;
  b.I32(5).I8(1).I16(2).I32(3).I32(4).I32(5).F64(0.5).I32(77).I32(2).Str(name).Str(memo);
  return b;
}

int LoadBytes(cDataRecord& r, const std::vector<uint8_t>& bytes) {
  cFixtureBytes::WriteFile("rec.dat", bytes);
  return r.Load("rec.dat");
}

}  // namespace

TEST(DataRecord, RecordWithoutMembersIsTwoZeros) {
  cEmpty e;
  EXPECT_EQ(cFixtureBytes().I32(0).I32(0).Data(), RecordBytes(e));
  std::unique_ptr<cDataFile> in(cDataFile::FromBytes(RecordBytes(e)));
  EXPECT_EQ(1, e.Read(in.get()));
  EXPECT_EQ(0u, in->Remaining());
}

TEST(DataRecord, WritesFieldsAndStringsInRegistrationOrder) {
  cSample s;
  s.m_name.Set("abc");
  EXPECT_EQ(SampleBody691("abc", "").Data(), RecordBytes(s));
}

TEST(DataRecord, StringIsCutAtItsFirstNulOnWrite) {
  cSample s;
  s.m_name = cStr(std::string_view("ab\0cd", 5));
  EXPECT_EQ(SampleBody691("ab", "").Data(), RecordBytes(s));
  EXPECT_EQ(2u, s.m_name.Std().size());
}

TEST(DataRecord, LongStringsAreWrittenWhole) {
  cSample s;
  std::string big(9000, 'x');
  s.m_name.Set(big.c_str());
  auto bytes = RecordBytes(s);
  cSample t;
  std::unique_ptr<cDataFile> in(cDataFile::FromBytes(bytes));
  g_nFileVersion = DATA_VERSION;
  ASSERT_EQ(1, t.Read(in.get()));
  EXPECT_EQ(big, t.m_name.Std());
}

TEST(DataRecord, SaveAndLoadRoundTrip) {
  TempFolder dir;
  cSample s;
  s.m_c[1] = -9;
  s.m_d = 1.25;
  s.m_name.Set("ステージ");  // CP932 bytes at run time
  ASSERT_EQ(1, s.Save("rec.dat"));
  auto bytes = TempFolder::ReadBytes("rec.dat");
  ASSERT_GE(bytes.size(), 4u);
  EXPECT_EQ(691, bytes[0] | (bytes[1] << 8));
  cSample t;
  ASSERT_EQ(1, t.Load("rec.dat"));
  EXPECT_EQ(1, cDataRecord::IsEqual(s, t));
  t.m_c[2] = 0;
  EXPECT_EQ(0, cDataRecord::IsEqual(s, t));
}

TEST(DataRecord, OlderVersionSkipsItsOldStringAndKeepsDefaultsOfNewFields) {
  TempFolder dir;
  // Version 130 stored the extra string between the name and the memo, and no m_nAdded.
  cFixtureBytes file;
  file.I32(130).I32(4).I8(9).I16(8).I32(7).I32(6).I32(5).F64(2.0).I32(3).Str("nm").Str("old").Str("memo");
  cSample s;
  ASSERT_EQ(1, LoadBytes(s, file.Data()));
  EXPECT_EQ(9, s.m_a);
  EXPECT_EQ(77, s.m_nAdded);
  EXPECT_STREQ("nm", s.m_name.c_str());
  EXPECT_STREQ("memo", s.m_memo.c_str());
  // Written again: version 691 and every current field.
  ASSERT_EQ(1, s.Save("again.dat"));
  cFixtureBytes expected;
  expected.I32(691).I32(5).I8(9).I16(8).I32(7).I32(6).I32(5).F64(2.0).I32(77).I32(2).Str("nm").Str("memo");
  EXPECT_EQ(expected.Data(), TempFolder::ReadBytes("again.dat"));
}

TEST(DataRecord, SmallerCountsLeaveTheRestUnread) {
  TempFolder dir;
  cFixtureBytes file;
  file.I32(691).I32(2).I8(4).I16(5).I32(0);
  cSample s;
  ASSERT_EQ(1, LoadBytes(s, file.Data()));
  EXPECT_EQ(4, s.m_a);
  EXPECT_EQ(5, s.m_b);
  EXPECT_EQ(3, s.m_c[0]);
  EXPECT_STREQ("def", s.m_name.c_str());
}

TEST(DataRecord, DamagedFilesFailAndKeepTheRecord) {
  TempFolder dir;
  const cFixtureBytes good = cFixtureBytes().I32(691).Append(SampleBody691("abc", "zz"));
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  };
  auto withString = [](int32_t length) {
    cFixtureBytes b;
    b.I32(691).I32(5).I8(1).I16(2).I32(3).I32(4).I32(5).F64(0.5).I32(77).I32(2).I32(length).Bytes("abc", 3);
    return b.Data();
  };
  std::vector<Case> cases = {
      {"empty file", {}},
      {"version only half there", good.Prefix(2)},
      {"cut in the field count", good.Prefix(6)},
      {"cut in a field", good.Prefix(12)},
      {"cut in the string count", good.Prefix(4 + 4 + 27 + 2)},
      {"cut in a string", good.Prefix(good.Size() - 3)},
      {"string length 0", withString(0)},
      {"string length -1", withString(-1)},
      {"string length 2^31-1", withString(0x7FFFFFFF)},
      {"string length 2^31 (stored as -2^31)", withString(INT32_MIN)},
      {"string length beyond the file", withString(100)},
      {"more fields than registered", cFixtureBytes().I32(691).I32(6).Zeros(64).Data()},
      {"more strings than registered", cFixtureBytes().I32(691).I32(0).I32(3).Str("a").Str("b").Str("c").Data()},
      {"field count of 2^31-1", cFixtureBytes().I32(691).I32(0x7FFFFFFF).Data()},
  };
  const int closeRequests = GetCloseRequestCount();
  // The usual read window holds these files whole; windows of a few bytes make every
  // check meet a read that crosses the window's edge.
  for (const size_t window : {size_t{0}, size_t{1}, size_t{5}}) {
    const cReadWindowScope scope(window);
    for (const auto& c : cases) {
      cSample s;
      s.m_name.Set("keep");
      s.m_c[2] = 42;
      EXPECT_EQ(0, LoadBytes(s, c.bytes)) << c.what << ", window " << window;
      EXPECT_STREQ("keep", s.m_name.c_str()) << c.what;
      EXPECT_EQ(42, s.m_c[2]) << c.what;
      EXPECT_EQ(3, s.m_c[0]) << c.what;
      // Only the caller reports a damaged file; nothing asks the main window to close.
      EXPECT_EQ(closeRequests, GetCloseRequestCount()) << c.what;
    }
  }
}

// A file read from a path is held a window at a time: records and texts that cross the
// window's edge, and a text longer than the window, read as they were written.
TEST(DataRecord, ReadsAcrossTheReadWindowGiveWhatWasWritten) {
  TempFolder dir;
  std::vector<cSample> written(300);
  for (size_t i = 0; i < written.size(); ++i) {
    written[i].m_c[1] = static_cast<int32_t>(i) * 7919;
    written[i].m_d = static_cast<double>(i) / 3;
    written[i].m_name.Set(std::string(i % 37, static_cast<char>('a' + i % 26)).c_str());
  }
  written[150].m_memo.Set(std::string(5000, 'm').c_str());
  cDataFile* out = CreateDataFile("many.dat");
  ASSERT_NE(nullptr, out);
  for (auto& r : written) r.Write(out);
  ASSERT_EQ(1, CloseDataFile(out));

  for (const size_t window : {size_t{0}, size_t{1}, size_t{3}, size_t{64}, size_t{4099}}) {
    const cReadWindowScope scope(window);
    cDataFile* fp = OpenDataFile("many.dat");
    ASSERT_NE(nullptr, fp) << window;
    for (size_t i = 0; i < written.size(); ++i) {
      cSample r;
      ASSERT_EQ(1, r.Read(fp)) << "record " << i << ", window " << window;
      ASSERT_TRUE(cDataRecord::IsEqual(written[i], r)) << "record " << i << ", window " << window;
    }
    EXPECT_EQ(0u, fp->Remaining());
    EXPECT_EQ(1, CloseDataFile(fp));
  }
}

// A data file that is not a plain file is refused at once: a FIFO without a writer is not
// waited on, and a link to a device without end is not read into memory.
TEST(DataRecord, APipeOrADeviceIsRefusedAtOnce) {
  TempFolder dir;
  ASSERT_EQ(0, mkfifo("pipe.dat", 0600));
  std::filesystem::create_symlink("/dev/zero", "zero.dat");
  for (const char* name : {"pipe.dat", "zero.dat"}) {
    cDataFile* fp = WithoutWaiting("pipe.dat", [name] { return OpenDataFile(name); });
    EXPECT_EQ(nullptr, fp) << name;
    CloseDataFile(fp);
    cSample s;
    EXPECT_EQ(0, s.Load(name)) << name;
  }
}

// A file that becomes shorter while it is read fails at the missing bytes, as a short
// file does; it never reads as zeros or stale bytes.
TEST(DataRecord, AFileCutWhileItIsReadFails) {
  TempFolder dir;
  cFixtureBytes file = cFixtureBytes().I32(691);
  for (int i = 0; i < 100; ++i) file.Append(SampleBody691("abc", "zz"));
  cFixtureBytes::WriteFile("cut.dat", file.Data());
  const cReadWindowScope scope(64);
  cDataFile* fp = OpenDataFile("cut.dat");
  ASSERT_NE(nullptr, fp);
  cSample s;
  ASSERT_EQ(1, s.Read(fp));
  std::filesystem::resize_file("cut.dat", file.Size() / 2);
  int read = 1;
  while (read < 100 && s.Read(fp)) ++read;
  EXPECT_LT(read, 100);
  EXPECT_TRUE(fp->Failed());
  EXPECT_EQ(0, CloseDataFile(fp));
}

// Looking ahead (the trailer checks, the record checks of the game's files) copies bytes
// from anywhere in the file, inside the window or not, and leaves the read position.
TEST(DataRecord, PeekingReadsAnyPlaceOfTheFileAndKeepsThePosition) {
  TempFolder dir;
  cFixtureBytes file = cFixtureBytes().I32(691);
  for (int i = 0; i < 100; ++i) file.I32(1000 + i);
  cFixtureBytes::WriteFile("peek.dat", file.Data());
  const cReadWindowScope scope(16);
  std::unique_ptr<cDataFile> fromPath(OpenDataFile("peek.dat"));
  std::unique_ptr<cDataFile> fromBytes(cDataFile::FromBytes(file.Data()));
  ASSERT_NE(nullptr, fromPath);
  ASSERT_TRUE(fromBytes->Skip(4));
  struct Case {
    size_t offset;
    int32_t value;  // 0: the peek fails
  };
  const Case cases[] = {{4, 1000}, {8, 1001}, {16, 1003}, {200, 1049}, {400, 1099}, {402, 0}, {404, 0}, {1000, 0}};
  for (cDataFile* fp : {fromPath.get(), fromBytes.get()}) {
    ASSERT_EQ(404u, fp->Size());
    int32_t v = 0;
    ASSERT_TRUE(fp->ReadInt32(v));
    ASSERT_TRUE(fp->ReadInt32(v));
    for (const Case& c : cases) {
      int32_t got = 0;
      EXPECT_EQ(c.value != 0, fp->PeekAt(c.offset, &got, 4)) << c.offset;
      EXPECT_EQ(c.value, got) << c.offset;
    }
    EXPECT_EQ(12u, fp->Position());
    ASSERT_TRUE(fp->ReadInt32(v));
    EXPECT_EQ(1002, v);
  }
}

TEST(DataRecord, GameReaderRemovesCarriageReturns) {
  TempFolder dir;
  cFixtureBytes file;
  file.I32(691).Append(SampleBody691("a\r\nb", "x"));
  cSample editor;
  ASSERT_EQ(1, LoadBytes(editor, file.Data()));
  EXPECT_STREQ("a\r\nb", editor.m_name.c_str());
  SetDataVersion(DATA_VERSION, TRUE);
  cSample game;
  int ok = LoadBytes(game, file.Data());
  SetDataVersion(DATA_VERSION, FALSE);
  ASSERT_EQ(1, ok);
  EXPECT_STREQ("a\nb", game.m_name.c_str());
}

TEST(DataRecord, ClearCopyAndAssignmentWorkThroughTheRegistration) {
  cSample a;
  a.m_b = 300;
  a.m_name.Set("n");
  cSample b;
  b.Copy(a);
  EXPECT_EQ(1, cDataRecord::IsEqual(a, b));
  cSample c(a);  // the copy registers its own fields, not the source's
  c.m_b = 1;
  EXPECT_EQ(300, a.m_b);
  EXPECT_EQ(SampleBody691("n", "").Data().size(), RecordBytes(c).size());
  c.Clear();
  EXPECT_EQ(0, c.m_b);
  EXPECT_TRUE(c.m_name.IsEmpty());
  EXPECT_EQ(300, a.m_b);
}

TEST(DataRecord, SaveFailsWithoutTouchingTheOldFile) {
  TempFolder dir;
  cSample s;
  EXPECT_EQ(0, s.Save("missing\\rec.dat"));
  EXPECT_EQ(0, s.Save(""));
  EXPECT_EQ(nullptr, OpenDataFile(""));
  EXPECT_EQ(nullptr, OpenDataFile(nullptr));
  std::filesystem::create_directory("folder");
  EXPECT_EQ(nullptr, OpenDataFile("folder"));
  std::filesystem::remove("folder");
  ASSERT_EQ(1, s.Save("rec.dat"));
  auto before = TempFolder::ReadBytes("rec.dat");
  // A write that fails part-way (a damaged child) commits nothing.
  cDataFile* fp = CreateDataFile("rec.dat");
  ASSERT_NE(nullptr, fp);
  fp->WriteInt32(12345);
  fp->Fail();
  EXPECT_EQ(0, CloseDataFile(fp));
  EXPECT_EQ(before, TempFolder::ReadBytes("rec.dat"));
  for (const auto& e : std::filesystem::directory_iterator(dir.Path())) {
    EXPECT_EQ("rec.dat", e.path().filename().string());  // no temporary file left
  }
}

TEST(DataRecord, FileVersionIsKeptPerThread) {
  TempFolder dir;
  cFixtureBytes::WriteFile("old.dat", cFixtureBytes().I32(120).Data());
  cFixtureBytes::WriteFile("new.dat", cFixtureBytes().I32(691).Data());
  CloseDataFile(OpenDataFile("old.dat"));
  std::thread other([] { CloseDataFile(OpenDataFile("new.dat")); });
  other.join();
  EXPECT_EQ(120, g_nFileVersion);
}

TEST(DataRecord, ValueAndStringVectors) {
  V<int32_t> ints{1, -2, 3};
  V<cStr> strs{cStr("a"), cStr(""), cStr("xyz")};
  std::unique_ptr<cDataFile> out(cDataFile::InMemory());
  ASSERT_EQ(1, WriteValueVector(ints, out.get()));
  ASSERT_EQ(1, WriteStrVector(strs, out.get()));
  cFixtureBytes expected;
  expected.I32(3).I32(1).I32(-2).I32(3).I32(3).Str("a").Str("").Str("xyz");
  EXPECT_EQ(expected.Data(), out->Bytes());
  std::unique_ptr<cDataFile> in(cDataFile::FromBytes(out->Bytes()));
  V<int32_t> ints2;
  V<cStr> strs2;
  ASSERT_EQ(1, ReadValueVector(ints2, in.get()));
  ASSERT_EQ(1, ReadStrVector(strs2, in.get()));
  EXPECT_EQ(ints, ints2);
  EXPECT_EQ(strs, strs2);
  // A count that the file cannot hold fails before anything is allocated.
  std::unique_ptr<cDataFile> huge(cDataFile::FromBytes(cFixtureBytes().I32(-1).I32(0).Data()));
  EXPECT_EQ(0, ReadValueVector(ints2, huge.get()));
}

TEST(DataRecord, LoadLatestTakesTheHighestVersionNumber) {
  TempFolder dir;
  std::filesystem::create_directories("data/stg4");
  cSample s;
  s.m_name.Set("old");
  ASSERT_EQ(1, s.Save("data\\stg4\\a.stg4_001"));
  s.m_name.Set("new");
  ASSERT_EQ(1, s.Save("data\\stg4\\a.stg4_691"));
  ASSERT_EQ(1, s.Save("data\\stg4\\a.stg4_69x"));  // not a version number
  cSample t;
  ASSERT_EQ(1, t.LoadLatest("data\\stg4\\a.stg4_***", "stg4"));
  EXPECT_EQ(t.m_name.Std(), "new");
  EXPECT_EQ(0, t.LoadLatest("data\\stg4\\b.stg4_***", "stg4"));
  cFixtureBytes::WriteFile("data/stg4/c.stg4_100", std::vector<uint8_t>{0x91, 0x02, 0, 0, 9});  // damaged
  EXPECT_EQ(0, t.LoadLatest("data\\stg4\\c.stg4_***", "stg4"));
  EXPECT_EQ(t.m_name.Std(), "new");
}
