/*
 * Ties one model file to its workspace and runs calculations and the DXF export on it. The
 * constructor only parses the name and checks the path; rastr_init later creates the workspace and
 * the table helpers over it. The calculations and the export use rastr directly, so a load or new
 * file must come first, whereas the graphics counts can be asked at any time. The graphics object
 * is separate and made on the first export.
 */
#include "infrastructure/rastr/rastr_model.h"

#include <cmath>

#include "core/error/error.h"
#include "core/fs/file.h"
#include "core/log/log.h"
#include "core/text/number_parse.h"
#include "core/text/number_text.h"
#include "core/text/path_text.h"
#include "engine/api/rastr_engine_error.h"
#include "engine/graphics/graphics_drawing.h"
#include "infrastructure/config/model/rastr_config.h"
#include "infrastructure/rastr/rastr_engine.h"
#include "infrastructure/rastr/rastr_model_formulas/conditions.h"
#include "infrastructure/rastr/rastr_model_formulas/short_key_tables.h"

namespace velto::rastr {
namespace {

const auto& rastr_model_logger() {
  static const auto log = velto::log::get("velto.infrastructure.rastr.rastr_model");
  return log;
}

// The temperature as a number; anything that is not one is logged and replaced by 0.0.
double temperature_number(const Value& temperature) {
  std::optional<double> number;
  if (is_int(temperature) || is_double(temperature)) number = as_double(temperature);
  if (is_text(temperature)) number = text::try_parse_double(std::get<std::string>(temperature));
  // Infinity and NaN are refused like text that does not parse: "abc" and an infinite value both
  // end as 0.0.
  if (number && std::isfinite(*number)) return *number;
  VLOG_ERROR(rastr_model_logger(), "Температура: {}. Использовано значение по умолчанию.",
             is_empty(temperature) ? std::string("None") : as_text(temperature));
  return 0.0;
}

}  // namespace

std::string RastrModel::graphics_source() const {
  const std::filesystem::path grf = fl.loaded_file("grf");
  return "Графика " + (grf.empty() ? std::string("(.grf)") : text::path_text(grf)) + " модели " + to_string();
}

RastrModel::RastrModel(const std::filesystem::path& path, bool new_file)
    : RastrModel(path, new_file, [](const std::filesystem::path& p) { return std::make_unique<NameRM>(p); }) {}

// Members are set in the order of declaration, and nm_ comes last: the constructors of fl and cond
// receive the model before nm() can be used.
RastrModel::RastrModel(const std::filesystem::path& path, bool new_file, const NameFactory& make_name)
    : fl(*this), cond(std::make_shared<Conditions>(*this)), nm_(make_name(path)) {
  if (!new_file) fs::check_path(path);
}

// Members are destroyed in reverse order of declaration, so tb goes before rastr, the workspace it
// refers to. Keep that order when moving fields.
RastrModel::~RastrModel() = default;

void RastrModel::rastr_init() {
  // Each load calls this, so the early return is what lets side files join the workspace the model
  // file was loaded into.
  if (rastr) return;
  try {
    rastr = RastrEngine::create_workspace();
  } catch (...) {
    rethrow_as(RuntimeError("Ошибка com Astra.Rastr"));
  }
  // Follows the creation because tb binds to *rastr. If creation raises, rastr stays null and
  // loaded() stays false.
  tb = std::make_unique<RastrTablesFunPlus>(*rastr);
  skey = std::make_shared<ShortKeyTables>(*this);
}

bool RastrModel::rgm(const std::string& txt, const std::string& param, bool error) {
  if (!txt.empty()) VLOG_INFO(rastr_model_logger(), "Расчет режима: {}", txt);
  // A result of 0 means converged. The second attempt replaces the caller's param with "p" instead
  // of adding to it, and its success returns true without a warning.
  if (rastr->rgm(param) == 0) return true;
  if (rastr->rgm("p") == 0) return true;
  const std::string message = "Расчет режима: " + txt + " !!!РАЗВАЛИЛСЯ!!!";
  if (error) throw ValueError(message);
  VLOG_WARN(rastr_model_logger(), "{}", message);
  return false;
}

void RastrModel::calc_dtn(const Value& temperature, double emergency_loading, const std::string& selection) {
  // Converted once, so the log shows the number really used: for "abc" both the calculation and
  // the message have 0.0.
  const double degrees = temperature_number(temperature);
  rastr->calc_idop(degrees, emergency_loading, selection);
  VLOG_INFO(rastr_model_logger(), "Выполнен расчет загрузки ветвей для температуры {}.", text::float_repr(degrees));
}

void RastrModel::save_grf_to_dxf(const std::filesystem::path& path_dxf) {
  if (!graph) {
    try {
      graph = RastrEngine::create_graph();
    } catch (...) {
      rethrow_as(RuntimeError("Ошибка com Graph.GraphRastr"));
    }
  }
  const auto& attributes = RASTR_CONFIG.GRAPH_ATTRIBUTES_RG2;
  // Only the engine's error is reworded, with its code kept; other exceptions leave unchanged.
  try {
    graph->read_from_rastr_int(*rastr, std::string(attributes.S1), std::string(attributes.S2));
    graph->import_dxf(text::path_text(path_dxf));
  } catch (const engine::RastrEngineError& e) {
    // The same kind of error (callers tell a model without graphics by it), with the graphics file
    // (when one was loaded) and the model in front.
    throw engine::RastrEngineError(
        graphics_source() + " не записана в рисунок " + text::path_text(path_dxf.filename()) + ": " + e.what(),
        e.code());
  }
}

std::optional<std::string> RastrModel::graphics_too_large() const {
  if (const auto refusal = engine::too_many_graphics_elements(graphics_rows("graph_node"), graphics_rows("graph_vetv")))
    return graphics_source() + ": " + *refusal;
  return std::nullopt;
}

std::size_t RastrModel::graphics_rows(const std::string& table) const {
  // tb is null before the first load, and the table is looked up by find before it is opened;
  // either absence counts as 0 rows.
  return tb && tb->find(table) >= 0 ? static_cast<std::size_t>((*tb)(table).size()) : 0;
}

}  // namespace velto::rastr
