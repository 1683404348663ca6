#pragma once
// Model fields and workbook captions that describe disconnection combinations.

#include "core/enum/enum.h"

namespace velto {

// Node and branch fields with the switching scheme applied when an element is disconnected;
// enum_values<FieldsScheme>() gives the three field names in this order.
VELTO_ENUM(FieldsScheme,
           (DISABLE_SCHEME, "disable_scheme"),
           (REPAIR_SCHEME, "repair_scheme"),
           (DOUBLE_REPAIR_SCHEME, "double_repair_scheme"));

// Optional node field read with the disconnectable nodes.
VELTO_ENUM(FieldsNodeDisable,
           (REPAIR_CONSIDER, "repair_consider"));

// Header captions of the combination sheets: the three scheme columns are required, the condition is
// optional, the status switches a row on or off.
VELTO_ENUM(FieldsCombinationExcel,
           (STATUS, "Статус"),
           (SCHEME_DISABLE, "Схема при отключении"),
           (SCHEME_REPAIR, "Ремонтная схема1"),
           (SCHEME_REPAIR2, "Ремонтная схема2"),
           (CONDITION, "Условие"));

// Roles of the elements of one combination; the values are also keys of the combinations table.
VELTO_ENUM(KeyNameElementComb,
           (DISABLE, "АО"),
           (REPAIR, "Ремонт"),
           (REPAIR2, "Ремонт 2"));

}  // namespace velto
