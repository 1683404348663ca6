/*
 * Runs the settings window. The constructor creates every registered partition with its own hidden
 * page, indexes the widgets for the search, then builds the tree and shows the initial page.
 * Typing in the search box starts a timer whose event rebuilds the tree with the matching
 * partitions, and selecting a node swaps the visible page. Since all pages exist from the start,
 * saving goes through all partitions, shown or not, and writes the file once at the end.
 */
#include "presentation/wx/settings/settings_frame.h"

#include <wx/button.h>
#include <wx/panel.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>
#include <wx/splitter.h>
#include <wx/srchctrl.h>
#include <wx/settings.h>
#include <wx/treectrl.h>

#include <set>

#include "core/enum/enum.h"
#include "core/text/case.h"
#include "core/text/strings.h"
#include "infrastructure/config/process_config.h"
#include "infrastructure/config/user/user_settings.h"
#include "presentation/wx/gui_constants.h"
#include "presentation/wx/name_frame.h"
#include "presentation/wx/settings/settings_partitions.h"
#include "presentation/wx/style/ui_helper.h"
#include "presentation/wx/wx_text.h"

namespace velto::gui {
namespace {

// Ties a tree node to its partition key, as the node's text is only a display label. The tree owns
// the object and deletes it with the node.
class TabKeyData final : public wxTreeItemData {
 public:
  explicit TabKeyData(std::string key) : key(std::move(key)) {}
  const std::string key;
};

// Null for an invalid item and for a node without a key, such as the "Нет совпадений" line.
const TabKeyData* tab_data(const wxTreeCtrl* tree, const wxTreeItemId& item) {
  if (!item.IsOk()) return nullptr;
  return dynamic_cast<const TabKeyData*>(tree->GetItemData(item));
}

// Matches the key against the enum names and returns the enum value as the label; a key without a
// member is shown as it is.
std::string tree_label(const std::string& tab_key) {
  for (const SettingsWX member : enum_members<SettingsWX>())
    if (enum_name(member) == tab_key) return std::string(enum_value(member));
  return tab_key;
}

// The selected item is written in the dark text of a button: without focus Windows draws the selection in
// the light colour of a button face, where the dark theme's light text cannot be read (with focus, and on
// GTK, the system's own selection colours apply).
void keep_selection_readable(wxTreeCtrl* tree) {
  // All nodes are recoloured, not just the selected one, so that the node selected before gets its
  // normal colour back. Walking the root's children is enough because the tree has a single level.
  const wxTreeItemId root = tree->GetRootItem();
  if (!root.IsOk()) return;
  const wxTreeItemId selected = tree->GetSelection();
  wxTreeItemIdValue cookie;
  for (wxTreeItemId item = tree->GetFirstChild(root, cookie); item.IsOk(); item = tree->GetNextChild(root, cookie))
    tree->SetItemTextColour(item, item == selected ? wxSystemSettings::GetColour(wxSYS_COLOUR_BTNTEXT)
                                                   : tree->GetForegroundColour());
}

}  // namespace

SettingsFrame::SettingsFrame(const std::string& initial_tab_key)
    : wxFrame(nullptr, wxID_ANY, to_wx(NAME_FRAME_SETTINGS), wxDefaultPosition, wxSize(900, 600),
              wxDEFAULT_FRAME_STYLE, to_wx(enum_value(NameFrame::SETTINGS))),
      search_timer_(this) {
  SetBackgroundColour(UIHelper::get_color("DEFAULT"));
  Centre();

  splitter_ = new wxSplitterWindow(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSP_LIVE_UPDATE);
  auto* left = new wxPanel(splitter_);
  auto* left_sizer = new wxBoxSizer(wxVERTICAL);
  search_box_ = new wxSearchCtrl(left, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxTE_PROCESS_ENTER);
  search_box_->SetDescriptiveText(to_wx("Поиск настроек..."));
  search_box_->SetName("settings_search");
  left_sizer->Add(search_box_, 0, wxEXPAND | wxALL, BORDER_SIZER_DEFAULT);
  tree_ = new wxTreeCtrl(left, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                         wxTR_HIDE_ROOT | wxTR_SINGLE | wxTR_HAS_BUTTONS | wxTR_NO_LINES);
  tree_->SetName("settings_tree");
  left_sizer->Add(tree_, 1, wxEXPAND | wxALL, BORDER_SIZER_DEFAULT);
  left->SetSizer(left_sizer);

  right_panel_ = new wxPanel(splitter_);
  right_sizer_ = new wxBoxSizer(wxVERTICAL);
  right_panel_->SetSizer(right_sizer_);
  for (wxWindow* widget : {static_cast<wxWindow*>(left), static_cast<wxWindow*>(search_box_),
                           static_cast<wxWindow*>(tree_), static_cast<wxWindow*>(right_panel_)})
    UIHelper::apply_dark_theme(widget);

  // Must precede build_tree and select_tab, which work from the partitions and pages created here.
  build_partitions(right_panel_);

  splitter_->SetMinimumPaneSize(200);
  splitter_->SplitVertically(left, right_panel_, 260);

  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(splitter_, 1, wxEXPAND | wxALL, BORDER_SIZER_DEFAULT);
  add_buttons(sizer);
  SetSizer(sizer);

  build_tree({});
  search_box_->Bind(wxEVT_TEXT, &SettingsFrame::on_search_text, this);
  Bind(wxEVT_TIMER, &SettingsFrame::on_search_timer, this, search_timer_.GetId());
  tree_->Bind(wxEVT_TREE_SEL_CHANGED, &SettingsFrame::on_tree_selection, this);
  // wxWidgets calls the handler bound last first, so this one runs before on_tree_selection. Skip
  // passes the event on; without it the page would never change on a click.
  tree_->Bind(wxEVT_TREE_SEL_CHANGED, [this](wxTreeEvent& event) {
    keep_selection_readable(tree_);
    event.Skip();
  });
  select_tab(initial_tab_key);
}

// Keeps a pending search from firing while the window is being torn down.
SettingsFrame::~SettingsFrame() { search_timer_.Stop(); }

void SettingsFrame::build_partitions(wxPanel* right) {
  const SettingsClassRegistry& classes = ALL_SETTINGS_CLASS();
  // Pages follow the order of the enum, and a member without a registered class is passed over.
  for (const std::string_view name : enum_names<SettingsWX>()) {
    const std::string key(name);
    const SettingsClassFactory* make = classes.find(key);
    if (make == nullptr) continue;
    std::unique_ptr<PartitionSett> partition = (*make)();
    auto* page = new wxScrolledWindow(right, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxVSCROLL);
    page->SetScrollRate(0, 20);
    UIHelper::apply_dark_theme(page);
    auto* page_sizer = new wxBoxSizer(wxVERTICAL);
    partition->add_panel(page_sizer, page);
    page->SetSizer(page_sizer);
    right_sizer_->Add(page, 1, wxEXPAND);
    page->Hide();
    panels_[key] = page;
    // Runs after add_panel, which is what fills `widgets`, and before the partition is moved into
    // dict_class_set.
    for (const auto& [widget_key, widget] : partition->widgets)
      search_index_.register_item(partition->search_label(widget_key), widget_key, key, widget);
    dict_class_set.emplace_back(key, std::move(partition));
  }
}

void SettingsFrame::add_buttons(wxBoxSizer* sizer) {
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  row->AddStretchSpacer();
  const auto add = [&](const char* label, const char* name, auto handler) {
    auto* button = new wxButton(this, wxID_ANY, to_wx(label), wxDefaultPosition, wxDefaultSize, 0,
                                wxDefaultValidator, name);
    button->SetBackgroundColour(UIHelper::get_color("BUTTON_PRIMARY"));
    button->SetForegroundColour(UIHelper::get_color("TEXT_PRIMARY"));
    button->Bind(wxEVT_BUTTON, handler);
    row->Add(button, 0, wxALL, BORDER_SIZER_DEFAULT);
  };
  add("OK", "ok_button", [this](wxCommandEvent&) {
    save_all_settings();
    Close();
  });
  // Closes without storing the pages, but a theme picked meanwhile has already been saved by its
  // own handler.
  add("Отмена", "cancel_button", [this](wxCommandEvent&) { Close(); });
  add("Применить", "apply_button", [this](wxCommandEvent&) { save_all_settings(); });
  sizer->Add(row, 0, wxEXPAND);
}

void SettingsFrame::build_tree(const std::string& query) {
  // Deleting and selecting nodes can raise selection events; the flag makes on_tree_selection
  // ignore them, so the visible page stays. Both ways out of the method must clear it, or clicks
  // in the tree would stop working.
  building_tree_ = true;
  tree_->DeleteAllItems();
  const wxTreeItemId root = tree_->AddRoot(to_wx("Настройки"));
  // A set, since several hits in one partition must give one node: "fix" matches several keys of
  // the calc page but lists that page once.
  std::set<std::string> matched;
  if (!query.empty()) {
    for (const SearchItem& item : search_index_.search(query)) matched.insert(item.tab_key);
    if (matched.empty()) {
      tree_->AppendItem(root, to_wx("Нет совпадений"));
      building_tree_ = false;
      return;
    }
  }
  for (const auto& [key, partition] : dict_class_set) {
    if (!query.empty() && !matched.contains(key)) continue;
    const wxTreeItemId node = tree_->AppendItem(root, to_wx(tree_label(key)), -1, -1, new TabKeyData(key));
    // If the filter leaves out the shown partition, no node is selected here, though its page
    // remains visible.
    if (key == shown_tab_) tree_->SelectItem(node);
  }
  building_tree_ = false;
}

// Reads the labels from the tree itself, so an active filter shortens the list and a failed search
// yields the "Нет совпадений" line.
std::vector<std::string> SettingsFrame::tree_labels() const {
  std::vector<std::string> labels;
  const wxTreeItemId root = tree_->GetRootItem();
  if (!root.IsOk()) return labels;
  wxTreeItemIdValue cookie;
  for (wxTreeItemId item = tree_->GetFirstChild(root, cookie); item.IsOk(); item = tree_->GetNextChild(root, cookie))
    labels.push_back(from_wx(tree_->GetItemText(item)));
  return labels;
}

// The key must match exactly, without the trimming and lower-casing of select_tab; an unknown key
// gives null. The frame keeps ownership.
PartitionSett* SettingsFrame::partition(const std::string& tab_key) const {
  for (const auto& [key, partition] : dict_class_set)
    if (key == tab_key) return partition.get();
  return nullptr;
}

void SettingsFrame::select_tab(const std::string& tab_key) {
  // For example, " TKZ " becomes "tkz".
  std::string key = text::ascii_lower(text::strip(tab_key));
  if (!panels_.contains(key)) key = enum_name(SettingsWX::general);
  // The page is switched before the tree is searched, so it appears even when the current filter
  // hides its node.
  show_partition(key);
  const wxTreeItemId root = tree_->GetRootItem();
  if (!root.IsOk()) return;
  wxTreeItemIdValue cookie;
  for (wxTreeItemId item = tree_->GetFirstChild(root, cookie); item.IsOk(); item = tree_->GetNextChild(root, cookie)) {
    const TabKeyData* data = tab_data(tree_, item);
    if (data != nullptr && data->key == key) {
      tree_->SelectItem(item);
      break;
    }
  }
}

void SettingsFrame::show_partition(const std::string& tab_key) {
  const auto found = panels_.find(tab_key);
  if (found == panels_.end()) return;
  shown_tab_ = tab_key;
  Freeze();
  // Sizers skip hidden windows, so the one page left visible gets the whole right side. Layout
  // must give it that size before FitInside works out its scroll range; Freeze and Thaw hide the
  // steps in between.
  for (const auto& [key, page] : panels_) page->Show(key == tab_key);
  right_panel_->Layout();
  found->second->FitInside();
  Thaw();
}

void SettingsFrame::save_all_settings() {
  for (const auto& [key, partition] : dict_class_set) {
    // The theme is applied separately because the general partition does not store it with its
    // section. Both calls pass false, leaving the single write to the save after the loop.
    if (auto* general = dynamic_cast<PartitionSettingsGeneral*>(partition.get())) general->apply_theme_choice(false);
    partition->persist_partition(false);
  }
  USER.save();
}

// Starting a running timer restarts it, so the tree is rebuilt only after 200 ms without a change
// to the text.
void SettingsFrame::on_search_text(wxCommandEvent&) { search_timer_.StartOnce(SEARCH_DEBOUNCE_MS); }

void SettingsFrame::on_search_timer(wxTimerEvent&) {
  // Stripping makes a query of spaces count as empty, which brings back the full tree.
  build_tree(std::string(text::strip(from_wx(search_box_->GetValue()))));
}

void SettingsFrame::on_tree_selection(wxTreeEvent& event) {
  if (building_tree_) return;
  if (const TabKeyData* data = tab_data(tree_, event.GetItem())) show_partition(data->key);
}

}  // namespace velto::gui
