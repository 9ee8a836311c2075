#include "editor/data_windows/palette_wnd.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "data/global/globals.h"
#include "editor/data_windows/beside_stage.h"
#include "editor/services/canvas_ops.h"
#include "editor/services/dialog_registry.h"
#include "editor/services/editconfig.h"
#include "editor/services/stage_editor.h"
#include "platform/gfx/dib.h"
#include "platform/ui/commctrl.h"
#include "platform/ui/dialog.h"
#include "platform/ui/modal_script.h"
#include "platform/ui/winuser.h"
#include "runtime/base/log.h"
#include "support/temp_folder.h"
#include "testbed/bmp_file.h"

extern const UiResourceModule g_resEditor;

namespace {

// What the parent (the stage window) receives.
std::vector<std::pair<UINT, WPARAM>> g_parentGot;

LRESULT ParentProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND || message == WM_KEYDOWN) g_parentGot.emplace_back(message, wParam);
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

struct CountingHost : iPaletteHost {
  int redraws = 0;
  void RedrawStage() override { ++redraws; }
};

void Pump() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}

std::vector<std::string> Names(const V<cEdBlock>& list) {
  std::vector<std::string> names;
  for (const cEdBlock& e : list) names.emplace_back(e.m_strName.c_str());
  return names;
}

// A project whose block palettes hold named entries, the stage window as a plain window,
// and the two block palette windows over the global palettes.
class PaletteWndTest : public ::testing::Test {
 public:
  TempFolder folder;
  cWndList list;
  cDlg parent;
  CountingHost host;
  std::unique_ptr<cPaletteWnd> common, stage;

  void SetUp() override {
    std::filesystem::create_directories(folder.Path() / "e_data");
    std::filesystem::create_directories(folder.Path() / "e_bmp");
    // The tool bar images: five pen tools, two right-click modes.
    for (auto [name, count] : {std::pair{"ToolBar_Pen.bmp", 5}, std::pair{"ToolBar_PltEdit.bmp", 2}}) {
      BmpSpec bmp{count * 16, 15, 24, false, {}, [](int x, int) { return static_cast<std::uint32_t>(x * 0x0A0B0C); }};
      ASSERT_TRUE(WriteBmpFile(folder.File(std::string("e_bmp/") + name), bmp));
    }
    UiResetInput();
    UiRegisterResources(nullptr, &g_resEditor);
    GlobalData();
    g_PrjOption.SetDefault();
    g_Stage.SetDefault();
    g_CommonPalette.SetDefault();
    g_StageEditor.Reset();
    EditConfig.SetDefault();
    WNDCLASSA wc{};
    wc.lpfnWndProc = &ParentProc;
    wc.lpszClassName = "PaletteTestParent";
    RegisterClassA(&wc);
    parent.m_hWnd = CreateWindowExA(0, "PaletteTestParent", "", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr,
                                    nullptr, nullptr);
    parent.m_nWinX = 10;
    parent.m_nWinY = 20;
    parent.m_nWindowW = 400;
    g_parentGot.clear();
    SetPaletteHost(&host);
  }
  void TearDown() override {
    UiSetModalScript(nullptr);
    EXPECT_TRUE(UiTakeModalScriptFailures().empty());
    common.reset();
    stage.reset();
    SetPaletteHost(nullptr);
    DestroyWindow(parent.m_hWnd);
    UiResetInput();
  }

  // n entries named "c0".. (common) or "s0".. (stage); entry 0 is the empty entry.
  static void Fill(V<cEdBlock>& palette, int n, const char* prefix) {
    palette.clear();
    for (int i = 0; i < n; ++i) {
      cEdBlock e;
      e.m_strName.Format("%s%d", prefix, i);
      e.m_sGraphic = static_cast<int16_t>(i);
      palette.push_back(e);
    }
  }
  void Open(int commonEntries, int stageEntries) {
    Fill(g_CommonPalette.m_vBlock, commonEntries, "c");
    Fill(g_Stage.m_vBlockPalette, stageEntries, "s");
    common = std::make_unique<cPaletteWnd>(&parent, &list, &g_CommonPalette.m_vBlock, PLTSCOPE_COMMON);
    ASSERT_TRUE(common->CreateModeless(0, true));
    stage = std::make_unique<cPaletteWnd>(&parent, &list, &g_Stage.m_vBlockPalette, PLTSCOPE_STAGE);
    ASSERT_TRUE(stage->CreateModeless(0, true));
  }
  // The cursor over cell (column, row) of the window's picture; the place a mouse message
  // there carries.
  static LPARAM PointAt(cPaletteWnd& w, int column, int row) {
    const int cell = 32 * w.m_nDrawZoom;  // the entries are drawn at the display's scale
    const POINT client{w.m_nDrawX + column * cell + cell / 2, w.m_nDrawY + row * cell + cell / 2};
    POINT p = client;
    ClientToScreen(w.m_hWnd, &p);
    SetCursorPos(p.x, p.y);
    return MAKELPARAM(client.x, client.y);
  }
  static void Click(cPaletteWnd& w, int index) {
    SendMessageA(w.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, PointAt(w, index % 8, index / 8 - w.m_nTopRow));
  }
  static void Command(cPaletteWnd& w, WORD id) { SendMessageA(w.m_hWnd, WM_COMMAND, id, 0); }
  // Picks the entry and gives the command, as the popup does.
  static void OnEntry(cPaletteWnd& w, int index, WORD id) {
    Click(w, index);
    Command(w, id);
  }
  static void SetDefaults(int situation, int kind) {
    const int at = cPrjOption::DefIndex(situation, ENTRY_BLOCK);
    g_PrjOption.m_nDefKind[at] = kind;
    for (auto& f : g_PrjOption.DefInheritCheck[at]) f = 1;
  }
  static std::pair<int, int> ScrollRange(cPaletteWnd& w) {
    SCROLLINFO info{sizeof(SCROLLINFO), SIF_RANGE, 0, 0, 0, 0, 0};
    GetScrollInfo(w.m_VScroll.m_hWnd, SB_CTL, &info);
    return {info.nMin, info.nMax};
  }
};

TEST_F(PaletteWndTest, RowsScrollRangeAndLargestHeightFollowTheEntryCount) {
  struct Case {
    int entries, lastRow, picture;
  };
  const Case cases[] = {{9, 1, 64}, {8, 0, 32}, {2, 0, 32}, {17, 2, 96}, {65, 8, 288}};
  for (const Case& c : cases) {
    Open(c.entries, 2);
    EXPECT_EQ(common->GetListSize(), c.entries);
    EXPECT_EQ(ScrollRange(*common), std::make_pair(0, c.lastRow)) << c.entries;
    EXPECT_EQ(common->m_nMaxHeight, c.picture + g_nToolBarHeight + g_nStatusBarHeight) << c.entries;
    // The window made 960 dots high shrinks to what the entries need.
    EXPECT_EQ(common->m_nDrawH, c.picture) << c.entries;
    common.reset();
    stage.reset();
    EditConfig.SetDefault();  // the next windows open at the default size again
  }
}

