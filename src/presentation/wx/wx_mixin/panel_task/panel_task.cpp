/*
 * Holds the value side of a task card: the mapping value, its defaults, and the copying between it
 * and the registered fields. Stored data is laid over the defaults by apply_stored_values,
 * update_fields then corrects unfit values and writes them into the widgets, and get_dict_task
 * reads the widgets back. Header keys stay out of the field copying in both directions. While
 * fields are being written by code, writing_fields_ keeps the resulting events from counting as
 * user edits.
 */
#include "presentation/wx/wx_mixin/panel_task/panel_task.h"

#include <wx/checkbox.h>
#include <wx/panel.h>
#include <wx/spinctrl.h>
#include <wx/wupdlock.h>

#include <array>
#include <memory>

#include "application/task/keys_task_panel.h"
#include "core/error/error.h"
#include "core/log/log.h"
#include "core/text/case.h"
#include "core/text/number_text.h"
#include "presentation/wx/style/ui_helper.h"
#include "presentation/wx/wx_mixin/panel_task/manager_panels.h"
#include "presentation/wx/wx_mixin/panel_task/workspace_host.h"

namespace velto::gui {
namespace {

const std::shared_ptr<spdlog::logger>& panel_task_logger() {
  static const auto instance = log::get("velto.presentation.wx.panel_task");
  return instance;
}

// Only a to z change, so the bytes of non-Latin UTF-8 letters pass through intact and the locale
// plays no part.
std::string upper_ascii(std::string key) {
  for (char& c : key)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return key;
}

// Gives short text for the log; sequences and mappings are cut to a placeholder so that a long
// value does not flood the line.
std::string node_text(const yaml::Node& node) {
  if (node.is_text()) return node.as_text();
  if (node.is_bool()) return node.as_bool() ? "True" : "False";
  if (node.is_int()) return std::to_string(node.as_int());
  if (node.is_double()) return text::float_repr(node.as_double());
  if (node.is_null()) return "None";
  return node.is_sequence() ? "[...]" : "{...}";
}

// The folder key of the batch-run panel is stored with a lower-case l and must stay so.
constexpr std::string_view FOLDER_KEY = "PATH_FOlDER";

}  // namespace

// EXPLANATION_PANEL is not in the list, although the constructor sets it beside the header flags:
// it is copied like an ordinary field.
bool is_header_key(std::string_view key) {
  static constexpr std::array<std::string_view, 6> keys{
      enum_name(KeysTaskPanel::DISABLE_PANEL),  enum_name(KeysTaskPanel::SELECTION_PANEL),
      enum_name(KeysTaskPanel::DUPLICATE_PANEL), enum_name(KeysTaskPanel::DELETE_PANEL),
      enum_name(KeysTaskPanel::VISIBILITY_PANEL), PanelTask::HELP_PANEL};
  for (const std::string_view header : keys)
    if (header == key) return true;
  return false;
}

// The card keeps a reference to this type, so the type must outlive it; the registry's unmoving
// entries meet that.
std::unique_ptr<PanelTask> PanelType::make(WorkspaceHost* app) const { return create(*this, app); }

PanelTask::PanelTask(const PanelType& type, WorkspaceHost* host) : app(host), type_(type) {
  value.set(enum_name(KeysTaskPanel::SELECTION_PANEL), false);
  value.set(enum_name(KeysTaskPanel::DISABLE_PANEL), false);
  value.set(enum_name(KeysTaskPanel::EXPLANATION_PANEL), "");
  value.set(enum_name(KeysTaskPanel::VISIBILITY_PANEL), false);
  _init_drag_drop();
}

PanelTask::~PanelTask() {
  // A card marked self_destroy, or one that has no window, skips destroy().
  if (!self_destroy && panel != nullptr) destroy();
}

std::string PanelTask::to_string() const { return "PanelTask: " + display_name(); }

void PanelTask::fill(wxSizer*, wxWindow*) { throw NotImplementedError("Метод не переопределён."); }

wxWindow* PanelTask::widget(const std::string& key) const {
  for (const auto& [name, field] : widgets)
    if (name == key) return field;
  return nullptr;
}

bool PanelTask::disabled() const {
  const yaml::Node* flag = value.find(enum_name(KeysTaskPanel::DISABLE_PANEL));
  return flag != nullptr && flag->is_bool() && flag->as_bool();
}

// Despite the key's name, a stored true means collapsed. A missing or non-boolean flag counts as
// expanded.
bool PanelTask::collapsed() const {
  const yaml::Node* flag = value.find(enum_name(KeysTaskPanel::VISIBILITY_PANEL));
  return flag != nullptr && flag->is_bool() && flag->as_bool();
}

WidgetMap PanelTask::fields_without_header() const {
  WidgetMap fields;
  for (const auto& entry : widgets)
    if (!is_header_key(entry.first) && entry.second != nullptr) fields.push_back(entry);
  return fields;
}

void PanelTask::get_value_from_panel() { get_value_from_widgets(value, fields_without_header()); }

yaml::Node PanelTask::get_dict_task() {
  // An unbuilt card has no fields to read, so its values are returned as they stand.
  if (built_) get_value_from_panel();
  return value;
}

void PanelTask::apply_stored_values(const yaml::Node& stored) {
  // The snapshot must be taken before stored values are mixed in, because coerce_unfit_values
  // falls back on it. Call this while value still holds the defaults.
  defaults_ = value;
  if (!stored.is_mapping()) return;
  const std::vector<std::string> own_keys = value.keys();
  for (const auto& [key, node] : stored.entries()) {
    // With an own key SAVE_PATH, a stored "save_path" lands on SAVE_PATH, while an unknown "extra"
    // becomes "EXTRA". If two stored keys differ only in case, they reach the same target and the
    // later one wins.
    std::string target = key == FOLDER_KEY ? key : upper_ascii(key);
    for (const std::string& own : own_keys)
      if (text::ascii_lower(own) == text::ascii_lower(key)) {
        target = own;
        break;
      }
    value.set(target, node);
  }
}

// Values {A, B, C} with the order {C, X, A} become {C, A, B}: X has no value and is skipped, and B
// follows because the order does not name it. No value is lost or invented.
void PanelTask::order_values_like(const std::vector<std::string>& order) {
  if (!value.is_mapping()) return;
  yaml::Node ordered = yaml::Node::mapping();
  for (const std::string& key : order)
    if (const yaml::Node* present = value.find(key)) ordered.set(key, *present);
  for (const auto& [key, node] : value.entries())
    if (ordered.find(key) == nullptr) ordered.set(key, node);
  value = std::move(ordered);
}

std::vector<FieldFit> PanelTask::field_fits(const WidgetMap& fields) const {
  std::vector<FieldFit> fits;
  for (const auto& [key, field] : fields) {
    // Only check boxes and spin boxes are listed; other fields get no kind check. The 0 given for
    // a flag is a filler that coerce_unfit_values does not read.
    if (wxDynamicCast(field, wxCheckBox) != nullptr) {
      fits.push_back({key, FieldFit::Kind::flag, 0});
    } else if (auto* spin = wxDynamicCast(field, wxSpinCtrl)) {
      fits.push_back({key, FieldFit::Kind::number, spin->GetMin()});
    }
  }
  return fits;
}

// A stored value of the wrong kind for its field (text for a check box, a non-number for a spin box)
// would be dropped silently; the field takes its default instead and the log says which.
void PanelTask::coerce_unfit_values(const std::vector<FieldFit>& fits) {
  for (const FieldFit& fit : fits) {
    yaml::Node* stored = value.find(fit.key);
    if (stored == nullptr) continue;
    std::optional<yaml::Node> replacement;
    if (fit.kind == FieldFit::Kind::flag && !stored->is_bool()) {
      // A default that is missing or not boolean gives false.
      const yaml::Node* fallback = defaults_.find(fit.key);
      replacement = yaml::Node(fallback != nullptr && fallback->is_bool() && fallback->as_bool());
    } else if (fit.kind == FieldFit::Kind::number && !stored->is_number()) {
      // A spin box takes its own lower limit and not the value in defaults_: text stored for a
      // field that starts at 1 becomes 1.
      replacement = yaml::Node(fit.minimum);
    }
    if (!replacement) continue;
    // Logged before the assignment below, which overwrites the old value in place through the
    // pointer.
    VLOG_WARN(panel_task_logger(), "Панель «{}»: значение {} ключа {} не подходит полю, взято значение {}", display_name(),
              node_text(*stored), fit.key, node_text(*replacement));
    *stored = std::move(*replacement);
  }
}

void PanelTask::update_fields() {
  yaml::Node values = yaml::Node::mapping();
  const WidgetMap fields = fields_without_header();
  std::optional<wxWindowUpdateLocker> frozen;
  // Freezing needs a window, hence the optional: a card without one still goes through the steps
  // below.
  if (panel != nullptr) frozen.emplace(panel);
  writing_fields_ = true;
  // Has to precede the copying, so that values receives the corrected nodes and not the unfit
  // ones.
  coerce_unfit_values(field_fits(fields));
  for (const auto& [key, node] : value.entries())
    if (!is_header_key(key)) values.set(key, node);
  update_widgets(values, fields);
  for (const auto& [key, field] : widgets)
    if (field != nullptr) UIHelper::apply_dark_theme(field);
  // A card reloading its own widgets (a path list, shown blocks) edits nothing of the task.
  loc_update();
  writing_fields_ = false;
  run_initial_validation();
  update_panel_disable();
  update_panel_visibility();
  // Repainting is released before the relayout, so the layout runs on a thawed card.
  frozen.reset();
  relayout_after_look_change();
}

void PanelTask::relayout_after_look_change() {
  // With a panel manager the whole stack is laid out again, since a change in one card's height
  // shifts its neighbours; otherwise the window does it.
  if (app == nullptr) return;
  if (ManagerPanels* manager = app->manager_tasks()) {
    manager->_relayout();
  } else {
    app->layout_window();
  }
}

void PanelTask::notify_user_edit() {
  // Events raised by update_fields, by a card being destroyed or by a card without a host are not
  // user edits. The others go to the manager's edit tracking or, without a manager, mark the host
  // dirty directly.
  if (writing_fields_ || self_destroy || app == nullptr) return;
  if (ManagerPanels* manager = app->manager_tasks()) {
    manager->edits().field_edited();
  } else {
    app->mark_dirty();
  }
}

}  // namespace velto::gui
