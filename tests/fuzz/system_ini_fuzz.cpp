// System.ini against the key table of a new project.
#include "data/system/systemdata.h"
#include "fuzz/game_state_fuzz_util.h"
#include "game/state/systemini.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzBegin();
  static const cSystemData settings;
  SYSTEMINI ini;
  SetSystemIniDefaults(&ini, settings.m_vIniKey);
  ReadSystemIni(data, size, &ini, settings.m_vIniKey);
  return 0;
}
