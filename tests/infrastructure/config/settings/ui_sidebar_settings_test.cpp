/*
 * Checks how raw YAML with the sidebar's panel marks is cleaned up on reading. Each case sends a
 * text through from_raw and straight back through to_yaml, so the comparison is between normalised
 * trees and not between object fields. One test covers the shape and spelling of the input, the
 * other the relocation of equipment panels, which happens under the tkz mark and not under calc.
 */
#include "infrastructure/config/user/ui_sidebar_settings.h"

#include <gtest/gtest.h>

#include "core/fs/use_yaml.h"

namespace velto {
namespace {

yaml::Node sidebar(std::string_view text) { return UISidebarSettings::from_raw(yaml::parse_yaml(text)).to_yaml(); }

TEST(UISidebarSettings, NormalisesMarksTitlesAndPanelNamesLeniently) {
  EXPECT_EQ(sidebar("- список"), yaml::parse_yaml("per_module: {}"));
  EXPECT_EQ(sidebar("per_module: 5"), yaml::parse_yaml("per_module: {}"));
  // Marks are trimmed and lowercased (' CALC ' gives calc), while category, subcategory and panel
  // names are trimmed but keep their case. The number 7 survives as the text '7'. Blank names,
  // empty lists and values of the wrong type are dropped without an error, and a mark left with
  // nothing, such as edit, goes too.
  EXPECT_EQ(sidebar("per_module:\n"
                    "  ' CALC ':\n"
                    "    ' Расчет ':\n"
                    "      ' Режимы ': [' Панель 1 ', '', 7]\n"
                    "      Пустая: []\n"
                    "      Не список: текст\n"
                    "    '  ': {Х: [Панель]}\n"
                    "    Без подкатегорий: текст\n"
                    "  '': {Р: {П: [Панель]}}\n"
                    "  edit: текст\n"),
            yaml::parse_yaml("per_module:\n  calc:\n    Расчет:\n      Режимы: [Панель 1, '7']\n"));
  // Without "per_module" the value itself holds the marks.
  EXPECT_EQ(sidebar("edit: {Р: {П: [Панель]}}"), yaml::parse_yaml("per_module:\n  edit: {Р: {П: [Панель]}}\n"));
}

TEST(UISidebarSettings, EquipmentPanelsOfTkzMoveToTheResults) {
  // The moved panel is appended after those already in the target, and one already listed there is
  // not added twice. The subcategory it leaves empty disappears.
  EXPECT_EQ(sidebar("per_module:\n"
                    "  'TKZ ':\n"
                    "    Исходные данные:\n"
                    "      Модель: [Проверка оборудования, Загрузка]\n"
                    "      Оборудование: [Добавить оборудование]\n"
                    "    Результаты расчетов:\n"
                    "      Таблицы: [Таблица ТКЗ, Добавить оборудование]\n"),
            yaml::parse_yaml("per_module:\n"
                             "  tkz:\n"
                             "    Исходные данные:\n"
                             "      Модель: [Загрузка]\n"
                             "    Результаты расчетов:\n"
                             "      Таблицы: [Таблица ТКЗ, Добавить оборудование, Проверка оборудования]\n"));
  // An emptied source category goes; a missing target gets the subcategory "Остальное".
  EXPECT_EQ(sidebar("tkz:\n  Исходные данные:\n    Модель: [Добавить оборудование для ТКЗ]\n"),
            yaml::parse_yaml("per_module:\n  tkz:\n    Результаты расчетов:\n      Остальное: [Добавить оборудование для ТКЗ]\n"));
  // Other marks keep the panels where they are.
  EXPECT_EQ(sidebar("calc:\n  Исходные данные:\n    Модель: [Проверка оборудования]\n"),
            yaml::parse_yaml("per_module:\n  calc:\n    Исходные данные:\n      Модель: [Проверка оборудования]\n"));
}

}  // namespace
}  // namespace velto
