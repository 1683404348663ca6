#pragma once
// The list of ready conditions under a row's "▾": a release of the left button on an entry hands it
// to the row and closes the list.

#include <functional>
#include <vector>

#include "presentation/wx/wx_mixin/panel_task/edit/cond_examples.h"
#include "presentation/wx/wx_mixin/panel_task/edit/top_popup.h"

class wxListBox;

namespace velto::gui {

class CondPopup : public TopPopup {
 public:
  using OnSelect = std::function<void(const CondExample&)>;

  CondPopup(wxWindow* anchor, std::vector<CondExample> examples, OnSelect on_select);
  // The command editor's list (every condition example), handing over the condition text.
  CondPopup(wxWindow* anchor, std::function<void(const std::string&)> on_select);

  wxListBox* list() const { return list_; }
  // What a click on the entry does.
  void choose(int index);

 private:
  std::vector<CondExample> examples_;
  OnSelect on_select_;
  wxListBox* list_ = nullptr;
};

// The filter editor's list (the file-name examples), handing over condition and comment.
class FilterCondPopup final : public CondPopup {
 public:
  FilterCondPopup(wxWindow* anchor, OnSelect on_select);
};

}  // namespace velto::gui
