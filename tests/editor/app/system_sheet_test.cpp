// The system settings window headless over the stage window of a fixture project: what
// Apply, OK and Cancel leave in the system data and in "data\System.dat", the enabling
// rules of the pages, and the windows given back once when the sheet closes.
#include "editor/app/system_sheet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

#include "data/global/globals.h"
#include "data/paths/paths.h"
#include "editor/services/editor_shell.h"
#include "platform/core/files.h"
#include "platform/gfx/dib.h"
#include "platform/ui/commctrl.h"
#include "platform/ui/filedlg.h"
#include "resources/editor_app_ids.h"
#include "stage_wnd_fixture.h"
#include "support/recorded_sounds.h"
#include "support/temp_folder.h"

// Named: the test files of the folder are built as one unit.
namespace system_sheet_test {
namespace {

using stage_wnd_fixture::Pump;

class SystemSheet : public stage_wnd_fixture::cStageWndFixture {
 protected:
  HWND Open() {
    SendMessageA(Stage()->m_hWnd, WM_COMMAND, IDM_SYSTEM, 0);
    Pump();
    return Stage()->m_lpSystemSheet ? Stage()->m_lpSystemSheet->m_hSheet : nullptr;
  }
  HWND Sheet() { return Stage()->m_lpSystemSheet ? Stage()->m_lpSystemSheet->m_hSheet : nullptr; }
  // The page of a tab, shown (and made the first time).
  HWND Page(int tab) {
    SendMessageA(Sheet(), PSM_SETCURSEL, static_cast<WPARAM>(tab), 0);
    Pump();
    return reinterpret_cast<HWND>(SendMessageA(Sheet(), PSM_GETCURRENTPAGEHWND, 0, 0));
  }
  void Press(WPARAM button) {
    SendMessageA(Sheet(), PSM_PRESSBUTTON, button, 0);
    // The sheet itself wakes the loop, which deletes it once it is closed.
    Pump();
  }
  // A click on a check box as the dialog gets it.
  static void Click(HWND page, int id) {
    HWND box = GetDlgItem(page, id);
    SendMessageA(box, BM_SETCHECK, SendMessageA(box, BM_GETCHECK, 0, 0) == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED,
                 0);
    SendMessageA(page, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(box));
  }
  static void Type(HWND page, int id, const char* text) {
    SetWindowTextA(GetDlgItem(page, id), text);
    SendMessageA(page, WM_COMMAND, MAKEWPARAM(id, EN_UPDATE), reinterpret_cast<LPARAM>(GetDlgItem(page, id)));
  }
  static bool Enabled(HWND page, int id) { return IsWindowEnabled(GetDlgItem(page, id)) != FALSE; }
  static bool Checked(HWND page, int id) { return IsDlgButtonChecked(page, id) == BST_CHECKED; }
  static std::vector<unsigned char> File() {
    std::vector<unsigned char> bytes;
    ReadWholeFile(g_strSystemFile.c_str(), bytes, 1 << 24);
    return bytes;
  }
};

TEST_F(SystemSheet, CancelKeepsTheDataAndApplyWritesOnce) {
  const std::vector<unsigned char> before = File();
  ASSERT_FALSE(before.empty());
  const cSystemData data = g_SystemData;
  ASSERT_NE(nullptr, Open());
  EXPECT_FALSE(IsWindowVisible(Stage()->m_hWnd));
  EXPECT_FALSE(IsWindowEnabled(Stage()->m_hWnd));
  // An edit, then Cancel: nothing stored, nothing written, and the windows come back.
  Type(Page(0), 1317, "Changed");
  Press(PSBTN_CANCEL);
  EXPECT_EQ(nullptr, Stage()->m_lpSystemSheet);
  EXPECT_TRUE(g_SystemData == data);
  EXPECT_EQ(before, File());
  EXPECT_TRUE(IsWindowVisible(Stage()->m_hWnd));
  EXPECT_TRUE(IsWindowEnabled(Stage()->m_hWnd));

  // Apply with nothing changed, some pages never shown: the same bytes again.
  TempFolder::WriteBytes(HostPath(g_strSystemFile.c_str()), {});
  ASSERT_NE(nullptr, Open());
  Page(1);
  Press(PSBTN_APPLYNOW);
  EXPECT_EQ(before, File());
  // The title typed and applied; the sheet opened again shows it.
  Type(Page(0), 1317, "My Game");
  Press(PSBTN_OK);
  EXPECT_EQ(nullptr, Stage()->m_lpSystemSheet);
  EXPECT_EQ("My Game", g_SystemData.m_strTitle.Std());
  cSystemData reread;
  ASSERT_TRUE(reread.Load(g_strSystemFile.c_str()));
  EXPECT_EQ("My Game", reread.m_strTitle.Std());
  ASSERT_NE(nullptr, Open());
  char title[64] = {};
  GetDlgItemTextA(Page(0), 1317, title, sizeof(title));
  EXPECT_STREQ("My Game", title);
  Press(PSBTN_CANCEL);
  EXPECT_TRUE(GetRecordedMessageBoxes().empty());
}

TEST_F(SystemSheet, AWriteThatFailsIsReported) {
  ASSERT_NE(nullptr, Open());
  // A folder where the file should be: the write cannot succeed.
  std::filesystem::remove(HostPath(g_strSystemFile.c_str()));
  std::filesystem::create_directory(HostPath(g_strSystemFile.c_str()));
  Type(Page(0), 1317, "Lost?");
  Press(PSBTN_APPLYNOW);
  const auto boxes = GetRecordedMessageBoxes();
  ASSERT_EQ(1u, boxes.size());
  EXPECT_NE(std::string::npos, boxes[0].text.find("System.dat")) << boxes[0].text;
  // The data keeps what was applied.
  EXPECT_EQ("Lost?", g_SystemData.m_strTitle.Std());
  Press(PSBTN_CANCEL);
}

TEST_F(SystemSheet, EnablingRulesFollowTheControls) {
  ASSERT_NE(nullptr, Open());
  HWND play = Page(0);
  Click(play, 1357);
  const bool clear1Up = Checked(play, 1357);
  EXPECT_EQ(clear1Up, Enabled(play, 1327));
  Click(play, 1357);
  EXPECT_EQ(!clear1Up, Enabled(play, 1327));

  HWND story = Page(1);
  // Shared lives off: the two boxes that need it grey and lose their marks.
  ASSERT_TRUE(Checked(story, 1320));
  ASSERT_TRUE(Checked(story, 1356));
  Click(story, 1320);
  EXPECT_FALSE(Enabled(story, 1356));
  EXPECT_FALSE(Checked(story, 1356));
  EXPECT_FALSE(Checked(story, 1358));
  // "∞" of the free mode greys its lives; a ranking turned off greys its items, kept.
  const bool freeInfinite = Checked(story, 1344);
  EXPECT_EQ(!freeInfinite, Enabled(story, 1337));
  ASSERT_TRUE(Checked(story, 1342));
  Click(story, 1342);
  EXPECT_FALSE(Enabled(story, 1339));
  EXPECT_TRUE(Checked(story, 1339));

  HWND stock = Page(2);
  // 256 colours: the transparent colour of 24-bit bitmaps is greyed until 24 bits are chosen.
  EXPECT_FALSE(Enabled(stock, 1410));
  SendDlgItemMessageA(stock, 1409, CB_SETCURSEL, 1, 0);
  SendMessageA(stock, WM_COMMAND, MAKEWPARAM(1409, CBN_SELCHANGE), 0);
  EXPECT_TRUE(Enabled(stock, 1410));
  EXPECT_TRUE(Enabled(stock, 1414));
  Click(stock, 1327);  // the graphic's stock off: its reset box greys, keeping its mark
  EXPECT_EQ(Checked(stock, 1327), Enabled(stock, 1457));

  HWND status = Page(3);
  ASSERT_TRUE(Checked(status, 1361));
  const bool scoreSymbol = Checked(status, 1362);
  EXPECT_EQ(!scoreSymbol, Enabled(status, 1003));
  Click(status, 1370);  // the lives hidden: symbol, label and digits grey at once
  EXPECT_FALSE(Enabled(status, 1371));
  EXPECT_FALSE(Enabled(status, 1006));
  EXPECT_FALSE(Enabled(status, 1372));
  ASSERT_TRUE(Checked(status, 1387));
  Click(status, 1387);
  for (int id : {1024, 1025, 1026, 1027}) EXPECT_FALSE(Enabled(status, id)) << id;

  // Apply: the cleared boxes of page 2 reach the data, page 6 never shown stores nothing.
  Press(PSBTN_APPLYNOW);
  EXPECT_EQ(0, g_SystemData.m_bShareLives);
  EXPECT_EQ(0, g_SystemData.m_bDeathToMap);
  EXPECT_EQ(0, g_SystemData.m_bMapLives);
  EXPECT_EQ(1, g_SystemData.m_nBmpMode);
  Press(PSBTN_CANCEL);
}

TEST_F(SystemSheet, ValuesAreKeptInTheirRanges) {
  ASSERT_NE(nullptr, Open());
  Type(Page(0), 1327, "1234567");
  HWND number = Page(5);
  Type(number, 1423, "100");
  Type(Page(4), 1375, "ワールドワールド長すぎ");
  Press(PSBTN_APPLYNOW);
  EXPECT_EQ(999999, g_SystemData.m_nScorePer1Up);
  EXPECT_EQ(99, g_SystemData.m_vIniKey[INIKEY_DIRECT3D].m_nValue);
  EXPECT_EQ("ワールドワールド", g_SystemData.m_vTerms[TERM_WORLD].Std());
  Press(PSBTN_CANCEL);
}

// The preview draws the sample text in white on black in the face the combo box shows,
// before it is stored.
TEST_F(SystemSheet, TheFontPreviewFollowsTheChosenFace) {
  ASSERT_NE(nullptr, Open());
  HWND play = Page(0);
  cSysPlayPage* page = Stage()->m_lpSystemSheet->m_lpPlay;
  auto lit = [&] {
    int n = 0;
    for (int y = 0; y < 19; ++y) {
      for (int x = 0; x < 430; ++x) n += DibGetPixelRGB(page->m_Preview.m_Back.hBitmap, x, y) == 0xFFFFFF;
    }
    return n;
  };
  page->Redraw();
  const int gothic = lit();
  EXPECT_GT(gothic, 200);
  EXPECT_EQ(0u, DibGetPixelRGB(page->m_Preview.m_Back.hBitmap, 429, 0));  // the background
  // "Courier New" (24) draws the latin letters in another face.
  SendDlgItemMessageA(play, 1454, CB_SETCURSEL, 24, 0);
  SendMessageA(play, WM_COMMAND, MAKEWPARAM(1454, CBN_SELCHANGE), 0);
  page->Redraw();
  EXPECT_GT(lit(), 200);
  EXPECT_EQ(60, g_SystemData.m_nFont);  // not stored before Apply
  Press(PSBTN_CANCEL);
}

// The preview is drawn at the display's scale, as the page around it: its surface and the
// sample text are 1.5 times as large at 150 % and twice as large at 200 % as at 100 %.
TEST_F(SystemSheet, TheFontPreviewIsDrawnAtTheScaleInUse) {
  struct sExtent {
    int width = 0, height = 0, textW = 0, textH = 0;
  };
  auto previewAt = [&](int scale) {
    sExtent e;
    UiSetScale(scale);
    if (!Open()) {
      UiSetScale(100);
      return e;
    }
    Page(0);
    cSysPlayPage* page = Stage()->m_lpSystemSheet->m_lpPlay;
    page->Redraw();
    const cCtrlCanvas& preview = page->m_Preview;
    e.width = preview.m_nWidth;
    e.height = preview.m_nHeight;
    int left = e.width, right = -1, top = e.height, bottom = -1;
    for (int y = 0; y < e.height; ++y) {
      for (int x = 0; x < e.width; ++x) {
        if (DibGetPixelRGB(preview.m_Back.hBitmap, x, y) != 0xFFFFFF) continue;
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
    }
    e.textW = right - left + 1;
    e.textH = bottom - top + 1;
    Press(PSBTN_CANCEL);
    UiSetScale(100);
    return e;
  };
  const sExtent at100 = previewAt(100);
  EXPECT_EQ(at100.width, 430);
  EXPECT_EQ(at100.height, 19);
  ASSERT_GT(at100.textW, 100);
  ASSERT_GT(at100.textH, 8);
  for (int scale : {150, 200}) {
    SCOPED_TRACE(::testing::Message() << scale << " %");
    const sExtent e = previewAt(scale);
    EXPECT_EQ(e.width, 430 * scale / 100);
    EXPECT_EQ(e.height, 19 * scale / 100);
    EXPECT_NEAR(e.textW, at100.textW * scale / 100, 4 * scale / 100);
    EXPECT_NEAR(e.textH, at100.textH * scale / 100, 2 * scale / 100);
  }
}

// The sound rows play the path in their edit, applied or not; an empty row and music
// "なし" do nothing; a file that cannot be played is said so.
TEST_F(SystemSheet, SoundAndMusicTests) {
  cRecordedSounds sounds;
  const std::vector<std::string>& played = cRecordedSounds::played;
  ASSERT_NE(nullptr, Open());
  HWND stock = Page(2);
  auto click = [&](int id) { SendMessageA(stock, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); };
  SetDlgItemTextA(stock, 1355, "");
  click(1357);
  EXPECT_TRUE(played.empty());
  SetDlgItemTextA(stock, 1355, "wave\\cursor.wav");
  click(1357);
  EXPECT_EQ(played, (std::vector<std::string>{"wave\\cursor.wav"}));
  SetDlgItemTextA(stock, 1358, "wave\\missing.wav");
  click(1360);
  ASSERT_EQ(1u, GetRecordedMessageBoxes().size());
  EXPECT_EQ("読み込み失敗！", GetRecordedMessageBoxes()[0].text);
  ClearRecordedMessageBoxes();
  // Music "なし" (item 0) and its test: nothing plays, nothing is said.
  SendDlgItemMessageA(stock, 1349, CB_SETCURSEL, 0, 0);
  SendMessageA(stock, WM_COMMAND, MAKEWPARAM(1349, CBN_SELCHANGE), 0);
  click(1350);
  EXPECT_TRUE(GetRecordedMessageBoxes().empty());
  // Each music row lists "なし" and then every tune by its number in the database.
  ASSERT_GT(g_Database.m_vBgm.Size(), 2);
  HWND music = GetDlgItem(stock, 1404);
  ASSERT_EQ(SendMessageA(music, CB_GETCOUNT, 0, 0), g_Database.m_vBgm.Size());
  for (int i = 0; i < g_Database.m_vBgm.Size(); ++i) {
    char row[128] = {};
    SendMessageA(music, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(row));
    char expected[128] = "なし";
    if (i > 0)
      snprintf(expected, sizeof expected, "%03d %s", i, g_Database.m_vBgm[static_cast<size_t>(i)].m_strName.c_str());
    EXPECT_STREQ(row, expected);
  }
  Press(PSBTN_CANCEL);
}

// Each of the stock's 25 boxes against every reset box: its own reset box is enabled
// exactly while it is checked, keeping its mark; no other reset box follows it.
TEST_F(SystemSheet, EachStockBoxGovernsItsOwnResetBoxAlone) {
  struct sRow {
    int stock, reset;
  };
  const sRow rows[] = {{IDC_SYS_STOCK1, IDC_SYS_STOCK1_RESET},   {IDC_SYS_STOCK2, IDC_SYS_STOCK2_RESET},
                       {IDC_SYS_STOCK3, IDC_SYS_STOCK3_RESET},   {IDC_SYS_STOCK4, IDC_SYS_STOCK4_RESET},
                       {IDC_SYS_STOCK5, IDC_SYS_STOCK5_RESET},   {IDC_SYS_STOCK6, IDC_SYS_STOCK6_RESET},
                       {IDC_SYS_STOCK7, IDC_SYS_STOCK7_RESET},   {IDC_SYS_STOCK8, IDC_SYS_STOCK8_RESET},
                       {IDC_SYS_STOCK9, IDC_SYS_STOCK9_RESET},   {IDC_SYS_STOCK10, IDC_SYS_STOCK10_RESET},
                       {IDC_SYS_STOCK11, IDC_SYS_STOCK11_RESET}, {IDC_SYS_STOCK12, IDC_SYS_STOCK12_RESET},
                       {IDC_SYS_STOCK13, IDC_SYS_STOCK13_RESET}, {IDC_SYS_STOCK14, IDC_SYS_STOCK14_RESET},
                       {IDC_SYS_STOCK15, IDC_SYS_STOCK15_RESET}, {IDC_SYS_STOCK16, IDC_SYS_STOCK16_RESET},
                       {IDC_SYS_STOCK17, IDC_SYS_STOCK17_RESET}, {IDC_SYS_STOCK18, IDC_SYS_STOCK18_RESET},
                       {IDC_SYS_STOCK19, IDC_SYS_STOCK19_RESET}, {IDC_SYS_STOCK20, IDC_SYS_STOCK20_RESET},
                       {IDC_SYS_STOCK21, IDC_SYS_STOCK21_RESET}, {IDC_SYS_STOCK22, IDC_SYS_STOCK22_RESET},
                       {IDC_SYS_STOCK23, IDC_SYS_STOCK23_RESET}, {IDC_SYS_STOCK24, IDC_SYS_STOCK24_RESET},
                       {IDC_SYS_STOCK25, IDC_SYS_STOCK25_RESET}};
  ASSERT_NE(nullptr, Open());
  HWND stock = Page(2);
  for (const sRow& row : rows) {
    SCOPED_TRACE(testing::Message() << "stock box " << row.stock);
    std::vector<bool> before;
    for (const sRow& other : rows) before.push_back(Enabled(stock, other.reset));
    const bool resetMark = Checked(stock, row.reset);
    for (int click = 0; click < 2; ++click) {
      Click(stock, row.stock);
      EXPECT_EQ(Enabled(stock, row.reset), Checked(stock, row.stock));
      EXPECT_EQ(Checked(stock, row.reset), resetMark);
      for (size_t i = 0; i < std::size(rows); ++i) {
        if (rows[i].stock == row.stock) continue;
        EXPECT_EQ(Enabled(stock, rows[i].reset), before[i]) << rows[i].reset;
      }
    }
  }
  Press(PSBTN_CANCEL);
}

// Every sound row's buttons do their one thing on their own row: the test plays the path
// its edit shows, the browse button puts the chosen file (relative to the project) into its
// edit and into no other.
TEST_F(SystemSheet, EachSoundRowsTestAndBrowseButtonsServeTheirOwnRow) {
  struct sRow {
    int edit, browse, test;
  };
  const sRow rows[] = {
      {IDC_SYS_SE1, IDC_SYS_SE1_BROWSE, IDC_SYS_SE1_TEST},    {IDC_SYS_SE2, IDC_SYS_SE2_BROWSE, IDC_SYS_SE2_TEST},
      {IDC_SYS_SE3, IDC_SYS_SE3_BROWSE, IDC_SYS_SE3_TEST},    {IDC_SYS_SE4, IDC_SYS_SE4_BROWSE, IDC_SYS_SE4_TEST},
      {IDC_SYS_SE5, IDC_SYS_SE5_BROWSE, IDC_SYS_SE5_TEST},    {IDC_SYS_SE6, IDC_SYS_SE6_BROWSE, IDC_SYS_SE6_TEST},
      {IDC_SYS_SE7, IDC_SYS_SE7_BROWSE, IDC_SYS_SE7_TEST},    {IDC_SYS_SE8, IDC_SYS_SE8_BROWSE, IDC_SYS_SE8_TEST},
      {IDC_SYS_SE9, IDC_SYS_SE9_BROWSE, IDC_SYS_SE9_TEST},    {IDC_SYS_SE10, IDC_SYS_SE10_BROWSE, IDC_SYS_SE10_TEST},
      {IDC_SYS_SE11, IDC_SYS_SE11_BROWSE, IDC_SYS_SE11_TEST}, {IDC_SYS_SE12, IDC_SYS_SE12_BROWSE, IDC_SYS_SE12_TEST},
      {IDC_SYS_SE13, IDC_SYS_SE13_BROWSE, IDC_SYS_SE13_TEST}, {IDC_SYS_SE14, IDC_SYS_SE14_BROWSE, IDC_SYS_SE14_TEST},
      {IDC_SYS_SE15, IDC_SYS_SE15_BROWSE, IDC_SYS_SE15_TEST}, {IDC_SYS_SE16, IDC_SYS_SE16_BROWSE, IDC_SYS_SE16_TEST},
      {IDC_SYS_SE17, IDC_SYS_SE17_BROWSE, IDC_SYS_SE17_TEST}};
  cRecordedSounds sounds;
  ASSERT_NE(nullptr, Open());
  HWND stock = Page(2);
  char here[MAX_PATH] = {};
  ASSERT_GT(GetCurrentDirectoryA(MAX_PATH, here), 0u);
  std::string chosen;
  UiSetFileDialogScript([&](const OPENFILENAMEA&, bool) {
    return FileDialogAnswer{true, std::string(here) + "\\wave", {chosen}};
  });
  auto text = [&](int id) {
    char value[MAX_PATH] = {};
    GetDlgItemTextA(stock, id, value, sizeof value);
    return std::string(value);
  };
  for (size_t i = 0; i < std::size(rows); ++i) {
    SetDlgItemTextA(stock, rows[i].edit, ("wave\\row" + std::to_string(i + 1) + ".wav").c_str());
  }
  for (size_t i = 0; i < std::size(rows); ++i) {
    SCOPED_TRACE(testing::Message() << "row " << i + 1);
    const std::string own = "wave\\row" + std::to_string(i + 1) + ".wav";
    cRecordedSounds::played.clear();
    SendMessageA(stock, WM_COMMAND, MAKEWPARAM(rows[i].test, BN_CLICKED), 0);
    EXPECT_EQ(cRecordedSounds::played, std::vector<std::string>{own});
    chosen = "chosen" + std::to_string(i + 1) + ".wav";
    SendMessageA(stock, WM_COMMAND, MAKEWPARAM(rows[i].browse, BN_CLICKED), 0);
    Pump();
    EXPECT_EQ(text(rows[i].edit), ".\\wave\\" + chosen);
    for (size_t j = 0; j < std::size(rows); ++j) {
      if (j == i) continue;
      const std::string expected = (j < i ? ".\\wave\\chosen" : "wave\\row") + std::to_string(j + 1) + ".wav";
      EXPECT_EQ(text(rows[j].edit), expected) << "row " << j + 1;
    }
  }
  UiSetFileDialogScript(nullptr);
  EXPECT_TRUE(GetRecordedMessageBoxes().empty());
  Press(PSBTN_CANCEL);
}

// Forwards every notice to the program's shell and counts the system settings' closes.
class cCountingShell final : public iEditorShell {
 public:
  explicit cCountingShell(iEditorShell* next) : m_next(next) {}
  int systemCloses = 0;
  void OnBlockDataClose() override { m_next->OnBlockDataClose(); }
  void OnCharaDataClose() override { m_next->OnCharaDataClose(); }
  void OnItemDataClose() override { m_next->OnItemDataClose(); }
  void OnPrjOptionClose() override { m_next->OnPrjOptionClose(); }
  void OnStageSettingsChanged() override { m_next->OnStageSettingsChanged(); }
  void OnWorldMapClose() override { m_next->OnWorldMapClose(); }
  void OnDatabaseClose() override { m_next->OnDatabaseClose(); }
  void OnSystemClose() override {
    ++systemCloses;
    m_next->OnSystemClose();
  }
  void SetWorldMapEditor(iFrontEditor* editor) override { m_next->SetWorldMapEditor(editor); }
  void SetIdleDatabaseWnd(iIdleDatabaseWnd* window) override { m_next->SetIdleDatabaseWnd(window); }

 private:
  iEditorShell* m_next;
};

// OK, Cancel and the close box end the sheet; with every other window hidden no person's
// input follows, so the sheet itself wakes the editor's loop, which then takes it away and
// tells the editor once.
TEST_F(SystemSheet, TheCloseIsToldOnceAndOneSaveMadePerApplyWhicheverPagesWereOpened) {
  iEditorShell* const program = GetEditorShell();
  ASSERT_NE(nullptr, program);
  constexpr WPARAM kCloseBox = 99;
  struct Case {
    int pagesShown;  // the first n tabs shown before the sheet ends
    WPARAM end;
    int applies;  // Apply presses before the end
  };
  const Case cases[] = {{1, PSBTN_CANCEL, 0}, {6, PSBTN_CANCEL, 0}, {1, PSBTN_OK, 0},  {6, PSBTN_OK, 0},
                        {6, PSBTN_OK, 2},     {3, PSBTN_CANCEL, 1}, {1, kCloseBox, 0}, {4, kCloseBox, 1}};
  for (const Case& c : cases) {
    cCountingShell counting(program);
    SetEditorShell(&counting);
    ASSERT_NE(nullptr, Open());
    for (int tab = 0; tab < c.pagesShown; ++tab) Page(tab);
    int saves = 0;
    for (int i = 0; i < c.applies; ++i) {
      // An empty file, so each save shows as the file written again.
      TempFolder::WriteBytes(HostPath(g_strSystemFile.c_str()), {});
      Press(PSBTN_APPLYNOW);
      saves += File().empty() ? 0 : 1;
    }
    EXPECT_EQ(c.applies, saves) << c.pagesShown << " pages";
    MSG msg{};
    if (c.end == kCloseBox) {
      SendMessageA(Sheet(), WM_SYSCOMMAND, SC_CLOSE, 0);
      while (PeekMessageA(&msg, Sheet(), 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
    } else {
      SendMessageA(Sheet(), PSM_PRESSBUTTON, c.end, 0);
    }
    bool woken = false;
    while (PeekMessageA(&msg, Stage()->m_hWnd, 0, 0, PM_REMOVE)) {
      woken = woken || msg.message == WM_NULL;
      if (!WndList.PreTranslate(&msg)) DispatchMessageA(&msg);
    }
    EXPECT_TRUE(woken) << c.pagesShown << " pages, end " << c.end;
    Pump();
    EXPECT_EQ(nullptr, Stage()->m_lpSystemSheet);
    EXPECT_EQ(1, counting.systemCloses) << c.pagesShown << " pages, end " << c.end;
    EXPECT_TRUE(IsWindowVisible(Stage()->m_hWnd));
    SetEditorShell(program);
  }
}

}  // namespace
}  // namespace system_sheet_test