// At twice the scale the bars are twice as high (as the stage window measures them) and the
// entries are drawn twice as large, the window as wide as its eight columns of them at
// that scale (a palette shows as many entries as at 100 %): every button of the tool bar
// stays inside the window, the entries start below the tool bar and end above the status
// bar, a chip's dot takes two dots of the screen, and a click picks the cell under it.
TEST_F(PaletteWndTest, AtTwiceTheScaleTheEntriesAreDrawnTwiceAsLargeAndStayInView) {
  const int toolBar = g_nToolBarHeight, statusBar = g_nStatusBarHeight;
  UiSetScale(200);
  g_nToolBarHeight = 56;
  g_nStatusBarHeight = 40;
  Open(8 * 4, 2);
  RECT client{};
  GetClientRect(common->m_hWnd, &client);
  EXPECT_EQ(common->m_nToolBarRows, SendMessageA(common->m_hToolBar, TB_GETROWS, 0, 0));
  EXPECT_EQ(common->m_nDrawZoom, 2);
  for (int i = 0; i < 8; ++i) {
    RECT r{};
    ASSERT_TRUE(SendMessageA(common->m_hToolBar, TB_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&r)));
    EXPECT_LE(r.right, client.right) << i;
  }
  RECT bar{}, picture{}, status{};
  GetWindowRect(common->m_hToolBar, &bar);
  GetWindowRect(GetDlgItem(common->m_hWnd, IDC_PALETTE_PICTURE), &picture);
  GetWindowRect(common->m_hStatusBar, &status);
  EXPECT_EQ(picture.top, bar.bottom);
  EXPECT_EQ(picture.bottom, status.top);
  EXPECT_EQ(picture.bottom - picture.top, 4 * 32 * 2);
  EXPECT_EQ(picture.right - picture.left, 256 * 2);
  for (int index : {1, 8 * 3 + 7}) {
    Click(*common, index);
    EXPECT_EQ(g_StageEditor.m_nCurIndex, index);
  }
  // Its size is kept in the entries' own dots, as at 100 %.
  common.reset();
  EXPECT_EQ(EditConfig.m_WndPos[EDITWND_COMMON_BLOCK].m_nW, 256);
  EXPECT_EQ(EditConfig.m_WndPos[EDITWND_COMMON_BLOCK].m_nH, 4 * 32);
  common.reset();
  stage.reset();
  UiSetScale(100);
  g_nToolBarHeight = toolBar;
  g_nStatusBarHeight = statusBar;
}

TEST_F(PaletteWndTest, TheLastRowCanBeScrolledTo) {
  Open(8 * 40, 2);  // 40 rows, more than the window shows
  const int shown = common->m_nDrawH / 32;
  ASSERT_LT(shown, 40);
  SendMessageA(common->m_hWnd, WM_VSCROLL, SB_BOTTOM, reinterpret_cast<LPARAM>(common->m_VScroll.m_hWnd));
  EXPECT_EQ(common->m_nTopRow, 40 - shown);
  Click(*common, (40 - 1) * 8 + 3);  // a cell of the last row
  EXPECT_EQ(g_StageEditor.m_nCurIndex, 39 * 8 + 3);
}

TEST_F(PaletteWndTest, PickingSetsTheCurrentEntryAndThePen) {
  SetDefaults(INHSIT_COMMON_PLACE, INHERIT_COMMON);
  SetDefaults(INHSIT_STAGE_PLACE, INHERIT_STAGE);
  Open(9, 9);
  struct Case {
    const char* name;
    bool inStage;
    int index;
    int curScope, curIndex;
    std::string penName;
    int inheritKind, inheritNum;
  };
  const Case cases[] = {
      {"entry 0: a plain copy", false, 0, 0, 0, "c0", INHERIT_NONE, 0},
      {"a common entry inherits by the common placing defaults", false, 5, 0, 5, "c5", INHERIT_COMMON, 5},
      {"a stage entry inherits by the stage placing defaults", true, 3, 1, 3, "s3", INHERIT_STAGE, 3},
      {"past the end: nothing changes", false, 12, 1, 3, "s3", INHERIT_STAGE, 3},
  };
  for (const Case& c : cases) {
    Click(c.inStage ? *stage : *common, c.index);
    EXPECT_EQ(g_StageEditor.m_nCurScope, c.curScope) << c.name;
    EXPECT_EQ(g_StageEditor.m_nCurIndex, c.curIndex) << c.name;
    ASSERT_EQ(g_StageEditor.m_vPenBlock.size(), 1u) << c.name;
    const cEdBlock& pen = g_StageEditor.m_vPenBlock[0];
    EXPECT_EQ(pen.m_strName.c_str(), c.penName) << c.name;
    EXPECT_EQ(pen.m_cInheritKind, c.inheritKind) << c.name;
    EXPECT_EQ(pen.m_sInheritNum, c.inheritNum) << c.name;
    EXPECT_EQ(g_StageEditor.m_nPenWidth * g_StageEditor.m_nPenHeight, 1) << c.name;
  }
}

// What is picked is what is painted: after a click on an entry the pen is that entry in
// every field, with the project's inheritance for new placements of its scope (the kind,
// the entry's number and the project's flags). A double click leaves the pen 1 x 1 (a
// stage area taken as the pen before is gone), and a rectangle painted with it is that
// entry in every cell of every row.
TEST_F(PaletteWndTest, ThePenIsThePickedEntryInEveryFieldAndPaintsWhole) {
  SetDefaults(INHSIT_COMMON_PLACE, INHERIT_COMMON);
  SetDefaults(INHSIT_STAGE_PLACE, INHERIT_STAGE);
  // Flags of both values, different for the two scopes.
  V<uint8_t>& commonFlags = g_PrjOption.DefInheritCheck[cPrjOption::DefIndex(INHSIT_COMMON_PLACE, ENTRY_BLOCK)];
  V<uint8_t>& stageFlags = g_PrjOption.DefInheritCheck[cPrjOption::DefIndex(INHSIT_STAGE_PLACE, ENTRY_BLOCK)];
  for (size_t i = 0; i < commonFlags.size(); ++i) commonFlags[i] = i % 2;
  for (size_t i = 0; i < stageFlags.size(); ++i) stageFlags[i] = i % 3 == 0;
  Open(9, 9);
  for (V<cEdBlock>* palette : {&g_CommonPalette.m_vBlock, &g_Stage.m_vBlockPalette}) {
    cEdBlock& e = (*palette)[5];
    e.m_sFrame = 3;
    e.m_bFront = 1;
    e.m_bTransparent = 1;
    e.m_cMarkDisp = 1;
    e.m_sMarkNum = 7;
    e.m_cJudgeType = 2;
  }
  g_Stage.SetSize(20, 20, 0, 0);
  struct Case {
    const char* name;
    bool inStage;
    int kind;
    const V<uint8_t>* flags;
  };
  const Case cases[] = {
      {"a common entry", false, INHERIT_COMMON, &commonFlags},
      {"a stage entry", true, INHERIT_STAGE, &stageFlags},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A 2 x 3 area of the stage was the pen.
    g_StageEditor.m_vPenBlock.Reset(6);
    g_StageEditor.m_nPenWidth = 2;
    g_StageEditor.m_nPenHeight = 3;
    cPaletteWnd& w = c.inStage ? *stage : *common;
    // A double click: press, release, the second press, release.
    const LPARAM at = PointAt(w, 5, 0);
    for (UINT message : {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP}) {
      SendMessageA(w.m_hWnd, message, message == WM_LBUTTONUP ? 0 : MK_LBUTTON, at);
    }
    ASSERT_EQ(g_StageEditor.m_vPenBlock.size(), 1u);
    EXPECT_EQ(g_StageEditor.m_nPenWidth, 1);
    EXPECT_EQ(g_StageEditor.m_nPenHeight, 1);
    cEdBlock expected = (c.inStage ? g_Stage.m_vBlockPalette : g_CommonPalette.m_vBlock)[5];
    expected.m_cInheritKind = static_cast<int8_t>(c.kind);
    expected.m_sInheritNum = 5;
    expected.m_bbInherit.assign(c.flags->begin(), c.flags->end());
    EXPECT_TRUE(cDataRecord::IsEqual(g_StageEditor.m_vPenBlock[0], expected));

    // A rectangle of 3 x 4 cells painted with it, in a corner of its own.
    const sCellRect rect{c.inStage ? 12 : 2, c.inStage ? 12 : 2, 3, 4};
    PaintRect(g_Stage, g_StageEditor, rect, false);
    for (int32_t y = rect.y - 1; y <= rect.y + rect.nHeight; ++y) {
      for (int32_t x = rect.x - 1; x <= rect.x + rect.nWidth; ++x) {
        const bool inside = x >= rect.x && x < rect.x + rect.nWidth && y >= rect.y && y < rect.y + rect.nHeight;
        const cEdBlock& cell = std::as_const(g_Stage.m_vBlock)[static_cast<size_t>(g_Stage.CellIndex(x, y))];
        EXPECT_EQ(cDataRecord::IsEqual(cell, expected) != 0, inside) << x << "," << y;
      }
    }
  }
}

