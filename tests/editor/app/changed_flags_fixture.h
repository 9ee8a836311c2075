// The editor headless on a fixture project with its stage open, for the tables of the
// changed flags: what a save of the stage, of the common palette and of the world map
// would write, taken before and after a command, beside the three flags that say whether
// each differs from its file; the modal loops the commands open answered by the row.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "data/global/globals.h"
#include "data/palette/inherit.h"
#include "data/paths/paths.h"
#include "data/stage/stage.h"
#include "data/stage/stage_context.h"
#include "editor/app/stage_files.h"
#include "editor/services/edmisc.h"
#include "editor/services/stage_editor.h"
#include "editor/world_map/world_map_editor.h"
#include "editor/world_map/world_map_wnd.h"
#include "platform/core/files.h"
#include "platform/ui/dialog.h"
#include "platform/ui/filedlg.h"
#include "platform/ui/menu.h"
#include "platform/ui/modal_script.h"
#include "resources/editor_app_ids.h"
#include "runtime/base/record_bytes.h"
#include "stage_wnd_fixture.h"
#include "support/temp_folder.h"

namespace changed_flags_fixture {

using stage_wnd_fixture::Pump;

inline constexpr char kStageFile[] = "data\\stg4\\Default.stg4_691";
inline constexpr char kStageHost[] = "data/stg4/Default.stg4_691";
inline constexpr char kCommonHost[] = "data/CommonPalette.cplt4";
inline constexpr char kMapHost[] = "data/WorldMap.dat";

// The documents, as bits of a mask.
constexpr int kStage = 1, kCommon = 2, kMap = 4;

// What a save of each document writes now (taken from copies: a save checks what it
// writes first).
struct sDocs {
  std::vector<uint8_t> stage, common, map;
};

inline sDocs Docs() {
  cStage stage(g_Stage);
  cCommonPalette common = g_CommonPalette;
  cWorldMap map(g_WorldMap);
  return {RecordBytes(stage), RecordBytes(common), RecordBytes(map)};
}

// The documents whose bytes differ.
inline int Differing(const sDocs& a, const sDocs& b) {
  return (a.stage != b.stage ? kStage : 0) | (a.common != b.common ? kCommon : 0) | (a.map != b.map ? kMap : 0);
}

// The documents whose flag says they differ from their files.
inline int Flags() {
  return (g_StageEditor.m_bStageChanged ? kStage : 0) | (g_StageEditor.m_bCommonChanged ? kCommon : 0) |
         (bWorldMapChanged ? kMap : 0);
}

inline void ClearFlags() {
  g_StageEditor.m_bStageChanged = 0;
  g_StageEditor.m_bCommonChanged = 0;
  bWorldMapChanged = 0;
}

inline std::string Names(int docs) {
  std::string out;
  if (docs & kStage) out += " stage";
  if (docs & kCommon) out += " common";
  if (docs & kMap) out += " map";
  return out.empty() ? " none" : out;
}

// The ids of a menu's items (not its popups and separators) and of an accelerator table's
// keys, from the resources.
inline std::set<WORD> MenuIds(WORD menu) {
  std::set<WORD> ids;
  const UiMenuTemplate* t = UiFindMenuTemplate(nullptr, MAKEINTRESOURCEA(menu));
  EXPECT_NE(t, nullptr) << menu;
  for (WORD i = 0; t && i < t->itemCount; ++i) {
    if (!(t->items[i].flags & (MF_POPUP | MF_SEPARATOR))) ids.insert(t->items[i].id);
  }
  return ids;
}

inline std::set<WORD> AccelIds(WORD table) {
  std::set<WORD> ids;
  const UiAccelTemplate* t = UiFindAccelTemplate(nullptr, MAKEINTRESOURCEA(table));
  EXPECT_NE(t, nullptr) << table;
  for (WORD i = 0; t && i < t->entryCount; ++i) ids.insert(t->entries[i].cmd);
  return ids;
}

// The commands of a tool bar's buttons.
inline std::set<WORD> ToolBarIds(HWND bar) {
  std::set<WORD> ids;
  const auto count = static_cast<int>(SendMessageA(bar, TB_BUTTONCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    TBBUTTON b{};
    if (SendMessageA(bar, TB_GETBUTTON, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&b)) && b.idCommand) {
      ids.insert(static_cast<WORD>(b.idCommand));
    }
  }
  return ids;
}

class cChangedFlags : public stage_wnd_fixture::cStageWndFixture {
 protected:
  void SetUp() override {
    cStageWndFixture::SetUp();
    if (HasFatalFailure()) return;
    g_WorldMapEditor.m_FreeMemory = [] { return uint64_t{1} << 40; };
    UiSetModalScript([this](UiModalLoop& loop) { return Answer(loop); });
    UiSetFileDialogScript([this](const OPENFILENAMEA&, bool) { return chosen_; });
    ASSERT_NO_FATAL_FAILURE(OpenStage());
    ASSERT_NO_FATAL_FAILURE(FillStage());
  }
  // The scripts answer for this test alone: a box of the next test's must not reach them.
  void TearDown() override {
    UiSetModalScript(nullptr);
    UiSetFileDialogScript(nullptr);
    cStageWndFixture::TearDown();
  }
  // The fixture's files: four entries of each kind in each palette, each of its own
  // graphic, the stage's first two entries inheriting every field from the common
  // palette's; on the stage blocks, the player, a computer character and items, most
  // inheriting from the stage palette's first entries, a block and an item of their own.
  void FillStage() {
    const sPaletteContext ctx = StageContext(g_Stage);
    FillPalettes(g_CommonPalette.m_vBlock, g_Stage.m_vBlockPalette, ctx);
    FillPalettes(g_CommonPalette.m_vChara, g_Stage.m_vCharaPalette, ctx);
    FillPalettes(g_CommonPalette.m_vItem, g_Stage.m_vItemPalette, ctx);
    for (int x = 0; x < 6; ++x) {
      g_Stage.m_vBlock.Set(static_cast<size_t>(g_Stage.CellIndex(x, 8)),
                           Inheriting(g_Stage.m_vBlockPalette, 1 + x % 2));
    }
    cEdChara player;
    player.m_sGraphic = 1;
    player.m_cControl = 0;
    g_Stage.SetCharaCellXY(1, 7, player);
    cEdChara enemy = Inheriting(g_Stage.m_vCharaPalette, 1);
    enemy.m_cControl = 1;
    g_Stage.SetCharaCellXY(4, 7, enemy);
    g_Stage.m_vItem.Set(static_cast<size_t>(g_Stage.CellIndex(3, 7)), Inheriting(g_Stage.m_vItemPalette, 1));
    // A block and an item of their own.
    g_Stage.m_vBlock.Set(static_cast<size_t>(g_Stage.CellIndex(6, 8)), g_Stage.m_vBlockPalette[3]);
    g_Stage.m_vItem.Set(static_cast<size_t>(g_Stage.CellIndex(5, 7)), g_Stage.m_vItemPalette[3]);
    // Scroll limits within the settings' ranges, which an OK of the settings keeps.
    g_Stage.m_nScrollMaxX = g_Stage.m_nWidth - 1;
    g_Stage.m_nScrollMaxY = g_Stage.m_nHeight - 1;
    FillWorldMap();
    ASSERT_TRUE(WriteCommonPalette());
    ASSERT_EQ(g_WorldMap.Save(WORLD_MAP_FILE), 1);
    ASSERT_TRUE(WriteStageFile(g_Stage, kStageFile));
    files_ = {{kStageHost, {}}, {kCommonHost, {}}, {kMapHost, {}}};
    for (auto& [host, bytes] : files_) bytes = TempFolder::ReadBytes(host);
    ASSERT_NO_FATAL_FAILURE(OpenStage());
  }
  // The world map: a chip of the second kind on the first row's first cells, two event
  // templates and an event placed at (2, 2).
  static void FillWorldMap() {
    for (int x = 0; x < 4; ++x) g_WorldMap.m_vCell[static_cast<size_t>(x)] = 1;
    g_WorldMap.m_vTemplate.clear();
    for (const char* name : {"t1", "t2"}) {
      cWorldEvent event;
      event.m_strName = name;
      g_WorldMap.m_vTemplate.push_back(event);
    }
    cWorldEvent placed;
    placed.m_strName = "placed";
    g_WorldMap.SetEventAt(placed, 2, 2);
  }
  template <class T>
  static void FillPalettes(V<T>& common, V<T>& stage, const sPaletteContext& ctx) {
    common.resize(4);
    stage.resize(4);
    for (size_t i = 1; i < 4; ++i) {
      common[i] = T();
      common[i].m_strName.Format("c%d", static_cast<int>(i));
      common[i].m_sGraphic = static_cast<int16_t>(i + 1);
      stage[i] = T();
      stage[i].m_strName.Format("s%d", static_cast<int>(i));
      stage[i].m_sGraphic = static_cast<int16_t>(i + 4);
    }
    for (size_t i = 1; i < 3; ++i) stage[i].SetInherit(INHERIT_COMMON, static_cast<int>(i), AllGroups<T>(), ctx);
  }
  template <class T>
  static V<uint8_t> AllGroups() {
    V<uint8_t> flags;
    flags.assign(T::kGroups, 1);
    return flags;
  }
  // A cell of the stage palette's entry, inheriting every field from it.
  template <class T>
  static T Inheriting(const V<T>& palette, int index) {
    T cell = palette[static_cast<size_t>(index)];
    cell.SetInherit(INHERIT_STAGE, index, AllGroups<T>(), StageContext(g_Stage));
    return cell;
  }
  // The loops the commands open: a dialog by the row's hand for its template, a box by the
  // next answer given (Yes, or OK, when none is), a popup menu by the pick given. Every
  // box is noted.
  bool Answer(UiModalLoop& loop) {
    switch (loop.kind) {
      case UiModalKind::MessageBox: {
        char text[512] = {};
        GetWindowTextA(loop.window, text, sizeof text);
        boxes_.push_back(text);
        int answer = GetDlgItem(loop.window, IDYES) ? IDYES : IDOK;
        if (!answers_.empty()) {
          answer = answers_.front();
          answers_.pop_front();
        }
        UiModalPress(loop.window, answer);
        return true;
      }
      case UiModalKind::Dialog: {
        const auto hand = hands_.find(loop.templateId);
        if (hand == hands_.end()) return false;
        hand->second(loop.window);
        return true;
      }
      case UiModalKind::PopupMenu:
        loop.pick = pick_;
        return true;
      default:
        return false;
    }
  }
  // A file of the project chosen in the next file dialog (a Windows path relative to the
  // project folder); none: the dialog cancelled.
  void Choose(const std::string& folder, const std::string& name) {
    char here[MAX_PATH] = {};
    GetCurrentDirectoryA(MAX_PATH, here);
    chosen_ = FileDialogAnswer{true, std::string(here) + "\\" + folder, {name}};
  }
  void ChooseNothing() { chosen_ = FileDialogAnswer{}; }
  // The fixture's stage opened as a person opens it (the window made again), with the
  // flags of a document that matches its file.
  void OpenStage() {
    // What the last row changed is dropped, never saved over the file by the question.
    ClearFlags();
    if (Stage() && Stage()->m_lpWorldMap && Stage()->m_lpWorldMap->m_hWnd) {
      SendMessageA(Stage()->m_lpWorldMap->m_hWnd, WM_CLOSE, 0, 0);
      Pump();
    }
    answers_.clear();
    hands_.clear();
    // The files as the fixture wrote them (a row may have saved over them), the common
    // palette and the world map read again.
    for (const auto& [host, bytes] : files_) TempFolder::WriteBytes(host, bytes);
    if (!files_.empty()) {
      ASSERT_EQ(g_CommonPalette.Load(g_strCommonPaletteFile.c_str()), 1);
      g_CommonPalette.Validate(StageContext(g_Stage));
      ASSERT_EQ(g_WorldMap.Load(WORLD_MAP_FILE), 1);
    }
    Choose("data\\stg4", "Default.stg4_691");
    SendMessageA(Stage()->m_hWnd, WM_COMMAND, IDM_STAGE_OPEN, 0);
    Pump();
    ASSERT_NE(Stage(), nullptr);
    ASSERT_EQ(g_StageEditor.m_bOpen, 1);
    ClearFlags();
    hands_.clear();
    answers_.clear();
    boxes_.clear();
  }
  void Command(HWND window, WORD id) {
    SendMessageA(window, WM_COMMAND, id, 0);
    Pump();
  }

  std::map<WORD, std::function<void(HWND dialog)>> hands_;
  std::deque<int> answers_;
  std::vector<std::string> boxes_;
  UINT pick_ = 0;
  FileDialogAnswer chosen_;
  std::map<std::string, std::vector<unsigned char>> files_;
};

}  // namespace changed_flags_fixture
