#include "game/app/editorlink.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

void cEditorLink::OpenFromEnvironment() {
  const char* spec = std::getenv(ENV_NAME);
  if (!spec) return;
  const std::string copy = spec;
  unsetenv(ENV_NAME);
  Open(copy.c_str());
}

bool cEditorLink::Open(const char* spec) {
  Close();
  if (!spec) return false;
  const char* colon = std::strchr(spec, ':');
  if (!colon || colon == spec || colon[1] == '\0') return false;
  int fd = 0;
  for (const char* p = spec; p < colon; ++p) {
    if (*p < '0' || *p > '9' || fd > 100000) return false;
    fd = fd * 10 + (*p - '0');
  }
  // Only a stream socket is a channel: a descriptor that names a file or a pipe is not
  // written to.
  int type = 0;
  socklen_t len = sizeof type;
  if (getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &len) != 0 || type != SOCK_STREAM) return false;
  m_nFd = fd;
  m_strToken = colon + 1;
  return true;
}

bool cEditorLink::Notify(DWORD dwData, int32_t value) {
  if (m_nFd < 0) return false;
  std::vector<uint8_t> frame;
  auto put32 = [&frame](uint32_t v) {
    for (int i = 0; i < 4; ++i) frame.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  put32(static_cast<uint32_t>(m_strToken.size()));
  frame.insert(frame.end(), m_strToken.begin(), m_strToken.end());
  put32(dwData);
  put32(4);
  put32(static_cast<uint32_t>(value));
  size_t done = 0;
  while (done < frame.size()) {
    const ssize_t n = send(m_nFd, frame.data() + done, frame.size() - done, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

void cEditorLink::Close() {
  if (m_nFd >= 0) close(m_nFd);
  m_nFd = -1;
  m_strToken.clear();
}
