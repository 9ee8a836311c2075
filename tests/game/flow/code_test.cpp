// The code language on its own, over a host of plain fields: lexing, precedence and
// association, assignments, groups and calls, and every message of both modes.
#include "game/flow/expr/code.h"

#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Two charas ("my" and an optional target) with every status 32-bit and ranged
// -999999..999999 except hp (0..50), variables in maps, and a scripted generator.
class FakeHost : public cCodeHost {
 public:
  struct Chara {
    std::map<int, int32_t> status;
  } my, target;
  bool bHasTarget = true;
  std::map<int, int32_t> common, stage, sys;
  std::vector<std::string> messages;
  int nSilent = 0;
  int nRand = 0;
  int nTouches = 0;

  void Message(const char* text, bool silent) override {
    if (silent) {
      ++nSilent;
    } else {
      messages.emplace_back(text);
    }
  }
  void* SelectChara(int object) override {
    ++nTouches;
    if (object == CODE_TG) return bHasTarget ? &target : nullptr;
    return &my;
  }
  bool Read(const CODEREF& ref, CODEVALUE& out) override {
    ++nTouches;
    out.nValue = Storage(ref);
    if (ref.nKind == 2 && ref.nIndex == CODE_HP) out.nMin = 0, out.nMax = 50;
    return true;
  }
  void Write(const CODEREF& ref, int32_t value) override {
    ++nTouches;
    Storage(ref) = value;
  }
  int Rand() override { return nRand; }

 private:
  int32_t& Storage(const CODEREF& ref) {
    if (ref.nKind == 1) return (ref.nScope == CODE_COMMON ? common : stage)[ref.nIndex];
    if (ref.nKind == 2) return static_cast<Chara*>(ref.lpChara)->status[ref.nIndex];
    return sys[ref.nIndex];
  }
};

struct Outcome {
  bool ok;
  int32_t value;
};

Outcome RunText(FakeHost& host, std::string_view text) {
  Outcome r{};
  r.ok = EvalCodeText(text, host, eCodeMode::Run, &r.value);
  return r;
}

TEST(CodeLanguage, ValuesOfTexts) {
  struct Case {
    std::string_view text;
    int32_t value;
  };
  const Case cases[] = {
      {"1 + 2 * 3", 7},
      {"2 * 3 + 1", 7},
      {"1 + 2 + 3", 6},
      {"7 - 2 - 1", 4},  // left association
      {"8 / 2 / 2", 2},  // not 8 / (2 / 2)
      {"-7 / 2", -3},    // truncation toward zero
      {"-7 % 2", -1},    // the sign of the left operand
      {"7 % -2", 1},
      {"", 0},
      {"   ", 0},
      {"5", 5},
      {"1 2 + 3", 5},   // the last operation's result
      {"4 9", 9},       // no operator: the last token
      {"hp=hp+10", 0},  // one word, read as a number
      {"12abc", 12},    // leading digits
      {"+5 - -3", 8},
      {"(1 + 2) * 3", 9},
      {"((((3))))", 3},
      {"(1)2", 12},  // what follows ")" joins the value
      {"( 2 )  *  ( 3 )", 6},
      {"2*(v1 + 4)", 6},  // "2*(v1" reads as 2 in the game
      {"1\t+ 2", 2},      // a tab is no blank: "1\t+" reads as 1
      {"2147483647 + 1", INT_MIN},
      {"-2147483647 - 2", INT_MAX},
      {"65536 * 65536", 0},
      {"-2147483648 / -1", INT_MIN},
      {"-2147483648 % -1", 0},
      {"99999999999", INT_MAX},  // numbers saturate
      {"-99999999999", INT_MIN},
      {"time + 1", 101},  // system statuses need no "sys."
      {"sys.time", 100},
      {"tg.my.v2", 7},  // the last object counts
      {"tg.v2", 30},
      {"pl.v2", 7},
      {"v1 * 2", 6},  // the first status keyword
      {"C3 * 2", 22},
      {"S255 + C", 2},                                // "C" alone is common variable 0
      {std::string_view("1 + 2 ab\0 * 100", 15), 3},  // the text ends at its first NUL
  };
  for (const Case& c : cases) {
    FakeHost host;
    host.sys[CODE_TIME] = 100;
    host.my.status[CODE_V1] = 3;
    host.my.status[CODE_V1 + 1] = 7;
    host.target.status[CODE_V1 + 1] = 30;
    host.common[3] = 11;
    host.common[0] = 1;
    host.stage[255] = 1;
    const Outcome r = RunText(host, c.text);
    EXPECT_TRUE(r.ok) << c.text;
    EXPECT_EQ(r.value, c.value) << c.text;
    EXPECT_TRUE(host.messages.empty()) << c.text;
  }
}

