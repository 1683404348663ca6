/*
 * Fills the shared table with the permissible currents of branches and, per situation, their
 * current and loadings, rounded to whole numbers. The constructor sorts the elements before
 * init_table, so the sorted order becomes the column order. Each add_data call matches its frame
 * to those columns by s_key, so the frame's own row order does not matter. If the selection finds
 * nothing, no table is started and add_data returns at once.
 */
#include "domain/calc/tables_cd/fill/fill_table_i.h"

#include "domain/with_disable/violations/violation_texts.h"
#include "infrastructure/rastr/rastr_model_mixin/data_rm/manager_data_rm.h"
#include "infrastructure/table_DB/meta/breach_meta.h"

namespace velto {
namespace {

Value fill_table_i_whole(const Value& value) { return cd_rounded(value, 0); }

}  // namespace

FillTableI::FillTableI(rastr::RastrModel& rm, std::optional<std::string> setsel)
    : FillTableCommonFromRM(SPEC, std::move(setsel)), CommonI("FillTableI") {
  std::optional<DataTable> frame = read_const(rm);
  if (!frame || frame->row_count() == 0) return;
  frame->add_column(ColumnKey(std::string(CALC_NAME_CONTROL)), element_names(rm, *frame, "s_key"));
  // The display names must already be in the frame, as they are the last sort key.
  stores(rm).df_sorting_vetv(*frame, {"tip", "ip_unom", "iq_unom", std::string(CALC_NAME_CONTROL)});

  std::vector<Value> keys;
  ParameterRow names_row{std::string(CALC_NAME_CONTROL), {}};
  ParameterRow ddtn{std::string(HighIMeta::i_dop_r_desc), {}};
  ParameterRow adtn{std::string(HighIMeta::i_dop_r_av_desc), {}};
  ParameterRow group{std::string(GROUPID), {}};
  for (std::size_t r = 0; r < frame->row_count(); ++r) {
    keys.emplace_back(cd_element_key_text(frame->at(r, "s_key")));
    names_row.values.push_back(frame->at(r, ColumnKey(std::string(CALC_NAME_CONTROL))));
    ddtn.values.push_back(fill_table_i_whole(frame->at(r, "i_dop_r")));
    adtn.values.push_back(fill_table_i_whole(frame->at(r, "i_dop_r_av")));
    // The group is passed on unrounded, unlike the two permissible currents.
    group.values.push_back(frame->at(r, "groupid"));
  }
  init_table(std::move(keys), {names_row, ddtn, adtn, group});
}

void FillTableI::add_data(rastr::RastrModel& rm, const std::string& srs_id, const std::string& name_srs,
                          const std::string& type_srs) {
  if (!data()) return;
  const std::optional<DataTable> frame = read_i(rm, setsel(), srs_id);
  if (!frame || frame->row_count() == 0) return;
  std::vector<ParameterRow> rows{{std::string(HighIMeta::i_max_desc), aligned(*frame, "s_key", "i_max", fill_table_i_whole)}};
  // For the types this test hides, the i_zag row is left out, so a situation gives two rows
  // instead of three and readers must find rows by parameter name, not by offset.
  if (!contingency::should_hide_ddtn_for_disable_type(type_srs))
    rows.push_back({std::string(HighIMeta::i_zag_desc), aligned(*frame, "s_key", "i_zag", fill_table_i_whole)});
  rows.push_back({std::string(HighIMeta::i_zag_av_desc), aligned(*frame, "s_key", "i_zag_av", fill_table_i_whole)});
  append_situation(type_srs, name_srs, srs_id, rows);
}

}  // namespace velto
