// The code language: textual reduction of groups and calls, tokenising, and the three
// evaluation passes.
#include "game/flow/expr/code.h"

#include <algorithm>
#include <string>
#include <vector>

#include "runtime/base/helpers.h"

const char* const CodeFuncNames[] = {"rand", ""};
const char* const CodeOperators[] = {"=", "+", "-", "*", "/", "%", ""};
const char* const CodeObjects[] = {"my", "tg", "pl", "sys", ""};
const char* const CodeScopes[] = {"C", "S", ""};
const char* const CodeCharaStatus[] = {"v1",    "v2",  "v3",  "v4",   "v5",   "v6",    "v7",   "v8",
                                       "hp",    "sp",  "mhp", "msp",  "cid",  "z",     "mark", "sight",
                                       "power", "imp", "def", "impd", "stop", "getsc", ""};
const char* const CodeSysStatus[] = {"time", "scrlx", "scrly", "score", "life", ""};
const int CodeOpPriority[] = {2, 1, 1, 0, 0, 0};

void cCodeHost::Message(const char* text, bool silent) {
  if (silent) {
    ECErrorBoxf("%s", text);
  } else {
    ErrorBoxf("%s", text);
  }
}

namespace {

enum { OP_SET = 0, OP_ADD, OP_SUB, OP_MUL, OP_DIV, OP_MOD };
enum { KIND_NUMBER = 0, KIND_VARIABLE, KIND_CHARA_STATUS, KIND_SYS_STATUS, KIND_OPERATOR };

// Check mode: every variable and status reads as 1, so that a division by one of them
// passes the check (its value is only known in the game); every object selects this.
// A call of rand answers 1 pulled into the call's range, so that a divisor the range
// leaves no other choice than 0 is refused, and one it keeps away from 0 passes.
constexpr int32_t CHECK_PLACEHOLDER = 1;
int s_placeholderChara;

int Lookup(const char* const* table, std::string_view word) {
  for (int i = 0; table[i][0] != '\0'; ++i) {
    if (word == table[i]) return i;
  }
  return -1;
}

struct CODETOKEN {
  int nKind = KIND_NUMBER;
  int32_t nValue = 0;
  int nOp = 0;
  CODEREF ref;
  int32_t nMin = -999999, nMax = 999999;

  void Set(int32_t value) {
    *this = CODETOKEN();
    nValue = value;
  }
  bool HasStorage() const { return nKind == KIND_VARIABLE || nKind == KIND_CHARA_STATUS || nKind == KIND_SYS_STATUS; }
};

// Decimal digits from the start of text, saturating at the 32-bit limits.
int32_t ReadDigits(std::string_view text, bool negative) {
  int64_t v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') break;
    v = v * 10 + (c - '0');
    if (v > int64_t{INT32_MAX} + 1) v = int64_t{INT32_MAX} + 1;
  }
  if (negative) v = -v;
  if (v > INT32_MAX) v = INT32_MAX;
  return static_cast<int32_t>(v);
}

// An optional sign, then leading digits; no digits gives 0.
int32_t ReadNumber(std::string_view text) {
  bool negative = false;
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
    negative = text[0] == '-';
    text.remove_prefix(1);
  }
  return ReadDigits(text, negative);
}

bool IsNumberText(std::string_view text) {
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) text.remove_prefix(1);
  if (text.empty()) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// Position of the ")" matching the "(" at open, or npos.
size_t FindClose(const std::string& text, size_t open) {
  int depth = 1;
  for (size_t j = open + 1; j < text.size(); ++j) {
    if (text[j] == '(') {
      ++depth;
    } else if (text[j] == ')' && --depth == 0) {
      return j;
    }
  }
  return std::string::npos;
}

class cCodeRun {
 public:
  cCodeRun(cCodeHost& host, eCodeMode mode) : m_Host(host), m_bCheck(mode == eCodeMode::Check) {}

  bool Failed() const { return m_bError; }

  int32_t ParseCode(std::string text, int depth) {
    if (depth > CODE_MAX_NESTING) return Fail("\")\"が見つかりません！");
    size_t wordStart = 0;
    size_t i = 0;
    while (i < text.size()) {
      const char c = text[i];
      if (c == ' ') {
        wordStart = ++i;
        continue;
      }
      if (c != '(') {
        ++i;
        continue;
      }
      const size_t close = FindClose(text, i);
      if (i == wordStart) {
        if (close == std::string::npos) return Fail("\")\"が見つかりません！");
        // A group: its error is already shown and flagged; it then counts as 0.
        const int32_t v = ParseCode(text.substr(i + 1, close - i - 1), depth + 1);
        text = Rebuild(text, wordStart, v, close + 1);
        i = wordStart;
        continue;
      }
      const std::string name = text.substr(wordStart, i - wordStart);
      if (Lookup(CodeFuncNames, name) < 0) {
        // Not a call: the word reaches the evaluator whole.
        if (close == std::string::npos) return Fail("\")\"が見つかりません！");
        ++i;
        continue;
      }
      // A call's missing ")" names the function (more telling than the plain message).
      if (close == std::string::npos) return Fail("関数 " + name + " で\")\"が見つかりません！");
      bool ok = true;
      const int32_t v = CallRand(name, text.substr(i + 1, close - i - 1), depth, ok);
      if (!ok) return 0;
      text = Rebuild(text, wordStart, v, close + 1);
      i = wordStart;
    }
    return EvalExpression(text);
  }

