// The SDL2 audio output of the programs: one device at its own rate, float or 16-bit
// samples, fed by the software mixer (platform/audio/mixer.h) from SDL's audio thread.
// Window focus changes reach the mixer, so that effects fall silent while the program's
// window is inactive. The sound library's own error lines (ALSA's, when there is no sound
// card) are kept out of the terminal: the program's report says what it needs to.
#pragma once

#include <string>

// Opens the default device and starts it; false (the null output stays) when no device
// opens. SDL's audio subsystem is initialised here when the program has not done it, and
// stays up after a device that did not open, so that another call tries again. The device
// runs until SdlAudioClose, sounding or not (the game's: its sounds start without delay).
bool SdlAudioOpen();
// The same output, but its device sleeps while nothing sounds (the editor's: at rest it
// costs no processor time): once the mixer has rested for a second the device is closed,
// and a source that starts to sound opens it again at once, on a thread of the output's
// own; the sound's first samples are the first the device plays. A device that does not
// open again (gone) is tried at each wake and once a second while something sounds;
// meanwhile the sources' time goes on in silence, so that a sound ends when it would have.
bool SdlAudioOpenOnDemand();
// Closes the device, and quits the audio subsystem when SdlAudioOpen started it (also
// after a device that did not open).
void SdlAudioClose();
// The device's rate and sample format as opened (for the report); 0 / "" when closed.
int SdlAudioRate();
const char* SdlAudioFormatName();
// The output for the report: SDL's driver, the rate and the samples ("SDL disk, 44100 Hz,
// float"); "" when closed.
std::string SdlAudioName();
// Whether the device is open and playing: false while the output sleeps, and when closed.
bool SdlAudioDeviceRunning();
