/*
 * Turns keyboard and joystick state into a direction word and a button word, and derives repeats,
 * single triggers and histories from them. PollGameInput is the entry: it takes the latched key
 * presses, then fills the words through PollConfigured or PollDefault as g_KeyConfig.bUse says.
 * UpdateRepeat and UpdateTrigger remove bits from those same words, so what PushHistory and
 * UpdateKeyLists record depends on whether they run before or after them. Devices are reached only
 * through DeviceHost().
 */
#include "game/state/input.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>

#include "game/state/devicehost.h"
#include "platform/core/files.h"

const char* const g_szKeyConfigFile = "user_data\\KeyConfig.dat";
KEYCONFIG g_KeyConfig = [] {
  KEYCONFIG map;
  SetDefaultKeyConfig(&map);
  return map;
}();

// The first nine values are matched exactly, so a diagonal such as 5 does not count for 1 or 4.
// The last, 15 in mode 1, matches while any direction is held.
const WORD g_wDirListValue[DIR_LIST_COUNT] = {0, 1, 2, 4, 8, 5, 9, 6, 10, 15};
const int g_nDirListMode[DIR_LIST_COUNT] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 1};

namespace {

bool KeyDown(int vk) { return DeviceHost().IsKeyDown(vk); }

constexpr int VK_LEFT_KEY = 37, VK_UP_KEY = 38, VK_RIGHT_KEY = 39, VK_DOWN_KEY = 40;
// Buttons 1-8 of default polling: Z X C V A S D F.
constexpr int kDefaultButtonKeys[8] = {'Z', 'X', 'C', 'V', 'A', 'S', 'D', 'F'};

// Stops at the top, since a signed overflow would be undefined and a long hold must not turn
// negative.
void AddSaturating(int32_t& count) {
  if (count < INT32_MAX) ++count;
}

V<KEYRUN> EmptyRunList() { return V<KEYRUN>(KEYRUN_LENGTH, KEYRUN{0, 0}); }

}  // namespace

void SetDefaultKeyConfig(KEYCONFIG* map) {
  if (!map) return;
  // PollConfigured relies on this order: left, right, up, down, then the eight buttons.
  static const WORD kCodes[KEYCONFIG_ENTRIES] = {VK_LEFT_KEY, VK_RIGHT_KEY, VK_UP_KEY, VK_DOWN_KEY, 'Z', 'X',
                                                 'C',         'V',          'A',       'S',         'D', 'F'};
  std::memset(map, 0, sizeof(*map));
  for (int k = 0; k < KEYCONFIG_ENTRIES; ++k) {
    map->Entry[k].nDevice = KEYDEVICE_KEYBOARD;
    map->Entry[k].wCode = kCodes[k];
  }
  map->nCount = KEYCONFIG_ENTRIES;
  map->nJoysticks = 1;
  map->bUse = 0;
}

// The defaults are set before the file is opened, so a failed open returns 0 with a usable map.
int LoadKeyConfig(const char* path, KEYCONFIG* map) {
  if (!map) return 0;
  SetDefaultKeyConfig(map);
  FILE* fp = OpenHostFile(path, "rb");
  if (!fp) return 0;
  KEYCONFIG file;
  const size_t n = std::fread(&file, 1, sizeof(file), fp);
  std::fclose(fp);
  // Only the n bytes really read are passed on; the rest of the local struct is uninitialised.
  return ReadKeyConfig(reinterpret_cast<const uint8_t*>(&file), n, map);
}

int ReadKeyConfig(const uint8_t* data, size_t size, KEYCONFIG* map) {
  if (!map) return 0;
  SetDefaultKeyConfig(map);
  // Short data overlays just the front of the defaults, and longer data is cut at the struct's
  // size.
  if (data && size) std::memcpy(map, data, std::min(size, sizeof(*map)));
  // The counts drive loops over the 12 entries and the joystick reads.
  map->nCount = std::clamp(map->nCount, 0, KEYCONFIG_ENTRIES);
  map->nJoysticks = std::clamp(map->nJoysticks, 0, KEYCONFIG_MAX_JOYSTICKS);
  return 1;
}

bool IsJoyInputActive(const JOYSTATE& state, WORD code) {
  switch (code) {
    case JOYAXIS_LEFT:
      return state.dwXpos <= JOY_LOW;
    case JOYAXIS_RIGHT:
      return state.dwXpos > JOY_HIGH;
    case JOYAXIS_UP:
      return state.dwYpos <= JOY_LOW;
    case JOYAXIS_DOWN:
      return state.dwYpos > JOY_HIGH;
    default:
      return false;
  }
}

