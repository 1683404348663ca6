// Rows without keys and elements that refer to nodes the model does not have.

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <cstdint>
#include <set>
#include <unordered_set>
#include <vector>

#include "core/text/strings.h"
#include "infrastructure/rastr/rastr_model.h"
#include "infrastructure/rastr/rastr_model_mixin/check_parameters.h"

namespace velto::rastr {
namespace {

std::unordered_set<std::int64_t> node_numbers(RastrModel& rm) {
  std::unordered_set<std::int64_t> numbers;
  for (const Row& row : rm.tb->node().get_array("ny", "")) numbers.insert(as_int(row[0]));
  return numbers;
}

std::string quoted(const Value& name) { return "'" + as_text(name) + "'"; }

}  // namespace

// Counts the rows through the key columns before deleting, because the same selection would no
// longer find them afterwards.
std::string CheckParameters::delete_empty_row_in_table(RastrTable table, const std::string& selection, bool del) {
  const std::size_t count = table.get_array(table.key(), selection).size();
  if (count == 0) return "";
  std::string report = fmt::format("В таблице {} найдено пустых строк: {}", table.name(), count);
  if (del) {
    report += " (удалены)";
    table.del_row(selection);
  }
  return report + ".";
}

std::string CheckParameters::search_unnecessary_vetv(RastrModel& rm, bool del) {
  const auto nodes = node_numbers(rm);
  RastrTable branches = rm.tb->vetv();
  std::string report;
  // The rows are fetched once before the loop, so deleting from the table inside it does not
  // disturb the iteration.
  for (const Row& row : branches.get_array("ip,iq,np,name", "")) {
    std::vector<std::int64_t> missing;
    // Both ends are examined, so a branch with two missing nodes lists both of them on its one
    // line.
    for (const std::int64_t end : {as_int(row[0]), as_int(row[1])})
      if (!nodes.count(end)) missing.push_back(end);
    if (missing.empty()) continue;
    if (report.empty()) report = "Следующие ветви ссылаются на узлы отсутствующие в таблице node: \n";
    report += fmt::format("[{},{},{}] name={}, отсутствуют узлы [{}] \n", as_int(row[0]), as_int(row[1]),
                          as_int(row[2]), quoted(row[3]), fmt::join(missing, ", "));
    // Deletes by the full ip, iq, np key, which leaves parallel branches between the same nodes in
    // place unless they are faulty themselves.
    if (del) branches.del_row(fmt::format("ip={}&iq={}&np={}", as_int(row[0]), as_int(row[1]), as_int(row[2])));
  }
  if (del && !report.empty()) report += "Ветви удалены. \n";
  return report;
}

std::string CheckParameters::search_unnecessary_node(RastrModel& rm, bool del) {
  std::unordered_set<std::int64_t> touched;
  for (const Row& row : rm.tb->vetv().get_array("ip,iq", "")) {
    touched.insert(as_int(row[0]));
    touched.insert(as_int(row[1]));
  }
  // An ordered set, so the report and the deletions go by ascending node number, unlike the hash
  // set the numbers come from.
  std::set<std::int64_t> lonely;
  for (const std::int64_t ny : node_numbers(rm))
    if (!touched.count(ny)) lonely.insert(ny);
  if (lonely.empty()) return "";
  // The doubled braces print literal ones: nodes 5 and 12 appear as {5, 12}.
  std::string report = fmt::format("Узлы без ветвей: {{{}}}\n", fmt::join(lonely, ", "));
  if (del) {
    report += "Узлы удалены.\n";
    RastrTable nodes = rm.tb->node();
    for (const std::int64_t ny : lonely) nodes.del_row(fmt::format("ny={}", ny));
  }
  return report;
}

std::string CheckParameters::search_unnecessary_gen(RastrModel& rm, bool del) {
  RastrTable generators = rm.tb->gen();
  // Without generators the node table need not be read at all.
  if (generators.size() == 0) return "";
  const auto nodes = node_numbers(rm);
  std::string report;
  for (const Row& row : generators.get_array("Num,Node,Name", "")) {
    if (nodes.count(as_int(row[1]))) continue;
    // The heading is written with the first finding, so an empty report also serves as the sign
    // that nothing was found or deleted.
    if (report.empty()) report = "Генераторы со ссылкой на несуществующие в таблице node узлы: \n";
    report += fmt::format("Num={}, Node={}, Name={}\n", as_int(row[0]), as_int(row[1]), quoted(row[2]));
    if (del) generators.del_row(fmt::format("Num={}", as_int(row[0])));
  }
  if (del && !report.empty()) report += "Генераторы удалены.\n";
  return report;
}

}  // namespace velto::rastr
