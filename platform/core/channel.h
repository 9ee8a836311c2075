// The private channel between the editor and a game it starts for a test play: one end
// of a connected socket pair, inherited by the game, named together with a token in an
// environment variable as "<descriptor>:<token>". The token proves to the editor that a
// notice comes from the game it started.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/wintypes.h"

// The environment variable that names the game's end of the channel.
constexpr const char* EDITOR_CHANNEL_ENV = "QM_EDITOR_CHANNEL";

struct sChannelEnd {
  int fd = -1;
  std::string token;
};

// Whether fd is a channel end: a connected AF_UNIX stream socket, and none of the
// standard descriptors 0-2 (the game's own output is never taken for the channel).
bool IsPrivateChannelSocket(int fd);

// Takes the channel named by a "<descriptor>:<token>" text: a malformed text or a
// descriptor that is no channel end gives false and leaves the descriptor alone. A taken
// descriptor is closed on exec, so no program the game starts inherits it.
bool TakeChannelEnd(const char* spec, sChannelEnd& end);

// Takes the channel named in the environment variable `name`, and removes the variable;
// the token's bytes are overwritten in the process's environment block first, so that
// neither a child nor a reader of the process's environment (/proc) sees the token.
bool TakeChannelFromEnvironment(const char* name, sChannelEnd& end);

// The editor's side: a connected socket pair and a fresh random token. `own` stays with
// the editor (closed on exec); childFd is the end for the game, inherited across exec;
// spec is the "<descriptor>:<token>" text for the game's environment. The editor closes
// childFd once the game is started.
bool MakeChannelPair(sChannelEnd& own, int& childFd, std::string& spec);

// Sends all of data; false when the other end is gone.
bool ChannelSend(const sChannelEnd& end, const void* data, size_t size);
// Closes the descriptor and forgets the token.
void ChannelClose(sChannelEnd& end);

// Test-play notices. Each is one frame on the channel, little-endian: the token's length
// (uint32), the token, dwData (uint32), cbData (uint32) and cbData bytes of data; the
// game's notices carry 4 bytes, an int. dwData 1: the game's window exists; 0: the test
// play ended.
constexpr DWORD CHANNEL_NOTICE_ENDED = 0;
constexpr DWORD CHANNEL_NOTICE_STARTED = 1;
constexpr DWORD CHANNEL_NOTICE_SIZE = 4;

// One frame of any data; a notice is a frame of the 4 bytes of its value.
std::vector<uint8_t> EncodeChannelFrame(const std::string& token, DWORD dwData, const std::vector<uint8_t>& data);
std::vector<uint8_t> EncodeChannelNotice(const std::string& token, DWORD dwData, int32_t value);
// Sends one notice frame; false when the other end is gone.
bool ChannelSendNotice(const sChannelEnd& end, DWORD dwData, int32_t value);

// Frames the notices out of the bytes the editor's end receives, in whatever pieces they
// arrive. A frame passes only with the expected token, a known dwData and 4 bytes of
// data; any other frame is dropped whole and the next one read. A frame whose token or
// data length is beyond what any notice could have breaks the stream: it cannot be framed
// any further, and every later byte is ignored.
class cChannelNoticeReader {
 public:
  static constexpr uint32_t MAX_TOKEN = 256;
  static constexpr uint32_t MAX_DATA = 4096;
  using Take = std::function<void(DWORD dwData, const std::vector<uint8_t>& data)>;

  explicit cChannelNoticeReader(std::string token) : m_Token(std::move(token)) {}
  // Adds received bytes and hands each complete valid notice to take, in order; false
  // once the stream is broken.
  bool Feed(const void* data, size_t size, const Take& take);
  bool Broken() const { return m_bBroken; }
  // Frames dropped so far.
  size_t Dropped() const { return m_nDropped; }

 private:
  std::string m_Token;
  std::vector<uint8_t> m_Pending;
  bool m_bBroken = false;
  size_t m_nDropped = 0;
};
