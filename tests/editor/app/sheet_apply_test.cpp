// The Apply button ("適用") of every sheet of the editor: disabled while nothing was
// changed (on opening, after "←"/"→" and after the focus moved), enabled by the first
// change, and disabled again once the change was applied. An OK without a change changes
// no file and leaves nothing to save.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "editor/app/screen_fit.h"
#include "editor/app/system_sheet.h"
#include "editor/data_windows/palette_wnd.h"
#include "editor/data_windows/prj_option.h"
#include "editor/data_windows/stage_settings_sheet.h"
#include "editor/database/db_sheet.h"
#include "editor/services/chips.h"
#include "editor/services/edmisc.h"
#include "editor/world_map/world_map_editor.h"
#include "editor/world_map/world_map_wnd.h"
#include "platform/core/files.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"
#include "platform/ui/filedlg.h"
#include "platform/ui/modal_script.h"
#include "resources/editor_app_ids.h"
#include "resources/editor_data_windows_ids.h"
#include "resources/editor_flows_ids.h"
#include "resources/editor_pages_ids.h"
#include "runtime/base/record_bytes.h"
#include "stage_wnd_fixture.h"

// Named: the test files of the folder are built as one unit.
namespace sheet_apply_test {
namespace {

using stage_wnd_fixture::Pump;

class SheetApply : public stage_wnd_fixture::cStageWndFixture {
 protected:
  HWND Sheet(cPropSheet* sheet) const { return sheet ? sheet->m_hSheet : nullptr; }
  // The sheet of a palette entry's data window, as a right click on the entry opens it.
  HWND EntrySheet(int kind, int scope = PLTSCOPE_COMMON) {
    cPaletteWnd* palette = Stage()->m_lpPalette[scope][kind];
    if (!palette || !palette->OpenDataWindow(1) || !palette->DataWindow(kind)) return nullptr;
    return Sheet(palette->DataWindow(kind)->OpenSheet());
  }
  // A sheet the stage window's menu opens.
  template <class S>
  HWND Command(WORD id, S* cStageEditWnd::*member) {
    SendMessageA(Stage()->m_hWnd, WM_COMMAND, id, 0);
    return Sheet(Stage()->*member);
  }
  // The sheet that open opens, once the messages it sent were taken, and its Apply button.
  void Open(const std::function<HWND()>& open, HWND& sheet, HWND& apply) {
    sheet = open();
    ASSERT_NE(sheet, nullptr);
    Pump();
    apply = GetDlgItem(sheet, IDC_PS_APPLYNOW);
    ASSERT_NE(apply, nullptr);
  }
};

TEST_F(SheetApply, ApplyIsEnabledByAChangeOnly) {
  Rebuild(true);
  struct Row {
    const char* name;
    std::function<HWND()> open;
    bool steps;  // the sheet has "←" and "→"
    std::function<void(HWND page)> change;
  };
  const auto type = [](WORD id, const char* text) {
    return [id, text](HWND page) { SetWindowTextA(GetDlgItem(page, id), text); };
  };
  const auto click = [](WORD id) { return [id](HWND page) { SendMessageA(GetDlgItem(page, id), BM_CLICK, 0, 0); }; };
  const Row rows[] = {
      {"block", [this] { return EntrySheet(LAYER_BLOCK); }, true, type(IDC_BLOCK_NAME, "changed")},
      {"character", [this] { return EntrySheet(LAYER_CHARA); }, true, type(IDC_CHARA_NAME, "changed")},
      {"item", [this] { return EntrySheet(LAYER_ITEM); }, true, type(IDC_ITEM_NAME, "changed")},
      {"system", [this] { return Command(IDM_SYSTEM, &cStageEditWnd::m_lpSystemSheet); }, false, type(1317, "changed")},
      {"stage settings", [this] { return Command(IDM_STAGE_SETTINGS, &cStageEditWnd::m_lpStageSettingsSheet); }, false,
       type(IDC_STAGE_NAME, "changed")},
      {"project options", [this] { return Command(IDM_PROJECT_OPTIONS, &cStageEditWnd::m_lpPrjOptionSheet); }, false,
       click(IDC_PRJ_AUTO_EXE)},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    HWND sheet = nullptr, apply = nullptr;
    ASSERT_NO_FATAL_FAILURE(Open(row.open, sheet, apply));
    const auto page = [sheet] { return reinterpret_cast<HWND>(SendMessageA(sheet, PSM_GETCURRENTPAGEHWND, 0, 0)); };
    EXPECT_FALSE(IsWindowEnabled(apply)) << "on opening";
    // The keyboard going from control to control changes nothing.
    for (int k = 0; k < 4; ++k) SendMessageA(page(), WM_NEXTDLGCTL, 0, 0);
    Pump();
    EXPECT_FALSE(IsWindowEnabled(apply)) << "after Tab";
    if (row.steps) {
      SendMessageA(GetDlgItem(page(), 1022), BM_CLICK, 0, 0);
      SendMessageA(GetDlgItem(page(), 1021), BM_CLICK, 0, 0);
      Pump();
      EXPECT_FALSE(IsWindowEnabled(apply)) << "after stepping to the next entry and back";
    }
    row.change(page());
    Pump();
    EXPECT_TRUE(IsWindowEnabled(apply)) << "after a change";
    SendMessageA(sheet, PSM_PRESSBUTTON, PSBTN_APPLYNOW, 0);
    Pump();
    EXPECT_FALSE(IsWindowEnabled(apply)) << "after Apply";
    SendMessageA(sheet, PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
    Pump();
  }
  EXPECT_TRUE(IsWindowEnabled(Stage()->m_hWnd));
}

// A click on each tab in turn, then on each again (the pages made by then), enables no
// sheet's Apply: choosing a page is no change.
TEST_F(SheetApply, ChoosingAnotherPageLeavesApplyOff) {
  Rebuild(true);
  struct Row {
    const char* name;
    std::function<HWND()> open;
  };
  const Row rows[] = {
      {"block", [this] { return EntrySheet(LAYER_BLOCK); }},
      {"character", [this] { return EntrySheet(LAYER_CHARA); }},
      {"item", [this] { return EntrySheet(LAYER_ITEM); }},
      {"stage character", [this] { return EntrySheet(LAYER_CHARA, PLTSCOPE_STAGE); }},
      {"stage item", [this] { return EntrySheet(LAYER_ITEM, PLTSCOPE_STAGE); }},
      {"system", [this] { return Command(IDM_SYSTEM, &cStageEditWnd::m_lpSystemSheet); }},
      {"stage settings", [this] { return Command(IDM_STAGE_SETTINGS, &cStageEditWnd::m_lpStageSettingsSheet); }},
      {"project options", [this] { return Command(IDM_PROJECT_OPTIONS, &cStageEditWnd::m_lpPrjOptionSheet); }},
      {"database", [this] { return Command(IDM_DATABASE, &cStageEditWnd::m_lpDbSheet); }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    HWND sheet = nullptr, apply = nullptr;
    ASSERT_NO_FATAL_FAILURE(Open(row.open, sheet, apply));
    const HWND tabs = reinterpret_cast<HWND>(SendMessageA(sheet, PSM_GETTABCONTROL, 0, 0));
    const int count = static_cast<int>(SendMessageA(tabs, TCM_GETITEMCOUNT, 0, 0));
    EXPECT_FALSE(IsWindowEnabled(apply)) << "on opening";
    for (int round = 0; round < 2; ++round) {
      for (int tab = 0; tab < count; ++tab) {
        // The tab clicked where it shows, as a person clicks it.
        RECT r{};
        ASSERT_TRUE(SendMessageA(tabs, TCM_GETITEMRECT, static_cast<WPARAM>(tab), reinterpret_cast<LPARAM>(&r)));
        const LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        SendMessageA(tabs, WM_LBUTTONDOWN, MK_LBUTTON, at);
        SendMessageA(tabs, WM_LBUTTONUP, 0, at);
        Pump();
        EXPECT_EQ(SendMessageA(tabs, TCM_GETCURSEL, 0, 0), tab);
        EXPECT_FALSE(IsWindowEnabled(apply)) << "after the click on tab " << tab << " in round " << round;
      }
    }
    SendMessageA(sheet, PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
    Pump();
  }
  EXPECT_TRUE(IsWindowEnabled(Stage()->m_hWnd));
}

// What an OK may change: every file of the project's data folder (the stage, the common
// palette, the project options, the system settings, the world map, ...), what a save of
// the stage, the common palette and the world map would write, and the changed flags.
struct sEditorState {
  std::map<std::string, std::string> files;
  std::vector<std::vector<uint8_t>> records;
  int flags[3];
  bool operator==(const sEditorState&) const = default;
};

sEditorState StateOf(const std::filesystem::path& project) {
  sEditorState state{{},
                     {RecordBytes(g_Stage), RecordBytes(g_CommonPalette), RecordBytes(g_WorldMap)},
                     {g_StageEditor.m_bStageChanged, g_StageEditor.m_bCommonChanged, bWorldMapChanged}};
  for (const auto& entry : std::filesystem::recursive_directory_iterator(project / "data")) {
    const std::string name = std::filesystem::relative(entry.path(), project).generic_string();
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    state.files[name] = {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  return state;
}

// Lists what differs, for the failure's message.
std::string Differences(const sEditorState& a, const sEditorState& b) {
  std::string out;
  for (const auto& [name, bytes] : a.files) {
    if (!b.files.contains(name) || b.files.at(name) != bytes) out += " file " + name;
  }
  for (const auto& [name, bytes] : b.files) {
    if (!a.files.contains(name)) out += " new file " + name;
  }
  const char* records[] = {"stage", "common palette", "world map"};
  for (size_t i = 0; i < a.records.size(); ++i) {
    if (a.records[i] != b.records[i]) out += std::string(" ") + records[i];
  }
  const char* flags[] = {"stage changed", "common palette changed", "world map changed"};
  for (size_t i = 0; i < 3; ++i) {
    if (a.flags[i] != b.flags[i]) out += std::string(" ") + flags[i];
  }
  return out;
}

TEST_F(SheetApply, AnUnchangedOkChangesNoFileAndMarksNothing) {
  Rebuild(true);
  // An unused right or bottom scroll limit below its edit's range (a new stage's 0) is
  // stored at the range's least value by the first OK, which changes the stage: this one
  // holds them in range.
  g_Stage.m_nScrollMaxX = g_Stage.m_nWidth - 1;
  g_Stage.m_nScrollMaxY = g_Stage.m_nHeight - 1;
  g_WorldMapEditor.m_FreeMemory = [] { return uint64_t{1} << 40; };
  const auto ok = [](HWND sheet) {
    ASSERT_NE(sheet, nullptr);
    Pump();
    SendMessageA(sheet, PSM_PRESSBUTTON, PSBTN_OK, 0);
    Pump();
  };
  struct Row {
    const char* name;
    std::function<void()> okUnchanged;
  };
  const Row rows[] = {
      {"common block", [&] { ok(EntrySheet(LAYER_BLOCK)); }},
      {"stage block", [&] { ok(EntrySheet(LAYER_BLOCK, PLTSCOPE_STAGE)); }},
      {"common item", [&] { ok(EntrySheet(LAYER_ITEM)); }},
      {"stage item", [&] { ok(EntrySheet(LAYER_ITEM, PLTSCOPE_STAGE)); }},
      {"common character", [&] { ok(EntrySheet(LAYER_CHARA)); }},
      {"stage character", [&] { ok(EntrySheet(LAYER_CHARA, PLTSCOPE_STAGE)); }},
      {"project options", [&] { ok(Command(IDM_PROJECT_OPTIONS, &cStageEditWnd::m_lpPrjOptionSheet)); }},
      {"stage settings", [&] { ok(Command(IDM_STAGE_SETTINGS, &cStageEditWnd::m_lpStageSettingsSheet)); }},
      {"system settings", [&] { ok(Command(IDM_SYSTEM, &cStageEditWnd::m_lpSystemSheet)); }},
      {"world map settings",
       [&] {
         SendMessageA(Stage()->m_hWnd, WM_COMMAND, IDM_WORLD_MAP, 0);
         Pump();
         cWorldMapWnd* map = Stage()->m_lpWorldMap.get();
         ASSERT_TRUE(map && map->m_hWnd);
         int shown = 0;
         UiSetModalScript([&shown](UiModalLoop& loop) {
           if (loop.kind != UiModalKind::Dialog || loop.templateId != IDD_WORLD_MAP_SETTINGS) return false;
           ++shown;
           UiModalPress(loop.window, 1000);
           return true;
         });
         SendMessageA(map->m_hWnd, WM_COMMAND, IDM_WMAP_SETTINGS, 0);
         Pump();
         UiSetModalScript(nullptr);
         EXPECT_EQ(shown, 1);
       }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    g_StageEditor.m_bStageChanged = 0;
    g_StageEditor.m_bCommonChanged = 0;
    bWorldMapChanged = 0;
    const sEditorState before = StateOf(folder_.Path());
    row.okUnchanged();
    const sEditorState after = StateOf(folder_.Path());
    EXPECT_TRUE(before == after) << "changed:" << Differences(before, after);
  }
  EXPECT_TRUE(UiTakeModalScriptFailures().empty());
  g_WorldMapEditor.m_FreeMemory = &GetFreePhysMemory;
}

// ---- every field of the data windows

// What a control of a data page is to a person, by its class and style in the template.
enum class eField { Other, Edit, Combo, Check, Spin, Push, List };

eField FieldOf(const UiDialogItem& item) {
  const std::string cls = item.className ? item.className : "";
  if (cls == "Edit") return eField::Edit;
  if (cls == WC_COMBOBOX) return eField::Combo;
  if (cls == UPDOWN_CLASS) return eField::Spin;
  if (cls == "ListBox") return eField::List;
  if (cls != "Button") return eField::Other;
  switch (item.style & BS_TYPEMASK) {
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX:
      return eField::Check;
    case BS_PUSHBUTTON:
    case BS_DEFPUSHBUTTON:
      return eField::Push;
    default:
      return eField::Other;
  }
}

std::string TextOf(HWND control) {
  char text[256] = {};
  GetWindowTextA(control, text, sizeof text);
  return text;
}

// A control changed as a person changes it: a number typed one up (one down where the
// edit keeps it at its end), a letter added to a text, the next item of a combo box, a
// box clicked, an arrow of a spin pressed. False when the control cannot take another
// value (a combo box of one item).
bool ChangeField(HWND dialog, const UiDialogItem& item) {
  const HWND control = GetDlgItem(dialog, item.id);
  switch (FieldOf(item)) {
    case eField::Edit: {
      const std::string before = TextOf(control);
      char* end = nullptr;
      const long value = std::strtol(before.c_str(), &end, 10);
      if (before.empty() || *end != '\0') {
        SetWindowTextA(control, (before + "x").c_str());
        return true;
      }
      SetWindowTextA(control, std::to_string(value + 1).c_str());
      if (TextOf(control) == before) SetWindowTextA(control, std::to_string(value - 1).c_str());
      return true;
    }
    case eField::Combo: {
      const auto count = static_cast<int>(SendMessageA(control, CB_GETCOUNT, 0, 0));
      if (count < 2) return false;
      const auto at = static_cast<int>(SendMessageA(control, CB_GETCURSEL, 0, 0));
      SendMessageA(control, CB_SETCURSEL, static_cast<WPARAM>((at + 1) % count), 0);
      SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(item.id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(control));
      return true;
    }
    case eField::Check:
      SendMessageA(control, BM_CLICK, 0, 0);
      return true;
    case eField::Spin: {
      const HWND buddy = reinterpret_cast<HWND>(SendMessageA(control, UDM_GETBUDDY, 0, 0));
      const std::string before = TextOf(buddy);
      RECT r{};
      GetClientRect(control, &r);
      for (const int y : {1, static_cast<int>(r.bottom) - 2}) {
        SendMessageA(control, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(1, y));
        SendMessageA(control, WM_LBUTTONUP, 0, MAKELPARAM(1, y));
        if (TextOf(buddy) != before) return true;
      }
      return false;
    }
    default:
      return false;
  }
}

// The first control of a dialog that a person can change, changed.
void ChangeFirstField(HWND dialog, WORD templateId) {
  const UiDialogTemplate* t = UiFindDialogTemplate(nullptr, MAKEINTRESOURCEA(templateId));
  if (!t) return;
  for (WORD i = 0; i < t->itemCount; ++i) {
    const UiDialogItem& item = t->items[i];
    const HWND control = GetDlgItem(dialog, item.id);
    const eField field = FieldOf(item);
    if (field == eField::Push || field == eField::List || field == eField::Other) continue;
    if (!control || !IsWindowEnabled(control) || !IsWindowVisible(control)) continue;
    if (ChangeField(dialog, item)) return;
  }
}

// The buttons and lists of the data pages, named with what they do; the pages' value
// controls change by their kind.
struct sPageButtons {
  std::set<WORD> steps = {1021, 1022};                         // "←" and "→": another entry, no change
  std::set<WORD> choosers = {1446, 1445};                      // "一覧" of the graphic and of the mark
  std::set<WORD> dialogForm = {IDC_FLOW_OK, IDC_FLOW_CANCEL};  // the flow page's dialog form only
  // The lists, each changed through its buttons: insert, edit and delete (in the
  // templates' order, so that an edit and a delete find a record).
  std::set<WORD> lists = {IDC_APPEAR_CONDS, IDC_ITEM_EFFECT_LIST, IDC_FLOW_LIST,
                          IDC_FLOW_CONDS,   IDC_FLOW_KEYS,        IDC_FLOW_COMMANDS};
  std::set<WORD> inserts = {IDC_BLOCK_COND_INSERT, IDC_ITEM_EFFECT_INSERT, IDC_FLOW_INSERT, IDC_FLOW_COND_INSERT,
                            IDC_FLOW_KEY_INSERT};
  // An edit or a delete acts on its list's first record, which is clicked first (the
  // effect list's buttons are the command list's on the flow page).
  std::map<WORD, WORD> recordOf = {{IDC_BLOCK_COND_EDIT, IDC_APPEAR_CONDS},
                                   {IDC_BLOCK_COND_DELETE, IDC_APPEAR_CONDS},
                                   {IDC_ITEM_EFFECT_EDIT, IDC_ITEM_EFFECT_LIST},
                                   {IDC_ITEM_EFFECT_DELETE, IDC_ITEM_EFFECT_LIST},
                                   {IDC_FLOW_DELETE, IDC_FLOW_LIST},
                                   {IDC_FLOW_COND_EDIT, IDC_FLOW_CONDS},
                                   {IDC_FLOW_COND_DELETE, IDC_FLOW_CONDS},
                                   {IDC_FLOW_KEY_EDIT, IDC_FLOW_KEYS},
                                   {IDC_FLOW_KEY_DELETE, IDC_FLOW_KEYS}};
  // The one player number there is, never chosen.
  std::set<std::pair<WORD, WORD>> never = {{IDD_CHARA_BASIC, IDC_CHARA_PLAYER}};
};

class DataWindowFields : public SheetApply {
 protected:
  using sControl = std::pair<WORD, WORD>;  // a page's template and a control's id
  // The entry as the table takes it: from no source (or from the common palette's first
  // entry, every box unchecked), a graphic of characters (which has frames and a shift)
  // and a mark shown, a character's view; in the first form a computer character and a
  // block that jumps (whose X is entered), in the second a player character and a block without an
  // action. A row that one form disables, the other enables.
  void PrepareEntry(int kind, int source, int form) {
    const auto set = [source](auto& entry) {
      entry.m_cInheritKind = static_cast<int8_t>(source);
      entry.m_sInheritNum = 1;
      std::fill(entry.m_bbInherit.begin(), entry.m_bbInherit.end(), int8_t{0});
      entry.m_cGraphicSrc = CHIP_GRAPHIC_CHARA;
      entry.m_cMarkDisp = 1;
    };
    if (kind == LAYER_BLOCK) {
      set(g_Stage.m_vBlockPalette[1]);
      g_Stage.m_vBlockPalette[1].m_cAction = static_cast<int8_t>(form == 0 ? 1 : 0);
    }
    if (kind == LAYER_CHARA) {
      set(g_Stage.m_vCharaPalette[1]);
      g_Stage.m_vCharaPalette[1].m_cControl = static_cast<int8_t>(form == 0 ? 1 : 0);
      g_Stage.m_vCharaPalette[1].m_cView = 1;
    }
    if (kind == LAYER_ITEM) set(g_Stage.m_vItemPalette[1]);
  }
  // A button of a page pressed as a person presses it: an edit or a delete after a click
  // on its list's first record. False for a button the table does not name.
  bool PressButton(HWND page, WORD id) {
    if (!buttons_.choosers.contains(id) && !buttons_.inserts.contains(id) && !buttons_.recordOf.contains(id)) {
      return false;
    }
    if (const auto list = buttons_.recordOf.find(id); list != buttons_.recordOf.end()) {
      const HWND records = GetDlgItem(page, list->second);
      SendMessageA(records, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, 3));
      SendMessageA(records, WM_LBUTTONUP, 0, MAKELPARAM(4, 3));
      Pump();
    }
    SendMessageA(GetDlgItem(page, id), BM_CLICK, 0, 0);
    return true;
  }
  // Every control of the page that the round takes (the "継承" boxes, or every other
  // field) changed in turn, the combo boxes last (the rows they enable stay as the entry
  // has them); each change enables Apply, which is pressed. The controls changed and those
  // found disabled are noted.
  void ChangeEveryField(HWND sheet, HWND apply, WORD pageId, bool boxes) {
    const HWND page = reinterpret_cast<HWND>(SendMessageA(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
    const UiDialogTemplate* t = UiFindDialogTemplate(nullptr, MAKEINTRESOURCEA(pageId));
    ASSERT_NE(t, nullptr);
    std::vector<const UiDialogItem*> items;
    for (const bool combos : {false, true}) {
      for (WORD i = 0; i < t->itemCount; ++i) {
        if ((FieldOf(t->items[i]) == eField::Combo) == combos) items.push_back(&t->items[i]);
      }
    }
    for (const UiDialogItem* item : items) {
      const eField field = FieldOf(*item);
      const WORD id = item->id;
      if (field == eField::Other || buttons_.never.contains({pageId, id}) || buttons_.steps.contains(id) ||
          buttons_.dialogForm.contains(id) || buttons_.lists.contains(id)) {
        continue;
      }
      if (std::string(item->text ? item->text : "").starts_with("継承") != boxes) continue;
      const std::string what = "control " + std::to_string(id) + " of page " + std::to_string(pageId) + ": ";
      const HWND control = GetDlgItem(page, id);
      ASSERT_NE(control, nullptr) << what;
      if (!IsWindowEnabled(control) || !IsWindowVisible(control)) {
        disabled_.insert({pageId, id});
        continue;
      }
      const bool changed = field == eField::Push ? PressButton(page, id) : ChangeField(page, *item);
      if (field == eField::Push && !changed) ADD_FAILURE() << what << "a button the table does not name";
      Pump();
      if (!changed) continue;
      changed_.insert({pageId, id});
      EXPECT_TRUE(IsWindowEnabled(apply)) << what << "Apply stayed disabled";
      SendMessageA(sheet, PSM_PRESSBUTTON, PSBTN_APPLYNOW, 0);
      Pump();
      EXPECT_FALSE(IsWindowEnabled(apply)) << what << "Apply stayed enabled after it applied";
    }
  }

  sPageButtons buttons_;
  std::set<sControl> changed_, disabled_;
};

// The dialogs the pages' buttons open, answered: a kind chooser takes its first kind, the
// graphic chooser a chip, any other dialog a change of its first field and OK; a box Yes.
bool AnswerPageDialog(UiModalLoop& loop) {
  if (loop.kind == UiModalKind::MessageBox) {
    UiModalPress(loop.window, GetDlgItem(loop.window, IDYES) ? IDYES : IDOK);
    return true;
  }
  if (loop.kind != UiModalKind::Dialog) return false;
  switch (loop.templateId) {
    case IDD_GRAPHIC:
      SendMessageA(loop.window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2 * 32 + 5, 3 * 32 + 5));
      return true;
    case IDD_COND_EDIT:
    case IDD_CMD_EDIT:
    case IDD_ITEM_EFFECT_CHOOSER:
      UiModalPress(loop.window, 1267);
      return true;
    default:
      ChangeFirstField(loop.window, loop.templateId);
      UiModalPress(loop.window, 1000);
      return true;
  }
}

// Every control of the block, character and item data windows' pages that a person
// changes the entry with, read from the pages' templates, changed as a person changes
// it: each enables Apply ("適用"), which then stores the change and is disabled again.
// A button of a page that the table does not name fails the test, and so does a control
// that no form of the entry lets a person change. The fields run on a stage palette
// entry without an inheritance source, the "継承" boxes on one that inherits from the
// common palette.
TEST_F(DataWindowFields, EveryFieldEnablesApply) {
  Rebuild(true);
  UiSetModalScript(&AnswerPageDialog);
  struct sSheet {
    const char* name;
    int kind;
    int sheet;
  } sheets[] = {{"block", LAYER_BLOCK, EDSHEET_BLOCK},
                {"character", LAYER_CHARA, EDSHEET_CHARA},
                {"item", LAYER_ITEM, EDSHEET_ITEM}};
  for (const bool boxes : {false, true}) {
    for (const int form : {0, 1}) {
      for (const sSheet& s : sheets) {
        const std::vector<WORD>& pages = EditorSheetPages(s.sheet);
        for (size_t p = 0; p < pages.size(); ++p) {
          SCOPED_TRACE(std::string(s.name) + (boxes ? " boxes" : " fields") + " form " + std::to_string(form));
          PrepareEntry(s.kind, boxes ? INHERIT_COMMON : INHERIT_NONE, form);
          if (s.kind == LAYER_CHARA) EditConfig.m_nCharaSheetPage = static_cast<int32_t>(p);
          if (s.kind == LAYER_ITEM) EditConfig.m_nItemSheetPage = static_cast<int32_t>(p);
          HWND sheet = nullptr, apply = nullptr;
          ASSERT_NO_FATAL_FAILURE(Open([&] { return EntrySheet(s.kind, PLTSCOPE_STAGE); }, sheet, apply));
          ChangeEveryField(sheet, apply, pages[p], boxes);
          SendMessageA(sheet, PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
          Pump();
        }
      }
    }
  }
  for (const sControl& control : disabled_) {
    EXPECT_TRUE(changed_.contains(control))
        << "control " << control.second << " of page " << control.first << " was never enabled";
  }
  UiSetModalScript(nullptr);
  EXPECT_EQ(UiTakeModalScriptFailures(), std::vector<std::string>{});
}

// The choosers of every other sheet with Apply, read from its pages' templates: each
// "参照" (a file chosen in the project folder) and each "一覧" (a chip picked) that writes
// the person's choice into a field enables Apply.
TEST_F(SheetApply, EveryChooserOfTheSheetsEnablesApply) {
  Rebuild(true);
  char here[MAX_PATH] = {};
  ASSERT_GT(GetCurrentDirectoryA(MAX_PATH, here), 0u);
  UiSetFileDialogScript([&here](const OPENFILENAMEA&, bool) { return FileDialogAnswer{true, here, {"chosen.dat"}}; });
  UiSetModalScript(&AnswerPageDialog);
  struct sSheet {
    const char* name;
    int sheet;
    std::function<HWND()> open;
  } sheets[] = {
      {"system", EDSHEET_SYSTEM, [this] { return Command(IDM_SYSTEM, &cStageEditWnd::m_lpSystemSheet); }},
      {"database", EDSHEET_DATABASE, [this] { return Command(IDM_DATABASE, &cStageEditWnd::m_lpDbSheet); }},
      {"stage settings", EDSHEET_STAGE_SETTINGS,
       [this] { return Command(IDM_STAGE_SETTINGS, &cStageEditWnd::m_lpStageSettingsSheet); }},
      {"project options", EDSHEET_PROJECT_OPTIONS,
       [this] { return Command(IDM_PROJECT_OPTIONS, &cStageEditWnd::m_lpPrjOptionSheet); }},
  };
  int pressed = 0;
  for (const sSheet& s : sheets) {
    const std::vector<WORD>& pages = EditorSheetPages(s.sheet);
    for (size_t p = 0; p < pages.size(); ++p) {
      const UiDialogTemplate* t = UiFindDialogTemplate(nullptr, MAKEINTRESOURCEA(pages[p]));
      ASSERT_NE(t, nullptr);
      for (WORD i = 0; i < t->itemCount; ++i) {
        const UiDialogItem& item = t->items[i];
        const std::string text = item.text ? item.text : "";
        if (FieldOf(item) != eField::Push || (text != "参照" && text != "一覧")) continue;
        const std::string what =
            std::string(s.name) + " page " + std::to_string(pages[p]) + " button " + std::to_string(item.id) + ": ";
        HWND sheet = nullptr, apply = nullptr;
        ASSERT_NO_FATAL_FAILURE(Open(s.open, sheet, apply));
        SendMessageA(sheet, PSM_SETCURSEL, p, 0);
        Pump();
        const HWND page = reinterpret_cast<HWND>(SendMessageA(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
        const HWND button = GetDlgItem(page, item.id);
        if (button && IsWindowEnabled(button)) {
          ++pressed;
          EXPECT_FALSE(IsWindowEnabled(apply)) << what << "Apply enabled before the choice";
          SendMessageA(button, BM_CLICK, 0, 0);
          Pump();
          EXPECT_TRUE(IsWindowEnabled(apply)) << what << "Apply stayed disabled";
        } else {
          ADD_FAILURE() << what << "cannot be pressed here";
        }
        SendMessageA(sheet, PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
        Pump();
      }
    }
  }
  EXPECT_GT(pressed, 0);
  UiSetModalScript(nullptr);
  UiSetFileDialogScript(nullptr);
  EXPECT_EQ(UiTakeModalScriptFailures(), std::vector<std::string>{});
}

}  // namespace
}  // namespace sheet_apply_test
