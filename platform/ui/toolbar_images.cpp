// The standard small tool-bar images, 16 x 15 each, drawn here in the standard order
// (cut, copy, paste, undo, redo, delete, new, open, save, print preview, properties,
// help, find, replace, print).
#include "platform/ui/toolbar_images.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace ui {

namespace {

// One letter per pixel: '.' is transparent.
std::uint32_t Colour(char c) {
  // Gives the low 24 bits, 0xRRGGBB; StdToolbarImage adds the opaque top byte. Case matters: 'g'
  // is a grey and 'G' a green.
  switch (c) {
    case 'k':
      return 0x202020;
    case 'g':
      return 0x808080;
    // The light grey stays visible. These images enter the tool bar's list directly in
    // TB_ADDBITMAP, without the test in AddImages that turns 0xC0C0C0 transparent.
    case 'l':
      return 0xC8C8C8;
    case 'w':
      return 0xFFFFFF;
    // The same value as kAccent in theme.h, but written out here, so a change of the theme's
    // accent does not reach the images.
    case 'b':
      return 0x3D7BD9;
    case 'n':
      return 0x1F3F7F;
    case 'y':
      return 0xF0C040;
    case 'o':
      return 0xA06020;
    case 'r':
      return 0xD03030;
    case 'G':
      return 0x30A040;
    // A letter without a case ends up as opaque black, not transparent, because the caller still
    // sets the top byte. A new letter in the art therefore needs its own case.
    default:
      return 0;
  }
}

using Art = std::array<const char*, kStdImageHeight>;

// The position in this table is the image index. TB_ADDBITMAP appends the images in this order and
// a button refers to its image by number, so moving an entry changes the pictures on existing
// buttons. Each entry needs its full kStdImageHeight rows: the language fills a row left out with
// a null pointer, which StdToolbarImage would read through. More rows than that do not compile.
const Art kArt[] = {
    // cut
    {"................", "....k.....k.....", "....k.....k.....", "....k.....k.....", ".....k...k......",
     ".....k...k......", "......k.k.......", ".......k........", "......r.r.......", ".....r...r......",
     "...rrr...rrr....", "..r..r...r..r...", "..r..r...r..r...", "...rr.....rr....", "................"},
    // copy
    {"................", "kkkkkk..........", "kwwwwk..........", "kwkkwk..........", "kwwwwnnnnnnn....",
     "kwkkwnwwwwwnn...", "kwwwwnwkkkwnwn..", "kkkkknwwwwwnnnn.", ".....nwkkkkkwwn.", ".....nwwwwwwwwn.",
     ".....nwkkkkkkwn.", ".....nwwwwwwwwn.", ".....nnnnnnnnnn.", "................", "................"},
    // paste
    {"................", "....kkkk........", ".oookllkooo.....", ".ooklllllko.....", ".oookkkkooo.....",
     ".oooooooooo.....", ".ooooonnnnnnn...", ".ooooonwwwwwnn..", ".ooooonwkkkwnwn.", ".ooooonwwwwwnnn.",
     ".ooooonwkkkkkwn.", ".ooooonwwwwwwwn.", ".......nwkkkkwn.", ".......nnnnnnnn.", "................"},
    // undo
    {"................", "................", "....b...........", "...bb...........", "..bbbbbbbbb.....",
     ".bbbbbbbbbbb....", "..bbbbbbbbbbb...", "...bb......bbb..", "....b.......bb..", "............bb..",
     "............bb..", "...........bb...", ".........bbb....", "................", "................"},
    // redo
    {"................", "................", "...........b....", "...........bb...", ".....bbbbbbbbb..",
     "....bbbbbbbbbbb.", "...bbbbbbbbbbb..", "..bbb......bb...", "..bb.......b....", "..bb............",
     "..bb............", "...bb...........", "....bbb.........", "................", "................"},
    // delete
    {"................", "................", "..rr.......rr...", "..rrr.....rrr...", "...rrr...rrr....",
     "....rrr.rrr.....", ".....rrrrr......", "......rrr.......", ".....rrrrr......", "....rrr.rrr.....",
     "...rrr...rrr....", "..rrr.....rrr...", "..rr.......rr...", "................", "................"},
    // new
    {"................", "..kkkkkkk.......", "..kwwwwwkk......", "..kwwwwwkwk.....", "..kwwwwwkkkk....",
     "..kwwwwwwwwk....", "..kwwwwwwwwk....", "..kwwwwwwwwk....", "..kwwwwwwwwk....", "..kwwwwwwwwk....",
     "..kwwwwwwwwk....", "..kwwwwwwwwk....", "..kwwwwwwwwk....", "..kkkkkkkkkk....", "................"},
    // open
    {"................", "..........kkk...", ".........k...k.k", "..............kk", ".kkk.........kkk",
     "kyyykkkkkkk.....", "kyyyyyyyyyk.....", "kyyyyyyyyyk.....", "kyyykkkkkkkkkk..", "kyykoooooooooko.",
     "kyk.ooooooooook.", "kykoooooooooook.", "kk.oooooooooko..", "kkkkkkkkkkkk....", "................"},
    // save
    {"................", ".kkkkkkkkkkkkk..", ".knnwwwwwwwwnnk.", ".knnwwwwwwwwnnk.", ".knnwwwwwwwwnnk.",
     ".knnwwwwwwwwnnk.", ".knnnnnnnnnnnnk.", ".knnnnnnnnnnnnk.", ".knnnllllllnnnk.", ".knnnlkklllnnnk.",
     ".knnnlkklllnnnk.", ".knnnlkklllnnnk.", "..kkkkkkkkkkkkk.", "................", "................"},
    // print preview
    {"................", "..kkkkkkkk......", "..kwwwwwwkk.....", "..kwkkkkwkwk....", "..kwwwwwwkkkk...",
     "..kwkkkkkkwwk...", "..kwwwwkkkkwk...", "..kwkkkbwwbkk...", "..kwwwkwwwwkk...", "..kwwwkbwwbkk...",
     "..kwwwwkkkkgk...", "..kwwwwwwwwggk..", "..kkkkkkkkkk.gk.", ".............g..", "................"},
    // properties
    {"................", ".kkkkkkkkkkkkk..", ".kbbbbbbbbbbbk..", ".kkkkkkkkkkkkk..", ".kwwwwwwwwwwwk..",
     ".kwkkwwkkkkkwk..", ".kwwwwwwwwwwwk..", ".kwkkwwkkkkkwk..", ".kwwwwwwwwwwwk..", ".kwkkwwkkkkkwk..",
     ".kwwwwwwwwwwwk..", ".kwwwwwwwklklk..", ".kkkkkkkkkkkkk..", "................", "................"},
    // help
    {"................", ".....bbbbb......", "....bb...bb.....", "...bb.....bb....", "...bb.....bb....",
     "..........bb....", ".........bb.....", "........bb......", ".......bb.......", ".......bb.......",
     "................", ".......bb.......", ".......bb.......", "................", "................"},
    // find
    {"................", "....kkkk........", "...kwwwwk.......", "..kwbwwwwk......", "..kwbwwwwk......",
     "..kwwwwwwk......", "..kwwwwwwk......", "...kwwwwk.......", "....kkkkkk......", "........kkk.....",
     ".........kkk....", "..........kkk...", "...........kk...", "................", "................"},
    // replace
    {"................", "kkkk............", "kwwk............", "kkkk.b..........", "......b.........",
     ".bbbbbbb........", "......b.........", ".....b..........", "..........kkkk..", "..........kbbk..",
     "..........kbbk..", "..........kkkk..", "................", "................", "................"},
    // print
    {"................", ".....kkkkkkk....", ".....kwwwwwk....", ".....kwkkkwk....", ".....kwwwwwk....",
     "...kkkkkkkkkkk..", "..klllllllllllk.", "..klllllllllllk.", "..kllllllllGGlk.", "..kkkkkkkkkkkkk.",
     "..kllllllllllk..", "...kkkkkkkkkkk..", "................", "................", "................"},
};
// The table takes its length from its entries, while the range check in StdToolbarImage and the
// loop in TB_ADDBITMAP go by kStdImageCount. This keeps the two equal, so an index that passes the
// check has an entry; the order of the entries is not checked.
static_assert(sizeof(kArt) / sizeof(kArt[0]) == kStdImageCount);

}  // namespace

