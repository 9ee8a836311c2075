#include "editor/services/list_configs.h"

#include "resources/controls_ids.h"
#include "resources/editor_data_windows_ids.h"
#include "resources/editor_world_map_ids.h"

namespace {
constexpr WORD kNone = 0;
}

// The flows, stage entries and background layers use the editable form of list type 1
// (tables 108 and 115); the others set the ids of their pages, with insert left to the
// page, which inserts through the element's edit dialog. Each names the list control of
// its page's template.
const sListConfig g_ListFlows = {
    IDC_FLOW_LIST,
    1,
    1,
    1,
    999,
    IDA_LIST1_EDITABLE,
    IDM_LIST1_EDITABLE_MENU,
    {IDM_LIST1_CUT_KEY, IDM_LIST1_COPY_KEY, IDM_LIST1_PASTE_KEY, kNone, IDM_LIST1_INSERT_KEY, kNone,
     IDM_LIST1_DELETE_KEY},
    {IDM_LIST1_CUT, IDM_LIST1_COPY, IDM_LIST1_PASTE, kNone, IDM_LIST1_INSERT, kNone, IDM_LIST1_DELETE}};
const sListConfig g_ListBasicConds = {
    IDC_FLOW_CONDS,
    1,
    0,
    0,
    99,
    IDA_LIST2_EDITABLE,
    IDM_LIST2_EDITABLE_MENU,
    {IDM_LIST2_CUT_KEY, IDM_LIST2_COPY_KEY, IDM_LIST2_PASTE_KEY, kNone, kNone, kNone, IDM_LIST2_DELETE_KEY},
    {IDM_LIST2_CUT, IDM_LIST2_COPY, IDM_LIST2_PASTE, kNone, kNone, kNone, IDM_LIST2_DELETE}};
const sListConfig g_ListKeyConds = {
    IDC_FLOW_KEYS,
    1,
    0,
    0,
    99,
    IDA_LIST3_EDITABLE,
    IDM_LIST3_EDITABLE_MENU,
    {IDM_LIST3_CUT_KEY, IDM_LIST3_COPY_KEY, IDM_LIST3_PASTE_KEY, kNone, kNone, kNone, IDM_LIST3_DELETE_KEY},
    {IDM_LIST3_CUT, IDM_LIST3_COPY, IDM_LIST3_PASTE, kNone, kNone, kNone, IDM_LIST3_DELETE}};
const sListConfig g_ListCommands = {
    IDC_FLOW_COMMANDS,
    1,
    0,
    0,
    999,
    IDA_LIST4_EDITABLE,
    IDM_LIST4_EDITABLE_MENU,
    {IDM_LIST4_CUT_KEY, IDM_LIST4_COPY_KEY, IDM_LIST4_PASTE_KEY, kNone, kNone, kNone, IDM_LIST4_DELETE_KEY},
    {IDM_LIST4_CUT, IDM_LIST4_COPY, IDM_LIST4_PASTE, kNone, kNone, kNone, IDM_LIST4_DELETE}};
const sListConfig g_ListEventTemplates = {
    IDC_WEVENT_TEMPLATES,
    1,
    1,
    1,
    99,
    IDA_LIST1_EDITABLE,
    IDM_LIST1_EDITABLE_MENU,
    {IDM_LIST1_CUT_KEY, IDM_LIST1_COPY_KEY, IDM_LIST1_PASTE_KEY, kNone, kNone, kNone, IDM_LIST1_DELETE_KEY},
    {IDM_LIST1_CUT, IDM_LIST1_COPY, IDM_LIST1_PASTE, kNone, kNone, kNone, IDM_LIST1_DELETE}};
const sListConfig g_ListEventStages = {
    IDC_WEVENT_PAGES,
    1,
    1,
    1,
    99,
    IDA_LIST1_EDITABLE,
    IDM_LIST1_EDITABLE_MENU,
    {IDM_LIST1_CUT_KEY, IDM_LIST1_COPY_KEY, IDM_LIST1_PASTE_KEY, kNone, IDM_LIST1_INSERT_KEY, kNone,
     IDM_LIST1_DELETE_KEY},
    {IDM_LIST1_CUT, IDM_LIST1_COPY, IDM_LIST1_PASTE, kNone, IDM_LIST1_INSERT, kNone, IDM_LIST1_DELETE}};
const sListConfig g_ListBackgrounds = {
    IDC_STAGE_BACKS,
    1,
    1,
    0,
    8,
    IDA_LIST1_EDITABLE,
    IDM_LIST1_EDITABLE_MENU,
    {IDM_LIST1_CUT_KEY, IDM_LIST1_COPY_KEY, IDM_LIST1_PASTE_KEY, kNone, IDM_LIST1_INSERT_KEY, kNone,
     IDM_LIST1_DELETE_KEY},
    {IDM_LIST1_CUT, IDM_LIST1_COPY, IDM_LIST1_PASTE, kNone, IDM_LIST1_INSERT, kNone, IDM_LIST1_DELETE}};
const sListConfig g_ListItemEffects = {
    IDC_ITEM_EFFECT_LIST,
    1,
    0,
    0,
    999,
    IDA_LIST1_EDITABLE,
    IDM_LIST1_EDITABLE_MENU,
    {IDM_LIST1_CUT_KEY, IDM_LIST1_COPY_KEY, IDM_LIST1_PASTE_KEY, kNone, kNone, kNone, IDM_LIST1_DELETE_KEY},
    {IDM_LIST1_CUT, IDM_LIST1_COPY, IDM_LIST1_PASTE, kNone, kNone, kNone, IDM_LIST1_DELETE}};

// The appearance conditions: cut, copy, paste and delete by key and menu; the page inserts
// through the condition dialog itself.
const sListConfig g_ListAppearConds = {
    IDC_APPEAR_CONDS,
    1,
    0,
    0,
    99,
    IDA_LIST1_EDITABLE,
    IDM_LIST1_EDITABLE_MENU,
    {IDM_LIST1_CUT_KEY, IDM_LIST1_COPY_KEY, IDM_LIST1_PASTE_KEY, kNone, kNone, kNone, IDM_LIST1_DELETE_KEY},
    {IDM_LIST1_CUT, IDM_LIST1_COPY, IDM_LIST1_PASTE, kNone, kNone, kNone, IDM_LIST1_DELETE}};

void ApplyListConfig(cCtrlListBase& list, const sListConfig& config) {
  list.SetAccelCustom(config.nAccelTable, config.accel);
  list.SetPopupMenuCustom(config.nMenu, config.menu);
}
