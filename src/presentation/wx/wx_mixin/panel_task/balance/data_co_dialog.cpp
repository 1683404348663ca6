/*
 * Lays out a fetch failure as plain controls, top to bottom: what failed, the portal link, the
 * target folder and one bulleted line per file name. The whole box is built in the constructor
 * from the error, whose reference is not kept afterwards.
 */
#include "presentation/wx/wx_mixin/panel_task/balance/data_co_dialog.h"

#include <wx/button.h>
#include <wx/hyperlink.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "application/panel_data/bm_reference_data.h"
#include "core/text/path_text.h"
#include "presentation/wx/wx_text.h"

namespace velto::gui {

DataCoFetchDialog::DataCoFetchDialog(wxWindow* parent, const grid::DataCoFetchError& error)
    : wxDialog(parent, wxID_ANY, to_wx(panel_data::BM_FETCH_CAPTION), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE, NAME) {
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  const auto line = [&](const std::string& text) {
    sizer->Add(new wxStaticText(this, wxID_ANY, to_wx(text)), 0, wxLEFT | wxRIGHT | wxTOP, 8);
  };
  line("Не удалось скачать файлы для панели БМ.");
  line("Скачайте нужные файлы вручную с портала:");
  sizer->Add(new wxHyperlinkCtrl(this, wxID_ANY, to_wx(error.portal_url), to_wx(error.portal_url)), 0,
             wxLEFT | wxRIGHT | wxTOP, 8);
  line("Сохраните их в папку:");
  line(text::path_text(error.folder));
  line("Имена файлов:");
  for (const std::string& name : error.filenames) line("  • " + name);
  // The stock id wxID_OK lets wxDialog close itself, so no handler is bound.
  sizer->Add(new wxButton(this, wxID_OK, "OK"), 0, wxALIGN_CENTER | wxALL, 10);
  // Fitting comes before centring, because the centred position depends on the final size.
  SetSizerAndFit(sizer);
  CentreOnParent();
}

}  // namespace velto::gui