TEST_F(PaletteWndTest, EditsOfThePalettes) {
  struct Case {
    const char* name;
    std::function<void(PaletteWndTest&)> act;
    std::vector<std::string> common, stage;
    int clipValid, clipIndex;
  };
  const std::vector<std::string> c8 = {"c0", "c1", "c2", "c3", "c4", "c5", "c6", "c7"};
  const std::vector<std::string> s6 = {"s0", "s1", "s2", "s3", "s4", "s5"};
  const Case cases[] = {
      {"cut 5 and insert at 2 moves it",
       [](PaletteWndTest& t) {
         OnEntry(*t.common, 5, IDM_PLT_CUT);
         OnEntry(*t.common, 2, IDM_PLT_INSERT_COPIED);
       },
       {"c0", "c1", "c5", "c2", "c3", "c4", "c6", "c7"},
       s6,
       0,
       0},
      {"a cut of the stage palette inserted in the common palette moves across",
       [](PaletteWndTest& t) {
         OnEntry(*t.stage, 3, IDM_PLT_CUT);
         OnEntry(*t.common, 2, IDM_PLT_INSERT_COPIED);
       },
       {"c0", "c1", "s3", "c2", "c3", "c4", "c5", "c6", "c7"},
       {"s0", "s1", "s2", "s4", "s5"},
       0,
       0},
      {"a copy stays in the clipboard and can be inserted again",
       [](PaletteWndTest& t) {
         OnEntry(*t.common, 1, IDM_PLT_COPY);
         OnEntry(*t.common, 7, IDM_PLT_APPEND_COPIED);
         OnEntry(*t.common, 7, IDM_PLT_APPEND_COPIED);
       },
       {"c0", "c1", "c2", "c3", "c4", "c5", "c6", "c7", "c1", "c1"},
       s6,
       1,
       1},
      {"deleting the clipboard's source empties it",
       [](PaletteWndTest& t) {
         OnEntry(*t.common, 4, IDM_PLT_COPY);
         OnEntry(*t.common, 4, IDM_PLT_DELETE);
       },
       {"c0", "c1", "c2", "c3", "c5", "c6", "c7"},
       s6,
       0,
       4},
      {"deleting an entry before the source moves the source up",
       [](PaletteWndTest& t) {
         OnEntry(*t.common, 4, IDM_PLT_COPY);
         OnEntry(*t.common, 2, IDM_PLT_DELETE);
       },
       {"c0", "c1", "c3", "c4", "c5", "c6", "c7"},
       s6,
       1,
       3},
      {"inserting before the source moves it down",
       [](PaletteWndTest& t) {
         OnEntry(*t.common, 4, IDM_PLT_COPY);
         OnEntry(*t.common, 4, IDM_PLT_INSERT_NEW);
       },
       {"c0", "c1", "c2", "c3", "", "c4", "c5", "c6", "c7"},
       s6,
       1,
       5},
      {"paste over an entry; paste of a cut does nothing",
       [](PaletteWndTest& t) {
         OnEntry(*t.common, 6, IDM_PLT_COPY);
         OnEntry(*t.common, 2, IDM_PLT_PASTE);
         OnEntry(*t.common, 3, IDM_PLT_CUT);
         OnEntry(*t.common, 5, IDM_PLT_PASTE);
       },
       {"c0", "c1", "c6", "c3", "c4", "c5", "c6", "c7"},
       s6,
       1,
       3},
      {"entry 0 is never cut, deleted or inserted before",
       [](PaletteWndTest& t) {
         OnEntry(*t.common, 0, IDM_PLT_CUT);
         OnEntry(*t.common, 0, IDM_PLT_DELETE);
         OnEntry(*t.common, 0, IDM_PLT_INSERT_NEW);
       },
       c8, s6, 0, 0},
  };
  for (const Case& c : cases) {
    g_StageEditor.Reset();
    Open(8, 6);
    c.act(*this);
    EXPECT_EQ(Names(g_CommonPalette.m_vBlock), c.common) << c.name;
    EXPECT_EQ(Names(g_Stage.m_vBlockPalette), c.stage) << c.name;
    EXPECT_EQ(g_StageEditor.m_Clip.bValid, c.clipValid) << c.name;
    if (c.clipValid) {
      EXPECT_EQ(g_StageEditor.m_Clip.nIndex, c.clipIndex) << c.name;
    }
    EXPECT_EQ(ScrollRange(*common).second, (static_cast<int>(c.common.size()) - 1) / 8) << c.name;
    common.reset();
    stage.reset();
  }
}

TEST_F(PaletteWndTest, AMoveAcrossScopesClearsTheInheritanceOfTheCommonCopy) {
  Open(4, 6);
  g_Stage.m_vBlockPalette[3].m_cInheritKind = INHERIT_COMMON;
  g_Stage.m_vBlockPalette[3].m_sInheritNum = 1;
  OnEntry(*stage, 3, IDM_PLT_CUT);
  OnEntry(*common, 2, IDM_PLT_INSERT_COPIED);
  EXPECT_EQ(g_CommonPalette.m_vBlock[2].m_strName.c_str(), std::string("s3"));
  EXPECT_EQ(g_CommonPalette.m_vBlock[2].m_cInheritKind, INHERIT_NONE);
  EXPECT_EQ(Names(g_Stage.m_vBlockPalette), (std::vector<std::string>{"s0", "s1", "s2", "s4", "s5"}));
  EXPECT_EQ(ScrollRange(*stage).second, 0);
  EXPECT_GT(host.redraws, 0);
}

TEST_F(PaletteWndTest, PastingInTheStagePaletteKeepsOnlyInheritanceFromTheCommonPalette) {
  Open(6, 6);
  struct Case {
    int kind, expected;
  };
  for (const Case& c : {Case{INHERIT_STAGE, INHERIT_NONE}, Case{INHERIT_COMMON, INHERIT_COMMON}}) {
    g_Stage.m_vBlockPalette[1].m_cInheritKind = static_cast<int8_t>(c.kind);
    g_Stage.m_vBlockPalette[1].m_sInheritNum = 2;
    OnEntry(*stage, 1, IDM_PLT_COPY);
    OnEntry(*stage, 4, IDM_PLT_PASTE);
    EXPECT_EQ(g_Stage.m_vBlockPalette[4].m_cInheritKind, c.expected) << c.kind;
    EXPECT_EQ(g_Stage.m_vBlockPalette[4].m_sInheritNum, 2) << c.kind;
  }
}

