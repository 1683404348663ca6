/*
 * Builds the cards that take an Excel workbook and a list of its sheets. The shared base puts the
 * path and sheet keys into value, draws the two common rows and then calls additional_fill, where
 * the equipment cards append their own controls. Each control made here is paired in widgets with
 * the key its setting has in value, so the names must stay the same in both places. Constructors
 * prepare value before fill reads it.
 */
#include "presentation/wx/wx_mixin/panel_task/excel/path_sheets_excel_panels.h"

#include <wx/filepicker.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "core/error/error.h"
#include "core/fs/file.h"
#include "infrastructure/config/process_config.h"
#include "infrastructure/ui/dialogs.h"
#include "presentation/wx/gui_constants.h"
#include "presentation/wx/style/themed_button.h"
#include "presentation/wx/style/ui_helper.h"
#include "presentation/wx/wx_mixin/panel_task/blocks/region_selector.h"
#include "presentation/wx/wx_mixin/panel_task/card_type.h"
#include "presentation/wx/wx_mixin/panel_task/fresh_values.h"
#include "presentation/wx/wx_mixin/panel_task/panel_borders.h"
#include "presentation/wx/wx_mixin/panel_task/results/text_fields.h"
#include "presentation/wx/wx_text.h"
#include "vocabulary/constants/panels/keys_model_edit.h"
#include "vocabulary/constants/panels/keys_tkz.h"
#include "vocabulary/constants/panels/panel_names.h"

