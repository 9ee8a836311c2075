// The record base over many records of a class: what one record registered serves the
// next only where it fits, on every thread; and a data file larger than what the writer
// holds in memory at once is still written whole or not at all.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <memory>
#include <thread>
#include <vector>

#include "data/fixture_bytes.h"
#include "runtime/base/datarecord.h"
#include "runtime/base/record_bytes.h"
#include "support/temp_folder.h"

namespace {

class cCell : public cDataRecord {
 public:
  int16_t m_nA = 0;
  int32_t m_nB[2] = {};
  cStr m_strName;
  double m_dOld = 0;  // only version 100 stored it

  cCell() { SetMember(DATA_VERSION); }
  void SetMember(int version) override {
    ClearMembers();
    AddMember16(&m_nA, 1);
    if (version <= 100) AddMember64(&m_dOld, 1);
    AddMember32(m_nB, 2);
    AddMemberStr(&m_strName, 1);
  }
};

// A cell that keeps the place of a field nothing stores any more.
class cSkippingCell : public cCell {
 public:
  cSkippingCell() { SetMember(DATA_VERSION); }
  void SetMember(int version) override {
    cCell::SetMember(version);
    AddSkip16(1);
  }
};

// A class that registers storage outside itself (which the record classes do not do): a
// field of another record close by, a different one for each record.
class cOutside : public cDataRecord {
 public:
  int32_t m_nValue = 0;
  cOutside* m_lpOther = this;

  cOutside() { SetMember(DATA_VERSION); }
  void SetMember(int) override {
    ClearMembers();
    AddMember32(&m_lpOther->m_nValue, 1);
  }
};

bool ReadFrom(cDataRecord& r, const std::vector<uint8_t>& bytes, int version) {
  g_nFileVersion = version;
  std::unique_ptr<cDataFile> fp(cDataFile::FromBytes(bytes));
  return r.Read(fp.get()) == 1 && fp->Remaining() == 0;
}

}  // namespace

TEST(RecordLayouts, ManyRecordsOfAClassEachUseTheirOwnFields) {
  std::vector<cCell> cells(50);
  for (size_t i = 0; i < cells.size(); ++i) {
    cells[i].m_nA = static_cast<int16_t>(i);
    cells[i].m_nB[1] = static_cast<int32_t>(1000 + i);
    cells[i].m_strName.Set(std::to_string(i).c_str());
  }
  for (size_t i = 0; i < cells.size(); ++i) {
    const std::string name = std::to_string(i);
    EXPECT_EQ(cFixtureBytes()
                  .Count(2)
                  .I16(static_cast<int32_t>(i))
                  .I32(0)
                  .I32(static_cast<int32_t>(1000 + i))
                  .I32(1)
                  .Str(name.c_str())
                  .Data(),
              RecordBytes(cells[i]));
  }
  // Each version keeps its own layout: files of version 100 carry the old double.
  for (int round = 0; round < 3; ++round) {
    for (const int version : {100, DATA_VERSION}) {
      cFixtureBytes f = cFixtureBytes().Count(version <= 100 ? 3 : 2).I16(7);
      if (version <= 100) f.F64(2.5);
      f.I32(8).I32(9).I32(1).Str("x");
      cCell c;
      ASSERT_TRUE(ReadFrom(c, f.Data(), version)) << version;
      EXPECT_EQ(9, c.m_nB[1]);
      EXPECT_EQ(version <= 100 ? 2.5 : 0.0, c.m_dOld);
      cCell copy;
      copy.Copy(c);
      EXPECT_EQ(1, cDataRecord::IsEqual(c, copy));
      copy.Clear();
      EXPECT_EQ(0, copy.m_nB[1]);
      EXPECT_EQ(9, c.m_nB[1]);
    }
  }
}

TEST(RecordLayouts, ARecordRegisteringStorageOutsideItselfStillUsesWhatItRegisters) {
  std::array<cOutside, 20> records;
  auto other = [](size_t i) { return (i * 7 + 3) % 20; };
  for (size_t i = 0; i < records.size(); ++i) {
    records[i].m_nValue = static_cast<int32_t>(100 + i);
    records[i].m_lpOther = &records[other(i)];
  }
  for (size_t i = 0; i < records.size(); ++i) {
    EXPECT_EQ(cFixtureBytes().Count(1).I32(static_cast<int32_t>(100 + other(i))).I32(0).Data(), RecordBytes(records[i]))
        << i;
  }
  ASSERT_TRUE(ReadFrom(records[5], cFixtureBytes().Count(1).I32(-6).I32(0).Data(), DATA_VERSION));
  EXPECT_EQ(-6, records[other(5)].m_nValue);
  EXPECT_EQ(105, records[5].m_nValue);
}

