/*
 * Plays one model process of a run against a work database chosen by the test. The target directs
 * the work-database path to that file, registers its start to obtain a model id, and then builds
 * messages and rows around this id. The rows are gathered first and saved by one call, after which
 * the end is reported with the same id.
 */
#include "support/work_database_targets.h"

#include <filesystem>

#include "core/error/error.h"
#include "core/text/path_text.h"
#include "vocabulary/counter_id/save_info.h"
#include "infrastructure/concurrency/process_escort.h"
#include "infrastructure/concurrency/worker_targets.h"
#include "infrastructure/table_DB/calc_messages_collector.h"
#include "infrastructure/table_DB/keys_table_db.h"
#include "infrastructure/table_DB/work_database_path.h"

namespace velto::test {
namespace {

// One violation row: the ids, the eight columns of "HIGH_S" and the SRS number.
RowInfo violation_row(std::int64_t rm_id, std::int64_t row) {
  using K = KeyTableHighSDB;
  // The load cycles from 100 to 149: row 73 gives 123, hence s = 147.6 and s_zag_av = 98.4.
  const double load = 100.0 + static_cast<double>(row % 50);
  return {{std::string(K::action_id), std::int64_t{1}},
          {std::string(K::comb_id), row},
          {std::string(K::rm_id), rm_id},
          {std::string(K::s), load * 1.2},
          {std::string(K::s_nom), 125.0},
          {std::string(K::s_ddn), 130.0},
          {std::string(K::s_adn), 150.0},
          {std::string(K::s_zag), load},
          {std::string(K::s_zag_av), load * 0.8},
          {std::string(K::s_key), std::to_string(row) + "," + std::to_string(row + 1)},
          {std::string(K::calc_name_control), std::string("Т-1 ПС Южная")},
          {std::string(KeyTableActionsDB::code_srs), std::to_string(rm_id) + "." + std::to_string(row) + ".1"}};
}

void workdb_model(const std::string& path_rm, IExchange& exchange, IResults& results,
                  const std::shared_ptr<InterProcessLock>& lock, const NamedArgs& args) {
  const std::filesystem::path db = text::to_path(as_text(args.at("db")));
  const auto found_rows = args.find("rows");
  const std::int64_t rows = found_rows == args.end() ? 100 : as_int(found_rows->second);
  // Searching backwards from position 0 can match just at the start, so "fail_2" fails and
  // "my_fail" does not.
  const bool fails = std::filesystem::path(path_rm).stem().string().rfind("fail", 0) == 0;
  // The path is captured by value because the stored source can be called after this function's
  // locals are gone.
  work_database::set_path_source([db] { return db; });

  ProcessEscort escort(path_rm);
  const std::int64_t rm_id = escort.fix_beginning_process(exchange, lock);
  CalcMessagesCollector::flush_after([&] {
    CalcMessagesCollector::add(CATEGORY_WARNING, kMessageSource, kSharedMessage);
    CalcMessagesCollector::add(CATEGORY_INFO, kMessageSource, "модель " + std::to_string(rm_id));
    // The same text goes in twice, a repeat within one process, while kSharedMessage repeats
    // between processes.
    CalcMessagesCollector::add(CATEGORY_INFO, kMessageSource, "модель " + std::to_string(rm_id));
    SaveInfo info(db);
    info.add("Models", {{"rm_id", rm_id}, {std::string(KeyTableModelsDB::file), path_rm}});
    for (std::int64_t row = 0; row < rows; ++row) info.add("HIGH_S", violation_row(rm_id, row));
    // Thrown after the rows are collected and before they are saved, so the save call is skipped
    // although messages were already added.
    if (fails) throw ValueError("сбой модели");
    info.save_to_sql();
  });
  escort.fix_end_process(exchange, results, {{"rm_id", rm_id}});
}

}  // namespace

void register_work_database_test_targets() { worker_targets::add(kWorkDbModelTarget, workdb_model); }

}  // namespace velto::test
