/*
 * Turns a calculation's results, or a ready configuration, into a .docx note in the output folder.
 * A calculation type is looked up in a fixed table that gives the note kind and title; a typed
 * configuration record is then built, filled from the results and handed to the note factory
 * together with the file path. The manual route skips the table and the filling: it takes the kind
 * and the record from the caller and works out just the file name. Both routes end in the same
 * factory call and share the data source path and the folder set in the constructor.
 */
#include "domain/explanatory_notes/notes/other/explanatory_notes_module.h"

#include <fmt/format.h>

#include "core/error/error.h"
#include "core/log/log.h"
#include "core/text/path_text.h"
#include "domain/explanatory_notes/notes/note_factory.h"

namespace velto::notes {
namespace {

// The function-local static is created on first use, so it does not depend on the order in which
// globals are initialised.
const auto& explanatory_notes_module_logger() {
  static const auto log = velto::log::get("velto.domain.explanatory_notes.notes.other.module");
  return log;
}

// The second column does two jobs: config_from_results compares it to pick the record type, and it
// begins the file name. A new row therefore also needs a branch there, or it gets the plain
// BaseNoteConfig.
constexpr CalculationNoteKind kKinds[] = {
    {"tkz", "short_circuit", "Расчёт токов короткого замыкания"},
    {"regime", "steady_state", "Расчёт установившихся режимов"},
    {"balance", "reactive_power_balance", "Баланс реактивной мощности"},
    {"single_sided", "single_sided_mode", "Режимы одностороннего включения линий"},
    {"stability", "static_stability", "Расчёт статической устойчивости"},
};
// Its empty note_type is the mark by which generate_after_calculation refuses a type, while
// config_from_results still builds a plain record with this title.
constexpr CalculationNoteKind kOther{"", "", "Пояснительная записка"};

// A missing key and a null value are treated alike: both give the fallback.
std::string module_text_or(const Node& results, std::string_view key, std::string fallback = {}) {
  const Node* value = results.find(key);
  return value && !value->is_null() ? value->to_text() : fallback;
}

// The year the file name carries: the config's calculation year when it has a non-zero one.
std::optional<std::int64_t> config_year(const BaseNoteConfig& config) {
  // Held in a named local because the pointer from find is used after this statement.
  const Node fields = config.to_dict();
  const Node* year = fields.find("calculation_year");
  // A year of 0 counts as not set, so the manual file name falls back to "manual".
  if (!year || !year->is_number() || year->as_int() == 0) return std::nullopt;
  return year->as_int();
}

// Makes a record of the given type and sets the title and year just where that type has such
// fields. The checks run at compile time, so one template serves records with different fields.
template <class Config>
std::shared_ptr<Config> titled(const std::string& source, const CalculationNoteKind& kind, std::int64_t year) {
  auto config = std::make_shared<Config>(source, "");
  config->section_title = std::string(kind.title);
  if constexpr (requires { config->title; }) config->title = std::string(kind.title);
  if constexpr (requires { config->calculation_year; }) config->calculation_year = year;
  return config;
}

}  // namespace

// Matching is exact and case-sensitive: "tkz" finds the short-circuit row, "TKZ" gives kOther. The
// reference points to static data and stays valid for the whole run.
const CalculationNoteKind& calculation_note_kind(std::string_view calculation_type) {
  for (const CalculationNoteKind& kind : kKinds)
    if (kind.calculation_type == calculation_type) return kind;
  return kOther;
}

ExplanatoryNotesModule::ExplanatoryNotesModule(std::string data_source, std::optional<std::filesystem::path> output_dir)
    : data_source_(std::move(data_source)),
      output_dir_(output_dir ? *output_dir : std::filesystem::current_path() / "output" / "explanatory_notes") {
  // An existing folder is accepted; a folder that cannot be created makes the constructor throw.
  std::filesystem::create_directories(output_dir_);
}

std::shared_ptr<BaseNoteConfig> ExplanatoryNotesModule::config_from_results(std::string_view calculation_type,
                                                                            const Node& results) const {
  const CalculationNoteKind& kind = calculation_note_kind(calculation_type);
  const Node* year_node = results.find("year");
  // A "year" that is absent or not a number gives 2028 in the record.
  const std::int64_t year = year_node && year_node->is_number() ? year_node->as_int() : 2028;
  std::shared_ptr<BaseNoteConfig> config;
  // The generic lambda is compiled once per record type, so each copy holds the assignments that
  // type supports. Keys missing from the results leave empty strings. The typed pointer is then
  // stored as a pointer to the base.
  const auto fill = [&](auto typed) {
    if constexpr (requires { typed->author; }) typed->author = module_text_or(results, "author");
    if constexpr (requires { typed->date; }) typed->date = module_text_or(results, "date");
    if constexpr (requires { typed->project; }) typed->project = module_text_or(results, "project");
    if constexpr (requires { typed->region; }) typed->region = module_text_or(results, "region");
    config = typed;
  };
  // The record type must be known at compile time, so the run-time kind is turned into a type by
  // this chain of branches.
  if (kind.note_type == "short_circuit") fill(titled<ShortCircuitNoteConfig>(data_source_, kind, year));
  else if (kind.note_type == "steady_state") fill(titled<SteadyStateNoteConfig>(data_source_, kind, year));
  else if (kind.note_type == "reactive_power_balance") fill(titled<ReactivePowerBalanceNoteConfig>(data_source_, kind, year));
  else if (kind.note_type == "single_sided_mode") fill(titled<SingleSidedModeNoteConfig>(data_source_, kind, year));
  else if (kind.note_type == "static_stability") fill(titled<StaticStabilityNoteConfig>(data_source_, kind, year));
  else fill(titled<BaseNoteConfig>(data_source_, kind, year));
  return config;
}

std::filesystem::path ExplanatoryNotesModule::generate_after_calculation(std::string_view calculation_type,
                                                                         const Node& results) {
  const CalculationNoteKind& kind = calculation_note_kind(calculation_type);
  // Thrown before the try block, so the caller gets the ValueError itself and not the RuntimeError
  // wrapper.
  if (kind.note_type.empty()) throw ValueError(fmt::format("Unknown calculation type: {}", calculation_type));
  const Node* year_node = results.find("year");
  const std::string year = year_node && !year_node->is_null() ? year_node->to_text() : "2028";
  auto config = config_from_results(calculation_type, results);
  // For "tkz" and year 2030 this gives "short_circuit_2030.docx" in the output folder.
  const std::filesystem::path path = output_dir_ / text::to_path(std::string(kind.note_type) + "_" + year + ".docx");
  config->output_path = text::path_text(path);
  try {
    const std::filesystem::path written = ExplanatoryNoteFactory::generate_and_export(kind.note_type, config, path);
    VLOG_INFO(explanatory_notes_module_logger(), "Note saved to {}", text::path_text(written));
    return written;
  } catch (const std::exception& error) {
    VLOG_ERROR(explanatory_notes_module_logger(), "Failed to generate {} note: {}", kind.note_type, error.what());
    // std::current_exception has to be called inside the handler, where the cause is still the
    // active exception.
    throw RuntimeError(fmt::format("Failed to generate {} note", kind.note_type), std::current_exception());
  }
}

// The kind is passed on as given, without a look in the table, and errors from the factory reach
// the caller unwrapped. A null config is tolerated here and passed on.
std::filesystem::path ExplanatoryNotesModule::generate_manual(std::string_view note_type, std::shared_ptr<BaseNoteConfig> config) {
  const std::optional<std::int64_t> year = config ? config_year(*config) : std::nullopt;
  const std::filesystem::path path =
      output_dir_ / text::to_path(std::string(note_type) + "_" + (year ? std::to_string(*year) : "manual") + ".docx");
  // A path the caller has already put into the record is kept.
  if (config && config->output_path.empty()) config->output_path = text::path_text(path);
  // The move comes last because the year and the output path are read from the record above.
  return ExplanatoryNoteFactory::generate_and_export(note_type, std::move(config), path);
}

}  // namespace velto::notes
