/*
 * Builds graph files from a model or from saved node positions, in three tasks that work on one
 * chosen file. The first recognises clusters in the model and writes a .grf beside a summary
 * message, the second exports the network to VisJs and Gephi, and the third converts a JSON of
 * positions to .grf. Each sets the shared Rastr patterns before it loads or creates a model, and
 * each returns false if the user stops it between steps.
 */
#include "application/go_tasks/tasks/graphics_tasks.h"

#include <fmt/format.h>

#include <algorithm>
#include <filesystem>

#include "application/go_tasks/tasks/panel_text.h"
#include "application/graph/recognize_clusters.h"
#include "core/error/error.h"
#include "core/log/log.h"
#include "core/text/case.h"
#include "core/text/path_text.h"
#include "core/text/strings.h"
#include "domain/graph/builder_nx_from_rm.h"
#include "domain/graph/cluster_layout.h"
#include "domain/graph/grf_graphics.h"
#include "domain/graph/grf_tables.h"
#include "domain/graph/node_positions_json.h"
#include "domain/graph/rm_frames.h"
#include "domain/graph/views/gephi.h"
#include "domain/graph/views/vis_js.h"
#include "domain/grid/rastr_power_system_model.h"
#include "domain/other/other_output_dir.h"
#include "infrastructure/concurrency/new_threading.h"
#include "infrastructure/rastr/rastr_model.h"
#include "infrastructure/rastr/rastr_patterns.h"
#include "infrastructure/rastr/rastr_table.h"
#include "infrastructure/table_DB/calc_messages_collector.h"
#include "vocabulary/constants/panels/keys_graph.h"
#include "vocabulary/constants/panels/keys_model_source.h"

