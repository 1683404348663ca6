#pragma once
// Expressions linked once and kept between sessions. The searches after every regime evaluate the
// same selections and the same formulas on the same tables; parsing and linking them again each time
// costs more than evaluating some of them.
//
// Per table, the programs its sessions compiled (selection and formula texts, the derived columns'
// programs, plain column reads), valid while the table's layout holds: a column added, renamed,
// retyped or given another formula, or the table replaced, drops them. Only programs that read
// nothing but their own table's columns are kept: a reference's key index and an aggregate folded
// at linking depend on data.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/expr/linked_program.h"
#include "engine/store/table_store.h"

namespace velto::engine {

struct ProgramSet {
  std::uint64_t table_id = 0;
  std::vector<std::uint64_t> layout;  // Table::layout() when the programs were linked
  // Programs in session order: a program reads derived programs of lower indices only.
  std::vector<std::shared_ptr<const LinkedProgram>> programs;
  std::vector<const Column*> derived_columns;  // by program: the column a derived program computes
  std::map<std::string, int, std::less<>> by_text;
  std::map<std::uint64_t, int> derived_by_column;  // column id -> program
  std::map<std::uint64_t, int> plain_by_column;    // column id -> program reading a stored column
};

class ProgramCache {
 public:
  // Beyond this many a table's set grows no more: texts made up row by row ("ny=15") are not kept.
  static constexpr std::size_t kMaxPrograms = 512;

  // The programs kept for the table; null when there are none or its layout changed since.
  std::shared_ptr<const ProgramSet> find(const Table& table);
  // Replaces the table's set; sets of tables no longer in the store are dropped.
  void keep(const TableStore& store, std::shared_ptr<const ProgramSet> set);

  // Buffers of column-wise evaluations, handed from session to session (a few tables' rows each).
  static constexpr std::size_t kMaxSpareNumbers = 32;
  std::vector<std::vector<double>>& spare_numbers() { return spare_numbers_; }

 private:
  std::unordered_map<std::uint64_t, std::shared_ptr<const ProgramSet>> sets_;  // by table id
  std::vector<std::vector<double>> spare_numbers_;
};

}  // namespace velto::engine
