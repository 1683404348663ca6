#pragma once
// Loading and preparation of a table of controlled elements: the stored table read back with its
// row index, its values made numbers, the kind's own preparation, the added index columns; and the
// model's part of the combined normal-scheme table.

#include <optional>
#include <string>
#include <vector>

#include "core/fs/yaml_node.h"
#include "domain/calc/tables_cd/excel/table_state.h"

namespace velto::tables_cd {

class TableDataMixin : public virtual TableState {
 public:
  // Loads the stored table and prepares it (whole up to HELD_CELLS cells, else only its header and
  // normal-scheme rows); `data` stays empty when there is nothing to write.
  void get_and_process_data(const yaml::Node& data_panel);
  // The header rows and the normal-scheme rows of the model under its name, or none.
  std::optional<DataTable> get_data_nr() const;

  // Every row but the first made numbers (a value that is not one becomes missing), except the rows
  // of the parameters kept as text.
  static void convert_rows_to_numeric(DataTable& table, const std::vector<std::string>& text_parameters = {});
  static DataTable build_nr_data(const DataTable& data, const std::string& name_rm);

  bool loads_rows_by_type() const override { return data_panel_.has_value(); }
  std::optional<StoredRows> rows_of_type(const std::string& type) const override;
  bool has_situations() const override;
  bool has_type(const std::string& type) const override;
  std::size_t longest_situation_name() const override;

  // A stored table of at most this many cells is held whole as `data`; a larger one keeps there only
  // its header and normal-scheme rows (its sheets read theirs a window at a time).
  static constexpr std::size_t HELD_CELLS = 2'000'000;

 protected:
  std::size_t held_cells_ = HELD_CELLS;
  // Parameters whose rows keep their stored text.
  virtual std::vector<std::string> parameters_kept_as_text() const { return {}; }

 private:
  // The stored rows (only the header rows and those of `type` when given) prepared; none when there
  // is nothing to write.
  std::optional<DataTable> load_prepared(const yaml::Node& data_panel, const std::string* type) const;
  // Stored rows made numbers and given the kind's preparation, its decisions over `whole`.
  DataTable prepare_values(DataTable stored, const RowLabels* whole) const;
  // The index columns added to prepared rows and the levels the settings hide dropped.
  void finish_labels(DataTable& prepared, const yaml::Node& data_panel) const;
  // The header rows and the normal-scheme rows, their labels prepared over the whole table.
  std::optional<DataTable> load_normal_scheme(const yaml::Node& data_panel, const DataTable& header_stored) const;

  std::optional<yaml::Node> data_panel_;  // of the last loading
  // Of the stored table at the last loading: the types of its situations and its longest situation name.
  std::vector<std::string> stored_types_;
  std::size_t stored_longest_name_ = 0;
};

}  // namespace velto::tables_cd
