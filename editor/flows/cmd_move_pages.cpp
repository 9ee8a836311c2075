// The wait and movement pages (kinds 1-8).
#include "editor/flows/cmd_pages.h"

void RegisterMovePages() {}
