// Loading a project into the editor: a whole project, each missing file with its message,
// the default stage taken from "default\", the composed preview sheets and the re-opened
// stage.
#include "editor/app/project_load.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "data/global/globals.h"
#include "data/paths/paths.h"
#include "editor/services/stage_editor.h"
#include "platform/core/msgbox.h"
#include "support/made_project.h"
#include "support/scoped_echo.h"
#include "support/temp_folder.h"
#include "support/without_waiting.h"
#include "testbed/bmp_file.h"

namespace fs = std::filesystem;

namespace {

constexpr char kMissing[] =
    " の読み込みに失敗しました！\nこのファイルが存在しない場合は「default」フォルダから「data」フォルダへ同名のファイ"
    "ルをコピーして下さい。";

// One project made for the whole suite; each test works on its own copy.
const fs::path& TemplateProject() {
  static TempFolder folder(TempFolder::Stay);
  static bool made = InFolder(folder.Path(), [] {
    std::string error;
    return MakeTestProject(&error) == 1;
  });
  EXPECT_TRUE(made);
  return folder.Path();
}

std::vector<std::string> Texts() {
  std::vector<std::string> texts;
  for (const RecordedMessageBox& box : GetRecordedMessageBoxes()) texts.push_back(box.text);
  return texts;
}

class ProjectLoadTest : public ::testing::Test {
 protected:
  ScopedMessageBoxEcho quietBoxes_{false};
  TempFolder folder;
  void SetUp() override {
    fs::copy(TemplateProject(), fs::current_path(), fs::copy_options::recursive);
    SetDataVersion(DATA_VERSION, 0);
    g_Stage.SetDefault();
    ClearRecordedMessageBoxes();
  }
  void TearDown() override {
    ReleaseProjectBitmaps();
    ClearRecordedMessageBoxes();
  }
  // A fresh copy of the project in a folder of this name, as the current folder.
  void EnterCopy(const std::string& name) {
    const fs::path project = folder.Path() / name;
    fs::create_directories(project);
    fs::copy(TemplateProject(), project, fs::copy_options::recursive);
    fs::current_path(project);
  }
};

TEST_F(ProjectLoadTest, WholeProjectLoadsWithoutMessages) {
  ASSERT_FALSE(g_Stage.m_vBack.empty());
  g_Stage.m_vBack[0].m_strBmpFile.Set("");  // no background: bitmap 0 stays empty, silently
  OpenStage().bOpen = 1;
  ASSERT_TRUE(LoadProject());
  EXPECT_TRUE(GetRecordedMessageBoxes().empty());
  EXPECT_EQ(nullptr, EditorBmp()[EDBMP_BACK].lpBits);
  for (int i = 1; i < EDITOR_BMP_COUNT; ++i) {
    if (i == EDBMP_WORLD_BACK && g_WorldMap.m_strBackImage.IsEmpty()) continue;
    EXPECT_NE(nullptr, EditorBmp()[i].lpBits) << "bitmap " << i;
  }
  for (int i = EDBMP_SHEET_BLOCK; i <= EDBMP_SHEET_MARK; ++i) {
    EXPECT_EQ(256, EditorBmp()[i].nWidth);
    EXPECT_EQ(480, EditorBmp()[i].nHeight);
  }
  EXPECT_EQ(0, OpenStage().bOpen);
  EXPECT_TRUE(OpenStage().strPath.IsEmpty());
}

// The setting stores red, green, blue; each reaches its own channel of the colour that
// 24-bit and 32-bit bitmaps are keyed with.
TEST_F(ProjectLoadTest, TransparentColourKeepsItsChannels) {
  cSystemData system;
  ASSERT_EQ(1, system.Load(g_strSystemFile.c_str()));
  system.m_byTransR = 200;
  system.m_byTransG = 100;
  system.m_byTransB = 50;
  ASSERT_EQ(1, system.Save(g_strSystemFile.c_str()));
  ASSERT_TRUE(LoadProject());
  EXPECT_EQ(200, g_TransColor.rgbRed);
  EXPECT_EQ(100, g_TransColor.rgbGreen);
  EXPECT_EQ(50, g_TransColor.rgbBlue);
  EXPECT_EQ(0, g_TransColor.rgbReserved);
}

// Every composed pixel is the source's, masked onto the cleared sheet: (sheet AND mask)
// OR image, on palette indices.
TEST_F(ProjectLoadTest, SheetsAreComposedFromTheirSources) {
  ASSERT_TRUE(LoadProject());
  const cBitmapDC* bmp = EditorBmp();
  auto at = [](const cBitmapDC& b, const BYTE* bits, int x, int y) {
    return bits[static_cast<size_t>(b.bm.bmWidthBytes) * static_cast<size_t>(y) + static_cast<size_t>(x)];
  };
  for (int i : {EDBMP_CHARA, EDBMP_ITEM, EDBMP_SHOT, EDBMP_SHEET_CHARA, EDBMP_SHEET_SHOT}) {
    ASSERT_EQ(8, bmp[i].bm.bmBitsPixel) << "bitmap " << i;
  }
  const cBitmapDC& shots = bmp[EDBMP_SHEET_SHOT];
  const BYTE background = at(shots, shots.lpBits, 0, 0);  // outside every cell
  struct Cell {
    int sheet, dx, dy, source, sx, sy, w, h;
  };
  const Cell cells[] = {
      {EDBMP_SHEET_SHOT, 8, 8, EDBMP_SHOT, 0, 0, 16, 16},  // shot 0
      {EDBMP_SHEET_SHOT, 8, 32 * 14 + 8, EDBMP_SHOT, 0, 16 * 14, 16, 16},
      {EDBMP_SHEET_SHOT, 40, 8, EDBMP_SHOT, 0, 16 * 15, 16, 16},  // k = 15: second column
      {EDBMP_SHEET_SHOT, 64 * 3 + 32 + 8, 32 * 14 + 8, EDBMP_SHOT, 96, 16 * 29, 16, 16},
      {EDBMP_SHEET_CHARA, 0, 0, EDBMP_CHARA, 0, 0, 32, 64},
      {EDBMP_SHEET_CHARA, 32 * 7, 0, EDBMP_CHARA + 14, 0, 0, 32, 64},
      {EDBMP_SHEET_ITEM, 32 * 3, 0, EDBMP_ITEM, 64 * 3, 0, 32, 64},
  };
  for (const Cell& c : cells) {
    const cBitmapDC& src = bmp[c.source];
    const cBitmapDC& dst = bmp[c.sheet];
    ASSERT_NE(nullptr, src.lpMaskBits);
    for (int y = 0; y < c.h; ++y) {
      for (int x = 0; x < c.w; ++x) {
        const BYTE want = static_cast<BYTE>((background & at(src, src.lpMaskBits, c.sx + x, c.sy + y)) |
                                            at(src, src.lpBits, c.sx + x, c.sy + y));
        ASSERT_EQ(want, at(dst, dst.lpBits, c.dx + x, c.dy + y))
            << "sheet " << c.sheet << " at " << c.dx + x << "," << c.dy + y;
      }
    }
  }
}

// Each file the load cannot do without, removed: its message, and the load stops. A
// missing background picture shows only the bitmap's own message and the load goes on.
TEST_F(ProjectLoadTest, MissingFilesAreNamed) {
  const std::string missing = kMissing;
  struct Row {
    const char* remove;
    bool loads;
    std::vector<std::string> texts;
  };
  const Row rows[] = {
      {"data/GValInfo.dat", false, {"data\\GValInfo.dat" + missing}},
      {"data/database/Anime.dat", false, {"data\\database\\Anime.dat" + missing}},
      {"data/database/Bgm.dat", false, {"data\\database\\Bgm.dat" + missing}},
      {"data/System.dat", false, {"data\\System.dat" + missing}},
      {"data/CommonPalette.cplt4", false, {"data\\CommonPalette.cplt4" + missing}},
      {"data/PrjOption.dat", false, {"data\\PrjOption.dat" + missing}},
      {"data/WorldMap.dat", false, {"data\\WorldMap.dat" + missing}},
      {"bmp/plt/Palette.bmp", false, {"パレットの生成に失敗！\nbmp\\plt\\Palette.bmp が見つかりません！"}},
      {"bmp/plt/Palette2.bmp", false, {"パレットの生成に失敗！\nbmp\\plt\\Palette2.bmp が見つかりません！"}},
      {"bmp/Mark.bmp", false, {"bmp\\Mark.bmp が読み込めません！", "bmp\\Mark.bmp が読み込めません！"}},
      {"bmp/Character8.bmp",
       false,
       {"bmp\\Character8.bmp が読み込めません！", "bmp\\Character8.bmp が読み込めません！"}},
      {"bmp/back/Sky.bmp", true, {"bmp\\back\\Sky.bmp が読み込めません！"}},
  };
  int n = 0;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.remove);
    EnterCopy("row" + std::to_string(n++));
    ASSERT_TRUE(fs::remove(row.remove));
    ClearRecordedMessageBoxes();
    // The stage's first background layer names a picture (the stage is opened later).
    g_Stage.m_vBack[0].m_strBmpFile.Set("bmp\\back\\Sky.bmp");
    EXPECT_EQ(row.loads, LoadProject());
    EXPECT_EQ(row.texts, Texts());
  }
}

