/*
 * Finds help addresses by searching two constant tables from top to bottom. docs_url_for_panel
 * tries the section table first and falls back to docs_url_for_mark, which ends at the main page,
 * so a lookup cannot come back empty-handed. Both normalise the mark before comparing, and on_site
 * puts the site root in front of the relative path that was found.
 */
#include "presentation/wx/help/panel_docs_urls.h"

#include <array>

#include "core/text/case.h"
#include "core/text/strings.h"

namespace velto::gui {
namespace {

struct ModulePage {
  std::string_view mark;
  std::string_view path;
};

// Marks are written in lower case here and in SECTIONS, because a lookup lowers only its argument
// and compares the row as it stands.
constexpr std::array<ModulePage, 4> DOCS_URL_BY_MARK{{
    {"edit", "3-change-analysis/#изменение-анализ-рм"},
    {"calc", "4-steady-state/#установившиеся-режимы"},
    {"tkz", "6-short-circuit/#ткз"},
    {"other", "7-other/7.1-pdf/#создать-pdf"},
}};

// An empty mark stands for "any module".
struct Section {
  // Compared exactly, with no trimming or change of case, so a renamed panel needs its row renamed
  // too or it drops to the module page.
  std::string_view panel_name;
  std::string_view mark;
  std::string_view path;
};

// A name listed only with marks has no general row: "Импорт из РМ" in a "tkz" window matches
// neither its "edit" nor its "calc" row and gets the tkz module page.
constexpr std::array<Section, 42> SECTIONS{{
    {"Фильтр РМ", "", "3-change-analysis/3.1-filter"},
    {"Фильтр РМ (в текстовом формате)", "", "3-change-analysis/3.1-filter"},
    {"Рисунки РМ", "", "3-change-analysis/3.3-pictures"},
    {"Загрузка файла формата RastrWin3", "", "3-change-analysis/3.4-load-file"},
    {"Импорт из РМ", "edit", "3-change-analysis/3.5-import"},
    {"Импорт из РМ", "calc", "4-steady-state/4.4-import"},
    {"Изменение РМ", "", "3-change-analysis/3.6-text-change"},
    {"Изменение РМ (в текстовом формате)", "", "3-change-analysis/3.6-text-change"},
    {"Изменение РМ (в формате excel)", "", "3-change-analysis/3.7-excel-change"},
    {"Вывод данных из таблицы РМ", "", "3-change-analysis/3.8-export-sql"},
    {"Распознать граф РМ", "edit", "3-change-analysis/3.9-recognize-graph"},
    {"Распознать граф РМ", "tkz", "6-short-circuit/6.2-recognize-graph"},
    {"Сохранить как", "", "3-change-analysis/3.10-save-as"},
    {"Сравнение РМ", "", "3-change-analysis/3.11-compare"},
    {"Контролируемые элементы", "", "4-steady-state/4.5-control"},
    {"Отключаемые элементы: excel", "", "4-steady-state/4.6-disable"},
    {"Отключаемые элементы: комбинации", "", "4-steady-state/4.6-disable"},
    {"Сводные таблицы с нарушениями", "", "4-steady-state/4.9-summary-violations"},
    {"Расчёты в табличном виде", "", "4-steady-state/4.10-tabular"},
    {"Расчёты в графическом виде", "", "4-steady-state/4.11-graphics-rg2-docx"},
    {"Выбор оборудования", "", "4-steady-state/4.12-equipment-selection"},
    {"БМ", "", "4-steady-state/4.13-bm"},
    {"БРМ", "", "4-steady-state/4.14-brm"},
    {"Пояснительная записка", "", "4-steady-state/4.15-report-note"},
    {"Пояснительная записка УР", "", "4-steady-state/4.15-report-note"},
    {"Исправить номера узлов в РМ", "", "6-short-circuit/6.1-fix-node-numbers"},
    {"Расчёт ТКЗ (рисунки)", "", "6-short-circuit/6.3-display-tkz"},
    {"Расчёт ТКЗ (таблицы)", "", "6-short-circuit/6.4-excel-tables"},
    {"Расчёт ТКЗ (тех. требований)", "", "6-short-circuit/6.4a-tech-requirements"},
    {"Проверка оборудования", "", "6-short-circuit/6.5-check-equipment"},
    {"Оборудование: добавить ссылки на РМ", "", "6-short-circuit/6.6-add-links"},
    {"Пояснительная записка (ТКЗ)", "", "6-short-circuit/6.8-explanatory-note"},
    {"Создать PDF", "", "7-other/7.1-pdf"},
    {"EXCEL в WORD (PDF)", "", "7-other/7.2-excel-to-word"},
    {"Создать графику для rg2/rst", "", "7-other/7.3-create-graphics"},
    {"Граф из JSON в .grf", "", "7-other/7.4-convert-json"},
    {"Создать графику для РМ", "", "7-other/7.7-graphics-rm"},
    {"Создать карту схему в .dxf", "", "7-other/7.5-map"},
    {"Выполнить задание из файла", "", "7-other/7.6-execute-task"},
    {"Выполнить задания из папки", "", "7-other/7.6-execute-task"},
    {"Таблицы ДП", "", "5-static-stability"},
    {"Параметры расчета", "", "5-static-stability"},
}};

// Adds the one slash between root and path, so table paths start without one.
std::string on_site(std::string_view path) {
  std::string url(DOCS_BASE);
  url += '/';
  url += path;
  return url;
}

// The result points into the constant table and stays valid for the whole run; null means that no
// row fits.
const Section* find_section(std::string_view panel_name, std::string_view mark) {
  // Rows with a mark get a full pass first, so a module's own section wins over a general one
  // wherever the two stand in the table.
  for (const Section& section : SECTIONS)
    if (!section.mark.empty() && section.panel_name == panel_name && section.mark == mark) return &section;
  for (const Section& section : SECTIONS)
    if (section.mark.empty() && section.panel_name == panel_name) return &section;
  return nullptr;
}

}  // namespace

std::string docs_url_for_mark(std::string_view mark) {
  // A mark such as " TKZ " becomes "tkz" here and finds its row.
  const std::string key = text::ascii_lower(text::strip(mark));
  for (const ModulePage& page : DOCS_URL_BY_MARK)
    if (page.mark == key) return on_site(page.path);
  return std::string(DOCS_URL_MAIN);
}

std::string docs_url_for_panel(std::string_view panel_name, std::string_view mark) {
  const std::string key = text::ascii_lower(text::strip(mark));
  if (const Section* section = find_section(panel_name, key)) return on_site(section->path);
  // The key is already normalised; doing it again in the call changes nothing.
  return docs_url_for_mark(key);
}

}  // namespace velto::gui
