#include "editor/app/program_parts.h"

#include "data/global/globals.h"
#include "editor/app/editorapp.h"
#include "editor/app/startup.h"
#include "editor/app/testplay.h"
#include "editor/data_windows/block_data.h"
#include "editor/data_windows/chara_data.h"
#include "editor/data_windows/item_data.h"
#include "editor/data_windows/palette_move_dlg.h"
#include "editor/data_windows/stage_settings_sheet.h"
#include "editor/database/db_anime_pattern_dlg.h"
#include "editor/database/db_effect_frame_dlg.h"
#include "editor/database/db_sword_frame_dlg.h"
#include "editor/flows/flow_dialogs.h"
#include "editor/pages/page_engine.h"
#include "editor/services/dialog_registry.h"
#include "editor/services/fillers.h"
#include "editor/services/list_text.h"
#include "editor/services/mciplayer.h"
#include "editor/world_map/world_event_dlg.h"
#include "platform/ui/dialog.h"
#include "resources/editor_app_ids.h"
#include "runtime/base/mainwnd.h"
#include "runtime/wnd/dlg.h"

extern const UiResourceModule g_resEditor;

namespace {

// The data window of each palette kind (0 blocks, 1 charas, 2 items).
constexpr DataWindowMaker kDataWindowMakers[3] = {&MakeBlockDataWindow, &MakeCharaDataWindow, &MakeItemDataWindow};

}  // namespace

void cEditorProgramParts::Install() {
  UiRegisterResources(nullptr, &g_resEditor);
  InstallWindowLayerCalls();
  // The dialogs' own scroll bars carry the ids of the stage window's (the world map
  // window's have the same).
  SetDlgScrollBarIds(IDC_STAGE_HSCROLL, IDC_STAGE_VSCROLL);
  SetFaultCloseReaction(eFaultClose::Keep);
  SetCloseOnMissingCtrlId(0);
  // A page's binding fault is in the report; the page goes on without that binding.
  SetPageBindingFaultHandler([](const char*) {});
  // The dialogs that the record lists and the palette windows open through the registry,
  // and the data windows that the palette windows make, one maker for each kind whose
  // window is written (SetDataWindowMaker); a kind without one opens nothing.
  SetListDialogRunner(&DialogRegistry());
  RegisterDataWindowDialogs();
  RegisterStageSettingsDialogs();
  RegisterWorldMapDialogs();
  RegisterFlowDialogs();
  RegisterSwordFrameDialog();
  RegisterEffectFrameDialog();
  RegisterAnimePatternDialog();
  for (int kind = 0; kind < 3; ++kind) SetDataWindowMaker(kind, kDataWindowMakers[kind]);
  // The rows' object names are those of the data window open.
  CurrentListTextSource() = GlobalListTextSource();
  SetComboSoundSource(&g_Database.m_vSound, &g_MciPlayer);
  SetMusicPlayer(&EditorMusicPlayer());
  SetPaletteHost(&m_Shell);
  g_StageEditor.SetView(&m_Shell);
  SetEditorShell(&m_Shell);
  // A test play clears the active flag, so that the loop waits while the game runs.
  EditorTestPlay().m_lpAppActive = &bAppActive;
}

void cEditorProgramParts::Uninstall() {
  EditorTestPlay().m_lpAppActive = nullptr;
  SetEditorShell(nullptr);
  g_StageEditor.SetView(nullptr);
  SetPaletteHost(nullptr);
  SetComboSoundSource(nullptr, nullptr);
  SetMusicPlayer(nullptr);
  for (int kind = 0; kind < 3; ++kind) SetDataWindowMaker(kind, nullptr);
  SetListDialogRunner(nullptr);
  SetPageBindingFaultHandler(nullptr);
}