namespace velto::gui {
namespace {

// The enumerator names themselves serve as the keys in value and widgets, so renaming an
// enumerator changes the key as well.
const std::string PATH_XL(enum_name(KeyPanelXL::PATH_XL));
const std::string SHEETS(enum_name(KeyPanelXL::SHEETS));
const std::string PATH_XL_SAVE(enum_name(KeyPanelXL::PATH_XL_SAVE));
// Shown on both the label and the input field.
constexpr const char* SHEETS_TOOLTIP =
    "Имена листов Excel в квадратных скобках: [Лист1][Лист2].\n"
    "Порядок слева направо — порядок обработки. Один лист можно указать несколько раз.\n"
    "* — все листы книги, кроме листов с символом # в названии.";

}  // namespace

PanelPathSheetsExcel::PanelPathSheetsExcel(const PanelType& type, WorkspaceHost* app) : PanelTask(type, app) {
  value.set(PATH_XL, "");
  set_fresh_values(value, FRESH_KEY_PANEL_XL);
}

// Opens the named example from the help folder. A failed lookup and a path that does not exist
// both end in the same message to the user, so the button never fails silently on a missing
// example.
void PanelPathSheetsExcel::open_example(const std::string& file_name) {
  std::optional<std::filesystem::path> found;
  try {
    found = PATHS.find_in_folder_help({file_name});
  } catch (const Error&) {
    // No help folder: the example is missing like any other.
  }
  if (found && std::filesystem::exists(*found)) {
    fs::open_path(*found);
    return;
  }
  Dialogs::dialog_ok("Ошибка", "Файл примера \"" + file_name + "\" не найден.");
}

// Lays out the file picker row, then the sheets row, then whatever the subclass adds. Subclass
// controls therefore come below the common ones, and widgets receives its entries in that same
// order.
void PanelPathSheetsExcel::fill(wxSizer* sizer, wxWindow* panel) {
  auto* picker_row = new wxBoxSizer(wxHORIZONTAL);
  StyledPickerOptions options;
  options.message = message();
  options.wildcard = EXCEL_WILDCARD;
  options.label = std::string(CHOICE_FILE_lABEL);
  auto [picker, frame] = create_styled_picker(panel, wxCLASSINFO(wxFilePickerCtrl), options);
  picker_row->Add(frame, 1, wxEXPAND | wxALL, BORDER);
  // The inner control is registered because it holds the value; the frame around it is what goes
  // into the sizer.
  widgets.emplace_back(PATH_XL, picker);
  // The button appears only for a card that names an example file.
  if (const std::optional<std::string> example = example_file()) {
    ThemedButton* button = UIHelper::create_styled_button(panel, to_wx("Открыть пример"), wxDefaultSize, false);
    // The name is copied into the handler, as the local optional is gone by the time of the click.
    button->Bind(wxEVT_BUTTON, [name = *example](wxCommandEvent&) { open_example(name); });
    picker_row->Add(button, 0, wxALIGN_CENTER_VERTICAL | wxALL, BORDER);
  }
  sizer->Add(picker_row, 0, wxEXPAND);

  auto* sheets_row = new wxBoxSizer(wxHORIZONTAL);
  wxStaticText* label = UIHelper::create_styled_static_text(panel, to_wx("Имена листов:"));
  label->SetToolTip(to_wx(SHEETS_TOOLTIP));
  sheets_row->Add(label, 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, LABEL_BORDER);
  StyledInputOptions sheets;
  sheets.height = 20;
  sheets.tooltip = SHEETS_TOOLTIP;
  auto [field, field_frame] = create_styled_input(panel, wxCLASSINFO(wxTextCtrl), sheets);
  sheets_row->Add(field_frame, 1, wxALIGN_CENTER_VERTICAL | wxALL, BORDER);
  widgets.emplace_back(SHEETS, field);
  sizer->Add(sheets_row, 0, wxEXPAND);
  // Called last, when both common rows are already in the sizer and in widgets.
  additional_fill(sizer, panel);
}

// Covers just the two fields that the base itself draws; keys added by a subclass get no rule
// here.
FieldRules PanelPathSheetsExcel::get_field_rules() const {
  return {{PATH_XL, FieldRule(true)}, {SHEETS, FieldRule(true)}};
}

PanelType PanelEditExcel::panel_type() {
  return card_type<PanelEditExcel>("PanelEditExcel", enum_value(NamePanelCommon::EDIT_EXCEL),
                                   {"edit", "calc", "static", "tkz"}, PanelCategory::modify, 30);
}

// Unlike PanelEditExcel, this card passes no final number and leaves that argument to card_type's
// default.
PanelType PanelDisableExcel::panel_type() {
  return card_type<PanelDisableExcel>("PanelDisableExcel", enum_value(NamePanelDisableCalc::XL), {"calc", "static"},
                                      PanelCategory::source_data_options);
}

// The base constructor has already set the Excel keys, so the defaults of the equipment check are
// applied on top of them in the same value.
PanelEquipmentTKZ::PanelEquipmentTKZ(const PanelType& type, WorkspaceHost* app) : PanelPathSheetsExcel(type, app) {
  set_field_defaults<KeyPanelEquipmentCheck>(value);
}

PanelType PanelEquipmentTKZ::panel_type() {
  return card_type<PanelEquipmentTKZ>("PanelEquipmentTKZ", enum_value(NamePanelTKZ::EQUIPMENT_TKZ), {"tkz"},
                                      PanelCategory::results, 50);
}

// Appends the breakers check box, the two resizable text fields for the document title and the
// name pattern, and finally the pivot options block. The labels come from the key descriptions,
// except for the pattern field, whose label spells out its placeholders.
void PanelEquipmentTKZ::additional_fill(wxSizer* sizer, wxWindow* panel) {
  const std::string breakers(enum_name(KeyPanelEquipmentCheck::BREAKERS_ONLY));
  const yaml::Node* stored = value.find(breakers);
  add_check_box(panel, sizer, std::string(enum_value(KeyPanelEquipmentCheck::BREAKERS_ONLY).label), breakers,
                stored != nullptr && stored->is_bool() && stored->as_bool());
  add_resizable_text(*this, panel, sizer, std::string(enum_name(KeyPanelEquipmentCheck::DOCX_TITLE)), 22,
                     std::string(enum_value(KeyPanelEquipmentCheck::DOCX_TITLE).label));
  add_resizable_text(*this, panel, sizer, std::string(enum_name(KeyPanelEquipmentCheck::PATTERN_NAME)), 22,
                     "В квадратных скобках — номер таблицы, {оборудование} — вид оборудования. Текст по и после "
                     "квадратных скобок можно редактировать");
  // The returned block is kept in a member, and its container is added to the sizer below. The
  // callback captures this, so it must not run after the panel is gone.
  pivot_options_ = build_pivot_options_block(
      panel, value, widgets, std::string(enum_name(KeyPanelEquipmentCheck::CUSTOM_PIVOT)),
      enum_value(KeyPanelEquipmentCheck::CUSTOM_PIVOT), std::string(enum_name(KeyPanelEquipmentCheck::SAVE_SOURCE_DATA)),
      enum_value(KeyPanelEquipmentCheck::SAVE_SOURCE_DATA), std::string("Опции построения сводной"), [this] {
        // The card is laid out first and its parent second, so that the parent can then place the
        // card among its neighbours. Either window may be absent, hence both checks.
        if (panel_task != nullptr) {
          panel_task->Layout();
          if (panel_task->GetParent() != nullptr) panel_task->GetParent()->Layout();
        }
      });
  sizer->Add(pivot_options_.container, 0, wxEXPAND | wxALL, BORDER);
}

PanelSetEquipmentBindRM::PanelSetEquipmentBindRM(const PanelType& type, WorkspaceHost* app)
    : PanelPathSheetsExcel(type, app) {
  // The save path starts out empty, which the picker's tooltip describes as saving next to the
  // source file.
  value.set(PATH_XL_SAVE, "");
}

PanelType PanelSetEquipmentBindRM::panel_type() {
  return card_type<PanelSetEquipmentBindRM>("PanelSetEquipmentBindRM", enum_value(NamePanelTKZ::EQUIPMENT_BIND_RM),
                                            {"tkz"}, PanelCategory::modify);
}

// Adds the node selection field, the picker for the output file and the AI helper check box, in
// that order.
void PanelSetEquipmentBindRM::additional_fill(wxSizer* sizer, wxWindow* panel) {
  const std::string selection(enum_name(KeyPanelEquipmentBindRM::NODE_SELECTION));
  // The test is for presence, not for emptiness: an empty selection is a valid choice meaning all
  // nodes, so it must not be replaced by the default.
  if (!value.contains(selection))
    value.set(selection, std::string(enum_value(KeyPanelEquipmentBindRM::NODE_SELECTION).default_value.text()));
  sizer->Add(UIHelper::create_styled_static_text(
                 panel, to_wx(std::string(enum_value(KeyPanelEquipmentBindRM::NODE_SELECTION).label) + ":")),
             0, wxLEFT | wxTOP, LABEL_BORDER);
  StyledInputOptions options;
  options.height = 20;
  options.tooltip =
      "Выборка узлов РМ (формат RastrWin3), напр. na=1. Сопоставление выполняется только по узлам этой выборки. "
      "Пусто — все узлы.";
  auto [field, frame] = create_styled_input(panel, wxCLASSINFO(wxTextCtrl), options);
  sizer->Add(frame, 0, wxEXPAND | wxALL, BORDER);
  widgets.emplace_back(selection, field);

  sizer->Add(UIHelper::create_styled_static_text(panel, to_wx("Путь для сохранения файла:")), 0, wxLEFT | wxTOP,
             LABEL_BORDER);
  StyledPickerOptions save;
  save.message = "Сохранить как";
  save.wildcard = EXCEL_WILDCARD;
  save.label = "Выбор файла для сохранения";
  save.tooltip = "Если путь не указан, то файл сохраняется рядом с исходным файлом с добавлением к имени \" привязка к "
                 "РМ\".";
  // The save style lets the user name a file that does not exist yet, and the text control lets
  // the path be typed or cleared back to empty.
  save.style = wxFLP_SAVE | wxFLP_USE_TEXTCTRL;
  auto [picker, picker_frame] = create_styled_picker(panel, wxCLASSINFO(wxFilePickerCtrl), save);
  sizer->Add(picker_frame, 0, wxEXPAND | wxALL, BORDER);
  widgets.emplace_back(PATH_XL_SAVE, picker);
  add_ai_helper_checkbox(*this, panel, sizer);
}

}  // namespace velto::gui
