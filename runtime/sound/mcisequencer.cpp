/*
 * Adapts the MIDI stream player to the MCI device interface. RegisterMciSequencer registers
 * OpenSequencer as the factory, and each device it returns owns one player for one file.
 */
#include "runtime/sound/mcisequencer.h"

#include <memory>

#include "platform/audio/mci.h"
#include "runtime/sound/midiplayer.h"

namespace {

class cMciSequencer final : public cMciDevice {
 public:
  explicit cMciSequencer(const char* element) : m_Player(element) {}
  bool IsOpen() const { return m_Player.Image() != nullptr; }
  void OnEnd(MciEnded ended, void* context) { m_Player.SetEndHandler(ended, context); }

  bool Play() override {
    m_Player.Play(0);
    return true;
  }
  void Stop() override { m_Player.Stop(1); }
  void Pause() override { m_Player.Stop(1); }
  void Rewind() override { m_Player.Stop(0); }

 private:
  cMidiPlayer m_Player;
};

std::unique_ptr<cMciDevice> OpenSequencer(const char* element, MciEnded ended, void* context) {
  auto d = std::make_unique<cMciSequencer>(element);
  // A file that yields no image is refused before the end handler is set; the unique_ptr destroys
  // the device.
  if (!d->IsOpen()) return nullptr;
  d->OnEnd(ended, context);
  return d;
}

}  // namespace

void RegisterMciSequencer() { MciRegisterDriver("sequencer", OpenSequencer); }
