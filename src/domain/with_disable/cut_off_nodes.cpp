#include "domain/with_disable/cut_off_nodes.h"

#include "core/text/number_text.h"
#include "infrastructure/rastr/rastr_model.h"
#include "infrastructure/rastr/rastr_model_mixin/data_rm/mixin_data_save_rm.h"

namespace velto::contingency {

std::set<std::int64_t> switched_off_nodes(rastr::RastrModel& rm) {
  std::set<std::int64_t> off;
  for (const Row& row : rm.tb->node().get_array("ny", std::string("sta"))) off.insert(as_int(row[0]));
  return off;
}

CutOffNodes cut_off_nodes(rastr::RastrModel& rm, const rastr::MixinDataSaveRm& stores,
                          const std::set<std::int64_t>& before) {
  CutOffNodes cut_off;
  const auto& names = stores.dt.node().name_by_key;
  for (const Row& row : rm.tb->node().get_array("ny,pn,pg", std::string("sta"))) {
    const std::int64_t ny = as_int(row[0]);
    if (before.contains(ny)) continue;
    const auto name = names.find(rastr::BaseDataRM::Key{ny});
    cut_off.nodes += (cut_off.nodes.empty() ? "" : ", ") + (name == names.end() ? std::string() : name->second) + " (" +
                     std::to_string(ny) + ")";
    ++cut_off.count;
    cut_off.load_mw += is_empty(row[1]) ? 0.0 : as_double(row[1]);
    cut_off.generation_mw += is_empty(row[2]) ? 0.0 : as_double(row[2]);
  }
  return cut_off;
}

std::string cut_off_text(const CutOffNodes& cut_off) {
  if (cut_off.count == 0) return {};
  std::string text = std::string(cut_off.count == 1 ? "без питания остался узел " : "без питания остались узлы ") +
                     cut_off.nodes;
  const std::string load = text::format_fixed(cut_off.load_mw, 1), generation = text::format_fixed(cut_off.generation_mw, 1);
  const bool lost_load = cut_off.load_mw != 0.0, lost_generation = cut_off.generation_mw != 0.0;
  if (lost_load && lost_generation) return text + ": потеряны нагрузка " + load + " МВт и генерация " + generation + " МВт";
  if (lost_load) return text + ": потеряна нагрузка " + load + " МВт";
  if (lost_generation) return text + ": потеряна генерация " + generation + " МВт";
  return text;
}

}  // namespace velto::contingency
