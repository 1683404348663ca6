/*
 * Turns the stored short-circuit results into pivot workbooks. Both entry points load and join the
 * results, return without writing when there are none, and narrow the frames to the node pairs a
 * panel asked for. They then build titles from the name pattern and hand each frame to the
 * create_pivot of its table kind. The node and branch tables share one running number, so the
 * order of the steps decides the numbering.
 */
#include "domain/tkz/pivot_table_service.h"

#include "core/log/log.h"
#include "core/text/path_text.h"
#include "core/text/strings.h"
#include "domain/tkz/tkz_tables.h"
#include "domain/tkz/tkz_title_pattern.h"
#include "vocabulary/constants/panels/keys_tkz.h"
#include "vocabulary/constants/panels/panel_names.h"

namespace velto::tkz {
namespace {

const auto& pivot_table_service_logger() {
  static const auto log = velto::log::get("velto.domain.tkz.pivot_table_service");
  return log;
}

// The first frame holds the nodes, the second the branches with their node's columns joined on.
std::optional<std::pair<DataTable, DataTable>> joined_results() {
  const auto tables = TKZDataRepository::load_calculation_results();
  if (!tables) return std::nullopt;
  return TKZDataRepository::merge_tables(*tables);
}

// No pairs means no filter and the whole frame, whereas a present but empty list matches no row
// and gives an empty frame.
DataTable filtered(const DataTable& data, const std::optional<PanelNodePairs>& pairs) {
  return pairs ? TKZDataRepository::filter_by_panel_nys(data, *pairs) : data;
}

}  // namespace

void PivotTableService::create_calc_pivots(const std::filesystem::path& path_save_xl, bool flag_node, bool flag_vetv,
                                           const std::string& pattern_name, std::optional<PivotMethod> pivot_method,
                                           bool save_source_data, const std::optional<PanelNodePairs>& panel_nys_node,
                                           const std::optional<PanelNodePairs>& panel_nys_vetv) {
  auto joined = joined_results();
  if (!joined) return;
  const DataTable nodes = filtered(joined->first, panel_nys_node);
  const DataTable branches = filtered(joined->second, panel_nys_vetv);

  const bool with_pattern = !pattern_name.empty();
  const std::string source = pattern_source(enum_value(NamePanelTKZ::CALC_TKZ), enum_value(KeyPanelTKZ::PATTERN_NAME).label);
  // The 1 is only a placeholder: without a pattern next_title answers nullopt before it reads the
  // number.
  int number = with_pattern ? extract_table_num(pattern_name) : 1;
  // Each call uses up one number, so only a table that is really made takes one. If the pattern's
  // number is 5, nodes get 5 and branches 6; with flag_node off, the branches get 5.
  auto next_title = [&]() -> std::optional<std::string> {
    if (!with_pattern) return std::nullopt;
    return title_from_pattern(pattern_name, source, number++);
  };
  if (flag_node) {
    VLOG_INFO(pivot_table_service_logger(), "Создание расчётных сводных для узлов");
    const auto title = next_title();
    TkzNode{}.create_pivot(nodes, path_save_xl, nullptr, pivot_method, save_source_data, title);
  }
  if (flag_vetv) {
    VLOG_INFO(pivot_table_service_logger(), "Создание расчётных сводных для ветвей");
    auto title = next_title();
    // One pattern names both tables: the connections' one says that its currents are those of the connections.
    if (title && title->find("присоединени") == std::string::npos) {
      // Reached only when the title lacks the lower-case stem, which is cut short so that it
      // matches whatever case ending follows. Trailing blanks go first and then the full stops, so
      // that the suffix continues the sentence instead of following a dot.
      std::string bare(text::rstrip(*title));
      while (!bare.empty() && bare.back() == '.') bare.pop_back();
      title = bare + std::string(TKZ_VETV_TITLE_SUFFIX);
    }
    TkzVetv{}.create_pivot(branches, path_save_xl, nullptr, pivot_method, save_source_data, title);
  }
  VLOG_INFO(pivot_table_service_logger(), "Расчётные сводные таблицы созданы: {}", text::path_text(path_save_xl));
}

void PivotTableService::create_tt_pivots(const std::filesystem::path& path_save_xl, bool flag_node,
                                         const std::string& pattern_name, std::optional<PivotMethod> pivot_method,
                                         bool save_source_data, const std::optional<PanelNodePairs>& panel_nys) {
  auto joined = joined_results();
  if (!joined) return;
  // Only the node half of the joined results is used here.
  const DataTable nodes = filtered(joined->first, panel_nys);
  std::optional<std::string> title;
  if (!pattern_name.empty())
    title = title_from_pattern(pattern_name,
                               pattern_source(enum_value(NamePanelTKZ::CALC_TKZ_TT),
                                              enum_value(KeyPanelTKZTT::PATTERN_NAME).label));
  if (flag_node) {
    VLOG_INFO(pivot_table_service_logger(), "Создание сводных тех. требований для узлов");
    TkzNodeTT{}.create_pivot(nodes, path_save_xl, nullptr, pivot_method, save_source_data, title);
  }
  VLOG_INFO(pivot_table_service_logger(), "Сводные тех. требований созданы: {}", text::path_text(path_save_xl));
}

}  // namespace velto::tkz
