// What the tests of an item's effects share: an item sheet with the editor's dialogs
// registered as the program registers them (the flow editors' pages, the effect chooser),
// every page binding fault a failure, and a person's script; the registry and the fault
// handler given back afterwards.
#pragma once

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "data/palette/palette_context.h"
#include "data/stage/stage_context.h"
#include "editor/data_windows/palette_move_dlg.h"
#include "editor/flows/flow_dialogs.h"
#include "editor/services/dialog_registry.h"
#include "editor/services/list_text.h"
#include "support/binding_faults.h"
#include "support/dialog_hands.h"
#include "tests/editor/data_windows/entry_sheet_fixture.h"

namespace item_effect_fixture {

class ItemEffectFixture : public entry_sheet_fixture::EntrySheetTest {
 public:
  ScriptedPerson person;

  void SetUp() override {
    EntrySheetTest::SetUp();
    m_PreviousFaultHandler = SetPageBindingFaultHandler(nullptr);
    FailOnPageBindingFaults();
    const std::vector<WORD> ids = DialogRegistry().Ids();
    m_Registered.insert(ids.begin(), ids.end());
    SetListDialogRunner(&DialogRegistry());
    RegisterFlowDialogs();
    RegisterDataWindowDialogs();
    SetProgramPaletteContext(StageContext(g_Stage));
    CurrentListTextSource() = GlobalListTextSource();
    person.Install();
  }
  void TearDown() override {
    window.reset();
    for (WORD id : DialogRegistry().Ids()) {
      if (m_Registered.count(id) == 0) DialogRegistry().Unregister(id);
    }
    SetListDialogRunner(nullptr);
    SetPageBindingFaultHandler(m_PreviousFaultHandler);
    EntrySheetTest::TearDown();
  }

 private:
  PageBindingFaultHandler m_PreviousFaultHandler;
  std::set<WORD> m_Registered;
};

}  // namespace item_effect_fixture
