/*
 * Joins three tables of a result database into one semicolon-separated report. Loading rows are
 * first grouped by the pair (rm_id, comb_id) and the not-modelled pairs collected in a set; then
 * the combinations are walked in order and each looks up its pair in both. The summary is counted
 * along the way, so its figures match the lines written.
 */
#include "support/n1_overloads.h"

#include <fstream>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/error/error.h"
#include "core/sqlite/sql.h"
#include "core/text/number_text.h"
#include "core/text/path_text.h"

namespace velto::test {
namespace {

using Situation = std::pair<std::int64_t, std::int64_t>;  // rm_id, comb_id

// An absent column and an empty value both give an empty string, so callers need not tell them
// apart.
std::string cell(const DataTable& table, std::size_t row, const char* column) {
  if (!table.contains(column)) return {};
  const Value v = table.at(row, column);
  return is_empty(v) ? std::string() : as_text(v);
}

std::string number(const Value& v) { return is_empty(v) ? std::string() : text::format_fixed(as_double(v), 0); }

// A loading as stored: with the decimals that show it over 100 % (100.4, not the 100 that reads as kept).
std::string loading_text(const Value& v) { return text::float_repr(as_double(v)); }

}  // namespace

N1Summary write_n1_overloads(const std::filesystem::path& db, const std::filesystem::path& csv) {
  N1Summary summary;
  const DataTable combinations =
      sql::get_df_from_sql_query("SELECT * FROM Combinations ORDER BY rm_id, comb_id", db);
  // Holds row indices into high_i, which therefore has to outlive the loop that writes the report.
  std::map<Situation, std::vector<std::size_t>> loaded;
  DataTable high_i;
  // The table is optional: without it no situation has loadings and the report holds just the
  // header and any not-modelled lines.
  if (sql::check_availability_in_db(db, "HIGH_I")) {
    high_i = sql::get_df_from_sql_query("SELECT * FROM HIGH_I", db);
    for (std::size_t r = 0; r < high_i.row_count(); ++r)
      loaded[{as_int(high_i.at(r, "rm_id")), as_int(high_i.at(r, "comb_id"))}].push_back(r);
  }
  std::set<Situation> failed;
  if (sql::check_availability_in_db(db, "NOT_MODELED")) {
    const DataTable rows = sql::get_df_from_sql_query("SELECT rm_id, comb_id FROM NOT_MODELED", db);
    for (const auto& row : rows) failed.insert({as_int(row[0]), as_int(row[1])});
  }

  // Binary mode keeps line ends as a bare \n on every platform.
  std::ofstream out(csv, std::ios::binary);
  if (!out) throw OSError("Не удалось создать " + text::path_text(csv));
  out << "situation;Ключ откл.;s_key;i_max;permissible current;loading %\n";
  for (std::size_t c = 0; c < combinations.row_count(); ++c) {
    // Counts every stored combination, including those without overloads and those not modelled.
    ++summary.situations;
    const Situation id{as_int(combinations.at(c, "rm_id")), as_int(combinations.at(c, "comb_id"))};
    const std::string type = cell(combinations, c, "Тип СРС");
    const std::string name = cell(combinations, c, "АО");
    const std::string key = cell(combinations, c, "Ключ откл.");
    const std::string situation = name.empty() ? type : type + ": " + name;
    // Checked before the loadings, so a situation found in both tables gets just the not-modelled
    // line.
    if (failed.count(id)) {
      out << situation << ';' << key << ";;;;not modelled\n";
      ++summary.not_modelled;
      continue;
    }
    // The letter searched for is Cyrillic; found anywhere in the type, it switches both the
    // loading and the permissible current to the emergency columns, so the two stay comparable.
    const bool emergency = type.find("О") != std::string::npos;
    const char* loading = emergency ? "i_zag_av" : "i_zag";
    const char* permissible = emergency ? "i_dop_r_av" : "i_dop_r";
    // operator[] adds an empty list for a situation without rows, so the loop simply does nothing.
    for (const std::size_t r : loaded[id]) {
      const Value load = high_i.at(r, loading);
      // Exactly 100 % is not an overload; 100.1 is. An empty loading is skipped before as_double
      // is called on it.
      if (is_empty(load) || as_double(load) <= 100.0) continue;
      out << situation << ';' << key << ';' << as_text(high_i.at(r, "s_key")) << ';' << number(high_i.at(r, "i_max"))
          << ';' << number(high_i.at(r, permissible)) << ';' << loading_text(load) << '\n';
      ++summary.overloads;
    }
  }
  return summary;
}

}  // namespace velto::test
