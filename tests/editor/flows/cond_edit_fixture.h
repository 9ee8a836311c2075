// The condition dialog's host: the flows' test resources, a project with three common
// variables, the host page (cond_host.h) open with its data window, and the flow dialogs
// run through the dialog registry. The edit layer (blocks by default) decides the subjects
// the condition pages offer.
#pragma once

#include <gtest/gtest.h>

#include "data/global/globals.h"
#include "editor/flows/flow_dialogs.h"
#include "editor/services/dialog_registry.h"
#include "editor/services/list_text.h"
#include "editor/services/stage_editor.h"
#include "platform/core/msgbox.h"
#include "platform/ui/dialog.h"
#include "platform/ui/modal_script.h"
#include "tests/editor/flows/cond_host.h"

extern const UiResourceModule g_resFlowsTest;
extern const UiResourceModule g_resEditor;

namespace cond_edit_fixture {

class CondHostTest : public ::testing::Test {
 public:
  cCondHostPage host;

  void SetUp() override {
    UiRegisterResources(nullptr, &g_resFlowsTest);
    g_PrjOption.SetDefault();
    g_Stage.SetDefault();
    g_Stage.Validate();
    g_GValInfo.clear();
    for (const char* name : {"", "hp", "gold", "keys"}) {
      cValInfo v;
      v.m_strName = name;
      g_GValInfo.push_back(v);
    }
    g_StageEditor.Reset();
    g_StageEditor.m_nEditLayer = m_nLayer;
    cCondHostPage::OpenDataWindow(true);
    SetListDialogRunner(&DialogRegistry());
    RegisterFlowDialogs();
    CurrentListTextSource() = GlobalListTextSource();
    ClearRecordedMessageBoxes();
    ASSERT_TRUE(host.Open());
  }
  void TearDown() override {
    UiSetModalScript(nullptr);
    EXPECT_TRUE(UiTakeModalScriptFailures().empty());
    SetListDialogRunner(nullptr);
    cCondHostPage::OpenDataWindow(false);
    ClearRecordedMessageBoxes();
    UiRegisterResources(nullptr, &g_resEditor);
  }

 protected:
  int m_nLayer = LAYER_BLOCK;
};

}  // namespace cond_edit_fixture
