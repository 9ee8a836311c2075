#include "editor/app/bmp_convert.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "editor/app/project_load.h"
#include "editor/pages/browse_row.h"
#include "editor/services/editconfig.h"
#include "editor/services/shellfiles.h"
#include "platform/core/files.h"
#include "platform/gfx/gdipalette.h"
#include "platform/ui/shellapi.h"
#include "resources/editor_app_ids.h"
#include "runtime/base/helpers.h"
#include "runtime/wnd/bitmapdc.h"
#include "runtime/wnd/filedialog.h"

namespace {

constexpr size_t kFileHeader = sizeof(BITMAPFILEHEADER);
constexpr size_t kInfoHeader = sizeof(BITMAPINFOHEADER);
constexpr size_t kTable = 256 * sizeof(RGBQUAD);
// Files above this many bytes are not read (an 8-bit bitmap of kBmpConvertMaxPixels, its
// rows padded, stays far below it).
constexpr size_t kMaxFileBytes = size_t{64} << 20;
// A file the tool does not convert for its size, from its byte count or its pixels.
void SayTooLarge(HWND owner, const cStr& input) {
  ErrorBoxOwnerf(owner, "%s は大きすぎます！\n変換できるのは 4096×4096 ピクセル分まで（一辺 32768 ピクセルまで）です。",
                 input.c_str());
}
// The most refused paths of a drop one box names; the rest are counted.
constexpr int kRefusedLines = 10;
// The name buffer of the file chooser with multiple selection.
constexpr int kChooserBuffer = 260000;

template <class T>
void Put(std::vector<BYTE>& out, size_t at, const T& value) {
  std::memcpy(out.data() + at, &value, sizeof(T));
}

// A field of the file at a byte offset; 0 past its end.
template <class T>
T FileField(const std::vector<BYTE>& file, size_t at) {
  T value{};
  if (file.size() >= at + sizeof(T)) std::memcpy(&value, file.data() + at, sizeof(T));
  return value;
}

// The size of the file's info header, which tells its kind (12: the old core header).
DWORD InfoHeaderSize(const std::vector<BYTE>& file) { return FileField<DWORD>(file, kFileHeader); }

// The header kinds the reader reads: the info header and its later, longer versions.
bool KnownInfoHeader(DWORD size) { return size == 40 || size == 52 || size == 56 || size == 108 || size == 124; }

// The number a pixel of colour index n of the conversion palette is written as: only 0
// and 16 .. 207 are the game's free colours, 0 itself being the transparent one.
BYTE GameColour(UINT n) {
  if (n == 0) return 52;
  if (n == 255) return 31;
  if (n < 16 || n >= 208) return 16;
  return static_cast<BYTE>(n);
}

}  // namespace

