#pragma once
// What the task panels offer for choice, gathered in one place for the GUI layer: default texts,
// vocabularies, example lists and the loaders of the three power-balance reference workbooks.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "domain/calc/bm/models.h"
#include "domain/grid/network_data/network_data_client.h"
#include "vocabulary/constants/panels/keys_explanatory_note.h"

namespace velto::panel_data {

inline constexpr std::string_view DRAWINGS_PATTERN_EDIT = "[Рисунок Б.][1] - [Вариант 1] ... [Южный энергорайон.]";
inline constexpr std::string_view DRAWINGS_PATTERN_CALC =
    "[Рисунок Б.1.][1] - Номер СРС. [Вариант 1] ... [Южный энергорайон.]";
inline constexpr std::string_view DRAWINGS_PATTERN_TKZ =
    "[Рисунок Г.][1] - [Результаты расчета токов КЗ на объектах проектирования и в прилегающей электрической сети.] "
    "... []";
inline constexpr std::string_view DOCX_TITLE_DEFAULT =
    "Приложение Б Результаты расчетов установившихся электроэнергетических режимов в графическом виде";
inline constexpr std::string_view DOCX_TITLE_TKZ =
    "Приложение Г Результаты расчетов токов трехфазного и однофазного короткого замыкания";

using velto::FORMAT_BY_CONTROLLED_ELEMENTS;
using velto::FORMAT_FULL_DESCRIPTION;
// The note formats, full description first.
const std::vector<std::string>& FORMAT_CHOICES();

// The region names a panel offers, in panel order.
const std::vector<std::string>& REGION_NAMES();

// Group title to its example texts.
using ExampleGroups = std::vector<std::pair<std::string, std::vector<std::string>>>;
// Graphics-area parameters of the drawings panels.
const ExampleGroups& DXF_EXAMPLES();
// Conditions on model-file names, one group "условие".
const ExampleGroups& CONDITIONS_EXAMPLES();

using PowerCoefficientsData = bm::PowerCoefficientsData;
using CoeffAndTempData = bm::CoeffAndTempData;
using BalancePowerSiprData = bm::BalancePowerSiprData;

// The workbooks in data_co of the network-data folder; the parser's error reaches the caller. They never
// download: the caller makes the files present first.
PowerCoefficientsData load_power_coefficients();
CoeffAndTempData load_coeff_and_temp();
BalancePowerSiprData load_balance_power_sipr();

// What the power-balance panel asks of the network-data client before it loads the workbooks.
class ReferenceDataClient {
 public:
  virtual ~ReferenceDataClient() = default;
  virtual grid::DataCoResult ensure_data_co() = 0;
  // Nothing on success, else the message to show.
  virtual std::optional<std::string> ensure_balance_power_sipr() = 0;
};

// The installed client: the process-wide network-data client unless another was installed.
ReferenceDataClient& reference_data_client();
// Replaces it; null puts the network-data client back. Tests install their own.
void install_reference_data_client(std::shared_ptr<ReferenceDataClient> client);
// The installed client shared, for work that may outlive a later installation.
std::shared_ptr<ReferenceDataClient> shared_reference_data_client();

}  // namespace velto::panel_data
