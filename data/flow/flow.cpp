/*
 * Loads, saves, copies and compares a flow: a small record of fields followed by three lists of
 * conditions, key conditions and commands. Just the plain fields are registered with the base, so
 * Read, Write, CopyFields and the comparison each handle the lists themselves. Read runs in a
 * fixed order: nesting check, record, lists, Upgrade for older files, then Normalize at the
 * outermost record.
 */
#include "data/flow/flow.h"

#include "data/flow/flow_nesting.h"
#include "data/flow/reader_profile.h"

const cStr g_strTrigger[kTriggerCount + 1] = {
    "常時",
    "ダメージを受けた時",
    "衝撃を受けた時",
    "死亡した時",
    "キャラに当たった時",
    "ブロックキャラに当たった時",
    "ブロックキャラに乗っている時",
    "ショットに当たった時",
    "アイテムに当たった時",
    "ブロックに当たった時",
    "自分の左右にブロックが当たった時",
    "自分の左にブロックが当たった時",
    "自分の右にブロックが当たった時",
    "自分の上下にブロックが当たった時",
    "自分の上にブロックが当たった時",
    "自分の下にブロックが当たった時",
    "主人公に乗られている時",
    "キャラに乗られている時",
    "ステージ開始前",
    "なし（フローの操作コマンドで実行）",
    "",
};

const cStr g_strFlowId[28] = {
    "-", "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
    "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z", "",
};
const cStr g_strFlowGroup[28] = {
    "-", "a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m",
    "n", "o", "p", "q", "r", "s", "t", "u", "v", "w", "x", "y", "z", "",
};
const cStr g_strCondJudge[3] = {"全ての条件が真なら成立", "1つ以上の条件が真なら成立", ""};

cEdFlow::cEdFlow() {
  SetMember(691);
  SetDefault();
}

cEdFlow::cEdFlow(const cEdFlow& src) : cDataRecord() {
  // The registrations hold addresses of fields, so a copy registers its own instead of taking
  // those of src.
  SetMember(g_nDataVersion);
  CopyFields(src);
}

cEdFlow::~cEdFlow() = default;

cEdFlow& cEdFlow::operator=(const cEdFlow& src) {
  if (this != &src) {
    cDataRecord::operator=(src);
    CopyFields(src);
  }
  return *this;
}

// Copies by name, so a new field has to be added here as well as in SetMember. The memo is thus
// copied even when the data version is below 676 and leaves it unregistered.
void cEdFlow::CopyFields(const cEdFlow& src) {
  m_strMemo = src.m_strMemo;
  m_cId = src.m_cId;
  m_cGroup = src.m_cGroup;
  m_bTestOnly = src.m_bTestOnly;
  m_vCond.Assign(src.m_vCond);
  m_cCondJudge = src.m_cCondJudge;
  m_bCondLatch = src.m_bCondLatch;
  m_cTrigger = src.m_cTrigger;
  m_cKeyEase = src.m_cKeyEase;
  m_bKeyRepeat = src.m_bKeyRepeat;
  m_vKeyCond.Assign(src.m_vKeyCond);
  m_vCommand.Assign(src.m_vCommand);
}

void cEdFlow::SetMember(int nVersion) {
  ClearMembers();
  if (nVersion >= 676) AddMemberStr(&m_strMemo, 1);
  AddMember8(&m_cId, 1);
  AddMember8(&m_cGroup, 1);
  AddMember8(&m_bTestOnly, 1);
  AddMember8(&m_cCondJudge, 1);
  AddMember8(&m_bCondLatch, 1);
  AddMember8(&m_cTrigger, 1);
  AddMember8(&m_cKeyEase, 1);
  AddMember8(&m_bKeyRepeat, 1);
}

void cEdFlow::SetDefault() {
  Clear();
  m_cKeyEase = 3;
}

// The record, then the conditions, the key conditions and the commands as
// record lists.
int cEdFlow::Read(cDataFile* fp) {
  const cFlowNesting nesting(cFlowNesting::Flow);
  // The constructor above has already counted this flow, so 64 nested flows pass and the 65th
  // fails. Its destructor takes the count back on every return.
  if (nesting.TooDeep()) {
    fp->Fail();
    return 0;
  }
  if (!cDataRecord::Read(fp)) return 0;
  // The order must match Write, since nothing in the file names the lists.
  if (!ReadList(m_vCond, fp) || !ReadList(m_vKeyCond, fp) || !ReadList(m_vCommand, fp)) return 0;
  if (g_nFileVersion < 691) Upgrade(g_nFileVersion);
  // The game keeps no memo in memory.
  if (IsGameReader()) m_strMemo.Set("");
  if (nesting.Outermost()) Normalize();
  return 1;
}

int cEdFlow::Write(cDataFile* fp) {
  const cFlowNesting nesting(cFlowNesting::Flow);
  if (nesting.Outermost()) Normalize();
  if (!cDataRecord::Write(fp)) return 0;
  return (WriteList(m_vCond, fp) && WriteList(m_vKeyCond, fp) && WriteList(m_vCommand, fp)) ? 1 : 0;
}

void cEdFlow::Upgrade(int v) {
  // Triggers were inserted at 11 and then at 5 and 6.
  if (v <= 131 && m_cTrigger >= 11) m_cTrigger++;
  if (v < 163 && m_cTrigger != 0) m_cGroup = 0;
  if (v < 164 && m_cTrigger >= 5) m_cTrigger = static_cast<int8_t>(m_cTrigger + 2);
}

void cEdFlow::Normalize() {
  for (auto& c : m_vCond) c.Validate();
  for (auto& k : m_vKeyCond) k.Normalize();
  for (auto& c : m_vCommand) c.Normalize();
}

void cEdFlow::ValidateCommands() {
  for (auto& c : m_vCommand) c.Validate();
}

bool cEdFlow::operator==(const cEdFlow& other) const {
  // IsEqual covers the registered fields, which leaves the lists to be compared one by one.
  return IsEqual(*this, other) != 0 && m_vCond == other.m_vCond && m_vKeyCond == other.m_vKeyCond &&
         m_vCommand == other.m_vCommand;
}

void RemoveTestOnlyFlows(V<cEdFlow>& flows) {
  int i = 0;
  // After an erase the next flow has moved to index i, so i stays. Flows held by commands are not
  // searched.
  while (i < flows.Size()) {
    if (flows[static_cast<size_t>(i)].m_bTestOnly)
      flows.EraseAt(i);
    else
      i++;
  }
}
