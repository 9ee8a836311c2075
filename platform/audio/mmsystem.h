// The WinMM MIDI stream stand-in. A stream plays queued buffers of MIDIEVENTs with
// their own delta times, sample-accurately inside the software mixer (mixer.h): the
// mixer renders the General MIDI synthesizer (FluidSynth with the distribution's
// SoundFont) between event times. Buffers come back to the owner's thread as
// MM_MOM_DONE messages, and an event with the callback flag posts MM_MOM_POSITIONCB
// (wParam the stream, lParam the buffer, whose dwOffset names the event).
#pragma once

#include "platform/core/wintypes.h"

using MMRESULT = UINT;
using MCIERROR = DWORD;
struct HMIDISTRM__;
struct HMIDIOUT__;
using HMIDISTRM = HMIDISTRM__*;
using HMIDIOUT = HMIDIOUT__*;
using LPHMIDISTRM = HMIDISTRM*;

constexpr MMRESULT MMSYSERR_NOERROR = 0;
constexpr MMRESULT MMSYSERR_ERROR = 1;
constexpr MMRESULT MMSYSERR_BADDEVICEID = 2;
constexpr MMRESULT MMSYSERR_INVALHANDLE = 5;
constexpr MMRESULT MMSYSERR_NODRIVER = 6;
constexpr MMRESULT MMSYSERR_NOMEM = 7;
constexpr MMRESULT MMSYSERR_INVALFLAG = 10;
constexpr MMRESULT MMSYSERR_INVALPARAM = 11;
constexpr MMRESULT MIDIERR_UNPREPARED = 64;
constexpr MMRESULT MIDIERR_STILLPLAYING = 65;
constexpr MMRESULT MIDIERR_NODEVICE = 68;

constexpr UINT MIDI_MAPPER = 0xFFFFFFFFu;
constexpr DWORD CALLBACK_NULL = 0x00000000;
constexpr DWORD CALLBACK_THREAD = 0x00020000;

constexpr UINT MM_MOM_OPEN = 0x3C7;
constexpr UINT MM_MOM_CLOSE = 0x3C8;
constexpr UINT MM_MOM_DONE = 0x3C9;
constexpr UINT MM_MOM_POSITIONCB = 0x3CA;
constexpr UINT MOM_DONE = MM_MOM_DONE;
constexpr UINT MOM_POSITIONCB = MM_MOM_POSITIONCB;

constexpr DWORD MHDR_DONE = 0x00000001;
constexpr DWORD MHDR_PREPARED = 0x00000002;
constexpr DWORD MHDR_INQUEUE = 0x00000004;
constexpr DWORD MHDR_ISSTRM = 0x00000008;

// The buffer header (64 bytes in the 32-bit layout the player was written for).
struct MIDIHDR {
  LPSTR lpData;
  DWORD dwBufferLength;
  DWORD dwBytesRecorded;
  DWORD_PTR dwUser;
  DWORD dwFlags;
  MIDIHDR* lpNext;
  DWORD_PTR reserved;
  DWORD dwOffset;
  DWORD_PTR dwReserved[8];
};
using LPMIDIHDR = MIDIHDR*;

// One stream event: 12 bytes, followed by the parameters of a long event.
struct MIDIEVENT {
  DWORD dwDeltaTime;
  DWORD dwStreamID;
  DWORD dwEvent;
  DWORD dwParms[1];
};
constexpr DWORD kMidiEventHeaderSize = 12;

constexpr DWORD MEVT_F_SHORT = 0x00000000;
constexpr DWORD MEVT_F_LONG = 0x80000000;
constexpr DWORD MEVT_F_CALLBACK = 0x40000000;
constexpr BYTE MEVT_SHORTMSG = 0x00;
constexpr BYTE MEVT_TEMPO = 0x01;
constexpr BYTE MEVT_NOP = 0x02;
constexpr BYTE MEVT_LONGMSG = 0x80;
constexpr BYTE MEVT_EVENTTYPE(DWORD event) { return static_cast<BYTE>((event >> 24) & 0xFF); }
constexpr DWORD MEVT_EVENTPARM(DWORD event) { return event & 0x00FFFFFF; }

struct MIDIPROPTIMEDIV {
  DWORD cbStruct;
  DWORD dwTimeDiv;
};
struct MIDIPROPTEMPO {
  DWORD cbStruct;
  DWORD dwTempo;
};
constexpr DWORD MIDIPROP_SET = 0x80000000;
constexpr DWORD MIDIPROP_GET = 0x40000000;
constexpr DWORD MIDIPROP_TIMEDIV = 0x00000001;
constexpr DWORD MIDIPROP_TEMPO = 0x00000002;

MMRESULT midiStreamOpen(LPHMIDISTRM stream, UINT* deviceId, DWORD midiCount, DWORD_PTR callback, DWORD_PTR instance,
                        DWORD flags);
MMRESULT midiStreamClose(HMIDISTRM stream);
MMRESULT midiStreamProperty(HMIDISTRM stream, BYTE* property, DWORD flags);
MMRESULT midiStreamOut(HMIDISTRM stream, LPMIDIHDR header, UINT headerSize);
MMRESULT midiStreamRestart(HMIDISTRM stream);
MMRESULT midiStreamPause(HMIDISTRM stream);
MMRESULT midiStreamStop(HMIDISTRM stream);
MMRESULT midiOutPrepareHeader(HMIDIOUT out, LPMIDIHDR header, UINT headerSize);
MMRESULT midiOutUnprepareHeader(HMIDIOUT out, LPMIDIHDR header, UINT headerSize);
MMRESULT midiOutReset(HMIDIOUT out);
// The text of an error number; false (and an empty text) for an unknown number.
BOOL mciGetErrorStringA(MCIERROR error, LPSTR text, UINT textLength);

// The General MIDI SoundFont the streams play with: empty when none is installed.
const char* MidiSoundFontPath();

// Test hook: with a sink set, new streams create no synthesizer and hand every short
// message they play to the sink with its sample time (samples rendered by the stream
// before the message takes effect). Null restores the synthesizer.
using MidiTestSink = void (*)(void* user, unsigned long long sampleTime, DWORD message);
void MidiStreamSetTestSink(MidiTestSink sink, void* user);