 private:
  cCodeHost& m_Host;
  bool m_bCheck;
  bool m_bError = false;

  int32_t Fail(const std::string& message, bool silent = false) {
    m_Host.Message(message.c_str(), silent);
    m_bError = true;
    return 0;
  }

  static std::string Rebuild(const std::string& text, size_t wordStart, int32_t value, size_t rest) {
    return text.substr(0, wordStart) + std::to_string(value) + text.substr(rest);
  }

  int32_t CallRand(const std::string& name, const std::string& inside, int depth, bool& ok) {
    std::vector<int32_t> args;
    int nest = 0;
    size_t start = 0;
    for (size_t j = 0; j <= inside.size(); ++j) {
      const char c = j < inside.size() ? inside[j] : ',';
      if (c == '(') ++nest;
      if (c == ')') --nest;
      if (c == ',' && nest == 0) {
        if (j > start) args.push_back(ParseCode(inside.substr(start, j - start), depth + 1));
        start = j + 1;
      }
    }
    if (args.size() != 2) {
      ok = false;
      return Fail("関数 " + name + " の引数が不正です！");
    }
    const int32_t low = std::min(args[0], args[1]);
    const int32_t high = std::max(args[0], args[1]);
    if (m_bCheck) return std::clamp(CHECK_PLACEHOLDER, low, high);
    const int64_t lo = low;
    const int64_t span = int64_t{high} - lo + 1;  // up to 2^32: no overflow
    return static_cast<int32_t>(lo + m_Host.Rand() % span);
  }

  // Tokenises a text free of groups and calls, then evaluates it.
  int32_t EvalExpression(const std::string& text) {
    std::vector<CODETOKEN> tokens;
    std::string word;
    int object = CODE_MY;
    for (size_t i = 0; i <= text.size(); ++i) {
      const char c = i < text.size() ? text[i] : '\0';
      if (c == ' ' || c == '\0') {
        if (word.empty()) continue;
        CODETOKEN t;
        if (!Classify(word, object, t)) return 0;
        tokens.push_back(t);
        word.clear();
        object = CODE_MY;
      } else if (c == '.') {
        object = Lookup(CodeObjects, word);
        if (object < 0) return Fail("オブジェクト \"" + word + ".\" が認識できません！");
        word.clear();
      } else {
        word += c;
      }
    }
    return Evaluate(tokens, text);
  }

  bool Classify(const std::string& word, int object, CODETOKEN& t) {
    const int op = Lookup(CodeOperators, word);
    if (op >= 0) {
      t.nKind = KIND_OPERATOR;
      t.nOp = op;
      return true;
    }
    void* chara = nullptr;
    if (object != CODE_SYS) {
      chara = m_bCheck ? &s_placeholderChara : m_Host.SelectChara(object);
      // "tg" without a target (or "pl" without a player) ends the run silently.
      if (chara == nullptr) {
        m_bError = true;
        return false;
      }
    }
    if (word[0] == 'C' || word[0] == 'S') {
      t.nKind = KIND_VARIABLE;
      t.ref.nScope = word[0] == 'C' ? CODE_COMMON : CODE_STAGE;
      t.ref.nIndex = ReadDigits(std::string_view(word).substr(1), false);
      return ReadRef(t, "変数の識別エラー（未定義？）");
    }
    const int status = Lookup(CodeCharaStatus, word);
    // A chara status after "sys." has no chara: the word is no keyword there and is
    // refused as an unknown constant, in the game as in the check.
    if (status >= 0 && chara != nullptr) {
      t.nKind = KIND_CHARA_STATUS;
      t.ref.nIndex = status;
      t.ref.lpChara = chara;
      return ReadRef(t, "ステータスの識別エラー（未定義？）");
    }
    const int sys = Lookup(CodeSysStatus, word);
    if (sys >= 0) {
      t.nKind = KIND_SYS_STATUS;
      t.ref.nIndex = sys;
      return ReadRef(t, "ステータスの識別エラー（未定義？）");
    }
    if ((m_bCheck || status >= 0) && !IsNumberText(word)) {
      Fail("定数 \"" + word + "\" が認識できません！");
      return false;
    }
    t.Set(ReadNumber(word));
    return true;
  }

