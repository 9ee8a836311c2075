/*
 * Makes, adopts and closes the ends of a socket pair, and turns notices into byte frames and back.
 * One process calls MakeChannelPair; the other takes its end through TakeChannelFromEnvironment,
 * which checks the descriptor before adopting it. A notice passes through EncodeChannelNotice and
 * EncodeChannelFrame to ChannelSend. Received bytes go to cChannelNoticeReader::Feed, which keeps
 * an incomplete tail between calls.
 */
#include "platform/core/channel.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <random>

bool IsPrivateChannelSocket(int fd) {
  if (fd <= STDERR_FILENO) return false;
  int type = 0;
  socklen_t len = sizeof type;
  // getsockopt fails on a descriptor that is closed or no socket, so a file or pipe stops here.
  if (getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &len) != 0 || type != SOCK_STREAM) return false;
  int domain = 0;
  len = sizeof domain;
  if (getsockopt(fd, SOL_SOCKET, SO_DOMAIN, &domain, &len) != 0 || domain != AF_UNIX) return false;
  int listening = 0;
  len = sizeof listening;
  if (getsockopt(fd, SOL_SOCKET, SO_ACCEPTCONN, &listening, &len) != 0 || listening) return false;
  // Connected: it has a peer.
  sockaddr_storage peer{};
  len = sizeof peer;
  return getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &len) == 0;
}

bool TakeChannelEnd(const char* spec, sChannelEnd& end) {
  end = sChannelEnd{};
  if (!spec) return false;
  const char* colon = std::strchr(spec, ':');
  if (!colon || colon == spec || colon[1] == '\0') return false;
  int fd = 0;
  for (const char* p = spec; p < colon; ++p) {
    // Testing before the multiplication keeps fd at 1000009 or less, so a long digit string cannot
    // overflow int.
    if (*p < '0' || *p > '9' || fd > 100000) return false;
    fd = fd * 10 + (*p - '0');
  }
  if (!IsPrivateChannelSocket(fd)) return false;
  const int flags = fcntl(fd, F_GETFD);
  if (flags < 0 || fcntl(fd, F_SETFD, flags | FD_CLOEXEC) != 0) return false;
  end.fd = fd;
  end.token = colon + 1;
  return true;
}

bool TakeChannelFromEnvironment(const char* name, sChannelEnd& end) {
  end = sChannelEnd{};
  char* value = std::getenv(name);
  if (!value) return false;
  // Copied first, because the memset below wipes the token in the very bytes that value points to.
  const std::string copy = value;
  // The value lives in the environment block itself: blank the token there.
  if (char* colon = std::strchr(value, ':')) std::memset(colon + 1, 0, std::strlen(colon + 1));
  unsetenv(name);
  return TakeChannelEnd(copy.c_str(), end);
}

bool MakeChannelPair(sChannelEnd& own, int& childFd, std::string& spec) {
  own = sChannelEnd{};
  childFd = -1;
  int fds[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) return false;
  // The game's end must survive the exec that starts it.
  const int flags = fcntl(fds[1], F_GETFD);
  if (flags < 0 || fcntl(fds[1], F_SETFD, flags & ~FD_CLOEXEC) != 0) {
    close(fds[0]);
    close(fds[1]);
    return false;
  }
  std::random_device random;
  static const char* hex = "0123456789abcdef";
  std::string token;
  for (int i = 0; i < 32; ++i) token += hex[random() & 15];
  own.fd = fds[0];
  own.token = token;
  childFd = fds[1];
  // The number is childFd as it stands in this process; a caller that hands it over under another
  // number must build its own text, as StartChildWithChannel does.
  spec = std::to_string(childFd) + ":" + token;
  return true;
}

bool ChannelSend(const sChannelEnd& end, const void* data, size_t size) {
  if (end.fd < 0) return false;
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    // MSG_NOSIGNAL makes a vanished peer an error return instead of a SIGPIPE that would end the
    // process. A short send is continued by the loop.
    const ssize_t n = send(end.fd, p, size, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

void ChannelClose(sChannelEnd& end) {
  if (end.fd >= 0) close(end.fd);
  end = sChannelEnd{};
}

std::vector<uint8_t> EncodeChannelFrame(const std::string& token, DWORD dwData, const std::vector<uint8_t>& data) {
  std::vector<uint8_t> frame;
  auto put32 = [&frame](uint32_t v) {
    // Lowest byte first on any host: 258 becomes 02 01 00 00.
    for (int i = 0; i < 4; ++i) frame.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  put32(static_cast<uint32_t>(token.size()));
  frame.insert(frame.end(), token.begin(), token.end());
  put32(dwData);
  put32(static_cast<uint32_t>(data.size()));
  frame.insert(frame.end(), data.begin(), data.end());
  return frame;
}

std::vector<uint8_t> EncodeChannelNotice(const std::string& token, DWORD dwData, int32_t value) {
  std::vector<uint8_t> data;
  for (int i = 0; i < 4; ++i) data.push_back(static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i)));
  return EncodeChannelFrame(token, dwData, data);
}

bool ChannelSendNotice(const sChannelEnd& end, DWORD dwData, int32_t value) {
  const std::vector<uint8_t> frame = EncodeChannelNotice(end.token, dwData, value);
  return ChannelSend(end, frame.data(), frame.size());
}

bool cChannelNoticeReader::Feed(const void* data, size_t size, const Take& take) {
  if (m_bBroken) return false;
  const auto* bytes = static_cast<const uint8_t*>(data);
  m_Pending.insert(m_Pending.end(), bytes, bytes + size);
  auto get32 = [this](size_t at) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = v << 8 | m_Pending[at + static_cast<size_t>(i)];
    return v;
  };
  size_t at = 0;
  for (;;) {
    const size_t left = m_Pending.size() - at;
    if (left < 4) break;
    const uint32_t tokenLength = get32(at);
    // Checked before waiting for the token, so an absurd length cannot make m_Pending grow without
    // end.
    if (tokenLength > MAX_TOKEN) {
      m_bBroken = true;
      break;
    }
    // The 12 covers the three 4-byte fields; with a 32-byte token, cbData is readable once 44
    // bytes are there.
    if (left < 12 + size_t{tokenLength}) break;
    const DWORD dwData = get32(at + 4 + tokenLength);
    const uint32_t cbData = get32(at + 8 + tokenLength);
    if (cbData > MAX_DATA) {
      m_bBroken = true;
      break;
    }
    const size_t frameSize = 12 + size_t{tokenLength} + cbData;
    // Leaves at on the frame's start, so the next Feed reads its header again with more bytes
    // behind it.
    if (left < frameSize) break;
    const uint8_t* token = m_Pending.data() + at + 4;
    // The lengths are compared first, so std::equal stays within m_Token.
    const bool valid = tokenLength == m_Token.size() && std::equal(token, token + tokenLength, m_Token.begin()) &&
                       (dwData == CHANNEL_NOTICE_ENDED || dwData == CHANNEL_NOTICE_STARTED) &&
                       cbData == CHANNEL_NOTICE_SIZE;
    if (valid) {
      const uint8_t* payload = token + tokenLength + 8;
      // take must not call Feed on this reader: at and the erase below rely on m_Pending staying
      // unchanged.
      take(dwData, std::vector<uint8_t>(payload, payload + cbData));
    } else {
      ++m_nDropped;
    }
    at += frameSize;
  }
  if (m_bBroken) {
    m_Pending.clear();
    return false;
  }
  // Drops the consumed frames in one go and keeps the partial one at the front.
  m_Pending.erase(m_Pending.begin(), m_Pending.begin() + static_cast<std::ptrdiff_t>(at));
  return true;
}
