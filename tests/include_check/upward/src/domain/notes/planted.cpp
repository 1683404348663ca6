// A domain file that uses the engine itself instead of its interface: the include check must name it.
#include "engine/api/i_rastr.h"
#include "engine/workspace/workspace.h"
