#pragma once
// The other half of the planted cycle.
#include "core/data/planted.h"
