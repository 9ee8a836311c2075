/*
 * Builds the complete media of a new project in memory and then writes it to disk. ProjectMedia()
 * encodes each picture of AllPictures() to BMP bytes, then appends the sounds, the MIDI files and
 * the Ogg title tune, each paired with its path. Nothing reaches the disk before that list is
 * complete; WriteMediaFiles() then saves it in order and stops at the first failure.
 */
#include "tools/make_project/media/media.h"

#include <cerrno>
#include <cstring>

#include "platform/core/files.h"
#include "tools/make_project/media/music.h"
#include "tools/make_project/media/pictures.h"
#include "tools/make_project/media/sounds.h"

std::vector<sPicture> AllPictures() {
  std::vector<sPicture> p;
  p.push_back({"bmp\\plt\\Palette.bmp", DrawPaletteSource()});
  // The conversion palette of the bitmap tool starts as the same table.
  p.push_back({"bmp\\plt\\Palette2.bmp", DrawPaletteSource()});
  p.push_back({"bmp\\Debug.bmp", DrawDebugFont()});
  p.push_back({"bmp\\Block.bmp", DrawBlockSheet()});
  for (int s = 1; s <= 8; ++s) p.push_back({"bmp\\Character" + std::to_string(s) + ".bmp", DrawCharacterSheet(s)});
  p.push_back({"bmp\\Shot.bmp", DrawShotSheet()});
  // The small sheet is made from the full one, so it is pushed first; after the move below the
  // items canvas must not be read again.
  cCanvas items = DrawItemSheet();
  p.push_back({"bmp\\Item_Mini.bmp", DrawItemMiniSheet(items)});
  p.push_back({"bmp\\Item.bmp", std::move(items)});
  p.push_back({"bmp\\Mark.bmp", DrawMarkSheet()});
  p.push_back({"bmp\\Window.bmp", DrawWindowFrame()});
  p.push_back({"bmp\\StatusWindow.bmp", DrawStatusWindow()});
  p.push_back({"bmp\\Title.bmp", DrawTitle()});
  p.push_back({"bmp\\GameMode.bmp", DrawGameModes()});
  p.push_back({"bmp\\Accessory.bmp", DrawAccessories()});
  p.push_back({"bmp\\Symbol.bmp", DrawSymbols()});
  p.push_back({"bmp\\Word.bmp", DrawWords()});
  p.push_back({"bmp\\WorldMapChip.bmp", DrawWorldMapChips()});
  p.push_back({"bmp\\WorldEvent.bmp", DrawWorldEvents()});
  p.push_back({"bmp\\WorldBack.bmp", DrawWorldBack()});
  p.push_back({"bmp\\back\\Sky.bmp", DrawBackSky()});
  p.push_back({"bmp\\back\\Cave.bmp", DrawBackCave()});
  p.push_back({"bmp\\back\\Night.bmp", DrawBackNight()});
  // The key is kept as a pointer. TOOLBAR_KEY is a namespace-scope constant and outlives the list;
  // a local colour here would dangle once the function returns.
  p.push_back({"e_bmp\\ToolBar_Palette.bmp", DrawToolbarPalette(), &TOOLBAR_KEY});
  p.push_back({"e_bmp\\ToolBar_TestPlay.bmp", DrawToolbarTestPlay(), &TOOLBAR_KEY});
  p.push_back({"e_bmp\\ToolBar_Pen.bmp", DrawToolbarPen(), &TOOLBAR_KEY});
  p.push_back({"e_bmp\\ToolBar_PltEdit.bmp", DrawToolbarPltEdit(), &TOOLBAR_KEY});
  p.push_back({"e_bmp\\ToolBar_WorldPalette.bmp", DrawToolbarWorldPalette(), &TOOLBAR_KEY});
  return p;
}

std::vector<sMediaFile> ProjectMedia() {
  std::vector<sMediaFile> files;
  for (const sPicture& p : AllPictures()) files.push_back({p.path, p.canvas.BmpBytes(p.key)});
  for (sSound& s : SystemSounds()) files.push_back({std::move(s.path), std::move(s.wav)});
  for (sSound& s : GameSounds()) files.push_back({std::move(s.path), std::move(s.wav)});
  for (sMusicFile& m : MusicFiles()) files.push_back({std::move(m.path), std::move(m.bytes)});
  // Empty bytes mean the encoder refused; the entry is then left out, so no zero-length file is
  // written.
  sMusicFile ogg = TitleOgg();
  if (!ogg.bytes.empty()) files.push_back({std::move(ogg.path), std::move(ogg.bytes)});
  return files;
}

bool WriteProjectMedia(std::string* error) { return WriteMediaFiles(ProjectMedia(), error); }

bool WriteMediaFiles(const std::vector<sMediaFile>& files, std::string* error) {
  // Files saved before a failure stay on disk; nothing is rolled back.
  for (const sMediaFile& f : files) {
    if (!WriteFileAtomic(f.path.c_str(), f.bytes.data(), f.bytes.size())) {
      if (error) *error = "cannot write " + f.path + ": " + std::strerror(errno);
      return false;
    }
  }
  return true;
}

std::vector<std::string> SystemSoundPaths() {
  std::vector<std::string> paths;
  for (const sSound& s : SystemSounds()) paths.push_back(s.path);
  return paths;
}

// The title points at the Ogg file, the others at MIDI files whose names come from the tune names
// in music.cpp, so renaming a tune there means changing it here.
std::vector<sMusicEntry> MusicEntries() {
  return {{"タイトル", "bgm\\Title.ogg"},
          {"ワールドマップ", "bgm\\Map.mid"},
          {"ステージ", "bgm\\Stage.mid"},
          {"城", "bgm\\Castle.mid"},
          {"エンディング", "bgm\\Ending.mid"}};
}
