/*
 * Calls the eight group functions one after another; none takes or returns anything.
 */
#include "editor/flows/cmd_pages.h"

void RegisterCommandPages() {
  RegisterMovePages();
  RegisterActionPages();
  RegisterShotPage();
  RegisterSummonPages();
  RegisterFlowControlPages();
  RegisterStatusPages();
  RegisterEffectPages();
  RegisterMediaPages();
}
