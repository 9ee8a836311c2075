// The editor program's wiring: every seam it has holds the program's own part after Wire,
// none is left at its empty default, Unwire takes back what points into the program; and a
// sound preview is heard through the audio output it wires (SDL's file-writing driver
// stands for the device).
#include <gtest/gtest.h>
#include <signal.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "data/global/globals.h"
#include "editor/app/editorapp.h"
#include "editor/app/program/editorprogram.h"
#include "editor/app/startup.h"
#include "editor/app/testplay.h"
#include "editor/data_windows/block_data.h"
#include "editor/data_windows/chara_data.h"
#include "editor/data_windows/item_data.h"
#include "editor/data_windows/palette_wnd.h"
#include "editor/database/db_sheet.h"
#include "editor/pages/page_engine.h"
#include "editor/services/dialog_registry.h"
#include "editor/services/editor_shell.h"
#include "editor/services/fillers.h"
#include "editor/services/list_text.h"
#include "editor/services/mciplayer.h"
#include "editor/services/music_test.h"
#include "editor/services/stage_editor.h"
#include "platform/core/msgbox.h"
#include "platform/host/host_sdl.h"
#include "platform/host/sdl_audio.h"
#include "platform/ui/dialog.h"
#include "resources/editor_app_ids.h"
#include "resources/editor_data_windows_ids.h"
#include "resources/editor_database_ids.h"
#include "resources/editor_flows_ids.h"
#include "runtime/base/mainwnd.h"
#include "runtime/draw/ddwin.h"
#include "runtime/wnd/dlg.h"
#include "support/made_project.h"
#include "support/scoped_env.h"
#include "support/temp_folder.h"
#include "support/wait_until.h"

namespace fs = std::filesystem;

