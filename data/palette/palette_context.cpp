/*
 * Decides which palettes an inheritance step or check on the current thread sees: those of the
 * innermost scope, else a per-thread copy of the program-wide context. The mutex guards just the
 * program-wide context, since scopes are thread-local. Installing either kind also registers an
 * adapter that answers the flow records' size queries from that same choice.
 */
#include "data/palette/palette_context.h"

#include <climits>
#include <mutex>

#include "data/palette/edblock.h"
#include "data/palette/edchara.h"
#include "data/palette/editem.h"

namespace {

std::mutex s_ProgramLock;
sPaletteContext s_ProgramCtx;
thread_local const sPaletteContext* s_lpScope = nullptr;
thread_local sPaletteContext s_ProgramCopy;

template <class T>
int ListSize(const V<T>* list) {
  // A list the context does not give cannot be checked: no number is out of
  // its range.
  return list ? static_cast<int>(list->size()) : INT_MAX;
}

// The palette sizes for the flow records' command checks, from the context of
// the asking thread.
class cContextFlowPalettes : public iFlowPalettes {
 public:
  int GetPaletteSize(int palette, ePaletteKind kind) const override {
    const sPaletteContext& ctx = CurrentPaletteContext();
    // A palette number other than 1 counts as the common palette.
    const bool stage = palette == 1;
    switch (kind) {
      case ePaletteKind::Block:
        return ListSize(stage ? ctx.pStageBlock : ctx.pCommonBlock);
      case ePaletteKind::Chara:
        return ListSize(stage ? ctx.pStageChara : ctx.pCommonChara);
      case ePaletteKind::Item:
        return ListSize(stage ? ctx.pStageItem : ctx.pCommonItem);
    }
    return INT_MAX;
  }
};

cContextFlowPalettes s_FlowPalettes;

void RegisterFlowPalettes() {
  if (GetFlowPalettes() == nullptr) SetFlowPalettes(&s_FlowPalettes);
}

}  // namespace

const sPaletteContext& CurrentPaletteContext() {
  if (s_lpScope) return *s_lpScope;
  std::lock_guard<std::mutex> lock(s_ProgramLock);
  // Copied under the lock so that the returned reference stays readable after unlocking; the next
  // call without a scope on this thread overwrites it.
  s_ProgramCopy = s_ProgramCtx;
  return s_ProgramCopy;
}

void SetProgramPaletteContext(const sPaletteContext& ctx) {
  {
    std::lock_guard<std::mutex> lock(s_ProgramLock);
    s_ProgramCtx = ctx;
  }
  RegisterFlowPalettes();
}

// The previous scope is saved before the body replaces it, so scopes must end in reverse order, on
// the thread that opened them.
cPaletteContextScope::cPaletteContextScope(const sPaletteContext& ctx) : m_Ctx(ctx), m_lpPrev(s_lpScope) {
  s_lpScope = &m_Ctx;
  RegisterFlowPalettes();
}

cPaletteContextScope::~cPaletteContextScope() { s_lpScope = m_lpPrev; }

bool DbRefOutOfRange(int32_t n, eDbList list) {
  const iFlowDatabase* db = GetFlowDatabase();
  if (db == nullptr) return false;
  return IsRefOutOfRange(n, db->GetListSize(list));
}
