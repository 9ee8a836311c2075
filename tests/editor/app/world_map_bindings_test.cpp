// Every binding of the world map's dialogs round-trips: the settings and the event dialog,
// each a table of its controls and the fields they show, checked by the shared round trip
// (support/page_bindings.h) on the world map window of a fixture project.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/global/globals.h"
#include "editor/services/edmisc.h"
#include "editor/world_map/world_map_editor.h"
#include "editor/world_map/world_map_wnd.h"
#include "platform/core/msgbox.h"
#include "platform/ui/modal_script.h"
#include "resources/editor_app_ids.h"
#include "resources/editor_world_map_ids.h"
#include "stage_wnd_fixture.h"
#include "support/page_bindings.h"

namespace world_map_bindings_test {
namespace {

using namespace page_bindings;
using stage_wnd_fixture::Pump;

class WorldMapBindings : public stage_wnd_fixture::cStageWndFixture {
 protected:
  void SetUp() override {
    cStageWndFixture::SetUp();
    Rebuild(true);
    g_WorldMapEditor.m_FreeMemory = [] { return 1ull << 40; };
    SendMessageA(Stage()->m_hWnd, WM_COMMAND, IDM_WORLD_MAP, 0);
    Pump();
    map_ = Stage()->m_lpWorldMap.get();
    ASSERT_TRUE(map_ && map_->m_hWnd);
  }
  void TearDown() override {
    // The map is left as the dialogs stored it, unsaved: closing asks nothing.
    bWorldMapChanged = 0;
    UiSetModalScript(nullptr);
    EXPECT_TRUE(UiTakeModalScriptFailures().empty());
    g_WorldMapEditor.m_FreeMemory = &GetFreePhysMemory;
    cStageWndFixture::TearDown();
  }
  // The modal dialog of the template that run opens, worked on and closed with OK; the
  // boxes a failed picture load shows are taken.
  Session DialogSession(WORD templateId, std::function<void()> run) {
    return [templateId, run](const std::function<void(HWND)>& work) {
      bool shown = false;
      UiSetModalScript([&](UiModalLoop& loop) {
        if (loop.kind == UiModalKind::MessageBox) return true;
        if (loop.kind != UiModalKind::Dialog || loop.templateId != templateId) return false;
        shown = true;
        work(loop.window);
        UiModalPress(loop.window, 1000);
        return true;
      });
      run();
      UiSetModalScript(nullptr);
      EXPECT_TRUE(shown) << "the dialog opens";
    };
  }
  cWorldMapWnd* map_ = nullptr;
};

template <class M>
auto MapOf(M cWorldMap::*member) {
  return [member]() -> M& { return g_WorldMap.*member; };
}

// The settings on a map of the greatest size, so that every start cell is on it: the size
// (the map is resized to it), the start cell, the background colour and picture.
TEST_F(WorldMapBindings, TheSettingsDialog) {
  ASSERT_EQ(g_WorldMap.SetSize(200, 150), 1);
  auto size = [](bool width) {
    Row row = Number(
        width ? 11210 : 11211, width ? "m_nWidth" : "m_nHeight",
        [width]() -> int32_t& { return width ? g_WorldMap.m_nWidth : g_WorldMap.m_nHeight; }, width ? 20 : 15,
        width ? 200 : 150);
    row.set = [width](long long v) {
      const auto n = static_cast<int32_t>(v);
      g_WorldMap.SetSize(width ? n : g_WorldMap.m_nWidth, width ? g_WorldMap.m_nHeight : n);
    };
    return std::move(row).Values(width ? 190 : 140, width ? 200 : 150);
  };
  const std::vector<Row> rows = {
      size(true).Spin(11212),
      size(false).Spin(11166),
      Number(1213, "m_nStartX", MapOf(&cWorldMap::m_nStartX), 0, 199).Spin(1214),
      Number(1215, "m_nStartY", MapOf(&cWorldMap::m_nStartY), 0, 149).Spin(1216),
      Number(1257, "m_nBackColor", MapOf(&cWorldMap::m_nBackColor), 16, 207).Spin(1258),
      Check(1035, "m_bUseBackImage", MapOf(&cWorldMap::m_bUseBackImage)),
      // A path and its end fit a path buffer of 260 bytes, as the picture's file name does.
      Text(1255, "m_strBackImage", MapOf(&cWorldMap::m_strBackImage), 259),
  };
  CheckBindings(DialogSession(IDD_WORLD_MAP_SETTINGS,
                              [this] {
                                SendMessageA(map_->m_hWnd, WM_COMMAND, IDM_WMAP_SETTINGS, 0);
                                Pump();
                              }),
                rows);
}

// The event dialog on an event of one page: its name and the page's fields. A road
// (shown first) zeroes the world number, so the number shows 0 then; a world is stored.
TEST_F(WorldMapBindings, TheEventDialog) {
  ASSERT_GT(g_GValInfo.Size(), 2);
  cWorldEvent event;
  event.SetDefault();
  cWorldEvent* e = &event;
  auto page = [e](auto member) {
    return [ e, member ]() -> auto& { return e->m_vPage[0].*member; };
  };
  const std::vector<Row> rows = {
      Text(
          1002, "m_strName", [e]() -> cStr& { return e->m_strName; }, 20, true),
      Combo(1033, "m_nType", page(&cWorldEventStage::m_nType), 0, 2).Values(1, 0),
      Combo(1032, "m_nGraphic", page(&cWorldEventStage::m_nGraphic), 0, 1),
      Number(1245, "m_nWorldNumber", page(&cWorldEventStage::m_nWorldNumber), 0, 999).Values(0, 7).Spin(1246),
      Text(1255, "m_strWorldName", page(&cWorldEventStage::m_strWorldName), 20, true),
      // A path and its end fit a path buffer of 260 bytes.
      Text(1247, "m_strStartStage", page(&cWorldEventStage::m_strStartStage), 259),
      Check(1036, "m_bPassable", page(&cWorldEventStage::m_bPassable)),
      Check(1037, "m_bReplayable", page(&cWorldEventStage::m_bReplayable)),
      Combo(1244, "m_nGameClear", page(&cWorldEventStage::m_nGameClear), 0, 2),
      Number(1242, "m_nAfterWorld", page(&cWorldEventStage::m_nAfterWorld), 0, 999).Spin(1243),
      Combo(1249, "m_nCondVal", page(&cWorldEventStage::m_nCondVal), 0, 2),
      Number(1251, "m_nCondValue", page(&cWorldEventStage::m_nCondValue), -999999, 999999).Spin(1252),
      Combo(1253, "m_nCondCompare", page(&cWorldEventStage::m_nCondCompare), 0, 5),
      Number(1256, "m_nTotalScore", page(&cWorldEventStage::m_nTotalScore), -999999, 999999).Spin(1257),
  };
  CheckBindings(DialogSession(IDD_WORLD_EVENT, [this, e] { RunWorldEventDialog(map_, &WndList, e); }), rows);
}

}  // namespace
}  // namespace world_map_bindings_test
