#pragma once
// The fetch and load of the power-balance reference data behind the "БМ" panel: the network-data
// client makes the three workbooks present, the loaders parse them. Either the three records, or what
// went wrong, for the panel to show.

#include <optional>
#include <string>

#include "application/panel_data/panel_data.h"

namespace velto::panel_data {

struct BmReferenceData {
  PowerCoefficientsData coefficients;
  CoeffAndTempData coeff_and_temp;
  BalancePowerSiprData sipr;
};

inline constexpr const char* BM_FETCH_CAPTION = "БМ: загрузка данных";
inline constexpr const char* BM_PARSE_CAPTION = "БМ: ошибка парсинга";

struct BmFetchOutcome {
  std::optional<BmReferenceData> data;
  // The portal workbooks that could not be had, shown with the portal link.
  std::optional<grid::DataCoFetchError> fetch_error;
  // A box under `caption` with this text (warning icon).
  std::optional<std::string> message;
  std::string caption;
  // One line naming the failure, for the card.
  std::string status;
};

// Runs on any thread; parse failures are logged with their trace.
BmFetchOutcome fetch_bm_reference_data(ReferenceDataClient& client);

}  // namespace velto::panel_data
