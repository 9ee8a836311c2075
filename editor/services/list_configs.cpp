#include "editor/services/list_configs.h"

namespace {
constexpr WORD kNone = 0;
}

// The flows, stage entries and background layers use the editable form of list type 1
// (tables 108 and 115); the others set the ids of their pages, with insert left to the
// page, which inserts through the element's edit dialog.
const sListConfig g_ListFlows = {1082,
                                 1,
                                 1,
                                 1,
                                 999,
                                 108,
                                 115,
                                 {40009, 40001, 40007, kNone, 40033, kNone, 40032},
                                 {40038, 40039, 40040, kNone, 40042, kNone, 40043}};
const sListConfig g_ListBasicConds = {1086,
                                      1,
                                      0,
                                      0,
                                      99,
                                      110,
                                      116,
                                      {40019, 40012, 40017, kNone, kNone, kNone, 40035},
                                      {40103, 40104, 40105, kNone, kNone, kNone, 40107}};
const sListConfig g_ListKeyConds = {1094,
                                    1,
                                    0,
                                    0,
                                    99,
                                    109,
                                    117,
                                    {40029, 40022, 40027, kNone, kNone, kNone, 40037},
                                    {40108, 40109, 40110, kNone, kNone, kNone, 40112}};
const sListConfig g_ListCommands = {1095,
                                    1,
                                    0,
                                    0,
                                    999,
                                    112,
                                    177,
                                    {40098, 40091, 40096, kNone, kNone, kNone, 40102},
                                    {40115, 40116, 40117, kNone, kNone, kNone, 40120}};
const sListConfig g_ListEventTemplates = {1241,
                                          1,
                                          1,
                                          1,
                                          99,
                                          108,
                                          115,
                                          {40009, 40001, 40007, kNone, kNone, kNone, 40032},
                                          {40038, 40039, 40040, kNone, kNone, kNone, 40043}};
const sListConfig g_ListEventStages = {1254,
                                       1,
                                       1,
                                       1,
                                       99,
                                       108,
                                       115,
                                       {40009, 40001, 40007, kNone, 40033, kNone, 40032},
                                       {40038, 40039, 40040, kNone, 40042, kNone, 40043}};
const sListConfig g_ListBackgrounds = {1222,
                                       1,
                                       1,
                                       0,
                                       8,
                                       108,
                                       115,
                                       {40009, 40001, 40007, kNone, 40033, kNone, 40032},
                                       {40038, 40039, 40040, kNone, 40042, kNone, 40043}};
const sListConfig g_ListItemEffects = {1095,
                                       1,
                                       0,
                                       0,
                                       999,
                                       108,
                                       115,
                                       {40009, 40001, 40007, kNone, kNone, kNone, 40032},
                                       {40038, 40039, 40040, kNone, kNone, kNone, 40043}};

void ApplyListConfig(cCtrlListBase& list, const sListConfig& config) {
  list.SetAccelCustom(config.nAccelTable, config.accel);
  list.SetPopupMenuCustom(config.nMenu, config.menu);
}
