#pragma once
// Column titles of the short-circuit tables. Readers compare them as exact texts, and several mix Latin
// and Cyrillic letters: "I", "i", "t", "U", "Ta" at the start and the unit "c" of ", c" are Latin; "В" of
// "Втерм" and the "с" of "кА^2∙с" are Cyrillic; "∙" is U+2219.

#include "core/enum/enum.h"

namespace velto {

// The one column of the table of performed calculations (one row per model).
VELTO_ENUM(TableCalculations,
           (RM_ID, "Номер РМ"));

// Node results, in column order.
VELTO_ENUM(TableNode,
           (RM_ID, "Номер РМ"),
           (NY, "Номер узла"),
           (NAME, "Наименование объекта"),
           (UHOM, "Номинальное напряжение, кВ"),
           (NA, "Номер района"),
           (NPA, "Номер территории"),
           (NGA, "Номер нагрузочной группы"),
           (TKZ_3PH, "I(3), кА"),
           (TKZ_1PH, "I(1), кА"),
           (TKZ_MAX, "Imax, кА"),
           (TKZ_SHOCK, "iуд, кА"),
           (TKZ_TIME_CONSTANT_3F, "Ta экв, c"),
           (TKZ_TIME_CONSTANT_1F, "Ta(0) экв, c"),
           (TIME_KZ, "tоткл., c"),
           (I_THERMAL_3F, "Iтерм.экв. 3ф, кА"),
           (I_THERMAL_1F, "Iтерм. экв. 1ф, кА"),
           (I_THERMAL_MAX, "Iтерм.экв, кА"),
           (B_THERMAL_3F, "Втерм.расч. 3ф, кА^2∙с"),
           (B_THERMAL_1F, "Втерм.расч. 1ф, кА^2∙с"),
           (B_THERMAL_MAX, "Втерм.расч, кА^2∙с"));

// Results of the branches that feed a fault, in column order; the start node is oriented towards the fault.
VELTO_ENUM(TableVetv,
           (RM_ID, "Номер РМ"),
           (NY_BEGINNING, "Номер узла"),
           (NY_END, "Узел конца ветви"),
           (NP, "Номер параллельности"),
           (NAME, "Наименование присоединения РМ"),
           (TKZ_3PH, "I(3) в прис."),
           (TKZ_1PH, "I(1) в прис."),
           (TKZ_3PH_MAX, "I(3) в прис. макс."),
           (TKZ_1PH_MAX, "I(1) в прис. макс."),
           (TKZ_MAX, "I в прис. макс."),
           (TKZ_SHOCK, "iуд.прис., кА"),
           (TIME_KZ, "tоткл.прис., c"),
           (I_THERMAL_3F, "Iтерм.экв. 3ф.прис., кА"),
           (I_THERMAL_1F, "Iтерм. экв. 1ф.прис., кА"),
           (I_THERMAL_MAX, "Iтерм.экв.прис., кА"),
           (B_THERMAL_3F, "Втерм.расч. 3ф.прис., кА^2∙с"),
           (B_THERMAL_1F, "Втерм.расч. 1ф.прис., кА^2∙с"),
           (B_THERMAL_MAX, "Втерм.расч.прис., кА^2∙с"));

// Equipment sheets, read from the user's workbooks and written to the check workbooks; enum_values gives
// the titles in order. Rows marked inactive in STATUS are dropped; a sheet without NAME is refused.
VELTO_ENUM(TableEquipment,
           (STATUS, "Статус"),
           (NY, "ny"),
           (PLACE, "place"),
           (NAME, "name"),
           (UNOM, "Uном., кВ"),
           (VETV_NAME, "Наименование присоединения"),
           (KIND, "Вид оборудования"),
           (TYPE, "Тип оборудования"),
           (INOM, "Iном., А"),
           (IOTKL, "Iоткл., кА"),
           (ITERM, "Iтер. норм, кА"),
           (T_TERM, "tтер. норм, сек."),
           (BTERM, "Втерм.ном., кА^2∙с"),
           (IDIN, "Iдин., кА"),
           (T_OTKL, "tоткл, сек."));

// Columns added when equipment is bound to model nodes, put before those of TableEquipment; SCORE is a
// whole number.
VELTO_ENUM(TableEquipmentForBindRM,
           (NAME_IN_RM, "Название узла в РМ"),
           (SCORE, "Точность"),
           (NA, "na"),
           (NPA, "npa"));

// Equipment rows whose node or branch a model lacks; TableEquipmentNotInRM.get_fields is enum_values.
VELTO_ENUM(TableEquipmentNotInRM,
           (RM_NAME, "Название РМ"),
           (PATH_XL, "Путь к файлу"),
           (SHEET, "Лист"),
           (DATA_NOT_IN_RM, "Данные отсутствующие в РМ"));

// The column added by the equipment check (VALUE_DEFAULT when there is nothing to report).
VELTO_ENUM(TableCheckEquipment,
           (CHECK, "Превышение номинальных параметров"));

}  // namespace velto
