#pragma once
// The table base of the work database. Every stored table is a class with class operations
// only, derived from one of the level bases below:
//
//   struct ActionsDB : TableLevelAction<ActionsDB> {
//     static constexpr std::string_view name = "Actions";
//     static constexpr KeyTableActionsDB key{};
//   };
//   ActionsDB::add_df(df); ActionsDB::availability(); ActionsDB::get_df();
//
// All operations act on the work database of the current run (work_database::path_db()) and
// open and close their own connection. A class keeps no rows; its only state is the suffix
// `name_add` of its stored name, process-wide, until it is set again.

#include <array>
#include <concepts>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/table/data_table.h"
#include "infrastructure/table_DB/keys_table_db.h"

namespace velto {

// The column key of a key-record title.
inline ColumnKey column_key(std::string_view title) { return ColumnKey(std::string(title)); }

// A frame without rows with the given columns in order: the id columns ("rm_id", "comb_id",
// "action_id") of integers, the others of texts.
DataTable frame_with_titles(std::span<const std::string_view> titles);
template <class Key>
DataTable key_frame() {
  static constexpr auto titles = Key::class_values();
  return frame_with_titles(titles);
}

// One table named at run time (a printout, a table of controlled elements, a short-circuit
// result): the same operations on the name given.
class TableDB {
 public:
  explicit TableDB(std::string name) : name_(std::move(name)) {}

  const std::string& name() const { return name_; }

  // Replaces the table by the frame; with `index` the row labels are written as leading columns
  // (titled by `index_label`, else by the labels' names) with an SQL index on them.
  void save_df(const DataTable& df, bool index = false, const std::vector<std::string>& index_label = {}) const;
  // Appends the frame without its row labels; columns the table lacks are added.
  void add_df(const DataTable& df) const;
  // True when the table exists and holds at least one row; a missing or unreadable file gives
  // false with a logged warning.
  bool availability() const;
  // All rows and columns of the table.
  DataTable get_df() const;

 private:
  std::string name_;
};

template <class Derived>
class BaseTableDB {
 public:
  // The stored name: `name` followed by the suffix.
  static std::string stored_name() { return std::string(Derived::name) + name_add(); }
  static TableDB table() { return TableDB(stored_name()); }

  static void save_df(const DataTable& df, bool index = false, const std::vector<std::string>& index_label = {}) {
    table().save_df(df, index, index_label);
  }
  static void add_df(const DataTable& df) { table().add_df(df); }
  static bool availability() { return table().availability(); }
  static DataTable get_df() { return table().get_df(); }

  // Sets the suffix of this class's stored name for the whole process.
  static void set_add_name(std::string name_add) {
    std::lock_guard lock(suffix_guard_);
    name_add_ = std::move(name_add);
  }
  static std::string name_add() {
    std::lock_guard lock(suffix_guard_);
    return name_add_;
  }

 protected:
  BaseTableDB() = default;

 private:
  static inline std::mutex suffix_guard_;
  static inline std::string name_add_;
};

// Tables with one row set per model file.
template <class Derived>
class TableLevelModel : public BaseTableDB<Derived> {
 public:
  static constexpr std::array COLUMNS_KEYS{KeyModel::rm_id};

 protected:
  TableLevelModel() = default;
};

// Tables with rows per combination of disconnected elements.
template <class Derived>
class TableLevelCombinations : public BaseTableDB<Derived> {
 public:
  static constexpr std::array COLUMNS_KEYS{KeyModel::rm_id, KeyComb::comb_id};

 protected:
  TableLevelCombinations() = default;
};

inline constexpr std::string_view kColumnCodeSRS = KeyTableActionsDB::code_srs;

// The SRS number column from the ids: "rm_id", ".", "comb_id", ".", "action_id" in decimal, row
// by row; returns df.
DataTable& add_column_key(DataTable& df, std::string_view name_column = kColumnCodeSRS);
// The same with the model code (which already ends with the rm_id) in place of "rm_id"; df must
// hold "Код модели" (after attach_base, for example). A row whose model code is empty has its
// rm_id there.
DataTable& add_column_key_with_code_rm(DataTable& df, std::string_view name_column = kColumnCodeSRS);

// Tables with rows per calculated situation (model, combination, action step).
template <class Derived>
class TableLevelAction : public BaseTableDB<Derived> {
 public:
  static constexpr std::array COLUMNS_KEYS{KeyModel::rm_id, KeyComb::comb_id, KeyAction::action_id};

  static DataTable& add_column_key(DataTable& df, std::string_view name_column = kColumnCodeSRS) {
    return velto::add_column_key(df, name_column);
  }
  static DataTable& add_column_key_with_code_rm(DataTable& df, std::string_view name_column = kColumnCodeSRS) {
    return velto::add_column_key_with_code_rm(df, name_column);
  }

 protected:
  TableLevelAction() = default;
};

// df with the columns of the table left-joined on the key columns (every row of df kept, in
// order). A column of the table whose name df already has (other than the keys) gets "_" and the
// table's name appended. KeyError naming a key column that df lacks.
DataTable attach_table(const DataTable& df, const TableDB& table, const std::vector<std::string_view>& keys);

// Tables that can bring their columns, and those of their base tables, onto a frame of ids.
template <class T>
concept MixinAttachBase = requires(const DataTable& df) {
  { T::attach_base(df) } -> std::same_as<DataTable>;
};

}  // namespace velto
