// Checked containers and record lists.
#include "runtime/base/containers.h"

#include <gtest/gtest.h>

#include "data/fixture_bytes.h"
#include "runtime/base/datarecord.h"
#include "runtime/base/log.h"
#include "runtime/base/mainwnd.h"
#include "support/temp_folder.h"

namespace {

// A record with one field stored at the current version and one that joins the layout from version
// 700. As current files cannot supply m_nSince700, its value after a read shows whether the reader
// kept the element or rebuilt it.
class cItem : public cDataRecord {
 public:
  int32_t m_nStored = 0;
  int32_t m_nSince700 = 5;  // a field the current files do not store yet
  cItem() { SetMember(DATA_VERSION); }
  void SetMember(int version) override {
    ClearMembers();
    AddMember32(&m_nStored, 1);
    if (version >= 700) AddMember32(&m_nSince700, 1);
  }
  // Leaves m_nSince700 out, so equal lists say nothing about that field; the tests that care read
  // it directly.
  bool operator==(const cItem& o) const { return m_nStored == o.m_nStored; }
};

std::string ReadReport() {
  auto bytes = TempFolder::ReadBytes("report.txt");
  return std::string(bytes.begin(), bytes.end());
}

}  // namespace

TEST(CheckedVector, BadIndexLogsClosesAndHandsOutScratch) {
  TempFolder dir;
  ResetLogsForTest();
  ASSERT_EQ(1, OpenReportFile("report.txt"));
  int closes = GetCloseRequestCount();
  V<int32_t> v{10, 20, 30};
  v.At(3) = 99;  // lands in scratch, never in element 0
  EXPECT_EQ((V<int32_t>{10, 20, 30}), v);
  // The vector's scratch reads as 0 although 99 was just written through a bad index. The list
  // further down differs: its dummy keeps what was written.
  EXPECT_EQ(0, v.At(-1));
  V<int32_t> empty;
  EXPECT_NO_THROW(empty.At(0));
  EXPECT_EQ(closes + 3, GetCloseRequestCount());
  // A line gives the bad index, then the element count and the element size in bytes: index 3 on
  // three int32_t values logs ( 3 , 4 ).
  EXPECT_EQ("err V[3] ( 3 , 4 )\r\nerr V[-1] ( 3 , 4 )\r\nerr V[0] ( 0 , 4 )\r\n", ReadReport());
  L<int32_t> l{1, 2};
  EXPECT_EQ(2, l.At(1));
  l.At(2) = 7;
  EXPECT_EQ(7, l.At(5));  // the same dummy, whatever was written into it
  EXPECT_NE(std::string::npos, ReadReport().find("err L[2] ( 2 , 4 )"));
  ResetLogsForTest();
}

TEST(CheckedVector, KeptWindowOnlyLogs) {
  TempFolder dir;
  ResetLogsForTest();
  ASSERT_EQ(1, OpenReportFile("report.txt"));
  // This setting outlives the test, so it must go back to PostClose at the end. ASSERT_EQ, which
  // can leave the test early, stands before the switch; the EXPECT checks after it carry on, so
  // the restore is reached.
  SetFaultCloseReaction(eFaultClose::Keep);
  int closes = GetCloseRequestCount();
  V<int32_t> v{10, 20};
  v.At(2) = 5;  // refused: the vector stays as it was
  EXPECT_EQ((V<int32_t>{10, 20}), v);
  EXPECT_EQ(closes, GetCloseRequestCount());
  EXPECT_EQ("err V[2] ( 2 , 4 )\r\n", ReadReport());
  SetFaultCloseReaction(eFaultClose::PostClose);
  ResetLogsForTest();
}

