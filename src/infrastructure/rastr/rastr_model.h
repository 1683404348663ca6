#pragma once
// One model file of the calculation package (.rg2 steady state, .rst dynamics and short circuits)
// with its own workspace ("Astra.Rastr"): files (fl), tables (tb), the parsed file name (nm), the
// regime calculation, permissible currents and the export of the model's graphics to DXF.
//
// Building a model never starts the package: the workspace is created by the first load or new file
// (RastrFile), and from then on the model counts as loaded. One model object per child process,
// used by one thread.

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/value/value.h"
#include "engine/api/i_graph_rastr.h"
#include "engine/api/i_rastr.h"
#include "infrastructure/rastr/name_rm.h"
#include "infrastructure/rastr/rastr_file.h"
#include "infrastructure/rastr/rastr_tables.h"

namespace velto::rastr {

class Conditions;
class ShortKeyTables;

class RastrModel {
 public:
  // The name object of a path (NameRM for a plain model).
  using NameFactory = std::function<std::unique_ptr<NameRM>(const std::filesystem::path&)>;

  // A model of a file that must exist (FileNotFoundError "Не найден путь {path}"), or, with
  // `new_file`, of a path that need not exist (a workspace filled from a template, or only a parsed
  // name).
  explicit RastrModel(const std::filesystem::path& path, bool new_file = false);
  virtual ~RastrModel();
  RastrModel(const RastrModel&) = delete;
  RastrModel& operator=(const RastrModel&) = delete;

  int id = 0;  // the run number of the model (rm_id), set by the runner
  RastrFile fl;
  std::shared_ptr<Conditions> cond;
  std::unique_ptr<engine::IRastr> rastr;  // absent until rastr_init
  std::unique_ptr<RastrTablesFunPlus> tb;  // over rastr, made by rastr_init
  std::shared_ptr<ShortKeyTables> skey;
  std::unique_ptr<engine::IGraphRastr> graph;  // made by the first DXF export

  // The parsed file name.
  const NameRM& nm() const { return *nm_; }
  NameRM& nm() { return *nm_; }

  // Creates the workspace once ("Ошибка com Astra.Rastr" with the cause on failure) and the tables
  // over it.
  void rastr_init();
  // Whether the workspace exists (the model counts as loaded).
  bool loaded() const { return rastr != nullptr; }

  // Calculates the regime; when it does not converge, once more from a flat start. Not converged after
  // both: false with the warning "Расчет режима: {txt} !!!РАЗВАЛИЛСЯ!!!", or that text as a
  // ValueError with `error`.
  bool rgm(const std::string& txt = "", const std::string& param = "", bool error = false);
  // Permissible branch currents for a temperature in °C (a number or a text of one; anything else is
  // logged and 0.0 used), the emergency loading in percent and a branch selection (all when empty).
  void calc_dtn(const Value& temperature = Value{0.0}, double emergency_loading = 0.0,
                const std::string& selection = "");
  // Writes the drawing of the model's graphics tables to a DXF file ("Ошибка com Graph.GraphRastr"
  // with the cause when the graphics object cannot be created). The model must hold its graphics.
  void save_grf_to_dxf(const std::filesystem::path& path_dxf);
  // "Графика {.grf file} модели {model}: в таблицах graph_node и graph_vetv …" when the graphics hold
  // more elements than a drawing is made of; nothing for graphics a drawing can take or no graphics.
  std::optional<std::string> graphics_too_large() const;
  // The rows of a graphics table (graph_node, graph_vetv); 0 when the model has no such table.
  std::size_t graphics_rows(const std::string& table) const;

  // The file name with extension; the debug form adds the class name in front.
  std::string to_string() const { return nm_->basename; }
  std::string debug_string() const { return class_name() + " " + to_string(); }
  virtual std::string class_name() const { return "RastrModel"; }

 protected:
  // For subclasses with a name class of their own.
  RastrModel(const std::filesystem::path& path, bool new_file, const NameFactory& make_name);

 private:
  // "Графика {.grf file or (.grf)} модели {model}", as errors of the model's drawing begin.
  std::string graphics_source() const;
  std::unique_ptr<NameRM> nm_;
};

}  // namespace velto::rastr
