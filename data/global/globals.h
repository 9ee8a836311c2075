// The global objects that hold a project. Each program keeps its project data in them
// from start-up to shut-down; their construction gives the state of a new, empty project,
// and loading the project replaces it from the project's files.
//
// They are built on first use, in this order, and destroyed in reverse order at exit;
// building them on first use keeps their defaults independent of the order in which the
// program's static tables are initialised.
#pragma once

#include "data/database/database.h"
#include "data/flow/database_refs.h"
#include "data/palette/commonpalette.h"
#include "data/project/prjoption.h"
#include "data/stage/stage.h"
#include "data/stage/worldmap.h"
#include "data/system/systemdata.h"
#include "data/variables/valinfo.h"

struct cGlobalData {
  cPrjOption m_PrjOption;
  V<cValInfo> m_GValInfo;
  cStage m_Stage;
  cWorldMap m_WorldMap;
  cCommonPalette m_CommonPalette;
  cSystemData m_SystemData;
  cDatabase m_Database;
  cFlowDatabaseOf m_FlowDatabase{m_Database};

  cGlobalData();
  ~cGlobalData();
  cGlobalData(const cGlobalData&) = delete;
  cGlobalData& operator=(const cGlobalData&) = delete;
};

// The program's global data; the first call builds it and makes it the context that
// palette entries, stages and flow records look at.
cGlobalData& GlobalData();

#define g_PrjOption (GlobalData().m_PrjOption)
#define g_GValInfo (GlobalData().m_GValInfo)
#define g_Stage (GlobalData().m_Stage)
#define g_WorldMap (GlobalData().m_WorldMap)
#define g_CommonPalette (GlobalData().m_CommonPalette)
#define g_SystemData (GlobalData().m_SystemData)
#define g_Database (GlobalData().m_Database)

// Loads every project file of "data\" into the global objects (common-variable names,
// database, system settings, common palette, project options, world map); the stage is
// opened separately. On the first file that cannot be read, *pFailedPath names it and
// the result is 0; the objects not yet reached keep what they held.
int LoadProjectData(cStr* pFailedPath);
// Saves those objects to their files; 1 only when every file was written.
int SaveProjectData();
