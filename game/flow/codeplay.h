// The code language bound to the play scene: the "コードの実行" command runs its text for
// the chara that runs the command.
#pragma once

#include "game/flow/expr/code.h"

class cCharaBase;

// A status field of a chara's entry copy (or its HP, SP or variables), with its width and
// range; no pointer is set for an index that names no status.
struct STATUSFIELD {
  int32_t* p32 = nullptr;
  int16_t* p16 = nullptr;
  int8_t* p8 = nullptr;
  int32_t nMin = -999999, nMax = 999999;

  bool Valid() const { return p32 != nullptr || p16 != nullptr || p8 != nullptr; }
  int32_t Get() const { return p32 != nullptr ? *p32 : p16 != nullptr ? *p16 : *p8; }
  void Put(int32_t v) const {
    if (p32 != nullptr) {
      *p32 = v;
    } else if (p16 != nullptr) {
      *p16 = static_cast<int16_t>(v);
    } else {
      *p8 = static_cast<int8_t>(v);
    }
  }
};

// The field a code keyword (eCodeCharaStatus) names.
STATUSFIELD CharaStatusField(cCharaBase& c, int status);

// The game's values as the code language sees them, for one running chara.
class cPlayCodeHost : public cCodeHost {
 public:
  explicit cPlayCodeHost(cCharaBase* chara) : m_lpChara(chara) {}
  void* SelectChara(int object) override;
  bool Read(const CODEREF& ref, CODEVALUE& out) override;
  void Write(const CODEREF& ref, int32_t value) override;
  int Rand() override;

 private:
  cCharaBase* m_lpChara;
};

// Runs one code text for the running chara; true when the run had no error. Writes made
// before an error stay made.
bool RunCodeText(const char* text, cCharaBase* chara);
