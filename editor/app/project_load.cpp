#include "editor/app/project_load.h"

#include <cstdio>
#include <cstring>

#include "data/global/globals.h"
#include "data/paths/paths.h"
#include "data/stage/stage_load.h"
#include "editor/services/stage_editor.h"
#include "platform/core/files.h"
#include "runtime/base/helpers.h"

namespace {

constexpr BMPLOADDATA File(const char* name, int mask = 0, int flipW = 0) {
  BMPLOADDATA d{};
  for (size_t i = 0; name[i] != '\0' && i + 1 < sizeof(d.szFile); ++i) d.szFile[i] = name[i];
  d.bMask = mask;
  d.nFlipW = flipW;
  return d;
}

constexpr BMPLOADDATA WorkSheet() {
  BMPLOADDATA d = File("E", 1);
  d.nBpp = 8;
  d.nWidth = 256;
  d.nHeight = 480;
  return d;
}

constexpr char kCannotRead[] = "%s が読み込めません！";
constexpr char kNoPalette[] = "パレットの生成に失敗！\n%s が見つかりません！";
constexpr char kEditorPaletteFile[] = "bmp\\plt\\Palette.bmp";
constexpr char kConvPaletteFile[] = "bmp\\plt\\Palette2.bmp";

// The newest "data\stg4\Default.stg4_NNN"; when there is none, the newest default stage
// of "default\" is copied there under its own version number (never over a file).
void EnsureDefaultStage() {
  char found[MAX_PATH];
  if (FindLatestVersionFile(found, g_strDefaultStageFile.c_str(), "stg4")) return;
  if (!FindLatestVersionFile(found, g_strDefaultStageDefault.c_str(), "stg4")) return;
  char base[MAX_PATH];
  if (!ChangeExtension(base, g_strDefaultStageFile.c_str(), "stg4")) return;
  const size_t length = std::strlen(found);
  char target[MAX_PATH + 8];
  std::snprintf(target, sizeof(target), "%s_%s", base, found + (length >= 3 ? length - 3 : 0));
  CopyFileA(found, target, TRUE);
}

// Loads entry i of the bitmap table; entries 0 and 23 take the file the project names and
// stay empty when it names none. False only for a failure that stops the load.
bool LoadEditorBitmap(int i) {
  cBitmapDC& bitmap = EditorBmp()[i];
  BMPLOADDATA data = g_EditorBmpTable[i];
  const bool optional = i == EDBMP_BACK || i == EDBMP_WORLD_BACK;
  if (optional) {
    cStr name;
    if (i == EDBMP_BACK) {
      if (!g_Stage.m_vBack.empty()) name = g_Stage.m_vBack[0].m_strBmpFile;
    } else {
      name = g_WorldMap.m_strBackImage;
    }
    if (name.IsEmpty()) {
      bitmap.Release();
      return true;
    }
    std::snprintf(data.szFile, sizeof(data.szFile), "%s", name.GetStr());
  }
  if (bitmap.LoadBmp(data) || optional) return true;
  ErrorBoxf(kCannotRead, data.szFile);
  return false;
}

// The composed 256 x 480 sheets that the palettes and choosers show.
void ComposeSheets() {
  cBitmapDC* bmp = EditorBmp();
  const cBitmapDC& blocks = bmp[EDBMP_BLOCK];
  bmp[EDBMP_SHEET_BLOCK].BltTo(0, 0, blocks.nWidth, blocks.nHeight, blocks, 0, 0, 0);

  cBitmapDC& charas = bmp[EDBMP_SHEET_CHARA];
  charas.Clear(0);
  for (int i = 0; i < 8; ++i) {
    const cBitmapDC& sheet = bmp[EDBMP_CHARA + 2 * i];
    charas.BltTo(32 * i, 0, 32, sheet.nHeight, sheet, 0, 0, 0);
  }

  cBitmapDC& items = bmp[EDBMP_SHEET_ITEM];
  items.Clear(0);
  const cBitmapDC& itemSheet = bmp[EDBMP_ITEM];
  for (int i = 0; i < 8; ++i) items.BltTo(32 * i, 0, 32, itemSheet.nHeight, itemSheet, 64 * i, 0, 0);

  cBitmapDC& shots = bmp[EDBMP_SHEET_SHOT];
  shots.Clear(0);
  const cBitmapDC& shotSheet = bmp[EDBMP_SHOT];
  for (int j = 0; j < 4; ++j) {
    for (int k = 0; k < 30; ++k) {
      shots.BltTo(64 * j + 32 * (k / 15) + 8, 32 * (k % 15) + 8, 16, 16, shotSheet, 32 * j, 16 * k, 0);
    }
  }

  cBitmapDC& marks = bmp[EDBMP_SHEET_MARK];
  marks.Clear(0);
  const cBitmapDC& markSheet = bmp[EDBMP_MARK];
  marks.BltTo(0, 0, markSheet.nWidth, markSheet.nHeight, markSheet, 0, 0, 0);
}

}  // namespace

