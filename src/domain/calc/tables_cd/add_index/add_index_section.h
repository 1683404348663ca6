#pragma once
// One index column per controlled section, «Сечение {name} (МДП {N}), МВт», holding the section's
// flow in each situation, from the model's stored section table; for the I, U and S tables when
// the panel puts the section flows into the other tables.

#include <cstdint>
#include <optional>
#include <string_view>

#include "domain/calc/tables_cd/add_index/base_add_index.h"

namespace velto {

class AddIndexSection final : public BaseAddIndex {
 public:
  void add(DataTable& data, const std::string& name_table, const yaml::Node& data_panel) override;

  // The whole number between "(МДП " and the next ")"; nothing when there is none or it is no
  // whole number.
  static std::optional<std::int64_t> get_mdp_from_str(std::string_view text);
  // The section table with its section columns titled and only its situation rows, keyed by
  // "Номер СРС" (a column).
  static DataTable prepare_section_table(const DataTable& section);
};

}  // namespace velto
