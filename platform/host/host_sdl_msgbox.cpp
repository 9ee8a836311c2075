// The host's own message box: SDL's simple box on the display, for boxes raised before
// the program's first window shows. Without a display it answers as the headless service.
#include <SDL.h>

#include <string>
#include <vector>

#include "platform/core/msgbox.h"
#include "platform/core/text.h"
#include "platform/host/host_sdl.h"

namespace {

// "&" marks a key in the layer's button texts; SDL shows its texts as they stand.
std::string ButtonText(const char* cp932) {
  std::string text;
  for (const char* p = cp932; *p; ++p) {
    if (*p != '&') text += *p;
  }
  return Cp932ToUtf8(text);
}

}  // namespace

int HostSdlMessageBox(HWND owner, const char* text, const char* caption, UINT type) {
  const char* display = SDL_getenv("DISPLAY");
  const char* wayland = SDL_getenv("WAYLAND_DISPLAY");
  if (HasScriptedMessageBoxAnswer() || ((!display || !*display) && (!wayland || !*wayland)))
    return AnswerHeadlessMessageBox(owner, text, caption, type);
  const std::vector<MessageBoxButton> buttons = MessageBoxButtonsOf(type);
  std::vector<std::string> texts;
  for (const MessageBoxButton& b : buttons) texts.push_back(ButtonText(b.text));
  const size_t defIndex = DefaultMessageBoxButton(type);
  bool hasCancel = false;
  for (const MessageBoxButton& b : buttons) hasCancel = hasCancel || b.id == IDCANCEL;
  std::vector<SDL_MessageBoxButtonData> data;
  for (size_t i = 0; i < buttons.size(); ++i) {
    Uint32 flags = 0;
    if (i == defIndex) flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
    // Esc: Cancel where there is one, OK in a box of OK alone.
    if (buttons[i].id == IDCANCEL || buttons.size() == 1) flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
    data.push_back(SDL_MessageBoxButtonData{flags, buttons[i].id, texts[i].c_str()});
  }
  const std::string body = Cp932ToUtf8(text ? text : "");
  const std::string title = Cp932ToUtf8(caption && *caption ? caption : "エラー");
  const Uint32 icon = (type & 0xF0) == MB_ICONERROR     ? SDL_MESSAGEBOX_ERROR
                      : (type & 0xF0) == MB_ICONWARNING ? SDL_MESSAGEBOX_WARNING
                                                        : SDL_MESSAGEBOX_INFORMATION;
  const SDL_MessageBoxData box{icon,        nullptr, title.c_str(), body.c_str(), static_cast<int>(data.size()),
                               data.data(), nullptr};
  int pressed = -1;
  if (SDL_ShowMessageBox(&box, &pressed) != 0) return AnswerHeadlessMessageBox(owner, text, caption, type);
  // Closed without a button: as Esc.
  if (pressed < 0)
    pressed = hasCancel ? IDCANCEL : (buttons.size() == 1 ? buttons[0].id : DefaultMessageBoxAnswer(type));
  RecordMessageBox(owner, text, caption, type, pressed);
  return pressed;
}
