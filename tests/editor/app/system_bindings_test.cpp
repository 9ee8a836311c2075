// Every binding of the system settings' pages round-trips: each page's table of controls and
// the system data fields they show, checked by the shared round trip (support/page_bindings.h).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/global/globals.h"
#include "editor/app/system_sheet.h"
#include "platform/ui/commctrl.h"
#include "resources/editor_app_ids.h"
#include "stage_wnd_fixture.h"
#include "support/page_bindings.h"

namespace system_bindings_test {
namespace {

using namespace page_bindings;
using stage_wnd_fixture::Pump;

// Element i of a vector of the system data, as the table's rows take it.
template <class T>
auto At(V<T> cSystemData::*vector, size_t i) {
  return [vector, i]() -> T& { return (g_SystemData.*vector)[i]; };
}
template <class M>
auto Of(M cSystemData::*member) {
  return [member]() -> M& { return g_SystemData.*member; };
}

class SystemBindings : public stage_wnd_fixture::cStageWndFixture {
 protected:
  // The sheet opened from the stage window on the page of the tab, closed with OK.
  Session PageSession(int tab) {
    return [this, tab](const std::function<void(HWND)>& work) {
      SendMessageA(Stage()->m_hWnd, WM_COMMAND, IDM_SYSTEM, 0);
      Pump();
      ASSERT_NE(Stage()->m_lpSystemSheet, nullptr);
      const HWND sheet = Stage()->m_lpSystemSheet->m_hSheet;
      SendMessageA(sheet, PSM_SETCURSEL, static_cast<WPARAM>(tab), 0);
      Pump();
      work(reinterpret_cast<HWND>(SendMessageA(sheet, PSM_GETCURRENTPAGEHWND, 0, 0)));
      SendMessageA(sheet, PSM_PRESSBUTTON, PSBTN_OK, 0);
      Pump();
      EXPECT_EQ(Stage()->m_lpSystemSheet, nullptr) << "OK closes the sheet";
    };
  }
};

// Page "3": the stock and its reset boxes, the system sounds' files, the scenes' music with
// its loop boxes, the bitmap format and the transparent colour of 24-bit bitmaps.
TEST_F(SystemBindings, TheStockSoundAndBitmapPage) {
  std::vector<Row> rows;
  // Stock boxes 1327 .. 1348, 1408, 1416, 1417; reset boxes 1457 .. 1481.
  std::vector<WORD> stock;
  for (WORD id = 1327; id <= 1348; ++id) stock.push_back(id);
  stock.insert(stock.end(), {1408, 1416, 1417});
  for (size_t i = 0; i < stock.size(); ++i) {
    rows.push_back(Check(stock[i], "stock " + std::to_string(i), At(&cSystemData::m_vStock, i)));
    rows.push_back(
        Check(static_cast<WORD>(1457 + i), "reset " + std::to_string(i), At(&cSystemData::m_vStockReset, i)));
  }
  // The seventeen sounds' paths: edits 1355, 1358, .. 1400 three apart, then 1405.
  for (size_t i = 0; i < 17; ++i) {
    const WORD id = i < 16 ? static_cast<WORD>(1355 + 3 * i) : WORD{1405};
    rows.push_back(Text(id, "sound " + std::to_string(i), At(&cSystemData::m_vSystemSe, i), 260));
  }
  // The scenes' music (title, story, challenge, option) and their loop boxes.
  const WORD music[4] = {1349, 1352, 1354, 1404}, loop[4] = {1453, 1454, 1455, 1456};
  for (size_t i = 0; i < 4; ++i) {
    rows.push_back(Combo(music[i], "music " + std::to_string(i), At(&cSystemData::m_vBgm, i), 0, 3));
    rows.push_back(Check(loop[i], "loop " + std::to_string(i), At(&cSystemData::m_vBgmLoop, i)));
  }
  rows.push_back(Combo(1409, "m_nBmpMode", Of(&cSystemData::m_nBmpMode), 0, 1));
  rows.push_back(Number(1410, "m_byTransR", Of(&cSystemData::m_byTransR), 0, 255));
  rows.push_back(Number(1412, "m_byTransG", Of(&cSystemData::m_byTransG), 0, 255));
  rows.push_back(Number(1414, "m_byTransB", Of(&cSystemData::m_byTransB), 0, 255));
  CheckBindings(PageSession(2), rows);
}

}  // namespace
}  // namespace system_bindings_test