TEST_F(PaletteWndTest, DeletingTheCurrentEntryMakesEntry0ThePen) {
  Open(8, 2);
  OnEntry(*common, 5, IDM_PLT_DELETE);
  EXPECT_EQ(g_StageEditor.m_nCurIndex, 0);
  EXPECT_EQ(g_StageEditor.m_vPenBlock[0].m_strName.c_str(), std::string("c0"));
  // A current entry behind the deleted one moves up with it.
  Click(*common, 6);
  OnEntry(*common, 2, IDM_PLT_COPY);  // picks 2 ...
  Click(*common, 6);
  common->DeleteEntry(2);
  EXPECT_EQ(g_StageEditor.m_nCurIndex, 5);
  EXPECT_EQ(g_StageEditor.m_vPenBlock[0].m_strName.c_str(), std::string("c7"));
}

// The frame a person sees follows the pen: deleting the chosen entry 1 (the first that
// can be deleted) makes entry 0 the pen and the framed entry; a right click in menu mode
// frames the entry under the cursor before its menu opens.
TEST_F(PaletteWndTest, TheFrameFollowsThePenThroughADeleteAndARightClick) {
  Open(20, 20);
  auto framed = [](cPaletteWnd& w, int index) {
    const DWORD white = 0xFFFFFF;
    return DibGetPixelRGB(w.m_vCanvas[0].m_Back.hBitmap, index % 8 * 32, index / 8 * 32 + 10) == white;
  };
  OnEntry(*common, 1, IDM_PLT_DELETE);
  EXPECT_EQ(g_StageEditor.m_nCurScope, PLTSCOPE_COMMON);
  EXPECT_EQ(g_StageEditor.m_nCurIndex, 0);
  ASSERT_EQ(g_StageEditor.m_vPenBlock.size(), 1u);
  EXPECT_TRUE(cDataRecord::IsEqual(g_StageEditor.m_vPenBlock[0], g_CommonPalette.m_vBlock[0]));
  EXPECT_TRUE(framed(*common, 0));
  EXPECT_FALSE(framed(*common, 1));

  // Menu mode: the menu's owner sees the new entry framed while the menu is open.
  Command(*common, IDM_PLT_RCLICK_MENU);
  bool framedWhileOpen = false, oldFramedWhileOpen = true;
  int menus = 0;
  UiSetModalScript([&](UiModalLoop& loop) {
    if (loop.kind != UiModalKind::PopupMenu) return false;
    ++menus;
    framedWhileOpen = framed(*stage, 11);
    oldFramedWhileOpen = framed(*stage, 3);
    loop.pick = 0;
    return true;
  });
  Click(*stage, 3);
  SetActiveWindow(stage->m_hWnd);
  PointAt(*stage, 3, 1);  // entry 11
  UiInjectMouseButton(VK_RBUTTON, true);
  Pump();
  UiInjectMouseButton(VK_RBUTTON, false);
  Pump();
  UiSetModalScript(nullptr);
  EXPECT_EQ(menus, 1);
  EXPECT_TRUE(framedWhileOpen);
  EXPECT_FALSE(oldFramedWhileOpen);
  EXPECT_EQ(g_StageEditor.m_nCurIndex, 11);
}

TEST_F(PaletteWndTest, GrowingTheStagePaletteGivesNewEntriesTheStageDefaults) {
  SetDefaults(INHSIT_STAGE, INHERIT_COMMON);
  Open(14, 10);
  UiSetModalScript([](UiModalLoop& loop) {
    if (loop.kind != UiModalKind::Dialog) return false;
    UiModalSetText(loop.window, 1003, "11");
    UiModalPress(loop.window, 1000);
    return true;
  });
  Command(*stage, IDM_PLT_COUNT);
  ASSERT_EQ(g_Stage.m_vBlockPalette.size(), 12u);
  for (int i : {10, 11}) {
    const cEdBlock& e = g_Stage.m_vBlockPalette[static_cast<size_t>(i)];
    EXPECT_EQ(e.m_cInheritKind, INHERIT_COMMON) << i;
    EXPECT_EQ(e.m_sInheritNum, i) << i;
    EXPECT_EQ(e.m_strName, g_CommonPalette.m_vBlock[static_cast<size_t>(i)].m_strName) << i;  // applied at once
  }
  EXPECT_EQ(g_StageEditor.m_bStageChanged, 1);
  EXPECT_EQ(ScrollRange(*stage).second, 1);

  // Cancel changes nothing; a smaller count cuts the end.
  UiSetModalScript([](UiModalLoop& loop) {
    UiModalPress(loop.window, 1001);
    return true;
  });
  Command(*stage, IDM_PLT_COUNT);
  EXPECT_EQ(g_Stage.m_vBlockPalette.size(), 12u);
  UiSetModalScript([](UiModalLoop& loop) {
    UiModalSetText(loop.window, 1003, "3");
    UiModalPress(loop.window, 1000);
    return true;
  });
  Command(*common, IDM_PLT_COUNT);
  EXPECT_EQ(Names(g_CommonPalette.m_vBlock), (std::vector<std::string>{"c0", "c1", "c2", "c3"}));
  EXPECT_EQ(g_StageEditor.m_bCommonChanged, 1);
}

TEST_F(PaletteWndTest, APlacedCellWhoseSourceIsGoneLosesItsInheritance) {
  Open(4, 10);
  g_Stage.SetSize(20, 15, 0, 0);
  cEdBlock cell = g_Stage.m_vBlockPalette[9];
  cell.m_cInheritKind = INHERIT_STAGE;
  cell.m_sInheritNum = 9;
  cell.m_bbInherit.assign(cEdBlock::kGroups, 1);
  g_Stage.m_vBlock[static_cast<size_t>(g_Stage.CellIndex(2, 3))] = cell;
  cell.m_sInheritNum = 8;
  g_Stage.m_vBlock[static_cast<size_t>(g_Stage.CellIndex(4, 3))] = cell;
  OnEntry(*stage, 3, IDM_PLT_DELETE);
  const cEdBlock& gone = g_Stage.m_vBlock[static_cast<size_t>(g_Stage.CellIndex(2, 3))];
  const cEdBlock& kept = g_Stage.m_vBlock[static_cast<size_t>(g_Stage.CellIndex(4, 3))];
  EXPECT_EQ(gone.m_cInheritKind, INHERIT_NONE);
  EXPECT_EQ(kept.m_cInheritKind, INHERIT_STAGE);
  // The index is not remapped: the cell now takes its fields from the entry at 8.
  EXPECT_EQ(kept.m_strName.c_str(), std::string("s9"));
}

