/*
 * Runs short-circuit calculations on a model and keeps their results per node.
 * ensure_tkz_calculated initialises the calculation once, lists the nodes of a selection through
 * init_node and passes the new ones to calc_node, which sets up one task after another with
 * calc_kz and lets the result objects read the model after each. Every calculation ends in
 * calculate_tkz, which turns a bad answer into an exception. The tasks share the single table
 * nonsym, so a result has to be read before the next task is set. set_for_graphics repeats the
 * calculation for the stored nodes and writes their texts into the model.
 */
#include "domain/tkz/rastr_model_tkz.h"

#include "core/error/error.h"
#include "core/log/log.h"
#include "core/text/strings.h"
#include "domain/tkz/asymmetry.h"
#include "infrastructure/rastr/rastr_model_gost.h"
#include "infrastructure/ui/dialogs.h"

namespace velto::rastr {
namespace {

const auto& rastr_model_tkz_logger() {
  static const auto log = velto::log::get("velto.infrastructure.rastr.rastr_model_tkz");
  return log;
}

Value whole(std::int64_t v) { return Value{v}; }

}  // namespace

// A linear search that answers null for an unknown number. The container keeps ownership; the
// pointer survives later add calls, because a growing vector moves the unique_ptrs and not the
// nodes.
tkz::NodeKZ* CalculatedNodes::find(std::int64_t ny) const {
  for (const auto& node : nodes_)
    if (node->ny == ny) return node.get();
  return nullptr;
}

void CalculatedNodes::add(std::unique_ptr<tkz::NodeKZ> node) { nodes_.push_back(std::move(node)); }

// The factory makes the base class hold a NameGostRM, which the static_cast in both nm() accessors
// relies on.
RastrModelTKZ::RastrModelTKZ(const std::filesystem::path& path, bool new_file)
    : RastrModel(path, new_file, [](const std::filesystem::path& p) { return std::make_unique<NameGostRM>(p); }) {}

RowMapping RastrModelTKZ::get_info_file() const { return gost_model_row(nm(), id, std::nullopt); }

std::vector<double> RastrModelTKZ::calculate_tkz(const std::string& parameter_calc, const TkzCallArgs& a) {
  // The copy lets the mode be set without touching the caller's arguments; it leaves out txt,
  // which serves only the error text.
  engine::NonsymmShuntArgs call = a;
  call.param = parameter_calc;
  auto answer = rastr->nonsymm_shunt(call);
  // The empty check comes first, since front() on an empty vector is undefined.
  if (answer.empty() || answer.front() <= 0)
    throw ValueError("Произошла ошибка в расчете calculate_tkz " + parameter_calc + " " + a.txt);
  return answer;
}

void RastrModelTKZ::calc_kz(KZType type_kz, std::int64_t ny_kz, std::int64_t num, std::int64_t num_ns) {
  auto nonsym = (*tb)("nonsym");
  // Shrinking to 0 before growing to 1 discards the rows of the former task, so row 0 is a new
  // one.
  nonsym.set_size(0);
  nonsym.set_size(1);
  const auto cols = nonsym.table().cols();
  cols->item("Num")->set_z(0, whole(num));
  cols->item("NumNS")->set_z(0, whole(num_ns));
  cols->item("Type")->set_z(0, whole(static_cast<std::int64_t>(type_kz)));
  cols->item("p1")->set_z(0, whole(ny_kz));
  TkzCallArgs args;
  // The call must carry the same number as the Num cell of the row above.
  args.n_num = static_cast<double>(num);
  args.txt = "КЗ в узле " + std::to_string(ny_kz);
  calculate_tkz("a", args);
}

std::vector<std::unique_ptr<tkz::NodeKZ>> RastrModelTKZ::init_node(const std::string& selection) {
  (*tb)("nonsym").set_size(0);
  TkzCallArgs empty_task;
  empty_task.txt = "с пустой таблицей nonsym";
  calculate_tkz("a", empty_task);
  // The cells are read by position: the order of these eleven fields must match r[0] to r[10] and
  // the NodeKZ constructor.
  const Rows rows = tb->node().get_array("ny,vras1,vras1L,delta1,name,dname,uhom,na,npa,nga,T_kz", selection);
  std::vector<std::unique_ptr<tkz::NodeKZ>> nodes;
  nodes.reserve(rows.size());
  for (const Row& r : rows)
    nodes.push_back(std::make_unique<tkz::NodeKZ>(as_int(r[0]), as_double(r[1]), as_double(r[2]), as_double(r[3]),
                                                  as_text(r[4]), as_text(r[5]), as_double(r[6]), as_int(r[7]),
                                                  as_int(r[8]), as_int(r[9]), as_double(r[10])));
  return nodes;
}

// Each result is read directly after its own task, since the next calc_kz replaces the row in
// nonsym. The resistance is stored first, so it is already in the node when the fault objects are
// built from it. Calculating a node again overwrites its earlier results.
tkz::NodeKZ& RastrModelTKZ::calc_node(tkz::NodeKZ& node) {
  calc_kz(KZType::SHUNT, node.ny);
  try {
    node.resistance = tkz::Shunt::read_resistance(*this);
  } catch (const std::exception& e) {
    throw ValueError("Ошибка при расчёте сопротивления шунта в узле " + node.name + " [" + std::to_string(node.ny) +
                     "]: " + e.what());
  }
  calc_kz(KZType::ONE_PHASE, node.ny);
  node.all_asymmetry[KZType::ONE_PHASE] = std::make_unique<tkz::OnePhaseKZ>(*this, node);
  calc_kz(KZType::THREE_PHASE, node.ny);
  node.all_asymmetry[KZType::THREE_PHASE] = std::make_unique<tkz::ThreePhaseKZ>(*this, node);
  return node;
}

std::set<std::int64_t> RastrModelTKZ::ensure_tkz_calculated(const std::string& selection_in_node) {
  if (text::strip(selection_in_node).empty()) {
    Dialogs::dialog_ok("Ошибка", "Не указана выборка для расчета ТКЗ");
    return {};
  }
  // Bracketed, so that "na=1 | na=2" leaves out the switched-off nodes of both areas.
  const std::string selection = "(" + selection_in_node + ")&sta=0";
  if (!tkz_initialized) {
    TkzCallArgs init;
    init.rd = init.re_shnt = init.im_shnt = init.n_num = -1000;
    init.txt = "Инициализация расчета ТКЗ";
    calculate_tkz("i", init);
    // Set only after the call succeeded: if it throws, the next request initialises again.
    tkz_initialized = true;
  }
  if (!all_node) all_node.emplace();
  auto nodes = init_node(selection);
  std::set<std::int64_t> numbers;
  std::vector<std::unique_ptr<tkz::NodeKZ>> fresh;
  for (auto& node : nodes) {
    numbers.insert(node->ny);
    // Moving leaves a null pointer in nodes, so its elements must not be used after this loop; its
    // size still counts the whole selection for the log.
    if (!all_node->find(node->ny)) fresh.push_back(std::move(node));
  }
  if (fresh.empty()) {
    VLOG_INFO(rastr_model_tkz_logger(), "По выборке {} найдено узлов: {}, все уже рассчитаны.", selection, nodes.size());
    return numbers;
  }
  VLOG_INFO(rastr_model_tkz_logger(), "По выборке {} найдено узлов: {}, новых для расчёта: {}.", selection, nodes.size(), fresh.size());
  for (auto& node : fresh) {
    calc_node(*node);
    // A node is stored only once calculated. If one throws, those before it stay and the rest
    // count as new next time.
    all_node->add(std::move(node));
  }
  return numbers;
}

void RastrModelTKZ::set_for_graphics() {
  if (!all_node || all_node->empty()) return;
  // Rows are collected over all nodes and written once per field; a branch is keyed by ip, iq and
  // np, and its text goes to the field of the start or the end side.
  Rows node_rows, start_rows, end_rows;
  for (const auto& node : all_node->nodes()) {
    calc_node(*node);
    node_rows.push_back({whole(node->ny), Value(node->get_tkz_node_for_graphics())});
    const auto [starts, ends] = node->get_tkz_vetv_for_graphics();
    for (const auto& b : starts) start_rows.push_back({whole(b.ip), whole(b.iq), whole(b.np), Value(b.text)});
    for (const auto& b : ends) end_rows.push_back({whole(b.ip), whole(b.iq), whole(b.np), Value(b.text)});
  }
  if (!node_rows.empty()) tb->node().set_array("ny,tkz_3i1f", node_rows, 2);
  if (!start_rows.empty()) tb->vetv().set_array("ip,iq,np,tkz_3i1f_ip", start_rows, 2);
  if (!end_rows.empty()) tb->vetv().set_array("ip,iq,np,tkz_3i1f_iq", end_rows, 2);
}

}  // namespace velto::rastr
