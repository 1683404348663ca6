/*
 * Turns short keys into table rows and rewrites those rows: their key fields, a copy under another
 * key, or fields set from formulas. Each edit resolves the short key to a table and a selection;
 * the two key edits then narrow that to one row index. The formula edit nests two callbacks, one
 * per key and one per field and formula pair, so a pair sees the table as the earlier pairs left
 * it. A separate small reader finds one section row at construction and reads its columns by that
 * index.
 */
#include "infrastructure/rastr/rastr_model_formulas/short_key_tables.h"

#include <memory>
#include <vector>

#include <fmt/format.h>

#include "core/error/error.h"
#include "core/error/error_text.h"
#include "core/log/log.h"
#include "core/text/number_parse.h"
#include "core/text/strings.h"
#include "infrastructure/rastr/rastr_model.h"
#include "infrastructure/rastr/rastr_model_formulas/conditions.h"
#include "infrastructure/rastr/rastr_model_formulas/cor_table_info.h"
#include "infrastructure/rastr/rastr_model_formulas/funs_link_replace.h"
#include "infrastructure/rastr/short_key.h"
#include "infrastructure/table_DB/calc_messages_collector.h"

namespace velto::rastr {
namespace {

const auto& short_key_tables_logger() {
  static const auto log = velto::log::get("velto.infrastructure.rastr.rastr_model_formulas.short_key_tables");
  return log;
}

// Switches RenumWP on for its lifetime when asked, and always off at the end.
class RenumGuard {
 public:
  RenumGuard(engine::IRastr& rastr, bool on) : rastr_(rastr) {
    if (on) rastr_.set_renum_wp(true);
  }
  // Runs during stack unwinding too, so a key refused with an exception inside edit_key does not
  // leave renumbering on for later edits of the model.
  ~RenumGuard() { rastr_.set_renum_wp(false); }
  RenumGuard(const RenumGuard&) = delete;
  RenumGuard& operator=(const RenumGuard&) = delete;

