// The graphic, animation and effect pages (kinds 25-30).
#include "editor/flows/cmd_pages.h"

void RegisterEffectPages() {}
