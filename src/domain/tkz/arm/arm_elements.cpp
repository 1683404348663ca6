/*
 * Compares the branches and generators of an Excel export with a model, writes the branches the
 * model lacks into it and logs what differs. Each sheet is brought to internal column names, split
 * by kind, and each part is handed to the element object of that kind. Branch ends are found
 * through the nodes' arm_num text, and the branch itself by its two node numbers and np. The model
 * is read again for each sheet and kind, so branches added by one step are visible to the next.
 * Generators are compared by their number alone.
 */
#include "domain/tkz/arm/arm_elements.h"

#include <fmt/format.h>

#include <cmath>
#include <map>
#include <optional>
#include <tuple>

#include "core/log/log.h"
#include "core/text/number_parse.h"
#include "core/text/number_text.h"
#include "core/text/strings.h"
#include "domain/tkz/equipment/equipment_data_loader.h"
#include "infrastructure/rastr/rastr_model.h"
#include "infrastructure/rastr/rastr_model_fun/branch_key.h"
#include "infrastructure/rastr/rastr_table.h"
#include "infrastructure/rastr/rastr_tables.h"

namespace velto::tkz {
namespace {

const auto& arm_elements_logger() {
  static const auto log = velto::log::get("velto.domain.tkz.arm");
  return log;
}

// The export's columns under the names the comparison uses.
const std::vector<std::pair<std::string, std::string>> kExportColumns{
    {"Узел1", "start"}, {"Узел2", "end"},  {"R1", "r"},          {"X1", "x"},          {"R0", "r0"},
    {"X0", "x0"},       {"Пар..", "np"},   {"Фаза;L", "Delta"},  {"Тип", "kind"},      {"E;k1;b1(c)", "first"},
    {"k0;B0(c)", "second"}};

// Text is trimmed and parsed; a cell that is neither a number nor readable text gives no value,
// which callers turn into 0 or carry on as absent.
std::optional<double> number(const Value& value) {
  if (is_number(value)) return as_double(value);
  if (is_text(value)) return text::try_parse_double(text::strip(std::get<std::string>(value)));
  return std::nullopt;
}

// A whole double loses its fraction, so a cell read as 12.0 gives "12" and can equal a node's
// arm_num text, or the "0" that rows_of_kind tests for. 12.5 and text cells go through as_text.
std::string designation(const Value& value) {
  if (is_double(value) && std::get<double>(value) == std::trunc(std::get<double>(value)))
    return std::to_string(static_cast<std::int64_t>(std::get<double>(value)));
  return std::string(text::strip(as_text(value)));
}

// An empty member means the cell held no readable number; the comparison keeps that apart from 0.
struct Params {
  std::optional<double> r, x, b, r0, x0, b0, ktr;
};

// ip and iq stay empty when no node carries the designation; start and end keep the text for the
// log.
struct ArmBranch {
  std::string start, end;
  std::optional<std::int64_t> ip, iq;
  std::int64_t np = 0;
  Params params;
};

struct ModelBranch {
  std::string name;
  Params params;
};

using rastr::BranchKey;

double rounded_to(double value, int digits) { return text::round_half_even(value, digits); }

// Two absent values are equal, while an absent and a present one differ, even if the latter is 0.
// With one digit 0.96 and 1.04 both give 1.0 and are equal; 1.04 and 1.06 give 1.0 and 1.1 and
// differ.
bool equal_rounded(const std::optional<double>& a, const std::optional<double>& b, int digits) {
  if (!a || !b) return !a && !b;
  return rounded_to(*a, digits) == rounded_to(*b, digits);
}

std::string shown_number(const std::optional<double>& value) { return value ? text::float_repr(*value) : std::string("None"); }

// One list drives both the comparison and the log text, so its order is the order of the
// parameters in the message.
const std::vector<std::pair<const char*, std::optional<double> Params::*>> kParams{
    {"r", &Params::r},   {"x", &Params::x},   {"b", &Params::b},     {"r0", &Params::r0},
    {"x0", &Params::x0}, {"b0", &Params::b0}, {"ktr", &Params::ktr}};

bool differs(const Params& arm, const Params& model) {
  for (const auto& [column, member] : kParams) {
    // ktr is compared to two digits because ratios lie close together: 0.96 and 0.98 would both
    // round to 1.0 with one.
    if (!equal_rounded(arm.*member, model.*member, std::string_view(column) == "ktr" ? 2 : 1)) return true;
  }
  return false;
}

std::map<std::string, std::int64_t> nodes_by_designation(rastr::RastrModel& rm) {
  std::map<std::string, std::int64_t> nodes;
  for (const Row& row : rm.tb->node().get_array("ny,arm_num", std::string())) {
    const std::string arm(text::strip(as_text(row[1])));
    // emplace keeps the first node when several share a designation; nodes without one are left
    // out, so an empty export cell finds nothing.
    if (!arm.empty()) nodes.emplace(arm, as_int(row[0]));
  }
  return nodes;
}

std::map<BranchKey, ModelBranch> model_branches(rastr::RastrModel& rm) {
  std::map<BranchKey, ModelBranch> branches;
  for (const Row& row : rm.tb->vetv().get_array("ip,iq,np,r,x,b,r0,x0,b0,name,ktr", std::string())) {
    Params p{number(row[3]), number(row[4]), number(row[5]), number(row[6]), number(row[7]), number(row[8]),
             number(row[10])};
    if (p.ktr && *p.ktr == 1.0) p.ktr = 0.0;  // a line's ratio of 1 reads as no transformer
    // The key is directional, ip before iq; a later row with the same ip, iq and np replaces the
    // earlier one.
    branches[{as_int(row[0]), as_int(row[1]), as_int(row[2])}] = {as_text(row[9]), p};
  }
  return branches;
}

std::vector<ArmBranch> export_branches(rastr::RastrModel& rm, const DataTable& table) {
  const auto nodes = nodes_by_designation(rm);
  const auto lookup = [&](const std::string& d) -> std::optional<std::int64_t> {
    const auto it = nodes.find(d);
    return it == nodes.end() ? std::nullopt : std::optional<std::int64_t>(it->second);
  };
  std::vector<ArmBranch> out;
  for (const RowView& row : table) {
    ArmBranch branch;
    branch.start = designation(row[ColumnKey("start")]);
    branch.end = designation(row[ColumnKey("end")]);
    branch.ip = lookup(branch.start);
    branch.iq = lookup(branch.end);
    // A missing or unreadable np counts as 0, and a fraction is cut off.
    branch.np = static_cast<std::int64_t>(number(row[ColumnKey("np")]).value_or(0));
    const auto value = [&](const char* column) { return number(row[ColumnKey(column)]); };
    branch.params = {value("r"), value("x"), value("b"), value("r0"), value("x0"), value("b0"), value("ktr")};
    // The workstation writes susceptances with the other sign.
    if (branch.params.b) branch.params.b = 0.0 - *branch.params.b;
    // Subtracting from 0.0 keeps a zero positive, where a unary minus would turn it into -0.0.
    if (branch.params.b0) branch.params.b0 = 0.0 - *branch.params.b0;
    out.push_back(std::move(branch));
  }
  return out;
}

// The kind's rows with the kind-dependent values in their own columns.
DataTable rows_of_kind(const DataTable& all, int kind) {
  // The order of the keys must match the cells of the row built below, which are also set by
  // position: 4 is b, 5 is b0, 10 is ktr, 11 is ktr0 and 12 is E.
  std::vector<ColumnKey> keys{ColumnKey("start"), ColumnKey("end"), ColumnKey("r"),  ColumnKey("x"),
                              ColumnKey("b"),     ColumnKey("b0"),  ColumnKey("r0"), ColumnKey("x0"),
                              ColumnKey("np"),    ColumnKey("Delta"), ColumnKey("ktr"), ColumnKey("ktr0"),
                              ColumnKey("E")};
  Rows rows;
  for (const RowView& row : all) {
    const auto k = number(row[ColumnKey("kind")]);
    // Rows without a readable kind are dropped, and the kind is cut to a whole number, so 5.0
    // matches 5.
    if (!k || static_cast<int>(*k) != kind) continue;
    const std::string start = designation(row[ColumnKey("start")]), end = designation(row[ColumnKey("end")]);
    // For these kinds a row with an end "0" is left out; kinds 3, 4 and 5 keep such rows.
    if ((kind == 0 || kind == 1 || kind == 101) && (start == "0" || end == "0")) continue;
    const auto first = number(row[ColumnKey("first")]), second = number(row[ColumnKey("second")]);
    // A ratio of 4 becomes 0.25; a missing or zero one becomes 0 instead of dividing by zero. The
    // 0 agrees with model_branches, where a ratio of 1 is also read as 0.
    const auto inverse = [](const std::optional<double>& v) { return v && *v != 0 ? Value(1.0 / *v) : Value(0.0); };
    const auto or_zero = [](const std::optional<double>& v) { return Value(v.value_or(0.0)); };
    Row out{Value(start), Value(end), row[ColumnKey("r")], row[ColumnKey("x")], Value(0.0), Value(0.0),
            row[ColumnKey("r0")], row[ColumnKey("x0")], row[ColumnKey("np")], row[ColumnKey("Delta")], Value(0.0),
            Value(0.0), Value(0.0)};
    // The two shared columns mean something different for each kind: susceptances for 5, ratios to
    // invert for 3, and for 4 only the first is used, as E. Other kinds keep the zeros set above.
    if (kind == 5) out[4] = or_zero(first), out[5] = or_zero(second);
    if (kind == 3) out[10] = inverse(first), out[11] = inverse(second);
    if (kind == 4) out[12] = or_zero(first);
    rows.push_back(std::move(out));
  }
  return DataTable::from_rows(keys, rows);
}

DataTable renamed_export(const DataTable& sheet) {
  DataTable table = sheet;
  for (const auto& [from, to] : kExportColumns) {
    if (table.contains(ColumnKey(from))) {
      table.rename_column(ColumnKey(from), ColumnKey(to));
    } else {
      // A column the sheet lacks is added with empty cells, so that later lookups by key find it
      // and number() gives no value.
      table.add_column(ColumnKey(to), Column::from_values(std::vector<Value>(table.row_count())));
    }
  }
  return table;
}

}  // namespace

// Each export branch ends in one of four ways: it agrees and is passed over, its parameters differ
// and are logged, an end is unknown and is logged, or it is collected for adding. Parameters of
// branches already in the model are not overwritten.
void VetvElement::check_and_add_to_rm(rastr::RastrModel& rm, const DataTable& table) const {
  arm_elements_logger()->info("\nАнализ: {}\n", name());
  const auto model = model_branches(rm);
  Rows added;
  std::vector<std::string> unknown_ends, mismatches;
  for (const ArmBranch& branch : export_branches(rm, table)) {
    // The check of both ends comes first because the key dereferences them.
    const auto found = branch.ip && branch.iq ? model.find({*branch.ip, *branch.iq, branch.np}) : model.end();
    if (found == model.end()) {
      // An end no model node carries would give a branch without that end.
      if (!branch.ip || !branch.iq) {
        // Only one end is named: the start when it is unknown, even if the other is unknown too.
        unknown_ends.push_back(fmt::format("Ветвь {} - {} (np={}): узел {} отсутствует в РМ", branch.start, branch.end,
                                           branch.np, !branch.ip ? branch.start : branch.end));
        continue;
      }
      const Params& p = branch.params;
      const bool no_zero_sequence = p.r0.value_or(0) == 0 && p.x0.value_or(0) == 0;
      // sta0 is set for a branch with r or x above zero but neither r0 nor x0. For example r=0.5,
      // x=2, r0=x0=0 gives 1, while a branch with all four at zero, or with x0=6, gives 0.
      const bool sta0 = no_zero_sequence && (p.r.value_or(0) > 0 || p.x.value_or(0) > 0);
      // The cells follow the column list given to set_array below, so both must change together;
      // the 1 before the last cell is sel.
      added.push_back({Value(*branch.ip), Value(*branch.iq), Value(branch.np), Value(p.r.value_or(0)),
                       Value(p.x.value_or(0)), Value(p.b.value_or(0)), Value(p.r0.value_or(0)), Value(p.x0.value_or(0)),
                       Value(p.b0.value_or(0)), Value(p.ktr.value_or(0)), Value(std::int64_t{1}),
                       Value(std::int64_t{sta0 ? 1 : 0})});
      continue;
    }
    if (!differs(branch.params, found->second.params)) continue;
    std::vector<std::string> parts;
    for (const auto& [column, member] : kParams) {
      if (!equal_rounded(branch.params.*member, found->second.params.*member, 1))
        parts.push_back(fmt::format("{}: АРМ={}, РМ={}", column, shown_number(branch.params.*member),
                                    shown_number(found->second.params.*member)));
    }
    mismatches.push_back(fmt::format("Несоответствие параметров для ветви (ip={}, iq={}, np={}): {}", *branch.ip,
                                     *branch.iq, branch.np, text::join(parts, "; ")));
  }
  if (!added.empty()) {
    std::vector<std::string> lines;
    for (const Row& row : added) {
      std::vector<std::string> cells;
      for (const Value& cell : row) cells.push_back(as_text(cell));
      lines.push_back(text::join(cells, " "));
    }
    arm_elements_logger()->info("\nДобавление новых ветвей из АРМ-СРЗА ({} шт): \n{}", added.size(), text::join(lines, "\n"));
    // New rows are written in one call after the loop, so the branches compared above are those
    // the model had on entry.
    rm.tb->vetv().set_array("ip,iq,np,r,x,b,r0,x0,b0,ktr,sel,sta0", added, 0);
  }
  if (!unknown_ends.empty()) arm_elements_logger()->warn("{}\n{}", name(), text::join(unknown_ends, "\n"));
  if (!mismatches.empty()) arm_elements_logger()->warn("{}\n{}", name(), text::join(mismatches, "\n"));
}

// The rows themselves are not compared: only their number is set against the model's generators
// with a non-zero E, where a missing E counts as zero.
void GenElement::check_and_add_to_rm(rastr::RastrModel& rm, const DataTable& table) const {
  arm_elements_logger()->info("\nАнализ: {}\n", name());
  std::size_t with_emf = 0;
  for (const Row& row : rm.tb->gen().get_array("Num,Node,r,x,r0,x0,E,Delta", std::string()))
    with_emf += number(row[6]).value_or(0) != 0;
  if (with_emf != table.row_count()) {
    arm_elements_logger()->warn(" Внимание! Количество генераторов в АРМ-СРЗА {}, в РМ с ненулевым E {}.", table.row_count(),
                   with_emf);
  }
  // The deletion runs whether or not the counts agree, and what it returns goes to the log.
  arm_elements_logger()->warn("{}", rm.tb->gen().del_row("E=0"));
}

void add_elements_from_arm(rastr::RastrModel& rm, const std::string& path_excel, const std::string& sheets) {
  // The order of this list is the order of processing within a sheet, and rows whose kind is not
  // listed reach no element.
  const std::vector<std::pair<int, std::shared_ptr<BaseElement>>> kinds{
      {5, std::make_shared<LineBsh>()}, {3, std::make_shared<Trans>()},     {0, std::make_shared<LineNotBsh>()},
      {1, std::make_shared<Switch>()},  {101, std::make_shared<SwitchOff>()}, {4, std::make_shared<GenElement>()}};
  for (const auto& [sheet, raw] : EquipmentDataLoader::read_active_sheets(path_excel, sheets)) {
    const DataTable table = renamed_export(raw);
    for (const auto& [kind, element] : kinds) element->check_and_add_to_rm(rm, rows_of_kind(table, kind));
  }
}

}  // namespace velto::tkz
