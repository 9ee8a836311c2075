// The bitmap conversion tool: the conversion as a table over small synthetic bitmaps, the
// output paths, and the dialog headless with its list, drops and summary.
#include "editor/app/bmp_convert.h"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "editor/app/project_load.h"
#include "editor/services/editconfig.h"
#include "platform/core/files.h"
#include "platform/core/msgbox.h"
#include "platform/ui/dialog.h"
#include "platform/ui/filedlg.h"
#include "platform/ui/modal_script.h"
#include "platform/ui/shellapi.h"
#include "platform/ui/shlobj.h"
#include "resources/editor_app_ids.h"
#include "runtime/wnd/bitmapdc.h"
#include "support/full_disk.h"
#include "support/scoped_echo.h"
#include "support/temp_folder.h"

extern const UiResourceModule g_resEditor;

namespace fs = std::filesystem;

// Named: the test files of the folder are built as one unit.
namespace bmp_convert_test {
namespace {

using Table = std::array<RGBQUAD, 256>;

// A BMP file: 8 bits with the given table (entries it leaves out are not written when
// used is below 256), or 24 bits; rows top-down with a negative height when asked.
struct BmpSpec {
  int width = 16, height = 16, bits = 8;
  bool topDown = false;
  int used = 256;
  DWORD compression = BI_RGB;
};

std::vector<BYTE> MakeBmp(const BmpSpec& s, const Table& table, const std::vector<BYTE>& topRowsFirst) {
  const int bytesPerPixel = s.bits / 8;
  const size_t stride = static_cast<size_t>(((s.bits * s.width + 31) / 32) * 4);
  const size_t tableBytes = s.bits == 8 ? static_cast<size_t>(s.used) * 4 : 0;
  const size_t offset = 14 + 40 + tableBytes;
  std::vector<BYTE> f(offset + stride * static_cast<size_t>(s.height), 0);
  BITMAPFILEHEADER fh{0x4D42, static_cast<DWORD>(f.size()), 0, 0, static_cast<DWORD>(offset)};
  std::memcpy(f.data(), &fh, 14);
  BITMAPINFOHEADER ih{};
  ih.biSize = 40;
  ih.biWidth = s.width;
  ih.biHeight = s.topDown ? -s.height : s.height;
  ih.biPlanes = 1;
  ih.biBitCount = static_cast<WORD>(s.bits);
  ih.biCompression = s.compression;
  ih.biClrUsed = s.bits == 8 && s.used < 256 ? static_cast<DWORD>(s.used) : 0;
  std::memcpy(f.data() + 14, &ih, 40);
  if (s.bits == 8) std::memcpy(f.data() + 54, table.data(), tableBytes);
  for (int y = 0; y < s.height; ++y) {
    const int fileRow = s.topDown ? y : s.height - 1 - y;
    for (int x = 0; x < s.width * bytesPerPixel; ++x) {
      const size_t src = static_cast<size_t>(y * s.width * bytesPerPixel + x);
      f[offset + static_cast<size_t>(fileRow) * stride + static_cast<size_t>(x)] =
          src < topRowsFirst.size() ? topRowsFirst[src] : 0;
    }
  }
  return f;
}

// The conversion palette: a grey ramp, so that grey v is nearest to entry v. The line
// palette: colours of its own, to tell its rows apart in the output.
Table Grey() {
  Table t{};
  for (int i = 0; i < 256; ++i) t[static_cast<size_t>(i)] = RGBQUAD{BYTE(i), BYTE(i), BYTE(i), 0};
  return t;
}
Table LineColours() {
  Table t{};
  for (int i = 0; i < 256; ++i) t[static_cast<size_t>(i)] = RGBQUAD{BYTE(i), 0, BYTE(255 - i), 0};
  return t;
}

// Every value 0..255 once, top row first.
std::vector<BYTE> AllValues() {
  std::vector<BYTE> v(256);
  for (int i = 0; i < 256; ++i) v[static_cast<size_t>(i)] = static_cast<BYTE>(i);
  return v;
}

// The output's pixel at (x, y) from the top, and its table entry i.
BYTE OutPixel(const std::vector<BYTE>& out, int width, int height, int x, int y) {
  BITMAPFILEHEADER fh;
  std::memcpy(&fh, out.data(), 14);
  const size_t stride = static_cast<size_t>(((8 * width + 31) / 32) * 4);
  return out[fh.bfOffBits + static_cast<size_t>(height - 1 - y) * stride + static_cast<size_t>(x)];
}
RGBQUAD OutEntry(const std::vector<BYTE>& out, int i) {
  RGBQUAD q;
  std::memcpy(&q, out.data() + 54 + i * 4, 4);
  return q;
}
bool Same(const RGBQUAD& a, const RGBQUAD& b) {
  return a.rgbRed == b.rgbRed && a.rgbGreen == b.rgbGreen && a.rgbBlue == b.rgbBlue;
}

// The number each source value is written as, without the two special rules.
int Plain(int v) {
  if (v == 0) return 52;
  if (v == 255) return 31;
  if (v < 16 || v >= 208) return 16;
  return v;
}

TEST(BmpConvert, PixelsMapToTheGamesColoursWithTransparentAndLineRules) {
  const Table grey = Grey(), lines = LineColours();
  const std::vector<BYTE> file = MakeBmp({}, grey, AllValues());
  struct Case {
    const char* name;
    sBmpConvertOptions options;
    std::vector<std::pair<int, int>> special;  // value -> written number, the rest Plain
  };
  const std::vector<Case> cases = {
      {"plain", {}, {}},
      {"transparent 5", {true, 5, false, 0, 0}, {{5, 0}}},
      {"line 1 to 15", {false, 0, true, 1, 15}, {{1, 15}}},
      {"transparent wins over line", {true, 1, true, 1, 15}, {{1, 0}}},
      {"both apart", {true, 200, true, 30, 12}, {{200, 0}, {30, 12}}},
  };
  for (const Case& c : cases) {
    std::vector<BYTE> out;
    ASSERT_EQ(eBmpConvert::Done, ConvertBmpBytes(file, c.options, grey.data(), lines.data(), out)) << c.name;
    for (int v = 0; v < 256; ++v) {
      int expected = Plain(v);
      for (const auto& [value, number] : c.special) {
        if (value == v) expected = number;
      }
      EXPECT_EQ(expected, OutPixel(out, 16, 16, v % 16, v / 16)) << c.name << " value " << v;
    }
  }
}

TEST(BmpConvert, OutputTableTakesTheLineRowsFromTheEditorPalette) {
  const Table grey = Grey(), lines = LineColours();
  std::vector<BYTE> out;
  ASSERT_EQ(eBmpConvert::Done, ConvertBmpBytes(MakeBmp({}, grey, AllValues()), {}, grey.data(), lines.data(), out));
  for (int i = 0; i < 256; ++i) {
    const bool line = (i >= 10 && i <= 15) || (i >= 208 && i <= 239);
    EXPECT_TRUE(Same(OutEntry(out, i), line ? lines[static_cast<size_t>(i)] : grey[static_cast<size_t>(i)])) << i;
  }
}

// The colour of a pixel decides, not its number: a table in another order maps by colour;
// a top-down file, a short table and row padding come out as bottom-up 256-entry files.
TEST(BmpConvert, UnusualButValidFilesGiveTheSameResult) {
  const Table grey = Grey(), lines = LineColours();
  Table reversed{};
  for (int i = 0; i < 256; ++i) reversed[static_cast<size_t>(i)] = grey[static_cast<size_t>(255 - i)];
  std::vector<BYTE> out;
  ASSERT_EQ(eBmpConvert::Done, ConvertBmpBytes(MakeBmp({}, reversed, AllValues()), {}, grey.data(), lines.data(), out));
  for (int v = 0; v < 256; ++v) EXPECT_EQ(Plain(255 - v), OutPixel(out, 16, 16, v % 16, v / 16)) << v;

  // 3 x 2, top-down, 16 table entries: values 0..5 of greys 0, 13, 26, ...
  Table sixteen{};
  for (int i = 0; i < 16; ++i) sixteen[static_cast<size_t>(i)] = grey[static_cast<size_t>(i * 13)];
  BmpSpec small;
  small.width = 3;
  small.height = 2;
  small.topDown = true;
  small.used = 16;
  ASSERT_EQ(eBmpConvert::Done,
            ConvertBmpBytes(MakeBmp(small, sixteen, {0, 1, 2, 3, 4, 5}), {}, grey.data(), lines.data(), out));
  BITMAPINFOHEADER ih;
  std::memcpy(&ih, out.data() + 14, 40);
  EXPECT_EQ(2, ih.biHeight);
  EXPECT_EQ(8, ih.biBitCount);
  ASSERT_EQ(out.size(), 14u + 40u + 1024u + 2u * 4u);
  const int expected[6] = {52, 16, 26, 39, 52, 65};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(expected[i], OutPixel(out, 3, 2, i % 3, i / 3)) << i;
}

// An 8-bit bitmap with the old 12-byte core header (which the reader does not read).
std::vector<BYTE> CoreHeaderBmp() {
  const int width = 4, height = 4;
  const size_t offset = 14 + 12 + 256 * 3;
  std::vector<BYTE> f(offset + 4 * height, 0);
  BITMAPFILEHEADER fh{0x4D42, static_cast<DWORD>(f.size()), 0, 0, static_cast<DWORD>(offset)};
  std::memcpy(f.data(), &fh, 14);
  const DWORD size = 12;
  const WORD fields[4] = {width, height, 1, 8};
  std::memcpy(f.data() + 14, &size, 4);
  std::memcpy(f.data() + 18, fields, sizeof fields);
  return f;
}

// An 8-bit bitmap's headers and table alone, claiming width x height (no pixels).
std::vector<BYTE> ClaimedSize(int width, int height) {
  BmpSpec s;
  s.width = width;
  s.height = 1;
  std::vector<BYTE> f = MakeBmp(s, Grey(), {});
  const LONG h = height;
  std::memcpy(f.data() + 14 + offsetof(BITMAPINFOHEADER, biHeight), &h, sizeof h);
  return f;
}

// Each file the tool refuses is told apart by what is wrong with it.
TEST(BmpConvert, RefusedFilesAreToldApartByWhatIsWrong) {
  const Table grey = Grey(), lines = LineColours();
  BmpSpec rgb;
  rgb.bits = 24;
  BmpSpec rle;
  rle.compression = 1;  // RLE8
  std::vector<BYTE> shortFile = MakeBmp({}, grey, AllValues());
  shortFile.resize(shortFile.size() - 10);
  const std::string text = "This is a text file, not a picture.\n";
  const std::vector<BYTE> textFile(text.begin(), text.end());
  const std::vector<BYTE> headerOnly(shortFile.begin(), shortFile.begin() + 16);
  const struct {
    const char* name;
    std::vector<BYTE> file;
    eBmpConvert expected;
  } cases[] = {
      {"24 bits", MakeBmp(rgb, grey, {}), eBmpConvert::Not256Colour},
      {"RLE8", MakeBmp(rle, grey, {}), eBmpConvert::Unreadable},
      {"truncated pixels", shortFile, eBmpConvert::Unreadable},
      {"cut in the header", headerOnly, eBmpConvert::Unreadable},
      {"empty", {}, eBmpConvert::NotABitmap},
      {"text", textFile, eBmpConvert::NotABitmap},
      {"core header", CoreHeaderBmp(), eBmpConvert::UnknownHeader},
      // The size limit: a bitmap of the limit's size is read (and found short), one row
      // more is refused before reading.
      {"4096 x 4096, no pixels", ClaimedSize(4096, 4096), eBmpConvert::Unreadable},
      {"4096 x 4097", ClaimedSize(4096, 4097), eBmpConvert::TooLarge},
      {"16385 x 1024", ClaimedSize(16385, 1024), eBmpConvert::TooLarge},
      {"4097 x 4096 top-down", ClaimedSize(4097, -4096), eBmpConvert::TooLarge},
      // Few pixels, but a side longer than bitmaps are read: too large, not damaged.
      {"32768 x 2, no pixels", ClaimedSize(32768, 2), eBmpConvert::Unreadable},
      {"32769 x 2", ClaimedSize(32769, 2), eBmpConvert::TooLarge},
      {"2 x 32769 top-down", ClaimedSize(2, -32769), eBmpConvert::TooLarge},
  };
  for (const auto& c : cases) {
    std::vector<BYTE> out{1};
    EXPECT_EQ(c.expected, ConvertBmpBytes(c.file, {}, grey.data(), lines.data(), out)) << c.name;
    EXPECT_TRUE(out.empty()) << c.name;
  }
}

TEST(BmpConvert, OutputPaths) {
  const std::string longDir(256, 'd');
  struct Case {
    const char* input;
    const char* dir;
    bool overwrite;
    const char* expected;
  };
  for (const Case& c : std::vector<Case>{
           {"bmp\\a\\x.bmp", "bmp\\convert", false, "bmp\\convert\\x.bmp"},
           {"bmp\\ソード.bmp", "bmp\\convert", false, "bmp\\convert\\ソード.bmp"},  // the trail byte of "ソ" is 0x5C
           {"x.bmp", "out\\", false, "out\\x.bmp"},
           {"bmp\\a\\x.bmp", "bmp\\convert", true, "bmp\\a\\x.bmp"},
           {"bmp\\x.bmp", longDir.c_str(), false, ""},  // past a path's length
       }) {
    EXPECT_EQ(std::string(c.expected), ConvertOutputPath(c.input, c.dir, c.overwrite).Std()) << c.input;
  }
}

// ---- the dialog, headless ----

class BmpConvertDialog : public ::testing::Test {
 protected:
  ScopedMessageBoxEcho quietBoxes_{false};
  TempFolder folder_;
  cWndList list_;
  std::unique_ptr<cBmpConvertDlg> dlg_;

