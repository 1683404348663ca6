/*
 * Builds an in-memory network for the engine tests: the templates are opened first, then each
 * table is filled from a column list and rows whose values follow that list's order. The rows
 * refer to each other by number, as branches and generators do to nodes, so renumbering a node
 * means changing the other tables too.
 */
#include "engine/calculations/engine_calculations.h"
#include "support/engine_network.h"

#include "support/regime/network_workspace.h"

namespace velto::engine::test {

std::string template_path(const std::string& kind) { return velto::test::rastr_template(kind); }

std::unique_ptr<Workspace> make_network() {
  auto ws = std::make_unique<Workspace>(engine_calculations());
  ws->new_file(template_path("rg2"));
  ws->new_file(template_path("grf"));
  ws->new_file(template_path("sch"));
  auto& t = ws->tables();
  // These pick the stored type: r(220) is a double although its literal is an integer.
  auto i = [](std::int64_t v) { return Value{v}; };
  auto r = [](double v) { return Value{v}; };
  auto s = [](const char* v) { return Value{std::string(v)}; };
  // Nodes 5 and 6 name areas 11 and 12, which have no row here.
  t.item("area")->read_safe_array(LoadMode::Load, "na,name", {{i(1), s("Первый")}, {i(2), s("Второй")}});
  // Node 3 has vras 108 under its umin of 110, and node 6 has 10.5 over its umax_av of 10.4; nodes
  // 1 and 2 lie within their limits.
  t.item("node")->read_safe_array(
      LoadMode::Load, "ny,name,na,uhom,sta,tip,pn,qn,pg,qg,bsh,vras,umin,umax_av",
      {
          {i(1), s("Узел 1"), i(1), r(220), i(0), i(0), r(0), r(0), r(0), r(0), r(0), r(225), r(200), r(240)},
          {i(2), s("Узел 2"), i(1), r(220), i(0), i(2), r(10), r(5), r(50), r(-2), r(0), r(221), r(200), r(240)},
          {i(3), s("Узел 3"), i(2), r(110), i(0), i(1), r(0), r(0), r(0), r(0), r(0), r(108), r(110), r(0)},
          {i(4), s("Узел 4"), i(2), r(110), i(1), i(1), r(0), r(0), r(0), r(0), r(30), r(0), r(0), r(0)},
          {i(5), s("Узел 5"), i(11), r(10), i(0), i(1), r(0), r(0), r(0), r(0), r(-10), r(10.2), r(0), r(0)},
          {i(6), s("Узел 6"), i(12), r(10), i(0), i(2), r(5), r(1), r(20), r(0.05), r(0), r(10.5), r(0), r(10.4)},
      });
  // Only branch (2,3,0) exceeds its i_dop_r, and at one end: ie is 400 against 300, while ib is
  // 200.
  t.item("vetv")->read_safe_array(
      LoadMode::Load, "ip,iq,np,sta,sel,r,x,ktr,i_dop_r,ib,ie,pl_ip,ql_ip",
      {
          {i(1), i(2), i(0), i(0), i(0), r(1), r(10), r(0), r(500), r(100), r(120), r(40), r(-3)},
          {i(1), i(2), i(1), i(0), i(0), r(1), r(10), r(0), r(500), r(90), r(80), r(35), r(2)},
          {i(2), i(3), i(0), i(0), i(0), r(0.5), r(20), r(0.5), r(300), r(200), r(400), r(60), r(10)},
          {i(3), i(4), i(0), i(1), i(0), r(2), r(5), r(0), r(0), r(0), r(0), r(0), r(0)},
          {i(3), i(5), i(0), i(0), i(0), r(0), r(0), r(0), r(100), r(50), r(50), r(5), r(1)},
          {i(5), i(6), i(0), i(2), i(0), r(0.1), r(0.2), r(0), r(100), r(10), r(0), r(1), r(0)},
          {i(4), i(6), i(0), i(0), i(1), r(0.1), r(0.2), r(0), r(100), r(0), r(0), r(0), r(0)},
      });
  // P adds up to the pg of the nodes: 50 at node 2, and 12 + 8 = 20 at node 6, counting generator
  // 3 with its sta of 1.
  t.item("Generator")->read_safe_array(LoadMode::Load, "Num,Name,Node,sta,P",
                                       {{i(1), s("Г1"), i(2), i(0), r(50)},
                                        {i(2), s("Г2"), i(6), i(0), r(12)},
                                        {i(3), s("Г3"), i(6), i(1), r(8)}});
  // Nodes 3, 4 and 5 get no row, so the table covers just part of the network.
  t.item("graph_node")->read_safe_array(LoadMode::Load, "ny,k_x,k_y",
                                        {{i(1), i(0), i(0)}, {i(2), i(10), i(0)}, {i(6), i(20), i(5)}});
  t.item("sechen")->read_safe_array(LoadMode::Load, "ns,name,pmax,psech,control",
                                    {{i(1), s("С1"), r(100), r(120), i(1)},
                                     {i(2), s("С2"), r(100), r(50), i(1)},
                                     {i(3), s("С3"), r(100), r(200), i(0)}});
  return ws;
}

}  // namespace velto::engine::test
