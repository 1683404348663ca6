/*
 * Checks a pivot description against the columns of its source data and maps the custom flag to a
 * pivot method. The check runs in three stages, each ending in a ValueError: columns that are
 * absent, page fields repeated among rows or columns, then groups left empty. Within the first two
 * stages all faults are gathered into one message. The helpers return sorted names without
 * repeats, so the text does not depend on the order of the description.
 */
#include "core/office/pivot_task_config.h"

#include <algorithm>

#include "core/error/error.h"
#include "core/text/repr.h"

namespace velto {
namespace {

std::vector<std::string> sorted(std::vector<std::string> names) {
  std::sort(names.begin(), names.end());
  return names;
}

std::vector<std::string> missing_from(const std::vector<std::string>& names, const std::set<std::string>& available) {
  std::vector<std::string> missing;
  // The search in the result drops repeats: "b", "a", "b", none of them available, give "a", "b".
  for (const auto& name : names)
    if (!available.count(name) && std::find(missing.begin(), missing.end(), name) == missing.end())
      missing.push_back(name);
  return sorted(std::move(missing));
}

std::vector<std::string> shared_with(const std::vector<std::string>& names, const std::vector<std::string>& page) {
  std::vector<std::string> shared;
  for (const auto& name : names)
    if (std::find(page.begin(), page.end(), name) != page.end() &&
        std::find(shared.begin(), shared.end(), name) == shared.end())
      shared.push_back(name);
  return sorted(std::move(shared));
}

}  // namespace

PivotMethod resolve_pivot_method(bool custom) { return custom ? PivotMethod::EXCEL : PivotMethod::FRAME; }

std::vector<std::string> PivotTaskConfig::resolved_page_fields() const {
  // Only an unset list fails here; a list that is set but empty passes and is refused at the end
  // of validate_columns.
  if (!page_fields) throw ValueError("Отсутствуют значения в поле фильтров (\"page_fields\")");
  return *page_fields;
}

void PivotTaskConfig::validate_columns(const std::set<std::string>& available_columns) const {
  const auto page = resolved_page_fields();
  std::vector<std::string> data_sources;
  for (const auto& [source, caption] : data_fields) data_sources.push_back(source);

  // The order of the groups is their order in the message. The pointers refer to the locals above
  // and to members, so no list is copied.
  const std::pair<const char*, const std::vector<std::string>*> groups[] = {
      {"row_fields", &row_fields}, {"column_fields", &column_fields}, {"page_fields", &page}, {"data_fields", &data_sources}};
  std::string details;
  for (const auto& [group, names] : groups) {
    const auto missing = missing_from(*names, available_columns);
    if (missing.empty()) continue;
    if (!details.empty()) details += "; ";
    details += std::string(group) + ": " + text::list_text(missing);
  }
  if (!details.empty()) {
    if (source_sheet) throw ValueError("В таблице " + *source_sheet + " отсутствуют поля: " + details);
    throw ValueError("Ошибка формирования сводной таблицы. Поля отсутствуют: " + details);
  }

  // Only rows and columns are compared with the page fields; a data field may repeat one of them.
  std::string duplicates;
  if (const auto rows = shared_with(row_fields, page); !rows.empty()) duplicates = "в полях строк: " + text::list_text(rows);
  if (const auto cols = shared_with(column_fields, page); !cols.empty()) {
    if (!duplicates.empty()) duplicates += "; ";
    duplicates += "в полях колонок: " + text::list_text(cols);
  }
  if (!duplicates.empty())
    throw ValueError("page_fields не должны повторяться в row/column сводной. Дубликаты: " + duplicates +
                     ". Лист: " + sheet_name + ".");

  const std::string msg_info = "сводной таблицы " + sheet_name;
  // An empty group has nothing missing and nothing shared, so it passes both stages above and has
  // to be caught here.
  if (row_fields.empty()) throw ValueError("Отсутствуют названия полей строк для задания " + msg_info);
  if (column_fields.empty()) throw ValueError("Отсутствуют названия полей колонок для задания " + msg_info);
  if (data_fields.empty()) throw ValueError("Отсутствуют названия полей значений для задания " + msg_info);
  if (page.empty()) throw ValueError("Отсутствуют названия полей фильтрации для задания " + msg_info);
}

}  // namespace velto
