#pragma once
// The element stores of nodes, branches and generators (registry ALL_SAVE_DATA_RM, in this order:
// branches and generators take the display names of their nodes from the node store).

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "infrastructure/rastr/rastr_model_mixin/data_rm/base_data_rm.h"

namespace velto::rastr {

class DataNodeRM : public BaseDataRM {
 public:
  DataNodeRM(RastrModel& rm, BaseManagerDataRM& manager) : BaseDataRM("node", rm, manager) {}

  std::map<std::int64_t, double> ny_unom;  // nominal voltage uhom of each node

  // Display name: dname when not blank (as written), else name when not empty, else "Узел {ny}".
  void save_date() override;
};

class DataVetvRM : public BaseDataRM {
 public:
  DataVetvRM(RastrModel& rm, BaseManagerDataRM& manager) : BaseDataRM("vetv", rm, manager) {}

  std::map<Key, std::int64_t> v_gr;             // groupid, for branches of a non-zero group only
  std::map<Key, std::array<double, 3>> rxb;     // r, x, b
  std::map<Key, int> v_tip;                     // tip: 0 line, 1 transformer, 2 switch
  // Node number to the keys of the branches that start or end at it, in table order.
  std::map<std::int64_t, std::vector<Key>> node__all_vetv;
  // The same lists, under the name the supply restoration reads them by.
  const std::map<std::int64_t, std::vector<Key>>& ny_join_vetv = node__all_vetv;

  // Display name: dname trimmed when not empty, else "{start node} - {end node}". A branch whose end
  // node is not in the node store stops the reading with a ValueError naming it.
  void save_date() override;
};

class DataGeneratorRM : public BaseDataRM {
 public:
  DataGeneratorRM(RastrModel& rm, BaseManagerDataRM& manager) : BaseDataRM("Generator", rm, manager) {}

  // Display name: Name trimmed when not empty, else "генератор номер {Num} в узле {node name}".
  void save_date() override;
};

using StoreFactory = std::function<std::unique_ptr<RootBaseDataRM>(RastrModel&, BaseManagerDataRM&)>;

template <class Store>
StoreFactory store_factory() {
  return [](RastrModel& rm, BaseManagerDataRM& manager) { return std::make_unique<Store>(rm, manager); };
}

// ALL_SAVE_DATA_RM: the element stores in registry order.
const std::vector<StoreFactory>& all_save_data_rm();

}  // namespace velto::rastr
