// quillmoor-gallery <folder>: draws every dialog template of the programs into BMP
// files, NAME_ID_SCALE.bmp, at 100 % and 200 %, with the layout check's faults printed
// (exit status 1 when there are any).
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "platform/ui/dialog.h"
#include "tools/gallery/layout_check.h"

extern const UiResourceModule g_resGame;
#ifdef QM_HAS_EDITOR_RESOURCES
// The same macro guards this declaration and the table entry in main, so a build without the
// editor's resources never refers to this symbol and still links.
extern const UiResourceModule g_resEditor;
#endif

namespace {

struct Program {
  const char* name;
  const UiResourceModule* module;
};

// No program code fills the controls, so each picture shows the bare template. TRUE on
// WM_INITDIALOG lets the dialog manager set the default focus; FALSE leaves every other message to
// its default handling.
INT_PTR Quiet(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG ? TRUE : FALSE; }

// The low byte goes first, as BMP fields need, whatever the byte order of the host.
void Put16(std::string& out, unsigned v) {
  out += static_cast<char>(v & 0xFF);
  out += static_cast<char>((v >> 8) & 0xFF);
}
void Put32(std::string& out, unsigned v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

bool WriteBmp(const std::string& path, const std::vector<std::uint32_t>& px, int w, int h) {
  // BMP rows end on a 4-byte boundary: w = 5 gives 15 bytes of colour, and (15 + 3) & ~3 makes the
  // pitch 16.
  size_t pitch = (static_cast<size_t>(w) * 3 + 3) & ~size_t{3};
  std::string out = "BM";
  Put32(out, static_cast<unsigned>(54 + pitch * static_cast<size_t>(h)));
  Put32(out, 0);
  Put32(out, 54);
  Put32(out, 40);
  Put32(out, static_cast<unsigned>(w));
  Put32(out, static_cast<unsigned>(h));
  Put16(out, 1);
  Put16(out, 24);
  for (int i = 0; i < 6; ++i) Put32(out, 0);
  // A positive height in the header means the rows are stored bottom-up, so the last row is
  // written first.
  for (int y = h - 1; y >= 0; --y) {
    std::string row(pitch, '\0');
    for (int x = 0; x < w; ++x) {
      std::uint32_t c = px[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)];
      row[static_cast<size_t>(x) * 3] = static_cast<char>(c & 0xFF);
      row[static_cast<size_t>(x) * 3 + 1] = static_cast<char>((c >> 8) & 0xFF);
      row[static_cast<size_t>(x) * 3 + 2] = static_cast<char>((c >> 16) & 0xFF);
    }
    out += row;
  }
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file << out;
  // The flush pushes buffered bytes out before the state is tested, so a full disk is reported
  // here; a file that could not be opened gives false too.
  return static_cast<bool>(file.flush());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: quillmoor-gallery <folder>\n");
    return 2;
  }
  const std::string folder = argv[1];
  const Program programs[] = {
      {"game", &g_resGame},
#ifdef QM_HAS_EDITOR_RESOURCES
      {"editor", &g_resEditor},
#endif
  };
  int faults = 0, failed = 0;
  for (const Program& p : programs) {
    for (const std::string& f : gallery::CheckLayout(*p.module)) {
      std::printf("%s: %s\n", p.name, f.c_str());
      ++faults;
    }
    UiRegisterResources(nullptr, p.module);
    for (int scale : {100, 200}) {
      // The scale is set before the dialogs are created, and each dialog is made anew for each
      // scale.
      UiSetScale(scale);
      for (std::size_t i = 0; i < p.module->dialogCount; ++i) {
        const UiDialogTemplate& t = p.module->dialogs[i];
        HWND dlg = CreateDialogIndirectParamA(nullptr, &t, nullptr, &Quiet, 0);
        std::vector<std::uint32_t> px;
        int w = 0, h = 0;
        if (dlg) {
          ShowWindow(dlg, SW_SHOWNOACTIVATE);
          UiRedrawNow(dlg);
        }
        std::string path = folder + "/" + p.name + "_" + std::to_string(t.id) + "_" + std::to_string(scale) + ".bmp";
        // The tests stop at the first failure, so a null dialog never reaches the surface call.
        // One failure is counted and the run goes on to the next dialog.
        if (!dlg || !UiGetWindowSurface(dlg, px, w, h) || !WriteBmp(path, px, w, h)) {
          std::fprintf(stderr, "quillmoor-gallery: cannot draw %s\n", path.c_str());
          ++failed;
        }
        if (dlg) DestroyWindow(dlg);
      }
    }
  }
  // A failed drawing outranks layout faults: with both, the status is 2.
  return failed ? 2 : (faults ? 1 : 0);
}