 private:
  engine::IRastr& rastr_;
};

// Tests for blank text alone; whether a key fits its table can be judged only once the table is
// known.
void require_keys(const std::string& short_key, const std::string& new_key) {
  if (text::strip(short_key).empty() || text::strip(new_key).empty())
    throw ValueError(fmt::format("Не задан ключ или новый ключ: [{}] [{}]", short_key, new_key));
}

}  // namespace

ShortKeyTables::ShortKeyTables(RastrModel& model) : rm(&model) {}

std::string ShortKeyTables::edit_key(const std::string& short_key, const std::string& new_key_text, bool ref) {
  require_keys(short_key, new_key_text);
  const std::string new_key = normalize_key_separator(new_key_text);
  RenumGuard renum(*rm->rastr, ref);
  const KeySelection target = recognize_short_key(short_key);
  RastrTable table = (*rm->tb)(target.table);
  const long index = table.index_by_sel(target.selection);
  std::vector<std::string> parts = text::split(text::remove_whitespace(new_key), ",");
  std::vector<std::string> fields = text::split(text::remove_whitespace(table.key()), ",");
  // The third key part of a branch may be left out: "1,2" becomes 1, 2, 0 and so matches a
  // three-field key.
  if (table.name() == "vetv" && parts.size() == 2) parts.emplace_back("0");
  std::vector<std::int64_t> numbers;
  // Stops at the first part that is not an integer, leaving fewer numbers than parts; the size
  // check below relies on this to refuse a key such as "1,x,0" before anything is written.
  for (const std::string& part : parts) {
    const auto number = text::try_parse_int(part);
    if (!number) break;
    numbers.push_back(*number);
  }
  if (parts.size() != fields.size() || numbers.size() != parts.size())
    throw ValueError(fmt::format("Новый ключ {} не соответствует ключевым полям {} таблицы {}: ожидаются целые числа "
                                 "по числу полей.",
                                 new_key, table.key(), table.name()));
  // Numbers go to key fields by position. The row is addressed by the index found earlier, because
  // the old selection may stop matching as soon as the first field changes.
  for (std::size_t i = 0; i < fields.size(); ++i) table.cols()(fields[i]).set_z(index, numbers[i]);
  return fmt::format("Изменение ключа {} на {} в таблице {}, ссылки {}.", short_key, new_key, table.name(),
                     ref ? "True" : "False");
}

std::string ShortKeyTables::copy_row_by_key(const std::string& short_key, const std::string& new_key_text) {
  require_keys(short_key, new_key_text);
  const std::string new_key = normalize_key_separator(new_key_text);
  const KeySelection target = recognize_short_key(short_key);
  RastrTable table = (*rm->tb)(target.table);
  const long index = table.index_by_sel(target.selection);
  // The key is handed over as text without whitespace; its parts are not parsed or counted here,
  // unlike in edit_key.
  table.copy_row(index, text::remove_whitespace(new_key));
  return fmt::format("В таблице {} строка {} дублирована с ключом {}", table.name(), short_key, new_key);
}

std::optional<std::string> ShortKeyTables::cor(const std::string& keys, const std::string& values,
                                               const std::string& execution_condition, bool cycle_condition,
                                               bool get_info, bool error) {
  const bool has_condition = !text::strip(execution_condition).empty();
  // A loop needs a condition to end on, so a blank one is refused before any row is touched.
  if (cycle_condition && !has_condition)
    throw ValueError(fmt::format("Ошибка в задании {}, {}.", cycle_condition ? "True" : "False", execution_condition));
  const auto holds = [&] { return rm->cond->check_conditions(execution_condition); };
  if (has_condition && !holds()) {
    VLOG_INFO(short_key_tables_logger(), "Условие не выполняется.");
    // An unmet condition gives an empty string whatever get_info says, while a completed run
    // without get_info gives nullopt.
    return std::string();
  }
  std::vector<std::string> reports;
  unpack_keys(keys, [&](const KeySelection& target) {
    const std::string table_name = rm->tb->check_name_table(target.table);
    RastrTable table = (*rm->tb)(table_name);
    unpack_values(values, [&](const std::string& field_text, const std::string& formula_text) {
      // Selected anew for each pair, since an earlier pair may have changed a field that the
      // selection tests and with it the number of matching rows.
      table.select(target.selection);
      const long rows = table.count();
      if (rows == 0) {
        if (error)
          throw ValueError(
              fmt::format("В таблице [{}] по выборке [{}] не найдено строк.", table_name, target.selection));
        // Leaves only this callback: the remaining pairs and keys are still processed.
        return;
      }
      const std::string field = *table.check_field(field_text);
      const bool numeric = !table.cols()(field).type_is_str();
      std::string formula = formula_text;
      // Links are replaced once, ahead of the first write, so each repeated write uses the same
      // formula text. Text fields keep their colons as ordinary characters.
      if (numeric && formula.find(':') != std::string::npos) formula = replace_links(*rm, formula);
      std::unique_ptr<InfoFields> report;
      // A report is secondary to the edit: its failure is logged and the pointer cleared, which
      // makes the rendering step below skip it while the change itself goes on.
      const auto report_failed = [&](const std::exception& e) {
        VLOG_ERROR(short_key_tables_logger(), "Ошибка получения информации об изменении: {}\n{}", e.what(), format_traceback(e));
        report.reset();
      };
      if (get_info) {
        try {
          // Prepared before the first write and rendered after the last one, so a looped change
          // yields one report and not one per pass.
          report = get_class_cor_table_info(*rm, rows, table_name, target.selection, field, formula);
        } catch (const std::exception& e) {
          report_failed(e);
        }
      }
      table.set_value_by_formula(target.selection, field, formula);
      if (cycle_condition && numeric) {
        // The unconditional write above counts as the first, so the loop adds at most 999 more to
        // reach the limit of 1000.
        int writes = 1;
        while (true) {
          // A plain value would store the same thing on each pass, so repeating it could not move
          // the condition.
          if (!RastrTables::value_is_formula(formula)) {
            VLOG_INFO(short_key_tables_logger(), "Значение не является формулой, поэтому цикл не выполняется");
            break;
          }
          if (!holds()) {
            VLOG_INFO(short_key_tables_logger(), "Условие не выполняется.");
            break;
          }
          // Tested after the condition: if the 1000th write makes the condition false, the loop
          // ends normally and no warning is raised.
          if (writes == MAX_CYCLE_WRITES) {
            const std::string warning = fmt::format(
                "Изменение {}={} по выборке [{}] таблицы {} остановлено после {} повторов: условие {} всё ещё "
                "выполняется.",
                field, formula, target.selection, table_name, MAX_CYCLE_WRITES, execution_condition);
            VLOG_WARN(short_key_tables_logger(), "{}", warning);
            CalcMessagesCollector::add(CATEGORY_WARNING, rm->to_string(), warning);
            break;
          }
          table.set_value_by_formula(target.selection, field, formula);
          ++writes;
        }
      }
      if (report) {
        try {
          std::string line = report->get_str();
          if (!line.empty()) reports.push_back(std::move(line));
        } catch (const std::exception& e) {
          report_failed(e);
        }
      }
    });
  });
  if (!get_info) return std::nullopt;
  std::string joined = text::join(reports, ", ");
  if (!joined.empty()) VLOG_INFO(short_key_tables_logger(), "{}", joined);
  return joined;
}

// Keeps a pointer to the model and a row index, not a copy of the row, so the model must outlive
// this object and the section rows must keep their positions.
TableRememberRow::TableRememberRow(RastrModel& rm, long ns) : rm(&rm), ns(ns) {
  index = rm.tb->section().index_by_sel(fmt::format("ns={}", ns));
}

Value TableRememberRow::operator()(const std::string& column) const { return rm->tb->section().cols()(column).z(index); }

}  // namespace velto::rastr
