/*
 * Splits one node into a chain of bus nodes, moving its branches onto them as a mapping dictates.
 * The node, its branches and the whole mapping are read and checked first; then each mapped branch
 * is handled in turn, its new node created and its key rewritten through the short key editor. The
 * bus numbers collected on the way are linked pairwise by low-resistance branches. Last, the
 * original node is removed if the mapping does not keep it and no branch still ends there. Each
 * step adds a line to the returned report.
 */
#include "infrastructure/rastr/rastr_model_fun/convert_node_to_bus.h"

#include <algorithm>

#include <fmt/format.h>

#include "core/error/error.h"
#include "core/log/log.h"
#include "core/text/number_parse.h"
#include "core/text/strings.h"
#include "infrastructure/rastr/rastr_model.h"
#include "infrastructure/rastr/rastr_model_formulas/short_key_tables.h"
#include "infrastructure/rastr/rastr_model_fun/branch_key.h"
#include "infrastructure/rastr/rastr_model_fun/model_rows.h"

namespace velto::rastr {
namespace {

auto convert_node_to_bus_logger() { return velto::log::get("velto.infrastructure.rastr.bus"); }

struct MovedBranch {
  BranchKey branch;
  std::int64_t bus;
};

// Parses the whole mapping up front, so a malformed or repeated key is refused before the model is
// changed. A missing third part counts as 0, which makes "1,2" and "1,2,0" duplicates.
std::vector<MovedBranch> parse_branch_mapping(const std::vector<std::pair<std::int64_t, std::string>>& mapping) {
  std::vector<MovedBranch> out;
  for (const auto& [bus, key] : mapping) {
    const std::vector<std::string> parts = text::split(key, ",");
    if (parts.size() < 2)
      throw ValueError(fmt::format("Ошибка формата ключа ветви \"{}\". Ожидается формат: ip,iq или ip,iq,np", key));
    BranchKey branch;
    try {
      branch.ip = text::parse_int(parts[0]);
      branch.iq = text::parse_int(parts[1]);
      branch.np = parts.size() > 2 ? text::parse_int(parts[2]) : 0;
    } catch (const ValueError& e) {
      // Rethrown so that the message names the whole branch key and not just the part that failed
      // to parse.
      rethrow_as(ValueError(fmt::format("Ошибка преобразования ключа ветви \"{}\": {}", key, e.message())));
    }
    if (std::any_of(out.begin(), out.end(), [&](const MovedBranch& m) { return m.branch == branch; }))
      throw ValueError(fmt::format("Дублирование ветви {} в порядке распределения", branch.text()));
    out.push_back({branch, bus});
  }
  return out;
}

}  // namespace

std::string convert_node_to_bus(RastrModel& rm, std::int64_t ny,
                                const std::vector<std::pair<std::int64_t, std::string>>& branch_mapping,
                                std::optional<std::int64_t> groupid) {
  RastrTable nodes = rm.tb->node();
  const std::string at_node = fmt::format("ip={0}|iq={0}", ny);
  // Columns 2 to 5 are copied to each new node by position, so their order matters further down.
  const Rows node_rows = nodes.get_array("ny,name,uhom,na,npa,nga", fmt::format("ny={}", ny));
  if (node_rows.empty()) throw ValueError(fmt::format("Узел {} не найден", ny));
  const Row& node = node_rows.front();
  const std::string node_name = as_text(node[1]).empty() ? fmt::format("Узел {}", ny) : as_text(node[1]);

  RastrTable branches = rm.tb->vetv();
  // A snapshot taken before any move; lookups compare the original keys, which the moves below do
  // not alter here.
  std::vector<std::pair<BranchKey, std::string>> node_branches;
  for (const Row& row : branches.get_array("ip,iq,np,name,dname", at_node))
    node_branches.emplace_back(BranchKey{as_int(row[0]), as_int(row[1]), as_int(row[2])},
                               branch_display_name(row[4], row[3]));
  if (node_branches.empty()) throw ValueError(fmt::format("Ветви, подключенные к узлу {}, не найдены", ny));

  const std::vector<MovedBranch> moves = parse_branch_mapping(branch_mapping);
  std::vector<std::string> report{fmt::format("Преобразование узла {} ({}) в шину:", ny, node_name)};
  std::vector<std::int64_t> buses;  // the numbers that exist after the moves, in the mapping's order
  ShortKeyTables keys(rm);
  for (const auto& [branch, bus] : moves) {
    // A branch that does not belong to the node is logged and skipped rather than failing the
    // conversion, and its bus is neither created nor linked.
    if (!branch.touches(ny)) {
      VLOG_WARN(convert_node_to_bus_logger(), "Ветвь {} не подключена к узлу {}, пропущена", branch.text(), ny);
      continue;
    }
    // Ends must match in the stored order: a branch kept as 10,20,0 is not found by 20,10,0.
    const auto found = std::find_if(node_branches.begin(), node_branches.end(),
                                    [&moved = branch](const auto& entry) { return entry.first == moved; });
    if (found == node_branches.end()) {
      VLOG_WARN(convert_node_to_bus_logger(), "Ветвь {} не найдена, пропущена", branch.text());
      continue;
    }
    const std::string name =
        found->second.empty() ? fmt::format("{},{},{}", branch.ip, branch.iq, branch.np) : found->second;
    // Mapping a branch to the original number leaves its key alone, yet the node still takes its
    // place in the chain of buses.
    if (bus == ny) {
      report.push_back(fmt::format("  Ветвь {} [{},{},{}] остается на исходном узле {}", name, branch.ip, branch.iq,
                                   branch.np, ny));
      buses.push_back(bus);
      continue;
    }
    // Nodes made earlier in this loop count too, so a new bus number can serve only one mapped
    // branch.
    if (!nodes.get_array("ny", fmt::format("ny={}", bus)).empty())
      throw ValueError(fmt::format("Узел {} уже существует", bus));
    // The node is added ahead of the key change, so the branch does not point at a number that
    // does not exist yet.
    nodes.add_row({{"ny", bus}, {"name", node_name}, {"uhom", node[2]}, {"na", node[3]}, {"npa", node[4]},
                   {"nga", node[5]}});
    report.push_back(fmt::format("  Создан узел {} ({})", bus, node_name));
    report.push_back(
        fmt::format("  Ветвь {} [{},{},{}] переподключена к шине {}", name, branch.ip, branch.iq, branch.np, bus));
    // Only the end at the original node is replaced. For node 10 and bus 101, branch 10,20,0
    // becomes 101,20,0 and branch 5,10,1 becomes 5,101,1.
    const std::string new_key = branch.ip == ny ? fmt::format("{},{},{}", bus, branch.iq, branch.np)
                                                : fmt::format("{},{},{}", branch.ip, bus, branch.np);
    // Called without reference renumbering, so the package is not asked to carry the new key into
    // referring tables.
    keys.edit_key(fmt::format("{},{},{}", branch.ip, branch.iq, branch.np), new_key);
    buses.push_back(bus);
  }

  // Neighbours in mapping order are joined: 101, 102, 103 give the links 101-102 and 102-103.
  // Starting at 1 means that an empty or single-entry list creates no link.
  for (std::size_t i = 1; i < buses.size(); ++i) {
    const std::int64_t from = buses[i - 1];
    const std::int64_t to = buses[i];
    std::vector<std::pair<std::string, Value>> fields{{"ip", from},
                                                      {"iq", to},
                                                      {"dname", fmt::format("Шина {} [{}-{}]", node_name, from, to)},
                                                      {"r", 0.0001},
                                                      {"x", 0.0},
                                                      {"b", 0.0}};
    // The field is left out of the new row altogether when no group was given, not written as
    // zero.
    if (groupid) fields.emplace_back("groupid", *groupid);
    branches.add_row(fields);
    report.push_back(fmt::format("  Создана связующая ветвь между узлами {} и {}", from, to) +
                     (groupid ? fmt::format(" (r=0.0001, groupid={})", *groupid) : std::string(" (r=0.0001)")));
  }

  // Looks at the mapping as given, so an entry for the original number keeps the node even if its
  // branch was skipped above.
  const bool node_listed = std::any_of(branch_mapping.begin(), branch_mapping.end(),
                                       [&](const auto& entry) { return entry.first == ny; });
  if (!node_listed) {
    // Queried again because the moves have changed the branch keys. The node is deleted only when
    // no branch ends at it; otherwise it stays and the report says so.
    if (branches.get_array("ip", at_node).empty()) {
      nodes.del_row(fmt::format("ny={}", ny));
      report.push_back(fmt::format("  Исходный узел {} удален", ny));
    } else {
      report.push_back(fmt::format("  Внимание: остались непереподключенные ветви у узла {}", ny));
    }
  }
  return text::join(report, "\n");
}

}  // namespace velto::rastr
