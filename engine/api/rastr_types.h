#pragma once
// Plain types of the automation surface: values, load modes, column types and property codes.

#include <cstdint>
#include <string>
#include <vector>

#include "core/value/value.h"

namespace velto::engine {

using velto::Row;
using velto::Rows;
using velto::Value;

// How rows of a file or an array meet the rows already in a table.
enum class LoadMode { Join = 0, Load = 1, Update = 2, Merge = 3 };

// Column type codes as the automation interface numbers them.
enum class ColumnType { Int = 0, Real = 1, Text = 2, Switch = 3, Enum = 4, EnumPic = 5, Color = 6 };

// Column property codes; 13 and 14 have no name.
enum class ColumnProp {
  Name = 0,
  Type,
  Width,
  Precision,
  Title,
  Formula,
  Afor,
  Xrm,
  NameRef,
  Description,
  Min,
  Max,
  Scale,
  P13,
  P14,
};
inline constexpr int kColumnPropCount = 15;

// The values of one column over the selected rows, in the vector of its kind: ints for the integer
// kinds (everything but Real and Text), reals for Real, texts for Text.
struct ColumnValues {
  ColumnType type = ColumnType::Real;
  std::vector<std::int64_t> ints;
  std::vector<double> reals;
  std::vector<std::string> texts;
};

// The selected rows (indices, ascending) and the values of some columns there, in list order.
struct SelectedColumns {
  std::vector<std::uint32_t> rows;
  std::vector<ColumnValues> columns;
};

// Arguments of one short-circuit call, in the fixed order of the call.
struct NonsymmShuntArgs {
  std::string param;
  double non_symm_type = 0;
  double n_num = 0;
  double rd = 0;
  double re_shnt = 0;
  double im_shnt = 0;
  double re_z1 = 0;
  double im_z1 = 0;
  double re_z2 = 0;
  double im_z2 = 0;
  double re_z0 = 0;
  double im_z0 = 0;
  double re_z = 0;
  double im_z = 0;
};

}  // namespace velto::engine
