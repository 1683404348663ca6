/*
 * Makes the drawings that rows of a table refer to by code but that the database does not hold
 * yet. The codes of the rows are compared with those of the recorded drawings; for the rest, the
 * situations are looked up in the stored actions, sorted, replayed one at a time on a loaded model
 * and saved to the drawings folder. File and number records are added to the database after the
 * last situation, and the list or Word document is written after that. Failures end as log lines
 * or as a message for the run.
 */
#include "domain/drawings/drawing_check_service.h"

#include <algorithm>
#include <map>
#include <set>

#include "core/error/error_text.h"
#include "core/fs/file.h"
#include "core/fs/yaml_switch.h"
#include "core/log/log.h"
#include "core/text/path_text.h"
#include "core/text/strings.h"
#include "domain/drawings/drawing_rows.h"
#include "domain/drawings/drawings.h"
#include "domain/drawings/drawings_list_service.h"
#include "domain/drawings/drawings_name.h"
#include "domain/drawings/drawings_save_service.h"
#include "domain/drawings/word/drawings_word_service.h"
#include "domain/with_disable/srs_replay/srs_model_loader.h"
#include "infrastructure/config/user/user_settings.h"
#include "infrastructure/dxf/model_graphics.h"
#include "infrastructure/rastr/rastr_model_gost_calc.h"
#include "infrastructure/table_DB/action_tables.h"
#include "infrastructure/table_DB/calc_messages_collector.h"
#include "infrastructure/table_DB/combination_tables.h"
#include "infrastructure/table_DB/model_tables.h"
#include "vocabulary/counter_id/counter_id.h"

