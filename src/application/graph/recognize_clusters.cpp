/*
 * Prepares a loaded model for cluster recognition and runs the recognizer that fits its file type.
 * The panel supplies regions, node selection, thresholds and the AI switch, with user settings
 * filling in for unusable numbers. The grid structure is collected first, then old selection marks
 * are cleared, the model is wrapped in the grid interface and the recognizer is built on that
 * wrapper. Everything the recognizer works with is kept in one heap object, which the caller then
 * owns.
 */
#include "application/graph/recognize_clusters.h"

#include <charconv>

#include <nlohmann/json.hpp>

#include "application/ai_proxy_service.h"
#include "core/error/error.h"
#include "core/log/log.h"
#include "core/text/strings.h"
#include "domain/grid/collect_structure.h"
#include "domain/grid/rastr_power_system_model.h"
#include "infrastructure/config/user/user_settings.h"
#include "infrastructure/rastr/rastr_model.h"
#include "infrastructure/rastr/rastr_model_formulas/commands/reset_selection.h"
#include "infrastructure/rastr/rastr_model_mixin/check_parameters.h"
#include "vocabulary/constants/panels/keys_graph.h"
#include "vocabulary/grid/grid_kinds.h"

namespace velto {
namespace {

const auto& recognize_clusters_logger() {
  static const auto log = velto::log::get("velto.application.graph");
  return log;
}

// Adapter that forwards the recognizer's AI interface to the proxy service it owns, so the
// recognizer depends only on the interface.
class ProxyRecognitionAi final : public graph::RecognitionAiService {
 public:
  bool is_available() override { return service_.is_available(); }
  std::optional<nlohmann::json> query_json_list(const std::string& task_id, const std::string& prompt) override {
    return service_.query_json_list(task_id, prompt);
  }

 private:
  AIProxyService service_;
};

// Accepts a number or a text that is a number from end to end. After stripping, " 110 " gives 110,
// while "110 кВ" and "1,5" give no value because from_chars stops before the end of the text.
std::optional<double> number_of(const yaml::Node* value) {
  if (!value || value->is_null()) return std::nullopt;
  if (value->is_number()) return value->as_double();
  if (!value->is_text()) return std::nullopt;
  const std::string_view text = text::strip(value->as_text());
  double number = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  // The test of the end pointer is what rejects trailing characters; from_chars alone reports
  // success for a numeric beginning.
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return number;
}

// A key absent from the panel arrives as a null pointer, which number_of turns into no value, so
// the setting applies. A zero in the panel is a value and is kept.
double threshold(const DataPanel& panel, KeyPanelNetworkStructure key, double setting) {
  return number_of(panel.values().find(enum_name(key))).value_or(setting);
}

}  // namespace

RecognitionThresholds read_thresholds(const DataPanel& panel) {
  const auto& network = USER.network;
  // The values fill the struct by position, so their order must follow its field order.
  return {threshold(panel, KeyPanelNetworkStructure::MIN_SCOPE, network.min_scope),
          threshold(panel, KeyPanelNetworkStructure::U_NOM_SCOPE_RG2, network.u_nom_scope_rg2),
          threshold(panel, KeyPanelNetworkStructure::U_NOM_SCOPE_RST, network.u_nom_scope_rst)};
}

// The panel may hold one name or a list of names. Empty and non-text list items are skipped, and
// the order and any duplicates are kept.
std::vector<std::string> read_regions(const DataPanel& panel) {
  const yaml::Node& value = panel[enum_name(KeyPanelNetworkStructure::COMBO_REGION_NAME)];
  std::vector<std::string> regions;
  if (value.is_text() && !value.as_text().empty()) regions.push_back(value.as_text());
  if (value.is_sequence()) {
    for (const yaml::Node& item : value.items()) {
      if (item.is_text() && !item.as_text().empty()) regions.push_back(item.as_text());
    }
  }
  return regions;
}

// An absent key means on, but a key with a null value falls through to off. Text is on unless it
// is empty, "0", "false" or "False"; the comparison is exact, so "FALSE" counts as on.
bool read_ai_helper(const DataPanel& panel) {
  const yaml::Node* value = panel.values().find(enum_name(KeyPanelAiHelper::AI_HELPER));
  if (!value) return true;
  if (value->is_bool()) return value->as_bool();
  if (value->is_number()) return value->as_double() != 0;
  if (value->is_text()) {
    const std::string_view text = text::strip(value->as_text());
    return !text.empty() && text != "false" && text != "False" && text != "0";
  }
  return false;
}

std::unique_ptr<RecognizedModel> recognize_clusters(rastr::RastrModel& rm, const DataPanel& panel,
                                                    bool ensure_download) {
  // Held on the heap so that the structure and the other members keep their addresses when the
  // result is returned. The recognizer is declared last in the struct and is therefore destroyed
  // before the model and services it was given.
  auto result = std::make_unique<RecognizedModel>();
  const std::vector<std::string> regions = read_regions(panel);
  grid::CollectOptions options;
  options.source = {std::string(grid::SourceDate::CIM_CO), std::string(grid::SourceDate::PORTAL_TP),
                    std::string(grid::SourceDate::ENERGY_BASE)};
  options.print_ = false;
  options.ensure_download = ensure_download;
  result->structure = grid::collect_structure(regions, options);

  const yaml::Node& selection = panel[enum_name(KeyPanelNetworkStructure::CHOOSE_IN_RM_NODE)];
  const std::string node_setsel = selection.is_text() ? std::string(text::strip(selection.as_text())) : std::string();
  // Clears marks left in these tables before any recognizer is built. This has already happened
  // when an unsupported extension is refused further down.
  const auto cleared = rastr::reset_selection(rm, {"node", "vetv", "Generator"});
  recognize_clusters_logger()->info("Сброшены отметки sel в таблицах: {}", text::join(cleared, ", "));

  // With the helper off the pointer stays null, and that null is what the recognizer receives.
  if (read_ai_helper(panel)) result->ai_service = std::make_unique<ProxyRecognitionAi>();
  const RecognitionThresholds limits = read_thresholds(panel);
  recognize_clusters_logger()->info("min_scope={:.0f}, u_nom_scope_rg2={:.0f}, u_nom_scope_rst={:.0f}", limits.min_scope,
                 limits.u_nom_scope_rg2, limits.u_nom_scope_rst);

  result->model = grid::adapt_rastr_model(rm);
  const std::string extension = rm.nm().extension;
  // Starts with the rg2 limit; only the rst branch replaces it.
  double u_nom_scope = limits.u_nom_scope_rg2;
  if (extension == "rst") {
    // The voltage check is an argument of the log call, so it runs whatever the log level is, and
    // it runs before the recognizer is built on the same node selection.
    recognize_clusters_logger()->info("{}", rastr::CheckParameters::rated_voltage(rm, node_setsel, true));
    result->recognizer = std::make_unique<graph::RecognizeRst>(*result->model, node_setsel, regions);
    u_nom_scope = limits.u_nom_scope_rst;
  } else if (extension == "rg2") {
    result->recognizer = std::make_unique<graph::RecognizeRg2>(*result->model, node_setsel, regions);
  } else {
    throw ValueError("Неподдерживаемое расширение файла: " + extension);
  }
  result->recognizer->recognize(result->structure, limits.min_scope, u_nom_scope, result->ai_service.get());
  return result;
}

}  // namespace velto
