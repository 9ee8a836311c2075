// The direction, jump and sword pages (kinds 9, 10, 12).
#include "editor/flows/cmd_pages.h"

void RegisterActionPages() {}
