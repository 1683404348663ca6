#pragma once
// Nodes an outage leaves without supply: the calculation switches off every node of an island without a
// base node. Such a situation loses load and generation, which the final messages of the run tell.

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "infrastructure/table_DB/action_tables.h"

namespace velto::rastr {
class RastrModel;
class MixinDataSaveRm;
}  // namespace velto::rastr

namespace velto::contingency {

// The numbers of the model's switched-off nodes.
std::set<std::int64_t> switched_off_nodes(rastr::RastrModel& rm);

// The nodes switched off since `before` (by the regime calculation, not by the outage itself), with the load
// and the generation they held.
struct CutOffNodes {
  std::string nodes;  // "ПС А (12), ПС Б (13)"
  std::size_t count = 0;
  double load_mw = 0.0;
  double generation_mw = 0.0;
};
CutOffNodes cut_off_nodes(rastr::RastrModel& rm, const rastr::MixinDataSaveRm& stores, const std::set<std::int64_t>& before);

// "без питания остались узлы ПС А (12), ПС Б (13): потеряны нагрузка 35.2 МВт и генерация 252.5 МВт" (a
// part that lost nothing left out); empty when no node was cut off.
std::string cut_off_text(const CutOffNodes& cut_off);
// The same with ", " before what was lost, for a sentence that has its own colon.
std::string cut_off_sentence(const CutOffNodes& cut_off);

// "Узел 10 (10): потеряна генерация 252.5 МВт": the mark of such a situation in the violation tables.
std::string cut_off_mark(const CutOffNodes& cut_off);
// "с отключением узла Узел 10 (10), потеряна генерация 252.5 МВт": what follows the situation's name
// where a maximum comes from it.
std::string cut_off_clause(const CutOffNodes& cut_off);

// A stored situation whose regime cut off nodes.
struct CutOffSituation {
  SituationIds ids;
  std::string code_srs;
  CutOffNodes cut_off;
};
// The situations of the current work database that cut off nodes, in stored order; none without the table.
std::vector<CutOffSituation> stored_cut_off_situations();

}  // namespace velto::contingency