// A project unpacked from an archive can hold a FIFO or a link to a device under a file's
// name: the file is refused at once with its message, as a missing one is, and a stage
// of that kind is not opened. Nothing waits for a writer or reads without end.
TEST_F(ProjectLoadTest, SpecialFilesInThePlaceOfProjectFilesAreRefusedAtOnce) {
  const std::string missing = kMissing;
  struct Row {
    const char* name;
    bool fifo;  // else a link to a device without end
    std::vector<std::string> texts;
  };
  const Row rows[] = {
      {"bmp/Block.bmp", true, {"bmp\\Block.bmp が読み込めません！", "bmp\\Block.bmp が読み込めません！"}},
      {"data/database/Anime.dat", true, {"data\\database\\Anime.dat" + missing}},
      {"data/System.dat", false, {"data\\System.dat" + missing}},
      {"bmp/Mark.bmp", false, {"bmp\\Mark.bmp が読み込めません！", "bmp\\Mark.bmp が読み込めません！"}},
  };
  int n = 0;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EnterCopy("special" + std::to_string(n++));
    ASSERT_TRUE(fs::remove(row.name));
    if (row.fifo) {
      ASSERT_EQ(0, mkfifo(row.name, 0600));
    } else {
      fs::create_symlink("/dev/zero", row.name);
    }
    ClearRecordedMessageBoxes();
    g_Stage.m_vBack[0].m_strBmpFile.Set("");
    EXPECT_FALSE(WithoutWaiting(row.name, [] { return LoadProject(); }));
    EXPECT_EQ(row.texts, Texts());
  }
  ASSERT_TRUE(fs::remove("data/stg4/Default.stg4_691"));
  ASSERT_EQ(0, mkfifo("data/stg4/Default.stg4_691", 0600));
  ClearRecordedMessageBoxes();
  EXPECT_FALSE(
      WithoutWaiting("data/stg4/Default.stg4_691", [] { return OpenLastStage(cStr("data\\stg4\\Default.stg4_691")); }));
  EXPECT_EQ(0, OpenStage().bOpen);
}