// 5 is the centre, left and right move by 1, up and down by 3: left with up is 4 - 3 = 1. If
// opposite bits are both set, left and up win.
int GetDirNumber(WORD dir) {
  int n = (dir & DIR_LEFT) ? 4 : (dir & DIR_RIGHT) ? 6 : 5;
  if (dir & DIR_UP) {
    n -= 3;
  } else if (dir & DIR_DOWN) {
    n += 3;
  }
  return n;
}

cInputState::cInputState() { ResetKeyLists(); }

void cInputState::SetDefaultJoyMap() {
  for (int n = 0; n < 8; ++n) m_wJoyMap[n] = static_cast<WORD>(1u << n);
}

void cInputState::SetRepeat(int delay, int interval) {
  m_nRepeatDelay = delay;
  m_nRepeatInterval = interval;
}

// After a failed read, the next 2 * retryTicks calls return false without asking the device; then
// it is tried again.
bool cInputState::ReadJoystick(UINT id, int retryTicks, JOYSTATE* state) {
  if (!m_bJoyPresent && m_nJoyRetry > 0) {
    --m_nJoyRetry;
    return false;
  }
  if (DeviceHost().ReadJoystick(id, state)) {
    m_bJoyPresent = 1;
    return true;
  }
  m_bJoyPresent = 0;
  m_nJoyRetry = 2 * retryTicks;
  return false;
}

// Bit 1 of flags takes the joystick and bit 2 the keyboard. Returns 0 and leaves the words alone
// while the key configuration is in use.
int cInputState::PollDefault(UINT joystick, int flags, int retryTicks) {
  if (g_KeyConfig.bUse) return 0;
  JOYSTATE joy{};
  bool joyDir = false, joyButton = false;
  // The read stands before the flag test, so the presence and retry state is kept up even when the
  // joystick is not wanted.
  if (ReadJoystick(joystick, retryTicks, &joy) && (flags & 1)) {
    m_nDirNumber = 5;
    m_wDir = 0;
    if (joy.dwXpos <= JOY_LOW) {
      m_wDir = DIR_LEFT;
      m_nDirNumber = 4;
    } else if (joy.dwXpos > JOY_HIGH) {
      m_wDir = DIR_RIGHT;
      m_nDirNumber = 6;
    }
    if (joy.dwYpos <= JOY_LOW) {
      m_wDir |= DIR_UP;
      m_nDirNumber -= 3;
    } else if (joy.dwYpos > JOY_HIGH) {
      m_wDir |= DIR_DOWN;
      m_nDirNumber += 3;
    }
    m_wButton = 0;
    for (int n = 0; n < 8; ++n) {
      if (joy.dwButtons & m_wJoyMap[n]) m_wButton |= static_cast<WORD>(1u << n);
    }
    joyDir = m_wDir != 0;
    joyButton = m_wButton != 0;
  } else if (flags & 1) {
    // No joystick this frame: it gives nothing (and leaves no word of an earlier frame).
    ClearDirection();
    ClearButtons();
  }
  if (!(flags & 2)) return 1;
  // The keyboard fills in only what the joystick left empty, separately for direction and buttons:
  // a stick direction can go with keyboard buttons.
  if (!joyDir) {
    ClearDirection();
    static const struct {
      int vk;
      WORD bit;
      int step;
    } kArrows[4] = {
        {VK_LEFT_KEY, DIR_LEFT, -1}, {VK_RIGHT_KEY, DIR_RIGHT, 1}, {VK_UP_KEY, DIR_UP, -3}, {VK_DOWN_KEY, DIR_DOWN, 3}};
    // Opposite arrows both set their bits here, and their steps cancel: left and right together
    // give 5 - 1 + 1 = 5.
    for (const auto& a : kArrows) {
      if (KeyDown(a.vk)) {
        m_wDir |= a.bit;
        m_nDirNumber += a.step;
      }
    }
  }
  if (!joyButton) {
    ClearButtons();
    for (int n = 0; n < 8; ++n) {
      if (KeyDown(kDefaultButtonKeys[n])) m_wButton |= static_cast<WORD>(1u << n);
    }
  }
  return 1;
}

