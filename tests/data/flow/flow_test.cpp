// The flow record: layout with its three lists, the memo since 676, trigger
// renumbering, and what the game's readers drop.
#include "data/flow/flow.h"

#include <gtest/gtest.h>

#include "data/flow/flow_nesting.h"
#include "flow_test_util.h"

namespace {

TEST(Flow, NewFlowHasKeyToleranceThreeAndEmptyLists) {
  cEdFlow f;
  EXPECT_EQ(f.m_cKeyEase, 3);
  EXPECT_EQ(WriteRecordBytes(f), FlowBytes(FlowF{}).Data());
}

TEST(Flow, RoundTripWithConditionKeyConditionAndCommand) {
  cFlowEnv env;
  cEdFlow f;
  f.m_strMemo.Set("メモ");
  f.m_cId = 26;
  f.m_cGroup = 1;
  f.m_bTestOnly = 1;
  f.m_cCondJudge = 1;
  f.m_bCondLatch = 1;
  f.m_cTrigger = 19;
  f.m_cKeyEase = 15;
  f.m_bKeyRepeat = 1;
  f.m_vCond.resize(1);
  f.m_vCond[0].m_cKind = 3;
  f.m_vKeyCond.resize(1);
  f.m_vCommand.resize(1);
  f.m_vCommand[0].m_cKind = cmdGameWait;

  FlowF ff{26, 1, 1, 1, 1, 19, 15, 1, "メモ"};
  cFixtureBytes expect = FlowHead(ff);
  // One condition of kind 3, one new key condition, one game wait command.
  expect.I32(1).Count(17).I8(3).Zeros(27).I32(0);
  expect.I32(1).Count(5).Zeros(7).I32(0).I32(19).Zeros(19);
  CmdF wait;
  wait.kind = cmdGameWait;
  expect.I32(1).Append(CommandBytes(wait, {0}));

  const std::vector<uint8_t> bytes = WriteRecordBytes(f);
  EXPECT_EQ(bytes, expect.Data());
  cEdFlow back;
  ASSERT_TRUE(ReadRecordBytes(back, bytes, 691));
  EXPECT_EQ(back, f);
  EXPECT_EQ(back.m_strMemo, cStr("メモ"));

  cEdFlow copy(f);
  EXPECT_EQ(copy, f);
  copy.m_vCommand[0].m_vValue[0] = 5;  // a difference inside a child list
  EXPECT_NE(copy, f);
  EXPECT_EQ(f.m_vCommand[0].m_vValue[0], 0);
}

TEST(Flow, MemoIsStoredFrom676) {
  cFlowEnv env;
  FlowF ff;
  ff.memo = "old";
  ff.trigger = 2;
  cEdFlow f;
  f.m_strMemo.Set("kept");
  ASSERT_TRUE(ReadRecordBytes(f, FlowBytes(ff, 675), 675));
  EXPECT_EQ(f.m_strMemo, cStr("kept"));  // not in the file: keeps what it held
  EXPECT_EQ(f.m_cTrigger, 2);
  cEdFlow g;
  ASSERT_TRUE(ReadRecordBytes(g, FlowBytes(ff, 676), 676));
  EXPECT_EQ(g.m_strMemo, cStr("old"));
}

struct TriggerCase {
  int version, trigger, group;
  int expectTrigger, expectGroup;
};

TEST(Flow, OlderTriggersAreRenumbered) {
  cFlowEnv env;
  const TriggerCase cases[] = {
      {130, 12, 0, 15, 0},                       // both steps
      {131, 11, 0, 14, 0}, {132, 11, 0, 13, 0},  // the second step only
      {140, 4, 3, 4, 0},                         // group dropped, trigger kept
      {162, 0, 3, 0, 3},                         // trigger 0 keeps its group
      {163, 5, 2, 7, 2},   {164, 5, 2, 5, 2},
  };
  for (const TriggerCase& c : cases) {
    SCOPED_TRACE(c.version);
    FlowF ff;
    ff.trigger = c.trigger;
    ff.group = c.group;
    cEdFlow f;
    ASSERT_TRUE(ReadRecordBytes(f, FlowBytes(ff, c.version), c.version));
    EXPECT_EQ(f.m_cTrigger, c.expectTrigger);
    EXPECT_EQ(f.m_cGroup, c.expectGroup);
    ff.trigger = c.expectTrigger;
    ff.group = c.expectGroup;
    EXPECT_EQ(WriteRecordBytes(f), FlowBytes(ff).Data());  // written again as 691
  }
}

TEST(Flow, RemoveTestOnlyFlowsKeepsTheOthersInOrder) {
  V<cEdFlow> flows(4);
  const int flags[] = {0, 1, 1, 0};
  for (int i = 0; i < 4; i++) {
    flows[static_cast<size_t>(i)].m_bTestOnly = static_cast<BYTE>(flags[i]);
    flows[static_cast<size_t>(i)].m_cId = static_cast<int8_t>(i + 1);
  }
  RemoveTestOnlyFlows(flows);
  ASSERT_EQ(flows.Size(), 2);
  EXPECT_EQ(flows[0].m_cId, 1);
  EXPECT_EQ(flows[1].m_cId, 4);
}

TEST(Flow, GameReaderEmptiesTheMemo) {
  cFlowEnv env;
  FlowF ff;
  ff.memo = "memo";
  const eReaderProfile profiles[] = {eReaderProfile::Editor, eReaderProfile::Game, eReaderProfile::GameTestPlay};
  for (eReaderProfile p : profiles) {
    SetReaderProfile(p);
    cEdFlow f;
    ASSERT_TRUE(ReadRecordBytes(f, FlowBytes(ff), 691));
    EXPECT_EQ(f.m_strMemo.IsEmpty(), p != eReaderProfile::Editor);
  }
}

TEST(Flow, DamagedBytesFailCleanly) {
  cFlowEnv env;
  FlowF ff;
  ff.memo = "x";
  CmdF wait;
  wait.kind = cmdWait;
  cFixtureBytes full = FlowHead(ff);
  full.I32(1).Count(17).Zeros(28).I32(0);
  full.I32(1).Count(5).Zeros(7).I32(0).I32(19).Zeros(19);
  full.I32(1).Append(CommandBytes(wait, {}));
  {
    cEdFlow f;
    ASSERT_TRUE(ReadRecordBytes(f, full, 691));
  }
  ExpectEveryPrefixFails<cEdFlow>(full.Data(), 691);
  // A condition count that the bytes left cannot hold.
  cFixtureBytes lie = FlowHead(ff);
  lie.I32(0x40000000).Zeros(64);
  cEdFlow f;
  EXPECT_FALSE(ReadRecordBytes(f, lie, 691));
}

// A flow `levels` deep: each flow's one command carries the next flow.
cEdFlow NestedFlow(int levels) {
  cEdFlow flow;
  for (int i = 1; i < levels; ++i) {
    cEdFlow outer;
    outer.m_vCommand.resize(1);
    outer.m_vCommand[0].m_vFlow.push_back(flow);
    flow = outer;
  }
  return flow;
}

// Counts the anime-list look-ups: every command's Normalize makes one.
class cCountingDatabase : public cStubDatabase {
 public:
  int GetListSize(eDbList list) const override {
    if (list == eDbList::Anime) ++m_nAnimeLookups;
    return cStubDatabase::GetListSize(list);
  }
  mutable int m_nAnimeLookups = 0;
};

TEST(Flow, NestingDeeperThanTheLimitIsRefused) {
  cFlowEnv env;
  cEdFlow deepest = NestedFlow(kMaxFlowNesting);
  cEdFlow read;
  ASSERT_TRUE(ReadRecordBytes(read, WriteRecordBytes(deepest), 691));
  EXPECT_TRUE(read == deepest);
  cEdFlow tooDeep = NestedFlow(kMaxFlowNesting + 1);
  const std::vector<uint8_t> bytes = WriteRecordBytes(tooDeep);  // writing has no limit
  EXPECT_FALSE(ReadRecordBytes(read, bytes, 691));
  // The limit counts flows, not the commands between them, and a failed read leaves none open.
  EXPECT_TRUE(ReadRecordBytes(read, WriteRecordBytes(deepest), 691));
}

TEST(Flow, ReadingAndWritingNormaliseEachCommandOnce) {
  cCountingDatabase db;
  cFlowEnv env(&db);
  cEdFlow flow = NestedFlow(kMaxFlowNesting);
  const std::vector<uint8_t> bytes = WriteRecordBytes(flow);
  EXPECT_EQ(kMaxFlowNesting - 1, db.m_nAnimeLookups);
  db.m_nAnimeLookups = 0;
  cEdFlow read;
  ASSERT_TRUE(ReadRecordBytes(read, bytes, 691));
  EXPECT_EQ(kMaxFlowNesting - 1, db.m_nAnimeLookups);
  // A command read or written on its own normalises what it carries too.
  db.m_nAnimeLookups = 0;
  cEdCommand command = flow.m_vCommand[0];
  WriteRecordBytes(command);
  EXPECT_EQ(kMaxFlowNesting - 1, db.m_nAnimeLookups);
}

}  // namespace