// With no default stage in "data\stg4\", the newest of "default\stg4\" is copied there
// under its own number; any default stage already in "data\stg4\" prevents the copy.
TEST_F(ProjectLoadTest, DefaultStageComesFromTheDefaultFolder) {
  const auto bytes = TempFolder::ReadBytes("default/stg4/Default.stg4_691");
  ASSERT_FALSE(bytes.empty());
  fs::remove("data/stg4/Default.stg4_691");
  fs::copy_file("default/stg4/Default.stg4_691", "default/stg4/Default.stg4_500");
  fs::remove("default/stg4/Default.stg4_691");
  ASSERT_TRUE(LoadProject());
  EXPECT_EQ(bytes, TempFolder::ReadBytes("data/stg4/Default.stg4_500"));

  fs::rename("data/stg4/Default.stg4_500", "data/stg4/Default.stg4_100");
  ASSERT_TRUE(LoadProject());
  EXPECT_FALSE(fs::exists("data/stg4/Default.stg4_500"));
}

TEST_F(ProjectLoadTest, LastStageReopensOrGivesAnEmptyStage) {
  ASSERT_TRUE(LoadProject());
  EXPECT_TRUE(OpenLastStage(cStr("data\\stg4\\Default.stg4_691")));
  EXPECT_EQ(1, OpenStage().bOpen);
  EXPECT_STREQ("data\\stg4\\Default.stg4_691", OpenStage().strPath.GetStr());

  for (const char* path : {"data\\stg4\\gone.stg4_691", ""}) {
    SCOPED_TRACE(path);
    g_Stage.SetSize(40, 20, 0, 0);
    EXPECT_FALSE(OpenLastStage(cStr(path)));
    EXPECT_EQ(0, OpenStage().bOpen);
    EXPECT_TRUE(OpenStage().strPath.IsEmpty());
    if (*path) {
      EXPECT_EQ(32, g_Stage.m_nWidth);
      EXPECT_EQ(32, g_Stage.m_nHeight);
    }
    // Whichever stage it is, its undo history is sized for it.
    ASSERT_GT(g_Stage.m_nUndoDepth, 0);
    EXPECT_EQ(static_cast<size_t>(g_Stage.m_nUndoDepth), g_StageEditor.m_Undo.vStep.size());
    EXPECT_EQ(static_cast<size_t>(g_Stage.m_nPitch * g_Stage.m_nHeight / 64),
              g_StageEditor.m_Undo.vStep[0].Chara.vRun.size());
  }
  EXPECT_TRUE(GetRecordedMessageBoxes().empty());
}

