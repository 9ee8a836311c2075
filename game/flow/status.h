// Status conditions ("ステータス条件" 1 to 3, "距離条件") and the "ステータスの操作"
// command: the comparisons, percentages and operators shared by them.
#pragma once

#include <cstdint>

class cCharaBase;
class cEdCondition;
class cEdCommand;
class cRunningCommand;

// x × y / 100 rounded half away from zero, computed wide and saturated into 32 bits.
int32_t PercentOf(int32_t x, int32_t y);

// Applies an operator of "ステータスの操作" (0 "＝" .. 6 "X ％") to t. The arithmetic is done in
// 64 bits and the result saturates into min..max, so no product or sum wraps. Division and
// remainder by 0 leave t as it is (still limited).
int32_t ApplyOperator(int32_t t, int32_t b, int op, int32_t min, int32_t max);

// Condition kind 4. The resolved operand is written back into the condition's constant:
// stored flows may read it from there.
bool CheckStatusCondition(cEdCondition& c, cCharaBase* figure);
// Condition kind 5: a state of the figure, its target or the stage's scroll kinds.
bool CheckStatusCondition2(cCharaBase* figure, const cEdCondition& c);
// Condition kind 6: facing, standing, on screen.
bool CheckStatusCondition3(cCharaBase* figure, const cEdCondition& c);
// Condition kind 7: whether player 1 or the target lies within a band around the figure.
bool CheckDistanceCondition(cCharaBase& figure, const cEdCondition& c);

// Runs a "ステータスの操作" command (or item effect) for the figure; returns 0.
int ApplyStatusOperation(cCharaBase& figure, const cEdCommand& cmd);
// The flow handler of "ステータスの操作".
void CmdChangeStatus(cCharaBase& f, cRunningCommand& rc);
