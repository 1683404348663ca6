#pragma once
// Cards whose main field is one file or one folder: task files run from a file or a folder, an extra
// package file loaded into each model, node numbers of short-circuit models, graph views of a model
// and node positions from JSON into graphics.

#include <string>

#include "presentation/wx/wx_mixin/panel_task/panel_task.h"

class wxFilePickerCtrl;

namespace velto::gui {

// A required file picker under PATH_FILE, then the card's own fields.
class PanelLoadFile : public PanelTask {
 public:
  PanelLoadFile(const PanelType& type, WorkspaceHost* app) : PanelTask(type, app) {}
  void fill(wxSizer* sizer, wxWindow* panel) override;
  FieldRules get_field_rules() const override;

 protected:
  virtual void additional_fill(wxSizer* sizer, wxWindow* panel) = 0;
  virtual std::string dialog_title() const { return "Выбор файла"; }
  virtual std::string wildcard() const { return "Все файлы |*.*"; }
  virtual std::string picker_tooltip() const { return {}; }
  virtual bool file_required() const { return true; }
  wxFilePickerCtrl* file_picker = nullptr;
};

class PanelLoadFileTask final : public PanelLoadFile {
 public:
  using PanelLoadFile::PanelLoadFile;
  static PanelType panel_type();

 protected:
  void additional_fill(wxSizer* sizer, wxWindow* panel) override;
  std::string dialog_title() const override;
  std::string wildcard() const override;
};

class PanelLoadFileRastrWin final : public PanelLoadFile {
 public:
  using PanelLoadFile::PanelLoadFile;
  static PanelType panel_type();
  // The refusal shown for a full model file, or nothing when the path may be loaded.
  static std::optional<std::string> refusal_for(const std::string& path);

 protected:
  void additional_fill(wxSizer* sizer, wxWindow* panel) override;
  std::string dialog_title() const override;
  std::string wildcard() const override;
};

class PanelGetNyForARM final : public PanelLoadFile {
 public:
  using PanelLoadFile::PanelLoadFile;
  static PanelType panel_type();

 protected:
  void additional_fill(wxSizer*, wxWindow*) override {}
  std::string dialog_title() const override { return "Выбор РМ из которой будут браться ny"; }
  std::string wildcard() const override { return "Файл RastrWin3|*.rst|Все файлы |*.*"; }
  std::string picker_tooltip() const override;
  bool file_required() const override { return false; }
};

class PanelGuiNX final : public PanelLoadFile {
 public:
  PanelGuiNX(const PanelType& type, WorkspaceHost* app);
  static PanelType panel_type();

 protected:
  void additional_fill(wxSizer* sizer, wxWindow* panel) override;
  std::string dialog_title() const override;
  std::string wildcard() const override { return "Файлы |*.rg2;*.rst|Все файлы |*.*"; }
};

class PanelConvertGraphJsonToGrf final : public PanelLoadFile {
 public:
  using PanelLoadFile::PanelLoadFile;
  static PanelType panel_type();

 protected:
  void additional_fill(wxSizer*, wxWindow*) override {}
  std::string dialog_title() const override;
  std::string wildcard() const override { return "Файлы |*.json|Все файлы |*.*"; }
};

// A required folder picker under PATH_FOlDER and "Брать настройки из файла задания".
class PanelLoadFolder : public PanelTask {
 public:
  PanelLoadFolder(const PanelType& type, WorkspaceHost* app);
  void fill(wxSizer* sizer, wxWindow* panel) override;
  FieldRules get_field_rules() const override;

 protected:
  virtual std::string dialog_title() const { return "Выбор папки"; }
};

class PanelLoadFolderTask final : public PanelLoadFolder {
 public:
  using PanelLoadFolder::PanelLoadFolder;
  static PanelType panel_type();

 protected:
  std::string dialog_title() const override;
};

}  // namespace velto::gui
