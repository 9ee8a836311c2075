// The frame step of a running screen effect.
#pragma once

#include "game/state/dbtables.h"

// One frame of a screen effect's ramp from start a to end b by step s: the current value
// moves toward b and the run goes on while its truncated value has not passed b. Past
// the end a repeating run, or the first half of a there-and-back run, starts again from
// its table record; otherwise the result is true (ended).
bool StepScrEffect(cEffectRun& run, double a, double b, double s);
