#pragma once
// Cards of the other module that convert office files listed by hand: workbooks into Word documents
// (and PDF), and workbooks, documents and PDF files into PDF, one per input or merged into one.

#include <string>

#include "presentation/wx/wx_mixin/panel_task/panel_task.h"

class wxCheckBox;
class wxDirPickerCtrl;

namespace velto::gui {

class PathListPanel;

// A required, ordered list of input files (PATH) and the card's own fields below it.
class PanelChoiceFiles : public PanelTask {
 public:
  PanelChoiceFiles(const PanelType& type, WorkspaceHost* app);
  void fill(wxSizer* sizer, wxWindow* panel) override;
  void loc_update() override;
  void get_value_from_panel() override;
  FieldRules get_field_rules() const override;

 protected:
  virtual std::string wildcard() const { return "Файлы excel|*.xlsx;*.xls|Все файлы |*.*"; }
  virtual void additional_fill(wxSizer*, wxWindow*) {}
  // The labelled folder picker of SAVE_PATH.
  wxDirPickerCtrl* add_save_path(wxSizer* sizer, wxWindow* panel);
  PathListPanel* paths = nullptr;

 private:
  void keep_path_value();
};

class PanelSaveExcelToWord final : public PanelChoiceFiles {
 public:
  PanelSaveExcelToWord(const PanelType& type, WorkspaceHost* app);
  static PanelType panel_type();

 protected:
  void additional_fill(wxSizer* sizer, wxWindow* panel) override;
};

class PanelSaveExcelToPDF final : public PanelChoiceFiles {
 public:
  inline static constexpr const char* MERGED_FILE_NAME = "Объединённый файл.pdf";

  PanelSaveExcelToPDF(const PanelType& type, WorkspaceHost* app);
  static PanelType panel_type();
  void get_value_from_panel() override;
  FieldRules get_field_rules() const override;

  // The save path with the merged file's name appended, unless it already names a .pdf.
  static std::string merged_file_path(const std::string& save_path);

 protected:
  std::string wildcard() const override {
    return "Файлы Excel/Word/PDF|*.xlsx;*.xlsm;*.xls;*.doc;*.docx;*.pdf|Все файлы |*.*";
  }
  void additional_fill(wxSizer* sizer, wxWindow* panel) override;

 private:
  void name_merged_file();
  wxDirPickerCtrl* save_picker_ = nullptr;
  wxCheckBox* merge_ = nullptr;
  wxCheckBox* auto_page_size_ = nullptr;
};

}  // namespace velto::gui
