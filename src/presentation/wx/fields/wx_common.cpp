/*
 * Makes a themed check box and enters it in the widget list and the label list under one key, by
 * which get_value_from_widgets and update_widgets can find it.
 */
#include "presentation/wx/fields/wx_common.h"

#include <wx/checkbox.h>
#include <wx/sizer.h>

#include "presentation/wx/name_frame.h"
#include "presentation/wx/style/ui_helper.h"
#include "presentation/wx/wx_text.h"

namespace velto::gui {

void WxCommon::add_check_box(wxWindow* panel, wxSizer* sizer, const std::string& label, const std::string& widget_key,
                             bool checked) {
  auto* box = new wxCheckBox(panel, wxID_ANY, to_wx(label));
  box->SetValue(checked);
  UIHelper::apply_dark_theme(box);
  sizer->Add(box, 0, wxALL, BORDER_SIZER_DEFAULT);
  // Neither list is checked for the key, so a repeated key adds a second entry to both.
  widgets.emplace_back(widget_key, box);
  widget_labels.emplace_back(widget_key, label);
}

}  // namespace velto::gui
