/*
 * Converts the merged MIDI image into stream events and keeps a Windows MIDI stream supplied with
 * them. Open starts the player thread, opens the stream with that thread as callback target and
 * queues the first buffer; Play then starts the clock and queues the second. When a buffer's
 * flagged event comes up, the thread calls OnThreadMessage, which either refills through OutNext
 * and FillBuffer or handles the end of the music. The caller's thread and the player thread share
 * read position, state and buffers under one recursive lock.
 */
#include "runtime/sound/midiplayer.h"

#include <atomic>
#include <cstdio>
#include <cstring>

#include "platform/core/threads.h"
#include "runtime/base/helpers.h"
#include "runtime/base/log.h"

namespace {

using Guard = std::lock_guard<std::recursive_mutex>;

DWORD MidiThreadProc(void* argument) {
  auto* player = static_cast<cMidiPlayer*>(argument);
  MSG msg;
  for (;;) {
    BOOL r = GetMessageA(&msg, nullptr, 0, 0);
    // GetMessageA gives 0 for WM_QUIT and -1 for an error, so a plain truth test would keep
    // looping on the error.
    if (r == 0 || r == -1) break;
    player->OnThreadMessage(msg.message, msg.lParam);
  }
  return 0;
}

void Put32(BYTE* p, DWORD v) { std::memcpy(p, &v, 4); }

}  // namespace

cMidiPlayer::cMidiPlayer(const char* fileName) : cMidiData(fileName) {
  if (Image()) Open();
}

cMidiPlayer::~cMidiPlayer() {
  if (!Image()) return;
  // The thread ends before anything it uses goes away.
  if (m_hThread) {
    PostThreadMessageA(m_dwThreadId, WM_QUIT, 0, 0);
    WaitForSingleObject(m_hThread, INFINITE);
    CloseHandle(m_hThread);
    m_hThread = nullptr;
  }
  MMRESULT r;
  // The order matters: the reset makes the driver give back queued buffers, a header can only be
  // unprepared once it is out of the queue, and its memory is freed last.
  if ((r = midiOutReset(reinterpret_cast<HMIDIOUT>(m_hStream))) != MMSYSERR_NOERROR) LogError("Reset", r);
  for (auto& h : m_Headers)
    if ((r = midiOutUnprepareHeader(reinterpret_cast<HMIDIOUT>(m_hStream), &h, sizeof h)) != MMSYSERR_NOERROR)
      LogError("Unprepare", r);
  if ((r = midiStreamClose(m_hStream)) != MMSYSERR_NOERROR) LogError("Close", r);
  for (auto& h : m_Headers) delete[] h.lpData;
}

const char* cMidiPlayer::GetErrorText(MMRESULT error) {
  // One buffer per thread, so the caller and the player thread can log at once; the text lasts
  // until the same thread's next call.
  thread_local char text[512];
  if (error != 0) mciGetErrorStringA(error, text, sizeof text);
  return text;
}

void cMidiPlayer::LogError(const char* what, MMRESULT result) {
  WriteReportEC("Midi %s %s %s", FileName(), what, GetErrorText(result));
}

// The track length is stored big-endian in bytes 18 to 21: 00 00 01 00 gives 22 + 256 = 278, the
// position just past the last event. Without an image the result is 0, so IsExhausted is true.
DWORD cMidiPlayer::ImageEnd() const {
  const BYTE* p = Image();
  if (!p) return 0;
  return kTrackStart + ((static_cast<DWORD>(p[18]) << 24) | (static_cast<DWORD>(p[19]) << 16) |
                        (static_cast<DWORD>(p[20]) << 8) | p[21]);
}

void cMidiPlayer::Open() {
  Guard g(m_Lock);
  m_nCurrent = 0;
  m_nBufferCount = kBufferCount;
  m_nBufferSize = kBufferSize;
  for (int i = 0; i < kBufferCount; ++i) {
    std::memset(&m_Headers[i], 0, sizeof m_Headers[i]);
    m_Headers[i].lpData = new char[kBufferSize]();
    m_Headers[i].dwBufferLength = kBufferSize;
    m_Headers[i].dwUser = static_cast<DWORD_PTR>(i);
  }
  m_hThread = CreateThread(nullptr, 0, MidiThreadProc, this, 0, &m_dwThreadId);
  // The stream sends to the thread's queue, which exists once the thread has asked for
  // its first message (its loop only ends on WM_QUIT, so the wait always ends there).
  if (m_hThread) WaitForThreadQueue(m_hThread, INFINITE);
  UINT device = MIDI_MAPPER;
  MMRESULT r = midiStreamOpen(&m_hStream, &device, 1, m_dwThreadId, 0, CALLBACK_THREAD);
  if (r != MMSYSERR_NOERROR) LogError("Open", r);
  // The time division is big-endian too: bytes 01 E0 give 480 ticks per quarter note. It is set
  // here because a newly opened stream is still paused, and it cannot be changed while the stream
  // runs.
  MIDIPROPTIMEDIV prop{sizeof(MIDIPROPTIMEDIV), static_cast<DWORD>((Image()[12] << 8) | Image()[13])};
  r = midiStreamProperty(m_hStream, reinterpret_cast<BYTE*>(&prop), MIDIPROP_SET | MIDIPROP_TIMEDIV);
  if (r != MMSYSERR_NOERROR) LogError("Property", r);
  m_dwReadPos = kTrackStart;
  m_nState = 0;
  OutNext();
}

