#pragma once
// Keys of the steady-state option panels: violation pivots, equipment selection, power balances.

#include <string_view>

#include "core/enum/enum.h"
#include "vocabulary/constants/panels/panel_field.h"
#include "vocabulary/constants/panels/pivot_option_keys.h"

namespace velto {

// Pivot tables of violations.
VELTO_RECORD_ENUM(KeyPanelPivot, PanelField,
                  (PATTERN_NAME, "Шаблон названия таблицы", "Таблица В.[1] - Сводные данные результатов расчетов электроэнергетических режимов."),
                  (CUSTOM_PIVOT, PIVOT_OPTION_CUSTOM),
                  (SAVE_SOURCE_DATA, PIVOT_OPTION_SAVE_SRC),
                  (APPENDIX_TITLE, "Название приложения", "Приложение В Результаты расчетов установившихся электроэнергетических режимов в табличном виде"));

// Currents for equipment selection.
VELTO_RECORD_ENUM(KeyPanelPivotControl, PanelField,
                  (SECTION_TITLE, "Название раздела", "Технические требования к параметрам основного электротехнического оборудования"),
                  (PATTERN_NAME, "Шаблон названия таблицы", "Таблица [1] - Максимальные расчетные токи для выбора параметров основного электротехнического оборудования"),
                  (CREATE_TABLE_NODE_MAX_I, "Добавить таблицу для контролируемых узлов: максимальная сумма токов втекающих в узел", false),
                  (ONLY_CHOICE_EQUIPMENT, "Только для СРС где нужно сетевое строительство по ГОСТ", true),
                  (CREATE_DRAWINGS, "Создавать рисунки (при наличии данных)", true),
                  (DRAWINGS_NAME_PATTERN, "Шаблон названия рисунка", "Рисунок Б.3.[1] - Номер СРС. [] ... []"));

// Active power balance.
VELTO_RECORD_ENUM(KeyPanelBM, PanelField,
                  (SECTION_TITLE, "Название раздела", "[2] Прогноз уровней потребления электроэнергии и мощности"),
                  (FROM_SIPR, "из СИПР", true),
                  (OES, "Выбор ОЭС", ""),
                  (COEFF_TEMP, "Коэффициенты зависимости изменения потребления мощности от температуры", ""),
                  (COEFF_AND_TEMP, "Значения коэффициентов и расчетных температур", ""),
                  (BALANCE_POWER_SIPR, "Балансовые показатели по СИПР", ""),
                  (FROM_RM, "из РМ", false),
                  (RM_SCOPE, "Выбор", "Районы"),
                  (RM_TABLE_SAMPLE, "Номер", ""));

// Reactive power balance.
VELTO_RECORD_ENUM(KeyPanelBRM, PanelField,
                  (SELECTION, "Выборка", ""),
                  (SECTION_TITLE, "Название раздела", "[4] Регулирование напряжения и компенсация реактивной мощности"),
                  (TABLE_NAME_BALANCE, "Название таблицы 1", "Таблица [1] - Баланс реактивной мощности, Мвар"),
                  (TABLE_NAME_VOLTAGE, "Название таблицы 2", "Таблица [2] - Анализ уровней напряжения в рассматриваемой электрической сети в нормальной схеме."),
                  (SPLIT_BY_YEAR, "Разделить таблицы по годам", true));

}  // namespace velto
