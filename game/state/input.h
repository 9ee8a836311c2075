// One player's input reduced to two words (direction and buttons), with key repeat for
// menus, one-shot buttons, the history of the two words and the run lists that the key
// conditions of flows read; and the key configuration file "user_data\KeyConfig.dat".
//
// The keyboard and joystick states come from the device host (game/state/devicehost.h)
// that the program installs; tests install their own.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "platform/core/wintypes.h"
#include "runtime/base/containers.h"

// Direction word bits.
constexpr WORD DIR_LEFT = 1, DIR_RIGHT = 2, DIR_UP = 4, DIR_DOWN = 8;

// Joystick axis codes of the key map.
constexpr WORD JOYAXIS_LEFT = 256, JOYAXIS_RIGHT = 512, JOYAXIS_UP = 1024, JOYAXIS_DOWN = 2048;
// Positions 0..65535: at most the low threshold is left or up, above the high one right
// or down.
constexpr DWORD JOY_LOW = 10000, JOY_HIGH = 55534;

constexpr int32_t KEYDEVICE_KEYBOARD = 8;
constexpr int KEYCONFIG_ENTRIES = 12;  // left, right, up, down, buttons 1-8
constexpr int KEYCONFIG_MAX_JOYSTICKS = 8;

// What one joystick read gives (the fields of JOYINFOEX the game reads).
struct JOYSTATE {
  DWORD dwXpos;
  DWORD dwYpos;
  DWORD dwButtons;
};

#pragma pack(push, 1)
struct KEYCONFIGENTRY {
  int32_t nDevice;  // 0-7 joystick number, 8 keyboard
  WORD wCode;       // virtual key, joystick axis code or joystick button mask
  WORD wUnused;
};

// The 108 bytes of "user_data\KeyConfig.dat" (no version field).
struct KEYCONFIG {
  KEYCONFIGENTRY Entry[KEYCONFIG_ENTRIES];
  int32_t nCount;      // entries in use, 12
  int32_t nJoysticks;  // joysticks to read
  int32_t bUse;        // 1: configured polling, 0: default polling
};
#pragma pack(pop)
static_assert(sizeof(KEYCONFIG) == 108, "KeyConfig.dat is 108 bytes");

extern const char* const g_szKeyConfigFile;  // "user_data\KeyConfig.dat"
// The key map in use (start-up loads it).
extern KEYCONFIG g_KeyConfig;

void SetDefaultKeyConfig(KEYCONFIG* map);
// Starts from the defaults and lays over them what the file holds (a short file fills
// only its part); the entry count is kept to 0..12 and the joystick count to 0..8.
// 1 when the file was opened, 0 when it could not be (the map then holds the defaults).
int LoadKeyConfig(const char* path, KEYCONFIG* map);
// The same over the file's bytes in memory (1 always, for a map given).
int ReadKeyConfig(const uint8_t* data, size_t size, KEYCONFIG* map);

bool IsJoyInputActive(const JOYSTATE& state, WORD code);
// 1-9 as on a numeric keypad; left wins over right and up over down.
int GetDirNumber(WORD dir);

struct INPUTHISTORY {
  WORD wValue;
  int32_t nFrames;
};

struct KEYRUN {
  int32_t bHeld;
  int32_t nFrames;  // saturating at 2147483647
};

constexpr int INPUT_HISTORY_SIZE = 32;
constexpr int KEYRUN_LENGTH = 32;
constexpr int DIR_LIST_COUNT = 10;
constexpr int BUTTON_LIST_COUNT = 9;

class cInputState {
 public:
  WORD m_wDir = 0;
  WORD m_wButton = 0;
  WORD m_wRepeatHistory = 0;
  INPUTHISTORY m_History[2][INPUT_HISTORY_SIZE] = {};  // 0 directions, 1 buttons
  int32_t m_nHistoryPos[2] = {0, 0};
  V<V<KEYRUN>> m_vDirList;
  V<V<KEYRUN>> m_vButtonList;
  int32_t m_nDirNumber = 5;
  int32_t m_nRepeatCountH = 0;
  int32_t m_nRepeatCountV = 0;
  int32_t m_nRepeatDelay = 0;
  int32_t m_nRepeatInterval = 0;
  int32_t m_bButtonLock = 0;
  WORD m_wJoyMap[8] = {};
  int32_t m_bJoyPresent = 0;
  int32_t m_nJoyRetry = 0;

  // The run lists: 10 direction and 9 button lists of 32 entries {0, 0}.
  cInputState();

  void SetDefaultJoyMap();
  void SetRepeat(int delay, int interval);
  // Flags: 1 reads the joystick, 2 the keyboard. 0 when the key map is in use.
  int PollDefault(UINT joystick, int flags, int retryTicks);
  // 0 when the key map is not in use. The key map holds one player's entries, so only
  // the first player is polled.
  int PollConfigured(int players, int retryTicks);

  void UpdateRepeat();
  void UpdateTrigger(WORD mask);

  void ClearHistory();
  void PushHistory();
  // The word's value n frames ago (0: now, after this frame's PushHistory).
  WORD GetHistory(int ring, int n) const;

  void UpdateKeyLists();
  static void UpdateKeyList(V<KEYRUN>& list, WORD word, WORD value, int mode);
  void TrimKeyLists();
  // Every run list back to 32 entries {0, 0} (a stage start).
  void ResetKeyLists();

  void ClearDirection() {
    m_wDir = 0;
    m_nDirNumber = 5;
  }
  void ClearButtons() { m_wButton = 0; }

 private:
  // One read of joystick id under the shared present flag and retry countdown; false
  // when it was not read or the read failed.
  bool ReadJoystick(UINT id, int retryTicks, JOYSTATE* state);
};

// The presses that reach the program between two polls: a key pressed and released before
// the next frame's poll still counts as held by that poll, once. The window that takes the
// keys notes each press (any thread); each poll takes the presses noted since the poll
// before, and the device host's key reads see them until the next poll.
class cKeyLatch {
 public:
  void Press(int vk);
  // The presses noted since the last call become the ones that count now.
  void Take();
  // Pressed since the poll before the last one took them.
  bool Pressed(int vk) const;
  void Clear();

 private:
  static constexpr int kWords = 4;  // 256 virtual keys
  std::atomic<std::uint64_t> m_Noted[kWords] = {};
  std::atomic<std::uint64_t> m_Taken[kWords] = {};
};
extern cKeyLatch g_KeyLatch;

// Start-up's set-up of every input record: repeat delay 18 and interval 6, the default
// joystick button map.
void InitInputRecords(V<cInputState>& records);
// The scene manager's poll of one record each frame: the presses noted since the last poll
// are taken (g_KeyLatch), then configured polling of one player when the key map is in
// use, else default polling of joystick 0 and the keyboard; a joystick that is not there
// is tried again after 120 frames.
int PollGameInput(cInputState& input);

// The exact values (mode 0) and bit masks (mode 1) the run lists test.
extern const WORD g_wDirListValue[DIR_LIST_COUNT];
extern const int g_nDirListMode[DIR_LIST_COUNT];
