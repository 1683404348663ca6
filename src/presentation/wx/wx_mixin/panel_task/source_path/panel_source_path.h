#pragma once
// The model-source block at the top of a module window's workspace: which model files a run takes
// (a folder tree, one folder or one file) and, for the folder tree, the folders and files it leaves
// out. It is not a card: it cannot move and stays the first item of the task area. Its values are the
// task's "source" map.

#include <array>
#include <functional>
#include <string>

#include "core/fs/yaml_node.h"
#include "presentation/wx/wx_mixin/panel_task/widget_factory_mixin.h"

class wxCheckBox;
class wxCommandEvent;
class wxPanel;
class wxPickerBase;
class wxRadioButton;
class wxSizer;
class wxWindow;

namespace velto::gui {

class PathListPanel;

class PanelSourcePath {
 public:
  inline static constexpr const char* HEADING = "Выбор моделей";
  inline static constexpr const char* EXCLUSIONS_LABEL = "Папки и файлы исключения";
  inline static constexpr const char* EXCLUSIONS_WILDCARD = "Файлы РМ (rst, rg2)|*.rst;*.rg2";
  static constexpr int BORDER_SIZER_DEFAULT = 2;

  // `window` is laid out after every change of what the block shows.
  explicit PanelSourcePath(wxWindow* window) : window_(window) {}

  // Builds the block as the next item of `sizer` in the scrolled `panel` and follows the radio
  // buttons whose events reach `panel`.
  void add_path_source(wxSizer* sizer, wxWindow* panel);
  // Shows what the selected radio button asks for; the event goes on up.
  void switch_source_path(wxCommandEvent* event = nullptr);

  // SOURCE_TYPE, the three paths, exclusions_enabled and exclusions_path, in that order.
  yaml::Node get_source_path_for_task() const;
  // Applies only the keys the stored map has; selects programmatically (no event).
  void set_source_path_from_task(const yaml::Node& source);
  // The state of a new task; does nothing once the widgets are gone.
  void clear_fields();

  const std::string& source_type() const { return source_type_; }
  // Called after every edit the user makes in the block (a path typed or chosen, another kind, the
  // exclusions); filling the block from a task or clearing it calls nothing.
  std::function<void()> on_user_edit;
  wxPanel* border_panel = nullptr;
  wxPanel* source_panel = nullptr;

  // The widgets, by kind in the order FOLDER_ALL, FOLDER, FILE.
  wxRadioButton* radio(std::size_t kind) const { return radios_[kind]; }
  wxPickerBase* picker(std::size_t kind) const { return pickers_[kind]; }
  wxPanel* picker_frame(std::size_t kind) const { return picker_frames_[kind]; }
  wxPanel* exclusions_container() const { return exclusions_container_; }
  wxCheckBox* exclusions_check() const { return exclusions_check_; }
  PathListPanel* exclusions_list() const { return exclusions_list_; }
  wxWindow* exclusions_frame() const { return exclusions_frame_; }

 private:
  void build_exclusions(wxWindow* parent);
  void bind_user_edits();
  void on_exclusions_toggled();
  void relayout();
  bool alive() const { return source_panel != nullptr; }

  wxWindow* window_;
  WidgetFactoryMixin factory_;
  std::string source_type_ = "FOLDER_ALL";
  bool writing_fields_ = false;
  wxSizer* content_sizer_ = nullptr;
  std::array<wxRadioButton*, 3> radios_{};
  std::array<wxPickerBase*, 3> pickers_{};
  std::array<wxPanel*, 3> picker_frames_{};
  wxPanel* exclusions_container_ = nullptr;
  wxCheckBox* exclusions_check_ = nullptr;
  PathListPanel* exclusions_list_ = nullptr;
  wxWindow* exclusions_frame_ = nullptr;
};

}  // namespace velto::gui