const BMPLOADDATA g_EditorBmpTable[EDITOR_BMP_COUNT] = {
    File("bmp\\Back.bmp"),
    File("bmp\\Block.bmp"),
    File("bmp\\Character1.bmp", 1),
    File("bmp\\Character1.bmp", 1, 32),
    File("bmp\\Character2.bmp", 1),
    File("bmp\\Character2.bmp", 1, 32),
    File("bmp\\Character3.bmp", 1),
    File("bmp\\Character3.bmp", 1, 32),
    File("bmp\\Character4.bmp", 1),
    File("bmp\\Character4.bmp", 1, 32),
    File("bmp\\Character5.bmp", 1),
    File("bmp\\Character5.bmp", 1, 32),
    File("bmp\\Character6.bmp", 1),
    File("bmp\\Character6.bmp", 1, 32),
    File("bmp\\Character7.bmp", 1),
    File("bmp\\Character7.bmp", 1, 32),
    File("bmp\\Character8.bmp", 1),
    File("bmp\\Character8.bmp", 1, 32),
    File("bmp\\Item.bmp", 1),
    File("bmp\\Item_Mini.bmp", 1),
    File("bmp\\Shot.bmp", 1),
    File("bmp\\Shot.bmp", 1, 16),
    File("bmp\\Mark.bmp", 1),
    File("bmp\\WorldBack.bmp"),
    File("bmp\\WorldMapChip.bmp", 1),
    File("bmp\\WorldEvent.bmp", 1),
    File("bmp\\Symbol.bmp", 1),
    File("bmp\\Accessory.bmp", 1),
    WorkSheet(),
    WorkSheet(),
    WorkSheet(),
    WorkSheet(),
    WorkSheet(),
};

RGBQUAD* ConvPalette() {
  static RGBQUAD table[256];
  return table;
}

sOpenStage OpenStage() { return {g_StageEditor.m_bOpen, g_StageEditor.m_strStagePath}; }

bool LoadProject() {
  cStr failed;
  if (!LoadProjectData(&failed)) {
    ReportMissingFile(failed);
    return false;
  }
  g_Database.Normalize();

  EnsureDefaultStage();

  if (!LoadEditorPalette(kEditorPaletteFile)) {
    ErrorBoxf(kNoPalette, kEditorPaletteFile);
    return false;
  }
  SetTransparentIndex(g_EditorPalette.entries[0]);
  SetMaskIndex(g_EditorPalette.entries[15]);
  if (!LoadBmpColorTable(ConvPalette(), kConvPaletteFile)) {
    ErrorBoxf(kNoPalette, kConvPaletteFile);
    return false;
  }
  // The setting is stored as red, green, blue; the colour takes each in its own channel.
  RGBQUAD trans{};
  trans.rgbRed = g_SystemData.m_byTransR;
  trans.rgbGreen = g_SystemData.m_byTransG;
  trans.rgbBlue = g_SystemData.m_byTransB;
  SetTransparentColor(trans);

  for (int i = 0; i < EDITOR_BMP_COUNT; ++i) {
    if (!LoadEditorBitmap(i)) return false;
  }
  ComposeSheets();

  if (!LoadDatabasePictures(DatabasePictureBmp(), g_Database.m_vBmpCharaExc)) return false;

  g_StageEditor.m_bOpen = 0;
  g_StageEditor.m_strStagePath.Set("");
  return true;
}

bool OpenLastStage(const cStr& path) {
  cStageEditor& editor = g_StageEditor;
  editor.m_bOpen = 0;
  editor.m_strStagePath.Set("");
  bool loaded = false;
  if (!path.IsEmpty()) {
    // A broken file is reported by its repair, whatever the load then finds.
    const bool toldByRepair = !StageFileIsWhole(path.GetStr());
    RepairStageFile(path.GetStr());
    // Read into a stage of its own, which then hands its content over: a load into the open
    // stage would first write all of it aside, to put back should the file prove damaged.
    cStage read;
    loaded = read.Load(path.GetStr()) != 0;
    if (loaded) {
      const int32_t wheelDir = g_nFileVersion < 208 ? 0 : g_Stage.m_nWheelDir;
      g_Stage.TakeContent(read);
      g_Stage.m_nWheelDir = wheelDir;
      editor.m_bOpen = 1;
      editor.m_strStagePath = path;
    } else {
      // Deliberately: a stage that is there but cannot be read (empty, damaged, not a plain
      // file) is named, so the person knows why an empty stage is open; one that is gone
      // since the last run is not.
      if (!toldByRepair && GetFileAttributesA(path.GetStr()) != INVALID_FILE_ATTRIBUTES) {
        ErrorBoxf("ステージファイル %s の読み込みに失敗しました！", path.GetStr());
      }
      g_Stage.SetDefault();
      g_Stage.SetSize(32, 32, 0, 0);
    }
  }
  editor.SetHistoryDepth(g_Stage);
  return loaded;
}

void ReleaseProjectBitmaps() {
  for (int i = 0; i < EDITOR_BMP_COUNT; ++i) EditorBmp()[i].Release();
  DatabasePictureBmp().clear();
}
