// The flow records that palette entries hold: appearance conditions, the
// flows of a character and the effect commands of an item.
#pragma once

#include "data/flow/command.h"
#include "data/flow/condition.h"
#include "data/flow/flow.h"