namespace {

TEST(EditorProgramSeams, WireLeavesNoSeamAtItsDefault) {
  cEditorProgram program;
  signal(SIGXFSZ, SIG_DFL);
  program.Wire();
  // A write past the file-size limit fails (as on a full disk) instead of ending the editor.
  EXPECT_EQ(signal(SIGXFSZ, SIG_IGN), SIG_IGN);
  // The host: the audio output (its device sleeping while nothing sounds), the person's
  // boxes, the window behind the frame.
  const sEditorParts& parts = program.Parts();
  EXPECT_EQ(parts.lpOpenAudio, &SdlAudioOpenOnDemand);
  EXPECT_EQ(parts.lpCloseAudio, &SdlAudioClose);
  EXPECT_TRUE(static_cast<bool>(parts.onFrameCreated));
  EXPECT_TRUE(static_cast<bool>(parts.onEnd));
  const MessageBoxHandler box = GetPersonMessageBox();
  using BoxFn = int (*)(HWND, const char*, const char*, UINT);
  ASSERT_NE(box.target<BoxFn>(), nullptr);
  EXPECT_EQ(*box.target<BoxFn>(), &HostSdlMessageBox);

  // The program's resources: its icon and the stage window's template.
  EXPECT_NE(UiFindIconTemplate(nullptr, MAKEINTRESOURCEA(IDI_EDITOR)), nullptr);
  EXPECT_NE(UiFindDialogTemplate(nullptr, MAKEINTRESOURCEA(IDD_STAGE)), nullptr);
  // The window layer's calls of the drawing layer: a window's client area is its own, not
  // the stand-in's whole screen.
  HWND probe = CreateWindowExA(0, "Static", "", WS_POPUP, 30, 40, 100, 50, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(probe, nullptr);
  RECT client{};
  ASSERT_TRUE(DDGetClientRectOnScreen(probe, &client));
  EXPECT_EQ(client.left, 30);
  EXPECT_EQ(client.bottom - client.top, 50);
  DestroyWindow(probe);
  // The window base's choices.
  EXPECT_EQ(GetDlgScrollBarId(false), 1008);
  EXPECT_EQ(GetDlgScrollBarId(true), 1009);
  EXPECT_EQ(GetFaultCloseReaction(), eFaultClose::Keep);
  EXPECT_EQ(GetCloseOnMissingCtrlId(), 0);

  // The record lists open their dialogs through the registry, where the move dialog that
  // the palette windows open, the item effect chooser of the effect list, the condition
  // dialog of the condition lists and the sword frame dialog of the database window's frame
  // list are registered.
  EXPECT_EQ(GetListDialogRunner(), &DialogRegistry());
  EXPECT_TRUE(DialogRegistry().IsRegistered(IDD_PALETTE_MOVE));
  EXPECT_TRUE(DialogRegistry().IsRegistered(IDD_ITEM_EFFECT_CHOOSER));
  EXPECT_TRUE(DialogRegistry().IsRegistered(IDD_DB_SWORD_FRAME));
  for (WORD flowDialog : {IDD_COND_EDIT, IDD_KEY_COND, IDD_CMD_EDIT}) {
    EXPECT_TRUE(DialogRegistry().IsRegistered(flowDialog)) << flowDialog;
  }
  // The data windows of blocks and items are written: the program's parts install their
  // makers. A kind's maker, once its window is written, is installed there and its row here
  // set.
  const DataWindowMaker kDataWindowMakers[3] = {&MakeBlockDataWindow, &MakeCharaDataWindow, &MakeItemDataWindow};
  for (int kind = 0; kind < 3; ++kind) {
    EXPECT_EQ(GetDataWindowMaker(kind), kDataWindowMakers[kind]) << "data window " << kind;
  }
  // The row texts read the program's global project data.
  const cListTextSource& rows = CurrentListTextSource();
  for (const void* list : {static_cast<const void*>(rows.m_pDatabase), static_cast<const void*>(rows.m_pCommonVal),
                           static_cast<const void*>(rows.m_pStageVal), static_cast<const void*>(rows.m_pCommonBlock),
                           static_cast<const void*>(rows.m_pStageBlock), static_cast<const void*>(rows.m_pCommonChara),
                           static_cast<const void*>(rows.m_pStageChara), static_cast<const void*>(rows.m_pCommonItem),
                           static_cast<const void*>(rows.m_pStageItem)}) {
    EXPECT_NE(list, nullptr);
  }
  // The condition rows name their subjects after the data window open.
  EXPECT_EQ(rows.m_pObjectNames, nullptr);
  EXPECT_EQ(rows.m_lpObjectNamesOf, &DataWindowObjectNames);
  // The sound combo boxes preview the database's sounds through the editor's MCI player.
  EXPECT_EQ(GetComboSounds(), &g_Database.m_vSound);
  EXPECT_EQ(GetComboSoundPlayer(), &g_MciPlayer);
  // The pages' music tests play through the editor's music manager.
  EXPECT_EQ(GetMusicPlayer(), &EditorMusicPlayer());
  // The database window's object is the program's own allocation (the stage window's
  // tests replace it by one that fails).
  EXPECT_EQ(GetDbSheetMaker(), &NewDbSheet);
  // The program's shell between the windows below it and the stage editing window.
  cProgramShell* shell = &program.Program().Shell();
  EXPECT_EQ(GetPaletteHost(), shell);
  EXPECT_EQ(g_StageEditor.View(), shell);
  EXPECT_EQ(GetEditorShell(), shell);
  // A test play reaches the loop's active flag.
  EXPECT_EQ(EditorTestPlay().m_lpAppActive, &bAppActive);
  // A page's binding fault is logged and the page goes on without the binding: the
  // program's handler stands in for the fatal default.
  PageBindingFaultHandler faults = SetPageBindingFaultHandler(nullptr);
  EXPECT_TRUE(static_cast<bool>(faults));
  SetPageBindingFaultHandler(faults);

  program.Unwire();
  faults = SetPageBindingFaultHandler(nullptr);
  EXPECT_FALSE(static_cast<bool>(faults));
  EXPECT_FALSE(static_cast<bool>(GetPersonMessageBox()));
  for (int kind = 0; kind < 3; ++kind) EXPECT_EQ(GetDataWindowMaker(kind), nullptr) << "data window " << kind;
  for (const void* seam : {static_cast<const void*>(GetPaletteHost()), static_cast<const void*>(g_StageEditor.View()),
                           static_cast<const void*>(GetEditorShell()), static_cast<const void*>(GetComboSoundPlayer()),
                           static_cast<const void*>(GetMusicPlayer()), static_cast<const void*>(GetListDialogRunner()),
                           static_cast<const void*>(EditorTestPlay().m_lpAppActive)}) {
    EXPECT_EQ(seam, nullptr);
  }
}

// Whether the written sound holds anything but silence (float or 16-bit samples).
bool Heard(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return bytes.find_first_not_of('\0') != std::string::npos;
}

TEST(EditorProgramSound, AWavPreviewIsHeardThroughTheProgramsAudioOutput) {
  TempFolder folder;
  std::string error;
  ASSERT_EQ(1, MakeTestProject(&error)) << error;
  std::string wav;
  for (const auto& entry : fs::directory_iterator("wave")) {
    if (entry.path().extension() == ".wav") wav = "wave\\" + entry.path().filename().string();
  }
  ASSERT_FALSE(wav.empty()) << "the project has no sound";
  const fs::path heard = folder.Path() / "heard.raw";
  ScopedEnv driver("SDL_AUDIODRIVER", "disk");
  ScopedEnv output("SDL_DISKAUDIOFILE", heard.c_str());
  cEditorProgram program;
  program.Wire();
  ASSERT_TRUE(program.Parts().lpOpenAudio());
  ASSERT_TRUE(StartEditorSound());
  char path[MAX_PATH] = {};
  wav.copy(path, sizeof path - 1);
  EXPECT_EQ(cMciPlayer::PlayFile(nullptr, &g_MciPlayer, 0, path, 0), 1) << wav;
  // The device writes its buffers as it plays them: wait for the sound, with a deadline.
  EXPECT_TRUE(WaitUntil(kWaitDeadlineMs, [&] { return Heard(heard); })) << wav << " left only silence";
  ReleaseEditorSound();
  program.Parts().lpCloseAudio();
  program.Unwire();
}

}  // namespace
