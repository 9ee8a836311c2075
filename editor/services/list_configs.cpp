/*
 * Hands a configuration's key and menu command ids to its list.
 */
#include "editor/services/list_configs.h"

void ApplyListConfig(cCtrlListBase& list, const sListConfig& config) {
  list.SetAccelCustom(config.nAccelTable, config.accel);
  list.SetPopupMenuCustom(config.nMenu, config.menu);
}