namespace velto::drawings {
namespace {

const auto& drawing_check_service_logger() {
  static const auto log = log::get("velto.domain.drawings.check");
  return log;
}

constexpr std::string_view kCodeColumn = "Номер СРС";

const yaml::Node* find(const yaml::Node& values, std::string_view key) {
  return values.is_mapping() ? values.find(key) : nullptr;
}

bool flag(const yaml::Node& values, std::string_view key, bool fallback) {
  return yaml::switch_on(find(values, key), fallback);
}

struct Situation {
  std::int64_t rm_id, comb_id, action_id;
  std::string code_srs, code_model, name_srs;
};

// Codes are rebuilt from the ids of the recorded drawings through DrawingRow::code_srs, so they
// match the requested codes when both use the same model code. Missing tables, a missing model
// code column or a failed read give an empty set, which makes every requested code count as
// missing.
std::set<std::string> existing_codes() {
  std::set<std::string> codes;
  try {
    if (!DrawingsCombDB::availability() || !ModelsDB::availability()) return codes;
    const DataTable models = ModelsDB::get_df();
    if (!models.contains(column_key(KeyTableModelsDB{}.code_model))) return codes;
    for (const DrawingRow& row : drawing_frame(DrawingsCombDB::get_df(), models)) codes.insert(row.code_srs());
  } catch (const std::exception& error) {
    VLOG_WARN(drawing_check_service_logger(), "Не удалось прочитать созданные рисунки: {}", error.what());
    codes.clear();
  }
  return codes;
}

// Walks the stored actions and keeps those whose code is wanted and which have rows in
// SRS_Changes, since a situation without them has nothing to be replayed from. Model codes and
// situation names are first put into maps, so each action finds its own by rm_id, or by rm_id and
// comb_id, without rescanning the tables.
std::vector<Situation> stored_situations(const std::vector<std::string>& codes) {
  std::vector<Situation> out;
  try {
    if (!ActionsDB::availability()) return out;
    const std::set<std::string> wanted(codes.begin(), codes.end());
    std::map<std::int64_t, std::string> model_codes;
    if (ModelsDB::availability()) {
      const DataTable models = ModelsDB::get_df();
      const auto rm = models.find(column_key(KeyModel::rm_id));
      const auto code = models.find(column_key(KeyTableModelsDB{}.code_model));
      if (rm && code)
        for (const RowView row : models) model_codes[as_int(row[*rm])] = code_text(row[*code]);
    }
    std::map<std::pair<std::int64_t, std::int64_t>, std::string> names;
    if (CombinationsDB::availability()) {
      const DataTable combinations = CombinationsDB::get_df();
      const auto rm = combinations.find(column_key(KeyModel::rm_id));
      const auto comb = combinations.find(column_key(KeyComb::comb_id));
      const auto name = combinations.find(column_key(KeyTableCombinationsDB{}.name_srs));
      if (rm && comb && name)
        for (const RowView row : combinations) names[{as_int(row[*rm]), as_int(row[*comb])}] = as_text(row[*name]);
    }
    const DataTable actions = ActionsDB::get_df();
    const std::size_t rm = actions.position(column_key(KeyModel::rm_id));
    const std::size_t comb = actions.position(column_key(KeyComb::comb_id));
    const std::size_t action = actions.position(column_key(KeyAction::action_id));
    const std::size_t code = actions.position(column_key(kCodeColumn));
    for (const RowView row : actions) {
      const std::string code_srs = as_text(row[code]);
      if (!wanted.count(code_srs)) continue;
      // A failed read counts as no stored changes and costs this one situation, not the whole
      // selection, as the outer catch would.
      bool stored = false;
      try {
        stored = SRSChangesDB::get_by_code_srs(code_srs).row_count() > 0;
      } catch (const std::exception&) {
        stored = false;
      }
      if (!stored) continue;
      Situation situation{as_int(row[rm]), as_int(row[comb]), as_int(row[action]), code_srs, {}, {}};
      if (const auto found = model_codes.find(situation.rm_id); found != model_codes.end())
        situation.code_model = found->second;
      if (const auto found = names.find({situation.rm_id, situation.comb_id}); found != names.end())
        situation.name_srs = found->second;
      out.push_back(std::move(situation));
    }
  } catch (const std::exception& error) {
    VLOG_WARN(drawing_check_service_logger(), "Не удалось выбрать СРС для рисунков: {}", error.what());
    out.clear();
  }
  // Ids are compared as numbers, model first: (1, 2, 0) comes before (1, 10, 0). create_missing
  // hands out drawing numbers in this order.
  std::sort(out.begin(), out.end(), [](const Situation& a, const Situation& b) {
    return std::tie(a.rm_id, a.comb_id, a.action_id) < std::tie(b.rm_id, b.comb_id, b.action_id);
  });
  return out;
}

}  // namespace

// A null panel becomes an empty mapping, so each setting takes its default: .rg2 files on, DXF off
// and DEFAULT_PATTERN. Creating the folder may throw; ensure_drawings_for_table_data catches this
// because it constructs the service inside its try block.
DrawingCheckService::DrawingCheckService(const yaml::Node* panel_values, std::vector<std::filesystem::path> additional_files,
                                         std::string source)
    : values_(panel_values ? *panel_values : yaml::Node::mapping()),
      additional_files_(std::move(additional_files)),
      source_(std::move(source)),
      folder_(Drawings::drawings_folder()) {
  std::filesystem::create_directories(folder_);
  const yaml::Node* pattern = find(values_, "DRAWINGS_NAME_PATTERN");
  pattern_ = pattern && pattern->is_text() && !pattern->as_text().empty() ? pattern->as_text() : std::string(DEFAULT_PATTERN);
  save_rg2_ = flag(values_, "SAVE_RG2", true);
  save_dxf_ = flag(values_, "SAVE_DXF", false);
  if (const yaml::Node* parameters = find(values_, "DXF_PARAMETERS"); parameters && parameters->is_text())
    dxf_parameters_ = parameters->as_text();
}

void DrawingCheckService::write_list() const {
  if (create_reports && save_rg2_) DrawingsListService::create_or_update_list(pattern_, &values_, folder_, true);
}

// Goes from the rows' codes to the reports and returns early where nothing is left to do. When all
// drawings exist already, or none could be made, write_list is still called; a missing code column
// or rows without codes end the call before it.
void DrawingCheckService::ensure_drawings_for_data(const DataTable& rows) {
  try {
    const auto column = rows.find(column_key(kCodeColumn));
    if (!column) {
      VLOG_WARN(drawing_check_service_logger(), "Колонка '{}' отсутствует в данных, пропуск проверки рисунков", kCodeColumn);
      return;
    }
    std::vector<std::string> requested;
    for (const RowView row : rows) {
      const std::string code(text::strip(as_text(row[*column])));
      // Codes are stripped before the test, so " 1.2.0" and "1.2.0" are requested once; first
      // appearance sets the order.
      if (!code.empty() && std::find(requested.begin(), requested.end(), code) == requested.end()) requested.push_back(code);
    }
    if (requested.empty()) {
      VLOG_WARN(drawing_check_service_logger(), "Нет code_srs в данных для проверки");
      return;
    }
    const std::set<std::string> existing = existing_codes();
    std::vector<std::string> missing;
    for (const std::string& code : requested)
      if (!existing.count(code)) missing.push_back(code);
    if (missing.empty()) {
      VLOG_INFO(drawing_check_service_logger(), "Все рисунки уже созданы");
      write_list();
      return;
    }
    VLOG_INFO(drawing_check_service_logger(), "Найдено {} СРС без рисунков, проверка данных в SRS_Changes...", missing.size());
    const std::size_t created = create_missing(missing);
    if (created == 0) {
      VLOG_WARN(drawing_check_service_logger(), "Не удалось создать рисунки - нет данных в SRS_Changes");
      write_list();
      return;
    }
    VLOG_INFO(drawing_check_service_logger(), "Создано {} рисунков", created);
    if (!create_reports) return;
    // With DXF on, the Word document takes the place of write_list and is told by its last
    // argument whether .rg2 files are being saved.
    if (save_dxf_)
      DrawingsWordService::create_document(pattern_, values_, folder_, save_rg2_);
    else
      write_list();
  } catch (const std::exception& error) {
    VLOG_WARN(drawing_check_service_logger(), "Ошибка проверки/создания рисунков: {}\n{}", error.what(), format_traceback(error));
  }
}

// Each situation is loaded, saved, numbered and recorded in its own try block, so one failure does
// not stop the rest. The result counts recorded situations, not requested codes: a code without
// stored changes adds nothing to it.
std::size_t DrawingCheckService::create_missing(const std::vector<std::string>& missing_codes) {
  if (!SRSChangesDB::availability()) {
    VLOG_WARN(drawing_check_service_logger(), "Таблица SRS_Changes недоступна");
    return 0;
  }
  const std::vector<Situation> situations = stored_situations(missing_codes);
  CounterID::init({"rm_id", "comb_id", "action_id"});
  DrawingsNameCalc names{pattern_};
  // Numbering goes on after the largest stored number: with 41 stored it starts at 42. Without a
  // usable number the generator keeps its own start.
  try {
    if (const auto largest = TableNumDrawingsDB::get_max_base_number(); largest && *largest > 0)
      names.set_start_number(*largest + 1);
  } catch (const std::exception&) {
    // no stored numbers to continue
  }
  Rows drawing_rows, number_rows;
  std::size_t failed = 0;
  std::string first_reason;
  for (const Situation& situation : situations) {
    CounterID::set_id("rm_id", situation.rm_id);
    CounterID::set_id("comb_id", situation.comb_id);
    CounterID::set_id("action_id", situation.action_id);
    try {
      VLOG_INFO(drawing_check_service_logger(), "Создание рисунка для code_srs={}", situation.code_srs);
      // The loader is built anew for each situation and outlives model, the reference obtained
      // from it, which must not be kept past this pass.
      contingency::SRSModelLoader loader(situation.rm_id, additional_files_);
      rastr::RastrModelGostCalc& model = loader.load_and_apply_srs(situation.comb_id, situation.action_id, USER.calc.avr);
      const std::string file_name = DrawingsSaveService::build_drawing_file_name(
          model, situation.name_srs, situation.rm_id, situation.comb_id, situation.action_id);
      // The path is settled once, after shortening, because both savers use it and its file name
      // goes into the database below.
      const std::filesystem::path path = fs::shorten_path_name(folder_ / text::to_path(file_name + ".rg2"));
      if (save_rg2_) model.fl.save_all(path);
      if (save_dxf_) {
        // A failed graphics export is counted and reported but leaves the situation in the run:
        // its number and records are still made.
        try {
          dxf::save_model_graphics(model, path, dxf_parameters_);
        } catch (const std::exception& error) {
          VLOG_WARN(drawing_check_service_logger(), "Ошибка сохранения графики: {}", error.what());
          ++failed;
          if (first_reason.empty()) first_reason = to_user_message_chain(error);
        }
      }
      // The same rule as in DrawingRow::code_srs: without a model code rm_id takes its place, so
      // rm_id 3, comb_id 12 and action_id 1 give "3.12.1". number_rows keeps the code as found,
      // empty or not.
      const std::string model_code = situation.code_model.empty() ? std::to_string(situation.rm_id) : situation.code_model;
      names.get_name_drawing(situation.action_id,
                             model_code + "." + std::to_string(situation.comb_id) + "." + std::to_string(situation.action_id),
                             situation.name_srs);
      const std::string number = names.get_num_drawing_for_column();
      // Both records are added as the last steps, so a situation that threw earlier leaves
      // neither. The values stand in the order of the column titles passed to from_rows below;
      // change the two together.
      drawing_rows.push_back({Value{situation.action_id}, Value{situation.comb_id}, Value{situation.rm_id},
                              Value{text::path_text(path.filename())}, Value{std::string(text::strip(situation.name_srs))},
                              Value{source_}});
      number_rows.push_back({Value{situation.action_id}, Value{situation.comb_id}, Value{situation.rm_id},
                             Value{situation.code_model}, Value{number}, Value{source_}});
    } catch (const std::exception& error) {
      VLOG_ERROR(drawing_check_service_logger(), "Ошибка создания рисунка для code_srs={}: {}\n{}", situation.code_srs, error.what(),
                 format_traceback(error));
      ++failed;
      if (first_reason.empty()) first_reason = to_user_message_chain(error);
    }
  }
  // The note and the tables would cite these situations without a figure while the run reports no problem.
  if (failed > 0)
    CalcMessagesCollector::add(CATEGORY_WARNING, "Рисунки",
                               "Не удалось создать рисунки для " + std::to_string(failed) +
                                   " СРС (ссылки на рисунки будут \"_\"): " + first_reason);
  // With nothing recorded the database tables get no new rows; the message above has been added by
  // then if anything failed.
  if (drawing_rows.empty()) return 0;
  const auto columns = [](std::initializer_list<std::string_view> titles) {
    std::vector<ColumnKey> keys;
    for (std::string_view title : titles) keys.push_back(column_key(title));
    return keys;
  };
  const KeyTableDrawingsCombDB drawing_key{};
  const KeyTableNumDrawingsDB number_key{};
  DrawingsCombDB::add_df(DataTable::from_rows(
      columns({KeyAction::action_id, KeyComb::comb_id, KeyModel::rm_id, drawing_key.file, drawing_key.name_drawing,
               drawing_key.source}),
      drawing_rows));
  TableNumDrawingsDB::add_df(DataTable::from_rows(
      columns({KeyAction::action_id, KeyComb::comb_id, KeyModel::rm_id, number_key.code_model, number_key.num_drawing,
               number_key.source}),
      number_rows));
  VLOG_INFO(drawing_check_service_logger(), "Добавлено {} записей рисунков в БД", drawing_rows.size());
  return drawing_rows.size();
}

// Guards construction as well, which the catch inside ensure_drawings_for_data cannot cover, so a
// caller goes on without its drawings. create_reports has to be set before that call, which reads
// it when it comes to the reports.
void ensure_drawings_for_table_data(const DataTable& rows, const yaml::Node* panel_values,
                                    const std::vector<std::filesystem::path>& additional_files, bool create_reports,
                                    std::string source) {
  try {
    DrawingCheckService service(panel_values, additional_files, std::move(source));
    service.create_reports = create_reports;
    service.ensure_drawings_for_data(rows);
  } catch (const std::exception& error) {
    VLOG_WARN(drawing_check_service_logger(), "Ошибка проверки/создания рисунков: {}\n{}", error.what(), format_traceback(error));
  }
}

}  // namespace velto::drawings
