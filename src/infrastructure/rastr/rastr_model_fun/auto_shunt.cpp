/*
 * Finds reactive compensation devices among the model's nodes and switches them to bring a
 * controlled voltage back inside its set points. The builder reads candidate nodes, works out each
 * device's limits and control node, and creates a reactor or capacitor object through the
 * registry. Switching then runs the devices in the order found, each acting on the regime the
 * previous one left. A device makes one switching, recalculates the regime, and reverses itself if
 * the result diverged or overshot the opposite limit. Devices must be collected before switching
 * is called, and the model must outlive them.
 */
#include "infrastructure/rastr/rastr_model_fun/auto_shunt.h"

#include <fmt/format.h>

#include "core/error/error.h"
#include "core/log/log.h"
#include "core/text/number_parse.h"
#include "core/text/number_text.h"
#include "core/text/strings.h"
#include "infrastructure/rastr/rastr_model.h"
#include "infrastructure/rastr/rastr_model_fun/model_rows.h"

namespace velto::rastr {
namespace {

auto auto_shunt_logger() { return velto::log::get("velto.infrastructure.rastr.skrm"); }

// One decimal, a blank where a plus sign would stand.
std::string one_decimal(double value) {
  const std::string text = text::format_fixed(value, 1);
  return text.front() == '-' ? text : " " + text;
}

// Drops spaces and tabs, so "110 - 120; 5" and "110-120;5" are read alike.
std::string without_blanks(const std::string& text) {
  std::string out;
  for (const char c : text)
    if (c != ' ' && c != '\t') out += c;
  return out;
}

// Pieces between the separators, empty ones included.
std::vector<std::string_view> pieces(std::string_view text, char separator) {
  std::vector<std::string_view> out;
  std::size_t start = 0;
  for (;;) {
    const std::size_t at = text.find(separator, start);
    out.push_back(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
    if (at == std::string_view::npos) return out;
    start = at + 1;
  }
}

// Gives both device classes one function signature, so that their constructors can sit in the same
// registry.
template <class T>
std::unique_ptr<SKRM> make(RastrModel& rm, std::int64_t ny, std::string name_node, std::int64_t adjacency,
                           std::int64_t control, double umin, double umax) {
  return std::make_unique<T>(rm, ny, std::move(name_node), adjacency, control, umin, umax);
}

}  // namespace

SKRM::SKRM(RastrModel& rm, std::int64_t ny, std::string name_node, std::int64_t ny_adjacency, std::int64_t ny_control,
           double umin_setpoint, double umax_setpoint)
    : ny(ny),
      name_node(std::move(name_node)),
      ny_adjacency(ny_adjacency),
      ny_control(ny_control),
      umin_setpoint(umin_setpoint),
      umax_setpoint(umax_setpoint),
      rm_(&rm) {
  RastrTable nodes = rm.tb->node();
  index = nodes.index_by_sel(fmt::format("ny={}", ny));
  index_control = nodes.index_by_sel(fmt::format("ny={}", ny_control));
}

// An empty field reads as 0, which run takes to mean that there is no voltage to regulate by.
double SKRM::get_vras() const {
  const Value v = rm_->tb->node().cols()("vras").z(index_control);
  return is_empty(v) ? 0.0 : as_double(v);
}

bool SKRM::state_disabled() const { return as_int(rm_->tb->node().cols()("sta").z(index)) != 0; }

std::string SKRM::text() const { return fmt::format("{} в узле {} [{}]", name(), name_node, ny); }

std::string SKRM::long_text() const {
  return fmt::format("{} ({} - {}; {})", text(), one_decimal(umin_setpoint), one_decimal(umax_setpoint), ny_control);
}

// The limits themselves count as acceptable, as both comparisons are strict. The can_u checks skip
// a device already in the needed state: with limits 110 to 120 and 108 measured, a reactor in
// service is switched off, while one already off is left alone.
std::string SKRM::run() {
  const double voltage = get_vras();
  if (voltage == 0) return "";
  if (voltage < umin_setpoint && can_u_up()) return action_below_setpoint(voltage);
  if (voltage > umax_setpoint && can_u_down()) return action_up_setpoint(voltage);
  return "";
}

// A switching whose regime diverges is undone at once, so that later devices see a solved state.
std::string SKRM::action_below_setpoint(double old_voltage) {
  const Switched done = action_u_up();
  if (!done.converged) {
    action_u_down();
    return done.text + ": режим не сошелся, переключение отменено.";
  }
  const double voltage = get_vras();
  // Overshooting the other limit would only trade one violation for another, so the switching is
  // reversed and nothing reported. With limits 110 to 120, a move from 108 to 121 is taken back.
  if (voltage > umax_setpoint) {
    action_u_down();
    return "";
  }
  return fmt::format("{}, напряжение изменилось с {} до {} кВ.", done.text, one_decimal(old_voltage),
                     one_decimal(voltage));
}

std::string SKRM::action_up_setpoint(double old_voltage) {
  const Switched done = action_u_down();
  if (!done.converged) {
    action_u_up();
    return done.text + ": режим не сошелся, переключение отменено.";
  }
  const double voltage = get_vras();
  // The mirror case: a switching meant to lower the voltage is taken back when it falls under the
  // lower limit.
  if (voltage < umin_setpoint) {
    action_u_up();
    return "";
  }
  return fmt::format("{}, напряжение изменилось с {} до {} кВ.", done.text, text::float_repr(old_voltage),
                     text::float_repr(voltage));
}

SKRM::Switched SKRM::disable() {
  rm_->tb->node().cols()("sta").set_z(index, Value{std::int64_t{1}});
  // The regime is recalculated after the state change so that the next get_vras reads the voltage
  // of the new state.
  const bool converged = rm_->rgm(class_name());
  return {"Отключение " + text(), converged};
}

SKRM::Switched SKRM::enable() {
  // Works by node number and not by row index, unlike disable, which writes only the node's own
  // state field.
  rm_->tb->sta_node_with_branches(Value{ny}, 0);
  const bool converged = rm_->rgm(class_name());
  return {"Включение " + text(), converged};
}

// The keys must match the kinds chosen in auto_shunt_rec, since its lookup with at throws on an
// unknown one.
const std::map<std::string, SKRMFactory>& set_ku() {
  static const std::map<std::string, SKRMFactory> registry{{"ШР", &make<SHR>}, {"БСК", &make<BSK>}};
  return registry;
}

// Parts may come in either order, and one with a dash is taken as limits: "110-120;5" gives 110,
// 120, 5, and "5" alone gives 0, 0, 5. An empty part is refused, so a trailing semicolon is an
// error, and so is a negative number, because its dash splits it into an empty first bound.
std::tuple<double, double, std::int64_t> BuilderKU::recognize(const std::string& auto_bsh) {
  const std::string task = without_blanks(auto_bsh);
  double umin = 0, umax = 0;
  std::int64_t control = 0;
  if (task.empty()) return {umin, umax, control};
  const auto refuse = [&] { return ValueError(fmt::format("Ошибка в задании изменения состояния СКРМ {}", task)); };
  for (const std::string_view part : pieces(task, ';')) {
    if (part.find('-') != std::string_view::npos) {
      const auto bounds = pieces(part, '-');
      const auto low = bounds.size() == 2 ? text::try_parse_double(bounds[0]) : std::nullopt;
      const auto high = bounds.size() == 2 ? text::try_parse_double(bounds[1]) : std::nullopt;
      if (!low || !high || bounds[0].empty() || bounds[1].empty()) throw refuse();
      umin = *low;
      umax = *high;
    } else {
      const auto node = part.empty() ? std::nullopt : text::try_parse_int(part);
      if (!node) throw refuse();
      control = *node;
    }
  }
  return {umin, umax, control};
}

std::pair<double, double> BuilderKU::default_u_max_min(double uhom) {
  // For 330 the limits are 323.4 and 346.5; for 110 they are 104.5 and 125.4.
  if (uhom > 300) return {0.98 * uhom, 1.05 * uhom};
  return {0.95 * uhom, 1.14 * uhom};
}

void BuilderKU::auto_shunt_rec(RastrModel& model, const std::string& caller_selection, bool only_auto_bsh) {
  rm = &model;
  if (!work) return;
  const std::string node_selection =
      text::strip(caller_selection).empty() ? selection : selection + "&" + caller_selection;
  // Values are read back by position below, so the column order here and the row indexes must
  // change together.
  const Rows rows = model.tb->node().get_array("ny,name,dname,bsh,uhom," + AutoBsh, node_selection);
  RastrTable branches = model.tb->vetv();
  for (const Row& row : rows) {
    const std::int64_t ny = as_int(row[0]);
    const std::string task = without_blanks(as_text(row[5]));
    if (task.empty() && only_auto_bsh) continue;
    const Rows joined = branches.get_array("ip,iq", fmt::format("ip={0}|iq={0}", ny));
    // The far end of the single branch becomes the adjacent node; with no branch or several there
    // is no such unique node, and the row is skipped.
    if (joined.size() != 1) continue;
    const std::int64_t ip = as_int(joined[0][0]);
    const std::int64_t adjacency = ip == ny ? as_int(joined[0][1]) : ip;
    auto [umin, umax, control] = recognize(task);
    // Zero limits mean that the task gave none, so a task naming only a control node still gets
    // limits from the nominal voltage.
    if (umin == 0 && umax == 0) std::tie(umin, umax) = default_u_max_min(is_empty(row[4]) ? 0.0 : as_double(row[4]));
    // The sign of the shunt picks the class: positive is a reactor, anything else a capacitor
    // bank.
    const std::string kind = as_double(row[3]) > 0 ? "ШР" : "БСК";
    all_KU.push_back(set_ku().at(kind)(model, ny, branch_display_name(row[2], row[1]), adjacency,
                                       control != 0 ? control : adjacency, umin, umax));
    VLOG_INFO(auto_shunt_logger(), "Найдено СКРМ: {}", all_KU.back()->long_text());
  }
}

std::string BuilderKU::switching() {
  if (!work || all_KU.empty()) return "";
  std::vector<std::string> texts;
  for (const auto& device : all_KU) texts.push_back(device->run());
  return text::join(texts, " ");
}

}  // namespace velto::rastr
