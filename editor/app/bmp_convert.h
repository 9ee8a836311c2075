// The bitmap conversion tool (dialog "ビットマップ変換ツール"): a list of 256-colour bitmaps,
// filled by dropping files or folders on it or through the file chooser, each converted to
// the colours the game's palette offers. Every pixel becomes the nearest colour among
// number 0 and 16 to 207 of the conversion palette ("bmp\plt\Palette2.bmp"), keeping a
// transparent colour (as 0) and replacing a line colour when asked; the output's colour
// table is the conversion palette with the line colours 10-15 and entries 208-239 of the
// editor palette. The options are fields of the editor configuration and kept between runs.
#pragma once

#include <cstdint>
#include <vector>

#include "controls/string_list.h"
#include "editor/pages/page_base.h"
#include "platform/gfx/dib.h"

struct sBmpConvertOptions {
  bool bUseTrans = false;
  int nTransColor = 0;
  bool bReplaceLine = false;
  int nLineFrom = 0;
  int nLineTo = 0;
};

enum class eBmpConvert {
  Done,
  NotABitmap,     // no bitmap at all (no "BM" at its start)
  UnknownHeader,  // a bitmap whose header is of a kind the reader does not read
  Not256Colour,   // a bitmap of another depth than 8 bits
  TooLarge,       // more pixels than kBmpConvertMaxPixels
  Unreadable,     // a bitmap that is damaged or compressed
  NoMemory,       // the logical palette could not be made
};

// The most pixels a bitmap the tool converts may have (4096 x 4096, in any shape): the
// tool works while its window waits, and a larger one would keep it from answering.
constexpr long long kBmpConvertMaxPixels = 4096LL * 4096;

// Converts the bytes of an 8-bit BMP file into the bytes of the converted file (written
// with headers of its own: bottom-up rows, a full 256-entry table). convPalette and
// linePalette are 256 entries each.
eBmpConvert ConvertBmpBytes(const std::vector<BYTE>& file, const sBmpConvertOptions& options,
                            const RGBQUAD* convPalette, const RGBQUAD* linePalette, std::vector<BYTE>& out);

// The output path of an input path: the input itself when overwriting, else the output
// folder with the input's file name (the part after its last backslash; a trail byte
// that equals a backslash does not count). Empty when the result would not fit a path.
cStr ConvertOutputPath(const cStr& input, const cStr& outDir, bool overwrite);

// The tool's options are the editor configuration's fields, each kept as it is changed;
// the tool has no OK, and Esc or the close box end it.
class cBmpConvertDlg final : public cRecordPage {
 public:
  cBmpConvertDlg(cDlg* parent, cWndList* list);
  ~cBmpConvertDlg() override { Destroy(); }

  LRESULT MsgHook(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;

  // Converts one file, showing what went wrong; true when the output was written.
  bool ConvertFile(const cStr& output, const cStr& input);
  // Adds dropped paths: each made relative to the project folder (paths outside it, or
  // that cannot be made relative, are skipped and named in a box), a folder with its own
  // "bmp" files (not its subfolders'), a file ending in ".bmp" (lower case); nothing else.
  void AddDropped(const std::vector<cStr>& paths);
  // Converts the listed files and shows how many were converted and how many failed.
  void ConvertAll();

  V<cStr> m_vFiles;  // the list's source: the paths as added
  int m_nConverted = 0;
  int m_nFailed = 0;

 protected:
  // The list takes drops.
  void OnAttached() override;
  // A change of an option goes into the configuration at once.
  void AfterCommand(WPARAM wParam, bool changed) override;

 private:
  void Browse();
  void AddFromChooser();

  cCtrlStrListItem m_List;
  V<cStr> m_vWork;
  bool m_bConverting = false;
};

// Runs the tool modally with the other registered windows disabled.
void RunBmpConvertDialog(cDlg* parent, cWndList* list);
