#pragma once
// The base of every task panel: the card a user stacks into a task. A panel type declares its name,
// marks, categories and fields; a card holds its values, builds its frame with a header (title,
// note, on/off, help, duplicate, delete), validates its fields live against the type's rules, offers
// a paste menu of examples and can be dragged by its title.
//
// Values are copied from the fields only when the card is read (get_dict_task) and written back only
// when it is placed (update_fields).
//
// A card placed from a task may stay unbuilt: its window holds the place and size of the card, and
// its header and fields are made when first needed (in sight, validated). Until then the card
// answers from its values.

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "presentation/wx/fields/wx_common.h"
#include "presentation/wx/wx_mixin/panel_task/card_shape.h"
#include "presentation/wx/wx_mixin/panel_task/common_drag_drop.h"
#include "presentation/wx/wx_mixin/panel_task/field_rule.h"
#include "presentation/wx/wx_mixin/panel_task/panel_type.h"
#include "presentation/wx/wx_mixin/panel_task/widget_factory_mixin.h"

class wxMouseEvent;
class wxPanel;
class wxSizer;
class wxStaticText;
class wxTextCtrl;

namespace velto::gui {

class ThemedButton;
class WorkspaceHost;

using FieldRules = std::vector<std::pair<std::string, FieldRule>>;
// Entry title to its texts; an entry without texts is one item.
using ContextMenu = std::vector<std::pair<std::string, std::vector<std::string>>>;

class PanelTask : public WxCommon, public DragDropMixin, public WidgetFactoryMixin {
 public:
  static constexpr int BORDER_ONE_ROW = 5;
  inline static constexpr const char* HELP_PANEL = "HELP_PANEL";
  inline static constexpr const char* TITLE_TOOLTIP =
      "Двойной клик — свернуть/развернуть панель\nПеретаскивание — изменить порядок панелей\n"
      "При перетаскивании за пределы рабочего поля панелька удаляется";

  PanelTask(const PanelType& type, WorkspaceHost* app);
  ~PanelTask() override;
  PanelTask(const PanelTask&) = delete;
  PanelTask& operator=(const PanelTask&) = delete;

  const PanelType& type() const { return type_; }
  const std::string& display_name() const { return type_.display_name(); }
  bool is_result_panel() const { return type_.in_category(PanelCategory::results); }
  // "PanelTask: " and the display name.
  std::string to_string() const;

  // --- hooks of the panel types
  // Builds the fields into the content area; the base raises "Метод не переопределён.".
  virtual void fill(wxSizer* sizer, wxWindow* panel);
  virtual void loc_update() {}
  virtual FieldRules get_field_rules() const { return {}; }
  virtual ContextMenu context_menu() const { return {}; }
  // Reads every registered field but the header's into `value`.
  virtual void get_value_from_panel();
  // Writes `value` into the fields and refreshes the card's look.
  virtual void update_fields();
  yaml::Node get_dict_task();

  // Lays `stored` over the card's defaults: a key equal to one of the card's keys but for letter case
  // takes the card's key, others are upper-cased (PATH_FOlDER kept as it is).
  virtual void apply_stored_values(const yaml::Node& stored);

  // --- chrome
  // Builds the card into the task area and its layout at card index `position` (-1: the end).
  void add(wxSizer* sizer, wxWindow* target_panel, int position = -1);
  // Places only the card's window, of the size `shape` gives; build_contents() makes the rest.
  void add_unbuilt(wxSizer* sizer, wxWindow* target_panel, int position, const CardShape& shape);
  // Makes the header and the fields of an unbuilt card; nothing when built.
  void build_contents();
  bool built() const { return built_; }
  // The shape of this built card, for the unbuilt cards of its type.
  CardShape shape() const;
  void destroy();
  void update_panel_visibility();
  void update_panel_disable();
  void clic_panel_visibility();
  void clic_panel_disable();
  bool disabled() const;
  bool collapsed() const;

  // --- paste menu
  void on_context_menu_paste_text(wxMouseEvent& event);
  // Inserts `text` into the receiving field at the start of its selection, caret after it.
  void insert_text(const std::string& text);
  wxTextCtrl* widget_with_menu_paste_text = nullptr;

  // --- live validation
  // The text a rule judges: pickers their path, texts without comments, choices the selection, path
  // lists their lines; otherwise empty.
  virtual std::string _get_field_value(const std::string& key) const;
  bool _validate_field(const std::string& key);
  // Builds the card and judges every rule field; a card not built yet whose stored values pass its
  // rules as its shape says they show stays unbuilt (no field of it to mark).
  virtual bool validate_all_fields();

  WorkspaceHost* app = nullptr;
  wxPanel* panel = nullptr;       // the card window
  wxPanel* panel_task = nullptr;  // its content area
  bool self_destroy = false;

 protected:
  // The field registered under `key`, or null.
  wxWindow* widget(const std::string& key) const;
  // Tells the window that the user changed something the task stores.
  void notify_user_edit();

 private:
  friend class DragDropMixin;

  void place_window(wxSizer* sizer, wxWindow* target_panel, int position);
  void size_unbuilt_window();
  void build_header(wxSizer* card_sizer);
  void register_live_validation();
  void bind_user_edits();
  void run_initial_validation();
  // How the rule fields of this built card show their stored values (nothing: not all as written).
  std::optional<std::vector<RuleText>> rule_texts() const;
  // Whether the stored values of this unbuilt card pass every rule as its shape's fields show them.
  bool stored_values_pass() const;
  // Puts the values' keys in `order`; keys it lacks follow in their own order.
  void order_values_like(const std::vector<std::string>& order);
  std::vector<FieldFit> field_fits(const WidgetMap& fields) const;
  void coerce_unfit_values(const std::vector<FieldFit>& fits);
  void relayout_after_look_change();
  WidgetMap fields_without_header() const;

  const PanelType& type_;
  yaml::Node defaults_;
  wxStaticText* title_ = nullptr;
  wxSizer* header_row_ = nullptr;
  bool built_ = false;
  CardShape unbuilt_shape_;
  ThemedButton* disable_button_ = nullptr;
  std::map<std::string, wxPanel*> rule_borders_;
  bool writing_fields_ = false;
};

// Whether `key` is one of the header's keys, never copied between fields and values.
bool is_header_key(std::string_view key);

}  // namespace velto::gui
