// The editor's configuration ("e_data\EditConfig.dat"), and the windows the editor starts
// with what it loaded: the bar heights the start-up takes from it, the stage window and
// the six palette windows sized and placed by it (their objects, as the start-up makes
// them before their windows exist).
#include "editor/app/stage_wnd.h"
#include "editor/app/startup.h"
#include "editor/data_windows/palette_wnd.h"
#include "editor/services/editconfig.h"
#include "fuzz/fuzz_support.h"
#include "runtime/wnd/wnd.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const char* path = FuzzInputFile("fuzz.dat", data, size);
  const int toolBar = g_nToolBarHeight, statusBar = g_nStatusBarHeight;
  EditConfig.SetDefault();
  if (EditConfig.Load(path)) {
    EditConfig.Save("out.dat");
    TakeBarHeights(EditConfig);
    V<cEdBlock> blocks(3);
    V<cEdChara> charas(40);
    V<cEdItem> items(1);
    cStageEditWnd stage(nullptr, nullptr);
    // The stage palettes are placed below their common twins.
    cPaletteWnd commonBlocks(&stage, nullptr, &blocks, PLTSCOPE_COMMON);
    cPaletteWnd commonCharas(&stage, nullptr, &charas, PLTSCOPE_COMMON);
    cPaletteWnd commonItems(&stage, nullptr, &items, PLTSCOPE_COMMON);
    cPaletteWnd stageBlocks(&stage, nullptr, &blocks, PLTSCOPE_STAGE);
    cPaletteWnd stageCharas(&stage, nullptr, &charas, PLTSCOPE_STAGE);
    cPaletteWnd stageItems(&stage, nullptr, &items, PLTSCOPE_STAGE);
  }
  EditConfig.SetDefault();
  g_nToolBarHeight = toolBar;
  g_nStatusBarHeight = statusBar;
  return 0;
}
