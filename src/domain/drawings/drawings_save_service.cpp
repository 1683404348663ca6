/*
 * Decides whether a calculated situation keeps a drawing and, if so, prepares its file path and
 * its table row. process_combination checks the model class, asks should_save, builds the name and
 * appends the row, then returns the path for the caller to write to. The process-wide id counters
 * supply the ids in both the file name and the row, so they must not move on while a situation is
 * being handled.
 */
#include "domain/drawings/drawings_save_service.h"

#include "core/error/error.h"
#include "core/fs/file.h"
#include "core/fs/yaml_switch.h"
#include "core/text/path_text.h"
#include "core/text/strings.h"
#include "domain/drawings/drawings.h"
#include "domain/with_disable/violations/breach.h"
#include "infrastructure/rastr/rastr_model_gost_calc.h"
#include "vocabulary/counter_id/counter_id.h"

namespace velto::drawings {
namespace {

}  // namespace

DrawingsSaveService::DrawingsSaveService(yaml::Node panel_values, std::optional<std::filesystem::path> folder)
    : values_(std::move(panel_values)), folder_(folder ? *folder : Drawings::drawings_folder()) {}

bool DrawingsSaveService::flag(std::string_view key, bool fallback) const {
  // Panel values that are not a mapping have no keys, so the lookup yields null, as it does for an
  // absent key.
  const yaml::Node* value = values_.is_mapping() ? values_.find(key) : nullptr;
  return yaml::switch_on(value, fallback);
}

bool DrawingsSaveService::should_save(const rastr::RastrModelGOST& model, const DrawingContext& context) const {
  // This switch overrides the other two. After it, a situation is kept if either of the remaining
  // conditions holds, and null `breaches` counts as no violation.
  if (flag("SAVE_ALL_SRS", false)) return true;
  if (flag("VIOLATIONS_ONLY", false) && context.breaches && context.breaches->has_violation()) return true;
  // An initial mode has as many disconnected elements as the model name has scheme tags: two tags
  // and two elements match, a third element does not.
  return flag("SAVE_INITIAL_MODES", false) &&
         context.count_disable == static_cast<std::int64_t>(model.nm().scheme_tags().size());
}

std::string DrawingsSaveService::description(const DrawingContext& context) {
  const std::string violations = context.breaches ? context.breaches->in_str() : std::string();
  return violations.empty() ? context.name_srs : context.name_srs + " " + violations;
}

std::string DrawingsSaveService::build_drawing_file_name(const rastr::RastrModel& model, std::string_view name_srs,
                                                         std::optional<std::int64_t> rm_id,
                                                         std::optional<std::int64_t> comb_id,
                                                         std::optional<std::int64_t> action_id) {
  // One absent id replaces all three, so a name does not mix given ids with current ones. Ids 3,
  // 12 and 1 begin it as "[3_12_1 ".
  if (!rm_id || !comb_id || !action_id) {
    rm_id = CounterID::get_id("rm_id");
    comb_id = CounterID::get_id("comb_id");
    action_id = CounterID::get_id("action_id");
  }
  const std::string name = "[" + std::to_string(*rm_id) + "_" + std::to_string(*comb_id) + "_" +
                           std::to_string(*action_id) + " " + model.nm().name + "] " + std::string(name_srs);
  return fs::delete_invalid_characters(name);
}

std::optional<std::filesystem::path> DrawingsSaveService::process_combination(rastr::RastrModelGOST& model,
                                                                              const DrawingContext& context,
                                                                              DrawingFrame& rows) const {
  // Both calculation models (steady state and static stability) draw their situations.
  if (!dynamic_cast<rastr::RastrModelGostCalc*>(&model) && !dynamic_cast<rastr::RastrModelGostCalcStatic*>(&model))
    throw TypeError("rm должен быть экземпляром RastrModelGostCalc, получено: " + model.class_name());
  if (!should_save(model, context)) return std::nullopt;
  const std::string file_name = build_drawing_file_name(model, context.name_srs);
  // The folder is created only once a situation is to be kept.
  std::filesystem::create_directories(folder_);
  const std::filesystem::path path = fs::shorten_path_name(folder_ / text::to_path(file_name + ".rg2"));
  DrawingRow row;
  row.rm_id = CounterID::get_id("rm_id");
  row.comb_id = CounterID::get_id("comb_id");
  row.action_id = CounterID::get_id("action_id");
  // Taken from the shortened path, so the row names the same file as the returned path even when
  // the name was cut.
  row.file = text::path_text(path.filename());
  row.name_drawing = description(context);
  row.source = "Расчёт";
  rows.push_back(std::move(row));
  return path;
}

}  // namespace velto::drawings