TEST_F(PaletteWndTest, PopupItemsFollowTheEntryAndTheClipboard) {
  Open(12, 4);
  g_StageEditor.SetRightClickMode(1);
  std::map<WORD, bool> enabled;
  UiSetModalScript([&](UiModalLoop& loop) {
    if (loop.kind != UiModalKind::PopupMenu) return false;
    enabled.clear();
    for (WORD id : {IDM_PLT_EDIT, IDM_PLT_CUT, IDM_PLT_COPY, IDM_PLT_PASTE, IDM_PLT_INSERT_COPIED, IDM_PLT_INSERT_NEW,
                    IDM_PLT_DELETE, IDM_PLT_APPEND_COPIED, IDM_PLT_APPEND_NEW}) {
      enabled[id] = (GetMenuState(loop.menu, id, MF_BYCOMMAND) & MF_GRAYED) == 0;
    }
    loop.pick = 0;
    return true;
  });
  auto rightClick = [&](int index) {
    enabled.clear();
    SetActiveWindow(common->m_hWnd);
    PointAt(*common, index % 8, index / 8);
    UiInjectMouseButton(VK_RBUTTON, true);
    Pump();
    UiInjectMouseButton(VK_RBUTTON, false);
    Pump();
  };
  using M = std::map<WORD, bool>;
  struct Case {
    const char* name;
    int clip;  // 0 empty, 1 a copy, 2 a cut
    int index;
    M expected;
  };
  const Case cases[] = {
      {"entry 0, empty clipboard", 0, 0,
       M{{40141, false},
         {40142, false},
         {40143, false},
         {40144, false},
         {40147, false},
         {40146, false},
         {40145, false},
         {40151, false},
         {40152, true}}},
      {"entry 0, a copy", 1, 0,
       M{{40141, false},
         {40142, false},
         {40143, false},
         {40144, false},
         {40147, false},
         {40146, false},
         {40145, false},
         {40151, true},
         {40152, true}}},
      {"an entry, empty clipboard", 0, 3,
       M{{40141, true},
         {40142, true},
         {40143, true},
         {40144, false},
         {40147, false},
         {40146, true},
         {40145, true},
         {40151, false},
         {40152, true}}},
      {"an entry, a copy", 1, 3,
       M{{40141, true},
         {40142, true},
         {40143, true},
         {40144, true},
         {40147, true},
         {40146, true},
         {40145, true},
         {40151, true},
         {40152, true}}},
      {"an entry, a cut", 2, 3,
       M{{40141, true},
         {40142, true},
         {40143, true},
         {40144, false},
         {40147, true},
         {40146, true},
         {40145, true},
         {40151, true},
         {40152, true}}},
  };
  for (const Case& c : cases) {
    g_StageEditor.ClearPaletteClip();
    if (c.clip) OnEntry(*common, 5, c.clip == 2 ? IDM_PLT_CUT : IDM_PLT_COPY);
    rightClick(c.index);
    EXPECT_EQ(enabled, c.expected) << c.name;
    EXPECT_EQ(g_StageEditor.m_nCurIndex, c.index) << c.name;  // the click picked the entry
  }
  // Past the last entry no menu opens.
  rightClick(12);
  EXPECT_TRUE(enabled.empty());
}

TEST_F(PaletteWndTest, APopupCommandActsOnThePickedEntry) {
  Open(8, 4);
  g_StageEditor.SetRightClickMode(1);
  UINT pick = 0;
  UiSetModalScript([&pick](UiModalLoop& loop) {
    if (loop.kind != UiModalKind::PopupMenu) return false;
    // The item chosen lies outside the window's picture, where the mouse state of the
    // window is not updated: the command that follows opens no second menu.
    SetCursorPos(1500, 1000);
    loop.pick = pick;
    return true;
  });
  SetActiveWindow(common->m_hWnd);
  auto rightClick = [&] {
    PointAt(*common, 2, 0);
    UiInjectMouseButton(VK_RBUTTON, true);
    Pump();
    UiInjectMouseButton(VK_RBUTTON, false);
    Pump();
  };
  // A menu dismissed changed nothing and marks nothing modified.
  rightClick();
  EXPECT_EQ(g_StageEditor.m_bCommonChanged, 0);
  EXPECT_EQ(g_StageEditor.m_bStageChanged, 0);
  pick = IDM_PLT_DELETE;
  rightClick();
  EXPECT_EQ(Names(g_CommonPalette.m_vBlock), (std::vector<std::string>{"c0", "c1", "c3", "c4", "c5", "c6", "c7"}));
  EXPECT_EQ(g_StageEditor.m_bCommonChanged, 1);
  EXPECT_EQ(g_StageEditor.m_bStageChanged, 0);
  // An entry cut from the stage's palette and inserted into the common one changes both.
  g_StageEditor.m_bCommonChanged = 0;
  OnEntry(*stage, 1, IDM_PLT_CUT);
  EXPECT_EQ(g_StageEditor.m_bStageChanged, 0);
  OnEntry(*common, 2, IDM_PLT_INSERT_COPIED);
  EXPECT_EQ(g_StageEditor.m_bCommonChanged, 1);
  EXPECT_EQ(g_StageEditor.m_bStageChanged, 1);
}

TEST_F(PaletteWndTest, CommandsAndKeysOfTheStageWindowGoOnToIt) {
  Open(4, 4);
  for (WORD id : {40003, 40004, 40005, 40006, 40010, 40011, 40133, 40163, 40001, 40007, 40008, 40165}) {
    Command(*common, id);
  }
  // F5, F7 and Space reach the stage window once, as their accelerators' commands (40165,
  // 40133, 40163) above: the keys themselves pass nothing more.
  SendMessageA(common->m_hWnd, WM_KEYDOWN, VK_F5, 0);
  SendMessageA(common->m_hWnd, WM_KEYDOWN, VK_F7, 0);
  SendMessageA(common->m_hWnd, WM_KEYDOWN, VK_SPACE, 0);
  const std::vector<std::pair<UINT, WPARAM>> expected = {{WM_COMMAND, 40003}, {WM_COMMAND, 40004}, {WM_COMMAND, 40005},
                                                         {WM_COMMAND, 40006}, {WM_COMMAND, 40010}, {WM_COMMAND, 40011},
                                                         {WM_COMMAND, 40133}, {WM_COMMAND, 40163}, {WM_COMMAND, 40165}};
  EXPECT_EQ(g_parentGot, expected);
  // A close request is consumed.
  SendMessageA(common->m_hWnd, WM_CLOSE, 0, 0);
  EXPECT_TRUE(IsWindow(common->m_hWnd));
}

TEST_F(PaletteWndTest, ToolAndRightClickModeCommandsSetTheStateAndTheTwinsButtons) {
  Open(4, 4);
  auto checked = [](cPaletteWnd& w, const std::vector<WORD>& ids) {
    std::vector<WORD> on;
    for (WORD id : ids) {
      if (SendMessageA(w.m_hToolBar, TB_GETSTATE, id, 0) & TBSTATE_CHECKED) on.push_back(id);
    }
    return on;
  };
  const std::vector<WORD> pens = {IDM_PLT_PEN_NORMAL, IDM_PLT_PEN_LINE, IDM_PLT_PEN_RECT, IDM_PLT_PEN_FILL,
                                  IDM_PLT_PEN_EDITDATA};
  const std::vector<WORD> modes = {IDM_PLT_RCLICK_EDIT, IDM_PLT_RCLICK_MENU};
  ASSERT_EQ(SendMessageA(common->m_hToolBar, TB_BUTTONCOUNT, 0, 0), 8);
  EXPECT_EQ(checked(*common, pens), std::vector<WORD>{IDM_PLT_PEN_NORMAL});
  EXPECT_EQ(checked(*stage, modes), std::vector<WORD>{IDM_PLT_RCLICK_EDIT});
  OnEntry(*common, 2, IDM_PLT_COPY);
  Command(*common, IDM_PLT_PEN_FILL);
  EXPECT_EQ(g_StageEditor.m_nPenKind, PEN_FILL);
  EXPECT_EQ(checked(*stage, pens), std::vector<WORD>{IDM_PLT_PEN_FILL});
  Command(*stage, IDM_PLT_RCLICK_MENU);
  EXPECT_EQ(g_StageEditor.m_nRightClickMode, 1);
  EXPECT_EQ(checked(*common, modes), std::vector<WORD>{IDM_PLT_RCLICK_MENU});
  EXPECT_EQ(g_StageEditor.m_Clip.bValid, 0);  // a mode change empties the clipboard
}

