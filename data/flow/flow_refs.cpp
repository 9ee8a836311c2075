/*
 * Holds the two provider pointers in atomics, so threads can register and ask concurrently; the
 * pointers are not owned, so a provider must outlive its use.
 */
#include "data/flow/flow_refs.h"

#include <atomic>

namespace {
std::atomic<const iFlowDatabase*> s_pDatabase{nullptr};
std::atomic<const iFlowPalettes*> s_pPalettes{nullptr};
}  // namespace

void SetFlowDatabase(const iFlowDatabase* db) { s_pDatabase.store(db); }
const iFlowDatabase* GetFlowDatabase() { return s_pDatabase.load(); }
void SetFlowPalettes(const iFlowPalettes* palettes) { s_pPalettes.store(palettes); }
const iFlowPalettes* GetFlowPalettes() { return s_pPalettes.load(); }
