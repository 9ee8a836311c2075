// The status and item pages (kinds 22-24).
#include "editor/flows/cmd_pages.h"

void RegisterStatusPages() {}
