// The editor program's wiring: every seam it has holds the program's own part after Wire
// and the editor's services, none is left at its empty default, Unwire takes back what
// outlives a run; and a sound preview is heard through the audio output it wires (SDL's
// file-writing driver stands for the device).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "editor/app/editorapp.h"
#include "editor/app/program/editorprogram.h"
#include "editor/app/startup.h"
#include "editor/app/testplay.h"
#include "editor/services/dialog_registry.h"
#include "editor/services/list_text.h"
#include "editor/services/mciplayer.h"
#include "platform/core/msgbox.h"
#include "platform/host/host_sdl.h"
#include "platform/host/sdl_audio.h"
#include "platform/ui/dialog.h"
#include "runtime/base/mainwnd.h"
#include "support/temp_folder.h"
#include "tools/make_project/project_maker.h"

namespace fs = std::filesystem;

namespace {

TEST(EditorProgramSeams, WireAndTheServicesLeaveNoSeamAtItsDefault) {
  cEditorProgram program;
  program.Wire();
  const sEditorParts& parts = program.Parts();
  EXPECT_EQ(parts.lpOpenAudio, &SdlAudioOpen);
  EXPECT_EQ(parts.lpCloseAudio, &SdlAudioClose);
  EXPECT_TRUE(static_cast<bool>(parts.onFrameCreated));
  EXPECT_TRUE(static_cast<bool>(parts.onEnd));
  const MessageBoxHandler box = GetPersonMessageBox();
  using BoxFn = int (*)(HWND, const char*, const char*, UINT);
  ASSERT_NE(box.target<BoxFn>(), nullptr);
  EXPECT_EQ(*box.target<BoxFn>(), &HostSdlMessageBox);

  InstallEditorServices();
  EXPECT_EQ(GetFaultCloseReaction(), eFaultClose::Keep);
  const cListTextSource& rows = CurrentListTextSource();
  for (const void* list : {static_cast<const void*>(rows.m_pDatabase), static_cast<const void*>(rows.m_pCommonVal),
                           static_cast<const void*>(rows.m_pStageVal), static_cast<const void*>(rows.m_pCommonBlock),
                           static_cast<const void*>(rows.m_pStageBlock), static_cast<const void*>(rows.m_pCommonChara),
                           static_cast<const void*>(rows.m_pStageChara), static_cast<const void*>(rows.m_pCommonItem),
                           static_cast<const void*>(rows.m_pStageItem)}) {
    EXPECT_NE(list, nullptr);
  }
  // The move dialog that the palette windows open through the registry.
  EXPECT_TRUE(DialogRegistry().IsRegistered(138));
  // A test play reaches the loop's active flag.
  EXPECT_EQ(EditorTestPlay().m_lpAppActive, &bAppActive);
  // The program's resources: its icon and the stage window's template.
  EXPECT_NE(UiFindIconTemplate(nullptr, MAKEINTRESOURCEA(103)), nullptr);
  EXPECT_NE(UiFindDialogTemplate(nullptr, MAKEINTRESOURCEA(104)), nullptr);

  program.Unwire();
  EXPECT_FALSE(static_cast<bool>(GetPersonMessageBox()));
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
  ASSERT_EQ(1, MakeProject(&error)) << error;
  std::string wav;
  for (const auto& entry : fs::directory_iterator("wave")) {
    if (entry.path().extension() == ".wav") wav = "wave\\" + entry.path().filename().string();
  }
  ASSERT_FALSE(wav.empty()) << "the project has no sound";
  const fs::path heard = folder.Path() / "heard.raw";
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", heard.c_str(), 1);
  cEditorProgram program;
  program.Wire();
  ASSERT_TRUE(program.Parts().lpOpenAudio());
  ASSERT_TRUE(StartEditorSound());
  char path[MAX_PATH] = {};
  wav.copy(path, sizeof path - 1);
  EXPECT_EQ(cMciPlayer::PlayFile(nullptr, &g_MciPlayer, 0, path, 0), 1) << wav;
  // The device writes its buffers as it plays them: wait for the sound, with a deadline.
  bool sound = false;
  for (int i = 0; i < 200 && !sound; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    sound = Heard(heard);
  }
  EXPECT_TRUE(sound) << wav << " left only silence";
  ReleaseEditorSound();
  program.Parts().lpCloseAudio();
  program.Unwire();
  unsetenv("SDL_DISKAUDIOFILE");
  unsetenv("SDL_AUDIODRIVER");
}

}  // namespace
