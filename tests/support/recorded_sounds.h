// The sound preview's devices in a test: while an object lives, the "waveaudio" driver
// records every file that a device is asked to play; a file whose name holds "missing"
// does not open.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/audio/mci.h"

class cRecordedSounds {
 public:
  cRecordedSounds() {
    played.clear();
    MciRegisterDriver("waveaudio", &Open);
  }
  ~cRecordedSounds() { MciRegisterDriver("waveaudio", nullptr); }
  cRecordedSounds(const cRecordedSounds&) = delete;
  cRecordedSounds& operator=(const cRecordedSounds&) = delete;

  // The files played, in order.
  static inline std::vector<std::string> played;

 private:
  class cDevice final : public cMciDevice {
   public:
    explicit cDevice(std::string name) : m_name(std::move(name)) {}
    bool Play() override { return played.push_back(m_name), true; }
    void Stop() override {}
    void Pause() override {}
    void Rewind() override {}

   private:
    std::string m_name;
  };
  static std::unique_ptr<cMciDevice> Open(const char* element, MciEnded, void*) {
    const std::string name = element;
    if (name.find("missing") != std::string::npos) return nullptr;
    return std::make_unique<cDevice>(name);
  }
};