namespace {
// A class of its own, so that no earlier test has ruled its layout out on this thread.
class cOutsideLater : public cOutside {};
}  // namespace

// Two records confirm a layout; a third that registers another field is still written
// from what it registers in a build with assertions, which checks every use of a layout.
TEST(RecordLayouts, ABuildWithAssertionsWritesARecordThatLeavesItsClassLayoutByItsOwn) {
#ifdef NDEBUG
  GTEST_SKIP() << "a build without assertions trusts a confirmed layout";
#else
  std::array<cOutsideLater, 3> records;
  for (size_t i = 0; i < records.size(); ++i) {
    records[i].m_nValue = static_cast<int32_t>(100 + i);
    records[i].m_lpOther = i < 2 ? &records[i] : &records[0];
  }
  EXPECT_EQ(cFixtureBytes().Count(1).I32(100).I32(0).Data(), RecordBytes(records[0]));
  EXPECT_EQ(cFixtureBytes().Count(1).I32(101).I32(0).Data(), RecordBytes(records[1]));
  EXPECT_EQ(cFixtureBytes().Count(1).I32(100).I32(0).Data(), RecordBytes(records[2]));
  EXPECT_EQ(cFixtureBytes().Count(1).I32(101).I32(0).Data(), RecordBytes(records[1]));
#endif
}

TEST(RecordLayouts, ThreadsReadAndWriteRecordsOfOneClassAtOnce) {
  std::vector<std::thread> threads;
  std::vector<int> failures(4, 0);
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([t, &failures] {
      for (int i = 0; i < 300; ++i) {
        cCell c;
        c.m_nB[0] = t * 1000 + i;
        cCell back;
        if (!ReadFrom(back, RecordBytes(c), DATA_VERSION) || back.m_nB[0] != t * 1000 + i)
          ++failures[static_cast<size_t>(t)];
      }
    });
  }
  for (auto& th : threads) th.join();
  EXPECT_EQ(std::vector<int>(4, 0), failures);
}

TEST(RecordLayouts, LargeFilesAreWrittenWholeOrNotAtAll) {
  TempFolder dir;
  // Two megabytes of records: more than the writer holds before passing bytes on.
  std::vector<cSkippingCell> cells(20000);
  for (size_t i = 0; i < cells.size(); ++i) {
    cells[i].m_nB[0] = static_cast<int32_t>(i) | 0x10101010;
    cells[i].m_strName.Set(std::string(50 + i % 13, static_cast<char>('a' + i % 26)).c_str());
  }
  auto save = [&cells](bool fail) {
    cDataFile* fp = CreateDataFile("big.dat");
    if (!fp) return 0;
    for (auto& c : cells) c.Write(fp);
    if (fail) fp->Fail();
    return CloseDataFile(fp);
  };
  ASSERT_EQ(1, save(false));
  const std::vector<unsigned char> saved = TempFolder::ReadBytes("big.dat");
  // Each record: 3 entries (16-bit, two 32-bit, 16 skipped bits as zeros), one string.
  cFixtureBytes expected = cFixtureBytes().I32(DATA_VERSION);
  for (const auto& c : cells) expected.Count(3).I16(0).I32(c.m_nB[0]).I32(0).I16(0).I32(1).Str(c.m_strName.c_str());
  ASSERT_GT(saved.size(), size_t{1} << 20);
  EXPECT_TRUE(expected.Data() == saved);

  // A save that fails after megabytes went out leaves the old file and nothing else.
  cells[0].m_nB[0] = -1;
  EXPECT_EQ(0, save(true));
  EXPECT_EQ(saved, TempFolder::ReadBytes("big.dat"));
  for (const auto& e : std::filesystem::directory_iterator(dir.Path())) {
    EXPECT_EQ("big.dat", e.path().filename().string());
  }
}
