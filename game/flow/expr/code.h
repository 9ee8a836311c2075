// The code language of the "コードの実行" command: one line of integer arithmetic over
// chara statuses, system statuses, common and stage variables, with "rand(a,b)" and
// parenthesised groups. It runs in two modes with one implementation: the run mode reads
// and writes the game's values through a cCodeHost; the check mode (the editor's page)
// evaluates against placeholders and only reports what it refuses. This library depends
// on nothing of the play engine, so the editor links it alone.
#pragma once

#include <cstdint>
#include <string_view>

// Indexes into the keyword tables below; the host's values are named by them.
enum eCodeObject { CODE_MY = 0, CODE_TG, CODE_PL, CODE_SYS };
enum eCodeScope { CODE_COMMON = 0, CODE_STAGE };
enum eCodeCharaStatus {
  CODE_V1 = 0,  // .. CODE_V1 + 7 for "v8"
  CODE_HP = 8,
  CODE_SP,
  CODE_MHP,
  CODE_MSP,
  CODE_CID,
  CODE_Z,
  CODE_MARK,
  CODE_SIGHT,
  CODE_POWER,
  CODE_IMP,
  CODE_DEF,
  CODE_IMPD,
  CODE_STOP,
  CODE_GETSC,
  CODE_CHARA_STATUS_COUNT
};
enum eCodeSysStatus { CODE_TIME = 0, CODE_SCRLX, CODE_SCRLY, CODE_SCORE, CODE_LIFE, CODE_SYS_STATUS_COUNT };

// The keyword tables, in order, each ended by an empty text.
extern const char* const CodeFuncNames[];
extern const char* const CodeOperators[];
extern const char* const CodeObjects[];
extern const char* const CodeScopes[];
extern const char* const CodeCharaStatus[];
extern const char* const CodeSysStatus[];
// The evaluation pass of each operator: 0 "*" "/" "%", 1 "+" "-", 2 "=".
extern const int CodeOpPriority[];

// A value a token stands for: a variable (kind 1, scope and index), a chara status
// (kind 2, status index and chara) or a system status (kind 3, status index).
struct CODEREF {
  int nKind = 0;
  int nScope = 0;
  int nIndex = 0;
  void* lpChara = nullptr;
};

// What a read of a CODEREF gives: the value and the range an assignment clamps to.
struct CODEVALUE {
  int32_t nValue = 0;
  int32_t nMin = -999999;
  int32_t nMax = 999999;
};

// The game values a run reads and writes, and where the messages go. The play engine
// implements it for a running chara; tests implement it over plain fields.
class cCodeHost {
 public:
  virtual ~cCodeHost() = default;
  // Shows a message; silent ones appear only while the error-check log is on. The
  // default shows the error box.
  virtual void Message(const char* text, bool silent);
  // The chara an object prefix selects ("my", "tg", "pl"); null when there is none.
  virtual void* SelectChara(int /*object*/) { return nullptr; }
  // False for a value the host does not carry (an internal inconsistency).
  virtual bool Read(const CODEREF& /*ref*/, CODEVALUE& /*out*/) { return false; }
  // Stores an already clamped value with the storage's width and runs the side effects
  // of assigning it.
  virtual void Write(const CODEREF& /*ref*/, int32_t /*value*/) {}
  // The game's random generator: 0 .. 32767.
  virtual int Rand() { return 0; }
};

enum class eCodeMode { Run, Check };

// Nesting of groups and calls deeper than this is refused as an unbalanced text (the
// reduction is recursive; texts have no length limit).
constexpr int CODE_MAX_NESTING = 256;

// Parses and evaluates one code text (cut at its first NUL). True when no error
// occurred; value receives the text's value (0 after an error). In check mode the host
// only receives the messages. Writes made before an error stay made.
bool EvalCodeText(std::string_view text, cCodeHost& host, eCodeMode mode, int32_t* value = nullptr);

// The editor's check: true when the text is acceptable; refusals are shown in error boxes.
bool CheckCodeText(const char* text);
