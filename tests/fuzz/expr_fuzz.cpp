// Code texts in both modes: the check against placeholders, and a run against a host
// whose every read gives a value from the input and whose writes go nowhere.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "game/flow/expr/code.h"

namespace {

class FuzzHost : public cCodeHost {
 public:
  explicit FuzzHost(std::string_view text) : m_Text(text) {}
  void Message(const char*, bool) override {}
  void* SelectChara(int object) override { return object == CODE_TG && m_Text.size() % 3 == 0 ? nullptr : this; }
  bool Read(const CODEREF& ref, CODEVALUE& out) override {
    out.nValue = static_cast<int32_t>(ref.nIndex * 2654435761u + m_Text.size());
    if (ref.nKind == 3 && ref.nIndex == CODE_LIFE) out.nMin = out.nMax = 999999;
    return true;
  }
  int Rand() override { return static_cast<int>(m_Text.size() * 7919 % 32768); }

 private:
  std::string_view m_Text;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  FuzzHost host(text);
  EvalCodeText(text, host, eCodeMode::Check);
  EvalCodeText(text, host, eCodeMode::Run);
  return 0;
}
