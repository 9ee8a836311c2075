/*
 * Holds one channel end at most: either way of opening closes the previous one first, and Notify
 * returns false while closed.
 */
#include "game/app/editorlink.h"

void cEditorLink::OpenFromEnvironment() {
  Close();
  TakeChannelFromEnvironment(ENV_NAME, m_Channel);
}

bool cEditorLink::Open(const char* spec) {
  Close();
  return TakeChannelEnd(spec, m_Channel);
}

bool cEditorLink::Notify(DWORD dwData, int32_t value) {
  return IsOpen() && ChannelSendNotice(m_Channel, dwData, value);
}

void cEditorLink::Close() { ChannelClose(m_Channel); }