// Every button of a palette window's bar read back whole (image, command, style, state),
// in both windows, after each pen and each right-click mode is chosen: the chosen one is
// pressed, the rest of its group is not, and the other group is left as it was.
TEST_F(PaletteWndTest, EveryToolBarButtonReadsBackAfterEachChoice) {
  Open(4, 4);
  const BYTE on = TBSTATE_ENABLED, pressed = TBSTATE_ENABLED | TBSTATE_CHECKED;
  const std::vector<WORD> ids = {IDM_PLT_PEN_NORMAL,  IDM_PLT_PEN_LINE,     IDM_PLT_PEN_RECT,
                                 IDM_PLT_PEN_FILL,    IDM_PLT_PEN_EDITDATA, 0,
                                 IDM_PLT_RCLICK_EDIT, IDM_PLT_RCLICK_MENU};
  // The pens' strip comes first (images 0..4), the modes' after it (5 and 6).
  const std::vector<int> images = {0, 1, 2, 3, 4, 0, 5, 6};
  auto bar = [&](cPaletteWnd& w) {
    std::vector<std::tuple<int, int, int, int>> got;
    const int n = static_cast<int>(SendMessageA(w.m_hToolBar, TB_BUTTONCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
      TBBUTTON b{};
      SendMessageA(w.m_hToolBar, TB_GETBUTTON, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&b));
      got.emplace_back(b.iBitmap, b.idCommand, b.fsStyle, b.fsState);
    }
    return got;
  };
  auto expected = [&](int pen, int mode) {
    std::vector<std::tuple<int, int, int, int>> want;
    for (size_t i = 0; i < ids.size(); ++i) {
      if (ids[i] == 0) {
        want.emplace_back(0, 0, TBSTYLE_SEP, 0);
        continue;
      }
      const bool chosen = i < 5 ? static_cast<int>(i) == pen : static_cast<int>(i) - 6 == mode;
      want.emplace_back(images[i], ids[i], TBSTYLE_CHECKGROUP, chosen ? pressed : on);
    }
    return want;
  };
  int pen = 0, mode = 0;
  EXPECT_EQ(bar(*common), expected(pen, mode));
  EXPECT_EQ(bar(*stage), expected(pen, mode));
  const std::vector<std::pair<WORD, bool>> choices = {
      {IDM_PLT_PEN_LINE, true},     {IDM_PLT_RCLICK_MENU, false}, {IDM_PLT_PEN_RECT, true},   {IDM_PLT_PEN_FILL, true},
      {IDM_PLT_PEN_EDITDATA, true}, {IDM_PLT_RCLICK_EDIT, false}, {IDM_PLT_PEN_NORMAL, true},
  };
  for (const auto& [id, inCommon] : choices) {
    SCOPED_TRACE(id);
    // Each window's button is pressed by the person; the other's follows.
    cPaletteWnd& w = inCommon ? *common : *stage;
    TBBUTTON b{};
    const int index = static_cast<int>(SendMessageA(w.m_hToolBar, TB_COMMANDTOINDEX, id, 0));
    ASSERT_TRUE(SendMessageA(w.m_hToolBar, TB_GETBUTTON, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&b)));
    RECT r{};
    SendMessageA(w.m_hToolBar, TB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r));
    const LPARAM at = MAKELPARAM(static_cast<WORD>((r.left + r.right) / 2), static_cast<WORD>((r.top + r.bottom) / 2));
    SendMessageA(w.m_hToolBar, WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageA(w.m_hToolBar, WM_LBUTTONUP, 0, at);
    if (index < 5) pen = index;
    if (index > 5) mode = index - 6;
    EXPECT_EQ(g_StageEditor.m_nPenKind, pen);
    EXPECT_EQ(g_StageEditor.m_nRightClickMode, mode);
    EXPECT_EQ(bar(*common), expected(pen, mode));
    EXPECT_EQ(bar(*stage), expected(pen, mode));
  }
}

