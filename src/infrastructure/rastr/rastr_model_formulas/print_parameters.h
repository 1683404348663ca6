#pragma once
// Values of the model named by the command "print", gathered per model for the run's work database
// and, at the end of the run, for the workbook "Вывод параметров РМ.xlsx" in the run folder. A task
// is groups "keys: fields" separated by "/", keys and fields each separated by ";".

#include <concepts>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/table/data_table.h"
#include "core/value/value.h"

namespace velto::rastr {

class RastrModel;

inline constexpr std::string_view NAME_TABLE_LIST_PARAMETERS = "list_parameters";
inline constexpr std::string_view KEY_NAME_TABLES_PARAMETERS = "Value_parameters";
inline constexpr std::string_view NAME_FILE_PRINT_PARAMETERS = "Вывод параметров РМ.xlsx";

class PrintParameters {
 public:
  // Reads the task; a group without exactly one ":" is a ValueError.
  explicit PrintParameters(std::string task);

  // Collects the values of the model as one more print call.
  void add_val_parameters(RastrModel& model);
  // One row per print call, one column per description field and label.
  DataTable table() const;

  std::string task;
  std::vector<std::pair<std::string, std::string>> pairs;  // distinct (key, field)

 private:
  std::vector<std::string> columns_;                                  // in order of first appearance
  std::vector<std::vector<std::pair<std::string, Value>>> calls_;     // one per print call
};

class ManagerPrintParameters {
 public:
  ManagerPrintParameters() = delete;

  // Collects the task's values of the model. "Ошибка: не указаны входные параметры." for an empty
  // task, "Ошибка: неверный тип данных." for a value that is not text.
  static void add(RastrModel& model, std::string_view task);
  static void add_value(RastrModel& model, const Value& task);
  template <std::same_as<Value> V>
  static void add(RastrModel& model, const V& task) {
    add_value(model, task);
  }
  // The tables to be stored: "Value_parameters_{n}" per task in order of first use, and
  // "list_parameters" with (table name, task text) per task.
  static std::vector<std::pair<std::string, DataTable>> get_dict_df();
  // Appends the collected tables to the work database and empties the accumulator.
  static void save_parameters_in_db(const std::filesystem::path& path_db);
  // Writes the workbook in the run folder once per run from the database.
  static void save_parameters_from_db_in_excel(const std::filesystem::path& path_db);
  // Empties the accumulator.
  static void clear();
  static std::size_t size();
};

}  // namespace velto::rastr
