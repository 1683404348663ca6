#pragma once
// Keys of the short-circuit panels.


#include "core/enum/enum.h"
#include "vocabulary/constants/panels/panel_field.h"
#include "vocabulary/constants/panels/pivot_option_keys.h"

namespace velto {

// Short-circuit tables.
VELTO_RECORD_ENUM(KeyPanelTKZ, PanelField,
                  (PATTERN_NAME, "Шаблон названия таблицы", "Таблица [1] – Результаты расчетов токов КЗ на шинах объектов рассматриваемой сети"),
                  (CHOICE, "Выборка узлов в таблице node", "na=1"),
                  (CHOICE_VETV, "Выборка узлов в таблице node (присоединения)", "na=1 | na=2"),
                  (PIVOT_NODE, "Сводные таблицы c токами КЗ в узле", true),
                  (PIVOT_VETV, "Сводные таблицы c токами КЗ в присоединениях", false),
                  (CUSTOM_PIVOT, PIVOT_OPTION_CUSTOM),
                  (SAVE_SOURCE_DATA, PIVOT_OPTION_SAVE_SRC));

// Short-circuit drawings, together with the drawing keys.
VELTO_RECORD_ENUM(KeyPanelTKZGraphics, PanelField,
                  (CHOICE, "Выборка узлов в таблице node", "npa=1"),
                  (ONLY_RM_FOR_GRAPHICS, "Только добавить расчёты в РМ для отображения на графике", true));

// Short-circuit tables for technical requirements.
VELTO_RECORD_ENUM(KeyPanelTKZTT, PanelField,
                  (SECTION_TITLE, "Название раздела", "Технические требования к параметрам основного электротехнического оборудования"),
                  (PATTERN_NAME, "Шаблон названия таблицы", "Таблица [1] - Максимальные расчетные значения токов КЗ для выбора параметров основного электротехнического оборудования"),
                  (CHOICE, "Выборка узлов в таблице node", "ny=1 | ny=2"),
                  (PIVOT_NODE, "Сводные таблицы c тех. требованиями в узле", true),
                  (CUSTOM_PIVOT, PIVOT_OPTION_CUSTOM),
                  (SAVE_SOURCE_DATA, PIVOT_OPTION_SAVE_SRC));

// Equipment check, together with PATH_XL and SHEETS.
VELTO_RECORD_ENUM(KeyPanelEquipmentCheck, PanelField,
                  (BREAKERS_ONLY, "Проверка только выключателей по отключающей способности", false),
                  (DOCX_TITLE, "Заголовок документа с таблицами", "Приложение Г.1 Результаты проверки оборудования на соответствие токам КЗ"),
                  (PATTERN_NAME, "Шаблон названия таблицы", "[Рисунок Г.1.][1] - Проверка {оборудование} в рассматриваемой сети на соответствие параметрам токов КЗ"),
                  (CUSTOM_PIVOT, PIVOT_OPTION_CUSTOM),
                  (SAVE_SOURCE_DATA, PIVOT_OPTION_SAVE_SRC));

// Binding of equipment to model nodes, together with PATH_XL, SHEETS, PATH_XL_SAVE and AI_HELPER.
VELTO_RECORD_ENUM(KeyPanelEquipmentBindRM, PanelField,
                  (NODE_SELECTION, "Выборка узлов РМ", "na=1"));

// Short-circuit explanatory note.
VELTO_RECORD_ENUM(KeyPanelExplanatoryNoteTKZ, PanelField,
                  (SECTION_TITLE, "Название раздела", "[3] Расчет токов КЗ и проверка оборудования"),
                  (SKIP_PASSED_CONNECTIONS, "Не описывать оборудование которое прошло проверку по присоединениям", false));

}  // namespace velto
