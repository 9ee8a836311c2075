// The key scripts from which demo replays are recorded (sample/demos/*/*.keys).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "tools/demo/keyscript.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  KeyScript script;
  std::string error;
  if (ReadKeyScript(std::string_view(reinterpret_cast<const char*>(data), size), script, error)) {
    // What was read keeps the reader's limits.
    if (script.TotalFrames() > KEYSCRIPT_MAX_FRAMES || script.vRuns.empty()) __builtin_trap();
    (void)KeyScriptStagePath(script);
  }
  return 0;
}
