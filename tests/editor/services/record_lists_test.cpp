// Every record list of the editor's dialogs, pages and sheets, as a person scrolls it: made
// from its own template and filled with more rows than it shows, it shows its scroll bar
// and scrolls with the wheel, at 100 % and 200 %. The table names each list; a template
// with a list the table lacks fails, so a new list is checked too.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>

#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"
#include "platform/ui/winuser.h"
#include "resources/editor_app_ids.h"
#include "resources/editor_data_windows_ids.h"
#include "resources/editor_database_ids.h"
#include "resources/editor_world_map_ids.h"

extern const UiResourceModule g_resEditor;

namespace {

// One list box, found by its template's id and its control id; the text only labels a failure.
struct RecordList {
  WORD dialog;
  WORD list;
  const char* what;
};

// Only the pair of ids names a list: IDC_APPEAR_CONDS stands in three dialogs, and IDD_CHARA_FLOW
// holds four lists.
constexpr RecordList kRecordLists[] = {
    {IDD_BMP_CONVERT, IDC_CV_LIST, "picture conversion: files"},
    {IDD_BLOCK_PAGE, IDC_APPEAR_CONDS, "block: conditions"},
    {IDD_ITEM_PAGE, IDC_APPEAR_CONDS, "item: conditions"},
    {IDD_ITEM_EFFECT_PAGE, IDC_ITEM_EFFECT_LIST, "item: effects"},
    {IDD_CHARA_BASIC, IDC_APPEAR_CONDS, "character: conditions"},
    {IDD_CHARA_FLOW, IDC_FLOW_LIST, "flows"},
    {IDD_CHARA_FLOW, IDC_FLOW_CONDS, "flow: conditions"},
    {IDD_CHARA_FLOW, IDC_FLOW_KEYS, "flow: keys"},
    {IDD_CHARA_FLOW, IDC_FLOW_COMMANDS, "flow: commands"},
    {IDD_STAGE_BASIC, IDC_STAGE_BACKS, "stage: backgrounds"},
    {IDD_DB_ANIME_SET, IDC_DB_ANIME_SET_LIST, "animation sets"},
    {IDD_DB_ANIME_SET, IDC_DB_SET_MOTIONS, "animation set: motions"},
    {IDD_DB_ANIME, IDC_DB_ANIME_LIST, "animations"},
    {IDD_DB_ANIME_PATTERN, IDC_DB_PATTERN_LIST, "animation: pattern"},
    {IDD_DB_EFFECT, IDC_DB_EFFECT_LIST, "effects"},
    {IDD_DB_EFFECT, IDC_DB_EFFECT_FRAMES, "effect: frames"},
    {IDD_DB_CHARA_EFFECT, IDC_DB_CHARA_EFFECT_LIST, "character effects"},
    {IDD_DB_SCR_EFFECT, IDC_DB_SCR_EFFECT_LIST, "screen effects"},
    {IDD_DB_CHARA_BMP, IDC_DB_CHARA_BMP_LIST, "character pictures"},
    {IDD_DB_SWORD_TYPE, IDC_DB_SWORD_TYPE_LIST, "sword types"},
    {IDD_DB_SWORD_TYPE, IDC_DB_SWORD_FRAMES, "sword type: frames"},
    {IDD_DB_PICTURE, IDC_DB_PICTURE_LIST, "pictures"},
    {IDD_DB_SOUND, IDC_DB_SOUND_LIST, "sounds"},
    {IDD_DB_BGM, IDC_DB_BGM_LIST, "music"},
    {IDD_WORLD_EVENT_PALETTE, IDC_WEVENT_TEMPLATES, "world map: events"},
    {IDD_WORLD_EVENT, IDC_WEVENT_PAGES, "world map event: stages"},
};

// Stands in for the editor's own dialog procedures, so the lists start empty and only the test
// fills them.
INT_PTR PlainDialog(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG ? TRUE : FALSE; }

// Handles what is queued and returns when the queue is empty, without waiting for more.
void Pump() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}

