/*
 * Fills the shared table with node names and voltage limits, then one voltage row per situation.
 * The constructor adds the display names, sorts the nodes and copies the listed columns into
 * constant rows; the sorted order becomes the column order. Each add_data call matches voltages to
 * those columns by ny and rounds them to one decimal.
 */
#include "domain/calc/tables_cd/fill/fill_table_u.h"

#include "core/table/table_sort.h"
#include "infrastructure/rastr/rastr_model_mixin/data_rm/manager_data_rm.h"
#include "infrastructure/table_DB/meta/breach_meta.h"

namespace velto {

FillTableU::FillTableU(rastr::RastrModel& rm, std::optional<std::string> setsel)
    : FillTableCommonFromRM(SPEC, std::move(setsel)) {
  std::optional<DataTable> frame = read_const(rm);
  if (!frame || frame->row_count() == 0) return;
  frame->add_column(ColumnKey(std::string(CALC_NAME_CONTROL)), element_names(rm, *frame, "ny"));
  // The name column has to be added first because it settles the order among nodes with equal
  // uhom.
  const DataTable sorted =
      sort_rows(*frame, {SortKey(ColumnKey("uhom"), false), SortKey(ColumnKey(std::string(CALC_NAME_CONTROL)))});

  // Each constant row with its frame column and its decimals (none: as the model holds it).
  struct Source {
    std::string_view parameter;
    std::string_view column;
    std::optional<int> decimals;
  };
  // The order of this list is the order of the constant rows, and rows[i] below is filled from
  // sources[i].
  const std::vector<Source> sources{{CALC_NAME_CONTROL, CALC_NAME_CONTROL, std::nullopt},
                                    {HighUMeta::umax_desc, "umax", std::nullopt},
                                    {HighUMeta::umax_av_desc, "umax_av", std::nullopt},
                                    {LowUMeta::umin_desc, "umin", 1},
                                    {LowUMeta::umin_av_desc, "umin_av", 1}};
  std::vector<Value> keys;
  std::vector<ParameterRow> rows;
  for (const Source& source : sources) rows.push_back({std::string(source.parameter), {}});
  for (std::size_t r = 0; r < sorted.row_count(); ++r) {
    keys.push_back(Value{as_int(sorted.at(r, "ny"))});
    for (std::size_t i = 0; i < sources.size(); ++i) {
      const Value value = sorted.at(r, ColumnKey(std::string(sources[i].column)));
      // Rounding also blanks a cell that is not a number, while the columns without decimals pass
      // as they are. A umin of 109.96 becomes 110.0, but a umax of 109.96 stays 109.96.
      rows[i].values.push_back(sources[i].decimals ? cd_rounded(value, *sources[i].decimals) : value);
    }
  }
  init_table(std::move(keys), rows);
}

void FillTableU::add_data(rastr::RastrModel& rm, const std::string& srs_id, const std::string& name_srs,
                          const std::string& type_srs) {
  if (!data()) return;
  const std::optional<DataTable> frame = read_var(rm);
  if (!frame || frame->row_count() == 0) return;
  ParameterRow voltage{std::string(HighUMeta::vras_desc),
                       aligned(*frame, "ny", "vras", [](const Value& v) { return cd_rounded(v, 1); })};
  append_situation(type_srs, name_srs, srs_id, {std::move(voltage)});
}

}  // namespace velto
