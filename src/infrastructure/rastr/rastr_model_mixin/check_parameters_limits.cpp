// Nominal voltages, voltage limits, generator outputs and references to curve tables.

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "core/error/error.h"
#include "core/table/framed_table.h"
#include "core/text/number_text.h"
#include "core/text/repr.h"
#include "core/text/strings.h"
#include "infrastructure/config/data_energy/constants.h"
#include "infrastructure/config/data_energy/voltage_limits.h"
#include "infrastructure/rastr/rastr_model.h"
#include "infrastructure/rastr/rastr_model_mixin/check_parameters.h"

namespace velto::rastr {
namespace {

// Reads one numeric column into a set, so that repeated numbers collapse and later reference
// checks are single lookups.
std::unordered_set<std::int64_t> numbers_of(RastrTable table, const std::string& column,
                                            const std::string& selection = "") {
  std::unordered_set<std::int64_t> numbers;
  for (const Row& row : table.get_array(column, selection)) numbers.insert(as_int(row[0]));
  return numbers;
}

double nearest_nominal_voltage(double uhom) {
  double best = 0;
  double best_distance = std::numeric_limits<double>::infinity();
  for (const int u : ENERGY_CONSTANTS.u_nom()) {
    const double distance = std::abs(uhom - u);
    if (distance < best_distance) {  // strict: a tie keeps the earlier, lower class
      best = u;
      best_distance = distance;
    }
  }
  return best;
}

// The comparison is exact and the series holds whole numbers, so 110.5 is off the series whatever
// its classes are.
bool in_series(double uhom) {
  const auto series = ENERGY_CONSTANTS.u_nom();
  return std::any_of(series.begin(), series.end(), [&](int u) { return uhom == u; });
}

std::string two_decimals(const Value& value) { return text::format_fixed(as_double(value), 2); }

}  // namespace

std::string CheckParameters::operator()(RastrModel& rm, bool edit, const std::string& flags,
                                        const std::string& selection) const {
  std::string report;
  // One part after the other: a correction changes what the next part reads.
  if (flags.find('v') != std::string::npos) {
    report += search_unnecessary_vetv(rm, edit);
    report += frame_vetv_n_it(rm, selection);
  }
  // Runs after the branch part because deleting a branch with one missing end can leave its other
  // end without branches, and that node is then found here.
  if (flags.find('n') != std::string::npos) {
    report += search_unnecessary_node(rm, edit);
    report += rated_voltage(rm, selection, edit);
    // Follows rated_voltage so that, with `edit`, the limits are compared with the corrected uhom
    // and not with the one just replaced.
    report += frame_voltage(rm, selection, edit);
  }
  if (flags.find('g') != std::string::npos) {
    // Comes last so that generators standing on nodes deleted above as branchless are found in the
    // same run. Like the other two searches it ignores `selection` and covers the whole table.
    report += search_unnecessary_gen(rm, edit);
    report += frame_gen(rm, selection, edit);
  }
  return report;
}

std::string CheckParameters::frame_vetv_n_it(RastrModel& rm, const std::string& selection) {
  // No value means no filter at all, while a present but empty set rejects every branch, so a
  // selection that matches no branch yields no findings.
  std::optional<std::unordered_set<std::string>> chosen;  // "ip,iq,np" of the branches of the selection
  if (!selection.empty()) {
    chosen.emplace();
    if (const auto frame = rm.tb->sel_vetv_from_sel_node(selection, true, "df"))
      for (const auto& row : *frame)
        chosen->insert(fmt::format("{},{},{}", as_int(row[0]), as_int(row[1]), as_int(row[2])));
  }
  RastrTable graphs = rm.tb->i_from_t();
  // An empty graph table ends the check without a report, even if branches carry graph numbers.
  if (graphs.size() == 0) return "";
  const auto graph_numbers = numbers_of(graphs, "Num", "");
  RastrTable branches = rm.tb->vetv();
  std::string report;
  for (const std::string field : {"n_it", "n_it_av"}) {
    Rows faulty;
    // Only positive numbers count as references. The field under test is appended last, which puts
    // it at index 4 after name, ip, iq and np.
    for (const Row& row : branches.get_array("name,ip,iq,np," + field, field + ">0")) {
      if (chosen && !chosen->count(fmt::format("{},{},{}", as_int(row[1]), as_int(row[2]), as_int(row[3])))) continue;
      if (!graph_numbers.count(as_int(row[4]))) faulty.push_back(row);
    }
    if (faulty.empty()) continue;
    report += fmt::format("В следующих ветвях номер {} отсутствует в таблице graphikIT!\n", field) +
              framed_table({"name", "ip", "iq", "np", field}, faulty) + "\n";
  }
  return report;
}

std::string CheckParameters::rated_voltage(RastrModel& rm, const std::string& selection, bool edit) {
  std::string report = fmt::format("Проверка номинальных напряжений узлов РМ по выборке {}.\n", selection);
  RastrTable nodes = rm.tb->node();
  const Rows rows = nodes.get_array("name,ny,uhom", selection);
  if (rows.empty())
    return report + (selection.empty() ? std::string("Таблица узлов пуста.\n")
                                       : fmt::format("По выборке «{}» узлы не найдены.\n", selection));
  Rows faulty;
  for (const Row& row : rows)
    if (!in_series(as_double(row[2]))) faulty.push_back(row);
  if (faulty.empty()) return report + "Ошибок не обнаружено.\n";
  if (!edit)
    return report + "Номинальные напряжения в узлах не соответствуют ряду номинальных напряжений:\n" +
           framed_table({"name", "ny", "uhom"}, faulty) + "\n";
  // Holds only the key and the new voltage for writing back; the names are needed for the report
  // alone.
  Rows update;
  for (Row& row : faulty) {
    const double snapped = nearest_nominal_voltage(as_double(row[2]));
    // The new value is appended and the old one kept at index 2, so the printed table shows both
    // side by side.
    row.push_back(snapped);
    update.push_back({row[1], snapped});
  }
  nodes.set_array("ny,uhom", update, 2);
  return report + "Номинальные напряжения исправлены в следующих узлах РМ: \n" +
         framed_table({"name", "ny", "uhom", "uhom_new"}, faulty) + "\n";
}

// The rows are read once and serve all three limits. That holds with `edit` too, since each pass
// writes only its own limit field and uhom stays as it was read.
std::string CheckParameters::frame_voltage(RastrModel& rm, const std::string& selection, bool edit) {
  RastrTable nodes = rm.tb->node();
  const Rows rows = nodes.get_array("name,ny,uhom,umax,umin,umin_av", selection);
  std::string report;
  struct Limit {
    const char* field;
    std::size_t column;
    bool upper;  // an upper limit is faulty below uhom, a lower one above it
  };
  for (const Limit limit : {Limit{"umax", 3, true}, Limit{"umin", 4, false}, Limit{"umin_av", 5, false}}) {
    Rows faulty;
    Rows zeroed;
    for (const Row& row : rows) {
      const double value = as_double(row[limit.column]);
      const double uhom = as_double(row[2]);
      // A limit of zero or less counts as not set, and a limit equal to uhom is accepted. With
      // uhom 110, umax 105 is faulty and umax 110 passes, while umin 115 is faulty and umin 100
      // passes.
      if (value <= 0 || (limit.upper ? value >= uhom : value <= uhom)) continue;
      faulty.push_back({row[0], row[1], row[2], row[limit.column]});
      // Collected by node number, so that exactly the reported rows are zeroed and the other nodes
      // keep their limits.
      zeroed.push_back({row[1], 0.0});
    }
    if (faulty.empty()) continue;
    report += fmt::format("Неверное значение {}: \n", limit.field) +
              framed_table({"name", "ny", "uhom", limit.field}, faulty) + "\n";
    if (edit) {
      report += "Обнулено.\n";
      nodes.set_array(std::string("ny,") + limit.field, zeroed, 2);
    }
  }
  return report;
}

std::string CheckParameters::frame_gen(RastrModel& rm, const std::string& selection, bool edit) {
  RastrTable generators = rm.tb->gen();
  Rows rows = generators.get_array("Num,Node,Name,Pmin,Pmax,P,NumPQ", "");
  if (!selection.empty()) {
    // The selection is written for the node table, so it is first turned into node numbers and the
    // generators are then filtered by their Node.
    const auto nodes = numbers_of(rm.tb->node(), "ny", selection);
    std::erase_if(rows, [&](const Row& row) { return !nodes.count(as_int(row[1])); });
  }
  if (rows.empty()) return "";
  const auto diagrams = numbers_of(rm.tb->gen_pq(), "Num", "");
  std::string report;
  for (const Row& row : rows) {
    const std::int64_t num = as_int(row[0]);
    const std::string prefix = fmt::format("Генератор: {}, Num={} ,Node={}, ", as_text(row[2]), num, as_int(row[1]));
    const double pmin = as_double(row[3]);
    const double pmax = as_double(row[4]);
    const double p = as_double(row[5]);
    // A zero Pmin means no lower limit. With Pmin=50 and P=40 the generator is reported, and
    // `edit` sets Pmin to 0 while P stays 40.
    if (pmin != 0 && pmin > p) {
      report += prefix + fmt::format(" P={} < Pmin={}", two_decimals(row[5]), two_decimals(row[3]));
      if (edit) {
        report += ". Значение Pmin обнулено";
        generators.set_value_by_sel(fmt::format("Num={}", num), "Pmin", 0.0);
      }
      report += "\n";
    }
    // Tested independently of Pmin, so one generator can give two lines: Pmin=50, Pmax=30 and P=40
    // break both limits. The values come from the rows read at the start, so zeroing Pmin above
    // does not influence this test.
    if (pmax != 0 && pmax < p) {
      report += prefix + fmt::format(" P={} > Pmax={}", two_decimals(row[5]), two_decimals(row[4]));
      if (edit) {
        report += ". Значение Pmax обнулено";
        generators.set_value_by_sel(fmt::format("Num={}", num), "Pmax", 0.0);
      }
      report += "\n";
    }
    // Zero means that no diagram is assigned. A missing diagram is only reported, with `edit` as
    // well, and if the diagram table is empty every non-zero number is reported.
    const std::int64_t num_pq = as_int(row[6]);
    if (num_pq != 0 && !diagrams.count(num_pq))
      report += prefix + fmt::format(" NumPQ={} не найден в таблице PQ-диаграммы (graphik2)\n", num_pq);
  }
  return report;
}

std::string CheckParameters::voltage_fix_frame(RastrModel& rm, const std::string& selection, const std::string& fields) {
  // The order is binding: entry i belongs to column 2 + i of the rows read below and to entry i of
  // `formulas`. A change to one of the three lists must be made in all of them.
  static const std::vector<std::string> limits = {"umax", "umax_av", "umin", "umin_av"};
  std::vector<std::string> named;
  for (const std::string& piece : text::split(fields, ",")) {
    const std::string name(text::strip(piece));
    // Unknown names are skipped and repeats dropped as long as one known field remains:
    // "umax,foo,umax" gives just umax. The names must match exactly after trimming.
    if (std::find(limits.begin(), limits.end(), name) != limits.end() &&
        std::find(named.begin(), named.end(), name) == named.end())
      named.push_back(name);
  }
  if (named.empty())
    throw ValueError(fmt::format("Не заданы поля допустимых напряжений «{}»: ожидаются umax, umax_av, umin, umin_av.",
                                 fields));
  RastrTable nodes = rm.tb->node();
  Rows rows = nodes.get_array("ny,uhom,umax,umax_av,umin,umin_av", selection);
  using Formula = double (*)(double);
  const Formula formulas[] = {calc_umax, calc_umax_av, calc_umin, calc_umin_av};
  for (Row& row : rows) {
    const double uhom = as_double(row[1]);
    for (std::size_t i = 0; i < limits.size(); ++i) {
      if (std::find(named.begin(), named.end(), limits[i]) == named.end()) continue;
      // Only a limit of exactly 0 is filled; any other value is kept. For i = 2 the field is umin,
      // read from row[4] and computed by calc_umin from the node's uhom.
      if (as_double(row[2 + i]) == 0) row[2 + i] = formulas[i](uhom);
    }
  }
  // Every selected row is written back with all four limits, so fields that were not named or not
  // zero return with the value they were read with.
  nodes.set_array("ny,uhom,umax,umax_av,umin,umin_av", rows, 2);
  return fmt::format("Заполнены поля {} таблицы node.", text::list_text(named));
}

}  // namespace velto::rastr
