#pragma once
// The box that tells where to get the portal workbooks of the "БМ" panel by hand and where to put them.

#include <wx/dialog.h>

namespace velto::grid {
struct DataCoFetchError;
}

namespace velto::gui {

class DataCoFetchDialog final : public wxDialog {
 public:
  inline static constexpr const char* NAME = "data_co_fetch_dialog";
  DataCoFetchDialog(wxWindow* parent, const grid::DataCoFetchError& error);
};

}  // namespace velto::gui
