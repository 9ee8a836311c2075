// The modal script of tests (see modal_script.h).
#include "platform/ui/modal_script.h"

#include <mutex>

#include "platform/ui/controls.h"
#include "platform/ui/uiinternal.h"

namespace {

// The installed script and the recorded failure lines, shared by all threads; lock is held for
// each access to either.
struct ScriptState {
  std::mutex lock;
  UiModalScript script;
  std::vector<std::string> failures;
};

ScriptState& St() {
  static auto* s = new ScriptState;  // modal loops may run late in shut-down
  return *s;
}

// Kept per thread, so a box opening on one thread does not change the kind that another thread's
// loop reports.
thread_local UiModalKind t_kind = UiModalKind::Dialog;

const char* KindName(UiModalKind kind) {
  switch (kind) {
    case UiModalKind::Dialog:
      return "dialog";
    case UiModalKind::MessageBox:
      return "message box";
    case UiModalKind::FileChooser:
      return "file chooser";
    case UiModalKind::FolderChooser:
      return "folder chooser";
    case UiModalKind::PopupMenu:
      return "popup menu";
  }
  return "modal loop";
}

// Runs the script on the loop; false when none is installed.
bool Run(UiModalLoop& loop, bool& expected) {
  // The script is copied under the lock and called after its release: it may open a nested loop
  // that comes back here, and the mutex is not recursive.
  UiModalScript script;
  {
    std::lock_guard<std::mutex> g(St().lock);
    script = St().script;
  }
  if (!script) return false;
  expected = script(loop);
  if (!expected) {
    // A dialog of template 120 titled Options is recorded as: unexpected dialog 120 "Options". A
    // zero id or an empty caption is left out.
    std::string line = std::string("unexpected ") + KindName(loop.kind);
    if (loop.templateId) line += " " + std::to_string(loop.templateId);
    if (loop.window) {
      char caption[256] = "";
      GetWindowTextA(loop.window, caption, sizeof caption);
      if (*caption) line += std::string(" \"") + caption + "\"";
    }
    std::lock_guard<std::mutex> g(St().lock);
    St().failures.push_back(line);
  }
  return true;
}

}  // namespace

void UiSetModalScript(UiModalScript script) {
  std::lock_guard<std::mutex> g(St().lock);
  St().script = std::move(script);
}

bool UiModalScriptInstalled() {
  std::lock_guard<std::mutex> g(St().lock);
  return static_cast<bool>(St().script);
}

std::vector<std::string> UiTakeModalScriptFailures() {
  std::lock_guard<std::mutex> g(St().lock);
  std::vector<std::string> out;
  // Swapping under the lock hands each line out once; one recorded later waits for the next call.
  out.swap(St().failures);
  return out;
}

void UiModalSetText(HWND dialog, int id, const char* cp932) { SetDlgItemTextA(dialog, id, cp932); }

void UiModalPress(HWND dialog, int id) {
  if (HWND button = GetDlgItem(dialog, id)) {
    SendMessageA(button, BM_CLICK, 0, 0);
    return;
  }
  // The null lParam marks a command without a control. A message box lacking Cancel answers
  // IDCANCEL with No, or with OK when that is its only button.
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), BN_CLICKED), 0);
}

namespace ui {

// Restoring the saved kind lets scopes nest on one thread.
ModalKindScope::ModalKindScope(UiModalKind kind) : saved_(t_kind) { t_kind = kind; }
ModalKindScope::~ModalKindScope() { t_kind = saved_; }

void RunModalScript(HWND window, HWND owner, WORD templateId) {
  UiModalLoop loop;
  loop.kind = t_kind;
  t_kind = UiModalKind::Dialog;  // dialogs the loop opens are dialogs again
  loop.window = window;
  loop.owner = owner;
  loop.templateId = templateId;
  bool expected = true;
  bool ran = Run(loop, expected);
  // The script may already have destroyed the window, hence the IsWindow check.
  if (ran && !expected && IsWindow(window)) EndDialog(window, IDCANCEL);
}

// False means no script is installed and pick is untouched. A rejected menu returns true with pick
// 0, even if the script had set loop.pick.
bool RunModalMenuScript(HMENU menu, HWND owner, UINT& pick) {
  UiModalLoop loop;
  loop.kind = UiModalKind::PopupMenu;
  loop.owner = owner;
  loop.menu = menu;
  bool expected = true;
  if (!Run(loop, expected)) return false;
  pick = expected ? loop.pick : 0;
  return true;
}

}  // namespace ui
