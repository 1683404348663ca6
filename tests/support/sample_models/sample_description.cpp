/*
 * Turns the YAML description of the sample network into a Description, which build_sample_files
 * later writes out as tables. read_description walks the root lists one after another, with small
 * readers for the parts that several elements share: bends, marks and area lists. Required keys
 * are converted directly and throw when absent, while optional ones go through get and take a
 * default. Once everything is read the wires named by the lines are checked, and faults of the
 * YAML or of that check leave as a ValueError that begins with the path.
 */
#include "support/sample_models/sample_description.h"

#include "core/error/error.h"
#include "core/text/path_text.h"
#include "support/temp_dir.h"

#include <fmt/format.h>
#include <yaml-cpp/yaml.h>

namespace velto::test::sample {

namespace {

// The fallback stands in only for an absent key. A value that is present but of the wrong type
// still throws, so a misspelt number is not silently replaced by the default.
template <class T>
T get(const YAML::Node& node, const char* key, T fallback = T{}) {
  const auto value = node[key];
  return value ? value.as<T>() : fallback;
}

// An element without bends gives an empty list: yaml-cpp iterates over a missing key as over
// nothing. The same holds for the optional lists of the root.
Bends read_bends(const YAML::Node& node) {
  Bends bends;
  for (const auto& b : node["bends"]) bends.emplace_back(b[0].as<int>(), b[1].as<int>());
  return bends;
}

// The key names the field with the record's own number, which differs from list to list. "no" is
// read as the united area; for the list of united areas themselves it is also the key, so number
// and united are then equal.
std::vector<Area> read_areas(const YAML::Node& list, const char* key) {
  std::vector<Area> out;
  for (const auto& a : list) out.push_back({a[key].as<std::int64_t>(), a["name"].as<std::string>(), get<std::int64_t>(a, "no")});
  return out;
}

Marks read_marks(const YAML::Node& node) {
  Marks marks;
  const auto m = node["marks"];
  // No marks at all means every flag false and every scheme text empty.
  if (!m) return marks;
  // Flags are written as integers in the description; anything but 0 sets them.
  marks.disable = get<int>(m, "disable") != 0;
  marks.control = get<int>(m, "control") != 0;
  marks.repair_consider = get<int>(m, "repair_consider") != 0;
  marks.disable_scheme = get<std::string>(m, "disable_scheme");
  marks.repair_scheme = get<std::string>(m, "repair_scheme");
  marks.double_repair_scheme = get<std::string>(m, "double_repair_scheme");
  return marks;
}

}  // namespace

Description read_description(const std::filesystem::path& path) {
  try {
    // Read through the path: a narrow name would be taken in the Windows code page.
    const auto root = YAML::Load(read_file(path));
    Description d;
    d.year = root["year"].as<int>();
    d.areas = read_areas(root["areas"], "na");
    d.territories = read_areas(root["territories"], "npa");
    d.united_areas = read_areas(root["united_areas"], "no");
    d.load_groups = read_areas(root["load_groups"], "nga");
    for (const auto& w : root["wires"]) {
      const auto& v = w.second;
      // The braces fill Wire by position, so the order must follow its fields: r, x, b, the
      // permissible current, the curve number. The same goes for the generators, lines and
      // transformers below.
      d.wires[w.first.as<std::string>()] = {v["r"].as<double>(), v["x"].as<double>(), v["b"].as<double>(),
                                            v["i_dop"].as<double>(), v["curve"].as<std::int64_t>()};
    }
    // The curve is created by its first point, so one listed without points does not appear in the
    // map. Points keep the order of the description.
    for (const auto& c : root["curves"])
      for (const auto& p : c.second)
        d.curves[c.first.as<std::int64_t>()].emplace_back(p[0].as<double>(), p[1].as<double>());
    for (const auto& n : root["nodes"]) {
      Node node;
      node.ny = n["ny"].as<std::int64_t>();
      node.name = n["name"].as<std::string>();
      node.uhom = n["uhom"].as<double>();
      // A node without "tip" gets 1; tip 0 marks the base node for build_sample_files.
      node.tip = get<std::int64_t>(n, "tip", 1);
      node.na = get<std::int64_t>(n, "na");
      node.npa = get<std::int64_t>(n, "npa");
      node.nga = get<std::int64_t>(n, "nga");
      // The load is a pair of active and reactive power; without it both stay 0.
      if (n["load"]) {
        node.pn = n["load"][0].as<double>();
        node.qn = n["load"][1].as<double>();
      }
      node.shunt_mvar = get<double>(n, "shunt");
      node.x = get<int>(n, "x");
      node.y = get<int>(n, "y");
      node.bar = get<int>(n, "bar");
      node.marks = read_marks(n);
      d.nodes.push_back(node);
    }
    for (const auto& g : root["generators"]) {
      d.generators.push_back({g["num"].as<std::int64_t>(), g["name"].as<std::string>(), g["node"].as<std::int64_t>(),
                              g["pmin"].as<double>(), g["pmax"].as<double>(), g["qmin"].as<double>(),
                              g["qmax"].as<double>(), get<double>(g, "r"), get<double>(g, "x"), get<double>(g, "r0"),
                              get<double>(g, "x0")});
      // The marks lie outside the positional list above and are set on the record just added.
      d.generators.back().marks = read_marks(g);
    }
    for (const auto& l : root["lines"])
      d.lines.push_back({l["ip"].as<std::int64_t>(), l["iq"].as<std::int64_t>(), get<std::int64_t>(l, "np"),
                         l["name"].as<std::string>(), l["wire"].as<std::string>(), l["km"].as<double>(),
                         read_bends(l), read_marks(l)});
    // Only the scheme "auto" makes an autotransformer; another word or none gives the star–delta
    // kind.
    for (const auto& t : root["transformers"])
      d.transformers.push_back({t["ip"].as<std::int64_t>(), t["iq"].as<std::int64_t>(), get<std::int64_t>(t, "np"),
                                t["name"].as<std::string>(), t["s"].as<double>(), t["u_hv"].as<double>(),
                                t["u_lv"].as<double>(), t["uk"].as<double>(), t["pk"].as<double>(),
                                t["p0"].as<double>(), t["i0"].as<double>(),
                                get<std::string>(t, "scheme") == "auto", read_bends(t), read_marks(t)});
    for (const auto& s : root["sections"]) {
      // The list of lines starts empty and is filled from pairs of end nodes.
      Section sec{s["ns"].as<std::int64_t>(), s["name"].as<std::string>(), s["pmax"].as<double>(), {}};
      for (const auto& l : s["lines"]) sec.lines.emplace_back(l[0].as<std::int64_t>(), l[1].as<std::int64_t>());
      sec.control = get<int>(s, "control") != 0;
      d.sections.push_back(sec);
    }
    for (const auto& r : root["regimes"]) {
      Regime regime;
      regime.file = r["file"].as<std::string>();
      regime.temperature = get<double>(r, "temperature");
      regime.load_share = r["load"].as<double>();
      regime.base_kv = r["base_kv"].as<double>();
      // Being in this map matters as well as the power: a generator listed with 0 is on, one left
      // out is off unless it stands at the base node.
      for (const auto& g : r["generation"]) regime.generation[g.first.as<std::int64_t>()] = g.second.as<double>();
      for (const auto& v : r["setpoints"]) regime.setpoints[v.first.as<std::int64_t>()] = v.second.as<double>();
      regime.short_circuit = get<bool>(r, "short_circuit");
      d.regimes.push_back(regime);
    }
    for (const auto& a : root["automation"])
      d.automation.push_back({a["n"].as<std::int64_t>(), a["name"].as<std::string>(), get<std::int64_t>(a, "sta"),
                              get<std::int64_t>(a, "step"), a["action"].as<std::string>(),
                              get<std::string>(a, "condition")});
    for (const auto& p : root["automation_patterns"])
      d.automation_patterns.emplace_back(p["name"].as<std::string>(), p["pattern"].as<std::string>());
    // The example workbook and the trajectory are optional blocks; without them their members keep
    // their defaults.
    if (const auto example = root["combinations_example"]) {
      d.combinations_example.file = example["file"].as<std::string>();
      d.combinations_example.sheet = example["sheet"].as<std::string>();
      for (const auto& row : example["rows"]) {
        std::vector<std::string> cells;
        // Every cell is read as text, numbers too, so the rows keep the spelling of the
        // description.
        for (const auto& cell : row) cells.push_back(cell.as<std::string>());
        d.combinations_example.rows.push_back(std::move(cells));
      }
    }
    if (const auto t = root["trajectory"]) {
      d.trajectory.file = t["file"].as<std::string>();
      // Steps, step and the smallest step repeat the defaults of Trajectory; a change has to be
      // made in both places.
      d.trajectory.steps = get<std::int64_t>(t, "iter", 100);
      d.trajectory.step = get<double>(t, "step", 1.0);
      d.trajectory.smallest_step = get<double>(t, "eps", 0.01);
      for (const auto& n : t["nodes"])
        d.trajectory.nodes.push_back(
            {n["ny"].as<std::int64_t>(), get<double>(n, "pn"), get<double>(n, "qn"), get<double>(n, "pg")});
      for (const auto& g : t["generators"]) d.trajectory.generators[g.first.as<std::int64_t>()] = g.second.as<double>();
    }
    // build_sample_files looks wires up with at(), which would throw a bare out_of_range. Here the
    // fault names the wire instead.
    for (const auto& l : d.lines)
      if (!d.wires.count(l.wire)) throw ValueError(fmt::format("неизвестная марка провода «{}»", l.wire));
    return d;
  } catch (const YAML::Exception& e) {
    // An exception thrown in this handler is not caught by the next one, so the path is put in
    // front only once.
    throw ValueError(fmt::format("{}: {}", text::path_text(path), e.what()));
  } catch (const ValueError& e) {
    throw ValueError(fmt::format("{}: {}", text::path_text(path), e.message()));
  }
}

}  // namespace velto::test::sample
