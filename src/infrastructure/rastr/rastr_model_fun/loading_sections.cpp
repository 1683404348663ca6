/*
 * Drives the flow of one section to a target by repeated correction. The base class reads the
 * target, computes the node sensitivities dr_p once, checks that the marked elements can influence
 * the flow, and then loops: measure the deviation, let the subclass change the model, recalculate
 * the regime. One subclass scales the load of the marked nodes by a common factor; the other
 * shares the change among generators and generator nodes according to their reserves. The
 * sensitivities must be written to the node table before preparation, because the generation
 * objects read them when they are constructed.
 */
#include "infrastructure/rastr/rastr_model_fun/loading_sections.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include <fmt/format.h>

#include "core/error/error.h"
#include "core/log/log.h"
#include "core/text/number_parse.h"
#include "core/text/number_text.h"
#include "core/text/strings.h"
#include "infrastructure/rastr/rastr_model.h"

namespace velto::rastr {
namespace {

auto loading_sections_logger() { return velto::log::get("velto.infrastructure.rastr.section"); }

std::string two_decimals(double value) { return text::format_fixed(value, 2); }

// An empty cell or empty text counts as 0; other values go through as_double.
double number_or_zero(const Value& v) { return is_empty(v) || (is_text(v) && as_text(v).empty()) ? 0.0 : as_double(v); }

// Returns a reference into the dictionary, so the dictionary must outlive its use. With duplicate
// names the first one wins.
const std::string& required(const ParameterDict& parameters, const std::string& name) {
  const auto found = std::find_if(parameters.begin(), parameters.end(), [&](const auto& p) { return p.first == name; });
  if (found == parameters.end())
    throw ValueError(fmt::format("Загрузка сечения: не задан параметр {}.", name));
  return found->second;
}

}  // namespace

// Only the method is trimmed here; the section number and the target are trimmed where they are
// parsed.
bool loading_section(RastrModel& rm, const ParameterDict& parameters) {
  const std::string ns = required(parameters, "ns");
  const std::string p_new = required(parameters, "p_new");
  const std::string method(text::strip(required(parameters, "method")));
  if (method == "pn") return LoadingSectionPN(rm, ns).loading_section(p_new);
  if (method == "pg") return LoadingSectionPG(rm, ns).loading_section(p_new);
  throw ValueError(fmt::format("Не верно выбран метод загрузки сечения: {}", method));
}

LoadingSectionBase::LoadingSectionBase(RastrModel& model, const std::string& ns_text)
    : rm(&model), ns(text::parse_int(text::strip(ns_text))) {
  if (rm->tb->find("sechen") < 0) throw ValueError("Не загружен файл *.sch для команды загрузка сечения");
  RastrTable sections = rm->tb->section();
  try {
    // The row index is kept for all later reads of the section, so rows of the sechen table must
    // not be added, removed or reordered while this object is in use.
    i_ns = sections.index_by_sel(fmt::format("ns={}", ns));
  } catch (const Error&) {
    rethrow_as(ValueError(fmt::format("Сечение ns={} отсутствует в файле сечений.", ns)));
  }
  name_ns = as_text(sections.cols()("name").z(i_ns));
}

double LoadingSectionBase::psech() const { return number_or_zero(rm->tb->section().cols()("psech").z(i_ns)); }

void LoadingSectionBase::init_p_new(const std::string& p_new_text) {
  const std::string text(text::strip(p_new_text));
  if (text == "pmax" || text == "pmin") {
    p_new = number_or_zero(rm->tb->section().cols()(text).z(i_ns));
    VLOG_INFO(loading_sections_logger(), "Заданная мощность сечения {}", text::float_repr(p_new));
  } else if (const auto number = text::try_parse_double(text)) {
    p_new = *number;
  } else {
    throw ValueError(fmt::format(
        "Заданная величина перетока мощности «{}» не распознана: укажите число или «pmax»/«pmin».", p_new_text));
  }
  // The target is never exactly zero; the shift of 0.001 MW is far below ACCURACY.
  if (p_new == 0) p_new = 0.001;
}

// The engine calls go in a fixed order: start, one sensiv_back with a 1 MW change for each line of
// the section, write, end. The dr_p values used by the rest of the class come from this run.
void LoadingSectionBase::calc_sensiv() {
  engine::IRastr& rastr = *rm->rastr;
  VLOG_INFO(loading_sections_logger(), "Формирование матрицы Якоби и её триангуляция");
  rastr.sensiv_start("");
  for (const Row& row : rm->tb->grline().get_array("ip,iq", fmt::format("ns={}", ns))) {
    const std::int64_t ip = as_int(row[0]);
    const std::int64_t iq = as_int(row[1]);
    rastr.sensiv_back(4, 1.0, static_cast<long>(ip), static_cast<long>(iq), 0);
    VLOG_INFO(loading_sections_logger(), " Изменение на 1 МВт мощности PL {}, {},{}", ip, iq, 0);
  }
  VLOG_INFO(loading_sections_logger(), "Расчёт реакции.");
  try {
    rastr.sensiv_write("");
  } catch (const std::exception&) {
    // The matrix is released on this path too, before the error is passed on as a RuntimeError.
    rastr.sensiv_end();
    rethrow_as(RuntimeError("Ошибка расчета реакции"));
  }
  VLOG_INFO(loading_sections_logger(), "Освобождает память и удаляет матрицу Якоби.");
  rastr.sensiv_end();
}

bool LoadingSectionBase::test_dr_p() {
  RastrTable nodes = rm->tb->node();
  const std::string selection = choice_node_add() + "!sta  & sel & (abs(dr_p)>0.01)";
  // Positive and negative sensitivities are summed apart so that they cannot cancel: +3 and -3
  // give a total of 6, not 0.
  const double total = std::abs(as_double(nodes.get_calc_by_fun("dr_p", selection + " & dr_p>0", "sum"))) +
                       std::abs(as_double(nodes.get_calc_by_fun("dr_p", selection + " & dr_p<0", "sum")));
  if (total < DR_P_SUM_MIN) {
    VLOG_ERROR(loading_sections_logger(), "Невозможно изменить переток мощности в сечении за счет отмеченных элементов.");
    return false;
  }
  return true;
}

// Returns true only when a pass finds the flow within ACCURACY of the target; failed
// sensitivities, an impossible change or an unbalanced regime end it with false. Changes already
// made to the model are not rolled back.
bool LoadingSectionBase::loading_section(const std::string& p_new_text) {
  init_p_new(p_new_text);
  calc_sensiv();
  if (!test_dr_p()) return false;
  preparation();
  VLOG_INFO(loading_sections_logger(), "Начальный переток мощности в сечении {}: {}.", name_ns, two_decimals(psech()));
  for (int pass = 1; pass < MAX_CYCLE; ++pass) {
    // Positive when the flow has to grow. It is measured anew in every pass because the response
    // to a change is not exactly linear.
    const double deviation = p_new - psech();
    if (std::abs(deviation) < ACCURACY) {
      // The iteration count is pass - 1, the number of changes made: a flow already on target in
      // pass 1 reports 0.
      VLOG_INFO(loading_sections_logger(), "\tЗаданная точность достигнута psech={}, отклонение {} МВт, количество итераций: {}.",
                two_decimals(psech()), two_decimals(deviation), pass - 1);
      return true;
    }
    VLOG_INFO(loading_sections_logger(), "Шаг {}: переток {} МВт, заданный {} МВт, отклонение {} МВт.", pass, two_decimals(psech()),
              two_decimals(p_new), two_decimals(deviation));
    if (!change_values_in_rm(deviation)) return false;
    if (!rm->rgm("Загрузка сечения")) {
      VLOG_INFO(loading_sections_logger(), "Заданная точность не достигнута. ");
      return false;
    }
  }
  VLOG_INFO(loading_sections_logger(), "Заданная точность не достигнута P={}, отклонение {}.", two_decimals(psech()),
            two_decimals(p_new - psech()));
  return false;
}

LoadingSectionPN::LoadingSectionPN(RastrModel& model, const std::string& ns) : LoadingSectionBase(model, ns) {
  VLOG_INFO(loading_sections_logger(), "Изменение перетока мощности в сечении {}. Изменение мощности нагрузки.", this->ns);
}

bool LoadingSectionPN::change_values_in_rm(double deviation) {
  RastrTable nodes = rm->tb->node();
  // The selection limits the two calc calls below to marked nodes in service.
  nodes.select(CHOICE_NODE);
  const double load = as_double(nodes.get_calc_by_fun("pn", CHOICE_NODE, "sum"));
  const double sensitivity = as_double(nodes.get_calc_by_fun("dr_p", CHOICE_NODE, "sum"));
  if (load == 0) {
    VLOG_ERROR(loading_sections_logger(), "Сумма нагрузки узлов равна 0");
    return false;
  }
  // More load lowers the injection, so with a positive sensitivity the load must fall for the flow
  // to rise. With load 200 and deviation 10 the factor is 190/200 = 0.95; with a negative
  // sensitivity it is 1 + (1 - 0.95) = 1.05. The reactive load gets the same factor, which keeps
  // each node's power factor.
  const double k = sensitivity >= 0 ? (load - deviation) / load : 1 + (1 - (load - deviation) / load);
  const std::string factor = text::float_repr(k);
  nodes.cols()("pn").calc(Value{"pn*(" + factor + ")"});
  nodes.cols()("qn").calc(Value{"qn*(" + factor + ")"});
  return true;
}

ObjectGeneration::ObjectGeneration(RastrModel& model, std::string table_name, std::string key_col,
                                   std::string power_col, std::int64_t key_value, long row)
    : rm(&model),
      table(std::move(table_name)),
      key_column(std::move(key_col)),
      power_column(std::move(power_col)),
      key(key_value),
      i(row) {}

std::string ObjectGeneration::selection() const { return fmt::format("{}={}", key_column, key); }

// Looks the node up by info.ny, so info must be filled before this call.
void ObjectGeneration::read_dr_p() {
  info.dr_p = number_or_zero(rm->rastr->calc("val", "node", "dr_p", fmt::format("ny={}", info.ny)));
}

// An element out of service counts as 0 MW with its full pg_max available upward. One in service
// with pg 70 and pg_max 100 has 30 up and 70 down. Called in every pass, since the previous one
// moved the power.
void ObjectGeneration::reserve_p() {
  sta = as_int(rm->rastr->calc("val", table, "sta", selection()));
  if (sta != 0) {
    pg = 0;
    reserve_p_up = info.pg_max;
    reserve_p_down = 0;
    return;
  }
  pg = number_or_zero(rm->rastr->calc("val", table, power_column, selection()));
  reserve_p_up = info.pg_max - pg;
  reserve_p_down = pg;
}

// Clamps to 0 and pg_max. A value strictly between 0 and pg_min is refused and the present power
// kept: with pg_min 40 and pg 50, a request for 30 returns 50, while a request for 0 is accepted.
double ObjectGeneration::_pg_correction(double pg_new) const {
  if (pg_new > info.pg_max) return info.pg_max;
  if (pg_new < 0) return 0;
  if (pg_new > 0 && pg_new < info.pg_min) return pg;
  return pg_new;
}

void ObjectGeneration::change_generation() {
  double change = 0;
  if (direction == "up") change = ratio * reserve_p_up;
  // Uses pg directly, which equals reserve_p_down for an element in service.
  if (direction == "down") change = -ratio * pg;
  if (direction.empty() || change == 0) return;
  const double pg_new = _pg_correction(pg + change);
  RastrTable rows = (*rm->tb)(table);
  // An element that was off is switched on only when it really receives power; a start refused by
  // pg_min leaves it off.
  if (pg_new != 0 && sta != 0) rows.cols()("sta").set_z(i, Value{std::int64_t{0}});
  rows.cols()(power_column).set_z(i, Value{pg_new});
}

Gen::Gen(RastrModel& model, std::int64_t num, long row) : ObjectGeneration(model, "Generator", "Num", "P", num, row) {
  const Rows rows = rm->tb->gen().get_array("Name,Pmin,Pmax,Num,Node", selection());
  // at(0) throws when no row has this number.
  const Row& r = rows.at(0);
  info = {as_text(r[0]), number_or_zero(r[1]), number_or_zero(r[2]), as_int(r[4]), 0.0};
  // Without an upper limit there is no reserve to compute, so the element is rejected at
  // construction.
  if (info.pg_max == 0) throw ValueError(fmt::format("В генераторе [{}] {} не задано поле [Pmax].", num, info.name));
  read_dr_p();
}

std::string Gen::text() const { return fmt::format("g={} {}", key, info.name); }

NodeGen::NodeGen(RastrModel& model, std::int64_t ny, long row) : ObjectGeneration(model, "node", "ny", "pg", ny, row) {
  const Rows rows = rm->tb->node().get_array("name,pg_min,pg_max,ny,dr_p", selection());
  const Row& r = rows.at(0);
  info = {as_text(r[0]), number_or_zero(r[1]), number_or_zero(r[2]), as_int(r[3]), number_or_zero(r[4])};
  if (info.pg_max == 0) throw ValueError(fmt::format("В узле [{}] {} не задано поле [pg_max].", ny, info.name));
  read_dr_p();
}

std::string NodeGen::text() const { return fmt::format("ny={} {}", key, info.name); }

LoadingSectionPG::LoadingSectionPG(RastrModel& model, const std::string& ns) : LoadingSectionBase(model, ns) {
  VLOG_INFO(loading_sections_logger(), "Изменение перетока мощности в сечении {}. Изменение мощности генерации.", this->ns);
}

// Collects the objects to move. A generator is taken when it is marked itself or stands at a
// marked node.
void LoadingSectionPG::preparation() {
  std::vector<std::int64_t> marked_nodes;
  for (const Row& row : rm->tb->node().get_array("ny", CHOICE_NODE)) marked_nodes.push_back(as_int(row[0]));
  const std::unordered_set<std::int64_t> marked(marked_nodes.begin(), marked_nodes.end());
  std::unordered_set<std::int64_t> with_generators;
  if (rm->tb->find("Generator") >= 0) {
    const Rows generators = rm->tb->gen().get_array("Node,Num,sel", "");
    for (const Row& row : generators) with_generators.insert(as_int(row[0]));
    // The table is read with an empty selection, that is whole, so the position in the result
    // serves as the row index for later writes.
    for (std::size_t index = 0; index < generators.size(); ++index) {
      const Row& row = generators[index];
      const bool taken = (!is_empty(row[2]) && as_int(row[2]) != 0) || marked.count(as_int(row[0])) > 0;
      if (taken) set_gen.push_back(std::make_unique<Gen>(*rm, as_int(row[1]), static_cast<long>(index)));
    }
  }
  RastrTable nodes = rm->tb->node();
  for (const std::int64_t ny : marked_nodes) {
    // A node that has generator rows is moved through them, never through its own pg as well.
    if (with_generators.count(ny)) continue;
    const long index = nodes.index_by_sel(fmt::format("ny={}", ny));
    set_gen.push_back(std::make_unique<NodeGen>(*rm, ny, index));
  }
}

// Splits the deviation between raising and lowering in proportion to the reserves. With up 60,
// down 40 and deviation 50, 20 MW are lowered and 30 raised, so both ratios are 0.5 and each
// object moves by half of its reserve.
bool LoadingSectionPG::change_values_in_rm(double deviation) {
  double up = 0, down = 0;
  for (const auto& object : set_gen) {
    object->reserve_p();
    // Clears the direction of the previous pass; an object with zero dr_p or no reserve then stays
    // still.
    object->direction.clear();
    // Equal signs mean that more generation at the node brings the flow closer to the target,
    // opposite signs that less does.
    const double sign = deviation * object->info.dr_p;
    if (sign > 0) {
      if (object->reserve_p_up != 0) {
        up += object->reserve_p_up;
        object->direction = "up";
      }
    } else if (sign < 0 && object->reserve_p_down != 0) {
      down += object->reserve_p_down;
      object->direction = "down";
    }
  }
  if (up + down == 0) {
    VLOG_ERROR(loading_sections_logger(), "Исчерпан резерв мощности.");
    return false;
  }
  // The caps keep the ratios at 1 or below: for deviation 200 with the same reserves, 40 is
  // lowered and 60 raised.
  const double lowered = std::min(std::abs(down / (up + down) * deviation), down);
  const double raised = std::min(std::abs(std::abs(deviation) - lowered), up);
  if (up + down < deviation) VLOG_INFO(loading_sections_logger(), "Генерации не хватает");
  const double ratio_up = up != 0 ? raised / up : 0.0;
  const double ratio_down = down != 0 ? lowered / down : 0.0;
  for (const auto& object : set_gen) {
    object->ratio = object->direction == "up" ? ratio_up : object->direction == "down" ? ratio_down : 0.0;
    object->change_generation();
  }
  return true;
}

}  // namespace velto::rastr