eBmpConvert ConvertBmpBytes(const std::vector<BYTE>& file, const sBmpConvertOptions& options,
                            const RGBQUAD* convPalette, const RGBQUAD* linePalette, std::vector<BYTE>& out) {
  out.clear();
  if (file.size() < 2 || file[0] != 'B' || file[1] != 'M') return eBmpConvert::NotABitmap;
  if (file.size() < kFileHeader + sizeof(DWORD)) return eBmpConvert::Unreadable;
  if (!KnownInfoHeader(InfoHeaderSize(file))) return eBmpConvert::UnknownHeader;
  if (file.size() < kFileHeader + kInfoHeader) return eBmpConvert::Unreadable;
  // The depth the file's own header gives (the reader widens 4-bit files to 8).
  if (FileField<WORD>(file, kFileHeader + offsetof(BITMAPINFOHEADER, biBitCount)) != 8)
    return eBmpConvert::Not256Colour;
  // Measured before anything is made of it: a height of either sign counts, and a side
  // longer than the reader takes is too large even when the pixels would be few.
  const long long claimedWidth = FileField<LONG>(file, kFileHeader + offsetof(BITMAPINFOHEADER, biWidth));
  const long long claimedHeight = FileField<LONG>(file, kFileHeader + offsetof(BITMAPINFOHEADER, biHeight));
  const long long rows = claimedHeight < 0 ? -claimedHeight : claimedHeight;
  if (claimedWidth * rows > kBmpConvertMaxPixels || claimedWidth > kDibMaxSide || rows > kDibMaxSide) {
    return eBmpConvert::TooLarge;
  }
  std::unique_ptr<HBITMAP__> bitmap(DibParseBmp(file.data(), file.size()));
  if (!bitmap || bitmap->nBitCount != 8) return eBmpConvert::Unreadable;

  // The conversion palette as a logical palette, for the nearest-colour query.
  std::vector<BYTE> block(sizeof(LOGPALETTE) + 255 * sizeof(PALETTEENTRY));
  auto* logical = reinterpret_cast<LOGPALETTE*>(block.data());
  logical->palVersion = 0x300;
  logical->palNumEntries = 256;
  for (int i = 0; i < 256; ++i) {
    const RGBQUAD& c = convPalette[i];
    logical->palPalEntry[i] = PALETTEENTRY{c.rgbRed, c.rgbGreen, c.rgbBlue, 0};
  }
  HPALETTE palette = CreatePalette(logical);
  if (!palette) return eBmpConvert::NoMemory;
  // Each colour of the input's table once: pixels of the same number map alike.
  BYTE mapped[256];
  for (int v = 0; v < 256; ++v) {
    const RGBQUAD& c = bitmap->colors[static_cast<size_t>(v)];
    mapped[v] = GameColour(GetNearestPaletteIndex(palette, RGB(c.rgbRed, c.rgbGreen, c.rgbBlue)));
  }
  DeleteObject(palette);
  for (int v = 0; v < 256; ++v) {
    if (options.bReplaceLine && v == options.nLineFrom) mapped[v] = static_cast<BYTE>(options.nLineTo);
  }
  if (options.bUseTrans && options.nTransColor >= 0 && options.nTransColor < 256) mapped[options.nTransColor] = 0;

  const int width = bitmap->nWidth, height = bitmap->nHeight;
  const size_t stride = static_cast<size_t>(((8 * width + 31) / 32) * 4);
  const size_t pixels = stride * static_cast<size_t>(height);
  const size_t offset = kFileHeader + kInfoHeader + kTable;
  out.assign(offset + pixels, 0);
  BITMAPFILEHEADER fh{};
  fh.bfType = 0x4D42;  // "BM"
  fh.bfSize = static_cast<DWORD>(out.size());
  fh.bfOffBits = static_cast<DWORD>(offset);
  Put(out, 0, fh);
  BITMAPINFOHEADER ih{};
  ih.biSize = static_cast<DWORD>(kInfoHeader);
  ih.biWidth = width;
  ih.biHeight = height;  // bottom-up, whatever order the input had
  ih.biPlanes = 1;
  ih.biBitCount = 8;
  ih.biCompression = BI_RGB;
  ih.biSizeImage = static_cast<DWORD>(pixels);
  ih.biXPelsPerMeter = 0;
  ih.biYPelsPerMeter = 0;
  ih.biClrUsed = 256;
  Put(out, kFileHeader, ih);
  for (int i = 0; i < 256; ++i) {
    const bool line = (i >= 10 && i <= 15) || (i >= 208 && i <= 239);
    Put(out, kFileHeader + kInfoHeader + static_cast<size_t>(i) * sizeof(RGBQUAD),
        line ? linePalette[i] : convPalette[i]);
  }
  for (int y = 0; y < height; ++y) {
    const BYTE* src = bitmap->TopRow(y);
    BYTE* dst = out.data() + offset + static_cast<size_t>(height - 1 - y) * stride;
    for (int x = 0; x < width; ++x) dst[x] = mapped[src[x]];
  }
  return eBmpConvert::Done;
}

cStr ConvertOutputPath(const cStr& input, const cStr& outDir, bool overwrite) {
  if (overwrite) return input;
  cStr in(input);
  const int cut = in.FindReverse("\\", in.GetLength());
  std::string path = outDir.Std();
  if (!path.empty() &&
      cStr(path).FindReverse("\\", static_cast<int>(path.size())) != static_cast<int>(path.size()) - 1) {
    path += '\\';
  }
  path += in.Std().substr(static_cast<size_t>(cut + 1));
  if (path.size() >= MAX_PATH) return cStr();
  return cStr(path);
}

// ---- the dialog ----

