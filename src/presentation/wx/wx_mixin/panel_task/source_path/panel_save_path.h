#pragma once
// The card "Сохранить как": where each processed model is saved as a copy. It shows the one target
// picker that matches the source kind selected in the model-source block and follows every change
// of that selection; hidden pickers keep their paths and all three are stored.

#include <array>
#include <memory>
#include <string>

#include "presentation/wx/wx_mixin/panel_task/panel_task.h"

namespace velto::gui {

class PanelSavePath final : public PanelTask {
 public:
  PanelSavePath(const PanelType& type, WorkspaceHost* app);
  ~PanelSavePath() override;

  static PanelType panel_type();

  void fill(wxSizer* sizer, wxWindow* panel) override;
  // Shows the picker of `kind` ("FOLDER", "FOLDER_ALL" or "FILE"); nothing before the card is built
  // or after it is gone.
  void switch_save_path(const std::string& kind);
  // Required: the first shown picker in the order FOLDER, FOLDER_ALL, FILE.
  FieldRules get_field_rules() const override;

  // The kind whose picker is shown, or empty.
  std::string shown_kind() const;

 private:
  std::array<wxPanel*, 3> frames_{};  // FOLDER, FOLDER_ALL, FILE
  wxSizer* sizer_ = nullptr;
  // The root panel's handler outlives the card and asks this first.
  std::shared_ptr<PanelSavePath*> alive_ = std::make_shared<PanelSavePath*>(this);
};

}  // namespace velto::gui
