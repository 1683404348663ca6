/*
 * Remembers the last frame read for each consumer name, so repeated requests within one situation
 * skip the model.
 */
#include "domain/calc/option_save_i_/common_i.h"

#include <map>

#include "infrastructure/rastr/rastr_model.h"
#include "infrastructure/rastr/rastr_tables.h"

namespace velto {
namespace {

struct Entry {
  DataTable data_i;
  std::string key;
  std::string setsel;
};

// Touched only by the thread that runs the model.
std::map<std::string, Entry>& entries() {
  static std::map<std::string, Entry> cache;
  return cache;
}

}  // namespace

CommonI::CommonI(std::string consumer) : consumer_(std::move(consumer)) {}

std::optional<DataTable> CommonI::read_i(rastr::RastrModel& rm, const std::string& selection, const std::string& key) {
  Entry& entry = entries()[consumer_];
  // An empty frame is never a hit and is read again each time. New currents under an unchanged key
  // and selection would go unnoticed, so the key must change with the situation.
  if (entry.data_i.row_count() > 0 && entry.key == key && entry.setsel == selection) return entry.data_i;
  std::optional<DataTable> frame = (*rm.tb)("vetv").get_df("s_key,i_max,i_zag,i_zag_av", selection);
  entry.data_i = frame ? *frame : DataTable();
  entry.setsel = selection;
  entry.key = key;
  return frame;
}

}  // namespace velto
