/*
 * Builds the one project data object on the first GlobalData call and registers its palettes,
 * databases and defaults with the code that looks them up. Loading and saving work on those same
 * members in place, so the registered pointers stay valid until the destructor withdraws them.
 */
#include "data/global/globals.h"

#include "data/paths/paths.h"
#include "data/stage/stage_context.h"
#include "data/system/gvalinfo.h"

namespace {

sStagePaletteDefault ProjectStagePaletteDefault(int entryType) {
  const cPrjOption& option = GlobalData().m_PrjOption;
  sStagePaletteDefault d;
  d.nKind = option.GetDefKind(INHSIT_STAGE, entryType);
  d.vFlags = option.GetDefFlags(INHSIT_STAGE, entryType);
  return d;
}

}  // namespace

// Nothing called here may reach GlobalData(): its static is still being constructed, and re-entry
// is undefined behaviour. The stage default callback is therefore only registered.
cGlobalData::cGlobalData() {
  sPaletteContext ctx;
  ctx.pCommonBlock = &m_CommonPalette.m_vBlock;
  ctx.pCommonChara = &m_CommonPalette.m_vChara;
  ctx.pCommonItem = &m_CommonPalette.m_vItem;
  ctx.pStageBlock = &m_Stage.m_vBlockPalette;
  ctx.pStageChara = &m_Stage.m_vCharaPalette;
  ctx.pStageItem = &m_Stage.m_vItemPalette;
  SetProgramPaletteContext(m_PrjOption.Context(ctx));
  SetFlowDatabase(&m_FlowDatabase);
  SetSystemDataDatabase(&m_Database);
  SetStagePaletteDefaultProvider(&ProjectStagePaletteDefault);
  SetDefaultGValInfo(m_GValInfo);
}

cGlobalData::~cGlobalData() {
  // The members still exist while this body runs, so these hooks are withdrawn before their
  // targets go.
  SetStagePaletteDefaultProvider(nullptr);
  SetSystemDataDatabase(nullptr);
  SetFlowDatabase(nullptr);
  SetProgramPaletteContext(sPaletteContext());
}

cGlobalData& GlobalData() {
  static cGlobalData data;
  return data;
}

int LoadProjectData(cStr* pFailedPath) {
  cGlobalData& g = GlobalData();
  auto fail = [pFailedPath](const cStr& path) {
    if (pFailedPath) *pFailedPath = path;
    return 0;
  };
  if (!LoadGValInfo(g.m_GValInfo, g_strGValInfoFile.c_str())) return fail(g_strGValInfoFile);
  // LoadFiles receives pFailedPath itself. The database precedes the common palette, whose reading
  // checks effect and animation numbers against it.
  if (!g.m_Database.LoadFiles(g_bRemoveCR != 0, pFailedPath)) return 0;
  if (!g.m_SystemData.Load(g_strSystemFile.c_str())) return fail(g_strSystemFile);
  if (!g.m_CommonPalette.Load(g_strCommonPaletteFile.c_str())) return fail(g_strCommonPaletteFile);
  if (!g.m_PrjOption.Load(g_strPrjOptionFile.c_str())) return fail(g_strPrjOptionFile);
  if (!g.m_WorldMap.Load(g_strWorldMapFile.c_str())) return fail(g_strWorldMapFile);
  return 1;
}

int SaveProjectData() {
  cGlobalData& g = GlobalData();
  // A failed write does not stop the rest: if the database fails, the four later saves still run
  // and the result is 0.
  int ok = 1;
  if (!WriteGValInfoFile(g.m_GValInfo, g_strGValInfoFile.c_str())) ok = 0;
  if (!g.m_Database.Save()) ok = 0;
  if (!g.m_SystemData.Save(g_strSystemFile.c_str())) ok = 0;
  if (!g.m_CommonPalette.Save(g_strCommonPaletteFile.c_str())) ok = 0;
  if (!g.m_PrjOption.Save(g_strPrjOptionFile.c_str())) ok = 0;
  if (!g.m_WorldMap.Save(g_strWorldMapFile.c_str())) ok = 0;
  return ok;
}