void cMidiPlayer::Play(int loop) {
  if (!Image()) return;
  Guard g(m_Lock);
  m_nLoop = loop;
  if (m_nState == 1) return;
  MMRESULT r = midiStreamRestart(m_hStream);
  if (r != MMSYSERR_NOERROR) LogError("Restart", r);
  const bool wasPaused = m_nState == 2;
  m_nState = 1;
  // After a stop one buffer is already queued, so this adds the second. A paused stream kept its
  // queue and only needs the restart.
  if (!wasPaused && !IsExhausted()) OutNext();
}

void cMidiPlayer::Stop(int pause) {
  if (!Image()) return;
  Guard g(m_Lock);
  MMRESULT r;
  if (pause == 0) {
    if ((r = midiStreamStop(m_hStream)) != MMSYSERR_NOERROR) LogError("Stop", r);
    m_nState = 0;
    m_dwReadPos = kTrackStart;
    // Queues the beginning again at once, so the next Play has music ready when it restarts the
    // stream.
    OutNext();
  } else if (m_nState == 1) {
    if ((r = midiStreamPause(m_hStream)) != MMSYSERR_NOERROR) LogError("Pause", r);
    m_nState = 2;
  }
}

void cMidiPlayer::OutNext() {
  if (!Image()) return;
  Guard g(m_Lock);
  MIDIHDR* h = &m_Headers[m_nCurrent];
  // The driver changes dwFlags outside m_Lock, hence the atomic read. A buffer still queued must
  // not be overwritten; the call then leaves position and index alone.
  if (IsExhausted() || (std::atomic_ref<DWORD>(h->dwFlags).load() & MHDR_INQUEUE)) return;
  m_dwReadPos += FillBuffer(m_dwReadPos, h);
  MMRESULT r;
  if ((r = midiOutPrepareHeader(reinterpret_cast<HMIDIOUT>(m_hStream), h, sizeof *h)) != MMSYSERR_NOERROR)
    LogError("Prepare", r);
  if ((r = midiStreamOut(m_hStream, h, sizeof *h)) != MMSYSERR_NOERROR) LogError("Out", r);
  m_nCurrent = (m_nCurrent + 1) % m_nBufferCount;
}

