// The picture, screen colour, background, sound, music and code pages (kinds 31-36).
#include "editor/flows/cmd_pages.h"

void RegisterMediaPages() {}
