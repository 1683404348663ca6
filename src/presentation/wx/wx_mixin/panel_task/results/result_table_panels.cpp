/*
 * Describes three task cards and builds their fields. Each panel_type() fills a PanelType through
 * card_type, whose create callback makes the card on demand. The constructors of the two cards
 * that have fields put starting values into value, and fill reads them back when it creates the
 * widgets. A widget is recorded under the same key that its starting value was looked up by, so
 * the two must change together.
 */
#include "presentation/wx/wx_mixin/panel_task/results/result_table_panels.h"

#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "presentation/wx/style/ui_helper.h"
#include "presentation/wx/wx_mixin/panel_task/fresh_values.h"
#include "presentation/wx/wx_mixin/panel_task/panel_borders.h"
#include "presentation/wx/wx_mixin/panel_task/results/text_fields.h"
#include "presentation/wx/wx_text.h"
#include "vocabulary/constants/calc_tables.h"
#include "vocabulary/constants/panels/keys_static.h"
#include "vocabulary/constants/panels/panel_names.h"

namespace velto::gui {
namespace {

// Holds what the three descriptions share: one mark, one category, and a sort order of 100 unless
// the caller gives its own, as TableCD does with 30. Card must be constructible from a PanelType
// and a host pointer, because create calls that constructor.
template <class Card>
PanelType card_type(const char* class_name, std::string_view name, const char* mark, PanelCategory category,
                    int sort_order = 100) {
  PanelType type;
  type.class_name = class_name;
  type.name = std::string(name);
  type.marks = {mark};
  type.categories = {category};
  type.sort_order = sort_order;
  type.create = [](const PanelType& own, WorkspaceHost* host) { return std::make_unique<Card>(own, host); };
  return type;
}

// Gives an empty string both for a missing key and for a node that is not text, so fill needs no
// checks of its own.
std::string text_value(const yaml::Node& value, std::string_view key) {
  const yaml::Node* stored = value.find(key);
  return stored != nullptr && stored->is_text() ? stored->as_text() : std::string();
}

}  // namespace

PanelParametersStatic::PanelParametersStatic(const PanelType& type, WorkspaceHost* app) : PanelTask(type, app) {
  set_fresh_values(value, FRESH_KEY_PANEL_PARAMETERS_STATIC);
}

PanelType PanelParametersStatic::panel_type() {
  return card_type<PanelParametersStatic>("PanelParametersStatic", enum_value(NamePanelStatic::PARAMETERS), "static",
                                          PanelCategory::source_data_options);
}

void PanelParametersStatic::fill(wxSizer* sizer, wxWindow* panel) {
  struct Line {
    const char* key;
    const char* label;
    const char* tooltip;
  };
  const std::array<Line, 2> lines{{
      {"IRREGULAR_FLUCTUATIONS_P", "Амплитуда нерегулярных колебаний:",
       "Указать амплитуду нерегулярных колебаний (Pнк) или значения для расчета (P1, P2, K)."},
      {"NS", "Номер сечения:", ""},
  }};
  for (const Line& line : lines) {
    sizer->Add(UIHelper::create_styled_static_text(panel, to_wx(line.label)), 0, wxALL, BORDER);
    StyledInputOptions options;
    options.height = 20;
    options.tooltip = line.tooltip;
    options.value = text_value(value, line.key);
    // The frame is what the sizer lays out; the inner field is what widgets keeps under the key.
    auto [field, frame] = create_styled_input(panel, wxCLASSINFO(wxTextCtrl), options);
    sizer->Add(frame, 0, wxEXPAND | wxALL, BORDER);
    widgets.emplace_back(line.key, field);
  }
}

PanelType PanelStatic::panel_type() {
  return card_type<PanelStatic>("PanelStatic", enum_value(NamePanelOptionsStatic::STATIC_TABLES), "static",
                                PanelCategory::results);
}

TableCD::TableCD(const PanelType& type, WorkspaceHost* app) : PanelTask(type, app) {
  // Runs before fill can, so the lookups there start from these defaults.
  set_field_defaults<KeyPanelCD>(value);
}

PanelType TableCD::panel_type() {
  return card_type<TableCD>("TableCD", enum_value(NamePanelOptionsCalc::CD_TABLES), "calc", PanelCategory::results, 30);
}

void TableCD::fill(wxSizer* sizer, wxWindow* panel) {
  struct Text {
    KeyPanelCD key;
    int height;
    const char* tooltip;
  };
  const std::array<Text, 2> texts{{
      {KeyPanelCD::APPENDIX_TITLE, 20, "Название приложения для таблиц контролируемых и отключаемых элементов"},
      {KeyPanelCD::PATTERN_NAME, 22,
       "В квадратных скобках указать номер первой таблицы. Текст по и после квадратных скобок можно редактировать"},
  }};
  for (const Text& text : texts)
    add_resizable_text(*this, panel, sizer, std::string(enum_name(text.key)), text.height, text.tooltip);
  sizer->Add(UIHelper::create_styled_static_text(panel, to_wx("Выбор таблиц:")), 0, wxALL, BORDER);
  // Goes over the whole enum, so a new member of KeyPanelCD gets a check box without a change
  // here; a new text key has to join both texts and the skip below.
  for (const KeyPanelCD member : enum_members<KeyPanelCD>()) {
    if (member == KeyPanelCD::APPENDIX_TITLE || member == KeyPanelCD::PATTERN_NAME) continue;
    const yaml::Node* stored = value.find(enum_name(member));
    // The label comes from the member's value and the key from its name; a missing or non-boolean
    // node leaves the box unticked.
    add_check_box(panel, sizer, std::string(enum_value(member).label), std::string(enum_name(member)),
                  stored != nullptr && stored->is_bool() && stored->as_bool());
  }
}

}  // namespace velto::gui