namespace velto {
namespace {

namespace stdfs = std::filesystem;

const auto& graphics_tasks_logger() {
  static const auto log = velto::log::get("velto.application.go_tasks.graphics_tasks");
  return log;
}

constexpr std::string_view kNoNodes =
    "По заданной выборке не найдено узлов для построения графики .grf. Проверьте фильтр узлов на панели.";

// Stopping is cooperative: the tasks call this between long steps and leave by themselves when it
// gives true.
bool stopped(std::string_view log_line) {
  if (!StoppableThread::check_stopped()) return false;
  VLOG_INFO(graphics_tasks_logger(), "{}", log_line);
  return true;
}

stdfs::path path_file(const DataPanel& panel) {
  return text::to_path(panel_text(panel, enum_name(KeyPanelFile::PATH_FILE)));
}

// A missing value, or one that is not a boolean, falls back to the default instead of raising an
// error.
bool merge_clusters(const DataPanel& panel) {
  const yaml::Node* value = panel.values().find(enum_name(KeyPanelCreateGrfRm::MERGE_CLUSTERS));
  return value && value->is_bool() ? value->as_bool() : DEFAULT_MERGE_CLUSTERS;
}

std::size_t count_buses(const DataTable& nodes) {
  std::size_t buses = 0;
  // The comparison adds 1 for a bus and 0 for any other node.
  for (std::size_t r = 0; r < nodes.row_count(); ++r) buses += as_int(nodes.at(r, "npri")) == graph::NPRI_BUS;
  return buses;
}

}  // namespace

bool GoCreateGrfForRm::run_not_model() {
  constexpr std::string_view kStopped = "Создание .grf отменено пользователем";
  VLOG_INFO(graphics_tasks_logger(), "Создать графику для РМ: прямое создание .grf из rg2/rst по распознанным кластерам");
  // The patterns are static state of RastrFile, so they must be set before the load here and
  // before the new file is made further down.
  rastr::RastrFile::patterns = rastr::patterns_from_user_settings();
  const stdfs::path source_path = path_file(data_panel());
  rastr::RastrModel rm(source_path);
  rm.fl.load(source_path);
  if (stopped(kStopped)) return false;
  // A filter that selects nothing is told in the panel's terms, not in the recognition's.
  const std::string node_filter(
      text::strip(panel_text(data_panel(), enum_name(KeyPanelNetworkStructure::CHOOSE_IN_RM_NODE))));
  // A blank filter skips this check; a filter that matches no node stops the task before the
  // costly recognition.
  if (!node_filter.empty() && !rm.tb->node().get_df("ny", node_filter)) throw ValueError(std::string(kNoNodes));

  const auto recognized = recognize_clusters(rm, data_panel(), true);
  if (stopped(kStopped)) return false;

  const graph::GrfFrames frames = graph::build_grf_tables(*recognized->recognizer, graph::SETTINGS,
                                                          merge_clusters(data_panel()));
  // Recognition may still leave no nodes, even with a blank filter. Failing here means that
  // neither the folder nor an empty file is created.
  if (frames.nodes.row_count() == 0) throw ValueError(std::string(kNoNodes));

  const stdfs::path folder = text::to_path(panel_text(data_panel(), enum_name(KeyPanelCreateGrfRm::SAVE_TO)));
  stdfs::create_directories(folder);
  const stdfs::path target = folder / text::to_path(rm.nm().name + ".grf");
  rastr::RastrModel grf(target, true);
  grf.fl.new_file("grf");
  // The graph tables are written before the graphics are applied to the same model, and the file
  // is saved only after both.
  graph::write_graph_topology(grf, frames.nodes, frames.branches);
  // The extension is compared in lower case, so "RST" and "rst" both set this flag.
  graph::apply_grf_graphics(grf, rm, text::ascii_lower(rm.nm().extension) == "rst");
  grf.fl.save(target);
  VLOG_INFO(graphics_tasks_logger(), "Файл графики создан: {}", text::path_text(target));

  const graph::Clusters& clusters = recognized->recognizer->manager_cluster->clusters;
  // A cluster counts as matched when it carries a structure name, and as anchored when its
  // position in metres is known. The two counts are independent, so one cluster may be in both.
  const auto matched = std::count_if(clusters.begin(), clusters.end(),
                                     [](const graph::ClusterPtr& c) { return !c->name_structure.empty(); });
  const auto anchored = std::count_if(clusters.begin(), clusters.end(), [](const graph::ClusterPtr& c) {
    return graph::cluster_anchor_meters(*c).has_value();
  });
  CalcMessagesCollector::add(
      CATEGORY_INFO, "Создать графику для РМ [" + rm.nm().name + "]",
      fmt::format("Создан файл графики «{}»: узлов {} (шин {}), ветвей {}, объектов {} (сопоставлено со структурой {}, "
                  "с гео-координатами {}).",
                  text::path_text(target.filename()), frames.nodes.row_count(), count_buses(frames.nodes),
                  frames.branches.row_count(), clusters.size(), matched, anchored));
  return true;
}

bool GoGuiNX::run_not_model() {
  constexpr std::string_view kStopped = "Создание графики NX отменено пользователем";
  const std::string parameters_text = text_of(data_panel(), KeyPanelGuiNX::PARAMETERS);
  const ParameterMap parameters = get_dict_parameters(parameters_text);
  const auto setsel = parameters.find("setsel");
  // Only the presence of the key is required, not a value. The check precedes loading, so a wrong
  // parameter text fails at once.
  if (setsel == parameters.end()) {
    throw ValueError("В параметрах «" + parameters_text + "» нет выборки узлов setsel (например: setsel=;)");
  }
  VLOG_INFO(graphics_tasks_logger(), "Создать графику в NX");
  rastr::RastrFile::patterns = rastr::patterns_from_user_settings();
  const stdfs::path source_path = path_file(data_panel());
  rastr::RastrModel rm(source_path);
  rm.fl.load(source_path);
  if (stopped(kStopped)) return false;

  const auto model = grid::adapt_rastr_model(rm);
  // The node selection comes from the panel, while the condition x<900 is fixed here.
  const graph::GraphNX graph = graph::BuilderNxFromRM::create_example(graph::get_data_from_rm(*model, setsel->second, "x<900"));
  if (stopped(kStopped)) return false;

  const stdfs::path folder = make_dir_result_other_date(source_path);
  const std::string base = text::path_text(source_path.stem());
  // Each format has its own switch, so one run may write both files, one of them or neither. The
  // distinct endings keep them apart in the same folder.
  if (switch_of(data_panel(), KeyPanelGuiNX::CREATE_VIS_JS)) {
    graph::VisJs().visualize(graph, folder / text::to_path(base + " VisJs.html"));
  }
  if (switch_of(data_panel(), KeyPanelGuiNX::CREATE_GEPHI)) {
    graph::Gephi().visualize(graph, folder / text::to_path(base + " Gephi.gexf"));
  }
  return true;
}

bool GoConvertGraphJsonToRastr::run_not_model() {
  const stdfs::path json_path = path_file(data_panel());
  const auto positions = graph::get_pd_from_json(json_path);
  // An unrecognised JSON is refused before the result folder is made.
  if (!positions) {
    throw ValueError("Файл не похож на позиции узлов графа (ни формат VisJs, ни формат Gephi): " +
                     text::path_text(json_path));
  }
  if (stopped("Конвертация JSON → Rastr отменена пользователем")) return false;
  const stdfs::path folder = make_dir_result_other_date(json_path);
  const stdfs::path target = folder / text::to_path(text::path_text(json_path.stem()) + ".grf");
  VLOG_INFO(graphics_tasks_logger(), "Конвертировать граф из JSON в .grf (RastrWin3)");
  rastr::RastrFile::patterns = rastr::patterns_from_user_settings();
  rastr::RastrModel grf(target, true);
  // A fresh model of the grf kind supplies the graph_node table that the positions are written
  // into.
  grf.fl.new_file("grf");
  (*grf.tb)("graph_node").set_df(*positions, std::nullopt, 1);
  grf.fl.save(target);
  return true;
}

}  // namespace velto
