/*
 * Makes the power-balance workbooks present through the client, then parses them one by one into a
 * single record. The first failure ends the work and is returned for the panel to show, so the
 * outcome carries either all three data sets or none. Fetching comes before parsing because the
 * loaders only read local files.
 */
#include "application/panel_data/bm_reference_data.h"

#include <functional>

#include "core/error/error_text.h"
#include "core/log/log.h"

namespace velto::panel_data {
namespace {

const std::shared_ptr<spdlog::logger>& bm_reference_data_logger() {
  static const auto instance = log::get("velto.application.panel_data.bm_reference_data");
  return instance;
}

constexpr const char* CHECK_FORMAT = "\nПроверьте формат файла в папке data_co.";

struct Step {
  const char* log_text;
  const char* message;
  std::function<void(BmReferenceData&)> load;
};

}  // namespace

BmFetchOutcome fetch_bm_reference_data(ReferenceDataClient& client) {
  BmFetchOutcome outcome;
  grid::DataCoResult data_co = client.ensure_data_co();
  // A fetch error travels as its own record, so message and caption stay empty here; a plain text
  // from the client fills them instead.
  if (auto* error = std::get_if<grid::DataCoFetchError>(&data_co)) {
    outcome.fetch_error = *error;
    outcome.status = "Не удалось скачать файлы для панели БМ.";
    return outcome;
  }
  if (auto* text = std::get_if<std::string>(&data_co)) {
    outcome.message = *text;
    outcome.caption = BM_FETCH_CAPTION;
    outcome.status = *text;
    return outcome;
  }
  if (std::optional<std::string> text = client.ensure_balance_power_sipr()) {
    outcome.message = *text;
    outcome.caption = BM_FETCH_CAPTION;
    outcome.status = *text;
    return outcome;
  }
  // Parsed in this order; each step pairs its log line with the text the user sees.
  const Step steps[] = {
      {"Не удалось загрузить коэффициенты БМ", "Ошибка при чтении файла коэффициентов.",
       [](BmReferenceData& data) { data.coefficients = load_power_coefficients(); }},
      {"Не удалось загрузить значения коэфф. и температур",
       "Ошибка при чтении файла значений коэффициентов и температур.",
       [](BmReferenceData& data) { data.coeff_and_temp = load_coeff_and_temp(); }},
      {"Не удалось загрузить балансовые показатели СИПР", "Ошибка при чтении файла балансовых показателей по СИПР.",
       [](BmReferenceData& data) { data.sipr = load_balance_power_sipr(); }},
  };
  // Filled locally, so a failure in the second or third step never hands out a half-loaded record.
  BmReferenceData data;
  for (const Step& step : steps) {
    try {
      step.load(data);
    } catch (const std::exception& error) {
      VLOG_ERROR(bm_reference_data_logger(), "{}\n{}", step.log_text, format_traceback(error));
      outcome.message = std::string(step.message) + CHECK_FORMAT;
      outcome.caption = BM_PARSE_CAPTION;
      outcome.status = std::string(step.message) + " " + to_user_message(error);
      return outcome;
    }
  }
  outcome.data = std::move(data);
  return outcome;
}

}  // namespace velto::panel_data
