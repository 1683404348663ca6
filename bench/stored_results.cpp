// Read-back of a large run: 200,000 stored violation rows (HIGH_I, LOW_U, NOT_MODELED over 50,000
// situations of 10 models) loaded into the typed managers, then the models, combinations and actions
// of their combinations. Prints the time and the peak memory of the process; the bounds are 1.5 s and 300 MB.
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>

#include "core/sqlite/sql.h"
#include "domain/with_disable/breach_in_rm/manager_all_breath_meta.h"
#include "domain/with_disable/manager_info_calculate/manager_all_info.h"
#include "infrastructure/table_DB/work_database_path.h"
#include "support/temp_dir.h"

namespace {

using velto::ColumnKey;
using velto::DataTable;
using velto::Rows;
using velto::Value;

// Generates six related tables in a temporary database, then times reading them back through two
// managers. The path source has to point at that database before either manager loads, because
// neither load call is given a path. The violations are loaded first, since the combination keys
// they yield are the input of the second load. The exit code carries the verdict: 0 only when both
// the time and the memory bound hold.
constexpr std::int64_t kModels = 10;
constexpr std::int64_t kCombinationsPerModel = 5'000;

// VmHWM is the peak resident size in kB, a high-water mark that does not fall when memory is
// freed. substr(6) drops the label; stol then skips the blanks and stops at the unit. The result
// is 0 when the file cannot be opened or has no such line.
long max_rss_kb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  return 0;
}

// Keys and row values are paired by position, so a column added to a key list in fill needs its
// value at the same place in every row pushed there.
void save(const std::filesystem::path& db, const std::string& name, std::vector<ColumnKey> keys, const Rows& rows) {
  velto::sql::SaveOptions append;
  append.if_exists = velto::sql::IfExists::Append;
  velto::sql::save_to_sqlite(db, name, DataTable::from_rows(std::move(keys), rows), append);
}

// Gives 150,000 HIGH_I, 50,000 LOW_U and 1,000 NOT_MODELED rows, 201,000 in all. Every row set is
// held in memory until the saves, which raises the process peak that main reports later.
void fill(const std::filesystem::path& db) {
  Rows models, combinations, actions, high_i, low_u, not_modeled;
  for (std::int64_t rm = 1; rm <= kModels; ++rm) {
    // The year in the name cycles with the model: rm 1 gives 2026, rm 2 gives 2027 and rm 3 gives
    // 2025.
    models.push_back({rm, "Зимний максимум " + std::to_string(2025 + rm % 3), std::string("2026"), std::int64_t{1}});
    for (std::int64_t comb = 1; comb <= kCombinationsPerModel; ++comb) {
      combinations.push_back({rm, comb, std::string("О"), "Откл. ВЛ " + std::to_string(comb), std::string("АДТН")});
      actions.push_back({rm, comb, std::int64_t{1}, std::to_string(rm) + "." + std::to_string(comb) + ".1", std::int64_t{0}});
      // 3 overloaded branches, 1 low voltage per situation; every 50th situation not modelled.
      for (std::int64_t b = 0; b < 3; ++b)
        high_i.push_back({rm, comb, std::int64_t{1}, 400.0 + b, 350.0, 114.3, 420.0, 95.2,
                          std::to_string(b + 1) + "," + std::to_string(b + 2) + ",0", "ВЛ " + std::to_string(b)});
      // The modulus limits the keys to 300 nodes that recur across situations: comb 7, 307 and 607
      // all give key "7".
      low_u.push_back({rm, comb, std::int64_t{1}, 98.5, 100.0, 95.0, 98.5, 103.7, std::to_string(comb % 300), "ПС " + std::to_string(comb % 300)});
      if (comb % 50 == 0) not_modeled.push_back({rm, comb, std::int64_t{1}, std::string("Режим не моделируется"), std::string("-")});
    }
  }
  save(db, "Models", {"rm_id", "Имя файла", "Год", "Код РБУ"}, models);
  save(db, "Combinations", {"rm_id", "comb_id", "Тип СРС", "Наименование СРС", "Контроль ДТН"}, combinations);
  save(db, "Actions", {"rm_id", "comb_id", "action_id", "Номер СРС", "last_action"}, actions);
  save(db, "HIGH_I", {"rm_id", "comb_id", "action_id", "i_max", "i_dop_r", "i_zag", "i_dop_r_av", "i_zag_av", "s_key",
                      "Контролируемые элементы"}, high_i);
  save(db, "LOW_U", {"rm_id", "comb_id", "action_id", "vras", "umin", "umin_av", "otv_min", "otv_min_av", "s_key",
                     "Контролируемые элементы"}, low_u);
  save(db, "NOT_MODELED", {"rm_id", "comb_id", "action_id", "NOT_MODELED", "Контролируемые элементы"}, not_modeled);
  std::printf("Stored %zu violation rows over %zu situations\n", high_i.size() + low_u.size() + not_modeled.size(),
              actions.size());
}

}  // namespace

int main() {
  velto::test::TempDir dir("velto-bench");
  const auto db = dir / "Данные.db";
  fill(db);
  velto::work_database::set_path_source([db] { return db; });
  // Read after fill, so this baseline already contains the peak of generating and saving the rows.
  const long before_kb = max_rss_kb();

  const auto start = std::chrono::steady_clock::now();
  velto::breach_in_rm::ManagerAllBreathMeta breaches;
  breaches.load_from_db();
  velto::manager_info_calculate::ManagerAllInfo info;
  // Every generated combination has a LOW_U row, so the violations refer to all 50,000 situations.
  info.load_from_id(breaches.get_usage_keys_comb_id());
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

  std::printf("Read back %zu situations, %zu actions: %.3f s (bound 1.5 s), peak memory %.1f MB (%.1f MB before; bound 300 MB)\n",
              info.manager_combinations.size(), info.manager_actions.size(), seconds, max_rss_kb() / 1024.0,
              before_kb / 1024.0);
  // Reset while dir is still alive, so the source does not go on naming a file in a directory that
  // is about to go out of scope.
  velto::work_database::set_path_source(nullptr);
  return seconds < 1.5 && max_rss_kb() < 300 * 1024 ? 0 : 1;
}
