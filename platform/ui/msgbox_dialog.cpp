// MessageBoxA as a dialog of the layer: caption, text, icon and the buttons of its
// type. On a display a person presses a button. No one can press one headless, so the
// core's headless service (which records the box and takes a scripted answer) presses
// it: the dialog still runs its modal loop, disables its owner and serves messages sent
// meanwhile. Before the program's windows show, the host's own box asks the person.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/core/msgbox.h"
#include "platform/ui/controls.h"
#include "platform/ui/textwrap.h"
#include "platform/ui/uiinternal.h"

using namespace ui;

namespace {

constexpr WORD kIconId = 20;
constexpr WORD kTextId = 0xFFFF;
constexpr char kBoxFont[] = "ＭＳ Ｐゴシック";
constexpr WORD kBoxPoints = 9;

struct Box {
  UINT type;
  int answer;  // 0: a person answers
  std::vector<MessageBoxButton> buttons;
};

bool HasButton(const Box& box, int id) {
  return std::any_of(box.buttons.begin(), box.buttons.end(), [&](const MessageBoxButton& b) { return b.id == id; });
}

INT_PTR BoxProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* box = reinterpret_cast<Box*>(GetWindowLongPtrA(hwnd, DWLP_USER));
  switch (message) {
    case WM_INITDIALOG:
      SetWindowLongPtrA(hwnd, DWLP_USER, lParam);
      box = reinterpret_cast<Box*>(lParam);
      // The headless answer: as if its button were pressed.
      if (box->answer) PostMessageA(hwnd, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(box->answer), BN_CLICKED), 0);
      return TRUE;
    case WM_COMMAND: {
      if (!box) return FALSE;
      int id = LOWORD(wParam);
      if (!lParam && box->answer && id == box->answer) {
        EndDialog(hwnd, id);
        return TRUE;
      }
      // Esc and the close box: Cancel when there is one, else No (the answer that changes
      // nothing in every question of the programs), else OK in a box of OK alone.
      if (id == IDCANCEL && !HasButton(*box, IDCANCEL)) {
        if (HasButton(*box, IDNO)) {
          EndDialog(hwnd, IDNO);
        } else if ((box->type & MB_TYPEMASK) == MB_OK) {
          EndDialog(hwnd, IDOK);
        }
        return TRUE;
      }
      if (HasButton(*box, id)) EndDialog(hwnd, id);
      return TRUE;
    }
    default:
      return FALSE;
  }
}

int ShowBox(HWND owner, const char* text, const char* caption, UINT type) {
  const bool scripted = HasScriptedMessageBoxAnswer();
  // Before the program's windows are on the display a person sees the host's own box.
  if (!scripted && !MessageBoxesOnScreen()) {
    if (MessageBoxHandler person = GetPersonMessageBox()) return person(owner, text, caption, type);
  }
  Box box{type, 0, MessageBoxButtonsOf(type)};
  // On the display a person presses a button; else the headless service answers.
  const bool person = !scripted && MessageBoxesOnScreen();
  if (!person) box.answer = AnswerHeadlessMessageBox(owner, text, caption, type);
  // An owner of another thread is left alone: the box belongs to the calling thread.
  if (owner && GetWindowThreadId(owner) != GetCurrentThreadId()) owner = nullptr;

  std::string body = text ? text : "";
  const bool icon = (type & 0xF0) != 0;
  const auto buttonCount = static_cast<short>(box.buttons.size());
  const short textX = icon ? 40 : 10;
  // The text is measured as its static control draws it: each line at the font's width,
  // a line wider than the box's widest wrapping onto the next, every line at the font's
  // height. The box is as wide and as high as that, in dialog units rounded up.
  constexpr int kWidest = 420;
  int bx = 0, by = 0;
  UiDialogBaseUnits(kBoxFont, kBoxPoints, &bx, &by);
  bx = std::max(bx, 1);
  by = std::max(by, 1);
  const int roomPx = (kWidest - textX - 10) * bx / 4;
  int widestPx = 1;
  for (size_t start = 0; start <= body.size();) {
    size_t end = body.find('\n', start);
    if (end == std::string::npos) end = body.size();
    widestPx = std::max(widestPx, ThemeTextWidth(body.substr(start, end - start)));
    start = end + 1;
  }
  const int textPx = std::min(widestPx, roomPx);
  const auto lines = static_cast<int>(UiWrapText(body, textPx, &ThemeTextWidth).size());
  const int textHeightPx = std::max(lines, 1) * ThemeLineHeight() + 2;
  auto cx = static_cast<short>(std::clamp(textX + (textPx * 4 + bx - 1) / bx + 10, buttonCount * 56 + 10, kWidest));
  auto textCy = static_cast<short>(std::max((textHeightPx * 8 + by - 1) / by, icon ? 20 : 8));
  auto cy = static_cast<short>(textCy + 45);
  std::vector<UiDialogItem> items;
  if (icon) items.push_back(UiDialogItem{WC_STATIC, "", kIconId, WS_CHILD | WS_VISIBLE | SS_ICON, 0, 10, 10, 20, 20});
  items.push_back(UiDialogItem{WC_STATIC, body.c_str(), kTextId, WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX, 0,
                               textX, 10, static_cast<short>(cx - textX - 10), textCy});
  const int defIndex = static_cast<int>(DefaultMessageBoxButton(type));
  auto x = static_cast<short>(cx - buttonCount * 56);
  for (short i = 0; i < buttonCount; ++i) {
    DWORD style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | (i == defIndex ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
    if (i == 0) style |= WS_GROUP;
    items.push_back(UiDialogItem{WC_BUTTON, box.buttons[static_cast<size_t>(i)].text,
                                 static_cast<WORD>(box.buttons[static_cast<size_t>(i)].id), style, 0,
                                 static_cast<short>(x + i * 56), static_cast<short>(cy - 21), 50, 14});
  }
  UiDialogTemplate dialog{0,
                          WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER | WS_VISIBLE,
                          0,
                          0,
                          0,
                          cx,
                          cy,
                          caption ? caption : "エラー",
                          kBoxFont,
                          kBoxPoints,
                          items.data(),
                          static_cast<WORD>(items.size())};
  ModalKindScope kind(UiModalKind::MessageBox);
  // An owner no person sees (the editor's frame) gives the box to the window acted in.
  INT_PTR result =
      DialogBoxIndirectParamA(nullptr, &dialog, ShownBoxOwner(owner), &BoxProc, reinterpret_cast<LPARAM>(&box));
  if (!person) return result < 0 ? box.answer : static_cast<int>(result);
  const int answer = result < 0 ? DefaultMessageBoxAnswer(type) : static_cast<int>(result);
  RecordMessageBox(owner, text, caption, type, answer);
  return answer;
}

}  // namespace

namespace ui {

void InstallMessageBoxService() { SetMessageBoxHandler(&ShowBox); }

}  // namespace ui
