// Flow records written in code for the flow runtime tests.
#pragma once

#include <boost/make_shared.hpp>
#include <initializer_list>

#include "data/flow/flow.h"
#include "engine_test.h"

inline cEdCommand MakeCommand(int kind, int time, bool parallel = false) {
  cEdCommand c;
  c.SetDefault();
  c.m_cKind = static_cast<int8_t>(kind);
  c.m_nTime = static_cast<int16_t>(time);
  c.m_cParallel = parallel ? 1 : 0;
  c.m_vValue.assign(static_cast<size_t>(c.GetValueCount()), 0);
  if (kind >= cmdStraightMove && kind <= cmdJump) {
    c.m_spMove = boost::make_shared<cEdMove>();
    c.m_spMove->SetDefault();
    c.m_spMove->m_bMirrorTurn = c.m_spMove->m_bMirrorX = c.m_spMove->m_bReverseOnTurn = 0;
  }
  return c;
}

inline cEdFlow MakeFlow(int trigger, std::initializer_list<cEdCommand> cmds, int group = 0) {
  cEdFlow f;
  f.SetDefault();
  f.m_cTrigger = static_cast<int8_t>(trigger);
  f.m_cGroup = static_cast<int8_t>(group);
  f.m_vCommand.assign(cmds.begin(), cmds.end());
  return f;
}

// A key condition: the given keys pressed (1) or released (2), any length.
inline cEdKeyCond MakeKey(std::initializer_list<std::pair<int, int>> keys, int judge = 0) {
  cEdKeyCond k;
  k.SetDefault();
  for (auto [key, v] : keys) k.m_vKey[static_cast<size_t>(key)] = static_cast<BYTE>(v);
  k.m_bPressOpen = 1;
  k.m_nPressMin = 1;
  k.m_nPressMax = 9999;
  k.m_cKeyJudge = static_cast<int8_t>(judge);
  return k;
}

// Key-condition key numbers.
enum { kKeyNeutral = 0, kKeyLeft = 1, kKeyRight = 2, kKeyUp = 3, kKeyDown = 4, kKeyZ = 11, kKeyX = 12 };
// The input word bit of the Z button.
constexpr WORD Z = 1;

class FlowTest : public EngineTest {
 protected:
  // Gives a figure these flows (its running states rebuilt).
  static void GiveFlows(cCharaBase& f, std::initializer_list<cEdFlow> flows) {
    f.OwnFlows().assign(flows.begin(), flows.end());
    f.SetFlows(nullptr, 0, 0, 0);
  }
};
