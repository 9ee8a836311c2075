/*
 * Keeps one runner per dialog id in a map and passes each list request to the runner its id names.
 */
#include "editor/services/dialog_registry.h"

#include "runtime/base/log.h"

void cDialogRegistry::Register(WORD dialogId, Runner runner) { m_Runners[dialogId] = std::move(runner); }

void cDialogRegistry::Unregister(WORD dialogId) { m_Runners.erase(dialogId); }

bool cDialogRegistry::IsRegistered(WORD dialogId) const { return m_Runners.count(dialogId) != 0; }

std::vector<WORD> cDialogRegistry::Ids() const {
  std::vector<WORD> ids;
  for (const auto& entry : m_Runners) ids.push_back(entry.first);
  return ids;
}

int cDialogRegistry::RunListDialog(const sListDialogRequest& request) {
  auto it = m_Runners.find(request.nDialogId);
  // An empty std::function counts as unregistered, since calling it would throw.
  if (it == m_Runners.end() || !it->second) {
    WriteReportEC("no dialog %u is registered", static_cast<UINT>(request.nDialogId));
    return -1;
  }
  return it->second(request);
}

// Built on the first call, so code registering during static initialisation finds it ready.
cDialogRegistry& DialogRegistry() {
  static cDialogRegistry registry;
  return registry;
}
