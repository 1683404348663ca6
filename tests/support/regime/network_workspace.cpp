/*
 * Puts a network description into an engine workspace. fill_workspace starts a new file from a
 * template and then loads one table after another, each as rows plus a comma-separated column
 * list; workspace_of wraps this for a newly created workspace. Values are matched to columns by
 * position, so a row initializer and its column string must change together.
 */
#include "support/regime/network_workspace.h"

#include "core/error/error.h"
#include "core/text/path_text.h"
#include "engine/calculations/engine_calculations.h"
#include "engine/schema/schema_catalog.h"
#include "support/temp_dir.h"

#include <fmt/format.h>

#include <set>

namespace velto::test {

namespace {

// These two fix the type a Value holds, whatever numeric type the network field has, and keep the
// long rows below readable.
Value i(std::int64_t v) { return Value{v}; }
Value r(double v) { return Value{v}; }

}  // namespace

// A kind without a template spec throws ValueError. The path is built under the source tree and
// not checked for existence here.
std::string rastr_template(const std::string& kind) {
  const auto* spec = engine::find_template_spec(kind);
  if (!spec) throw ValueError("нет шаблона " + kind);
  return text::path_text(source_root() / "resources" / "rastr_templates" / text::to_path(spec->name));
}

void fill_workspace(engine::IRastr& workspace, const engine::Network& network, double tolerance_mva,
                    const std::string& kind) {
  using engine::LoadMode;
  // Comes before any table is loaded, since the template supplies the tables filled below.
  workspace.new_file(rastr_template(kind));
  auto& tables = workspace.tables();

  Rows nodes;
  nodes.reserve(network.nodes.size());
  // A set, so each area gets one row however many nodes share it: areas 2, 1, 2 give rows 1 and 2,
  // in ascending order.
  std::set<std::int64_t> areas;
  for (const auto& n : network.nodes) {
    // sta is inverted against in_service: 0 means on and 1 off.
    nodes.push_back({i(n.number), Value(fmt::format("Узел {}", n.number)), i(n.tip), i(n.in_service ? 0 : 1),
                     r(n.nominal_kv), r(n.load_mw), r(n.load_mvar), r(n.gen_mw), r(n.gen_mvar), r(n.setpoint_kv),
                     r(n.qmin), r(n.qmax), r(n.shunt_g_us), r(n.shunt_b_us), i(n.load_characteristic), i(n.area),
                     i(n.territory), i(n.load_group), r(n.voltage_kv), r(n.angle_deg)});
    areas.insert(n.area);
  }
  tables.item("node")->read_safe_array(
      LoadMode::Load, "ny,name,tip,sta,uhom,pn,qn,pg,qg,vzd,qmin,qmax,gsh,bsh,nsx,na,npa,nga,vras,delta", nodes);

  Rows branches;
  branches.reserve(network.branches.size());
  // Unlike nodes and generators, a branch already stores its state in the sta coding, so it is
  // passed on unchanged.
  for (const auto& b : network.branches)
    branches.push_back({i(b.from), i(b.to), i(b.parallel), i(b.state), r(b.r_ohm), r(b.x_ohm), r(b.g_us), r(b.b_us),
                        r(b.ratio), r(b.ratio_im), i(b.area), i(b.territory), i(b.load_group)});
  tables.item("vetv")->read_safe_array(LoadMode::Load, "ip,iq,np,sta,r,x,g,b,ktr,kti,na,npa,nga", branches);

  Rows generators;
  for (const auto& g : network.generators)
    generators.push_back({i(g.number), i(g.node), i(g.in_service ? 0 : 1), r(g.p_mw), r(g.pmin_mw), r(g.pmax_mw),
                          r(g.qmin_mvar), r(g.qmax_mvar), r(g.q_mvar)});
  tables.item("Generator")->read_safe_array(LoadMode::Load, "Num,Node,sta,P,Pmin,Pmax,Qmin,Qmax,Q", generators);

  Rows area_rows;
  // The network has no area table of its own, so the rows and their names are made from the
  // numbers found on the nodes.
  for (const auto na : areas) area_rows.push_back({i(na), Value(fmt::format("Район {}", na))});
  tables.item("area")->read_safe_array(LoadMode::Load, "na,name", area_rows);

  // A single settings row: the caller's tolerance goes to neb_p and it_max is fixed at 100.
  tables.item("com_regim")->read_safe_array(LoadMode::Load, "neb_p,it_max", {{r(tolerance_mva), i(100)}});
}

// The workspace is owned by the pointer from the start, so it is released if filling throws. The
// template kind is left at its default, rg2.
std::unique_ptr<engine::Workspace> workspace_of(const engine::Network& network, double tolerance_mva) {
  auto ws = std::make_unique<engine::Workspace>(engine::engine_calculations());
  fill_workspace(*ws, network, tolerance_mva);
  return ws;
}

}  // namespace velto::test
