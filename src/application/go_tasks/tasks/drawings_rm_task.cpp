/*
 * Saves a picture of each model while the run passes through it, then turns the collected records
 * into a list workbook and, if asked, a Word document and a PDF. The per-model step reserves a
 * file name, draws, and stores the model id, panel name and path in the work database. The final
 * step reads these records back, keeps those of its own panel, orders them by model id and gives
 * each a caption. The database is therefore the only link between the two steps, and the panel
 * name is what separates several drawing panels of one run.
 */
#include "application/go_tasks/tasks/drawings_rm_task.h"

#include <cstdio>
#include <map>

#include "application/go_tasks/tasks/panel_text.h"
#include "application/notes/note_panel_fields.h"
#include "core/error/error.h"
#include "core/fs/file.h"
#include "core/log/log.h"
#include "core/text/path_text.h"
#include "core/text/strings.h"
#include "domain/drawings/drawings.h"
#include "domain/drawings/drawings_name.h"
#include "domain/explanatory_notes/core/appendix.h"
#include "infrastructure/rastr/rastr_model.h"
#include "infrastructure/table_DB/model_tables.h"
#include "vocabulary/constants/panels/keys_calc.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace velto {
namespace {

const auto& drawings_rm_task_logger() {
  static const auto log = velto::log::get("velto.application.go_tasks.drawings_rm");
  return log;
}

// Takes the name by creating the file, so that two processes never choose the same one.
bool create_exclusively(const std::filesystem::path& path) {
#ifdef _WIN32
  // The exclusive flag makes the call fail if the file exists, so checking and creating are one
  // step.
  const int fd = ::_wopen(path.c_str(), _O_CREAT | _O_EXCL | _O_WRONLY, 0644);
  if (fd < 0) return false;
  ::_close(fd);
#else
  const int fd = ::open(path.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  ::close(fd);
#endif
  return true;
}

// The model's picture stem: its file name, else the first free «name(1)», «name(2)», … of the SVG.
std::filesystem::path free_picture_base(const std::filesystem::path& folder, const std::string& name, bool take) {
  // For the name "A" the stems tried are A, A(1), A(2) and so on; the returned path has no
  // extension.
  for (int n = 0;; ++n) {
    const std::string stem = n == 0 ? name : name + "(" + std::to_string(n) + ")";
    const auto base = folder / text::to_path(stem);
    const auto svg = folder / text::to_path(stem + ".svg");
    // With take set, the empty SVG stays on disk as a reservation; without it the name is only
    // tested and nothing is created.
    if (take ? create_exclusively(svg) : !std::filesystem::exists(svg)) return base;
    // Creation also fails for reasons other than a taken name, such as a folder without write
    // access, and this limit then ends the loop.
    if (n > 10000) throw RuntimeError("Нет свободного имени рисунка: " + text::path_text(svg));
  }
}

struct ModelRow {
  std::string file_extension, dir, name_model, file;
};

std::map<std::int64_t, ModelRow> model_rows() {
  std::map<std::int64_t, ModelRow> out;
  if (!ModelsDB::availability()) return out;
  const KeyTableModelsDB key{};
  const DataTable models = ModelsDB::get_df();
  const auto at = [&](std::string_view title) { return models.find(column_key(title)); };
  const auto rm = at(KeyModel::rm_id);
  const auto file_extension = at(key.file_extension), dir = at(key.dir), name = at(key.name_model), file = at(key.file);
  // A missing column or an empty cell gives empty text, so only the model id column is
  // indispensable here.
  const auto text = [](const RowView& row, const std::optional<std::size_t>& c) {
    return c && !is_empty(row[*c]) ? as_text(row[*c]) : std::string();
  };
  if (!rm) return out;
  for (const RowView row : models)
    out[as_int(row[*rm])] = {text(row, file_extension), text(row, dir), text(row, name), text(row, file)};
  return out;
}

}  // namespace

std::string GoDrawingsRM::docx_file_name(std::string_view title, std::string_view suffix) {
  const std::string whole(text::strip(title));
  // A blank suffix keeps the whole title. With a suffix, "Схемы сети района" and "лето" give
  // "Схемы сети лето", while a one-word title is kept as it is.
  if (text::strip(suffix).empty()) return whole;
  const std::vector<std::string> words = text::split_whitespace(whole);
  const std::string head = words.size() < 2 ? whole : words[0] + " " + words[1];
  return head + " " + std::string(text::strip(suffix));
}

bool GoDrawingsRM::_loc_run(rastr::RastrModel& rm, IExchange& /*exchange*/) {
  const auto folder = drawings::Drawings::drawings_folder();
  // The folder has to exist before the name is chosen, because reserving a name creates a file in
  // it.
  std::filesystem::create_directories(folder);
  const DataPanel& panel = data_panel();
  const bool save_dxf = panel[enum_name(KeyPanelDrawings::SAVE_DXF)].as_bool();
  const std::string parameters = panel_text(panel[enum_name(KeyPanelDrawings::DXF_PARAMETERS)]);
  const auto base = free_picture_base(folder, rm.nm().name, save_dxf);
  if (save_dxf) {
    auto svg = base;
    svg += ".svg";
    // A failed picture, or one refused by the overwrite question, leaves no empty placeholder behind.
    const auto remove_empty_placeholder = [&svg] {
      // If the size cannot be read, file_size returns the largest value rather than 0, so only a
      // file known to be empty is removed.
      std::error_code ignored;
      if (std::filesystem::file_size(svg, ignored) == 0) std::filesystem::remove(svg, ignored);
    };
    try {
      drawings::Drawings::_save_in_pic(rm, base, parameters, 1.0, this);
    } catch (...) {
      // The placeholder is removed on failure as well, and the exception goes on to the caller
      // unchanged.
      remove_empty_placeholder();
      throw;
    }
    remove_empty_placeholder();
  }
  // The record is stored even when no picture is drawn, since the list workbook at the end is
  // built from these records alone.
  DrawingsModelDB::add_df(DataTable::from_rows(
      {column_key(KeyModel::rm_id), column_key(FIELD_NAME_PANEL), column_key(FIELD_PATH_PIC)},
      {{Value{static_cast<std::int64_t>(rm.id)}, Value{panel.name()}, Value{text::path_text(base)}}}));
  return true;
}

void GoDrawingsRM::_loc_end_all_process(const DataPanel& panel) {
  VLOG_INFO(drawings_rm_task_logger(), "Создание рисунков");
  const yaml::Node& values = panel.values();
  drawings::DrawingsNameEdit names{panel_text(panel[enum_name(KeyPanelDrawings::DRAWINGS_NAME_PATTERN)])};
  std::vector<std::pair<std::int64_t, std::string>> pictures;
  if (DrawingsModelDB::availability()) {
    const DataTable stored = DrawingsModelDB::get_df();
    const std::size_t rm = stored.position(column_key(KeyModel::rm_id));
    const std::size_t name = stored.position(column_key(FIELD_NAME_PANEL));
    const std::size_t path = stored.position(column_key(FIELD_PATH_PIC));
    for (const RowView row : stored)
      if (as_text(row[name]) == panel.name()) pictures.emplace_back(as_int(row[rm]), as_text(row[path]));
  }
  const auto models = model_rows();
  // A picture whose model is absent from the models table is dropped, which also guarantees that
  // models.at below finds its key.
  std::erase_if(pictures, [&](const auto& picture) { return !models.count(picture.first); });
  if (pictures.empty()) {
    VLOG_INFO(drawings_rm_task_logger(), "Нет данных для сохранения рисунка");
    return;
  }
  // Captions are requested in this order, so sorting has to come before the loop; the stable sort
  // keeps stored order within one model.
  std::stable_sort(pictures.begin(), pictures.end(), [](const auto& a, const auto& b) { return a.first < b.first; });

  std::vector<drawings::ListRow> list;
  std::vector<drawings::ImageRecord> figures;
  for (const auto& [rm_id, path] : pictures) {
    const ModelRow& model = models.at(rm_id);
    // The model's name is preferred for the caption, with its file name used when the name is
    // empty.
    const std::string caption = names.get_name_drawing(model.name_model.empty() ? model.file : model.name_model);
    list.push_back({model.file_extension, caption, model.dir});
    figures.push_back({text::path_text(text::to_path(path).filename()) + ".svg", caption, ""});
  }
  const drawings::PageCodes page = drawings::Drawings::get_page_codes(&values);
  const auto workbook = fs::get_unique_filepath(drawings::Drawings::_get_name_file_excel());
  // The workbook is written first, as the macro is then added to that same file.
  drawings::Drawings::df_draw_to_xl(list, workbook, page, drawings::ListTitles::models());
  drawings::Drawings::add_macro(workbook);

  // Without saved pictures there is nothing to place in a document, so the task ends with the
  // workbook.
  if (!panel.flag(enum_name(KeyPanelDrawings::SAVE_DXF))) return;
  // All figures take the folder of the first picture. The list is not empty here, because the
  // empty case returned above.
  const std::string folder = text::path_text(text::to_path(pictures.front().second).parent_path());
  for (auto& figure : figures) figure.directory = folder;
  const std::string title = drawings::Drawings::docx_title(&values);
  const std::string name = docx_file_name(title.empty() ? panel.get_type_panel() : title,
                                          panel_text(panel, enum_name(KeyPanelDrawings::DOCX_FILE_SUFFIX)));
  const auto appendix = drawings::Drawings::convert_drawings_to_docx(figures, name, page, &values);
  // The PDF is made from the Word document, so it needs the path under which that document was
  // written.
  if (panel.flag(enum_name(KeyPanelDrawings::SAVE_PDF)) && appendix->output_path)
    drawings::Drawings::save_pdf_beside(*appendix->output_path);
}

}  // namespace velto