  bool ReadRef(CODETOKEN& t, const char* internalError) {
    t.ref.nKind = t.nKind;
    if (m_bCheck) {
      t.nValue = CHECK_PLACEHOLDER;
      return true;
    }
    CODEVALUE v;
    if (!m_Host.Read(t.ref, v)) {
      Fail(internalError, true);
      return false;
    }
    t.nValue = v.nValue;
    t.nMin = v.nMin;
    t.nMax = v.nMax;
    return true;
  }

  int32_t Evaluate(std::vector<CODETOKEN>& tokens, const std::string& text) {
    int32_t result = tokens.empty() ? 0 : tokens.back().nValue;
    for (int pass = 0; pass < 3; ++pass) {
      for (;;) {
        size_t at = 0;
        while (at < tokens.size() && (tokens[at].nKind != KIND_OPERATOR || CodeOpPriority[tokens[at].nOp] != pass)) {
          ++at;
        }
        if (at == tokens.size()) break;
        // Both modes refuse an operator without an operand on each side (another operator
        // is no operand), and "=" whose left side is no variable or status: the game would
        // have nothing sound to compute or to store into.
        const char* opText = CodeOperators[tokens[at].nOp];
        if (at == 0 || at + 1 == tokens.size() || tokens[at - 1].nKind == KIND_OPERATOR ||
            tokens[at + 1].nKind == KIND_OPERATOR || (tokens[at].nOp == OP_SET && !tokens[at - 1].HasStorage())) {
          return Fail(std::string("演算子 \"") + opText + "\" の使い方が不正です！");
        }
        int32_t v = 0;
        if (!Apply(tokens[at - 1], tokens[at].nOp, tokens[at + 1], text, v)) return 0;
        tokens[at - 1].Set(v);
        tokens.erase(tokens.begin() + static_cast<std::ptrdiff_t>(at),
                     tokens.begin() + static_cast<std::ptrdiff_t>(at) + 2);
        result = v;
      }
    }
    return result;
  }

  bool Apply(const CODETOKEN& l, int op, const CODETOKEN& r, const std::string& text, int32_t& out) {
    // 32-bit arithmetic that wraps: computed unsigned, where wrapping is defined.
    const uint32_t a = static_cast<uint32_t>(l.nValue);
    const uint32_t b = static_cast<uint32_t>(r.nValue);
    switch (op) {
      case OP_SET: {
        int32_t v = r.nValue;
        if (v < l.nMin) v = l.nMin;
        if (v > l.nMax) v = l.nMax;
        if (!m_bCheck) m_Host.Write(l.ref, v);
        out = v;
        return true;
      }
      case OP_ADD:
        out = static_cast<int32_t>(a + b);
        return true;
      case OP_SUB:
        out = static_cast<int32_t>(a - b);
        return true;
      case OP_MUL:
        out = static_cast<int32_t>(a * b);
        return true;
      case OP_DIV:
      case OP_MOD:
        if (r.nValue == 0) {
          Fail("0除算が行われました！(" + text + ")");
          return false;
        }
        // INT_MIN / -1 gives INT_MIN (the wrapped quotient) and INT_MIN % -1 gives 0.
        if (r.nValue == -1) {
          out = op == OP_DIV ? static_cast<int32_t>(0u - a) : 0;
        } else {
          out = op == OP_DIV ? l.nValue / r.nValue : l.nValue % r.nValue;
        }
        return true;
      default:
        Fail("演算子のエラー（未定義？）", true);
        return false;
    }
  }
};

// The editor's check: placeholder values, messages in error boxes. Deliberately: an
// internal error, silent in the game, is shown too: the check refuses the code, and the
// person must know why.
class cCodeCheckHost : public cCodeHost {
 public:
  void Message(const char* text, bool /*silent*/) override { ErrorBoxf("%s", text); }
};

}  // namespace

bool EvalCodeText(std::string_view text, cCodeHost& host, eCodeMode mode, int32_t* value) {
  const size_t nul = text.find('\0');
  if (nul != std::string_view::npos) text = text.substr(0, nul);
  cCodeRun run(host, mode);
  const int32_t v = run.ParseCode(std::string(text), 0);
  if (value != nullptr) *value = run.Failed() ? 0 : v;
  return !run.Failed();
}

bool CheckCodeText(const char* text) {
  cCodeCheckHost host;
  return EvalCodeText(text != nullptr ? text : "", host, eCodeMode::Check);
}
