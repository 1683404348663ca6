/*
 * Turns the results of a fault calculation held in the model into resistances, currents and branch
 * records. Values come from the first row of nonsym and from the vetv rows that touch the node,
 * and are picked by position in the requested field list. Branch currents are turned to one
 * direction and unnamed branches get a name. A PhaseKZ object takes its copy in the constructor,
 * so it must be built after its own calculation and before the next one overwrites the tables.
 */
#include "domain/tkz/asymmetry.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "core/error/error.h"
#include "core/text/strings.h"
#include "core/value/value.h"
#include "domain/tkz/node_kz.h"
#include "domain/tkz/resistance.h"
#include "infrastructure/rastr/rastr_model.h"

namespace velto::tkz {
namespace {

// Row 0 of nonsym for a list of fields.
Row nonsym_row(rastr::RastrModel& model, const std::string& fields) {
  const Rows rows = (*model.tb)("nonsym").get_array(fields, "");
  // Without this check front() would be called on an empty list.
  if (rows.empty()) throw ValueError("Таблица nonsym пуста");
  return rows.front();
}

// Connections without a name of their own get one made of their ends' names ("Узел N" for a node without a
// name), with the circuit number where another connection has the same ends: otherwise every unnamed
// connection of a node would be one row of the connection tables.
void name_unnamed(rastr::RastrModel& model, std::vector<BranchKZ>& branches) {
  std::map<std::pair<std::int64_t, std::int64_t>, int> circuits;
  std::string ends;
  for (const BranchKZ& b : branches) {
    // The ends are put in ascending order, so 3-7 and 7-3 count as the same pair; named branches
    // are counted too.
    ++circuits[std::minmax(b.ip, b.iq)];
    if (b.name.empty()) ends += (ends.empty() ? "" : "|") + ("(ny=" + std::to_string(b.ip) + ")|(ny=" + std::to_string(b.iq) + ")");
  }
  // With all branches named, the node table is not read.
  if (ends.empty()) return;
  std::map<std::int64_t, std::string> names;
  for (const Row& r : model.tb->node().get_array("ny,name,dname", ends)) {
    std::string name(text::strip(is_empty(r[2]) ? std::string() : as_text(r[2])));
    // dname is preferred, and name is used only when dname is blank.
    if (name.empty()) name = text::strip(is_empty(r[1]) ? std::string() : as_text(r[1]));
    names[as_int(r[0])] = name;
  }
  const auto node_name = [&](std::int64_t ny) {
    const auto found = names.find(ny);
    return found != names.end() && !found->second.empty() ? found->second : "Узел " + std::to_string(ny);
  };
  for (BranchKZ& b : branches) {
    if (!b.name.empty()) continue;
    b.name = node_name(b.ip) + " - " + node_name(b.iq);
    // Two unnamed branches between A and B with np 1 and 2 become "A - B (1)" and "A - B (2)"; a
    // single one stays "A - B". An unnamed branch also gets its number when its parallel one has a
    // name.
    if (circuits[std::minmax(b.ip, b.iq)] > 1) b.name += " (" + std::to_string(b.np) + ")";
  }
}

}  // namespace

Resistance Asymmetry::read_resistance(rastr::RastrModel& model) {
  // The field order must match the arguments of make_resistance.
  const Row r = nonsym_row(model, "r1,x1,r2,x2,r0,x0");
  return make_resistance(as_double(r[0]), as_double(r[1]), as_double(r[2]), as_double(r[3]), as_double(r[4]),
                         as_double(r[5]));
}

Currents Asymmetry::read_currents(rastr::RastrModel& model) {
  const Row r = nonsym_row(model, "i1,di1,i2,di2,i0,di0");
  Currents c;
  c.i1 = as_double(r[0]);
  c.di1 = as_double(r[1]);
  c.i2 = as_double(r[2]);
  c.di2 = as_double(r[3]);
  c.i0 = as_double(r[4]);
  c.di0 = as_double(r[5]);
  return c;
}

std::vector<BranchKZ> Asymmetry::read_branches(rastr::RastrModel& model, const NodeKZ& node) {
  const std::string n = std::to_string(node.ny);
  const Rows rows = model.tb->vetv().get_array(
      "ip,iq,np,name,T_kz,ia_ip,dia_ip,i1_ip,di1_ip,i2_ip,di2_ip,i0_ip,di0_ip,"
      "ia_iq,dia_iq,i1_iq,di1_iq,i2_iq,di2_iq,i0_iq,di0_iq",
      "(ip=" + n + ")|(iq=" + n + ")");
  std::vector<BranchKZ> branches;
  branches.reserve(rows.size());
  for (const Row& r : rows) {
    BranchKZ b;
    b.ip = as_int(r[0]);
    b.iq = as_int(r[1]);
    b.np = as_int(r[2]);
    b.name = std::string(text::strip(as_text(r[3])));
    const double t = as_double(r[4]);
    // A zero T_kz stands for no value of the branch's own, and the node's time is used.
    b.time_kz = t != 0 ? t : node.time_kz;
    b.uhom = node.uhom;
    const bool at_start = b.ip == node.ny;
    // ny_beginning is the fault node whichever way the branch is stored, and ny_end the far one.
    b.ny_beginning = at_start ? b.ip : b.iq;
    b.ny_end = at_start ? b.iq : b.ip;
    // ia, dia, i1, di1, i2, di2, i0, di0 of the fault-node end; at ip they flow away from the fault.
    const std::size_t first = at_start ? 5 : 13;
    // The _ip group starts at field 5 and the _iq group at 13, so a change to the field list must
    // move these offsets. An ia_ip of -2.5 becomes 2.5 here, while an ia_iq of 2.5 stays; dia,
    // di1, di2 and di0 are taken unchanged.
    const double sign = at_start ? -1.0 : 1.0;
    auto& c = b.currents;
    c.ia = sign * as_double(r[first]);
    c.dia = as_double(r[first + 1]);
    c.i1 = sign * as_double(r[first + 2]);
    c.di1 = as_double(r[first + 3]);
    c.i2 = sign * as_double(r[first + 4]);
    c.di2 = as_double(r[first + 5]);
    c.i0 = sign * as_double(r[first + 6]);
    c.di0 = as_double(r[first + 7]);
    branches.push_back(std::move(b));
  }
  // Naming waits for the full list, because parallel branches can only be counted over all of
  // them.
  name_unnamed(model, branches);
  return branches;
}

// The node is kept by reference and must outlive this object.
PhaseKZ::PhaseKZ(rastr::RastrModel& model, NodeKZ& node)
    : node_instance(node), currents(read_currents(model)), branches(read_branches(model, node)) {}

std::pair<std::vector<std::pair<BranchKey, double>>, std::vector<std::pair<BranchKey, double>>>
PhaseKZ::get_tkz_branches_for_graphics() const {
  std::pair<std::vector<std::pair<BranchKey, double>>, std::vector<std::pair<BranchKey, double>>> out;
  for (const auto& b : branches) {
    auto& side = b.ip == node_instance.ny ? out.first : out.second;
    // The magnitude drops the direction that read_branches put into the sign.
    side.emplace_back(b.key(), std::abs(b.currents.ia));
  }
  return out;
}

// The base constructor has read everything by now, so the revision works on filled currents and
// branches.
OnePhaseKZ::OnePhaseKZ(rastr::RastrModel& model, NodeKZ& node) : PhaseKZ(model, node) { revise(); }

void OnePhaseKZ::revise() {
  if (node_instance.has_1f_kz()) return;
  // tkz_sum is 3·i0 and becomes 0 with it, as do the branch magnitudes for the graphics; i1, i2
  // and the branches' own i0 keep the values read.
  currents.i0 = 0.0;
  for (auto& b : branches) b.currents.ia = 0.0;
}

ThreePhaseKZ::ThreePhaseKZ(rastr::RastrModel& model, NodeKZ& node) : PhaseKZ(model, node) {}

}  // namespace velto::tkz
