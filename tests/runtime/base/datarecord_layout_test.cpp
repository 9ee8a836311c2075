// The record base over many records of a class: what one record registered serves the
// next only where it fits, on every thread; and a data file larger than what the writer
// holds in memory at once is still written whole or not at all.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <thread>
#include <vector>

#include "data/fixture_bytes.h"
#include "runtime/base/datarecord.h"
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

// A class that registers storage outside itself: each record's own buffer.
class cOutside : public cDataRecord {
 public:
  std::unique_ptr<int32_t[]> m_lpValues{new int32_t[3]{}};

  cOutside() { SetMember(DATA_VERSION); }
  void SetMember(int) override {
    ClearMembers();
    AddMember32(m_lpValues.get(), 3);
  }
};

std::vector<uint8_t> Bytes(cDataRecord& r) {
  std::unique_ptr<cDataFile> fp(cDataFile::InMemory());
  EXPECT_EQ(1, r.Write(fp.get()));
  return fp->Bytes();
}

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
              Bytes(cells[i]));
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

TEST(RecordLayouts, ARecordRegisteringStorageOutsideItselfStillUsesItsOwn) {
  std::vector<std::unique_ptr<cOutside>> records;
  for (int i = 0; i < 20; ++i) {
    records.push_back(std::make_unique<cOutside>());
    records.back()->m_lpValues[2] = i;
  }
  for (int i = 0; i < 20; ++i) {
    EXPECT_EQ(cFixtureBytes().Count(1).I32(0).I32(0).I32(i).I32(0).Data(), Bytes(*records[static_cast<size_t>(i)]));
  }
  cOutside target;
  ASSERT_TRUE(ReadFrom(target, cFixtureBytes().Count(1).I32(4).I32(5).I32(6).I32(0).Data(), DATA_VERSION));
  EXPECT_EQ(6, target.m_lpValues[2]);
  EXPECT_EQ(2, records[2]->m_lpValues[2]);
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
        if (!ReadFrom(back, Bytes(c), DATA_VERSION) || back.m_nB[0] != t * 1000 + i) ++failures[static_cast<size_t>(t)];
      }
    });
  }
  for (auto& th : threads) th.join();
  EXPECT_EQ(std::vector<int>(4, 0), failures);
}

TEST(RecordLayouts, LargeFilesAreWrittenWholeOrNotAtAll) {
  TempFolder dir;
  // Nearly two megabytes of records: more than the writer holds before passing bytes on.
  std::vector<cCell> cells(80000);
  for (size_t i = 0; i < cells.size(); ++i) cells[i].m_nB[0] = static_cast<int32_t>(i);
  auto save = [&cells](bool fail) {
    cDataFile* fp = CreateDataFile("big.dat");
    if (!fp) return 0;
    for (auto& c : cells) c.Write(fp);
    if (fail) fp->Fail();
    return CloseDataFile(fp);
  };
  ASSERT_EQ(1, save(false));
  const std::vector<unsigned char> saved = TempFolder::ReadBytes("big.dat");
  cFixtureBytes first = cFixtureBytes().I32(DATA_VERSION);
  for (int i = 0; i < 3; ++i) first.Count(2).I16(0).I32(i).I32(0).I32(1).I32(1);
  ASSERT_GT(saved.size(), size_t{1} << 20);
  EXPECT_EQ(first.Data(), std::vector<uint8_t>(saved.begin(), saved.begin() + static_cast<long>(first.Size())));
  cDataFile* in = OpenDataFile("big.dat");
  ASSERT_NE(nullptr, in);
  for (size_t i = 0; i < cells.size(); i += 1) {
    cCell c;
    ASSERT_EQ(1, c.Read(in)) << i;
    ASSERT_EQ(static_cast<int32_t>(i), c.m_nB[0]);
  }
  EXPECT_EQ(0u, in->Remaining());
  EXPECT_EQ(1, CloseDataFile(in));

  // A save that fails after megabytes went out leaves the old file and nothing else.
  cells[0].m_nB[0] = -1;
  EXPECT_EQ(0, save(true));
  EXPECT_EQ(saved, TempFolder::ReadBytes("big.dat"));
  for (const auto& e : std::filesystem::directory_iterator(dir.Path())) {
    EXPECT_EQ("big.dat", e.path().filename().string());
  }
}
