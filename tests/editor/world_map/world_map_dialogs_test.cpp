// The world map's dialogs opened on their own: every control the settings bind is checked
// as they open.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "data/global/globals.h"
#include "editor/world_map/world_map_settings.h"
#include "platform/ui/dialog.h"
#include "platform/ui/modal_script.h"
#include "platform/ui/winuser.h"
#include "resources/editor_world_map_ids.h"
#include "support/renamed_controls.h"

extern const UiResourceModule g_resEditor;

namespace {

class WorldMapDialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    UiRegisterResources(nullptr, &g_resEditor);
    g_WorldMap.SetDefault();
  }
  void TearDown() override {
    UiSetModalScript(nullptr);
    EXPECT_TRUE(UiTakeModalScriptFailures().empty());
  }
  // The next dialog of the template gets the hands; any other dialog is a failure.
  static void OnDialog(WORD templateId, std::function<void(HWND)> hands) {
    UiSetModalScript([templateId, hands](UiModalLoop& loop) {
      if (loop.kind != UiModalKind::Dialog || loop.templateId != templateId) return false;
      hands(loop.window);
      return true;
    });
  }
  cWndList list_;
  cDlg parent_;
};

// Every control a dialog binds is checked as it opens: one its template lacks is a
// binding fault that names it.
TEST_F(WorldMapDialogs, EachControlTheSettingsBindIsCheckedAsTheyOpen) {
  const auto open = [this] {
    OnDialog(IDD_WORLD_MAP_SETTINGS, [](HWND dialog) { UiModalPress(dialog, 1001); });
    EXPECT_FALSE(RunWorldMapSettingsDialog(&parent_, &list_));
  };
  EXPECT_EQ(renamed_controls::UnnoticedRenamings(g_resEditor, IDD_WORLD_MAP_SETTINGS, open), std::vector<WORD>{});
}

}  // namespace
