/*
 * Builds a real workspace in a frame for the panel tests and supplies five small card types to
 * fill it. Each type sets its defaults in the constructor and creates widgets under the same keys
 * in fill(), so a card can answer with or without its widgets. The types are registered at program
 * start and again for each test, where registered types of the same class names are set aside and
 * later put back. SetUp() wires the undo and dirty callbacks to counters, and the remaining
 * helpers make tasks and inspect the cards and their layout.
 */
#include "workspace_fixture.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/filepicker.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>

#include "application/task/keys_task_panel.h"
#include "presentation/wx/frames/shortcuts_help.h"
#include "presentation/wx/wx_mixin/panel_task/field_rule.h"
#include "presentation/wx/wx_mixin/panel_task/panel_registry.h"
#include "presentation/wx/wx_mixin/panel_task/path_list/path_list_panel.h"

namespace velto::test {
namespace {

using gui::FieldRule;
using gui::FieldRules;
using gui::PanelCategory;
using gui::PanelTask;
using gui::PanelType;
using gui::StyledInputOptions;
using gui::WorkspaceHost;

// A command text that must not be blank, with a paste menu of examples.
class RequiredTextCard final : public PanelTask {
 public:
  // The default goes into value at once, since a card may be asked for its map before fill() has
  // run.
  RequiredTextCard(const PanelType& type, WorkspaceHost* app) : PanelTask(type, app) { value.set("VALUE", ""); }

  void fill(wxSizer* sizer, wxWindow* panel) override {
    StyledInputOptions options;
    options.style = wxTE_MULTILINE | wxBORDER_NONE;
    options.height = 70;
    options.tooltip = "Команды изменения";
    auto [field, frame] = create_resizable_input(panel, wxCLASSINFO(wxTextCtrl), options);
    sizer->Add(frame, 0, wxEXPAND);
    // The key must equal the one set in value: it ties the widget to its stored value and to the
    // field rule.
    widgets.emplace_back("VALUE", field);
    // Names the field that receives the texts of the paste menu. The cast holds because the field
    // was created from the class info of wxTextCtrl.
    widget_with_menu_paste_text = static_cast<wxTextCtrl*>(field);
  }
  FieldRules get_field_rules() const override { return {{"VALUE", FieldRule(true)}}; }
  // The second entry has an empty list, so the menu is also tried with a heading that has no
  // texts.
  gui::ContextMenu context_menu() const override { return {{"Выборки", {"na=1", "sel=1"}}, {"vetv", {}}}; }
};

// Eight fields, one of them a selection under the shared rule.
class SelectionCard final : public PanelTask {
 public:
  SelectionCard(const PanelType& type, WorkspaceHost* app) : PanelTask(type, app) {
    value.set("FIELD_CONTROL", true);
    value.set("AUTO_CHOICE", false);
    value.set("AUTO_CHOICE_SEL", "");
    value.set("TABLE_ALLOWED_VALUES", false);
    value.set("COUNT", 1);
    value.set("MODE", "a");
    // This is the second of the two choices offered in fill(), so a control left on its first
    // entry would read back differently.
    value.set("KIND", "двойной");
    value.set("COMMENT", "");
  }

