// Every sheet of the editor tells the stage window once that it closed, whichever way it
// closed: OK, Cancel, its close box, its owner deleting it, or the stage window going as
// the program ends.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <utility>

#include "editor/app/system_sheet.h"
#include "editor/data_windows/palette_wnd.h"
#include "editor/data_windows/prj_option.h"
#include "editor/data_windows/stage_settings_sheet.h"
#include "editor/database/db_sheet.h"
#include "platform/ui/commctrl.h"
#include "resources/editor_app_ids.h"
#include "stage_wnd_fixture.h"

// Named: the test files of the folder are built as one unit.
namespace sheet_close_test {
namespace {

using stage_wnd_fixture::Pump;

// Forwards every notice to the program's shell and counts the close notices by sheet.
class cCountingShell final : public iEditorShell {
 public:
  explicit cCountingShell(iEditorShell* next) : m_next(next) {}
  std::map<std::string, int> closes;

  void OnBlockDataClose() override { Tell("block", &iEditorShell::OnBlockDataClose); }
  void OnCharaDataClose() override { Tell("character", &iEditorShell::OnCharaDataClose); }
  void OnItemDataClose() override { Tell("item", &iEditorShell::OnItemDataClose); }
  void OnPrjOptionClose() override { Tell("project options", &iEditorShell::OnPrjOptionClose); }
  void OnStageSettingsChanged() override { Tell("stage settings", &iEditorShell::OnStageSettingsChanged); }
  void OnWorldMapClose() override { Tell("world map", &iEditorShell::OnWorldMapClose); }
  void OnDatabaseClose() override { Tell("database", &iEditorShell::OnDatabaseClose); }
  void OnSystemClose() override { Tell("system", &iEditorShell::OnSystemClose); }
  void SetWorldMapEditor(iFrontEditor* editor) override { m_next->SetWorldMapEditor(editor); }
  void SetIdleDatabaseWnd(iIdleDatabaseWnd* window) override { m_next->SetIdleDatabaseWnd(window); }

 private:
  void Tell(const char* sheet, void (iEditorShell::*notice)()) {
    ++closes[sheet];
    (m_next->*notice)();
  }
  iEditorShell* m_next;
};

class SheetClose : public stage_wnd_fixture::cStageWndFixture {
 protected:
  // A sheet as the person opens it, how its owner deletes it, and whether its owner
  // still holds it.
  struct sSheet {
    const char* name;
    std::function<cPropSheet*()> open;
    std::function<void()> deleteByOwner;
    std::function<bool()> held;
  };

  // A palette entry's data window, as a right click on the entry opens it; the palette
  // holds it.
  sSheet EntrySheet(const char* name, int kind) {
    const auto palette = [this, kind] { return Stage()->m_lpPalette[PLTSCOPE_COMMON][kind]; };
    return {name,
            [palette, kind]() -> cPropSheet* {
              if (!palette()->OpenDataWindow(1) || !palette()->DataWindow(kind)) return nullptr;
              return palette()->DataWindow(kind)->OpenSheet();
            },
            [palette, kind] { palette()->HoldDataWindow(kind, nullptr); },
            [palette, kind] { return palette()->DataWindow(kind) && palette()->DataWindow(kind)->OpenSheet(); }};
  }
  // A sheet the stage window's menu opens and holds.
  template <class S>
  sSheet MenuSheet(const char* name, WORD command, S* cStageEditWnd::*held) {
    return {name,
            [this, command, held]() -> cPropSheet* {
              SendMessageA(Stage()->m_hWnd, WM_COMMAND, command, 0);
              return Stage()->*held;
            },
            [this, held] { delete std::exchange(Stage()->*held, nullptr); },
            [this, held] { return Stage()->*held != nullptr; }};
  }
};

TEST_F(SheetClose, EverySheetTellsItsCloseOnceWhicheverWayItCloses) {
  Rebuild(true);
  const sSheet sheets[] = {
      EntrySheet("block", LAYER_BLOCK),
      EntrySheet("character", LAYER_CHARA),
      EntrySheet("item", LAYER_ITEM),
      MenuSheet("project options", IDM_PROJECT_OPTIONS, &cStageEditWnd::m_lpPrjOptionSheet),
      MenuSheet("stage settings", IDM_STAGE_SETTINGS, &cStageEditWnd::m_lpStageSettingsSheet),
      MenuSheet("system", IDM_SYSTEM, &cStageEditWnd::m_lpSystemSheet),
      MenuSheet("database", IDM_DATABASE, &cStageEditWnd::m_lpDbSheet),
  };
  constexpr WPARAM kCloseBox = 99, kOwner = 100, kProgramEnd = 101;
  const std::pair<const char*, WPARAM> ways[] = {{"OK", PSBTN_OK},
                                                 {"Cancel", PSBTN_CANCEL},
                                                 {"close box", kCloseBox},
                                                 {"owner", kOwner},
                                                 {"program end", kProgramEnd}};
  iEditorShell* const program = GetEditorShell();
  ASSERT_NE(program, nullptr);
  for (const sSheet& sheet : sheets) {
    for (const auto& [way, how] : ways) {
      SCOPED_TRACE(std::string(sheet.name) + ", " + way);
      cCountingShell counting(program);
      SetEditorShell(&counting);
      cPropSheet* open = sheet.open();
      ASSERT_NE(open, nullptr);
      ASSERT_NE(open->m_hSheet, nullptr);
      Pump();
      if (how == kCloseBox) {
        SendMessageA(open->m_hSheet, WM_SYSCOMMAND, SC_CLOSE, 0);
      } else if (how == kOwner) {
        sheet.deleteByOwner();
      } else if (how == kProgramEnd) {
        Rebuild(true);
      } else {
        SendMessageA(open->m_hSheet, PSM_PRESSBUTTON, how, 0);
      }
      Pump();
      EXPECT_FALSE(sheet.held()) << "the closed sheet was deleted";
      EXPECT_EQ(counting.closes, (std::map<std::string, int>{{sheet.name, 1}}));
      EXPECT_TRUE(IsWindowEnabled(Stage()->m_hWnd));
      SetEditorShell(program);
    }
  }
  EXPECT_TRUE(Boxes().empty()) << ::testing::PrintToString(Boxes());
}

}  // namespace
}  // namespace sheet_close_test
