#pragma once
// An editable, ordered list of file and folder paths without duplicates: filled by the buttons
// "Выбрать файлы" and "Выбрать папку" or by dropping from the file manager, rows removed one by one
// and reordered by dragging. As a value it is its paths joined by "\n", like a multi-line text field.

#include <wx/event.h>
#include <wx/panel.h>

#include <functional>
#include <string>
#include <vector>

#include "presentation/wx/fields/widget_values.h"

class wxScrolledWindow;

namespace velto::gui {

class FileItemPanel;
class ThemedButton;

// Sent up the window chain after every change of a list (the card marks its task changed).
wxDECLARE_EVENT(EVT_PATH_LIST_CHANGED, wxCommandEvent);

class PathListPanel final : public wxPanel, public TextValueField {
 public:
  inline static constexpr const char* DEFAULT_WILDCARD = "Файлы|*.*|Все файлы|*.*";
  inline static constexpr const char* AREA_TOOLTIP =
      "Перетащить сюда файлы или выбрать кнопкой. Перемещать порядок можно, потянув за иконку слева.";
  static constexpr int MIN_AREA_HEIGHT = 140;

  PathListPanel(wxWindow* parent, std::string wildcard = DEFAULT_WILDCARD, bool show_full_path = false,
                bool allow_folders = false, std::function<void()> on_paths_changed = {});

  // Appends each path not yet in the list, in order; notifies even when nothing was new.
  void add_paths(const std::vector<std::string>& paths);
  std::vector<std::string> get_paths() const;
  void set_paths(const std::vector<std::string>& paths);
  void clear();
  wxString GetValue() const;
  // Lines trimmed, empty lines dropped.
  void SetValue(const wxString& text);
  std::string text_value() const override;
  void set_text_value(const std::string& text) override;

  // Runs `after` after the owner's own change handling.
  void wrap_on_paths_changed(std::function<void()> after);

  const std::vector<FileItemPanel*>& file_items() const { return file_items_; }
  wxScrolledWindow* scroll_area() const { return area_; }
  ThemedButton* files_button() const { return files_button_; }
  ThemedButton* folder_button() const { return folder_button_; }
  const std::string& wildcard() const { return wildcard_; }
  bool allows_folders() const { return allow_folders_; }

  // The row index before which a row dropped at that screen point goes.
  int _find_drop_index(const wxPoint& screen) const;
  // A row's drag: positions on the screen; the end moves the row.
  void on_row_dragged(FileItemPanel* row, const wxPoint& screen);
  void on_row_drag_end(FileItemPanel* row, const wxPoint& screen);
  void remove_row(FileItemPanel* row);
  void move_row(FileItemPanel* row, int target);

 private:
  void append_row(const std::string& path);
  void remove_all_rows();
  void relayout_rows();
  void notify();
  void choose_files();
  void choose_folder();
  bool holds(const std::string& path) const;

  std::string wildcard_;
  bool show_full_path_;
  bool allow_folders_;
  std::function<void()> on_paths_changed_;
  wxScrolledWindow* area_ = nullptr;
  ThemedButton* files_button_ = nullptr;
  ThemedButton* folder_button_ = nullptr;
  std::vector<FileItemPanel*> file_items_;
  FileItemPanel* dragged_ = nullptr;
};

}  // namespace velto::gui
