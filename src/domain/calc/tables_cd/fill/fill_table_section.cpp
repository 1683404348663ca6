/*
 * Fills the shared table with section names and limits, then one flow row per situation, with
 * limits and flows rounded to one decimal. The frame is not sorted here, so the columns follow the
 * order in which the model's rows were read. Later flows are matched to them by ns.
 */
#include "domain/calc/tables_cd/fill/fill_table_section.h"

#include "infrastructure/table_DB/meta/breach_meta.h"

namespace velto {

FillTableSection::FillTableSection(rastr::RastrModel& rm, std::optional<std::string> setsel)
    : FillTableCommonFromRM(SPEC, std::move(setsel)) {
  const std::optional<DataTable> frame = read_const(rm);
  if (!frame || frame->row_count() == 0) return;
  std::vector<Value> keys;
  ParameterRow names{std::string(CALC_NAME_CONTROL), {}};
  ParameterRow limits{std::string(HighSectionMeta::pmax_desc), {}};
  for (std::size_t r = 0; r < frame->row_count(); ++r) {
    // The key is stored as an integer, and the lookup in aligned compares key texts, so a whole
    // number read as a double still finds its column.
    keys.push_back(Value{as_int(frame->at(r, "ns"))});
    const Value name = frame->at(r, "name");
    // A null name becomes an empty text, so the names row holds text in each column.
    names.values.emplace_back(is_empty(name) ? std::string() : as_text(name));
    limits.values.push_back(cd_rounded(frame->at(r, "pmax"), 1));
  }
  init_table(std::move(keys), {names, limits});
}

void FillTableSection::add_data(rastr::RastrModel& rm, const std::string& srs_id, const std::string& name_srs,
                                const std::string& type_srs) {
  if (!data()) return;
  const std::optional<DataTable> frame = read_var(rm);
  if (!frame || frame->row_count() == 0) return;
  ParameterRow flow{std::string(HighSectionMeta::psech_desc),
                    aligned(*frame, "ns", "psech", [](const Value& v) { return cd_rounded(v, 1); })};
  append_situation(type_srs, name_srs, srs_id, {std::move(flow)});
}

}  // namespace velto