int cInputState::PollConfigured(int players, int retryTicks) {
  const KEYCONFIG& map = g_KeyConfig;
  if (!map.bUse) return 0;
  const int joysticks = std::clamp(map.nJoysticks, 0, KEYCONFIG_MAX_JOYSTICKS);
  JOYSTATE joy[KEYCONFIG_MAX_JOYSTICKS] = {};
  bool read[KEYCONFIG_MAX_JOYSTICKS] = {};
  // Each joystick is read once, before the entries are looked at, so all of them are judged by the
  // same state.
  for (int j = 0; j < joysticks; ++j) read[j] = ReadJoystick(static_cast<UINT>(j), retryTicks, &joy[j]);

  auto active = [&](const KEYCONFIGENTRY& e, bool direction) {
    if (e.nDevice == KEYDEVICE_KEYBOARD) return KeyDown(e.wCode);
    if (e.nDevice < 0 || e.nDevice >= joysticks || !read[e.nDevice]) return false;
    const JOYSTATE& s = joy[e.nDevice];
    if ((s.dwButtons & e.wCode) != 0) return true;
    return direction && IsJoyInputActive(s, e.wCode);
  };

  // With players at 0 the joysticks are still read, but the direction and button words stay as
  // they were.
  if (players > 0) {
    const int count = std::clamp(map.nCount, 0, KEYCONFIG_ENTRIES);
    m_nDirNumber = 5;
    m_wDir = 0;
    m_wButton = 0;
    // The count guards each entry of a shorter map. Unlike in PollDefault, left shuts out right
    // and up shuts out down.
    if (count > 0 && active(map.Entry[0], true)) {
      m_wDir |= DIR_LEFT;
      m_nDirNumber -= 1;
    } else if (count > 1 && active(map.Entry[1], true)) {
      m_wDir |= DIR_RIGHT;
      m_nDirNumber += 1;
    }
    if (count > 2 && active(map.Entry[2], true)) {
      m_wDir |= DIR_UP;
      m_nDirNumber -= 3;
    } else if (count > 3 && active(map.Entry[3], true)) {
      m_wDir |= DIR_DOWN;
      m_nDirNumber += 3;
    }
    // Entry 4 + b sets button bit b, so a full map of 12 entries gives bits 0 to 7.
    for (int b = 0; 4 + b < count; ++b) {
      if (active(map.Entry[4 + b], false)) m_wButton |= static_cast<WORD>(1u << b);
    }
  }
  return 1;
}

// Lets a held direction through on the frame it changes and then at intervals. With delay 18 and
// interval 6 it passes at count 0, 18, 24, 30 and so on; an interval of 0 or less gives no
// repeats. The two axes count separately, so adding up does not restart a held left.
void cInputState::UpdateRepeat() {
  const WORD prev = m_wRepeatHistory;
  // The history takes the word before any bits are removed below; otherwise a suppressed direction
  // would look released and count as new on the next frame.
  m_wRepeatHistory = static_cast<WORD>((prev << 4) | m_wDir);
  // The previous frame's bits are the low nibble of the history before the shift.
  auto step = [&](WORD bits, int32_t& count) {
    if ((m_wDir & bits) == (prev & bits)) {
      AddSaturating(count);
      if (count < m_nRepeatDelay || m_nRepeatInterval <= 0 || count % m_nRepeatInterval != 0) {
        m_wDir = static_cast<WORD>(m_wDir & ~bits);
      }
    } else {
      count = 0;
    }
  };
  step(DIR_LEFT | DIR_RIGHT, m_nRepeatCountH);
  step(DIR_UP | DIR_DOWN, m_nRepeatCountV);
}

// Lets a press through for one frame, then blocks the masked buttons until all of them are
// released. With button 1 held for three frames, the first keeps its bit and sets the lock, the
// next two are cleared, and the first frame without it lifts the lock.
void cInputState::UpdateTrigger(WORD mask) {
  if (mask == 0) mask = 0xFF;
  // Taken before bits are removed, so that a blocked button still counts as held at the end.
  const WORD held = static_cast<WORD>(m_wButton & mask);
  int b = 0;
  for (; b < 8; ++b) {
    const WORD bit = static_cast<WORD>(1u << b);
    if (!(mask & bit)) continue;
    if (m_bButtonLock && (held & bit)) m_wButton = static_cast<WORD>(m_wButton & ~bit);
    if ((m_wButton & bit) && !m_bButtonLock) {
      m_bButtonLock = 1;
      break;
    }
  }
  // Only reached with b at 8 when no button was accepted in this call.
  if (b == 8) {
    if (held) {
      m_wButton = static_cast<WORD>(m_wButton & ~mask);
    } else {
      m_bButtonLock = 0;
    }
  }
}

void cInputState::ClearHistory() {
  std::memset(m_History, 0, sizeof(m_History));
  m_nHistoryPos[0] = m_nHistoryPos[1] = 0;
}

