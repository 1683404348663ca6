/*
 * Passes panel values to two domain functions that tie model nodes to outside data. The equipment
 * binding runs for one model of the run and can use an AI service through an adapter; the
 * renumbering runs for each model that reaches it.
 */
#include "application/go_tasks/tasks/tkz_node_tasks.h"

#include "application/ai_proxy_service.h"
#include "application/go_tasks/tasks/panel_text.h"
#include "application/graph/recognize_clusters.h"
#include "core/log/log.h"
#include "core/text/strings.h"
#include "domain/tkz/arm/arm_numbers.h"
#include "domain/tkz/equipment_bind/equipment_bind_rm.h"
#include "infrastructure/rastr/rastr_model.h"
#include "vocabulary/constants/panels/keys_model_edit.h"
#include "vocabulary/constants/panels/keys_model_source.h"
#include "vocabulary/constants/panels/keys_tkz.h"

namespace velto {
namespace {

const auto& tkz_node_tasks_logger() {
  static const auto log = velto::log::get("velto.application.go_tasks.tkz_node_tasks");
  return log;
}

// Adapts AIProxyService to the interface the domain code expects, so that code does not depend on
// the application layer.
class ProxyEquipmentAi final : public tkz::EquipmentAiService {
 public:
  bool is_available() override { return service_.is_available(); }
  AIProxyResult query(const std::string& task_id, const std::string& prompt) override {
    return service_.query(task_id, prompt);
  }

 private:
  AIProxyService service_;
};

}  // namespace

bool GoSetEquipmentBindRM::_loc_run(rastr::RastrModel& rm, IExchange& /*exchange*/) {
  // The result is one workbook, not one per model, so the other models pass through with true.
  if (rm.id != 1) return true;
  const DataPanel& panel = data_panel();
  const yaml::Node* selection = panel.values().find(enum_name(KeyPanelEquipmentBindRM::NODE_SELECTION));
  // Three cases: a missing key takes the field's default, a stored text is used as it is, even
  // when empty, and a stored value of another type leaves the optional unset.
  std::optional<std::string> node_selection;
  if (!selection) {
    node_selection = std::string(enum_value(KeyPanelEquipmentBindRM::NODE_SELECTION).default_value.text());
  } else if (selection->is_text()) {
    node_selection = selection->as_text();
  }
  tkz::equipment_bind_rm(rm, stripped_text(panel, enum_name(KeyPanelXL::PATH_XL)),
                         stored_text(panel, enum_name(KeyPanelXL::SHEETS)),
                         stored_text(panel, enum_name(KeyPanelXL::PATH_XL_SAVE)), read_ai_helper(panel), node_selection,
                         [] { return std::make_unique<ProxyEquipmentAi>(); });
  return true;
}

bool GoGetNyForARM::_loc_run(rastr::RastrModel& rm, IExchange& /*exchange*/) {
  tkz_node_tasks_logger()->info("{}", NAME);
  // The path goes as stored, without the stripping done for the workbook path above.
  tkz::change_ny_arm(rm, stored_text(data_panel(), enum_name(KeyPanelFile::PATH_FILE)));
  return true;
}

}  // namespace velto
