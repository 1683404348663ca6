/*
 * Two key tables describe the explanatory-note panels, each member joining a caption to the value
 * a fresh panel starts with. The type of the literal picks the PanelDefault constructor: false or
 * true makes a switch, a quoted text or one of the format constants makes a text, so "" is an
 * empty text and not an absent value. The tables are separate types, yet the ten keys they share
 * carry the same captions and defaults, so a change to one of these must be repeated in the other
 * to keep both panels alike. Only the calc-run note has the drawing keys; the database note adds
 * its source, output and filter keys.
 */
#pragma once
// Keys of the steady-state explanatory-note panels (of the calc run and of the other module).

#include <string_view>

#include "core/enum/enum.h"
#include "vocabulary/constants/panels/panel_field.h"

namespace velto {

// The two note formats that FORMAT_DESCRIPTION stores; the first is the default.
inline constexpr std::string_view FORMAT_FULL_DESCRIPTION = "Описание по отключаемым элементам";
// The whole caption is the stored value, so rewording either constant leaves task files saved
// earlier with a text that no longer equals it. Both tables take their default from
// FORMAT_FULL_DESCRIPTION, and this one applies only when chosen.
inline constexpr std::string_view FORMAT_BY_CONTROLLED_ELEMENTS = "Описание по контролируемым элементам (максимальная загрузка)";

// The note of a calc run.
VELTO_RECORD_ENUM(KeyPanelExplanatoryNote, PanelField,
                  (SECTION_TITLE, "Название раздела", "[3] Результаты расчетов установившихся электроэнергетических режимов"),
                  (PROJECT, "Название проекта", ""),
                  (ADD_DISABLED_ELEMENTS, "Добавить отключаемые элементы", false),
                  (FORMAT_DESCRIPTION, "Формат", FORMAT_FULL_DESCRIPTION),
                  (GROUP_BY_CONTROLLED_ELEMENTS, "Описание максимальных значений для контролируемых элементов", false),
                  (GROUP_BY_TEMPERATURE_CONDITIONS, "Группировать по температурным условиям для СРС", true),
                  (MERGE_EQUIVALENT_SRS, "Объединять эквивалентные СРС", true),
                  (SPLIT_BY_TEMPERATURE, "Температурным условиям", true),
                  (SPLIT_BY_SRS, "СРС", true),
                  (GROUP_CONTROLLED_ELEMENTS, "Группировать контролируемые элементы", true),
                  (CREATE_DRAWINGS, "Создавать рисунки (при наличии данных)", true),
                  (DRAWINGS_NAME_PATTERN, "Шаблон названия рисунка", "Рисунок Б.2.[1] - Номер СРС. [] ... []"));

// The note built from a stored work database; BREACH_TYPES and COMBINATIONS are comma-separated lists of
// violation kinds and scheme-type codes.
VELTO_RECORD_ENUM(KeyPanelExplanatoryNoteOther, PanelField,
                  (DATA_SOURCE, "Путь к базе данных", ""),
                  (OUTPUT_PATH, "Путь для сохранения", ""),
                  (SECTION_TITLE, "Название раздела", "[3] Результаты расчетов установившихся электроэнергетических режимов"),
                  (PROJECT, "Название проекта", ""),
                  (REGION, "Регион", ""),
                  (YEARS, "Годы расчёта", ""),
                  (BREACH_TYPES, "Типы нарушений режима", "NOT_MODELED, HIGH_I, HIGH_S, LOW_U, HIGH_U, HIGH_SECTION"),
                  (COMBINATIONS, "Комбинации СРС", "НР, О, Р, РО, РР, РРО"),
                  (FORMAT_DESCRIPTION, "Формат", FORMAT_FULL_DESCRIPTION),
                  (GROUP_BY_CONTROLLED_ELEMENTS, "Описание максимальных значений для контролируемых элементов", false),
                  (GROUP_BY_TEMPERATURE_CONDITIONS, "Группировать по температурным условиям для СРС", true),
                  (MERGE_EQUIVALENT_SRS, "Объединять эквивалентные СРС", true),
                  (SPLIT_BY_TEMPERATURE, "Температурным условиям", true),
                  (SPLIT_BY_SRS, "СРС", true),
                  (GROUP_CONTROLLED_ELEMENTS, "Группировать контролируемые элементы", true),
                  (SELECTION, "Выборка", ""),
                  (ADD_DISABLED_ELEMENTS, "Добавить отключаемые элементы", false));

}  // namespace velto
