#pragma once
// A core header that reaches up into the domain: the include check must name this line.
#include "core/text/strings.h"
#include "domain/tkz/node_kz.h"
