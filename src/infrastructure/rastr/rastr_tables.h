#pragma once
// The table collection of a workspace of the calculation package, with named shortcuts for the
// common tables (each use gives a new wrapper), and network-wide edits in RastrTablesFunPlus.

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/api/i_rastr.h"
#include "infrastructure/rastr/rastr_table.h"

namespace velto::rastr {

class RastrTables {
 public:
  explicit RastrTables(engine::IRastr& rastr) : rastr_(&rastr) {}
  virtual ~RastrTables() = default;

  engine::IRastr& rastr() const { return *rastr_; }

  // The table of that name (trimmed); a missing one raises "В РМ отсутствует таблица {name}".
  RastrTable operator()(const std::string& name_table) const;
  RastrTable node() const { return (*this)("node"); }
  RastrTable vetv() const { return (*this)("vetv"); }
  RastrTable gen() const { return (*this)("Generator"); }
  RastrTable nga() const { return (*this)("ngroup"); }
  RastrTable na() const { return (*this)("area"); }
  RastrTable npa() const { return (*this)("area2"); }
  RastrTable no() const { return (*this)("darea"); }
  RastrTable gen_pq() const { return (*this)("graphik2"); }
  RastrTable i_from_t() const { return (*this)("graphikIT"); }
  RastrTable section() const { return (*this)("sechen"); }
  RastrTable grline() const { return (*this)("grline"); }
  RastrTable load() const { return (*this)("Load"); }

  // The trimmed name; a missing table raises with `error`.
  std::string check_name_table(const std::string& name, bool error = true) const;
  // The table's index, -1 when missing; with `err` a missing table raises "Таблица {name} не найдена".
  int find(const std::string& table_name, bool err = false) const;
  std::vector<std::string> names() const;
  int size() const { return rastr_->tables().count(); }
  // "RastrTables: ", the number of tables and " таблиц(ы)".
  std::string str() const;

  // Whether a value is a formula: a text holding one of the operators of links and formulas.
  static bool value_is_formula(const Value& value);

 private:
  engine::IRastr* rastr_;
};

// The node numbers not used in table node, from a start upward (the used numbers are read once).
class NextFreeNode {
 public:
  NextFreeNode(RastrTable node, std::int64_t num_start) : node_(std::move(node)), next_(num_start) {}
  std::int64_t next();

 private:
  RastrTable node_;
  std::int64_t next_;
  std::optional<std::unordered_set<std::int64_t>> used_;
};

class RastrTablesFunPlus : public RastrTables {
 public:
  using RastrTables::RastrTables;

  // The branches with both ends (or at least one end) among the selected nodes: with "df" the frame
  // of their ip, iq, np; with any other value sets sel = 1 in them (an update write of ip, iq, np,
  // sel) and gives nothing.
  std::optional<DataTable> sel_vetv_from_sel_node(const std::string& sel_node, bool two_ends = true,
                                                  const std::string& re_sel_or_df = "df") const;
  // Deletes the selected nodes and their branches and generators; the texts of the deletions.
  std::string del_node_everywhere(const std::string& selection) const;
  NextFreeNode next_free_node(std::int64_t num_start = 1) const { return NextFreeNode(node(), num_start); }
  // nsx = 1 for uhom>100 and nsx = 2 for uhom<100, each selection after the given choice and "&".
  void shn(const std::string& choice = "") const;
  // Sets sta of the node and of every branch at it.
  void sta_node_with_branches(const Value& ny, std::int64_t sta = 1) const;
};

}  // namespace velto::rastr
