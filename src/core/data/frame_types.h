#pragma once
// Column kinds of data tables before they are pivoted or merged: conversion of named columns to a
// kind, and filling of missing texts with "-".

#include <optional>
#include <string>
#include <vector>

#include "core/table/data_table.h"

namespace velto {

// Converts each named column to `type_` in place and returns the same table. Numbers are parsed first
// (a value that does not parse becomes missing). A column that cannot be converted (absent, a missing
// value that cannot become an integer) keeps its values and logs the warning
// "Не удалось преобразовать колонку {col} к типу {type_}: {exc}"; the next column is converted all the same.
DataTable& df_cols_to_type(DataTable& df, const std::vector<std::string>& cols, ColumnType type_);

// Fills every missing value of the text columns with "-" (numeric and true/false columns keep theirs):
// in place and nothing returned, or, with `inplace` false, in a filled copy, `df` untouched.
std::optional<DataTable> fillna_by_dtype(DataTable& df, bool inplace = true);

}  // namespace velto
