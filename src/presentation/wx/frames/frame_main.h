#pragma once
// The main window: one large button per module window, buttons for help, settings and the about
// window, links to the three latest task files, and a drop target that opens a task file in the
// window its extension names.

#include <wx/dnd.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/enum/enum.h"
#include "presentation/wx/frames/frame_common.h"

class wxPanel;
class wxStaticText;

namespace velto::gui {

class ThemedButton;

VELTO_ENUM(Buttons,
           (EDIT, "Изменение и анализ РМ"),
           (CALC, "Расчет установившихся режимов"),
           (STATIC, "Расчет статической устойчивости"),
           (TKZ, "Расчет ТКЗ"),
           (OTHER, "Прочее"),
           (HELP, "Справка"),
           (SETT, "Настройки"),
           (ABOUT, "О программе"));

// Task-file extension (a module mark) to its window, or nothing.
std::optional<NameFrame> module_frame_by_ext(std::string_view extension);

class MainFrame final : public FrameCommon {
 public:
  static constexpr int MAIN_FRAME_WIDTH = 480;
  static constexpr int MAIN_FRAME_HEIGHT = 600;

  MainFrame(const wxString& title, const wxSize& size, long style);

  // Opens the task file in the window its extension names; false when no window took it.
  bool open_task_file(const std::filesystem::path& path);
  // Re-reads the latest task files into the links (at construction and whenever shown).
  void refresh_recent_links();

  std::map<Buttons, wxPanel*> buttons;
  std::map<Buttons, ThemedButton*> button_widgets;
  wxStaticText* recent_header = nullptr;
  std::vector<wxStaticText*> recent_links;
  const std::vector<std::string>& recent_paths() const { return recent_paths_; }

 private:
  void build_layout();
  void add_module_button(wxPanel* panel, wxSizer* column, Buttons member, NameFrame target, std::string_view icon);
  void add_secondary_button(wxPanel* panel, wxSizer* column, Buttons member);
  void show_module(NameFrame key);

  std::vector<std::string> recent_paths_;
};

class MainPanelTaskFileDropTarget final : public wxFileDropTarget {
 public:
  explicit MainPanelTaskFileDropTarget(MainFrame* frame) : frame_(frame) {}
  bool OnDropFiles(wxCoord x, wxCoord y, const wxArrayString& filenames) override;
  bool drop(const std::vector<std::filesystem::path>& paths);

 private:
  MainFrame* frame_;
};

}  // namespace velto::gui
