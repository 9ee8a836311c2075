// A new entry holds exactly what SetDefault leaves, even where its memory held
// other bytes before: the constructors skip the clearing that SetDefault does.
#include <gtest/gtest.h>

#include <cstring>
#include <new>

#include "data/palette/edblock.h"
#include "data/palette/edchara.h"
#include "data/palette/editem.h"
#include "palette_test_util.h"

namespace {

// Runs check(fresh, reset): an entry built over memory filled with 0xA5, and one
// whose fields were changed and then set to the defaults again.
template <class T, class Check>
void CompareFreshWithReset(Check check) {
  alignas(T) unsigned char buffer[sizeof(T)];
  std::memset(buffer, 0xA5, sizeof buffer);
  T* fresh = new (buffer) T();
  T reset;
  reset.m_sGraphic = 7;
  reset.m_cInheritKind = 2;
  reset.m_strName = "name";
  reset.m_sCellX = 3;
  reset.m_bbInherit.assign(2, 1);
  reset.m_vCondition.resize(1);
  reset.SetDefault();
  EXPECT_TRUE(cDataRecord::IsEqual(*fresh, reset));
  EXPECT_EQ(fresh->m_sCellX, reset.m_sCellX);
  EXPECT_EQ(fresh->m_sCellY, reset.m_sCellY);
  EXPECT_EQ(fresh->m_bbInherit, reset.m_bbInherit);
  EXPECT_TRUE(fresh->m_vCondition.empty());
  check(*fresh, reset);
  // Occupied, so that the writers' checks keep every field as it is.
  fresh->m_sGraphic = reset.m_sGraphic = 1;
  EXPECT_EQ(WriteRecordBytes(*fresh), WriteRecordBytes(reset));
  fresh->~T();
}

}  // namespace

using EntryDefaultTest = PaletteTest;

TEST_F(EntryDefaultTest, ANewEntryEqualsOneSetToItsDefaults) {
  CompareFreshWithReset<cEdBlock>([](cEdBlock& fresh, cEdBlock&) {
    EXPECT_EQ(fresh.m_cBlockType, 1);
    EXPECT_EQ(fresh.m_cIneffSide, -1);
  });
  CompareFreshWithReset<cEdChara>([](cEdChara& fresh, cEdChara& reset) {
    EXPECT_EQ(fresh.m_nHeldItem, reset.m_nHeldItem);
    EXPECT_TRUE(fresh.m_vFlow.empty());
    EXPECT_EQ(fresh.m_nHP, 10);
  });
  CompareFreshWithReset<cEdItem>([](cEdItem& fresh, cEdItem&) {
    EXPECT_TRUE(fresh.m_vEffect.empty());
    EXPECT_EQ(fresh.m_cZ, 6);
  });
}

// A reference of 0 stays 0 when the database lists are empty (0 is then out of
// range too): the check of a 0 reference may skip the database.
TEST_F(EntryDefaultTest, ZeroReferencesStayZeroWithEmptyDatabaseLists) {
  cStubDatabase db(0);
  SetFlowDatabase(&db);
  cEdChara c;
  c.m_sGraphic = 1;
  c.m_sAnimeSet = 3;
  c.Validate(sPaletteContext());
  EXPECT_EQ(c.m_sAnimeSet, 0);
  EXPECT_EQ(c.m_sInitEffect, 0);
  cEdItem i;
  i.m_sSound = 2;
  i.Validate(sPaletteContext());
  EXPECT_EQ(i.m_sSound, 0);
}
