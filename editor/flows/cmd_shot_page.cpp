// The shot page (kind 11).
#include "editor/flows/cmd_pages.h"

void RegisterShotPage() {}
