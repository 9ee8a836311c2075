// The bitmaps of a new project, each drawn by code into the shared palette. Sheet layouts
// follow what the game's drawing expects: 32-dot cells, 15 pictures down a sheet.
#pragma once

#include <string>
#include <vector>

#include "tools/make_project/media/canvas.h"

// A picture and the project path (Windows form) it is written to.
struct sPicture {
  std::string path;
  cCanvas canvas;
  const sRgb* key = nullptr;  // see BmpBytes
};

// Figures: one 32 x 32 cell, facing left, in the frame's pose (0-1 stand, 2-5 walk,
// 6 jump, 7 fall, 8 attack, 9 hurt, 10 down, 11-19 a second walk and stand set).
void DrawFigure(cCanvas& c, int x, int y, int kind, int ramp, int frame);
constexpr int FIGURE_KINDS = 6;  // hero, slime, bird, ghost, beetle, knight

cCanvas DrawCharacterSheet(int sheet);            // 640 x 480: 15 figures, 20 frames
cCanvas DrawBlockSheet();                         // 320 x 480: 15 designs down, colour variants across
cCanvas DrawMarkSheet();                          // 64 x 480: 30 marks
cCanvas DrawItemSheet();                          // 256 x 480: 60 items, two frames each
cCanvas DrawItemMiniSheet(const cCanvas& items);  // 128 x 240: the items' first frames at half size
cCanvas DrawShotSheet();                          // 128 x 480: 30 rows of 16-dot shots, two frames

cCanvas DrawPaletteSource();  // 16 x 16: dot n has colour n
cCanvas DrawDebugFont();
cCanvas DrawTitle();
cCanvas DrawGameModes();
cCanvas DrawWindowFrame();
cCanvas DrawStatusWindow();
cCanvas DrawAccessories();
cCanvas DrawSymbols();
cCanvas DrawWords();
cCanvas DrawWorldMapChips();
cCanvas DrawWorldEvents();
cCanvas DrawWorldBack();
// Stage background layers ("bmp\\back\\"): sky and hills, a cave, a castle at night.
cCanvas DrawBackSky();
cCanvas DrawBackCave();
cCanvas DrawBackNight();

// The editor's tool-bar strips ("e_bmp\\"): 16 x 15 images side by side, drawn on the
// tool bars' see-through grey.
constexpr sRgb TOOLBAR_KEY = {192, 192, 192};
cCanvas DrawToolbarPalette();       // block, character and item palettes
cCanvas DrawToolbarTestPlay();      // test play of the stage, of the whole game
cCanvas DrawToolbarPen();           // normal, line, rectangle, fill, edit the parameters
cCanvas DrawToolbarPltEdit();       // a right click edits the palette entry, opens the menu
cCanvas DrawToolbarWorldPalette();  // the world map's map chip and event palettes

// Every bitmap of the default surface list that a new project ships.
std::vector<sPicture> AllPictures();
