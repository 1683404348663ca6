/*
 * Fills the node, branch and generator stores from the loaded model. Each save_date empties its
 * own maps, fetches its columns for the whole table in one request, and files the rows under their
 * element keys with a running row index. Branch and generator readings reach the node store
 * through the manager to build names and check their node references, so the node store must be
 * filled before them; the registry at the end fixes that order. A reference to a node not in that
 * store throws a ValueError and ends the reading at that row.
 */
#include "infrastructure/rastr/rastr_model_mixin/data_rm/data_elements_rm.h"

#include <algorithm>
#include <map>

#include "core/error/error.h"
#include "core/text/strings.h"
#include "infrastructure/rastr/rastr_model.h"
#include "infrastructure/rastr/rastr_model_mixin/data_rm/manager_data_rm.h"

namespace velto::rastr {
namespace {

// Every row of the store's table, in table order (the selection set to all rows first).
Rows read_all(RastrModel& rm, const std::string& table, const std::string& columns) {
  return rm.tb->operator()(table).get_array(columns, std::string());
}

// An empty cell becomes empty text, so that the tests for a missing name or scheme below need to
// handle one case only.
std::string text_of(const Value& value) { return is_empty(value) ? std::string() : as_text(value); }

// The cast holds only for a manager whose "node" store is a DataNodeRM, as the element registry
// makes it; the recovery registry files another type under the same name.
const DataNodeRM& node_store(BaseManagerDataRM& manager) {
  return static_cast<const DataNodeRM&>(manager("node"));
}

std::string key_text(std::int64_t ip, std::int64_t iq, std::int64_t np) {
  return "(" + std::to_string(ip) + ", " + std::to_string(iq) + ", " + std::to_string(np) + ")";
}

}  // namespace

void DataNodeRM::save_date() {
  clear();
  ny_unom.clear();
  // The cells are read below by position, so a change in this column list must be matched in every
  // row[...] index of the loop.
  const Rows rows = read_all(*rm, name, "ny,sta,name,dname,uhom,disable_scheme,repair_scheme,double_repair_scheme");
  long index = 0;
  for (const Row& row : rows) {
    const std::int64_t ny = as_int(row[0]);
    const std::string dname = text_of(row[3]);
    const std::string node_name = text_of(row[2]);
    std::string display = !text::strip(dname).empty() ? dname
                          : !node_name.empty()        ? node_name
                                                      : "Узел " + std::to_string(ny);
    const Key key{ny};
    // The counter advances once for each row, so the index is the row's position in the table;
    // writes to the model by row rely on it.
    add_element(key, index++, static_cast<int>(as_int(row[1])), std::move(display));
    ny_unom[ny] = as_double(row[4]);
    // The columns come as disable (5), repair (6), double repair (7), while add_scheme takes
    // repair first, hence the crossed indices.
    add_scheme(key, text_of(row[6]), text_of(row[5]), text_of(row[7]));
  }
}

void DataVetvRM::save_date() {
  clear();
  v_gr.clear();
  rxb.clear();
  v_tip.clear();
  node__all_vetv.clear();
  const Rows rows = read_all(
      *rm, name, "ip,iq,np,sta,tip,s_key,dname,name,groupid,r,x,b,disable_scheme,repair_scheme,double_repair_scheme");
  const DataNodeRM& nodes = node_store(*manager);
  const std::string model = rm->to_string();
  // The return type is deduced as a plain string, so the lambda hands back a copy; the const
  // references that receive it below keep that copy alive for the loop body.
  auto node_name = [&nodes, &model](std::int64_t ny, std::int64_t ip, std::int64_t iq, std::int64_t np) {
    const auto found = nodes.name_by_key.find(Key{ny});
    if (found == nodes.name_by_key.end())
      throw ValueError("Модель " + model + ": ветвь " + key_text(ip, iq, np) + " таблицы vetv ссылается на узел " +
                       std::to_string(ny) + ", которого нет в таблице node");
    return found->second;
  };
  // Parallel circuits share their ends: a name made of the ends then carries the circuit number, so that
  // their outages and violations stay apart.
  std::map<std::pair<std::int64_t, std::int64_t>, int> circuits;
  // minmax orders the two ends, so 5-7 and 7-5 count as one pair. It returns references to the
  // temporaries, which is sound only because the map key is built from them within the same
  // expression.
  for (const Row& row : rows) ++circuits[std::minmax(as_int(row[0]), as_int(row[1]))];
  long index = 0;
  for (const Row& row : rows) {
    const std::int64_t ip = as_int(row[0]);
    const std::int64_t iq = as_int(row[1]);
    const std::int64_t np = as_int(row[2]);
    const Key key{BranchKey{ip, iq, np}};
    // Both ends must be nodes of the model, named branch or not.
    const std::string& start = node_name(ip, ip, iq, np);
    const std::string& end = node_name(iq, ip, iq, np);
    const std::string dname(text::strip(text_of(row[6])));
    std::string display = !dname.empty() ? dname : start + " - " + end;
    // Two unnamed branches between A and B with np 1 and 2 become "A - B (1)" and "A - B (2)". A
    // branch with its own dname keeps it unchanged, yet still counts towards the pair.
    if (dname.empty() && circuits[std::minmax(ip, iq)] > 1) display += " (" + std::to_string(np) + ")";
    add_element(key, index++, static_cast<int>(as_int(row[3])), std::move(display));
    v_tip[key] = static_cast<int>(as_int(row[4]));
    // Group 0 means no group and is left out, so finding a key in v_gr is enough to know that the
    // branch switches with others.
    if (const std::int64_t group = as_int(row[8]); group != 0) v_gr[key] = group;
    rxb[key] = {as_double(row[9]), as_double(row[10]), as_double(row[11])};
    // Filing the branch under both ends lets a lookup by either node find it.
    node__all_vetv[ip].push_back(key);
    node__all_vetv[iq].push_back(key);
    add_scheme(key, text_of(row[13]), text_of(row[12]), text_of(row[14]));
  }
}

void DataGeneratorRM::save_date() {
  clear();
  const Rows rows = read_all(*rm, name, "Num,sta,Name,Node,disable_scheme,repair_scheme,double_repair_scheme");
  const DataNodeRM& nodes = node_store(*manager);
  long index = 0;
  for (const Row& row : rows) {
    const std::int64_t num = as_int(row[0]);
    const std::int64_t node = as_int(row[3]);
    // The node must be one of the model's, named generator or not.
    const auto found = nodes.name_by_key.find(Key{node});
    if (found == nodes.name_by_key.end())
      throw ValueError("Модель " + rm->to_string() + ": генератор " + std::to_string(num) +
                       " таблицы Generator ссылается на узел " + std::to_string(node) + ", которого нет в таблице node");
    std::string display(text::strip(text_of(row[2])));
    if (display.empty()) display = "генератор номер " + std::to_string(num) + " в узле " + found->second;
    const Key key{num};
    add_element(key, index++, static_cast<int>(as_int(row[1])), std::move(display));
    add_scheme(key, text_of(row[5]), text_of(row[4]), text_of(row[6]));
  }
}

// The list is built on the first call and then shared. Nodes must stay first, since managers make
// and read their stores in this order.
const std::vector<StoreFactory>& all_save_data_rm() {
  static const std::vector<StoreFactory> stores{
      store_factory<DataNodeRM>(),
      store_factory<DataVetvRM>(),
      store_factory<DataGeneratorRM>(),
  };
  return stores;
}

}  // namespace velto::rastr
