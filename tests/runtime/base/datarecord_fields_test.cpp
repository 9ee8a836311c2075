// The record base over its registered fields: what it writes for fields that only older
// versions stored, how it compares records (numbers and texts), and how it copies them.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "data/fixture_bytes.h"
#include "runtime/base/datarecord.h"
#include "runtime/base/record_bytes.h"

namespace {

// A record whose current layout still carries fields and a string that nothing stores any
// more: their places in the file stay, their bytes are always zeros (and an empty string).
class cWithSkips : public cDataRecord {
 public:
  int32_t m_nFirst = 0;
  int8_t m_cLast = 0;
  cStr m_strName;

  cWithSkips() { SetMember(DATA_VERSION); }
  void SetMember(int) override {
    ClearMembers();
    AddMember32(&m_nFirst, 1);
    AddSkip16(3);
    AddSkip8(1);
    AddSkip64(1);
    AddSkip32(2);
    AddMember8(&m_cLast, 1);
    AddSkipStr(1);
    AddMemberStr(&m_strName, 1);
  }
};

// Fields of every element size, an array, and two strings, to compare and copy.
class cMixed : public cDataRecord {
 public:
  int8_t m_a = 1;
  int16_t m_b = 2;
  int32_t m_c[3] = {3, 4, 5};
  double m_d = 0.5;
  cStr m_first;
  cStr m_second;

  cMixed() { SetMember(DATA_VERSION); }
  cMixed(const cMixed& src) : cDataRecord(src) { Copy(src); }
  cMixed& operator=(const cMixed& src) {
    cDataRecord::operator=(src);
    Copy(src);
    return *this;
  }
  void SetMember(int) override {
    ClearMembers();
    AddMember8(&m_a, 1);
    AddMember16(&m_b, 1);
    AddMember32(m_c, 3);
    AddMember64(&m_d, 1);
    AddMemberStr(&m_first, 1);
    AddMemberStr(&m_second, 1);
  }
};

}  // namespace

TEST(DataRecordFields, SkippedFieldsAreWrittenAsZerosWhateverTheFileHeld) {
  cWithSkips r;
  r.m_nFirst = 0x01020304;
  r.m_cLast = -2;
  r.m_strName.Set("nm");
  // 3 x 2 + 1 + 8 + 2 x 4 = 23 bytes of zeros between the two stored fields.
  const cFixtureBytes expected = cFixtureBytes().Count(6).I32(0x01020304).Zeros(23).I8(-2).I32(2).Str("").Str("nm");
  EXPECT_EQ(expected.Data(), RecordBytes(r));

  // An old file with something in those places reads around it, and writing it again
  // stores zeros, not what the file held.
  cFixtureBytes old;
  old.Count(6).I32(7);
  for (int i = 0; i < 23; ++i) old.I8(0xA0 + i);
  old.I8(5).I32(2).Str("gone").Str("kept");
  cWithSkips back;
  std::unique_ptr<cDataFile> in(cDataFile::FromBytes(old.Data()));
  g_nFileVersion = DATA_VERSION;
  ASSERT_EQ(1, back.Read(in.get()));
  EXPECT_EQ(0u, in->Remaining());
  EXPECT_EQ(7, back.m_nFirst);
  EXPECT_EQ(5, back.m_cLast);
  EXPECT_STREQ("kept", back.m_strName.c_str());
  EXPECT_EQ(cFixtureBytes().Count(6).I32(7).Zeros(23).I8(5).I32(2).Str("").Str("kept").Data(), RecordBytes(back));
}

TEST(DataRecordFields, EqualityLooksAtEveryFieldAndEveryText) {
  struct Case {
    const char* what;
    void (*change)(cMixed&);
    int equal;
  };
  const Case cases[] = {
      {"unchanged", [](cMixed&) {}, 1},
      {"8-bit field", [](cMixed& m) { m.m_a = 9; }, 0},
      {"16-bit field", [](cMixed& m) { m.m_b = -2; }, 0},
      {"last array element", [](cMixed& m) { m.m_c[2] = 0; }, 0},
      {"double", [](cMixed& m) { m.m_d = 0.25; }, 0},
      {"negative zero equals zero as a double", [](cMixed& m) { m.m_d = -0.0; }, 1},
      {"first text", [](cMixed& m) { m.m_first.Set("x"); }, 0},
      {"second text", [](cMixed& m) { m.m_second.Set("y"); }, 0},
      {"texts compare with case", [](cMixed& m) { m.m_second.Set("Abc"); }, 0},
      {"text after its first NUL does not count", [](cMixed& m) { m.m_second = cStr(std::string_view("abc\0z", 5)); },
       1},
      // The bytes between two fields are no field's: what they hold does not count.
      {"padding between fields",
       [](cMixed& m) {
         uint8_t* gap = reinterpret_cast<uint8_t*>(&m.m_a) + 1;
         if (gap != reinterpret_cast<uint8_t*>(&m.m_b)) *gap = 0x5A;
       },
       1},
  };
  for (const Case& c : cases) {
    cMixed base;
    base.m_d = 0.0;
    base.m_second.Set("abc");
    cMixed other;
    other.m_d = 0.0;
    other.m_second.Set("abc");
    c.change(other);
    EXPECT_EQ(c.equal, cDataRecord::IsEqual(base, other)) << c.what;
    EXPECT_EQ(c.equal, cDataRecord::IsEqual(other, base)) << c.what;
  }
  // A NaN is not equal even to itself, as the doubles compare.
  cMixed nan;
  nan.m_d = std::nan("");
  EXPECT_EQ(0, cDataRecord::IsEqual(nan, nan));
}

TEST(DataRecordFields, CopiesTakeEveryFieldAndTextAndStayIndependent) {
  cMixed src;
  src.m_a = -7;
  src.m_b = 300;
  src.m_c[0] = 11;
  src.m_c[2] = -13;
  src.m_d = 2.75;
  src.m_first.Set("ステージ");
  src.m_second.Set("two");
  const std::vector<uint8_t> srcBytes = RecordBytes(src);

  cMixed copied;
  copied.Copy(src);
  cMixed constructed(src);
  cMixed assigned;
  assigned = src;
  for (cMixed* r : {&copied, &constructed, &assigned}) {
    EXPECT_EQ(srcBytes, RecordBytes(*r));
    EXPECT_EQ(1, cDataRecord::IsEqual(src, *r));
    // The copy owns its fields: changing it leaves the source as it was.
    r->m_c[1] = 99;
    r->m_second.Set("changed");
    EXPECT_EQ(srcBytes, RecordBytes(src));
  }

  // A record copied onto itself keeps its values.
  src.Copy(src);
  EXPECT_EQ(srcBytes, RecordBytes(src));

  // Clear sets every field to zero and every text to "".
  src.Clear();
  EXPECT_EQ(cFixtureBytes().Count(4).I8(0).I16(0).I32(0).I32(0).I32(0).F64(0.0).I32(2).Str("").Str("").Data(),
            RecordBytes(src));
}