TEST(CodeLanguage, AssignmentsStoreClampedValuesReadAtTokenTime) {
  FakeHost host;
  host.common[1] = 3;
  host.my.status[CODE_HP] = 20;
  EXPECT_TRUE(RunText(host, "C1 = 5 + C1").ok);
  EXPECT_EQ(host.common[1], 8);  // the old C1

  EXPECT_TRUE(RunText(host, "C1 = 1 C2 = 2").ok);  // two assignments in one line
  EXPECT_EQ(host.common[1], 1);
  EXPECT_EQ(host.common[2], 2);

  const Outcome r = RunText(host, "hp = hp + 100");
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(host.my.status[CODE_HP], 50);  // clamped into 0..max
  EXPECT_EQ(r.value, 50);
  EXPECT_TRUE(RunText(host, "hp = -5").ok);
  EXPECT_EQ(host.my.status[CODE_HP], 0);

  EXPECT_TRUE(RunText(host, "sys.time = tg.v3").ok);
  EXPECT_EQ(host.sys[CODE_TIME], host.target.status[CODE_V1 + 2]);
  host.target.status[CODE_V1 + 2] = 42;
  EXPECT_TRUE(RunText(host, "sys.time = tg.v3").ok);
  EXPECT_EQ(host.sys[CODE_TIME], 42);
}

TEST(CodeLanguage, RandomRanges) {
  struct Case {
    const char* text;
    int nRand;
    int32_t value;
  };
  const Case cases[] = {
      {"rand(0,5)", 32767, 32767 % 6},
      {"rand(5,0)", 4, 4},  // either order
      {"rand(5,0)", 6, 0},
      {"rand(3,3)", 999, 3},
      {"rand(-10,-20)", 25, -17},
      {"rand( 1 + 1 , (2 * 3) )", 0, 2},
      {"rand(-2147483648,2147483647)", 32767, INT_MIN + 32767},  // no overflow of the span
      {"2 * rand(0,1)", 1, 2},
  };
  for (const Case& c : cases) {
    FakeHost host;
    host.nRand = c.nRand;
    const Outcome r = RunText(host, c.text);
    EXPECT_TRUE(r.ok) << c.text;
    EXPECT_EQ(r.value, c.value) << c.text;
  }
  FakeHost host;
  for (int n = 0; n < 40; ++n) {
    host.nRand = n * 811;
    EXPECT_TRUE(RunText(host, "C5 = rand(5,0)").ok);
    EXPECT_GE(host.common[5], 0);
    EXPECT_LE(host.common[5], 5);
  }
}

// The check answers rand with a value of the call's range: a divisor that can only be 0
// is refused and one that never is passes, as every value of the range does in the game.
TEST(CodeLanguage, TheCheckAnswersRandWithAValueOfItsRange) {
  struct Case {
    const char* text;
    int span;  // values the call can give
    bool bAccepted;
  };
  const Case cases[] = {
      {"C1 = 5 / rand(0,0)", 1, false},        {"C1 = 5 / (rand(2,4) - 1)", 3, true},
      {"C1 = 5 / (rand(9,9) - 9)", 1, false},  {"C1 = 5 % (rand(-1,-1) + 1)", 1, false},
      {"C1 = 5 / (rand(-4,-2) + 1)", 3, true}, {"C1 = 5 / (rand(1,1) - 1)", 1, false},
  };
  for (const Case& c : cases) {
    FakeHost check;
    EXPECT_EQ(EvalCodeText(c.text, check, eCodeMode::Check), c.bAccepted) << c.text;
    EXPECT_EQ(check.messages.size(), c.bAccepted ? 0u : 1u) << c.text;
    for (int n = 0; n < c.span; ++n) {
      FakeHost run;
      run.nRand = n;
      EXPECT_EQ(RunText(run, c.text).ok, c.bAccepted) << c.text << " with rand " << n;
    }
  }
}

TEST(CodeLanguage, TargetlessTgFailsSilently) {
  FakeHost host;
  host.bHasTarget = false;
  host.common[1] = 4;
  const Outcome r = RunText(host, "C1 = 9 tg.hp = 0");
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.value, 0);
  EXPECT_TRUE(host.messages.empty());
  EXPECT_EQ(host.nSilent, 0);
  // Tokens are made before any operator runs: nothing was written.
  EXPECT_EQ(host.common[1], 4);
}

