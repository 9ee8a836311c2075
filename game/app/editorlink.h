// The test-play notices to the editor. The editor that starts a test play hands the game
// a private channel: an inherited stream socket and a token, named in the environment
// variable QM_EDITOR_CHANNEL as "<descriptor>:<token>". Each notice is one frame on it:
// the token's length (uint32), the token, dwData (uint32), cbData (uint32, 4) and the
// payload int. Without the channel the game sends nothing.
#pragma once

#include <cstdint>

#include "platform/core/channel.h"
#include "platform/core/wintypes.h"

class cEditorLink {
 public:
  static constexpr const char* ENV_NAME = EDITOR_CHANNEL_ENV;

  // Takes the channel from the environment and removes the variable (its token blanked
  // in the environment block), so neither a child process nor a reader of this process's
  // environment learns the token. A malformed value, or a descriptor that is not a
  // connected local stream socket above 2, leaves the link closed.
  void OpenFromEnvironment();
  // Takes the channel from a "<descriptor>:<token>" text.
  bool Open(const char* spec);
  bool IsOpen() const { return m_Channel.fd >= 0; }
  // Sends one notice (dwData 1: the game window exists; 0: the test play ended with value).
  bool Notify(DWORD dwData, int32_t value);
  void Close();
  ~cEditorLink() { Close(); }

 private:
  sChannelEnd m_Channel;
};