TEST_F(PaletteWndTest, DefaultPlacesAndThePlacementStoredWhenDestroyed) {
  Open(20, 20);
  // Beside the stage window; the stage palette below its common twin.
  EXPECT_EQ(common->GetPos().x, 10 + 400 + 8);
  EXPECT_EQ(common->GetPos().y, 20 + 8);
  EXPECT_EQ(stage->GetPos().y, 20 + common->m_nWindowH + 8);
  SetWindowPos(stage->m_hWnd, nullptr, 500, 60, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  const int height = stage->m_nDrawH;
  stage.reset();
  const cWndPos& stored = EditConfig.m_WndPos[EDITWND_STAGE_BLOCK];
  EXPECT_EQ(stored.m_bValid, 1);
  EXPECT_EQ(stored.m_nX, 500);
  EXPECT_EQ(stored.m_nY, 60);
  EXPECT_EQ(stored.m_nW, 256);
  EXPECT_EQ(stored.m_nH, height);
  EXPECT_EQ(EditConfig.m_WndPos[EDITWND_COMMON_BLOCK].m_bValid, 0);
  cEditConfig read;
  ASSERT_EQ(read.Load(EDIT_CONFIG_PATH), 1);
  EXPECT_EQ(read.m_WndPos[EDITWND_STAGE_BLOCK].m_nX, 500);
  // The next window of the slot opens there, at that size.
  stage = std::make_unique<cPaletteWnd>(&parent, &list, &g_Stage.m_vBlockPalette, PLTSCOPE_STAGE);
  ASSERT_TRUE(stage->CreateModeless(0, true));
  EXPECT_EQ(stage->GetPos().x, 500);
  EXPECT_EQ(stage->GetPos().y, 60);
  EXPECT_EQ(stage->m_nDrawH, height);
}

// A palette window's place beside the stage window: a stage palette below its common
// twin, else right of the stage window a little below its top, else left of it, below it,
// above it; never over the stage window, its title bar or the twin where a side has room,
// else where it covers least of them; whole on the screen.
TEST(PaletteWindowPlace, BesideTheStageWindowNeverOverIt) {
  struct Case {
    const char* what;
    RECT stage;
    bool twin;
    RECT expected;
  };
  const RECT work{0, 0, 1024, 728}, twin{608, 58, 872, 258};
  const Case cases[] = {
      {"right of it", {50, 50, 600, 500}, false, {608, 58, 872, 258}},
      {"below its twin", {50, 50, 600, 500}, true, {608, 258, 872, 458}},
      // The place a 200 % session stored, read at 100 %: over the stage window at x 536.
      {"right of a stage window at 54..711", {54, 51, 711, 600}, false, {719, 59, 983, 259}},
      {"no room right: left of it", {300, 50, 1000, 500}, false, {28, 58, 292, 258}},
      {"nor left: below it", {50, 50, 900, 500}, false, {50, 508, 314, 708}},
      {"nor below: above it, clear of a 20-dot title", {50, 260, 900, 700}, false, {50, 32, 314, 232}},
      {"no room beside it: where it covers least", {50, 50, 900, 650}, false, {760, 58, 1024, 258}},
  };
  for (const Case& c : cases) {
    const RECT at = PaletteWindowPlace(c.stage, c.twin ? &twin : nullptr, 264, 200, work, 20);
    EXPECT_EQ(std::vector<LONG>({at.left, at.top, at.right, at.bottom}),
              std::vector<LONG>({c.expected.left, c.expected.top, c.expected.right, c.expected.bottom}))
        << c.what;
  }
}

// Places stored over the stage window (by a session at another scale, where it was larger)
// are corrected as the windows open: the common palette right of the stage window, the
// stage palette below it; a stage window grown over them since has them moved beside it
// again. A place clear of the stage window stays where the person put it.
TEST_F(PaletteWndTest, APlaceOverTheStageWindowIsCorrectedAsTheWindowsOpenAndShow) {
  RECT parentRect{};
  GetWindowRect(parent.m_hWnd, &parentRect);
  EditConfig.m_WndPos[EDITWND_COMMON_BLOCK].Set(100, 40, 256, 64);
  EditConfig.m_WndPos[EDITWND_STAGE_BLOCK].Set(150, 90, 256, 64);
  Open(20, 20);
  RECT c{}, s{};
  GetWindowRect(common->m_hWnd, &c);
  GetWindowRect(stage->m_hWnd, &s);
  EXPECT_EQ(c.left, parentRect.right + 8);
  EXPECT_EQ(c.top, parentRect.top + 8);
  EXPECT_EQ(s.left, c.left);
  EXPECT_EQ(s.top, c.bottom);
  // The stage window grown over both.
  SetWindowPos(parent.m_hWnd, nullptr, 0, 0, c.right + 100, 300, SWP_NOZORDER);
  RECT grown{};
  GetWindowRect(parent.m_hWnd, &grown);
  common->KeepBesideStage();
  stage->KeepBesideStage();
  for (cPaletteWnd* w : {common.get(), stage.get()}) {
    RECT at{};
    GetWindowRect(w->m_hWnd, &at);
    EXPECT_FALSE(OverStageWindow(at, grown, GetSystemMetrics(SM_CYCAPTION))) << at.left << "," << at.top;
  }
  // Put clear of it by the person: kept there.
  SetWindowPos(common->m_hWnd, nullptr, 300, 500, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  common->KeepBesideStage();
  EXPECT_EQ(common->GetPos().x, 300);
  EXPECT_EQ(common->GetPos().y, 500);
}

// A palette the person puts over the stage window stays there each time it shows again (a
// layer switch), also after the stage window grew or moved; only a stage window grown
// over a palette beside it moves that one beside it again.
TEST_F(PaletteWndTest, APlaceThePersonChoseOverTheStageWindowStaysAsTheWindowShowsAgain) {
  Open(20, 20);
  RECT stageWnd{};
  GetWindowRect(parent.m_hWnd, &stageWnd);
  const POINT over{stageWnd.left + 40, stageWnd.top + 60};
  SetWindowPos(common->m_hWnd, nullptr, over.x, over.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  const POINT beside = stage->GetPos();
  for (int show = 0; show < 3; ++show) {
    common->KeepBesideStage();
    stage->KeepBesideStage();
    EXPECT_EQ(common->GetPos().x, over.x) << show;
    EXPECT_EQ(common->GetPos().y, over.y) << show;
    EXPECT_EQ(stage->GetPos().x, beside.x) << show;
    EXPECT_EQ(stage->GetPos().y, beside.y) << show;
  }
  // The stage window grown over the stage palette beside it: that one moves, the one the
  // person put over it stays.
  RECT s{};
  GetWindowRect(stage->m_hWnd, &s);
  SetWindowPos(parent.m_hWnd, nullptr, 0, 0, s.right - stageWnd.left + 40, s.bottom - stageWnd.top + 40,
               SWP_NOMOVE | SWP_NOZORDER);
  RECT grown{};
  GetWindowRect(parent.m_hWnd, &grown);
  common->KeepBesideStage();
  stage->KeepBesideStage();
  EXPECT_EQ(common->GetPos().x, over.x);
  EXPECT_EQ(common->GetPos().y, over.y);
  GetWindowRect(stage->m_hWnd, &s);
  EXPECT_FALSE(OverStageWindow(s, grown, GetSystemMetrics(SM_CYCAPTION))) << s.left << "," << s.top;
}

}  // namespace

namespace {

// A data window that counts how many live; the windows stay disabled while one is open.
struct FakeDataWindow : iDataWindow {
  static inline int alive = 0;
  static inline int made = 0;
  static inline bool fail = false;
  FakeDataWindow() { ++alive; }
  ~FakeDataWindow() override { --alive; }
};
std::unique_ptr<iDataWindow> MakeFake(int, cDlg*, cWndList*) {
  if (FakeDataWindow::fail) return nullptr;
  ++FakeDataWindow::made;
  return std::make_unique<FakeDataWindow>();
}

TEST_F(PaletteWndTest, ARightClickOpensTheDataWindowOfTheEntry) {
  Open(6, 6);
  list.m_Dialogs.push_back(&parent);
  SetDataWindowMaker(0, &MakeFake);
  struct Case {
    const char* name;
    bool inStage, fail;
    int index;
    int made, target, editIndex;
    bool othersEnabled;
  };
  const Case cases[] = {
      {"a common entry", false, false, 4, 1, EDIT_COMMON_PALETTE, 4, false},
      {"a stage entry", true, false, 2, 1, EDIT_STAGE_PALETTE, 2, false},
      {"entry 0 is never edited", false, false, 0, 0, EDIT_CELL, 0, true},
      {"past the end", false, false, 7, 0, EDIT_CELL, 0, true},
      {"no data window could be made: the windows work on", false, true, 3, 0, EDIT_COMMON_PALETTE, 3, true},
  };
  for (const Case& c : cases) {
    g_StageEditor.Reset();
    list.EnableAll(1);
    FakeDataWindow::made = 0;
    FakeDataWindow::fail = c.fail;
    cPaletteWnd& w = c.inStage ? *stage : *common;
    SendMessageA(w.m_hWnd, WM_RBUTTONDOWN, MK_RBUTTON, PointAt(w, c.index % 8, c.index / 8));
    EXPECT_EQ(FakeDataWindow::made, c.made) << c.name;
    EXPECT_EQ(g_StageEditor.m_nEditTarget, c.target) << c.name;
    EXPECT_EQ(g_StageEditor.m_nEditIndex, c.editIndex) << c.name;
    EXPECT_EQ(IsWindowEnabled(parent.m_hWnd) != 0, c.othersEnabled) << c.name;
    // Opening a data window changes nothing: its OK or Apply marks what it changes.
    EXPECT_EQ(g_StageEditor.m_bStageChanged, 0) << c.name;
    if (c.made) {
      const V<cEdBlock>& palette = c.inStage ? g_Stage.m_vBlockPalette : g_CommonPalette.m_vBlock;
      EXPECT_EQ(g_StageEditor.m_lpEditBlock, &palette[static_cast<size_t>(c.index)]) << c.name;
      EXPECT_EQ(g_StageEditor.m_WorkBlock.m_strName, palette[static_cast<size_t>(c.index)].m_strName) << c.name;
      EXPECT_EQ(w.DataWindow(0), w.DataWindow(0)) << c.name;
      EXPECT_NE(w.DataWindow(0), nullptr) << c.name;
    }
  }
  // One data window per kind and palette window: the next replaces it (the failed one
  // took the common window's), and it goes with the window.
  EXPECT_EQ(FakeDataWindow::alive, 1);
  FakeDataWindow::fail = false;
  common->OpenDataWindow(5);
  common->OpenDataWindow(4);
  EXPECT_EQ(FakeDataWindow::alive, 2);
  // The popup's "編集" opens it too, and empties the clipboard.
  list.EnableAll(1);
  OnEntry(*stage, 1, IDM_PLT_COPY);
  const int redraws = host.redraws;
  OnEntry(*common, 3, IDM_PLT_EDIT);
  EXPECT_EQ(g_StageEditor.m_nEditIndex, 3);
  EXPECT_EQ(g_StageEditor.m_nEditTarget, EDIT_COMMON_PALETTE);
  EXPECT_EQ(g_StageEditor.m_Clip.bValid, 0);
  EXPECT_GT(host.redraws, redraws);
  common.reset();
  stage.reset();
  EXPECT_EQ(FakeDataWindow::alive, 0);
  SetDataWindowMaker(0, nullptr);
  list.m_Dialogs.remove(&parent);
}

TEST_F(PaletteWndTest, TheMoveDialogRunsThroughTheRegistry) {
  Open(6, 6);
  Click(*common, 5);
  cPaletteWnd* handed = nullptr;
  DialogRegistry().Register(IDD_PALETTE_MOVE, [&](const sListDialogRequest& request) {
    handed = static_cast<cPaletteWnd*>(request.lpHandedOn);
    handed->m_lpBlocks->erase(handed->m_lpBlocks->begin() + 2, handed->m_lpBlocks->end());  // what the dialog did
    return 1;
  });
  Command(*common, IDM_PLT_MOVE);
  DialogRegistry().Unregister(IDD_PALETTE_MOVE);
  EXPECT_EQ(handed, common.get());
  // The current entry is gone: the pen is loaded from entry 0.
  EXPECT_EQ(g_StageEditor.m_nCurIndex, 0);
  EXPECT_EQ(ScrollRange(*common).second, 0);
  EXPECT_GT(host.redraws, 0);
  // Without a registered dialog nothing happens.
  Command(*common, IDM_PLT_MOVE);
  EXPECT_EQ(g_CommonPalette.m_vBlock.size(), 2u);
}

TEST_F(PaletteWndTest, TheCurrentEntryAndTheClipboardsSourceAreFramedAndNamed) {
  Open(20, 20);
  auto pixel = [](cPaletteWnd& w, int x, int y) { return DibGetPixelRGB(w.m_vCanvas[0].m_Back.hBitmap, x, y); };
  auto status = [](cPaletteWnd& w) {
    char text[64] = "";
    SendMessageA(w.m_hStatusBar, SB_GETTEXTA, 0, reinterpret_cast<LPARAM>(text));
    return std::string(text);
  };
  EXPECT_EQ(status(*common), "DLG_PLT");
  OnEntry(*common, 9, IDM_PLT_COPY);  // row 1, column 1
  OnEntry(*common, 3, IDM_PLT_COPY);
  Click(*common, 11);
  const DWORD white = 0xFFFFFF;
  EXPECT_EQ(pixel(*common, 3 * 32, 32 + 10), white);      // the current entry, 11
  EXPECT_EQ(pixel(*common, 3 * 32 + 1, 32 + 10), white);  // two dots wide
  EXPECT_EQ(status(*common), "11 : c11");
  // The clipboard's source 3 is framed with dots; 9 no longer is.
  int dots = 0;
  for (int y = 0; y < 32; ++y) dots += pixel(*common, 3 * 32, y) == white;
  EXPECT_GT(dots, 4);
  EXPECT_LT(dots, 30);
  EXPECT_NE(pixel(*common, 32, 32 + 10), white);
  // The other scope's window frames nothing and names nothing.
  stage->Redraw();
  EXPECT_NE(pixel(*stage, 3 * 32, 32 + 10), white);
  EXPECT_EQ(status(*stage), "");
}

TEST_F(PaletteWndTest, ScrollingAndResizingKeepTheRowsInView) {
  Open(8 * 12, 2);  // 12 rows
  SetWindowPos(common->m_hWnd, nullptr, 0, 0, common->m_nWindowW, common->m_nWindowH - 5 * 32,
               SWP_NOMOVE | SWP_NOZORDER);
  ASSERT_EQ(common->m_nDrawH, 7 * 32);
  SendMessageA(common->m_hWnd, WM_VSCROLL, SB_BOTTOM, reinterpret_cast<LPARAM>(common->m_VScroll.m_hWnd));
  EXPECT_EQ(common->m_nTopRow, 5);
  Click(*common, 5 * 8);  // the top row shown
  EXPECT_EQ(g_StageEditor.m_nCurIndex, 40);
  // Made higher again, the window shows the rows from an earlier one on.
  SetWindowPos(common->m_hWnd, nullptr, 0, 0, common->m_nWindowW, common->m_nWindowH + 3 * 32,
               SWP_NOMOVE | SWP_NOZORDER);
  EXPECT_EQ(common->m_nTopRow, 2);
  EXPECT_EQ(GetScrollPos(common->m_VScroll.m_hWnd, SB_CTL), 2);
}

}  // namespace

namespace {

TEST_F(PaletteWndTest, EachSlotHasItsCaptionListAndPen) {
  g_CommonPalette.m_vChara.resize(3);
  g_CommonPalette.m_vItem.resize(11);
  g_Stage.m_vCharaPalette.resize(4);
  g_Stage.m_vItemPalette.resize(2);
  g_CommonPalette.m_vItem[10].m_strName = "coin";
  g_Stage.m_vCharaPalette[3].m_strName = "bat";
  struct Case {
    int scope, kind;
    const char* caption;
    int entries;
  };
  const Case cases[] = {
      {0, 1, "[コモン]キャラパレット", 3},
      {1, 1, "[ステージ]キャラパレット", 4},
      {0, 2, "[コモン]アイテムパレット", 11},
      {1, 2, "[ステージ]アイテムパレット", 2},
  };
  std::vector<std::unique_ptr<cPaletteWnd>> windows;
  for (const Case& c : cases) {
    if (c.kind == 1) {
      windows.push_back(std::make_unique<cPaletteWnd>(
          &parent, &list, c.scope ? &g_Stage.m_vCharaPalette : &g_CommonPalette.m_vChara, c.scope));
    } else {
      windows.push_back(std::make_unique<cPaletteWnd>(
          &parent, &list, c.scope ? &g_Stage.m_vItemPalette : &g_CommonPalette.m_vItem, c.scope));
    }
    cPaletteWnd& w = *windows.back();
    ASSERT_TRUE(w.CreateModeless(0, true));
    char caption[64] = "";
    GetWindowTextA(w.m_hWnd, caption, sizeof(caption));
    EXPECT_STREQ(caption, c.caption);
    EXPECT_EQ(w.GetListSize(), c.entries) << c.caption;
    EXPECT_EQ(cPaletteWnd::Instance(c.scope, c.kind), &w) << c.caption;
  }
  Click(*windows[2], 10);
  EXPECT_EQ(g_StageEditor.m_vPenItem[0].m_strName.c_str(), std::string("coin"));
  Click(*windows[1], 3);
  EXPECT_EQ(g_StageEditor.m_vPenChara[0].m_strName.c_str(), std::string("bat"));
  EXPECT_EQ(g_StageEditor.m_nCurScope, PLTSCOPE_STAGE);
  windows.clear();
  EXPECT_EQ(cPaletteWnd::Instance(0, 1), nullptr);
}

TEST_F(PaletteWndTest, APlacementThatCannotBeWrittenIsReported) {
  OpenReportFile("Report_Editor.txt");
  Open(4, 4);
  std::filesystem::remove_all(folder.Path() / "e_data");
  common.reset();  // the record is kept for the next write
  EXPECT_EQ(EditConfig.m_WndPos[EDITWND_COMMON_BLOCK].m_bValid, 1);
  std::ifstream in("Report_Editor.txt", std::ios::binary);
  const std::string report(std::istreambuf_iterator<char>(in), {});
  EXPECT_NE(report.find("EditConfig.dat"), std::string::npos) << report;
  ResetLogsForTest();
}

}  // namespace
