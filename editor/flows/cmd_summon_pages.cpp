// The summon pages (kinds 13-15).
#include "editor/flows/cmd_pages.h"

void RegisterSummonPages() {}
