#pragma once
// One half of a planted cycle between two sibling folders of the core.
#include "core/office/planted.h"
