// The flow records that palette entries hold: appearance conditions, the
// flows of a character and the effect commands of an item.
#pragma once

#include "data/flow/edcondition.h"
#include "data/flow/edflow.h"
#include "data/flow/edcommand.h"