cBmpConvertDlg::cBmpConvertDlg(cDlg* parent, cWndList* list) {
  Bind(IDD_BMP_CONVERT, parent, list, sDlgPlacement{});
  m_List.bind.Set(
      IDC_CV_LIST, &m_vFiles, &m_vWork, nullptr, 0, [](cStr* text, int, cStr* path) { *text = *path; }, 0, 0, 1 << 30,
      0, 0, 1);
  cEditConfig& c = EditConfig;
  cPageEngine& r = m_Rows;
  r.Custom(IDC_CV_LIST, m_List, [this](cDlg* page) { m_List.Attach(page, &m_List.bind); });
  r.Button(IDC_CV_ADD);
  r.Button(IDC_CV_CLEAR);
  r.Check(IDC_CV_USE_TRANS, &c.m_bCvUseTrans);
  r.Edit(IDC_CV_TRANS, &c.m_nCvTransColor, 0, 255, IDC_CV_TRANS_SPIN);
  r.Check(IDC_CV_REPLACE_LINE, &c.m_bCvReplaceLine);
  r.Edit(IDC_CV_LINE_FROM, &c.m_nCvLineFrom, 0, 255, IDC_CV_LINE_FROM_SPIN);
  r.Edit(IDC_CV_LINE_TO, &c.m_nCvLineTo, 0, 255, IDC_CV_LINE_TO_SPIN);
  r.Check(IDC_CV_OVERWRITE, &c.m_bCvOverwrite);
  r.Text(IDC_CV_OUT_DIR, &c.m_strCvOutDir, MAX_PATH, 0);
  r.Button(IDC_CV_BROWSE);
  r.Button(IDC_CV_CONVERT);
  r.OnButton(IDC_CV_ADD, [this] { AddFromChooser(); });
  r.OnButton(IDC_CV_CLEAR, [this] { m_List.ClearAll(); });
  r.OnButton(IDC_CV_BROWSE, [this] { Browse(); });
  r.OnButton(IDC_CV_CONVERT, [this] { ConvertAll(); });
  // The transparent number with its check box, the line numbers with theirs, the output
  // folder unless the inputs are overwritten (its button stays: a folder chosen is kept).
  r.EnableWhenChecked(IDC_CV_USE_TRANS, {IDC_CV_TRANS});
  r.EnableWhenChecked(IDC_CV_REPLACE_LINE, {IDC_CV_LINE_FROM, IDC_CV_LINE_TO});
  r.EnableWhenChecked(IDC_CV_OVERWRITE, {IDC_CV_OUT_DIR}, true);
}

void cBmpConvertDlg::OnAttached() {
  // A drop on the list reaches the dialog (the list box's default procedure hands it up).
  DragAcceptFiles(m_List.m_hWnd, TRUE);
}

void cBmpConvertDlg::AfterCommand(WPARAM, bool changed) {
  if (changed) Store();
}

LRESULT cBmpConvertDlg::MsgHook(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_DROPFILES) {
    auto drop = reinterpret_cast<HDROP>(wParam);
    std::vector<cStr> paths;
    const UINT count = DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
      char path[MAX_PATH] = {};
      // A path longer than a path buffer is not taken (it would be cut).
      if (DragQueryFileA(drop, i, nullptr, 0) >= MAX_PATH) continue;
      DragQueryFileA(drop, i, path, MAX_PATH);
      paths.emplace_back(path);
    }
    DragFinish(drop);
    AddDropped(paths);
    return 1;
  }
  return cRecordPage::MsgHook(hwnd, message, wParam, lParam);
}

void cBmpConvertDlg::AddDropped(const std::vector<cStr>& paths) {
  // The paths refused, by why: told in one box each, not one box per path.
  struct sRefused {
    eProjectPath why;
    std::string lines;
    int count = 0;
  };
  sRefused refused[] = {{eProjectPath::Outside, {}, 0}, {eProjectPath::Failed, {}, 0}};
  for (const cStr& dropped : paths) {
    cStr path(dropped);
    const eProjectPath made = MakeProjectRelative(path);
    if (made != eProjectPath::Made) {
      for (sRefused& r : refused) {
        if (r.why != made) continue;
        if (r.count < kRefusedLines) r.lines.append(r.lines.empty() ? "" : "\n").append(dropped.c_str());
        ++r.count;
      }
      continue;
    }
    if (PathIsDirectoryA(path.c_str())) {
      std::vector<std::string> files;
      ListFiles(files, path.c_str(), "bmp");
      V<cStr> found;
      for (const std::string& f : files) {
        if (HasExtension(f.c_str(), "bmp")) found.emplace_back(f);
      }
      m_List.AddItem(found, 1);
    } else if (HasExtension(path.c_str(), "bmp")) {
      m_List.AddItem(path, 1);
    }
  }
  for (sRefused& r : refused) {
    if (r.count == 0) continue;
    if (r.count > kRefusedLines) r.lines += "\n…他 " + std::to_string(r.count - kRefusedLines) + " 件";
    SayPathRefused(m_hWnd, r.why, r.lines.c_str(), "ファイル");
  }
}

void cBmpConvertDlg::AddFromChooser() {
  std::unique_ptr<char[]> buffer(new (std::nothrow) char[kChooserBuffer]);
  if (!buffer) {
    OutOfMemory();
    return;
  }
  V<cStr> chosen;
  if (!SelectFileDialog(m_hWnd, buffer.get(), kChooserBuffer, "bmp\\", "bmpの選択", "BitmapFile ( *.bmp )\0*.bmp\0\0",
                        "bmp", 1, &chosen)) {
    return;
  }
  V<cStr> relative;
  for (cStr path : chosen) {
    MakeProjectRelative(path);  // kept as chosen when it cannot be made relative
    relative.push_back(path);
  }
  m_List.AddItem(relative, 1);
}

