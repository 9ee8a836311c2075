// The private channel between the editor and a game it starts for a test play: one end
// of a connected socket pair, inherited by the game, named together with a token in an
// environment variable as "<descriptor>:<token>". The token proves to the editor that a
// notice comes from the game it started.
#pragma once

#include <cstddef>
#include <string>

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
