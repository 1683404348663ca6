/*
 * Supplies the panels' choice lists and reads the reference workbooks from the local data_co
 * folder. The client that fetches those workbooks sits in one process-wide slot guarded by a
 * mutex: the default is created on first request, and installing another swaps it for later
 * requests.
 */
#include "application/panel_data/panel_data.h"

#include <mutex>

#include "core/text/path_text.h"
#include "domain/calc/bm/parsers.h"
#include "domain/grid/network_data/network_data_folder.h"
#include "infrastructure/dxf/border_dxf.h"
#include "infrastructure/rastr/rastr_model_formulas/conditions.h"
#include "vocabulary/grid/regions.h"

namespace velto::panel_data {
namespace {

std::filesystem::path data_co_file(std::string_view name) {
  return grid::network_data_folder() / "data_co" / text::to_path(name);
}

class NetworkReferenceDataClient final : public ReferenceDataClient {
 public:
  grid::DataCoResult ensure_data_co() override { return grid::get_client().ensure_data_co(); }
  std::optional<std::string> ensure_balance_power_sipr() override {
    return grid::get_client().ensure_balance_power_sipr();
  }
};

// client is read and written only with mutex held; null means that the default is yet to be
// created.
struct InstalledClient {
  std::mutex mutex;
  std::shared_ptr<ReferenceDataClient> client;
};

InstalledClient& installed() {
  static InstalledClient instance;
  return instance;
}

}  // namespace

const std::vector<std::string>& FORMAT_CHOICES() {
  static const std::vector<std::string> choices{std::string(FORMAT_FULL_DESCRIPTION),
                                                std::string(FORMAT_BY_CONTROLLED_ELEMENTS)};
  return choices;
}

const std::vector<std::string>& REGION_NAMES() { return grid::ALL_REGION_NAME(); }

const ExampleGroups& DXF_EXAMPLES() { return dxf::BorderDXFManager::EXAMPLES(); }

const ExampleGroups& CONDITIONS_EXAMPLES() {
  static const ExampleGroups groups{{std::string(rastr::Conditions::EXAMPLE_KEY), rastr::Conditions::EXAMPLE_NAME_RM()}};
  return groups;
}

PowerCoefficientsData load_power_coefficients() {
  return bm::parse_power_coefficients(
      data_co_file("Коэффициенты_зависимости_изменения_максимума_потребления_мощности_энергосистем.xlsx"));
}

CoeffAndTempData load_coeff_and_temp() {
  return bm::parse_coeff_and_temp(data_co_file("Значения_коэффициентов_и_расчетных_температур_энергосистем.xlsx"));
}

BalancePowerSiprData load_balance_power_sipr() {
  return bm::parse_balance_power_sipr(data_co_file(grid::BALANCE_POWER_SIPR_FILE));
}

// Checking and creating under one lock keeps two first callers from making separate clients. The
// returned copy keeps its client alive even after a later install.
std::shared_ptr<ReferenceDataClient> shared_reference_data_client() {
  InstalledClient& slot = installed();
  std::lock_guard lock(slot.mutex);
  if (!slot.client) slot.client = std::make_shared<NetworkReferenceDataClient>();
  return slot.client;
}

// The temporary shared_ptr ends with this statement, so the reference lasts only as long as the
// slot or another owner holds the client; installing a replacement can end it.
ReferenceDataClient& reference_data_client() { return *shared_reference_data_client(); }

void install_reference_data_client(std::shared_ptr<ReferenceDataClient> client) {
  InstalledClient& slot = installed();
  std::lock_guard lock(slot.mutex);
  // Null is stored as it is; the next request then creates the default client again.
  slot.client = std::move(client);
}

}  // namespace velto::panel_data
