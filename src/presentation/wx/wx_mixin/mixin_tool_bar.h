#pragma once
// The tool bar of a module window: a row of large owner-drawn buttons with icon and label, one per
// ToolBarID member, each calling its command.

#include <filesystem>

#include <wx/bitmap.h>
#include <wx/panel.h>

#include "presentation/wx/wx_mixin/module_commands.h"

class wxBoxSizer;
class wxFrame;

namespace velto::gui {

// The tool bar panel: buttons are reached by their ids.
class ToolBarPanel final : public wxPanel {
 public:
  explicit ToolBarPanel(wxWindow* parent);
  void EnableTool(int id, bool enable);
  bool IsToolEnabled(int id) const;
  void Realize() {}
};

// The icon of a tool button: the file scaled to size × size; a missing file gives an empty bitmap,
// a broken one a grey square, each with a logged warning.
wxBitmap load_toolbar_bitmap(const std::filesystem::path& path, int size);

class MixinToolbar : public virtual ModuleCommands {
 public:
  ToolBarPanel* toolbar = nullptr;

 protected:
  // Builds the tool bar into position 1 of `root_sizer` and re-lays out the frame.
  void add_tool_bar(wxFrame* frame, wxBoxSizer* root_sizer);

 private:
  void run_tool(int id);
};

}  // namespace velto::gui
