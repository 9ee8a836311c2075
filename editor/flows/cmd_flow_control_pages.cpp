// The flow control, stage clear, game wait, message, warp and target pages (kinds 16-21).
#include "editor/flows/cmd_pages.h"

void RegisterFlowControlPages() {}