TEST(CodeLanguage, AnErrorInAGroupCountsAsZeroAndWritesStayMade) {
  FakeHost host;
  host.my.status[CODE_HP] = 20;
  const Outcome r = RunText(host, "hp = 5 + (1 / 0)");
  EXPECT_FALSE(r.ok);
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0], "0除算が行われました！(1 / 0)");
  EXPECT_EQ(host.my.status[CODE_HP], 5);
}

// The messages of both modes. Run-mode texts that a check refuses fail in the game too,
// except the unknown constants, which the game reads as numbers.
TEST(CodeLanguage, MessagesOfBothModes) {
  struct Case {
    const char* text;
    const char* message;  // null: accepted
    bool bRunFails;
  };
  // "1" in parentheses nested `depth` deep (appended to a string with room for all: GCC 12
  // at -O2 reports a false overflow for a temporary string plus a literal).
  auto nested = [](size_t depth) {
    std::string text;
    text.reserve(2 * depth + 1);
    text.append(depth, '(').append("1").append(depth, ')');
    return text;
  };
  const std::string deepText = nested(300);
  const std::string fine = nested(200);
  const std::string deepest = nested(256);
  const std::string tooDeep = nested(257);
  const Case cases[] = {
      {"hp = hp + 10", nullptr, false},
      {"sys.time = tg.v3", nullptr, false},
      {"C5 = rand(0,5)", nullptr, false},
      {"C2 = C2 / C1", nullptr, false},  // placeholders are 1: no division by zero
      {"my.tg.pl.hp = -5", nullptr, false},
      {"life = 3 score = score + 100", nullptr, false},
      {"", nullptr, false},
      {fine.c_str(), nullptr, false},
      {deepest.c_str(), nullptr, false},
      {"hp = (hp + 1", "\")\"が見つかりません！", true},
      {"x(1 + 2", "\")\"が見つかりません！", true},
      {deepText.c_str(), "\")\"が見つかりません！", true},
      {tooDeep.c_str(), "\")\"が見つかりません！", true},
      {"rand(1,2", "関数 rand で\")\"が見つかりません！", true},
      {"rand(1)", "関数 rand の引数が不正です！", true},
      {"rand(1,2,3)", "関数 rand の引数が不正です！", true},
      {"rand(,1)", "関数 rand の引数が不正です！", true},  // empty arguments are dropped
      {"xyz.hp = 1", "オブジェクト \"xyz.\" が認識できません！", true},
      {"1.5", "オブジェクト \"1.\" が認識できません！", true},
      {".hp", "オブジェクト \".\" が認識できません！", true},
      {"hp / 0", "0除算が行われました！(hp / 0)", true},
      {"C1 % (2 - 2)", "0除算が行われました！(C1 % 0)", true},
      {"hp=hp+10", "定数 \"hp=hp+10\" が認識できません！", false},
      {"hp = 2*(hp + 1)", "定数 \"2*(hp\" が認識できません！", false},
      {"hp = --1", "定数 \"--1\" が認識できません！", false},
      {"rand", "定数 \"rand\" が認識できません！", false},
      {"sys.hp = 1", "定数 \"hp\" が認識できません！", true},
      {"= 1", "演算子 \"=\" の使い方が不正です！", true},
      {"1 +", "演算子 \"+\" の使い方が不正です！", true},
      {"1 + * 2", "演算子 \"*\" の使い方が不正です！", true},
      {"5 = 1", "演算子 \"=\" の使い方が不正です！", true},
      {"C1 = C2 = 5", "演算子 \"=\" の使い方が不正です！", true},  // (C1 = C2) = 5
  };
  for (const Case& c : cases) {
    FakeHost check;
    EXPECT_EQ(EvalCodeText(c.text, check, eCodeMode::Check), c.message == nullptr) << c.text;
    EXPECT_EQ(check.nTouches, 0) << c.text;  // the check reads and writes nothing
    if (c.message == nullptr) {
      EXPECT_TRUE(check.messages.empty()) << c.text << ": " << check.messages[0];
    } else {
      ASSERT_EQ(check.messages.size(), 1u) << c.text;
      EXPECT_EQ(check.messages[0], c.message) << c.text;
    }
    FakeHost run;
    run.common[1] = 1;
    EXPECT_EQ(RunText(run, c.text).ok, !c.bRunFails) << c.text;
    if (c.bRunFails) {
      EXPECT_EQ(run.messages, check.messages) << c.text;
    }
  }
}

TEST(CodeLanguage, ChainedAssignmentWritesTheFirstThenFails) {
  FakeHost host;
  host.common[2] = 7;
  EXPECT_FALSE(RunText(host, "C1 = C2 = 5").ok);
  EXPECT_EQ(host.common[1], 7);
  EXPECT_EQ(host.common[2], 7);
}

}  // namespace
