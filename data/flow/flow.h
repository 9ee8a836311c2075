// A flow ("行動"): when its trigger happens and its conditions and key
// conditions hold, its commands run in order. Characters own lists of flows,
// and a command can own flows of its own.
#pragma once

#include <cstdint>

#include "data/flow/command.h"
#include "data/flow/condition.h"
#include "data/flow/keycond.h"
#include "platform/core/wintypes.h"
#include "runtime/base/containers.h"
#include "runtime/base/cstr.h"
#include "runtime/base/datarecord.h"

constexpr int kTriggerCount = 20;  // triggers 0..19

class cEdFlow : public cDataRecord {
 public:
  // Counts, then the counts of conditions, key conditions and commands.
  static constexpr size_t kMinStoredBytes = 20;
  cStr m_strMemo;
  int8_t m_cId;      // 0 none, 1-26 "A".."Z"
  int8_t m_cGroup;   // 0 none, 1-26 "a".."z"; trigger 0 only
  BYTE m_bTestOnly;  // the flow belongs to test play only
  V<cEdCondition> m_vCond;
  int8_t m_cCondJudge;  // g_strCondJudge
  BYTE m_bCondLatch;    // once the conditions held, they keep holding
  int8_t m_cTrigger;    // g_strTrigger
  int8_t m_cKeyEase;    // input tolerance of several key conditions, 0-15
  BYTE m_bKeyRepeat;    // holding the keys repeats the flow
  V<cEdKeyCond> m_vKeyCond;
  V<cEdCommand> m_vCommand;

  cEdFlow();
  cEdFlow(const cEdFlow& src);
  cEdFlow& operator=(const cEdFlow& src);
  ~cEdFlow() override;

  void SetMember(int nVersion) override;
  int Read(cDataFile* fp) override;
  int Write(cDataFile* fp) override;
  // All fields 0, key tolerance 3; the lists are left as they are.
  void SetDefault();
  void Normalize();
  void ValidateCommands();

  bool operator==(const cEdFlow& other) const;
  bool operator!=(const cEdFlow& other) const { return !(*this == other); }

 private:
  void CopyFields(const cEdFlow& src);
  void Upgrade(int nFileVersion);
};

// Removes every flow marked test play only; the others keep their order.
void RemoveTestOnlyFlows(V<cEdFlow>& flows);

extern const cStr g_strTrigger[kTriggerCount + 1];
extern const cStr g_strFlowId[28];
extern const cStr g_strFlowGroup[28];
extern const cStr g_strCondJudge[3];