TEST(CheckedVector, InsertEraseAndReset) {
  V<int32_t> v{1, 2};
  // An index past the end or below zero appends: 5 in a vector of two puts 9 at position 2.
  v.InsertAt(5, 9);
  EXPECT_EQ((V<int32_t>{1, 2, 9}), v);
  v.InsertAt(-1, 8);
  EXPECT_EQ((V<int32_t>{1, 2, 9, 8}), v);
  v.InsertAt(0, 7);
  EXPECT_EQ((V<int32_t>{7, 1, 2, 9, 8}), v);
  EXPECT_EQ(0, (V<int32_t>{1, 2}.EraseAt(2)));

  struct Case {
    int index, count, result;
    V<int32_t> left;
  };
  // A range running past the end erases what it covers yet returns 0: index 3 with count 3 removes
  // elements 3 and 4. A count of 0 succeeds and changes nothing.
  for (const auto& c : std::vector<Case>{
           {3, 3, 0, {0, 1, 2}}, {1, 2, 1, {0, 3, 4}}, {0, 0, 1, {0, 1, 2, 3, 4}}, {9, 1, 0, {0, 1, 2, 3, 4}}}) {
    V<int32_t> w{0, 1, 2, 3, 4};
    EXPECT_EQ(c.result, w.EraseRange(c.index, c.count)) << c.index << "," << c.count;
    EXPECT_EQ(c.left, w);
  }
  // Reset drops the five old values instead of keeping the first three.
  v.Reset(3);
  EXPECT_EQ((V<int32_t>{0, 0, 0}), v);
  EXPECT_EQ(3, v.Count(0));
  V<int32_t> src{4, 5};
  v.Assign(src);
  EXPECT_EQ(src, v);
}

TEST(RecordList, CountThenRecordsAndTheTwoReaders) {
  std::unique_ptr<cDataFile> out(cDataFile::InMemory());
  V<cItem> none;
  ASSERT_EQ(1, none.Write(out.get()));
  // An empty list still writes its 32-bit count of 0.
  EXPECT_EQ(cFixtureBytes().I32(0).Data(), out->Bytes());

  // The list-file reader keeps existing elements' unstored fields; the in-record reader
  // starts each element from its defaults.
  V<cItem> three(3);
  for (int i = 0; i < 3; ++i) three.At(i).m_nStored = i + 1;
  std::unique_ptr<cDataFile> file(cDataFile::InMemory());
  ASSERT_EQ(1, three.Write(file.get()));
  V<cItem> five(5);
  // 42 marks the elements that exist before the read. Read cuts the vector from five to three and
  // fills m_nStored in place, so the mark survives; ReadList below brings back the constructor's
  // 5.
  for (auto& e : five) e.m_nSince700 = 42;
  std::unique_ptr<cDataFile> in(cDataFile::FromBytes(file->Bytes()));
  ASSERT_EQ(1, five.Read(in.get()));
  ASSERT_EQ(3, five.Size());
  EXPECT_EQ(42, five.At(2).m_nSince700);
  EXPECT_EQ(3, five.At(2).m_nStored);
  V<cItem> fresh(5);
  for (auto& e : fresh) e.m_nSince700 = 42;
  std::unique_ptr<cDataFile> in2(cDataFile::FromBytes(file->Bytes()));
  ASSERT_EQ(1, cDataRecord::ReadList(fresh, in2.get()));
  EXPECT_EQ(5, fresh.At(0).m_nSince700);
}

TEST(RecordList, DamagedListFileKeepsTheVector) {
  TempFolder dir;
  V<cItem> list(2);
  list.At(1).m_nStored = 8;
  ASSERT_EQ(1, SaveRecordFile(list, "list.dat"));
  V<cItem> loaded;
  ASSERT_EQ(1, LoadRecordFile(loaded, "list.dat"));
  EXPECT_EQ(list, loaded);
  // Each of these fails after a good load, and loaded must still equal list, so a partial read may
  // not show in the caller's vector. The second announces three records but ends after three
  // values.
  for (const auto& bytes : {cFixtureBytes().I32(691).I32(-1).Data(),                      // huge count
                            cFixtureBytes().I32(691).I32(3).I32(1).I32(5).I32(0).Data(),  // short
                            cFixtureBytes().I32(691).Data()}) {
    cFixtureBytes::WriteFile("bad.dat", bytes);
    EXPECT_EQ(0, LoadRecordFile(loaded, "bad.dat"));
    EXPECT_EQ(list, loaded);
  }
  EXPECT_EQ(0, LoadRecordFile(loaded, "absent.dat"));
}
