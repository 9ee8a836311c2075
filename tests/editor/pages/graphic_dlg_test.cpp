#include "editor/pages/graphic_dlg.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "editor/pages/page_helpers.h"
#include "editor/services/chips.h"
#include "editor/services/editor_bitmaps.h"
#include "platform/gfx/dib.h"
#include "platform/ui/dialog.h"
#include "platform/ui/modal_script.h"

extern const UiResourceModule g_resEditor;

namespace {

// Every dot of a sheet tells where it lies: its mode's tag, its cell's column and row.
DWORD Code(int tag, int x, int y) {
  return static_cast<DWORD>(tag + 1) << 16 | static_cast<DWORD>(x / 32) << 8 | static_cast<DWORD>(y / 32);
}
void MakeSheet(cBitmapDC& b, int tag, int width = GRAPHIC_WIDTH) {
  b.Release();
  ASSERT_TRUE(b.Create(width, GRAPHIC_HEIGHT, 32, 0));
  for (int y = 0; y < GRAPHIC_HEIGHT; ++y) {
    for (int x = 0; x < width; ++x) {
      const DWORD c = Code(tag, x, y);
      BYTE* p = b.lpBits + static_cast<size_t>(b.bm.bmWidthBytes) * static_cast<size_t>(y) + x * 4;
      p[0] = static_cast<BYTE>(c);
      p[1] = static_cast<BYTE>(c >> 8);
      p[2] = static_cast<BYTE>(c >> 16);
    }
  }
}

constexpr LPARAM At(int x, int y) { return MAKELPARAM(x, y); }
// The pointer moved over a point of the dialog's client area.
void MoveTo(HWND dialog, int x, int y) {
  POINT p{x, y};
  ClientToScreen(dialog, &p);
  SetCursorPos(p.x, p.y);
  SendMessageA(dialog, WM_MOUSEMOVE, 0, At(x, y));
}

class GraphicDlgTest : public ::testing::Test {
 protected:
  cWndList list;
  cDlg parent;
  void SetUp() override {
    UiRegisterResources(nullptr, &g_resEditor);
    // The blocks show the block bitmap itself; the other modes their composed sheets.
    MakeSheet(EditorBmp()[EDBMP_BLOCK], GRAPHIC_MODE_BLOCK);
    for (int mode = 1; mode < 5; ++mode) MakeSheet(EditorBmp()[EDBMP_SHEET_BLOCK + mode], mode);
    parent.m_hWnd =
        CreateWindowExA(0, "Static", "", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
    parent.m_lpWndList = &list;
  }
  void TearDown() override {
    UiSetModalScript(nullptr);
    EXPECT_TRUE(UiTakeModalScriptFailures().empty());
    for (int i = 0; i < EDITOR_BMP_COUNT; ++i) EditorBmp()[i].Release();
    DestroyWindow(parent.m_hWnd);
    UiSetDesktopSize(0, 0);
  }
  // The chooser's hands: they run on the open dialog (its object at hand).
  void Hands(const std::function<void(HWND, cGraphicDlg&)>& hands) {
    UiSetModalScript([hands](UiModalLoop& loop) {
      if (loop.kind != UiModalKind::Dialog || loop.templateId != IDD_GRAPHIC) return false;
      hands(loop.window, *static_cast<cGraphicDlg*>(DlgOfWindow(loop.window)));
      return true;
    });
  }
};

TEST_F(GraphicDlgTest, AClickPicksTheChipOfItsCellOnEverySheetAndTheFrameFollowsThePointer) {
  struct Case {
    int mode, x, y, chip;
  };
  const Case cases[] = {
      {GRAPHIC_MODE_BLOCK, 40, 70, 17},   // column 1, row 2
      {GRAPHIC_MODE_CHARA, 70, 140, 34},  // the third column, fifth row: character sheet 3's fifth
      {GRAPHIC_MODE_ITEM, 0, 0, 0},
      {GRAPHIC_MODE_SHOT, 255, 479, 119},  // the last cell: shot 119
      {GRAPHIC_MODE_MARK, 100, 479, 3 * 15 + 14},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    int16_t number = -5;
    DWORD inside = 0, frame = 0, elsewhere = 0;
    Hands([&](HWND dialog, cGraphicDlg& dlg) {
      // The client area is the sheet's size in dots, the sheet drawn at its top left.
      RECT client{};
      GetClientRect(dialog, &client);
      EXPECT_EQ(client.right, GRAPHIC_WIDTH);
      EXPECT_EQ(client.bottom, GRAPHIC_HEIGHT);
      MoveTo(dialog, c.x, c.y);
      EXPECT_EQ(dlg.m_nChip, c.chip);
      HBITMAP back = dlg.m_vCanvas[0].m_Back.hBitmap;
      const int left = c.chip / 15 * 32, top = c.chip % 15 * 32;
      inside = DibGetPixelRGB(back, left + 16, top + 16);
      frame = DibGetPixelRGB(back, left + 1, top + 16);
      elsewhere = DibGetPixelRGB(back, (left + 48) % 256, top + 16);
      SendMessageA(dialog, WM_LBUTTONDOWN, MK_LBUTTON, At(c.x, c.y));
    });
    EXPECT_EQ(OpenGraphicDlg(&number, c.mode, &parent, nullptr), 1);
    EXPECT_EQ(number, c.chip);
    EXPECT_EQ(inside, Code(c.mode, c.x, c.y));
    EXPECT_EQ(frame, 0xFFFFFFu);
    EXPECT_EQ(elsewhere, Code(c.mode, (c.chip / 15 * 32 + 48) % 256, c.y));
  }
}

TEST_F(GraphicDlgTest, ClosingOrEscPicksNothing) {
  for (UINT message : {static_cast<UINT>(WM_CLOSE), static_cast<UINT>(WM_COMMAND)}) {
    int16_t number = 7;
    Hands([message](HWND dialog, cGraphicDlg&) {
      MoveTo(dialog, 40, 70);
      SendMessageA(dialog, message, message == WM_COMMAND ? IDCANCEL : 0, 0);
    });
    EXPECT_EQ(OpenGraphicDlg(&number, GRAPHIC_MODE_BLOCK, &parent, nullptr), 0);
    EXPECT_EQ(number, 7);
  }
}

TEST_F(GraphicDlgTest, ARecordsGraphicKindChoosesTheSheetAndASpecialBitmapOpensNothing) {
  struct Case {
    int kind, mode;
  };
  const Case cases[] = {{CHIP_GRAPHIC_BLOCK, GRAPHIC_MODE_BLOCK},
                        {CHIP_GRAPHIC_CHARA, GRAPHIC_MODE_CHARA},
                        {CHIP_GRAPHIC_ITEM, GRAPHIC_MODE_ITEM},
                        {CHIP_GRAPHIC_SHOT, GRAPHIC_MODE_SHOT},
                        {9, GRAPHIC_MODE_BLOCK},
                        {-1, GRAPHIC_MODE_BLOCK}};
  for (const Case& c : cases) {
    int mode = -1;
    Hands([&mode](HWND dialog, cGraphicDlg& dlg) {
      mode = dlg.m_nMode;
      SendMessageA(dialog, WM_LBUTTONDOWN, MK_LBUTTON, At(33, 1));
    });
    int16_t number = 0;
    EXPECT_EQ(OpenGraphicDlgByType(&number, c.kind, &parent, nullptr), 1) << c.kind;
    EXPECT_EQ(mode, c.mode) << c.kind;
    EXPECT_EQ(number, 15) << c.kind;
  }
  // No loop opens for a special bitmap: the script would record one it did not expect.
  UiSetModalScript([](UiModalLoop&) { return false; });
  int16_t number = 4;
  EXPECT_EQ(OpenGraphicDlgByType(&number, CHIP_GRAPHIC_SPECIAL, &parent, nullptr), 0);
  EXPECT_EQ(number, 4);
}

// A block bitmap of ten columns (320 dots, as the sample's) shows whole: the window is as
// wide as the bitmap, the current graphic is framed when the chooser opens, before the
// pointer comes, and a click on the last column picks its chip. Where the screen has no
// room for every column, a scroll bar below the sheet reaches them, the chooser opening
// scrolled to the current graphic.
TEST_F(GraphicDlgTest, EveryColumnOfAWideBlockBitmapIsShownFramedAtTheCurrentGraphicAndPicked) {
  struct Case {
    int columns;      // of the block bitmap
    int desktopW;     // the screen's width (0: the usual)
    int shown;        // the columns the window shows
    int16_t current;  // the number the page holds
    int left;         // the first column shown
    int clickColumn;  // the column clicked, counted in the window
  };
  const Case cases[] = {
      {10, 0, 10, 137, 0, 9},          // column 9, row 2 framed; the last column clicked
      {10, 0, 10, 500, 0, 9},          // a number past the sheet frames its last cell
      {40, 640, 19, 37 * 15, 21, 18},  // 19 columns fit; scrolled to the current 37th
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.columns * 1000 + c.current);
    UiSetDesktopSize(c.desktopW, c.desktopW ? 1024 : 0);
    MakeSheet(EditorBmp()[EDBMP_BLOCK], GRAPHIC_MODE_BLOCK, c.columns * 32);
    EXPECT_EQ(GraphicColumns(GRAPHIC_MODE_BLOCK), c.columns);
    int16_t number = c.current;
    const int framed = std::min<int>(c.current, c.columns * 15 - 1);
    int width = 0, left = -1;
    bool bar = false;
    DWORD frame = 0, inside = 0;
    Hands([&](HWND dialog, cGraphicDlg& dlg) {
      RECT client{};
      GetClientRect(dialog, &client);
      width = client.right;
      bar = dlg.m_HScroll.m_hWnd && IsWindowVisible(dlg.m_HScroll.m_hWnd);
      left = dlg.m_nLeft;
      SendMessageA(dialog, WM_TIMER, 0, 0);  // any message draws the sheet again
      HBITMAP back = dlg.m_vCanvas[0].m_Back.hBitmap;
      const int x = (framed / 15 - dlg.m_nLeft) * 32, y = framed % 15 * 32;
      frame = DibGetPixelRGB(back, x + 1, y + 16);
      inside = DibGetPixelRGB(back, x + 16, y + 16);
      SendMessageA(dialog, WM_LBUTTONDOWN, MK_LBUTTON, At(c.clickColumn * 32 + 5, 14 * 32 + 5));
    });
    EXPECT_EQ(OpenGraphicDlg(&number, GRAPHIC_MODE_BLOCK, &parent, nullptr), 1);
    EXPECT_EQ(width, c.shown * 32);
    EXPECT_EQ(bar, c.shown < c.columns);
    EXPECT_EQ(left, c.left);
    EXPECT_EQ(frame, 0xFFFFFFu) << "the current graphic is not framed";
    EXPECT_EQ(inside, Code(GRAPHIC_MODE_BLOCK, framed / 15 * 32, framed % 15 * 32));
    EXPECT_EQ(number, (c.left + c.clickColumn) * 15 + 14);
  }
}

// The pages take every chip the chooser shows: a block bitmap's columns widen the block
// number's range (never below the 120 chips of eight columns, never past 999); the other
// kinds keep theirs.
TEST_F(GraphicDlgTest, ABlockBitmapsColumnsSetTheBlockNumbersRange) {
  struct Case {
    int columns, kind, last;
  };
  const Case cases[] = {{10, CHIP_GRAPHIC_BLOCK, 149}, {10, CHIP_GRAPHIC_CHARA, 119}, {10, CHIP_GRAPHIC_ITEM, 119},
                        {4, CHIP_GRAPHIC_BLOCK, 119},  {80, CHIP_GRAPHIC_BLOCK, 999}, {0, CHIP_GRAPHIC_BLOCK, 119}};
  for (const Case& c : cases) {
    if (c.columns) {
      MakeSheet(EditorBmp()[EDBMP_BLOCK], GRAPHIC_MODE_BLOCK, c.columns * 32);
    } else {
      EditorBmp()[EDBMP_BLOCK].Release();
    }
    const sRowRange range = GraphicNumberRange(c.kind, 1);
    EXPECT_EQ(range.nMin, 1) << c.columns << " " << c.kind;
    EXPECT_EQ(range.nMax, c.last) << c.columns << " " << c.kind;
  }
}

TEST(GraphicChipAt, ColumnTimesFifteenPlusRow) {
  EXPECT_EQ(GraphicChipAt(0, 0), 0);
  EXPECT_EQ(GraphicChipAt(31, 31), 0);
  EXPECT_EQ(GraphicChipAt(32, 0), 15);
  EXPECT_EQ(GraphicChipAt(0, 32), 1);
  EXPECT_EQ(GraphicChipAt(255, 479), 119);
  // Beyond the sheet: its nearest cell.
  EXPECT_EQ(GraphicChipAt(-3, 500), 14);
  EXPECT_EQ(GraphicChipAt(400, -1), 105);
  // A sheet of ten columns.
  EXPECT_EQ(GraphicChipAt(319, 479, 10), 149);
  EXPECT_EQ(GraphicChipAt(400, 0, 10), 135);
}

}  // namespace
