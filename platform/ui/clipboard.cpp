/*
 * Gives the program global memory blocks and a CF_TEXT clipboard laid over the desktop's own. Text
 * is not stored here: setting converts a block from CP932 to UTF-8 and hands it to the host,
 * getting fetches the host's text into a new block. Emptying, setting and getting need
 * OpenClipboard first, on the same thread. One mutex guards the block registry and the open state;
 * it is not recursive, so helpers that rely on it expect it to be held already.
 */
#include "platform/ui/clipboard.h"

#include <cstring>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

#include "platform/core/text.h"
#include "platform/host/host_clipboard.h"

namespace {

// An HGLOBAL is the address of this struct, not of its bytes; GlobalLock gives out the bytes.
struct Block {
  std::vector<BYTE> bytes;
  int locks = 0;
};

std::mutex g_lock;
std::set<Block*> g_blocks;
bool g_open = false;
DWORD g_openThread = 0;
Block* g_given = nullptr;  // the block GetClipboardData handed out

// Compares the address without following it, so a freed or foreign handle gives null. Call with
// g_lock held.
Block* BlockOf(HGLOBAL memory) {
  auto* b = static_cast<Block*>(memory);
  return g_blocks.count(b) ? b : nullptr;
}

void FreeGiven() {
  if (g_given) {
    g_blocks.erase(g_given);
    delete g_given;
    g_given = nullptr;
  }
}

// CR LF pairs become the desktop's line feeds, and back.
std::string ToDesktop(const std::string& cp932) {
  std::string lf;
  for (size_t i = 0; i < cp932.size(); ++i) {
    // Only the CR of a pair is dropped; a lone CR stays. Scanning bytes works because CP932 trail
    // bytes start at 0x40.
    if (cp932[i] == '\r' && i + 1 < cp932.size() && cp932[i + 1] == '\n') continue;
    lf.push_back(cp932[i]);
  }
  return Cp932ToUtf8(lf);
}

std::string FromDesktop(const std::string& utf8) {
  std::string cp = Utf8ToCp932(utf8), out;
  for (size_t i = 0; i < cp.size(); ++i) {
    // Every CR goes and every LF gets a new one, so text that already has CR LF is not doubled.
    if (cp[i] == '\r') continue;
    if (cp[i] == '\n') out += '\r';
    out.push_back(cp[i]);
  }
  return out;
}

bool Holds() { return g_open && g_openThread == GetCurrentThreadId(); }

}  // namespace

HGLOBAL GlobalAlloc(UINT, std::size_t bytes) {
  auto* b = new Block;
  // At least one byte, so the data pointer is real; GlobalSize then says 1 for a request of 0.
  b->bytes.assign(bytes ? bytes : 1, 0);
  std::lock_guard<std::mutex> g(g_lock);
  g_blocks.insert(b);
  return b;
}

LPVOID GlobalLock(HGLOBAL memory) {
  std::lock_guard<std::mutex> g(g_lock);
  Block* b = BlockOf(memory);
  if (!b) return nullptr;
  ++b->locks;
  return b->bytes.data();
}

BOOL GlobalUnlock(HGLOBAL memory) {
  std::lock_guard<std::mutex> g(g_lock);
  Block* b = BlockOf(memory);
  if (!b || b->locks == 0) return FALSE;
  // FALSE also means the last lock has gone, not just failure.
  return --b->locks > 0 ? TRUE : FALSE;
}

std::size_t GlobalSize(HGLOBAL memory) {
  std::lock_guard<std::mutex> g(g_lock);
  Block* b = BlockOf(memory);
  return b ? b->bytes.size() : 0;
}

HGLOBAL GlobalFree(HGLOBAL memory) {
  std::lock_guard<std::mutex> g(g_lock);
  Block* b = BlockOf(memory);
  if (!b) return memory;
  // Forgotten here, or FreeGiven would delete it a second time.
  if (b == g_given) g_given = nullptr;
  g_blocks.erase(b);
  delete b;
  return nullptr;
}

BOOL OpenClipboard(HWND) {
  std::lock_guard<std::mutex> g(g_lock);
  if (g_open && g_openThread != GetCurrentThreadId()) return FALSE;
  g_open = true;
  g_openThread = GetCurrentThreadId();
  return TRUE;
}

BOOL CloseClipboard() {
  std::lock_guard<std::mutex> g(g_lock);
  if (!Holds()) return FALSE;
  g_open = false;
  return TRUE;
}

BOOL EmptyClipboard() {
  std::lock_guard<std::mutex> g(g_lock);
  if (!Holds()) return FALSE;
  FreeGiven();
  HostSetClipboardText("");
  return TRUE;
}

BOOL IsClipboardFormatAvailable(UINT format) {
  std::string text;
  return format == CF_TEXT && HostGetClipboardText(text) && !text.empty() ? TRUE : FALSE;
}

HANDLE SetClipboardData(UINT format, HANDLE memory) {
  std::string text;
  {
    std::lock_guard<std::mutex> g(g_lock);
    if (!Holds() || format != CF_TEXT) return nullptr;
    Block* b = BlockOf(memory);
    if (!b) return nullptr;
    const char* p = reinterpret_cast<const char*>(b->bytes.data());
    // Stops at the block's end when the text has no terminator.
    text.assign(p, strnlen(p, b->bytes.size()));
    g_blocks.erase(b);
    delete b;
  }
  HostSetClipboardText(ToDesktop(text));
  return memory;
}

HANDLE GetClipboardData(UINT format) {
  std::string utf8;
  {
    std::lock_guard<std::mutex> g(g_lock);
    if (!Holds() || format != CF_TEXT) return nullptr;
  }
  if (!HostGetClipboardText(utf8)) return nullptr;
  std::string text = FromDesktop(utf8);
  // Called without g_lock, since GlobalAlloc takes it itself.
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
  std::lock_guard<std::mutex> g(g_lock);
  Block* b = BlockOf(block);
  std::memcpy(b->bytes.data(), text.c_str(), text.size() + 1);
  // Each successful call frees the block given before, so older handles and pointers end here.
  FreeGiven();
  g_given = b;
  return block;
}

bool UiClipboardSetText(const std::string& cp932) { return HostSetClipboardText(ToDesktop(cp932)); }

bool UiClipboardGetText(std::string& cp932) {
  std::string utf8;
  if (!HostGetClipboardText(utf8)) return false;
  cp932 = FromDesktop(utf8);
  return true;
}
