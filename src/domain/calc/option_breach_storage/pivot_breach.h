#pragma once
// Pivot layouts of the violation tables: which fields a violation pivot shows for one type of
// situation, and for which method, so that a layout meant for Excel never reaches the static builder.

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/office/pivot_task_config.h"
#include "core/table/data_table.h"

namespace velto {

// The order of the types of situation wherever results are split by type.
inline constexpr std::array<std::string_view, 6> TYPE_SRS_ORDER = {"НР", "О", "Р", "РО", "РР", "РРО"};

// The row field that marks a situation whose regime left nodes without supply: the nodes and what was lost.
inline constexpr std::string_view kCutOffColumn = "Узлы без питания";

// The user settings a layout depends on.
struct BreachPivotSettings {
  bool show_ddtn_for_disable_types = false;
  bool show_number_srs = true;
  bool show_number_drawing = true;
  static BreachPivotSettings from_user();
};

class PivotBase {
 public:
  virtual ~PivotBase() = default;

  // The pivot of `name_table` for one type of situation (or all, without a type); ValueError when a
  // field group keeps none of its fields among `columns`.
  PivotTaskConfig get_task(const std::string& name_table, const std::vector<std::string>& columns,
                           const std::optional<std::string>& type_srs, const DataTable& data, PivotMethod pivot_method,
                           const BreachPivotSettings& settings = BreachPivotSettings::from_user()) const;

 protected:
  struct ColourScale {
    std::vector<std::string> captions;
    double threshold = 0;
    std::vector<std::string> colors;
  };
  struct Layout {
    bool not_modeled = false;
    std::vector<std::pair<std::string, std::string>> data_fields;
    // The long-term permissible value and the loading against it, left out for disturbances.
    std::vector<std::string> long_term_fields;
    std::optional<ColourScale> colour_scale;
  };
  explicit PivotBase(Layout layout) : layout_(std::move(layout)) {}

 private:
  Layout layout_;
};

class PivotI final : public PivotBase {
 public:
  PivotI();
};
class PivotS final : public PivotBase {
 public:
  PivotS();
};
class PivotLowU final : public PivotBase {
 public:
  PivotLowU();
};
class PivotHighU final : public PivotBase {
 public:
  PivotHighU();
};
class PivotHighSection final : public PivotBase {
 public:
  PivotHighSection();
};
class PivotNotModeled final : public PivotBase {
 public:
  PivotNotModeled();
};

class ManagerPivotBreach {
 public:
  ManagerPivotBreach();
  // The layout of a violation table by its name; ValueError for a name that is not a violation kind.
  const PivotBase& get(const std::string& name_table) const;
  PivotTaskConfig create_task_for_pivot_tables(const std::string& name_table, const std::vector<std::string>& columns,
                                               const std::optional<std::string>& type_srs, const DataTable& data,
                                               PivotMethod pivot_method) const;

 private:
  std::map<std::string, std::unique_ptr<PivotBase>, std::less<>> pivots_;
};

}  // namespace velto
