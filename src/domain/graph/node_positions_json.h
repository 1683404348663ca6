#pragma once
// Node positions saved from the HTML graph view or exported from Gephi as JSON, read into a table
// of graphics positions (ny, k_x, k_y) scaled to grid steps.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/table/data_table.h"

namespace velto::graph {

inline constexpr double COEFFICIENT_SCALE = 0.1;
const std::vector<std::string>& DF_COLUMNS();

class BaseConverter {
 public:
  virtual ~BaseConverter() = default;
  // The positions table, or none when the file is not of this converter's form. A key or
  // coordinate that is not a number is a ValueError.
  std::optional<DataTable> convert(const std::filesystem::path& path) const;

 protected:
  struct Json;
  virtual bool right_format(const Json& json) const = 0;
  // Rows of ny, k_x, k_y as read.
  virtual Rows convert_to_pd(const Json& json) const = 0;

 private:
  static std::unique_ptr<Json> load_json(const std::filesystem::path& path);
  static DataTable process_dataframe(const Rows& rows);
};

// {"11": {"x": 131, "y": -13}, ...}
class ConvertVisJs final : public BaseConverter {
 protected:
  bool right_format(const Json& json) const override;
  Rows convert_to_pd(const Json& json) const override;
};

// {"nodes": [{"key": "11", "attributes": {"x": ..., "y": ...}}, ...], "edges": [...]}
class ConvertGephi final : public BaseConverter {
 protected:
  bool right_format(const Json& json) const override;
  Rows convert_to_pd(const Json& json) const override;
};

// The converters in the order they are tried.
const std::vector<std::unique_ptr<BaseConverter>>& SET_CONVERT();

std::optional<DataTable> get_pd_from_json(const std::filesystem::path& path);

}  // namespace velto::graph