  void SetUp() override {
    ClearRecordedMessageBoxes();
    UiRegisterResources(nullptr, &g_resEditor);
    EditConfig.SetDefault();
    const Table grey = Grey(), lines = LineColours();
    std::memcpy(ConvPalette(), grey.data(), sizeof(grey));
    std::memcpy(g_EditorPalette.entries, lines.data(), sizeof(lines));
    fs::create_directories("bmp/convert");
    fs::create_directories("bmp/set/sub");
    Write("bmp\\a.bmp", MakeBmp({}, grey, AllValues()));
    Write("bmp\\ソード.bmp", MakeBmp({}, grey, AllValues()));
    BmpSpec rgb;
    rgb.bits = 24;
    Write("bmp\\rgb.bmp", MakeBmp(rgb, grey, {}));
    Write("bmp\\CAPS.BMP", MakeBmp({}, grey, AllValues()));
    Write("bmp\\set\\one.bmp", MakeBmp({}, grey, AllValues()));
    Write("bmp\\set\\two.BMP", MakeBmp({}, grey, AllValues()));
    Write("bmp\\set\\note.txt", {1, 2, 3});
    Write("bmp\\set\\sub\\deep.bmp", MakeBmp({}, grey, AllValues()));
    dlg_ = std::make_unique<cBmpConvertDlg>(nullptr, &list_);
    ASSERT_TRUE(dlg_->CreateModeless(0, true));
  }
  void TearDown() override {
    dlg_.reset();
    ClearRecordedMessageBoxes();
  }
  // A file of the project folder, by its path as the programs write it.
  static void Write(const char* path, const std::vector<BYTE>& bytes) {
    std::ofstream(HostPath(path), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  std::vector<std::string> Rows() {
    std::vector<std::string> rows;
    HWND box = GetDlgItem(dlg_->m_hWnd, IDC_CV_LIST);
    const int n = static_cast<int>(SendMessageA(box, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
      char buffer[MAX_PATH] = {};
      SendMessageA(box, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(buffer));
      rows.emplace_back(buffer);
    }
    return rows;
  }
  // A drop on the list of files of the project folder, as a host gives it (full host paths).
  void Drop(const std::vector<std::string>& relative) {
    std::vector<std::string> hostPaths;
    for (const std::string& r : relative) hostPaths.push_back((folder_.Path() / HostPath(r.c_str())).string());
    RECT rc{};
    HWND box = GetDlgItem(dlg_->m_hWnd, IDC_CV_LIST);
    GetWindowRect(box, &rc);
    POINT p{rc.left + 5, rc.top + 5};
    ScreenToClient(dlg_->m_hWnd, &p);
    ASSERT_TRUE(UiInjectDropFiles(dlg_->m_hWnd, p.x, p.y, hostPaths));
    MSG msg{};
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
  }
  void Click(WORD id) { SendMessageA(dlg_->m_hWnd, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }
  static std::vector<std::string> Boxes() {
    std::vector<std::string> texts;
    for (const RecordedMessageBox& box : GetRecordedMessageBoxes()) texts.push_back(box.text + "|" + box.caption);
    return texts;
  }
};

TEST_F(BmpConvertDialog, DropsAddBitmapsOnceAndFoldersWithoutTheirSubfolders) {
  Drop({"bmp\\a.bmp", "bmp\\CAPS.BMP", "bmp\\a.bmp"});
  // Made relative to the project folder as the system's path functions write them.
  EXPECT_EQ(Rows(), (std::vector<std::string>{".\\bmp\\a.bmp"}));
  Drop({"bmp\\set", "bmp\\a.bmp", "bmp\\ソード.bmp"});
  const std::vector<std::string> rows = Rows();
  ASSERT_EQ(3u, rows.size());
  EXPECT_EQ(".\\bmp\\a.bmp", rows[0]);
  EXPECT_EQ(".\\bmp\\set\\one.bmp", rows[1]);
  EXPECT_EQ(".\\bmp\\ソード.bmp", rows[2]);
  EXPECT_EQ(0u, UiLiveDropCount());
  Click(IDC_CV_CLEAR);
  EXPECT_TRUE(Rows().empty());
  // An empty list converts nothing and says nothing.
  Click(IDC_CV_CONVERT);
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(BmpConvertDialog, ConvertsIntoTheOutputFolderAndCountsTheFailures) {
  Drop({"bmp\\a.bmp", "bmp\\rgb.bmp", "bmp\\ソード.bmp"});
  Click(IDC_CV_CONVERT);
  EXPECT_EQ(2, dlg_->m_nConverted);
  EXPECT_EQ(1, dlg_->m_nFailed);
  const std::vector<std::string> boxes = Boxes();
  ASSERT_EQ(2u, boxes.size());
  EXPECT_EQ(".\\bmp\\rgb.bmp は256色ではありません！|エラー", boxes[0]);
  EXPECT_NE(std::string::npos, boxes[1].find("変換完了")) << boxes[1];
  EXPECT_NE(std::string::npos, boxes[1].find("： 2")) << boxes[1];
  EXPECT_NE(std::string::npos, boxes[1].find("： 1")) << boxes[1];
  EXPECT_TRUE(fs::exists(HostPath("bmp\\convert\\a.bmp")));
  EXPECT_TRUE(fs::exists(HostPath("bmp\\convert\\ソード.bmp")));
  EXPECT_FALSE(fs::exists(HostPath("bmp\\convert\\rgb.bmp")));
  std::vector<BYTE> out;
  ASSERT_TRUE(ReadWholeFile("bmp\\convert\\a.bmp", out, 1 << 20));
  // The default settings: colour number 0 stays the transparent 0.
  EXPECT_EQ(0, OutPixel(out, 16, 16, 0, 0));
  EXPECT_EQ(16, OutPixel(out, 16, 16, 1, 0));
  EXPECT_EQ(31, OutPixel(out, 16, 16, 15, 15));
}

TEST_F(BmpConvertDialog, OverwriteReplacesTheInputAndAMissingFolderIsReported) {
  SendMessageA(GetDlgItem(dlg_->m_hWnd, IDC_CV_OVERWRITE), BM_SETCHECK, BST_CHECKED, 0);
  Click(IDC_CV_OVERWRITE);
  EXPECT_EQ(1, EditConfig.m_bCvOverwrite);  // kept at once
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg_->m_hWnd, IDC_CV_OUT_DIR)));
  Drop({"bmp\\a.bmp"});
  Click(IDC_CV_CONVERT);
  std::vector<BYTE> out;
  ASSERT_TRUE(ReadWholeFile("bmp\\a.bmp", out, 1 << 20));
  EXPECT_EQ(31, OutPixel(out, 16, 16, 15, 15));
  EXPECT_EQ(1, dlg_->m_nConverted);

  SendMessageA(GetDlgItem(dlg_->m_hWnd, IDC_CV_OVERWRITE), BM_SETCHECK, BST_UNCHECKED, 0);
  Click(IDC_CV_OVERWRITE);
  SetWindowTextA(GetDlgItem(dlg_->m_hWnd, IDC_CV_OUT_DIR), "bmp\\nowhere");
  SendMessageA(dlg_->m_hWnd, WM_COMMAND, MAKEWPARAM(IDC_CV_OUT_DIR, EN_UPDATE), 0);
  EXPECT_EQ("bmp\\nowhere", EditConfig.m_strCvOutDir.Std());
  ClearRecordedMessageBoxes();
  Click(IDC_CV_CONVERT);
  ASSERT_EQ(2u, Boxes().size());
  EXPECT_EQ("bmp\\nowhere\\a.bmp のオープンに失敗！|エラー", Boxes()[0]);
  EXPECT_EQ(1, dlg_->m_nFailed);
}

// The line colours typed into the dialog are the ones the conversion replaces: "from"
// value 30 is written as "to" 12, its neighbours as they are.
TEST_F(BmpConvertDialog, TheLineColoursTypedReachTheConversion) {
  HWND d = dlg_->m_hWnd;
  SendMessageA(GetDlgItem(d, IDC_CV_REPLACE_LINE), BM_SETCHECK, BST_CHECKED, 0);
  Click(IDC_CV_REPLACE_LINE);
  for (auto [id, text] : {std::pair{IDC_CV_LINE_FROM, "30"}, std::pair{IDC_CV_LINE_TO, "12"}}) {
    SetWindowTextA(GetDlgItem(d, id), text);
    SendMessageA(d, WM_COMMAND, MAKEWPARAM(id, EN_UPDATE), reinterpret_cast<LPARAM>(GetDlgItem(d, id)));
  }
  Drop({"bmp\\a.bmp"});
  Click(IDC_CV_CONVERT);
  ASSERT_EQ(1, dlg_->m_nConverted);
  std::vector<BYTE> out;
  ASSERT_TRUE(ReadWholeFile("bmp\\convert\\a.bmp", out, 1 << 20));
  for (int v : {29, 30, 31}) EXPECT_EQ(v == 30 ? 12 : Plain(v), OutPixel(out, 16, 16, v % 16, v / 16)) << v;
}

// Each refused file is named with what is wrong with it, and a write that fails on a full
// disk says so.
TEST_F(BmpConvertDialog, EachFailureSaysWhatIsWrong) {
  const std::string text = "not a picture";
  Write("bmp\\note.bmp", std::vector<BYTE>(text.begin(), text.end()));
  Write("bmp\\core.bmp", CoreHeaderBmp());
  Write("bmp\\wide.bmp", ClaimedSize(8192, 4096));
  // A whole, valid 8-bit bitmap of 40000 x 2: few pixels, one side too long.
  BmpSpec narrow;
  narrow.width = 40000;
  narrow.height = 2;
  Write("bmp\\narrow.bmp", MakeBmp(narrow, Grey(), std::vector<BYTE>(80000, 7)));
  // A file of 3 GiB, not read at all (sparse: it takes no room).
  Write("bmp\\huge.bmp", MakeBmp({}, Grey(), AllValues()));
  fs::resize_file(HostPath("bmp\\huge.bmp"), std::uintmax_t{3} << 30);
  Drop({"bmp\\note.bmp", "bmp\\core.bmp", "bmp\\wide.bmp", "bmp\\narrow.bmp", "bmp\\huge.bmp", "bmp\\a.bmp"});
  {
    FullDisk full;
    Click(IDC_CV_CONVERT);
  }
  EXPECT_EQ(6, dlg_->m_nFailed);
  const std::string tooLarge =
      " は大きすぎます！\n変換できるのは 4096×4096 ピクセル分まで（一辺 32768 ピクセルまで）です。|エラー";
  const std::vector<std::string> expected = {
      ".\\bmp\\note.bmp はビットマップファイルではありません！|エラー",
      ".\\bmp\\core.bmp は対応していない形式のビットマップです！（ヘッダーのサイズ：12 バイト）|エラー",
      ".\\bmp\\wide.bmp" + tooLarge,
      ".\\bmp\\narrow.bmp" + tooLarge,
      ".\\bmp\\huge.bmp" + tooLarge,
      "bmp\\convert\\a.bmp のオープンに失敗！\nディスクの空き容量が足りません。|エラー",
  };
  std::vector<std::string> boxes = Boxes();
  ASSERT_EQ(expected.size() + 1, boxes.size());
  boxes.pop_back();  // the summary
  EXPECT_EQ(expected, boxes);
  EXPECT_FALSE(fs::exists(HostPath("bmp\\convert\\a.bmp")));
}

// A drop of bitmaps outside the project folder and an output folder there are refused
// with a box that names them and says why: nothing of them is listed, and the output
// folder stays as it was; a drop's files inside the project are taken all the same.
// Bitmaps chosen in the file dialog are listed as chosen, by their full paths, and
// converted into the output folder.
TEST_F(BmpConvertDialog, PathsOutsideTheProjectAreRefusedWithAMessageUnlessChosen) {
  TempFolder outside(TempFolder::Stay);
  fs::create_directories(outside.Path() / "set");
  const std::vector<BYTE> bmp = MakeBmp({}, Grey(), AllValues());
  const std::string file = outside.File("x.bmp");
  const std::string set = outside.File("set");
  TempFolder::WriteBytes(file, bmp);
  TempFolder::WriteBytes(set + "/y.bmp", bmp);
  const std::string outsideDir = WindowsPathFromHost(outside.Path().string());
  UiSetModalScript([&](UiModalLoop& loop) {
    if (loop.kind == UiModalKind::MessageBox) {
      UiModalPress(loop.window, IDOK);
      return true;
    }
    if (loop.kind != UiModalKind::FolderChooser) return false;
    SendMessageA(loop.window, BFFM_SETSELECTIONA, TRUE, reinterpret_cast<LPARAM>(outsideDir.c_str()));
    UiModalPress(loop.window, IDOK);
    return true;
  });
  UiSetFileDialogScript([&](const OPENFILENAMEA&, bool) { return FileDialogAnswer{true, outsideDir, {"x.bmp"}}; });
  const std::string outDir = EditConfig.m_strCvOutDir.Std();
  const std::string why = "はプロジェクトのフォルダの外にあるため、相対パスで指定出来ません！\n";
  struct Case {
    const char* what;
    std::function<void()> act;
    std::string box;  // the start of the one box shown; empty: none
    std::vector<std::string> rows;
  };
  const std::vector<Case> cases = {
      {"a dropped file among the project's",
       [&] {
         Drop({file, "bmp\\a.bmp"});
       },
       "選択したファイル" + why + WindowsPathFromHost(file) + "\n",
       {".\\bmp\\a.bmp"}},
      {"a dropped folder", [&] { Drop({set}); }, "選択したファイル" + why + WindowsPathFromHost(set) + "\n", {}},
      {"the output folder", [&] { Click(IDC_CV_BROWSE); }, "選択したフォルダ" + why + outsideDir + "\n", {}},
      {"a file chosen in the file dialog", [&] { Click(IDC_CV_ADD); }, "", {WindowsPathFromHost(file)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Click(IDC_CV_CLEAR);
    ClearRecordedMessageBoxes();
    c.act();
    const std::vector<std::string> boxes = Boxes();
    const std::string first = boxes.empty() ? std::string() : boxes[0];
    EXPECT_EQ(c.box.empty() ? 0u : 1u, boxes.size());
    EXPECT_EQ(c.box, first.substr(0, c.box.size()));
    EXPECT_EQ(c.rows, Rows());
    EXPECT_EQ(outDir, EditConfig.m_strCvOutDir.Std());
  }
  UiSetModalScript(nullptr);
  EXPECT_EQ(UiTakeModalScriptFailures(), std::vector<std::string>{});
  // The chosen bitmap, still listed, and the project's go to the output folder; nothing
  // outside is written.
  Drop({"bmp\\a.bmp"});
  Click(IDC_CV_CONVERT);
  UiSetFileDialogScript(nullptr);
  EXPECT_EQ(2, dlg_->m_nConverted);
  EXPECT_TRUE(fs::exists(HostPath("bmp\\convert\\a.bmp")));
  EXPECT_TRUE(fs::exists(HostPath("bmp\\convert\\x.bmp")));
  EXPECT_EQ(TempFolder::ReadBytes(file), bmp);
  EXPECT_EQ(TempFolder::ReadBytes(set + "/y.bmp"), bmp);
  EXPECT_EQ(std::distance(fs::directory_iterator(outside.Path()), fs::directory_iterator()), 2);
}

// A folder of the project chosen with "参照" is shown, relative to the project folder, and
// kept as the output folder.
TEST_F(BmpConvertDialog, AFolderChosenInTheProjectIsTheOutputFolder) {
  const std::string chosen = WindowsPathFromHost((folder_.Path() / "bmp" / "set").string());
  UiSetModalScript([&](UiModalLoop& loop) {
    if (loop.kind != UiModalKind::FolderChooser) return false;
    SendMessageA(loop.window, BFFM_SETSELECTIONA, TRUE, reinterpret_cast<LPARAM>(chosen.c_str()));
    UiModalPress(loop.window, IDOK);
    return true;
  });
  Click(IDC_CV_BROWSE);
  UiSetModalScript(nullptr);
  EXPECT_EQ(UiTakeModalScriptFailures(), std::vector<std::string>{});
  char shown[MAX_PATH] = "";
  GetWindowTextA(GetDlgItem(dlg_->m_hWnd, IDC_CV_OUT_DIR), shown, MAX_PATH);
  EXPECT_EQ(std::string(shown), ".\\bmp\\set");
  EXPECT_EQ(EditConfig.m_strCvOutDir.Std(), ".\\bmp\\set");
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(BmpConvertDialog, EnablingFollowsTheCheckBoxes) {
  HWND d = dlg_->m_hWnd;
  // The defaults: transparent colour on, line replacement off, no overwrite.
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(d, IDC_CV_TRANS)));
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(d, IDC_CV_LINE_FROM)));
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(d, IDC_CV_LINE_TO)));
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(d, IDC_CV_OUT_DIR)));
  SendMessageA(GetDlgItem(d, IDC_CV_USE_TRANS), BM_SETCHECK, BST_UNCHECKED, 0);
  Click(IDC_CV_USE_TRANS);
  SendMessageA(GetDlgItem(d, IDC_CV_REPLACE_LINE), BM_SETCHECK, BST_CHECKED, 0);
  Click(IDC_CV_REPLACE_LINE);
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(d, IDC_CV_TRANS)));
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(d, IDC_CV_LINE_FROM)));
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(d, IDC_CV_LINE_TO)));
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(d, IDC_CV_BROWSE)));
  EXPECT_EQ(0, EditConfig.m_bCvUseTrans);
  EXPECT_EQ(1, EditConfig.m_bCvReplaceLine);
}

}  // namespace
}  // namespace bmp_convert_test
