// The SDL2 audio output of the programs: one device at its own rate, float or 16-bit
// samples, fed by the software mixer (platform/audio/mixer.h) from SDL's audio thread.
// Window focus changes reach the mixer, so that effects fall silent while the program's
// window is inactive.
#pragma once

// Opens the default device and starts it; false (the null output stays) when no device
// opens. SDL's audio subsystem is initialised here when the program has not done it, and
// stays up after a device that did not open, so that another call tries again.
bool SdlAudioOpen();
// Closes the device, and quits the audio subsystem when SdlAudioOpen started it (also
// after a device that did not open).
void SdlAudioClose();
// The device's rate and sample format as opened (for the report); 0 / "" when closed.
int SdlAudioRate();
const char* SdlAudioFormatName();