// Each ring stores runs of equal words with their length, so a long hold uses one slot. A new word
// moves on to the next slot and overwrites the oldest run.
void cInputState::PushHistory() {
  const WORD words[2] = {m_wDir, m_wButton};
  for (int r = 0; r < 2; ++r) {
    INPUTHISTORY& newest = m_History[r][m_nHistoryPos[r]];
    if (newest.wValue == words[r]) {
      AddSaturating(newest.nFrames);
    } else {
      m_nHistoryPos[r] = (m_nHistoryPos[r] + 1) % INPUT_HISTORY_SIZE;
      m_History[r][m_nHistoryPos[r]] = INPUTHISTORY{words[r], 1};
    }
  }
}

WORD cInputState::GetHistory(int ring, int n) const {
  if (ring < 0 || ring > 1) return 0;
  int pos = m_nHistoryPos[ring];
  // Widened before adding 1, so the largest n does not overflow. If the newest run lasted 3 frames
  // and the one before it 5, n = 4 gives k = 5, then 2, and lands in the older run.
  int64_t k = int64_t{n} + 1;
  for (int i = 0; i < INPUT_HISTORY_SIZE; ++i) {
    const INPUTHISTORY& e = m_History[ring][pos];
    if (k <= e.nFrames) break;
    k -= e.nFrames;
    pos = (pos + INPUT_HISTORY_SIZE - 1) % INPUT_HISTORY_SIZE;
  }
  return m_History[ring][pos].wValue;
}

// The front is the current run. A changed condition inserts a new run there and drops the oldest,
// so the length stays the same; an unchanged one only lengthens the front.
void cInputState::UpdateKeyList(V<KEYRUN>& list, WORD word, WORD value, int mode) {
  const int32_t cond = (mode == 0 ? word == value : (word & value) != 0) ? 1 : 0;
  if (list.empty() || list.front().bHeld != cond) {
    list.insert(list.begin(), KEYRUN{cond, 1});
    if (list.size() > 1) list.pop_back();
  } else {
    AddSaturating(list.front().nFrames);
  }
}

void cInputState::UpdateKeyLists() {
  for (int i = 0; i < DIR_LIST_COUNT && i < m_vDirList.Size(); ++i) {
    UpdateKeyList(m_vDirList[static_cast<size_t>(i)], m_wDir, g_wDirListValue[i], g_nDirListMode[i]);
  }
  for (int i = 0; i < BUTTON_LIST_COUNT && i < m_vButtonList.Size(); ++i) {
    // List 0 matches only when no button is held; list i follows bit i - 1, whatever else is held.
    const WORD value = i == 0 ? WORD{0} : static_cast<WORD>(1u << (i - 1));
    UpdateKeyList(m_vButtonList[static_cast<size_t>(i)], m_wButton, value, i == 0 ? 0 : 1);
  }
}

void cInputState::TrimKeyLists() {
  for (auto* lists : {&m_vDirList, &m_vButtonList}) {
    for (auto& list : *lists) list.resize(KEYRUN_LENGTH, KEYRUN{0, 0});
  }
}

void cInputState::ResetKeyLists() {
  m_vDirList.assign(DIR_LIST_COUNT, EmptyRunList());
  m_vButtonList.assign(BUTTON_LIST_COUNT, EmptyRunList());
}

void InitInputRecords(V<cInputState>& records) {
  for (cInputState& in : records) {
    in.SetRepeat(18, 6);
    in.SetDefaultJoyMap();
  }
}

cKeyLatch g_KeyLatch;

void cKeyLatch::Press(int vk) {
  // Keeps the index within 256 keys; key 90 is bit 26 of word 1.
  const auto key = static_cast<unsigned>(vk) & 0xFFu;
  m_Noted[key / 64].fetch_or(std::uint64_t{1} << (key % 64));
}

void cKeyLatch::Take() {
  // Reading and clearing are one exchange, so a press noted in between is kept for the next Take.
  for (int w = 0; w < kWords; ++w) m_Taken[w] = m_Noted[w].exchange(0);
}

bool cKeyLatch::Pressed(int vk) const {
  const auto key = static_cast<unsigned>(vk) & 0xFFu;
  return (m_Taken[key / 64].load() >> (key % 64)) & 1u;
}

void cKeyLatch::Clear() {
  for (int w = 0; w < kWords; ++w) {
    m_Noted[w] = 0;
    m_Taken[w] = 0;
  }
}

// Take runs once per poll, so Pressed reports the presses noted since the previous poll. Flags 3
// use joystick 0 and keyboard together, and a missing joystick is tried again after 120 skipped
// reads.
int PollGameInput(cInputState& input) {
  constexpr int kRetryTicks = 60;
  g_KeyLatch.Take();
  return g_KeyConfig.bUse ? input.PollConfigured(1, kRetryTicks) : input.PollDefault(0, 3, kRetryTicks);
}
