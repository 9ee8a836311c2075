// The code language bound to the play scene: the "コードの実行" command runs its text for
// the chara that runs the command.
#pragma once

#include "game/flow/expr/code.h"

class cCharaBase;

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
