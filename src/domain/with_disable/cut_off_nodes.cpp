/*
 * Finds the nodes a regime calculation switched off and words the loss for messages and tables.
 * The set from switched_off_nodes, taken before the calculation, is the baseline that
 * cut_off_nodes subtracts from the state after it. The resulting CutOffNodes feeds the wording
 * functions, which share lost_text, and can be rebuilt from the work database by
 * stored_cut_off_situations.
 */
#include "domain/with_disable/cut_off_nodes.h"

#include "core/text/number_text.h"
#include "infrastructure/rastr/rastr_model.h"
#include "infrastructure/rastr/rastr_model_mixin/data_rm/mixin_data_save_rm.h"

namespace velto::contingency {

std::set<std::int64_t> switched_off_nodes(rastr::RastrModel& rm) {
  std::set<std::int64_t> off;
  // The selection "sta" picks rows whose switched-off flag is set.
  for (const Row& row : rm.tb->node().get_array("ny", std::string("sta"))) off.insert(as_int(row[0]));
  return off;
}

CutOffNodes cut_off_nodes(rastr::RastrModel& rm, const rastr::MixinDataSaveRm& stores,
                          const std::set<std::int64_t>& before) {
  CutOffNodes cut_off;
  const auto& names = stores.dt.node().name_by_key;
  for (const Row& row : rm.tb->node().get_array("ny,pn,pg", std::string("sta"))) {
    const std::int64_t ny = as_int(row[0]);
    // With {5} before and 5, 12, 13 off now, only 12 and 13 are counted.
    if (before.contains(ny)) continue;
    const auto name = names.find(rastr::BaseDataRM::Key{ny});
    // A node without a stored name is still listed, with its number alone in the brackets.
    cut_off.nodes += (cut_off.nodes.empty() ? "" : ", ") + (name == names.end() ? std::string() : name->second) + " (" +
                     std::to_string(ny) + ")";
    ++cut_off.count;
    // An empty cell counts as zero, so one unfilled node does not spoil the sum.
    cut_off.load_mw += is_empty(row[1]) ? 0.0 : as_double(row[1]);
    cut_off.generation_mw += is_empty(row[2]) ? 0.0 : as_double(row[2]);
  }
  return cut_off;
}

namespace {

// "потеряны нагрузка 35.2 МВт и генерация 252.5 МВт"; empty when nothing was lost.
std::string lost_text(const CutOffNodes& cut_off) {
  const std::string load = text::format_fixed(cut_off.load_mw, 1), generation = text::format_fixed(cut_off.generation_mw, 1);
  // The unrounded sums decide which parts are named; rounding to one decimal affects only the
  // printed figures.
  const bool lost_load = cut_off.load_mw != 0.0, lost_generation = cut_off.generation_mw != 0.0;
  if (lost_load && lost_generation) return "потеряны нагрузка " + load + " МВт и генерация " + generation + " МВт";
  if (lost_load) return "потеряна нагрузка " + load + " МВт";
  if (lost_generation) return "потеряна генерация " + generation + " МВт";
  return {};
}

// A stored cell that is not a number reads as zero instead of reaching the conversion.
double stored_mw(const Value& value) { return is_number(value) ? as_double(value) : 0.0; }


// Common wording of cut_off_text and cut_off_sentence, which differ only in the separator before
// the loss. One node takes the singular form, several the plural, and none gives an empty string
// that callers use as the "nothing happened" sign.
std::string told(const CutOffNodes& cut_off, std::string_view separator) {
  if (cut_off.count == 0) return {};
  const std::string text = std::string(cut_off.count == 1 ? "без питания остался узел " : "без питания остались узлы ") +
                           cut_off.nodes;
  const std::string lost = lost_text(cut_off);
  return lost.empty() ? text : text + std::string(separator) + lost;
}

}  // namespace

std::string cut_off_text(const CutOffNodes& cut_off) { return told(cut_off, ": "); }

std::string cut_off_sentence(const CutOffNodes& cut_off) { return told(cut_off, ", "); }

// Without any loss the mark is just the node list, with no trailing colon.
std::string cut_off_mark(const CutOffNodes& cut_off) {
  const std::string lost = lost_text(cut_off);
  return lost.empty() ? cut_off.nodes : cut_off.nodes + ": " + lost;
}

// Expects at least one node: unlike told, it has no empty result for a zero count and would return
// the bare introduction.
std::string cut_off_clause(const CutOffNodes& cut_off) {
  const std::string text = std::string(cut_off.count == 1 ? "с отключением узла " : "с отключением узлов ") + cut_off.nodes;
  const std::string lost = lost_text(cut_off);
  return lost.empty() ? text : text + ", " + lost;
}

std::vector<CutOffSituation> stored_cut_off_situations() {
  std::vector<CutOffSituation> situations;
  // The table may be absent from the work database, which means no situations rather than an
  // error.
  if (!CutOffNodesDB::availability()) return situations;
  const DataTable rows = CutOffNodesDB::get_df();
  for (std::size_t r = 0; r < rows.row_count(); ++r) {
    CutOffSituation situation;
    // These three ids are the ones written with the row, so a situation can be matched to its
    // combination and action.
    situation.ids = {as_int(rows.at(r, "rm_id")), as_int(rows.at(r, "comb_id")), as_int(rows.at(r, "action_id"))};
    situation.code_srs = as_text(rows.at(r, std::string(kColumnCodeSRS)));
    situation.cut_off.nodes = as_text(rows.at(r, std::string(CutOffNodesDB::nodes)));
    situation.cut_off.count = static_cast<std::size_t>(as_int(rows.at(r, std::string(CutOffNodesDB::count))));
    situation.cut_off.load_mw = stored_mw(rows.at(r, std::string(CutOffNodesDB::load_mw)));
    situation.cut_off.generation_mw = stored_mw(rows.at(r, std::string(CutOffNodesDB::generation_mw)));
    situations.push_back(std::move(situation));
  }
  return situations;
}

}  // namespace velto::contingency
