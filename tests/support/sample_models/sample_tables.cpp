/*
 * Computes the tables of one sample regime from the Description: the model, the sections and the
 * one-line diagram. build_sample_files first sums the zero-sequence earthing of the transformers
 * by node, since the node table needs it, then writes table after table. Each table is a name, a
 * comma-separated column list and rows filled by position, so a column and its value must be added
 * at the same place in both. The short_circuit flag swaps the mark columns for zero-sequence and
 * impedance ones and leaves the automation tables out.
 */
#include "support/sample_models/sample_tables.h"

#include <cmath>
#include <map>
#include <numbers>

namespace velto::test::sample {

namespace {

using I = std::int64_t;

// Working-voltage limits by voltage class, kV: highest working, МДН, АДН.
struct VoltageLimits {
  // The emergency upper limit has no field of its own: build_sample_files writes umax into umax_av
  // as well.
  double umax, umin, umin_av;
};

// The thresholds lie below the nominal voltages, so 110 falls into the class from 100 and gets
// 126, 98 and 92. Under 100 kV only the upper limit is set: 10.5 gives 11.55 and zeros for the
// lower ones.
VoltageLimits limits_for(double uhom) {
  if (uhom >= 400) return {525, 450, 430};
  if (uhom >= 200) return {252, 195, 185};
  if (uhom >= 100) return {126, 98, 92};
  return {uhom * 1.1, 0, 0};
}

// MVA over kV gives kA, hence the 1000: 100 MVA at 115 kV is about 502 A.
double rated_current_a(double s_mva, double u_kv) { return s_mva / (std::numbers::sqrt3 * u_kv) * 1000; }

// Rounds to a step of 10^-digits so that the stored value prints as the short decimal it is.
double round_to(double v, double step) {
  // Dividing by a whole number gives the double closest to the decimal, while multiplying by the
  // step may not: 3 / 10 prints as 0.3, 3 * 0.1 as 0.30000000000000004. The step must therefore
  // have a whole inverse, as 0.1 or 1e-6 do.
  const double per_unit = std::round(1.0 / step);
  return std::round(v * per_unit) / per_unit;
}

// The flag must agree with the column list given with the rows: three columns with the united
// area, two without.
Rows area_rows(const std::vector<Area>& areas, bool with_united) {
  Rows rows;
  for (const auto& a : areas) {
    Row row{Value(I(a.number)), Value(a.name)};
    if (with_united) row.emplace_back(I(a.united));
    rows.push_back(std::move(row));
  }
  return rows;
}

// Bends as the graphics table holds them: up to four points.
void append_bends(Row& row, const Bends& bends) {
  // Always adds nine cells, the count and four x, y pairs, because the table has fixed columns.
  // Two bends give 2, their four coordinates and four zeros; points after the fourth are dropped
  // and the count is held at 4 to match.
  row.emplace_back(I(std::min<std::size_t>(bends.size(), 4)));
  for (std::size_t k = 0; k < 4; ++k) {
    row.emplace_back(I(k < bends.size() ? bends[k].first : 0));
    row.emplace_back(I(k < bends.size() ? bends[k].second : 0));
  }
}

// The mark columns of nodes (with repair_consider) and of branches and generators.
constexpr const char* NODE_MARK_COLUMNS = ",disable,control,repair_consider,disable_scheme,repair_scheme,double_repair_scheme";
constexpr const char* ELEMENT_MARK_COLUMNS = ",disable,control,disable_scheme,repair_scheme,double_repair_scheme";

// The order of cells follows the two column lists above, and the flag must be true exactly where
// NODE_MARK_COLUMNS is used.
void append_marks(Row& row, const Marks& marks, bool with_repair_consider) {
  row.emplace_back(I(marks.disable ? 1 : 0));
  row.emplace_back(I(marks.control ? 1 : 0));
  if (with_repair_consider) row.emplace_back(I(marks.repair_consider ? 1 : 0));
  row.emplace_back(marks.disable_scheme);
  row.emplace_back(marks.repair_scheme);
  row.emplace_back(marks.double_repair_scheme);
}

}  // namespace

// The regime supplies load share, voltages and generation; the rest comes from the description and
// is the same in every regime. Whether the short-circuit form is built depends on the argument
// alone, not on regime.short_circuit.
SampleFiles build_sample_files(const Description& d, const Regime& regime, bool short_circuit) {
  SampleFiles files;
  // The pointers refer to d.nodes and are used only within this call. A generator at an unknown
  // node makes at() throw.
  std::map<I, const Node*> node_of;
  for (const auto& n : d.nodes) node_of[n.ny] = &n;

  // Earthing of the zero-sequence network: star windings with earthed neutral and the delta
  // windings of autotransformers, as admittances at the node.
  std::map<I, std::pair<double, double>> earthing;  // g, b in µS
  // Turns an impedance into an admittance, r / z² and x / z², in µS. The susceptance of an
  // inductance is kept positive. Windings at the same node are parallel, so they add up: r = 0 and
  // x = 50 Ohm contribute 50 / 2500 * 1e6 = 20000 µS.
  auto add_earthing = [&](I node, double r, double x) {
    const double z2 = r * r + x * x;
    earthing[node].first += r / z2 * 1e6;
    earthing[node].second += x / z2 * 1e6;
  };

  for (const auto& t : d.transformers) {
    // The short-circuit voltage in percent referred to the high side: 10.5 % of a 40 MVA unit at
    // 115 kV is 0.105 * 13225 / 40, about 34.7 Ohm. The values stay unrounded here; only the
    // finished sums are rounded.
    const double x = t.uk_pct / 100 * t.u_hv * t.u_hv / t.s_mva;
    const double r = t.pk_mw * t.u_hv * t.u_hv / (t.s_mva * t.s_mva);
    if (t.autotransformer)
      add_earthing(t.iq, 0, 3 * x * std::pow(t.u_lv / t.u_hv, 2));  // the delta winding seen from iq
    else
      add_earthing(t.ip, r, x);
  }

  // Nodes.
  {
    std::string cols = "ny,name,tip,uhom,na,npa,nga,pn,qn,vzd,bsh,umax,umin,umin_av,umax_av,sta";
    if (short_circuit) cols += ",tip0,bsh0,gsh0,T_kz,arm_num";
    else cols += NODE_MARK_COLUMNS;
    Rows rows;
    for (const auto& n : d.nodes) {
      const auto lim = limits_for(n.uhom);
      // The setpoint is looked up last and so overrides the base voltage, even at the base node. A
      // node with neither keeps 0.
      double vzd = 0;
      if (n.tip == 0) vzd = regime.base_kv;
      if (const auto it = regime.setpoints.find(n.ny); it != regime.setpoints.end()) vzd = it->second;
      // Mvar over kV² gives siemens, here in µS: a reactor of 180 Mvar at 500 kV becomes 720.
      // Positive means inductive, as in the earthing sums.
      const double bsh = n.shunt_mvar / (n.uhom * n.uhom) * 1e6;
      Row row{Value(I(n.ny)), Value(n.name), Value(I(n.tip)), Value(n.uhom), Value(I(n.na)), Value(I(n.npa)),
              Value(I(n.nga)), Value(round_to(n.pn * regime.load_share, 0.1)),
              Value(round_to(n.qn * regime.load_share, 0.1)), Value(vzd), Value(round_to(bsh, 0.01)),
              Value(lim.umax), Value(lim.umin), Value(lim.umin_av), Value(lim.umax), Value(I(0))};
      if (short_circuit) {
        // Earthing, clearing time and the relay-workstation name.
        const auto e = earthing.find(n.ny);
        // A node is earthed when a transformer left an entry for it, and tip0 is then 0.
        const bool earthed = e != earthing.end();
        // Faults are cleared faster the higher the voltage: a 220 kV node gets 0.1, one of 10.5 kV
        // gets 0.2.
        const double t_kz = n.uhom >= 400 ? 0.08 : n.uhom >= 200 ? 0.1 : n.uhom >= 100 ? 0.12 : 0.2;
        // bsh0 comes before gsh0 in the column list, so the second of the pair, b, is written
        // first.
        row.insert(row.end(), {Value(I(earthed ? 0 : 1)), Value(earthed ? round_to(e->second.second, 0.01) : 0.0),
                               Value(earthed ? round_to(e->second.first, 0.01) : 0.0), Value(t_kz),
                               Value("РЗА-" + std::to_string(n.ny))});
      } else {
        append_marks(row, n.marks, true);
      }
      rows.push_back(std::move(row));
    }
    files.model.push_back({"node", cols, std::move(rows)});
  }

  // Lines and transformers.
  {
    // The dispatch name in dname too, as real models carry it: the outputs name branches by it.
    std::string cols = "ip,iq,np,name,dname,sta,r,x,b,g,ktr,i_dop,i_dop_av,n_it,n_it_av,s_nom,l,Brand";
    if (short_circuit) cols += ",r0,x0,b0,sta0";
    else cols += ELEMENT_MARK_COLUMNS;
    Rows rows;
    for (const auto& l : d.lines) {
      // read_description has already checked that the wire exists.
      const auto& w = d.wires.at(l.wire);
      const double r = round_to(w.r_per_km * l.km, 0.01);
      const double x = round_to(w.x_per_km * l.km, 0.01);
      // Wire holds the capacitive susceptance as a positive number, while the table counts
      // inductive as positive, hence the minus.
      const double b = round_to(-w.b_per_km * l.km, 0.1);
      // A line has no ratio, no g and no rated power, so these are 0. Its normal and emergency
      // currents are the same, and so are the curves of both.
      Row row{Value(I(l.ip)), Value(I(l.iq)), Value(I(l.np)), Value(l.name), Value(l.name), Value(I(0)), Value(r),
              Value(x), Value(b), Value(0.0), Value(0.0), Value(w.i_dop), Value(w.i_dop), Value(I(w.curve)), Value(I(w.curve)),
              Value(0.0), Value(l.km), Value(l.wire)};
      if (short_circuit) {
        // Earth return adds about 0.15 Ohm/km; the zero-sequence reactance is about three times
        // the positive one, the capacitance about 0.6 of it.
        row.insert(row.end(), {Value(round_to(r + 0.15 * l.km, 0.01)), Value(round_to(3 * x, 0.01)),
                               Value(round_to(0.6 * b, 0.1)), Value(I(0))});
      } else {
        append_marks(row, l.marks, false);
      }
      rows.push_back(std::move(row));
    }
    for (const auto& t : d.transformers) {
      const double u2 = t.u_hv * t.u_hv;
      const double r = round_to(t.pk_mw * u2 / (t.s_mva * t.s_mva), 0.001);
      const double x = round_to(t.uk_pct / 100 * u2 / t.s_mva, 0.01);
      // No-load losses and no-load current become the shunt branch, in µS at the high-side
      // voltage. Its b is inductive and stays positive, unlike that of a line.
      const double g = round_to(t.p0_mw / u2 * 1e6, 0.001);
      const double b = round_to(t.i0_pct / 100 * t.s_mva / u2 * 1e6, 0.001);
      // Amperes of the high-voltage side, whole; the impedances are referred to the same side.
      const double i_dop = std::round(rated_current_a(t.s_mva, t.u_hv));
      // The ratio is low over high voltage: 10.5 / 115 gives 0.091304. Lines take the curve of
      // their wire, while transformers always use curve 2 for the normal and curve 3 for the
      // emergency current.
      Row row{Value(I(t.ip)), Value(I(t.iq)), Value(I(t.np)), Value(t.name), Value(t.name), Value(I(0)), Value(r),
              Value(x), Value(b), Value(g), Value(round_to(t.u_lv / t.u_hv, 1e-6)), Value(i_dop), Value(i_dop), Value(I(2)), Value(I(3)),
              Value(t.s_mva), Value(0.0), Value(std::string())};
      if (short_circuit) {
        // An autotransformer carries the zero sequence between its networks; a star–delta one earths
        // its star side only (the node earthing above).
        if (t.autotransformer)
          row.insert(row.end(), {Value(r), Value(round_to(0.85 * x, 0.01)), Value(0.0), Value(I(0))});
        else
          row.insert(row.end(), {Value(r), Value(x), Value(0.0), Value(I(1))});
      } else {
        append_marks(row, t.marks, false);
      }
      rows.push_back(std::move(row));
    }
    files.model.push_back({"vetv", cols, std::move(rows)});
  }

  // Generators.
  {
    std::string cols = "Num,Name,Node,sta,P,Pmin,Pmax,Qmin,Qmax,Pnom";
    if (short_circuit) cols += ",r,x,r0,x0,E,Delta";
    else cols += ",disable,disable_scheme,repair_scheme,double_repair_scheme";
    Rows rows;
    for (const auto& g : d.generators) {
      // Presence in the map switches a generator on, not its power. One at the base node is on
      // even when it is not listed, and its P is then 0.
      const auto at = regime.generation.find(g.num);
      const bool base = node_of.at(g.node)->tip == 0;
      const bool on = base || at != regime.generation.end();
      const double p = at != regime.generation.end() ? at->second : 0.0;
      // The rated power is taken as Pmax.
      Row row{Value(I(g.num)), Value(g.name), Value(I(g.node)), Value(I(on ? 0 : 1)), Value(p), Value(g.pmin),
              Value(g.pmax), Value(g.qmin), Value(g.qmax), Value(g.pmax)};
      // The generator table has no control column, so its marks are written here and not through
      // append_marks. In the short-circuit form E is 1.08 of the nominal voltage, 11.34 for 10.5
      // kV.
      if (short_circuit)
        row.insert(row.end(), {Value(g.r), Value(g.x), Value(g.r0), Value(g.x0),
                               Value(round_to(1.08 * node_of.at(g.node)->uhom, 0.01)), Value(0.0)});
      else
        row.insert(row.end(), {Value(I(g.marks.disable ? 1 : 0)), Value(g.marks.disable_scheme),
                               Value(g.marks.repair_scheme), Value(g.marks.double_repair_scheme)});
      rows.push_back(std::move(row));
    }
    files.model.push_back({"Generator", cols, std::move(rows)});
  }

  // Only the area table names the united area; the flag and the column list change together.
  files.model.push_back({"area", "na,name,no", area_rows(d.areas, true)});
  files.model.push_back({"area2", "npa,name", area_rows(d.territories, false)});
  files.model.push_back({"darea", "no,name", area_rows(d.united_areas, false)});
  files.model.push_back({"ngroup", "nga,name", area_rows(d.load_groups, false)});
  {
    // One row for each point, grouped by curve number, since the map is sorted by it.
    Rows rows;
    for (const auto& [num, points] : d.curves)
      for (const auto& [t, pct] : points) rows.push_back({Value(I(num)), Value(t), Value(pct)});
    files.model.push_back({"graphikIT", "Num,Tc,Idop", std::move(rows)});
  }
  files.model.push_back({"com_regim", "neb_p,it_max", {{Value(0.1), Value(I(100))}}});
  // Automation belongs to the steady-state form alone.
  if (!short_circuit) {
    Rows automation;
    for (const auto& a : d.automation)
      automation.push_back({Value(I(a.n)), Value(a.name), Value(I(a.sta)), Value(I(a.step)), Value(a.action),
                            Value(a.condition)});
    files.model.push_back({"automation", "n,name,sta,step,action,condition", std::move(automation)});
    Rows patterns;
    for (const auto& [name, pattern] : d.automation_patterns) patterns.push_back({Value(name), Value(pattern)});
    files.model.push_back({"automation_pattern", "name,pattern", std::move(patterns)});
  }

  // Sections.
  {
    // Both tables are filled in one pass: grline repeats the section's ns for every line, which is
    // what ties the two together.
    Rows sections, lines;
    for (const auto& s : d.sections) {
      sections.push_back({Value(I(s.ns)), Value(s.name), Value(0.0), Value(s.pmax), Value(I(0)),
                          Value(I(s.control ? 1 : 0))});
      for (const auto& [ip, iq] : s.lines) lines.push_back({Value(I(s.ns)), Value(I(ip)), Value(I(iq)), Value(I(0))});
    }
    files.sections.push_back({"sechen", "ns,name,pmin,pmax,sta,control", std::move(sections)});
    files.sections.push_back({"grline", "ns,ip,iq,sta", std::move(lines)});
  }

  // One-line diagram.
  {
    Rows nodes;
    for (const auto& n : d.nodes)
      nodes.push_back({Value(I(n.ny)), Value(I(n.x)), Value(I(n.y)), Value(I(n.bar)), Value(I(0)), Value(I(0))});
    files.graphics.push_back({"graph_node", "ny,k_x,k_y,npri,ind_text,ind_fig", std::move(nodes)});
    Rows branches;
    // Four cells, nine from append_bends and one more make the fourteen columns of graph_vetv. The
    // type is 0 for lines and 1 for transformers.
    auto add = [&](I ip, I iq, I np, I tip, const Bends& bends) {
      Row row{Value(ip), Value(iq), Value(np), Value(tip)};
      append_bends(row, bends);
      row.emplace_back(I(0));
      branches.push_back(std::move(row));
    };
    for (const auto& l : d.lines) add(l.ip, l.iq, l.np, 0, l.bends);
    for (const auto& t : d.transformers) add(t.ip, t.iq, t.np, 1, t.bends);
    files.graphics.push_back({"graph_vetv",
                              "ip,iq,np,tip,nizg,izg1_x,izg1_y,izg2_x,izg2_y,izg3_x,izg3_y,izg4_x,izg4_y,ind_text",
                              std::move(branches)});
    // Colours as red + 256·green + 65536·blue.
    files.graphics.push_back({"graph_unom", "unom,wid,color,viz",
                              {{Value(500.0), Value(I(3)), Value(I(255)), Value(I(1))},
                               {Value(220.0), Value(I(2)), Value(I(160 * 256)), Value(I(1))},
                               {Value(110.0), Value(I(2)), Value(I(255 * 65536)), Value(I(1))},
                               {Value(15.75), Value(I(1)), Value(I(128 + 128 * 256 + 128 * 65536)), Value(I(1))},
                               {Value(10.5), Value(I(1)), Value(I(128 + 128 * 256 + 128 * 65536)), Value(I(1))}}});
    // Profile 0 of the text layers: node slots 0–6, branch slots 7–12. Node texts 40 high, 1.6 drawing
    // units: about a grid step, the finest spacing of bays along a bar; one height for all, so the lines
    // under a node do not run into each other. The flows at both ends of every branch a little smaller,
    // P in blue, Q in violet.
    auto layer = [](I slot, const char* field, I size, I colour, bool shown) {
      // The size serves for both width and height. The sixth cell is a ban, so shown turns into 0,
      // and the seventh is 1 for branch slots, from 7 on.
      return Row{Value(std::string(field)), Value(size), Value(size), Value(colour), Value(I(1)),
                 Value(I(shown ? 0 : 1)), Value(I(slot >= 7 ? 1 : 0)), Value(slot)};
    };
    // Blue is 160 in the blue part alone; violet is 128 of red and 128 of blue.
    const I blue = 160 * 65536, violet = 128 + 128 * 65536;
    Rows layers{layer(0, "name", 40, 0, true), layer(1, "vras", 40, 128, true)};
    // Slots without a field still get a row, empty and hidden, so the numbering has no gaps.
    for (I slot = 2; slot < 7; ++slot) layers.push_back(layer(slot, "", 40, 0, false));
    layers.push_back(layer(7, "pl_ip", 32, blue, true));
    layers.push_back(layer(8, "ql_ip", 32, violet, true));
    layers.push_back(layer(9, "pl_iq", 32, blue, true));
    layers.push_back(layer(10, "ql_iq", 32, violet, true));
    for (I slot = 11; slot < 14; ++slot) layers.push_back(layer(slot, "", 32, 0, false));
    files.graphics.push_back({"graph_settext", "tip,sx,sy,color,wid,zapret,napr,ntip", std::move(layers)});
  }
  return files;
}

}  // namespace velto::test::sample
