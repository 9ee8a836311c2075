// Plays a Standard MIDI File through a MIDI stream: the format-0 image is converted a
// buffer at a time into stream events in two 24000-byte buffers, and the player's own
// thread refills them at each buffer's callback event and loops at the end when asked.
#pragma once

#include <mutex>

#include "platform/audio/mmsystem.h"
#include "runtime/base/containers.h"
#include "runtime/sound/mididata.h"

class cMidiPlayer : public cMidiData {
 public:
  static constexpr int kBufferCount = 2;
  static constexpr int kBufferSize = 24000;
  static constexpr DWORD kTrackStart = 22;
  static constexpr DWORD kEndOfMusic = 0x002FFF;  // the low 24 bits of the end-of-track event

  explicit cMidiPlayer(const char* fileName);
  ~cMidiPlayer() override;

  void Open();
  void Play(int loop);
  void Stop(int pause);
  void OutNext();
  // Converts image events from position pos into the buffer; the image bytes consumed.
  DWORD FillBuffer(DWORD pos, MIDIHDR* header);
  static const char* GetErrorText(MMRESULT error);

  int State() const {
    std::lock_guard<std::recursive_mutex> g(m_Lock);
    return m_nState;
  }
  DWORD ReadPosition() const {
    std::lock_guard<std::recursive_mutex> g(m_Lock);
    return m_dwReadPos;
  }
  bool IsExhausted() const { return m_dwReadPos >= ImageEnd(); }
  MIDIHDR* Header(int i) { return &m_Headers[i]; }

  // fn(user) is called on the player's thread when the music ends without looping
  // (the MCI sequencer reports the end of a play so).
  void SetEndHandler(void (*fn)(void* user), void* user);

  // The player thread's handling of one message (its message loop calls it).
  void OnThreadMessage(UINT message, LPARAM lParam);

 private:
  DWORD ImageEnd() const;
  void LogError(const char* what, MMRESULT result);

  int m_nCurrent = 0;
  HMIDISTRM m_hStream = nullptr;
  MIDIHDR m_Headers[kBufferCount] = {};
  BYTE m_nBufferCount = kBufferCount;
  int m_nBufferSize = kBufferSize;
  DWORD m_dwReadPos = kTrackStart;
  int m_nState = 0;  // 0 stopped, 1 playing, 2 paused
  HANDLE m_hThread = nullptr;
  DWORD m_dwThreadId = 0;
  int m_nLoop = 0;
  void (*m_pEnd)(void*) = nullptr;
  void* m_pEndUser = nullptr;
  // The main thread and the player thread both drive the player.
  mutable std::recursive_mutex m_Lock;
};

// One player per music channel, owned by the music manager.
class cMidiChannels : public V<cMidiPlayer*> {
 public:
  bool Play(int channel, const char* path, int loop);
  void Stop(int pause);
};
