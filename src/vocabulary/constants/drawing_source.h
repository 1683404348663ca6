#pragma once
// Which part of a run produced a drawing; the values are stored in the source column of the drawings
// tables of the work database.

#include "core/enum/enum.h"

namespace velto {

// CALC: situation drawings of a steady-state run; NOTE: drawings made for an explanatory note;
// EQUIPMENT: drawings of the equipment selection and check.
VELTO_ENUM(DrawingSource,
           (CALC, "Расчёт"),
           (NOTE, "ПЗ"),
           (EQUIPMENT, "Оборудование"));

}  // namespace velto
