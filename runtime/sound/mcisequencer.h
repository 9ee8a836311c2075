// The MCI "sequencer" device: MIDI files played by the MIDI stream player.
#pragma once

// Installs the driver in the MCI stand-in (the editor does so at start-up, before it
// opens MCI devices).
void RegisterMciSequencer();
