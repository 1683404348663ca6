#pragma once
// Faults of a network's input data that no calculation can take: a node number given twice, or a
// value that is not a finite number in an element in service. Asked when a model is loaded, so that
// such a file is refused with its fault instead of failing every regime later.

#include "engine/calc/outcome.h"
#include "engine/regime/network.h"

namespace velto::engine {

// The first node number that repeats: "узел {n} задан более одного раза".
Outcome first_repeated_node(const Network& network);
// The first element in service with a value that is not a finite number:
// "узел {n}: нечисловое значение в исходных данных" (and so for "ветвь" and "генератор").
Outcome first_non_number(const Network& network);

}  // namespace velto::engine