// Builds the image anew on each call, row by row from the top, in the form ThemeImage reads: 0 for
// a transparent pixel, 0xFF in the top byte for a drawn one. AddImages makes its images in the
// same form and size, so both kinds can share one list.
std::vector<std::uint32_t> StdToolbarImage(int index) {
  std::vector<std::uint32_t> px(static_cast<std::size_t>(kStdImageWidth) * kStdImageHeight, 0);
  // An index out of range gives a fully transparent image of the normal size, not an empty vector,
  // so a caller can still read width times height pixels from it.
  if (index < 0 || index >= kStdImageCount) return px;
  for (int y = 0; y < kStdImageHeight; ++y) {
    const char* row = kArt[index][static_cast<std::size_t>(y)];
    // Stopping at the terminator lets a row be shorter than the image; the pixels to its right
    // keep their 0. Letters beyond the image width are ignored.
    for (int x = 0; x < kStdImageWidth && row[x]; ++x) {
      // In the first image, row 8 has 'r' at x 6, so px[8 * 16 + 6], element 134, becomes
      // 0xFFD03030. Without the top byte ThemeImage would skip the pixel as transparent.
      if (row[x] != '.') px[static_cast<std::size_t>(y) * kStdImageWidth + x] = 0xFF000000u | Colour(row[x]);
    }
  }
  return px;
}

}  // namespace ui
