/*
 * Gathers the loading of the selected branches after each situation and later turns the stored
 * rows into report tables. The constructor fixes the selection and reads its limits; for_control
 * then reads, checks and widens the rows of one situation and buffers them in collected_, which
 * store_collected hands to SaveIDB. save_result_process has to follow the last for_control,
 * because it writes the rows still buffered. The static report step asks SaveIDB for data and not
 * a collector object, so the rows must be stored before it runs.
 */
#include "domain/calc/option_save_i_/vetv_save_i.h"

#include <unordered_map>
#include <utility>
#include <vector>

#include "core/error/error.h"
#include "core/log/log.h"
#include "domain/calc/calculated_value_guard.h"
#include "domain/calc/option_save_i_/save_i_queries.h"
#include "infrastructure/rastr/rastr_model_gost.h"
#include "infrastructure/rastr/rastr_model_mixin/data_rm/mixin_data_save_rm.h"
#include "infrastructure/rastr/rastr_tables.h"
#include "infrastructure/rastr/short_key.h"
#include "infrastructure/table_DB/action_tables.h"
#include "vocabulary/counter_id/counter_id.h"
#include "vocabulary/counter_id/save_info.h"

namespace velto {
namespace {

using namespace save_i_detail;

const auto& vetv_save_i_logger() {
  static const auto log = log::get("velto.domain.calc.option_save_i.vetv");
  return log;
}

// Serves both as the name of the current in refusal reports and as its column name in the report
// queries, so the two stay the same.
constexpr const char* kCurrent = "Iрасч.,A";

// The columns of Save_i, in the order the stored rows are built.
std::vector<ColumnKey> stored_columns() {
  // The order must match the pushes in for_control: branch name, the four values read, three ids,
  // then the two limits. Changing one place alone puts values under the wrong headings.
  return {"Контролируемые элементы", "s_key", "i_max", "i_zag", "i_zag_av", "rm_id",
          "comb_id", "action_id", "i_dop_r", "i_dop_r_av"};
}

std::string branch_name(const rastr::RastrModelGOST& rm, const std::string& s_key) {
  // A model without this mixin, or a key missing from its names, falls through to returning the
  // key itself, so a row still gets a name.
  if (const auto* stores = dynamic_cast<const rastr::MixinDataSaveRm*>(&rm)) {
    const auto& names = stores->dt.vetv().name_by_key;
    const auto it = names.find(rastr::DigitsKey{rastr::vetv_to_tuple(s_key)});
    if (it != names.end()) return it->second;
  }
  return s_key;
}

// A read row (s_key, i_max, i_zag, i_zag_av) fit to be stored: a loading that is no possible number
// is left empty, a current that is none drops the row. Each refusal is reported.
bool vetv_save_i_checked(const rastr::RastrModelGOST& rm, Row& row, const std::string& situation) {
  static constexpr std::string_view kQuantities[] = {kCurrent, "Iзагр. ддтн,%", "Iзагр. адтн,%"};
  // Column 0 is the key, so quantities start at 1 and column c is named by kQuantities[c - 1]:
  // column 2 is "Iзагр. ддтн,%". The row.size() bound keeps a shorter row from being read past its
  // end.
  for (std::size_t c = 1; c <= std::size(kQuantities) && c < row.size(); ++c) {
    // A value that is not a number passes unchanged; just implausible numbers are refused.
    if (!is_number(row[c]) || calc_values::plausible(as_double(row[c]))) continue;
    const std::string name = branch_name(rm, as_text(row[0]));
    calc_values::report_refused(as_double(row[c]), {kSaveISource, situation, name, kQuantities[c - 1]});
    if (c == 1) return false;
    row[c] = Value{};
  }
  return true;
}

}  // namespace

namespace save_i_detail {

std::string resolve_setsel(rastr::RastrModelGOST& rm, const std::string& table, const std::string& log_prefix,
                           const std::string& warning) {
  auto tb = (*rm.tb)(table);
  // The order is the preference. A field that is absent or selects no rows hands over to the next
  // one, and the field's own name is returned because it serves as the selection expression.
  for (const char* field : {"control_max_i", "all_control"}) {
    if (!tb.check_field(field, false)) continue;
    if (tb.get_array(tb.key(), field).empty()) continue;
    VLOG_INFO(vetv_save_i_logger(), "{}{}", log_prefix, field);
    return field;
  }
  VLOG_WARN(vetv_save_i_logger(), "{}", warning);
  return {};
}

}  // namespace save_i_detail

VetvSaveI::VetvSaveI(rastr::RastrModelGOST& rm)
    : setsel_(resolve_setsel(rm, "vetv", "Ветви: выборка по ",
                             "Нет контролируемых ветвей ни по control_max_i, ни по all_control")) {
  // An empty selection turns the collector off: for_control returns at once and
  // save_result_process only warns.
  if (setsel_.empty()) return;
  if (auto frame = (*rm.tb)("vetv").get_df("s_key,i_dop_r,i_dop_r_av", setsel_)) constants_ = std::move(*frame);
}

void VetvSaveI::for_control(rastr::RastrModelGOST& rm, const SaveIArguments& arguments) {
  if (setsel_.empty()) return;
  // No count means the situation is skipped; the count is also what needs_construction judges when
  // only equipment choice is asked for.
  const auto count = count_disable(arguments);
  if (!count) return;
  if (arguments.only_choice_equipment && !needs_construction(rm, *count)) return;
  const Value rm_id{CounterID::get_id("rm_id")}, comb_id{CounterID::get_id("comb_id")},
      action_id{CounterID::get_id("action_id")};
  const auto frame = cache_.read_i(rm, setsel_, CounterID::get_all_id_in_str("."));
  if (!frame || frame->row_count() == 0) {
    VLOG_WARN(vetv_save_i_logger(), "Нет данных токовой загрузки для сохранения");
    return;
  }
  // Filled once, at the first situation that yields rows, and kept afterwards. emplace keeps the
  // first limits if a key repeats.
  if (permissible_.empty())
    for (std::size_t r = 0; r < constants_.row_count(); ++r)
      permissible_.emplace(as_text(constants_.at(r, 0)), std::make_pair(constants_.at(r, 1), constants_.at(r, 2)));
  // store_collected leaves a frame without columns behind, so the headings are set again before
  // the first row of each batch.
  if (collected_.column_count() == 0) collected_ = DataTable::from_rows(stored_columns(), {});
  const std::string situation = current_situation_code(rm);
  for (std::size_t r = 0; r < frame->row_count(); ++r) {
    read_.clear();
    for (std::size_t c = 0; c < frame->column_count(); ++c) read_.push_back(frame->at(r, c));
    if (!vetv_save_i_checked(rm, read_, situation)) continue;
    // Copied out before the values of read_ are moved into stored_row_ below; read_ is cleared at
    // the top of the next pass.
    const std::string s_key = as_text(read_.at(0));
    // The name is looked up in the model once per key and then reused, also when it fell back to
    // the key.
    auto name = names_.find(s_key);
    if (name == names_.end()) name = names_.emplace(s_key, branch_name(rm, s_key)).first;
    const auto limits = permissible_.find(s_key);
    stored_row_.clear();
    stored_row_.push_back(Value{name->second});
    stored_row_.insert(stored_row_.end(), std::make_move_iterator(read_.begin()), std::make_move_iterator(read_.end()));
    stored_row_.insert(stored_row_.end(), {rm_id, comb_id, action_id});
    // A branch without known limits gets two empty cells and is still stored.
    stored_row_.push_back(limits != permissible_.end() ? limits->second.first : Value{});
    stored_row_.push_back(limits != permissible_.end() ? limits->second.second : Value{});
    collected_.append_row(stored_row_);
  }
  // Tested after the loop, so a batch never splits a situation and may exceed ROWS_PER_WRITE.
  if (collected_.row_count() >= ROWS_PER_WRITE) store_collected();
}

void VetvSaveI::save_result_process(rastr::RastrModelGOST& rm) {
  // Writes the last batch, which may be below the threshold; the total in stored_ is complete only
  // after this.
  if (!setsel_.empty()) store_collected();
  if (stored_ == 0) {
    VLOG_WARN(vetv_save_i_logger(), "Отсутствуют данные токовой загрузки для сохранения");
    return;
  }
  VLOG_INFO(vetv_save_i_logger(), "Сохранено {} строк токовой загрузки ветвей", stored_);
}

void VetvSaveI::store_collected() {
  if (collected_.row_count() == 0) return;
  // Counted before the exchange below empties collected_, otherwise the total would grow by zero.
  const std::size_t rows = collected_.row_count();
  SaveIDB::add_df(std::exchange(collected_, DataTable{}));
  stored_ += rows;
  VLOG_DEBUG(vetv_save_i_logger(), "Записано {} строк токовой загрузки ветвей", rows);
}

const SaveTableFamily& VetvSaveI::all_save_table() {
  static const SaveTableFamily family{
      std::make_shared<TableMaxWithPivot>(
          "Макс_токи_ветвей",
          request_max("Save_i", "s_key", "i_max", kCurrent,
                      ", i_dop_r AS \"ДДТН, А\", i_zag AS \"Iзагр. ддтн,%\", i_dop_r_av AS \"АДТН, А\","
                      " i_zag_av AS \"Iзагр. адтн,%\""),
          max_pivot_config("Макс_токи_ветвей_сводная", "pt_i_max_",
                           {"s_key", "Контролируемые элементы", "Год", "Кол. откл. эл.", "Наименование СРС"}, kCurrent)),
      std::make_shared<TableMinWithTable>("Мин_токи_ветвей", request_min("Save_i", "s_key", "i_max", kCurrent),
                                          min_sheet_widths()),
      std::make_shared<TablePatternSaveBase>(TablePatternSaveBase::Texts{
          "Ветви", request_pattern("Save_i", "s_key", "i_max", kCurrent),
          "Таблица - Результаты расчётов установившихся режимов в целях выбора параметров основного "
          "электротехнического оборудования и элементов РУ ПС",
          "Наименование электросетевого элемента", "s_key", "Контролируемые элементы", kCurrent})};
  return family;
}

void VetvSaveI::save_result_processes(SaveReportsArguments arguments) {
  if (!SaveIDB::availability()) {
    VLOG_WARN(vetv_save_i_logger(), "Нет данных в таблице SaveIDB для создания отчётов");
    return;
  }
  if (arguments.path_xl_main.empty()) arguments.path_xl_main = default_main_workbook();
  if (arguments.path_xl_other.empty()) arguments.path_xl_other = default_other_workbook();
  // The handler has to run while the exception is being handled, since std::current_exception is
  // null elsewhere. It throws, so the first failure reported to it ends the report step unless a
  // caller catches it.
  write_family(all_save_table(), arguments, vetv_save_i_logger(), [](const std::string& message, const std::exception&) {
    throw RuntimeError(message, std::current_exception());
  });
}

}  // namespace velto
