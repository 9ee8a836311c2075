// The system settings in the layout of every data version, against the hand-built field
// list: which fields a file of exactly a threshold version holds (166, 221, 636, ...),
// both when such a file is read and when a record is written for that version.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/record_io.h"
#include "data/system/system_fixture.h"

namespace {

constexpr int kOldest = 100;

// The record base part of a file of version v as this program writes it: the scalar
// fields that version stores (zeros in the one that nothing keeps) and the title.
std::vector<uint8_t> BasePart(int v, const SysContent& c) {
  const auto& fields = SysFields();
  cFixtureBytes f;
  int n = 0;
  for (const auto& fd : fields) n += fd.present(v) ? 1 : 0;
  f.Count(n);
  for (size_t i = 0; i < fields.size(); ++i) {
    if (!fields[i].present(v)) continue;
    const int32_t value = (fields[i].p32 || fields[i].p8) ? c.scalars[i] : 0;
    if (fields[i].size == 4) {
      f.I32(value);
    } else {
      f.I8(value);
    }
  }
  f.I32(1).Str(c.title.c_str());
  return f.Data();
}

std::vector<uint8_t> BodyOf(const cFixtureBytes& file) { return {file.Data().begin() + 4, file.Data().end()}; }

}  // namespace

TEST(SystemDatVersions, EveryVersionReadsWholeAndStoredFieldsLandInTheirMembers) {
  SetDataVersion(691, FALSE);
  const SysContent c = DistinctSysContent();
  const auto& fields = SysFields();
  for (int v = kOldest; v <= DATA_VERSION; ++v) {
    cSystemData sd;
    ASSERT_TRUE(ReadRecordBytes(sd, BodyOf(BuildSystemDat(v, c)), v)) << "version " << v;
    for (size_t i = 0; i < fields.size(); ++i) {
      const SysFieldDef& fd = fields[i];
      if (!fd.present(v) || (!fd.p32 && !fd.p8)) continue;
      const int32_t got = fd.p32 ? sd.*fd.p32 : sd.*fd.p8;
      EXPECT_EQ(got, c.scalars[i]) << fd.name << " from version " << v;
    }
    EXPECT_EQ(sd.m_strTitle.Std(), c.title) << v;
  }
}

TEST(SystemDatVersions, EveryVersionWritesExactlyTheFieldsItStores) {
  SetDataVersion(691, FALSE);
  const SysContent c = DistinctSysContent();
  cSystemData sd;
  ASSERT_TRUE(ReadRecordBytes(sd, BodyOf(BuildSystemDat(DATA_VERSION, c)), DATA_VERSION));
  for (int v = kOldest; v <= DATA_VERSION; ++v) {
    const std::vector<uint8_t> expected = BasePart(v, c);
    const std::vector<uint8_t> written = WriteRecordBytesAs(sd, v);
    ASSERT_GE(written.size(), expected.size()) << "version " << v;
    EXPECT_EQ(expected, std::vector<uint8_t>(written.begin(), written.begin() + expected.size())) << "version " << v;
  }
}