// A last stage that is there but cannot be read is named, whatever is wrong with it; a
// broken one is named once, by its repair.
TEST_F(ProjectLoadTest, AnUnreadableLastStageIsNamed) {
  ASSERT_TRUE(LoadProject());
  const std::vector<uint8_t> good = TempFolder::ReadBytes("data/stg4/Default.stg4_691");
  ASSERT_TRUE(OpenLastStage(cStr("data\\stg4\\Default.stg4_691")));
  const int32_t size[4] = {g_Stage.m_nWidth, g_Stage.m_nPitch, g_Stage.m_nPitchShift, g_Stage.m_nHeight};
  // The stored width (with the pitch and height after it), where the file keeps it.
  const auto sizeAt = std::search(good.begin(), good.end(), reinterpret_cast<const uint8_t*>(size),
                                  reinterpret_cast<const uint8_t*>(size) + sizeof size);
  ASSERT_NE(sizeAt, good.end());
  const auto write = [](const char* name, const std::vector<uint8_t>& bytes) {
    std::ofstream(name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  };
  std::vector<uint8_t> huge = good;
  const int32_t hugeWidth = 1 << 20;
  std::memcpy(huge.data() + (sizeAt - good.begin()), &hugeWidth, sizeof hugeWidth);
  const struct {
    const char* what;
    std::function<void(const char*)> make;
  } rows[] = {
      {"empty", [&](const char* name) { write(name, {}); }},
      {"pipe", [](const char* name) { ASSERT_EQ(0, mkfifo(name, 0600)); }},
      {"folder", [](const char* name) { fs::create_directory(name); }},
      {"endless device", [](const char* name) { fs::create_symlink("/dev/zero", name); }},
      {"absurd width", [&](const char* name) { write(name, huge); }},
  };
  int n = 0;
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    const std::string name = "data/stg4/bad" + std::to_string(n++) + ".stg4_691";
    row.make(name.c_str());
    std::string windowsPath = name;
    std::replace(windowsPath.begin(), windowsPath.end(), '/', '\\');
    ClearRecordedMessageBoxes();
    EXPECT_FALSE(WithoutWaiting(name, [&] { return OpenLastStage(cStr(windowsPath.c_str())); }));
    EXPECT_EQ(0, OpenStage().bOpen);
    EXPECT_EQ(Texts(), std::vector<std::string>{"ステージファイル " + windowsPath + " の読み込みに失敗しました！"});
  }
  // Cut short, with no copy to repair it from: the repair's message alone.
  write("data/stg4/cut.stg4_691", std::vector<uint8_t>(good.begin(), good.begin() + good.size() / 2));
  ClearRecordedMessageBoxes();
  EXPECT_FALSE(OpenLastStage(cStr("data\\stg4\\cut.stg4_691")));
  const std::vector<std::string> texts = Texts();
  ASSERT_EQ(1u, texts.size());
  EXPECT_NE(std::string::npos, texts[0].find("は破損しています")) << texts[0];
}

}  // namespace
