// The open and save dialogs of both programs, over the window layer's file dialogs.
#include "runtime/wnd/filedialog.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/files.h"
#include "runtime/draw/ddinit.h"
#include "runtime/system/sysreport.h"

namespace {

// OFN_EXPLORER decides how several chosen names come back: as null-separated strings, the form
// SelectFileDialog splits.
constexpr DWORD OPEN_FLAGS =
    OFN_EXPLORER | OFN_NONETWORKBUTTON | OFN_FILEMUSTEXIST | OFN_NOCHANGEDIR | OFN_HIDEREADONLY;
constexpr DWORD SAVE_FLAGS = OPEN_FLAGS | OFN_ALLOWMULTISELECT | OFN_OVERWRITEPROMPT;

bool PaletteMode() { return !DDIsD3D() && g_DD.nBpp == 8 && lpDDPal != nullptr; }

// While a dialog is open over an 8-bit game, palette entry 0 is black so that the
// dialog's own black reads as black; afterwards the game's colour 0 comes back.
class PaletteGuard {
 public:
  // Takes the structure by reference because it may add the hook to it, so it must run after
  // MakeOfn and before the dialog call. The mode is tested once and kept, so the destructor undoes
  // just what was done here.
  explicit PaletteGuard(OPENFILENAMEA& ofn) : m_bOn(PaletteMode()) {
    if (!m_bOn) return;
    if (IsOSVersionAtLeast(6, 0)) {
      ofn.Flags |= OFN_ENABLEHOOK;
      ofn.lpfnHook = &SelectFileHookProc;
    }
    PALETTEENTRY black{0, 0, 0, 0};
    lpDDPal->SetEntries(0, 0, 1, &black);
  }
  ~PaletteGuard() {
    // The palette pointer is tested again, since m_bOn dates from before the dialog ran.
    if (m_bOn && lpDDPal) lpDDPal->SetEntries(0, 0, 1, &ScreenPalette[0]);
  }
  PaletteGuard(const PaletteGuard&) = delete;
  PaletteGuard& operator=(const PaletteGuard&) = delete;

 private:
  bool m_bOn;
};

// The strings and the path buffer are stored as pointers, so they must stay valid until the dialog
// has returned.
OPENFILENAMEA MakeOfn(HWND owner, char* path, int size, const char* initialDir, const char* title, const char* filter,
                      const char* defExt, DWORD flags) {
  OPENFILENAMEA ofn{};
  ofn.lStructSize = sizeof(ofn);
  ofn.hwndOwner = owner;
  ofn.hInstance = owner ? reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(owner, GWLP_HINSTANCE)) : nullptr;
  ofn.lpstrFilter = filter;
  ofn.lpstrFile = path;
  // A negative size would turn into a huge DWORD and let the dialog write past the buffer; it
  // becomes 0 instead.
  ofn.nMaxFile = static_cast<DWORD>(std::max(size, 0));
  ofn.nMaxFileTitle = MAX_PATH;
  ofn.lpstrInitialDir = initialDir;
  ofn.lpstrTitle = title;
  ofn.lpstrDefExt = defExt;
  ofn.Flags = flags;
  return ofn;
}

}  // namespace

UINT_PTR SelectFileHookProc(HWND, UINT, WPARAM, LPARAM) { return 0; }

int SelectFileDialog(HWND owner, char* path, int size, const char* initialDir, const char* title, const char* filter,
                     const char* defExt, int multiSelect, V<cStr>* list) {
  if (!path || size <= 0) return 0;
  std::memset(path, 0, static_cast<size_t>(size));
  OPENFILENAMEA ofn = MakeOfn(owner, path, size, initialDir, title, filter, defExt,
                              OPEN_FLAGS | (multiSelect ? OFN_ALLOWMULTISELECT : 0));
  BOOL chosen;
  {
    // The inner block ends the guard as soon as the dialog closes, so colour 0 is back before the
    // list is built.
    PaletteGuard palette(ofn);
    chosen = GetOpenFileNameA(&ofn);
  }
  if (!chosen) return 0;
  if (list) {
    std::vector<std::string> items;
    const char* p = path;
    const char* end = path + size;
    // One chosen file is a single full path. Several come as the folder, then bare names, then an
    // empty string: "C:\maps", "a.txt", "b.txt" gives C:\maps\a.txt and C:\maps\b.txt. The bounds
    // on p and strnlen keep the scan inside the buffer.
    while (p < end && *p) {
      size_t n = strnlen(p, static_cast<size_t>(end - p));
      items.emplace_back(p, n);
      p += n + 1;
    }
    if (items.size() > 1) {
      for (size_t i = 1; i < items.size(); ++i) {
        cStr full;
        full.Format("%s\\%s", items[0].c_str(), items[i].c_str());
        list->push_back(full);
      }
    } else if (items.size() == 1) {
      list->push_back(cStr(items[0].c_str()));
    }
  }
  return 1;
}

int SelectFileDialogEx(HWND owner, char* path, const char* initialDir, const char* title, const char* filter,
                       const char* defExt, int keep) {
  if (!path) return 0;
  // With keep set, the buffer must already hold a terminated string, which the dialog shows as its
  // first file name.
  if (!keep) std::memset(path, 0, MAX_PATH);
  OPENFILENAMEA ofn = MakeOfn(owner, path, MAX_PATH, initialDir, title, filter, defExt, SAVE_FLAGS);
  PaletteGuard palette(ofn);
  return GetSaveFileNameA(&ofn) ? 1 : 0;
}
