#include "game/app/editorlink.h"

#include <vector>

void cEditorLink::OpenFromEnvironment() {
  Close();
  TakeChannelFromEnvironment(ENV_NAME, m_Channel);
}

bool cEditorLink::Open(const char* spec) {
  Close();
  return TakeChannelEnd(spec, m_Channel);
}

bool cEditorLink::Notify(DWORD dwData, int32_t value) {
  if (!IsOpen()) return false;
  const std::string& token = m_Channel.token;
  std::vector<uint8_t> frame;
  auto put32 = [&frame](uint32_t v) {
    for (int i = 0; i < 4; ++i) frame.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  put32(static_cast<uint32_t>(token.size()));
  frame.insert(frame.end(), token.begin(), token.end());
  put32(dwData);
  put32(4);
  put32(static_cast<uint32_t>(value));
  return ChannelSend(m_Channel, frame.data(), frame.size());
}

void cEditorLink::Close() { ChannelClose(m_Channel); }
