/*
 * Finds tables by name in the engine's collection and makes edits that span several of them. Each
 * lookup wraps the engine's table in a new RastrTable, but the selection lives in the engine, so
 * an edit here also changes what other users of that table see as selected. The edits follow node
 * numbers: ny of a node is matched with ip and iq of branches and with Node of generators.
 */
#include "infrastructure/rastr/rastr_tables.h"

#include <array>

#include <fmt/format.h>

#include "core/error/error.h"
#include "core/log/log.h"
#include "core/text/strings.h"

namespace velto::rastr {

RastrTable RastrTables::operator()(const std::string& name_table) const {
  const std::string name = check_name_table(name_table);
  return RastrTable(rastr_->tables().item(name), *rastr_);
}

std::string RastrTables::check_name_table(const std::string& name, bool error) const {
  std::string trimmed(text::strip(name));
  if (error && rastr_->tables().find(trimmed) < 0)
    throw ValueError(fmt::format("В РМ отсутствует таблица {}", trimmed));
  return trimmed;
}

// The name is looked up as given, without the trimming that check_name_table does.
int RastrTables::find(const std::string& table_name, bool err) const {
  const int index = rastr_->tables().find(table_name);
  if (index < 0 && err) throw ValueError(fmt::format("Таблица {} не найдена", table_name));
  return index;
}

std::vector<std::string> RastrTables::names() const {
  std::vector<std::string> out;
  const int n = size();
  for (int i = 0; i < n; ++i) out.push_back(rastr_->tables().item(i)->name());
  return out;
}

std::string RastrTables::str() const { return fmt::format("RastrTables: {} таблиц(ы)", size()); }

// An operator anywhere in the text is enough: "ny>5" counts as a formula and "ny=5" does not, but
// the text "-5" does because of its minus. A value that is not text gives false.
bool RastrTables::value_is_formula(const Value& value) {
  // The operators of links and formulas; a bare "=" is none.
  static constexpr std::array<std::string_view, 18> kOperators{"*",   "^", "+", "(", ")",  "|",  "/",  "-",  "==",
                                                               "!=",  "&", "not", ">", "<", "<=", "=<", ">=", "=>"};
  const auto* text = std::get_if<std::string>(&value);
  if (!text) return false;
  for (const auto op : kOperators)
    if (text->find(op) != std::string::npos) return true;
  return false;
}

// Numbers handed out are not added to used_; moving next_ past each one is what prevents repeats.
// With 1, 2 and 4 used and a start of 1, the calls give 3, 5, 6. The first call selects all node
// rows, and nodes added after it are not noticed.
std::int64_t NextFreeNode::next() {
  if (!used_) {
    used_.emplace();
    for (const Row& row : node_.get_array("ny", "")) used_->insert(velto::as_int(row[0]));
  }
  while (used_->count(next_)) ++next_;
  return next_++;
}

std::optional<DataTable> RastrTablesFunPlus::sel_vetv_from_sel_node(const std::string& sel_node, bool two_ends,
                                                                    const std::string& re_sel_or_df) const {
  const bool mark = re_sel_or_df != "df";
  std::unordered_set<std::int64_t> nodes;
  for (const Row& row : node().get_array("ny", sel_node)) nodes.insert(velto::as_int(row[0]));
  RastrTable branches = vetv();
  Rows chosen;
  Rows marked;
  for (const Row& row : branches.get_array("ip,iq,np", "")) {
    const std::int64_t ip = velto::as_int(row[0]);
    const std::int64_t iq = velto::as_int(row[1]);
    const std::int64_t np = velto::as_int(row[2]);
    const bool at_ip = nodes.count(ip) > 0;
    const bool at_iq = nodes.count(iq) > 0;
    // With nodes 1 and 2 selected, branch 1-2 passes either way, while branch 2-3 passes only when
    // one end is enough.
    if (!(two_ends ? (at_ip && at_iq) : (at_ip || at_iq))) continue;
    chosen.push_back({ip, iq, np});
    if (mark) marked.push_back({ip, iq, np, std::int64_t{1}});
  }
  if (mark) {
    // Only the chosen branches are sent, so sel is not cleared in the others.
    branches.set_array("ip,iq,np,sel", marked, 2);
    return std::nullopt;
  }
  return DataTable::from_rows({"ip", "iq", "np"}, {ColumnType::Int, ColumnType::Int, ColumnType::Int}, chosen);
}

std::string RastrTablesFunPlus::del_node_everywhere(const std::string& selection) const {
  RastrTable nodes = node();
  std::vector<std::int64_t> numbers;
  // The numbers must be collected before del_row removes the nodes, because the branch and
  // generator selections below are built from them.
  for (const Row& row : nodes.get_array("ny", selection)) numbers.push_back(velto::as_int(row[0]));
  std::vector<std::string> texts{nodes.del_row(selection)};
  RastrTable branches = vetv();
  RastrTable generators = gen();
  for (const std::int64_t ny : numbers) {
    // For node 7 this selects "ip=7|iq=7". A branch between two deleted nodes goes with the first
    // of them, so the texts count it once.
    texts.push_back(branches.del_row(fmt::format("ip={0}|iq={0}", ny)));
    texts.push_back(generators.del_row(fmt::format("Node={}", ny)));
  }
  return text::join(texts, "\n");
}

void RastrTablesFunPlus::shn(const std::string& choice) const {
  VLOG_INFO(velto::log::get("velto.infrastructure.rastr"),
            "\tДобавлены зависимости СХН в таблицу узлы (uhom>100 nsx=1, uhom<100 nsx=2)");
  // A choice of "na=1" gives "na=1&uhom>100" and "na=1&uhom<100". Nodes with uhom of exactly 100
  // match neither and keep their nsx.
  const std::string prefix = choice.empty() ? "" : choice + "&";
  RastrTable nodes = node();
  nodes.calc_sel(prefix + "uhom>100", "nsx", std::int64_t{1});
  nodes.calc_sel(prefix + "uhom<100", "nsx", std::int64_t{2});
}

void RastrTablesFunPlus::sta_node_with_branches(const Value& ny, std::int64_t sta) const {
  // The number test comes before as_double, so a text is not converted here.
  const bool missing = velto::is_empty(ny) || (velto::is_number(ny) && velto::as_double(ny) == 0);
  if (missing) throw ValueError("Ошибка в задании ny=" + (velto::is_empty(ny) ? std::string("None") : velto::as_text(ny)));
  const std::string n = velto::as_text(ny);
  node().calc_sel("ny=" + n, "sta", sta);
  vetv().calc_sel(fmt::format("ip={0}|iq={0}", n), "sta", sta);
}

}  // namespace velto::rastr
