#pragma once
// The embedded engine's workspace ("Astra.Rastr"): a table store behind the automation interface.
//
// Seam for calculations: a calculation module reaches the tables through store() / table(),
// reads and writes whole columns through Table's typed accessors (reals, ints, texts, numbers,
// set_numbers), evaluates selections with select_rows() and derived columns with read_numbers(),
// keeps per-workspace state in calculation_state<T>(), and is plugged in through
// the CalculationHooks the workspace is made with.
//
// Handles (tables, columns) given out by the interface are valid while the workspace lives; a
// handle to a table that a reset replaced raises "Таблица не найдена или не инициализирована.".

#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/api/i_rastr.h"
#include "engine/expr/program_cache.h"
#include "engine/store/table_store.h"
#include "engine/workspace/calculation_hooks.h"

namespace velto::engine {

class TablesProxy;

class Workspace final : public IRastr {
 public:
  explicit Workspace(CalculationHooks hooks);
  ~Workspace() override;
  Workspace(const Workspace&) = delete;
  Workspace& operator=(const Workspace&) = delete;

  // IRastr: files and data.
  void load(LoadMode mode, const std::string& file, const std::string& templ) override;
  void save(const std::string& file, const std::string& templ) override;
  void new_file(const std::string& templ) override;
  ITables& tables() override;
  Value calc(const std::string& fun, const std::string& table, const std::string& column,
             const std::string& selection) override;

  // IRastr: calculations, dispatched to the hooks.
  int rgm(const std::string& param) override;
  void calc_idop(double temperature, double emergency_pct, const std::string& selection) override;
  int step_ut(const std::string& param) override;
  int ut_param(int code) override;
  void ut_form_control() override;
  void clear_control() override;
  void add_control(long position, const std::string& name) override;
  std::vector<double> nonsymm_shunt(const NonsymmShuntArgs& args) override;
  void sensiv_start(const std::string& param) override;
  void sensiv_back(int kind, double dv, long ip, long iq, long np) override;
  void sensiv_write(const std::string& param) override;
  void sensiv_end() override;
  void ekv(const std::string& param) override;

  bool renum_wp() const override { return renum_wp_; }
  void set_renum_wp(bool on) override { renum_wp_ = on; }
  std::string engine_name() const override;

  // Seam for calculations.
  TableStore& store() { return store_; }
  const TableStore& store() const { return store_; }
  // The table; raises RastrEngineError naming it when missing.
  Table& table(std::string_view name) { return store_.table(name); }
  const Table& table(std::string_view name) const { return store_.table(name); }
  // Rows chosen by a selection text, without touching the table's own selection.
  std::vector<std::uint32_t> select_rows(const Table& table, std::string_view selection) const;
  // Values of any numeric column, derived ones computed.
  std::vector<double> read_numbers(const Table& table, std::string_view column) const;
  CalculationHooks& hooks() { return hooks_; }
  // Per-workspace state of a calculation module, made on first use.
  template <class State>
  State& calculation_state() {
    auto& slot = states_[std::type_index(typeid(State))];
    if (!slot) slot = std::make_shared<State>();
    return *static_cast<State*>(slot.get());
  }
  // Declared name of the template loaded last; tables added without one belong to it.
  const std::string& last_template() const { return last_template_; }

  // Operations behind the table and column handles.
  Table& table_by_id(std::uint64_t id);
  void set_sel(Table& table, const std::string& selection);
  Rows write_safe_array(const Table& table, const std::string& columns) const;
  SelectedColumns selected_columns(Table& table, const std::string& columns,
                                   const std::optional<std::string>& selection);
  long read_safe_array(Table& table, LoadMode mode, const std::string& columns, const Rows& rows);
  long read_kept_array(Table& table, LoadMode mode, const std::string& columns, const std::shared_ptr<const Rows>& rows);
  void delete_selected(Table& table);
  Value column_value(const Table& table, const Column& column, long row) const;
  void set_column_value(Table& table, int column, long row, const Value& value);
  void assign_column(Table& table, int column, const Value& value_or_formula);
  void set_column_prop(Table& table, int column, int code, const Value& value);
  Table& add_table(const std::string& name);

 private:
  void renumber_references(const Table& table, const Column& column, const Value& old_value, const Value& new_value);

  TableStore store_;
  std::unique_ptr<TablesProxy> tables_proxy_;
  bool renum_wp_ = false;
  std::string last_template_;
  CalculationHooks hooks_;
  std::unordered_map<std::type_index, std::shared_ptr<void>> states_;
  // Selections and formulas linked once for all the reads and writes of the interface.
  mutable ProgramCache programs_;
};

}  // namespace velto::engine
