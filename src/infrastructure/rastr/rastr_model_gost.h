#pragma once
// A model whose file name is parsed as a standard name (season, load level, year, tags, regime code),
// with the design temperature taken from its tags and its row of the Models table.

#include <filesystem>
#include <memory>
#include <optional>

#include "infrastructure/rastr/rastr_model.h"
#include "infrastructure/rastr/rastr_model_mixin/name_gost_rm.h"
#include "infrastructure/table_DB/meta/row_mapping.h"

namespace velto::rastr {

class NetworkAnalysis;

class RastrModelGOST : public RastrModel {
 public:
  // With `new_file` only the name is parsed: the file need not exist, there is no network analysis
  // and the temperature stays 0.0.
  explicit RastrModelGOST(const std::filesystem::path& path, bool new_file = false);

  // The design temperature: the number of a tag with "°C", else a temperature keyword, else 0.0.
  TemperatureValue temperature = 0.0;
  std::shared_ptr<NetworkAnalysis> an;  // the network analysis of a model opened from its file

  const NameGostRM& nm() const { return static_cast<const NameGostRM&>(RastrModel::nm()); }
  NameGostRM& nm() { return static_cast<NameGostRM&>(RastrModel::nm()); }

  // The model's row of the Models table: "rm_id", the name's columns (the model code extended by the
  // model id's digits), and "Теги 1", "Теги 2", ... for the visible tags.
  RowMapping get_info_file() const;

  std::string class_name() const override { return "RastrModelGOST"; }
};

// The temperature as a value for calc_dtn or a table: the number or the keyword text.
Value temperature_value(const TemperatureValue& temperature);

// The Models row of a model with a standard name: "rm_id", the name's columns with the temperature
// when given (the model code extended by the id's digits), and one "Теги" column per visible tag.
RowMapping gost_model_row(const NameGostRM& name, int id, const std::optional<TemperatureValue>& temperature);

}  // namespace velto::rastr
