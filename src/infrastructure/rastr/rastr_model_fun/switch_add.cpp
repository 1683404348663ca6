/*
 * Inserts switches by adding a node beside a branch end, moving the branch onto that node and
 * joining the old and new nodes with a new branch. A comma in the key separates the branch form
 * from the node form. The node form finds the adjoining branches and hands them one by one to the
 * branch form, which makes all the model edits.
 */
#include "infrastructure/rastr/rastr_model_fun/switch_add.h"

#include <algorithm>
#include <array>

#include <fmt/format.h>

#include "core/error/error.h"
#include "core/text/number_parse.h"
#include "core/text/strings.h"
#include "infrastructure/rastr/rastr_model.h"
#include "infrastructure/rastr/rastr_model_formulas/short_key_tables.h"
#include "infrastructure/rastr/rastr_model_fun/branch_key.h"
#include "infrastructure/rastr/rastr_model_fun/model_rows.h"

namespace velto::rastr {
namespace {

// Cutting at the last occurrence turns "A 110 B 110" with split text "110" into "A 110 B". An
// empty or absent split text leaves the name as it is.
std::string cut_name(const std::string& name, const std::string& split_name) {
  if (split_name.empty()) return name;
  const std::size_t at = name.rfind(split_name);
  if (at == std::string::npos) return name;
  return std::string(text::strip(std::string_view(name).substr(0, at)));
}

struct SwitchParameters {
  std::string key;
  std::int64_t start_ny = 1;
  std::string end = "ip, iq";
  std::string sel_vetv;
  std::string split_name;
};

// `branch` decides which names are accepted: `end` only for a branch, `sel_vetv` only for a node,
// and an inapplicable name is refused, not ignored. If a name is repeated, the later value wins. A
// key of blanks is refused like a missing one.
SwitchParameters read_parameters(const ParameterDict& parameters, bool branch) {
  SwitchParameters p;
  bool has_key = false;
  for (const auto& [name, value] : parameters) {
    if (name == "key") {
      p.key = std::string(text::strip(value));
      has_key = true;
    } else if (name == "start_ny") {
      p.start_ny = text::parse_int(value);
    } else if (name == "split_name") {
      p.split_name = value;
    } else if (name == "end" && branch) {
      p.end = value;
    } else if (name == "sel_vetv" && !branch) {
      p.sel_vetv = value;
    } else {
      throw TypeError(fmt::format("Параметр {} не применяется для добавления выключателей {}", name,
                                  branch ? "по концам ветви (key=ip,iq[,np]; start_ny; end; split_name)"
                                         : "у узла (key=ny; start_ny; sel_vetv; split_name)"));
    }
  }
  if (!has_key || p.key.empty()) throw ValueError("Не задан параметр key: ветвь ip,iq[,np] или узел ny.");
  return p;
}

}  // namespace

std::string switch_add(RastrModel& rm, const ParameterDict& parameters) {
  const auto key = std::find_if(parameters.begin(), parameters.end(), [](const auto& p) { return p.first == "key"; });
  // The kind of key must be known before the parameters are read, because the accepted names
  // depend on it. A missing key counts as a node here and is refused in read_parameters.
  const bool branch = key != parameters.end() && key->second.find(',') != std::string::npos;
  const SwitchParameters p = read_parameters(parameters, branch);
  if (branch) return switch_for_vetv(rm, p.key, p.start_ny, p.end, p.split_name);
  return switch_for_node(rm, p.key, p.start_ny, p.sel_vetv, p.split_name);
}

std::string switch_for_vetv(RastrModel& rm, const std::string& key, std::int64_t start_ny, const std::string& end,
                            const std::string& split_name) {
  const std::vector<std::string> parts = text::split(key, ",");
  if (parts.size() < 2) throw ValueError(fmt::format("Ошибка формата ключа ветви {}: ожидается ip,iq или ip,iq,np", key));
  // A two-part key means parallel number 0: "12,15" becomes 12,15,0.
  BranchKey current{text::parse_int(parts[0]), text::parse_int(parts[1]),
                    parts.size() == 3 ? text::parse_int(parts[2]) : 0};
  RastrTable branches = rm.tb->vetv();
  const long index = branches.index_by_sel(fmt::format("ip={}&iq={}&np={}", current.ip, current.iq, current.np));
  // The display name is read before any edit and serves both ends.
  const std::string branch_name =
      branch_display_name(branches.cols()("dname").z(index), branches.cols()("name").z(index));

  std::string report = fmt::format("Для {} [{}] добавлены выключатели", branch_name, key);
  RastrTable nodes = rm.tb->node();
  NextFreeNode free_numbers = rm.tb->next_free_node(start_ny);
  ShortKeyTables keys(rm);
  for (const std::string_view side : std::array<std::string_view, 2>{"ip", "iq"}) {
    // This is a substring test: "ip, iq" matches both sides, "iq" only the second, and a text with
    // neither adds no switch.
    if (end.find(side) == std::string::npos) continue;
    const std::int64_t end_node = side == "ip" ? current.ip : current.iq;
    const std::int64_t new_node = free_numbers.next();
    const long at = nodes.index_by_sel(fmt::format("ny={}", end_node));
    const Columns& columns = nodes.cols();
    const std::string end_name = cut_name(as_text(columns("name").z(at)), split_name);
    const std::string name = fmt::format("{} со стороны {}", branch_name, end_name);
    // The new node takes the nominal voltage and area numbers of the end node it stands beside.
    nodes.add_row({{"ny", new_node},
                   {"name", name},
                   {"uhom", columns("uhom").z(at)},
                   {"na", columns("na").z(at)},
                   {"npa", columns("npa").z(at)}});
    BranchKey moved = current;
    (side == "ip" ? moved.ip : moved.iq) = new_node;
    keys.edit_key(fmt::format("{},{},{}", current.ip, current.iq, current.np),
                  fmt::format("{},{},{}", moved.ip, moved.iq, moved.np));
    // The second side must start from the key left by the first. For 1,2,0 with new nodes 101 and
    // 102, the edits are 1,2,0 to 101,2,0 and then 101,2,0 to 101,102,0; the new branches are
    // 1-101 and 2-102. Without this step the second edit would use the outdated key 1,2,0.
    current = moved;
    branches.add_row({{"dname", name}, {"ip", end_node}, {"iq", new_node}});
    report += fmt::format(" {},{}", end_node, new_node);
  }
  return report;
}

std::string switch_for_node(RastrModel& rm, const std::string& key, std::int64_t start_ny, const std::string& sel_vetv,
                            const std::string& split_name) {
  std::string report = fmt::format("Добавлены выключатели в цепи ветвей примыкающих к узлу {}:\n", key);
  std::string selection = fmt::format("(ip={0}|iq={0})", key);
  // The brackets keep an "or" in the caller's filter from widening the selection beyond this node:
  // "(ip=5|iq=5)&(np=0|np=1)".
  if (!text::strip(sel_vetv).empty()) selection += "&(" + sel_vetv + ")";
  // The rows are read once before the edits, so the switch branches added at this node during the
  // loop are not processed in turn.
  const Rows rows = rm.tb->vetv().get_array("ip,iq,np,name,dname", selection);
  if (rows.empty()) return fmt::format("Ветви примыкающие к узлу {} по выборке {} не найдены", key, sel_vetv);
  const std::int64_t node = text::parse_int(key);
  for (const Row& row : rows) {
    const std::int64_t ip = as_int(row[0]);
    report += fmt::format(" {} [{},{},{}]\n", branch_display_name(row[4], row[3]), ip, as_int(row[1]), as_int(row[2]));
    // Only the end at this node gets a switch: for node 5, branch 3,5,0 is handled with "iq". Each
    // call starts again from the same start_ny, so nodes added for earlier branches must already
    // count as taken.
    switch_for_vetv(rm, fmt::format("{},{},{}", ip, as_int(row[1]), as_int(row[2])), start_ny, ip == node ? "ip" : "iq",
                    split_name);
  }
  return report + ".";
}

}  // namespace velto::rastr