  void fill(wxSizer* sizer, wxWindow* panel) override {
    add_check_box(panel, sizer, "Отмеченные в поле control", "FIELD_CONTROL", true);
    add_check_box(panel, sizer, "По выборке", "AUTO_CHOICE", false);
    StyledInputOptions selection;
    selection.tooltip = "Выборка узлов";
    auto [selection_field, selection_frame] = create_styled_input(panel, wxCLASSINFO(wxTextCtrl), selection);
    sizer->Add(selection_frame, 0, wxEXPAND | wxALL, 2);
    widgets.emplace_back("AUTO_CHOICE_SEL", selection_field);
    add_check_box(panel, sizer, "Допустимые значения", "TABLE_ALLOWED_VALUES", false);
    StyledInputOptions count;
    // The range covers the values forty_cards() gives, 1 to 40, so none of them is cut to a limit.
    count.min = 1;
    count.max = 50;
    auto [count_field, count_frame] = create_styled_input(panel, wxCLASSINFO(wxSpinCtrl), count);
    sizer->Add(count_frame, 0, wxALL, 2);
    widgets.emplace_back("COUNT", count_field);
    StyledInputOptions mode;
    mode.choices = {"a", "b"};
    auto [mode_field, mode_frame] = create_styled_input(panel, wxCLASSINFO(wxComboBox), mode);
    sizer->Add(mode_frame, 0, wxALL, 2);
    widgets.emplace_back("MODE", mode_field);
    StyledInputOptions kind;
    kind.choices = {"одиночный", "двойной"};
    auto [kind_field, kind_frame] = create_styled_input(panel, wxCLASSINFO(wxChoice), kind);
    sizer->Add(kind_frame, 0, wxALL, 2);
    widgets.emplace_back("KIND", kind_field);
    auto [comment_field, comment_frame] = create_styled_input(panel, wxCLASSINFO(wxTextCtrl));
    sizer->Add(comment_frame, 0, wxEXPAND | wxALL, 2);
    widgets.emplace_back("COMMENT", comment_field);
  }
  FieldRules get_field_rules() const override { return {{"AUTO_CHOICE_SEL", gui::SELECTION_RULE()}}; }
};

class PathListCard final : public PanelTask {
 public:
  PathListCard(const PanelType& type, WorkspaceHost* app) : PanelTask(type, app) {
    value.set("PATH", "");
    value.set("SAVE_PATH", "");
  }
  void fill(wxSizer* sizer, wxWindow* panel) override {
    auto* paths = new gui::PathListPanel(panel, "Файлы excel|*.xlsx;*.xls|Все файлы |*.*", false, true);
    sizer->Add(paths, 0, wxEXPAND);
    widgets.emplace_back("PATH", paths);
    gui::StyledPickerOptions options;
    options.message = "Папка для сохранения";
    auto [picker, frame] = create_styled_picker(panel, wxCLASSINFO(wxDirPickerCtrl), options);
    sizer->Add(frame, 0, wxEXPAND | wxTOP, 2);
    widgets.emplace_back("SAVE_PATH", picker);
  }
  // The list must hold a path, while SAVE_PATH has no rule and may stay empty.
  FieldRules get_field_rules() const override { return {{"PATH", FieldRule(true)}}; }
};

class ResultCard final : public PanelTask {
 public:
  ResultCard(const PanelType& type, WorkspaceHost* app) : PanelTask(type, app) { value.set("I", true); }
  void fill(wxSizer* sizer, wxWindow* panel) override {
    add_check_box(panel, sizer, "Токовая загрузка.", "I", true);
  }
};

// The batch run of a folder: its key has a lower-case l.
class FolderCard final : public PanelTask {
 public:
  FolderCard(const PanelType& type, WorkspaceHost* app) : PanelTask(type, app) {
    value.set("PATH_FOlDER", "");
    value.set("SETT_FROM_TASK", false);
  }
  void fill(wxSizer* sizer, wxWindow* panel) override {
    auto [field, frame] = create_styled_input(panel, wxCLASSINFO(wxTextCtrl));
    sizer->Add(frame, 0, wxEXPAND);
    widgets.emplace_back("PATH_FOlDER", field);
    add_check_box(panel, sizer, "Брать настройки из файла задания", "SETT_FROM_TASK", false);
  }
};

// Makes a card type from a card class. The class is fixed by the template argument, so the factory
// needs no captured state, and the card receives the type it was created from.
template <class Card>
PanelType card_type(const char* class_name, const char* name, std::vector<PanelCategory> categories,
                    int sort_order = 100) {
  PanelType type;
  type.class_name = class_name;
  type.name = name;
  // Includes "calc", the mark with which SetUp() creates the workspace.
  type.marks = {"calc", "other"};
  type.categories = std::move(categories);
  type.sort_order = sort_order;
  type.create = [](const PanelType& own, WorkspaceHost* app) { return std::make_unique<Card>(own, app); };
  return type;
}

// Makes a fresh set on each call, because registration moves the types out of the vector.
std::vector<PanelType> test_types() {
  std::vector<PanelType> types;
  types.push_back(card_type<RequiredTextCard>("PanelEditTXT", REQUIRED_TEXT, {PanelCategory::modify}));
  types.push_back(card_type<SelectionCard>("PanelControlField", SELECTION, {PanelCategory::source_data_options}));
  types.push_back(card_type<PathListCard>("PanelSaveExcelToPDF", PATH_LIST, {PanelCategory::conversion}));
  types.push_back(card_type<ResultCard>("TableCD", RESULT, {PanelCategory::results}, 30));
  types.push_back(card_type<FolderCard>("PanelLoadFolderTask", FOLDER_TASKS, {PanelCategory::other_category}));
  return types;
}

// The windows of other tests find the test types from the start.
const bool registered = [] {
  // Runs during static initialisation, before main. The temporary vector lives until the loop
  // ends, so its elements can be moved from.
  for (PanelType& type : test_types()) gui::register_panel_type(std::move(type));
  return true;
}();

}  // namespace

// Searches by display name, not class name, and returns the registered type itself. An unknown
// name throws, so a misspelt one fails the test at once.
const PanelType& test_type(const std::string& name) {
  for (const PanelType* type : gui::ALL_PANELS())
    if (type->display_name() == name) return *type;
  throw std::runtime_error("no test type " + name);
}

ScopedPanelTypes::ScopedPanelTypes(std::vector<PanelType> types) {
  for (PanelType& type : types) {
    // The present type is copied before the new one takes its class name; afterwards there would
    // be nothing left to restore. A class name not yet registered adds nothing to the list.
    if (const PanelType* present = gui::registered_panel_type(type.class_name)) displaced_.push_back(*present);
    gui::register_panel_type(std::move(type));
  }
}

ScopedPanelTypes::~ScopedPanelTypes() {
  // Puts back just the displaced types, by registering them again under their class names.
  for (PanelType& type : displaced_) gui::register_panel_type(std::move(type));
}

void WorkspaceTest::SetUp() {
  ensure_gui();
  ASSERT_TRUE(registered);
  // The program's start registers the real panels under the same class names: they step aside for
  // the test and come back after it.
  test_types_ = std::make_unique<ScopedPanelTypes>(test_types());
  frame = new wxFrame(nullptr, wxID_ANY, "Рабочая область", wxPoint(0, 0), wxSize(900, 760));
  auto* root = new wxPanel(frame);
  auto* root_sizer = new wxBoxSizer(wxVERTICAL);
  workspace = std::make_unique<gui::MixinAddTask>(frame, "calc");
  // Both callbacks capture the fixture, which is sound because TearDown() destroys the workspace
  // before the fixture itself goes.
  workspace->on_push_undo = [this] { ++undo_count; };
  workspace->on_mark_dirty = [this] { ++dirty_count; };
  workspace->add_task(root_sizer, root, gui::build_shortcuts_help_panel);
  // The model-source block is a fixed strip here, so that "above the block" is a real place.
  workspace->source_path.border_panel->SetMinSize(wxSize(-1, 40));
  root->SetSizer(root_sizer);
  auto* frame_sizer = new wxBoxSizer(wxVERTICAL);
  frame_sizer->Add(root, 1, wxEXPAND);
  frame->SetSizer(frame_sizer);
  // The frame is shown and laid out, and its pending events are handled, before a test starts:
  // positions and sizes read earlier might not be final.
  frame->Show();
  frame->Layout();
  run_gui_for(std::chrono::milliseconds(50));
}

void WorkspaceTest::TearDown() {
  // The workspace goes first, while the frame and its windows still exist.
  workspace.reset();
  // Destroy() puts off deleting a frame until the event loop is idle, so the loop runs briefly
  // afterwards. The displaced types return last, when the workspace and its cards are gone.
  if (frame != nullptr) frame->Destroy();
  run_gui_for(std::chrono::milliseconds(20));
  test_types_.reset();
}

TaskPanels WorkspaceTest::forty_cards(const std::function<void(int, yaml::Node&)>& change) {
  // One card is inserted just to obtain a full map of defaults; it stays in the workspace until
  // the caller places a task.
  const yaml::Node defaults = insert(SELECTION).get_dict_task();
  TaskPanels task;
  for (int i = 0; i < 40; ++i) {
    yaml::Node values = defaults;
    values.set(enum_name(KeysTaskPanel::EXPLANATION_PANEL), "карточка " + std::to_string(i));
    values.set("COUNT", 1 + i);
    // The change runs last, so it can override the note and the count. For index 39 it receives a
    // COUNT of 40 and the note ending in 39.
    if (change) change(i, values);
    // The number in front keeps the keys distinct, though the forty cards share one display name.
    task.add(std::to_string(i) + " " + SELECTION, values);
  }
  return task;
}

bool WorkspaceTest::cards_in_view_built() const {
  const gui::ManagerPanels& cards = *workspace->manager_tasks();
  // The visible area starts at (0, 0) in the root panel's client coordinates. A card that overlaps
  // it even partly must be built; cards without a window are passed over.
  const wxRect view(wxPoint(0, 0), cards.root_panel->GetClientSize());
  for (const auto& card : cards.tasks)
    if (card->panel != nullptr && view.Intersects(cards.card_rect(*card)) && !card->built()) return false;
  return true;
}

std::vector<std::string> WorkspaceTest::names() const {
  std::vector<std::string> result;
  for (const auto& task : workspace->manager_tasks()->tasks) result.push_back(task->display_name());
  return result;
}

std::vector<std::string> WorkspaceTest::notes() {
  std::vector<std::string> result;
  for (const auto& task : manager().tasks)
    result.push_back(task->get_dict_task().at(enum_name(KeysTaskPanel::EXPLANATION_PANEL)).as_text());
  return result;
}

void WorkspaceTest::set_note(gui::PanelTask& card, const std::string& note) {
  // An unbuilt card has no widgets, so the loop finds nothing and its note stays as it was.
  for (const auto& [key, widget] : card.widgets)
    if (key == enum_name(KeysTaskPanel::EXPLANATION_PANEL))
      static_cast<wxTextCtrl*>(widget)->ChangeValue(wxString::FromUTF8(note));
}

int WorkspaceTest::layout_index(const gui::PanelTask& card) const {
  // The index counts the laid-out windows from the top, so it suits comparing two places; -1 means
  // the card's window is not among them.
  const std::vector<wxWindow*> laid_out = workspace->manager_tasks()->laid_out_windows();
  for (std::size_t i = 0; i < laid_out.size(); ++i)
    if (laid_out[i] == card.panel) return static_cast<int>(i);
  return -1;
}

}  // namespace velto::test
