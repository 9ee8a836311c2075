// The palettes and project data that palette entries look at when they
// inherit fields and check their references.
//
// A palette entry (block, character, item) can inherit field groups from an
// entry of the common palette (source kind 1) or of the stage palette of the
// stage being edited or played (source kind 2), and its checks compare its
// references with the sizes of those palettes and of the database lists.
// Rather than reaching for program-wide objects, every such operation takes a
// palette context: which lists stand for "the common palette" and "the stage
// palette", and the project's default entries (used to fill a palette that
// holds fewer than two entries). Database list sizes come from the database
// the program registered for the flow records (GetFlowDatabase).
//
// Entries read from a file run their inheritance and checks at the end of
// Read, which only gets the open file; they use the current context:
// - the program installs its own once at start-up (SetProgramPaletteContext),
//   pointing at its global common palette, stage and project options;
// - a reader that needs other lists for a while (a stage read into a separate
//   object on a worker thread, a common palette checking itself) installs a
//   cPaletteContextScope on its own thread; scopes nest and are undone in
//   reverse order.
// A list that is not given (null) cannot be checked: references into it are
// left as they are and nothing is inherited from it, as the flow records leave
// references alone without a database or palettes. The programs always give
// every list.
//
// The first context installed (program or scope) also registers the palette
// sizes for the flow records' command checks (SetFlowPalettes), answered from
// the context current on the asking thread, unless the program registered
// other palettes before.
#pragma once

#include <cstddef>
#include <cstdint>

#include "data/flow/flow_refs.h"
#include "runtime/base/containers.h"

class cEdBlock;
class cEdChara;
class cEdItem;

struct sPaletteContext {
  // The common palette (source kind 1).
  const V<cEdBlock>* pCommonBlock = nullptr;
  const V<cEdChara>* pCommonChara = nullptr;
  const V<cEdItem>* pCommonItem = nullptr;
  // The palettes of the stage being edited or played (source kind 2).
  const V<cEdBlock>* pStageBlock = nullptr;
  const V<cEdChara>* pStageChara = nullptr;
  const V<cEdItem>* pStageItem = nullptr;
  // The project's default entries ("パレットデータのデフォルト設定"); null
  // stands for the default entry of a new project (class defaults, graphic
  // number 1).
  const cEdBlock* pDefBlock = nullptr;
  const cEdChara* pDefChara = nullptr;
  const cEdItem* pDefItem = nullptr;
};

// The context of this thread: the innermost scope, else the program's.
const sPaletteContext& CurrentPaletteContext();

// The program's context (start-up, before any data file is read).
void SetProgramPaletteContext(const sPaletteContext& ctx);

// Installs a context for this thread while the object lives.
class cPaletteContextScope {
 public:
  explicit cPaletteContextScope(const sPaletteContext& ctx);
  ~cPaletteContextScope();
  cPaletteContextScope(const cPaletteContextScope&) = delete;
  cPaletteContextScope& operator=(const cPaletteContextScope&) = delete;

 private:
  sPaletteContext m_Ctx;
  const sPaletteContext* m_lpPrev;
};

// Source kinds of an entry's inheritance and of a block's yielded item.
enum : int { INHERIT_NONE = 0, INHERIT_COMMON = 1, INHERIT_STAGE = 2 };

// True when a stored reference n does not name an element of a list of the
// given size; the number is compared as unsigned, so a negative number is out
// of range too.
inline bool RefOutOfRange(int32_t n, size_t size) { return static_cast<uint32_t>(n) >= size; }

// True when a stored reference names no element of a database list; false
// when no database is registered (nothing can be checked).
bool DbRefOutOfRange(int32_t n, eDbList list);