void cBmpConvertDlg::Browse() {
  char path[MAX_PATH] = {};
  if (!BrowseFolder(m_hWnd, path, "bmp\\convert\\", "出力先のパス指定")) return;
  const eProjectPath made = MakeProjectRelative(path);
  if (made != eProjectPath::Made) {
    SayPathRefused(m_hWnd, made, path, "フォルダ");
    return;
  }
  // Shown and kept as if typed (the edit's notice does not reach the dialog while it
  // handles the button's).
  m_Rows.SetText(IDC_CV_OUT_DIR, path);
  Store();
}

void cBmpConvertDlg::ConvertAll() {
  if (m_bConverting) return;
  m_bConverting = true;
  m_List.CtrlToData();
  if (m_vFiles.empty()) {
    m_bConverting = false;
    return;
  }
  m_nConverted = m_nFailed = 0;
  SetWaitCursor();
  for (const cStr& input : m_vFiles) {
    const cStr output = ConvertOutputPath(input, EditConfig.m_strCvOutDir, EditConfig.m_bCvOverwrite != 0);
    bool done = false;
    if (output.IsEmpty()) {
      ErrorBoxOwnerf(m_hWnd, "%s の出力先のパスが長すぎます！", input.c_str());
    } else {
      done = ConvertFile(output, input);
    }
    ++(done ? m_nConverted : m_nFailed);
  }
  SetArrowCursor();
  cStr summary;
  summary.Format("変換完了\n\n変換したファイル： %d\n失敗したファイル： %d", m_nConverted, m_nFailed);
  MesBoxOwner(m_hWnd, summary.c_str(), "変換完了！", MB_OK);
  m_bConverting = false;
}

bool cBmpConvertDlg::ConvertFile(const cStr& output, const cStr& input) {
  std::vector<BYTE> file;
  if (!ReadWholeFile(input.c_str(), file, kMaxFileBytes)) {
    if (GetLastError() == ERROR_FILE_TOO_LARGE) {
      SayTooLarge(m_hWnd, input);
    } else {
      ErrorBoxOwnerf(m_hWnd, "%s のロードに失敗！", input.c_str());
    }
    return false;
  }
  sBmpConvertOptions options;
  options.bUseTrans = EditConfig.m_bCvUseTrans != 0;
  options.nTransColor = EditConfig.m_nCvTransColor;
  options.bReplaceLine = EditConfig.m_bCvReplaceLine != 0;
  options.nLineFrom = EditConfig.m_nCvLineFrom;
  options.nLineTo = EditConfig.m_nCvLineTo;
  std::vector<BYTE> converted;
  switch (ConvertBmpBytes(file, options, ConvPalette(), g_EditorPalette.entries, converted)) {
    case eBmpConvert::Done:
      break;
    case eBmpConvert::NotABitmap:
      ErrorBoxOwnerf(m_hWnd, "%s はビットマップファイルではありません！", input.c_str());
      return false;
    case eBmpConvert::UnknownHeader:
      ErrorBoxOwnerf(m_hWnd, "%s は対応していない形式のビットマップです！（ヘッダーのサイズ：%lu バイト）",
                     input.c_str(), static_cast<unsigned long>(InfoHeaderSize(file)));
      return false;
    case eBmpConvert::Not256Colour:
      ErrorBoxOwnerf(m_hWnd, "%s は256色ではありません！", input.c_str());
      return false;
    case eBmpConvert::TooLarge:
      SayTooLarge(m_hWnd, input);
      return false;
    case eBmpConvert::Unreadable:
      ErrorBoxOwnerf(m_hWnd, "%s のロードに失敗！\nファイルが壊れているか、圧縮されたビットマップです。",
                     input.c_str());
      return false;
    case eBmpConvert::NoMemory:
      ErrorBoxOwnerf(m_hWnd, "メモリが不足しています！");
      return false;
  }
  // Through a temporary file: an input overwritten in place survives a failed write.
  if (!WriteFileAtomic(output.c_str(), converted.data(), converted.size())) {
    ErrorBoxOwnerf(m_hWnd, "%s のオープンに失敗！%s", output.c_str(), SaveFailureNote());
    return false;
  }
  return true;
}

void RunBmpConvertDialog(cDlg* parent, cWndList* list) {
  auto dialog = std::unique_ptr<cBmpConvertDlg>(new (std::nothrow) cBmpConvertDlg(parent, list));
  if (!dialog) {
    OutOfMemory();
    return;
  }
  dialog->DoModal(4);
}
