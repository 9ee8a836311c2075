/*
 * Holds the running game's mode values, starting in story play.
 */
#include "game/state/gamemode.h"

int g_nPlayKind = PLAYKIND_STORY;
int g_bTestMode = 0;
sGameValues g_GameValues;
