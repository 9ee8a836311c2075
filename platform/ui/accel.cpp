// Accelerator tables: keys that become commands.
#include <vector>

#include "platform/ui/uiinternal.h"

using namespace ui;

namespace {

struct Tables {
  std::map<HACCEL, std::vector<ACCEL>> tables;
  // Handles are numbers, not addresses: 0x30000, 0x30004 and so on. Destroying a table does not
  // give its number back, so a stale handle finds nothing.
  std::uintptr_t next = 0x30000;
};

// Created at first use and never destroyed, so it stays usable during exit. Callers hold Lock()
// while they touch it.
Tables& T() {
  static auto* t = new Tables;
  return *t;
}

// The entry's modifiers are exactly the ones held.
bool ModifiersMatch(BYTE fVirt, bool alt) {
  // GetKeyState sets the top bit of its SHORT for a held key, which makes it negative.
  bool ctrl = GetKeyState(VK_CONTROL) < 0;
  bool shift = GetKeyState(VK_SHIFT) < 0;
  return ctrl == ((fVirt & FCONTROL) != 0) && shift == ((fVirt & FSHIFT) != 0) && alt == ((fVirt & FALT) != 0);
}

}  // namespace

HACCEL CreateAcceleratorTableA(const ACCEL* entries, int count) {
  if (!entries || count <= 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  Guard g(Lock());
  auto h = reinterpret_cast<HACCEL>(T().next);
  T().next += 4;
  // The entries are copied, so the caller may free its array afterwards.
  T().tables[h].assign(entries, entries + count);
  return h;
}

HACCEL LoadAcceleratorsA(HINSTANCE instance, LPCSTR name) {
  const UiAccelTemplate* t = UiFindAccelTemplate(instance, name);
  // A template without entries fails just as a missing one does.
  if (!t || t->entryCount == 0) {
    SetLastError(1814);  // ERROR_RESOURCE_NAME_NOT_FOUND
    return nullptr;
  }
  std::vector<ACCEL> entries;
  for (WORD i = 0; i < t->entryCount; ++i)
    entries.push_back(ACCEL{t->entries[i].fVirt, t->entries[i].key, t->entries[i].cmd});
  return CreateAcceleratorTableA(entries.data(), static_cast<int>(entries.size()));
}

BOOL DestroyAcceleratorTable(HACCEL table) {
  Guard g(Lock());
  return T().tables.erase(table) ? TRUE : FALSE;
}

int TranslateAcceleratorA(HWND hwnd, HACCEL table, MSG* msg) {
  if (!msg || !IsWindow(hwnd)) return 0;
  UINT m = msg->message;
  bool key = m == WM_KEYDOWN || m == WM_SYSKEYDOWN;
  bool chr = m == WM_CHAR || m == WM_SYSCHAR;
  if (!key && !chr) return 0;
  bool alt = m == WM_SYSKEYDOWN || m == WM_SYSCHAR;
  WORD cmd = 0;
  bool found = false;
  {
    // The lock ends with this block, before the command is sent: the window procedure runs
    // arbitrary code and may wait on another thread that needs the lock. Only cmd and found leave
    // the block.
    Guard g(Lock());
    auto it = T().tables.find(table);
    if (it == T().tables.end()) return 0;
    for (const ACCEL& a : it->second) {
      bool virt = (a.fVirt & FVIRTKEY) != 0;
      // Virtual-key entries match only key-down messages and character entries only character
      // messages. The first match wins, so the order of the entries matters.
      if (virt != key || a.key != static_cast<WORD>(msg->wParam & 0xFFFF)) continue;
      // A character entry names the character typed; only Alt is its modifier.
      if (virt ? !ModifiersMatch(a.fVirt, alt) : alt != ((a.fVirt & FALT) != 0)) continue;
      cmd = a.cmd;
      found = true;
      break;
    }
  }
  if (!found) return 0;
  // The high word 1 marks a command from an accelerator: cmd 100 is sent as 0x10064.
  SendMessageA(hwnd, WM_COMMAND, MAKEWPARAM(cmd, 1), 0);
  return 1;
}

void InitCommonControls() {}
