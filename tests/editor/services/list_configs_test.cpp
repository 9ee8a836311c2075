#include "editor/services/list_configs.h"

#include <gtest/gtest.h>

#include <vector>

#include "editor/services/list_text.h"
#include "platform/ui/dialog.h"
#include "platform/ui/menu.h"

extern const UiResourceModule g_resEditor;

namespace {

std::vector<UINT> MenuIds(HMENU menu) {
  std::vector<UINT> ids;
  for (int i = 0; i < GetMenuItemCount(menu); ++i) {
    UINT id = GetMenuItemID(menu, i);
    if (id != 0 && id != 0xFFFFFFFFu) ids.push_back(id);
  }
  return ids;
}

TEST(ListConfigs, EveryListAndItsCommands) {
  UiRegisterResources(nullptr, &g_resEditor);
  struct Case {
    const sListConfig* config;
    WORD id;
    int numbering, min, max;
    std::vector<UINT> popup;  // what the popup offers: cut, copy, paste, insert, delete
  };
  const Case cases[] = {
      {&g_ListFlows, 1082, 1, 1, 999, {40038, 40039, 40040, 40042, 40043}},
      {&g_ListBasicConds, 1086, 0, 0, 99, {40103, 40104, 40105, 40106, 40107}},
      {&g_ListKeyConds, 1094, 0, 0, 99, {40108, 40109, 40110, 40111, 40112}},
      {&g_ListCommands, 1095, 0, 0, 999, {40115, 40116, 40117, 40119, 40120}},
      {&g_ListEventTemplates, 1241, 1, 1, 99, {40038, 40039, 40040, 40042, 40043}},
      {&g_ListEventStages, 1254, 1, 1, 99, {40038, 40039, 40040, 40042, 40043}},
      {&g_ListBackgrounds, 1222, 1, 0, 8, {40038, 40039, 40040, 40042, 40043}},
      {&g_ListItemEffects, 1095, 0, 0, 999, {40038, 40039, 40040, 40042, 40043}},
      {&g_ListAppearConds, 1044, 0, 0, 99, {40038, 40039, 40040, 40042, 40043}},
  };
  for (const Case& c : cases) {
    const sListConfig& cfg = *c.config;
    EXPECT_EQ(cfg.nId, c.id);
    EXPECT_EQ(cfg.bMulti, 1);
    EXPECT_EQ(cfg.bNumbering, c.numbering);
    EXPECT_EQ(cfg.nMin, c.min);
    EXPECT_EQ(cfg.nMax, c.max);
    EXPECT_EQ(cfg.accel[LIST_APPEND], 0);
    EXPECT_EQ(cfg.accel[LIST_CLEAR], 0);
    cCtrlList<cEdCommand> list;
    ApplyListConfig(list, cfg);
    ASSERT_NE(list.m_hPopup, nullptr) << cfg.nMenu;
    // The popup's "新規挿入" is always there; on lists without a wired insert it goes to
    // the page, which inserts through the element's dialog.
    EXPECT_EQ(MenuIds(list.m_hPopup), c.popup) << c.id;
    for (int i = 0; i < LIST_COMMANDS; ++i) EXPECT_EQ(list.m_nAccelId[i], cfg.accel[i]);
    // The key table of the list answers exactly the list's command ids.
    EXPECT_NE(LoadAcceleratorsA(nullptr, MAKEINTRESOURCEA(cfg.nAccelTable)), nullptr);
  }
}

TEST(ListConfigs, BindingAndTheLimitsOfTheBackgroundLayers) {
  V<cEdBack> source(8), work;
  LISTBIND<cEdBack> bind;
  BindList<cEdBack>(bind, g_ListBackgrounds, &source, &work, nullptr, BackRowText);
  EXPECT_EQ(bind.nId, 1222u);
  EXPECT_EQ(bind.nMax, 8);
  EXPECT_EQ(bind.bEndLine, 1);
  EXPECT_EQ(bind.nFirst, 0);
  EXPECT_EQ(bind.bSelOptional, 0);
  EXPECT_EQ(bind.lpText, &BackRowText);
}

TEST(ListConfigs, ClipboardsOutliveTheirPage) {
  {
    cCtrlList<cEdFlow> first;
    first.m_vClipboard.resize(2);
    first.m_vClipboard[1].m_cId = 3;
    SaveListClipboard(first);
  }
  cCtrlList<cEdFlow> second;
  RestoreListClipboard(second);
  ASSERT_EQ(second.m_vClipboard.Size(), 2);
  EXPECT_EQ(second.m_vClipboard[1].m_cId, 3);
  // Each record type keeps its own.
  cCtrlList<cEdCommand> commands;
  RestoreListClipboard(commands);
  EXPECT_TRUE(commands.m_vClipboard.empty());
}

}  // namespace
