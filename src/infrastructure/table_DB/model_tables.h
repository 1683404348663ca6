#pragma once
// Work-database tables with rows per model file (key "rm_id").

#include <cstdint>
#include <filesystem>
#include <string_view>

#include "infrastructure/table_DB/table_db.h"

namespace velto {

// One row per model file, appended by the model's child process.
struct ModelsDB : TableLevelModel<ModelsDB> {
  static constexpr std::string_view name = "Models";
  static constexpr KeyTableModelsDB key{};

  // df with the columns of "Models" left-joined on "rm_id" (also for an empty df).
  static DataTable attach_base(const DataTable& df);
  // "Папка" joined with "Имя файла c расширением" of the first row of that model; ValueError
  // "РМ с rm_id={rm_id} не найдена в БД", or "Путь к файлу РМ rm_id={rm_id} не заполнен в БД"
  // when either is empty.
  static std::filesystem::path get_path_by_rm_id(std::int64_t rm_id);
  // The value of the column in the first row of that model; none when the table lacks the
  // column; ValueError when there is no such row.
  static Value get_field_by_rm_id(std::int64_t rm_id, std::string_view field_name);
};

// Reactive power balance records.
struct BalanceQDB : TableLevelModel<BalanceQDB> {
  static constexpr std::string_view name = "Balance_Q";
};

// Model comparison of the edit module; the suffix "{num_panel}_{name_tab}_{field_name}" or
// "{num_panel}_count_{name_tab}" is set with set_add_name before each write or read.
struct CompareRmDB : TableLevelModel<CompareRmDB> {
  static constexpr std::string_view name = "Compare_RM_";
};

// Voltage extremes by voltage class.
struct RangeUDB : TableLevelModel<RangeUDB> {
  static constexpr std::string_view name = "Range_U";
};

// One row per model drawing.
struct DrawingsModelDB : TableLevelModel<DrawingsModelDB> {
  static constexpr std::string_view name = "Drawings_RM";
};

// Combinations kept and dropped by the combination filter, per number of disconnected elements.
struct CombFilterResultDB : TableLevelModel<CombFilterResultDB> {
  static constexpr std::string_view name = "Combinations_filter_result";
  static constexpr KeyTableCombFilterResult key{};
};

// Elements chosen for disconnection in the model, without repeats.
struct DisabledElementsDB : TableLevelModel<DisabledElementsDB> {
  static constexpr std::string_view name = "Disabled_Elements";
  static constexpr KeyTableDisabledElementsDB key{};
};

// Permissible currents of the controlled elements.
struct AllowedValuesDB : TableLevelModel<AllowedValuesDB> {
  static constexpr std::string_view name = "AllowedValues";
};

// Permissible voltages of the controlled nodes.
struct AllowedVoltagesDB : TableLevelModel<AllowedVoltagesDB> {
  static constexpr std::string_view name = "AllowedVoltages";
};

// Power of a part of the grid read from the model.
struct BalancePowerRMDB : TableLevelModel<BalancePowerRMDB> {
  static constexpr std::string_view name = "BalancePowerRM";
  static constexpr KeyTableBalancePowerRMDB key{};
};

}  // namespace velto