TEST(RecordLists, EveryTemplatesListIsInTheTable) {
  std::set<std::pair<WORD, WORD>> listed;
  for (const RecordList& r : kRecordLists) listed.emplace(r.dialog, r.list);
  std::set<std::pair<WORD, WORD>> found;
  for (std::size_t i = 0; i < g_resEditor.dialogCount; ++i) {
    const UiDialogTemplate& d = g_resEditor.dialogs[i];
    for (WORD k = 0; k < d.itemCount; ++k) {
      // The comparison is exact, so a template that writes the class name in another case is not
      // counted.
      if (std::string(d.items[k].className) == WC_LISTBOX) found.emplace(d.id, d.items[k].id);
    }
  }
  // Equality works both ways: a template's list without a row fails, and so does a row whose
  // template has no such list.
  EXPECT_EQ(found, listed);
}

TEST(RecordLists, EachShowsItsBarWhenOverFullAndScrollsWithTheWheel) {
  UiRegisterResources(nullptr, &g_resEditor);
  UiRegisterStandardControls();
  for (int scale : {100, 200}) {
    // Set before the dialog is made, so that it is created at this scale.
    UiSetScale(scale);
    for (const RecordList& r : kRecordLists) {
      SCOPED_TRACE(std::string(r.what) + " at " + std::to_string(scale) + " %");
      // IsWindowVisible also asks for visible parents, so this window and the dialog must both be
      // shown, or the bar would count as hidden even when it is on.
      HWND top =
          CreateWindowExA(0, "Static", "", WS_POPUP | WS_VISIBLE, 0, 0, 1600, 1200, nullptr, nullptr, nullptr, nullptr);
      HWND dialog = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(r.dialog), top, &PlainDialog, 0);
      ASSERT_NE(dialog, nullptr);
      ShowWindow(dialog, SW_SHOW);
      HWND list = GetDlgItem(dialog, r.list);
      ASSERT_NE(list, nullptr);
      // The bar is a child window of the list, so it is fetched as one and can be hidden by
      // itself.
      HWND bar = GetWindow(list, GW_CHILD);
      ASSERT_NE(bar, nullptr) << "the list has its scroll bar";
      EXPECT_FALSE(IsWindowVisible(bar)) << "an empty list shows no bar";
      // The temporary string lives until SendMessageA has returned.
      for (int i = 0; i < 60; ++i)
        SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(("row " + std::to_string(i)).c_str()));
      EXPECT_TRUE(IsWindowVisible(bar)) << "sixty rows are more than the list shows";
      RECT l{}, b{};
      GetWindowRect(list, &l);
      GetWindowRect(bar, &b);
      POINT corner{0, 0};
      RECT client{};
      GetClientRect(list, &client);
      ClientToScreen(list, &corner);
      // The client width is counted from the client corner, so the corner is first turned into
      // screen coordinates. With the corner at 100 and a client width of 80, the bar must end at
      // 179.
      EXPECT_EQ(b.right, corner.x + client.right - 1) << "the bar stands inside the list's frame at its right";
      // Rules out a bar left at a stub height without fixing its exact size.
      EXPECT_GT(b.bottom - b.top, (l.bottom - l.top) / 2);
      // The pointer is put over the rows, near the left edge and away from the bar, before the
      // wheel turns.
      UiInjectMouseMove(l.left + 5, (l.top + l.bottom) / 2);
      // A negative delta scrolls down: one notch moves three rows, so the top index goes from 0 to
      // 3 at either scale.
      UiInjectMouseWheel(-WHEEL_DELTA);
      Pump();
      EXPECT_EQ(SendMessageA(list, LB_GETTOPINDEX, 0, 0), 3) << "one notch of the wheel";
      EXPECT_EQ(GetScrollPos(bar, SB_CTL), 3) << "the bar follows";
      // Both windows go before the next row, so none is left lying under the pointer for the next
      // list.
      DestroyWindow(dialog);
      DestroyWindow(top);
    }
  }
  // The scale is shared by the whole program, so later tests get 100 % back.
  UiSetScale(100);
}

}  // namespace
