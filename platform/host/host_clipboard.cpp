/*
 * Routes clipboard text to the installed back end or, where that has no callback for the direction
 * asked, to a string kept here.
 */
#include "platform/host/host_clipboard.h"

#include <mutex>

namespace {
std::mutex g_lock;
const HostClipboard* g_clipboard = nullptr;
std::string g_text;
bool g_hasText = false;
}  // namespace

void HostSetClipboard(const HostClipboard* clipboard) {
  std::lock_guard<std::mutex> g(g_lock);
  g_clipboard = clipboard;
}

bool HostSetClipboardText(const std::string& utf8) {
  std::lock_guard<std::mutex> g(g_lock);
  // Runs under g_lock, which is not recursive: the callback must not call these functions.
  if (g_clipboard && g_clipboard->set) return g_clipboard->set(utf8);
  g_text = utf8;
  g_hasText = true;
  return true;
}

bool HostGetClipboardText(std::string& utf8) {
  std::lock_guard<std::mutex> g(g_lock);
  if (g_clipboard && g_clipboard->get) return g_clipboard->get(utf8);
  utf8 = g_text;
  return g_hasText;
}
