#pragma once
// The per-process cache of branch currents: every consumer class reads a situation's currents from
// the model once, however often it asks.

#include <optional>
#include <string>

#include "core/table/data_table.h"

namespace velto {
namespace rastr {
class RastrModel;
}

class CommonI {
 public:
  // One cache entry per consumer class (its name), for the life of the process.
  explicit CommonI(std::string consumer);

  // The frame s_key, i_max, i_zag, i_zag_av of the branches of `selection` in the situation `key`
  // ("rm.comb.action"); read again only when the key or the selection changed. Nothing when no
  // branch is selected.
  std::optional<DataTable> read_i(rastr::RastrModel& rm, const std::string& selection, const std::string& key);

 private:
  std::string consumer_;
};

}  // namespace velto