DWORD cMidiPlayer::FillBuffer(DWORD pos, MIDIHDR* header) {
  BYTE* out = reinterpret_cast<BYTE*>(header->lpData);
  const DWORD size = static_cast<DWORD>(m_nBufferSize);
  std::memset(out, 0, size);
  const BYTE* img = Image();
  const DWORD end = ImageEnd();
  const DWORD start = pos;
  // pos runs ahead over skipped events, while after marks the image position behind the last event
  // written. Returning after - start makes the next buffer read trailing skipped events again, so
  // their deltas are not lost. last == size means nothing was written.
  DWORD written = 0, last = size, after = pos, pending = 0;
  bool ended = false;
  while (pos < end) {
    DWORD delta;
    int n = ReadVarLen(img + pos, &delta, end - pos);
    if (n == 0) break;
    DWORD p = pos + static_cast<DWORD>(n);
    if (p >= end) break;
    const BYTE status = img[p++];
    DWORD word = 0, eventSize = 12, dataLength = 0;
    const BYTE* data = nullptr;
    bool skip = false;
    if (status == 0xFF) {
      if (p >= end) break;
      const BYTE type = img[p++];
      DWORD len;
      n = ReadVarLen(img + p, &len, end - p);
      if (n == 0 || len > end - p - static_cast<DWORD>(n)) break;
      p += static_cast<DWORD>(n);
      if (type == 0x51 && len == 3) {
        // The tempo's three bytes go into the low 24 bits: 07 A1 20, or 500000 microseconds per
        // quarter note, becomes 0x0107A120.
        word = (static_cast<DWORD>(MEVT_TEMPO) << 24) | (img[p] << 16) | (img[p + 1] << 8) | img[p + 2];
      } else if (type == 0x2F) {
        word = MEVT_F_CALLBACK | kEndOfMusic;
        ended = true;
      } else {
        skip = true;
      }
      p += len;
    } else if (status == 0xF0 || status == 0xF7) {
      DWORD len;
      n = ReadVarLen(img + p, &len, end - p);
      if (n == 0 || len > end - p - static_cast<DWORD>(n)) break;
      p += static_cast<DWORD>(n);
      // The status byte is counted as data, and the event is padded to a multiple of four: len 5
      // gives dataLength 6 and eventSize 12 + 8 = 20.
      dataLength = len + 1;
      data = img + p;
      word = MEVT_F_LONG | dataLength;
      eventSize = 12 + ((dataLength + 3) & ~3u);
      // A message that could not fit even an empty buffer would stall the music for
      // good: it is passed over like a meta event.
      if (eventSize > size) skip = true;
      p += len;
    } else {
      // Program change (C0-CF) and channel pressure (D0-DF) carry one data byte, other channel
      // messages two. Note-on 90 3C 40 packs to 0x00403C90.
      const DWORD count = status >= 0xC0 && status <= 0xDF ? 1 : 2;
      if (count > end - p) break;
      word = status | (static_cast<DWORD>(img[p]) << 8);
      if (count == 2) word |= static_cast<DWORD>(img[p + 1]) << 16;
      p += count;
    }
    pending += delta;
    if (skip) {
      pos = p;  // its delta stays pending for the next written event
      continue;
    }
    if (written + eventSize > size) {
      // The end event did not fit, so the flag is taken back; otherwise no callback would be set
      // below and the next buffer would never be queued.
      ended = false;
      break;
    }
    BYTE* e = out + written;
    Put32(e, pending);
    Put32(e + 4, 0);
    Put32(e + 8, word);
    if (data) {
      e[12] = status;
      std::memcpy(e + 13, data, dataLength - 1);
    }
    pending = 0;
    last = written;
    written += eventSize;
    pos = p;
    after = p;
    if (ended) break;
  }
  // The buffer's last event raises the callback that queues the next buffer.
  if (!ended && last < size) {
    DWORD w;
    std::memcpy(&w, out + last + 8, 4);
    Put32(out + last + 8, w | MEVT_F_CALLBACK);
  }
  std::atomic_ref<DWORD>(header->dwFlags).store(0);
  header->lpNext = nullptr;
  header->reserved = 0;
  std::memset(header->dwReserved, 0, sizeof header->dwReserved);
  header->dwOffset = 0;
  header->dwBytesRecorded = written;
  return after - start;
}

void cMidiPlayer::OnThreadMessage(UINT message, LPARAM lParam) {
  if (message != MM_MOM_POSITIONCB) return;
  Guard g(m_Lock);
  auto* h = reinterpret_cast<MIDIHDR*>(lParam);
  if (h != &m_Headers[0] && h != &m_Headers[1]) return;
  if (h->dwOffset + 12 > h->dwBufferLength) return;
  DWORD word;
  // dwOffset locates the event that raised the callback; its word follows the 4-byte delta and the
  // 4-byte stream id.
  std::memcpy(&word, h->lpData + h->dwOffset + 8, 4);
  if ((word & 0xFFFFFF) == kEndOfMusic) {
    // Rewinds and sets the state to 0 first, since Play returns early while the state is 1. The
    // lock is already held here, which the recursive mutex permits.
    Stop(0);
    if (m_nLoop) {
      Play(1);
    } else if (m_pEnd) {
      m_pEnd(m_pEndUser);
    }
  } else if (!IsExhausted()) {
    OutNext();
  }
}

void cMidiPlayer::SetEndHandler(void (*fn)(void* user), void* user) {
  Guard g(m_Lock);
  m_pEnd = fn;
  m_pEndUser = user;
}

// Every channel's player is stopped and deleted first, not just the one in the requested channel,
// and this happens even when the path or channel is then refused.
bool cMidiChannels::Play(int channel, const char* path, int loop) {
  for (cMidiPlayer* p : *this)
    if (p) p->Stop(1);
  for (cMidiPlayer*& p : *this) {
    delete p;
    p = nullptr;
  }
  char ext[MAX_PATH] = "";
  if (!path || !GetExtension(ext, path) || std::strcmp(ext, "mid") != 0) return false;
  if (channel < 0 || channel >= Size()) {
    At(channel);  // reports the bad channel; no player is made for it
    return false;
  }
  cMidiPlayer*& slot = At(channel);
  slot = new cMidiPlayer(path);
  if (!slot->Image()) return false;
  slot->Play(loop);
  return true;
}

void cMidiChannels::Stop(int pause) {
  for (cMidiPlayer* p : *this)
    if (p) p->Stop(pause);
}
