/*
 * Ties a model to its parsed file name: the constructor gives the base class a maker of
 * NameGostRM, on which the casts in nm() rely, and reads the temperature from the name's tags. The
 * table row is then built from that name, the id and the temperature.
 */
#include "infrastructure/rastr/rastr_model_gost.h"

#include "infrastructure/rastr/rastr_model_fun/rm_graph_analysis.h"
#include "infrastructure/table_DB/keys_table_db.h"

namespace velto::rastr {

Value temperature_value(const TemperatureValue& temperature) {
  if (const auto* number = std::get_if<double>(&temperature)) return *number;
  return std::get<std::string>(temperature);
}

RastrModelGOST::RastrModelGOST(const std::filesystem::path& path, bool new_file)
    : RastrModel(path, new_file, [](const std::filesystem::path& p) { return std::make_unique<NameGostRM>(p); }) {
  if (new_file) return;
  temperature = nm().parts.tags().get_temperature();
  an = std::make_shared<NetworkAnalysis>(*this);
}

RowMapping gost_model_row(const NameGostRM& name, int id, const std::optional<TemperatureValue>& temperature) {
  ModelMeta meta = name.get_info();
  if (temperature) meta.temperature = temperature_text(*temperature);
  // The id extends only a non-empty code: "A" with id 3 becomes "A3", while an empty code stays
  // empty.
  if (!meta.code_model.empty()) meta.code_model += std::to_string(id);
  RowMapping row{{std::string(KeyModel::rm_id), Value{static_cast<std::int64_t>(id)}}};
  for (auto& column : meta.to_mapping()) row.push_back(std::move(column));
  for (const auto& [title, tag] : name.parts.tags().get_dict_tags()) row.emplace_back(title, Value{tag});
  return row;
}

RowMapping RastrModelGOST::get_info_file() const { return gost_model_row(nm(), id, temperature); }

}  // namespace velto::rastr
