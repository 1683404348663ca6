#pragma once
// Comparison of the models of a run: each model process stores element counts and chosen field
// values in the work database ("Compare_RM_{n}_…" tables); the main process turns them into
// "Информация о РМ.xlsx" and "[n] Сравнение РМ.xlsx" with the differing elements only.

#include <array>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace velto::rastr {
class RastrModel;
}

namespace velto {

struct CountTable {
  std::string_view table;
  std::string_view keys;
  std::string_view label;
};

inline constexpr std::array<CountTable, 10> COUNT_TABLES{{
    {"node", "ny", "Узлы [node]"},
    {"vetv", "ip,iq,np", "Ветви [vetv]"},
    {"Generator", "Num", "Генераторы [Generator]"},
    {"Load", "Num", "Нагрузки [Load]"},
    {"area", "na", "Районы [area]"},
    {"area2", "npa", "Территории [area2]"},
    {"darea", "no", "Объединения [darea]"},
    {"ngroup", "nga", "Нагрузочные группы [ngroup]"},
    {"Reactors", "Id", "Реакторы [Reactors]"},
    {"USHR", "Id", "Шунтирующее устройство - УШР/СТК или СТАТКОМ [USHR]"},
}};

// Table name to its fields, in the order of the text.
using ComparePairs = std::vector<std::pair<std::string, std::vector<std::string>>>;

class NetworkGraphComparator {
 public:
  // "node = sta,pn; vetv = sta": blanks removed, parts without "=" ignored, a later part of a table
  // replaces the earlier one's fields in its place. Nothing for a text without "=".
  static ComparePairs parse_pairs(std::string_view text);

  static void save_count_to_db(rastr::RastrModel& rm, int num_panel);
  static void save_data_to_db(rastr::RastrModel& rm, int num_panel, const ComparePairs& pairs);
  // "Количество элементов": one row per counted table, one column per model.
  static void build_count_excel(const std::filesystem::path& path_xl, int num_panel);

  // Writes the comparison workbook: a sheet per table and field with the differing elements, and
  // "Данные о РМ".
  NetworkGraphComparator(const std::filesystem::path& path_xl, int num_panel, const ComparePairs& pairs);

  static std::string count_table_name(int num_panel, std::string_view table);
  static std::string value_table_name(int num_panel, std::string_view table, std::string_view field);
};

}  // namespace velto
