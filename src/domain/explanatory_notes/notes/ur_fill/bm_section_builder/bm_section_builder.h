#pragma once
// The power-balance section of the steady-state note: the introduction on reported and forecast
// levels, the tables of "Баланс мощности.xlsx" and two line charts, each on a landscape page.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "domain/explanatory_notes/core/content_tree.h"

namespace velto::notes {

class AppendixManager;
class SectionBase;

struct DiffResult {
  std::string direction;
  std::string abs_diff;
  std::string pct_diff;
  std::string comparison;
};

// The SIPR figures of the chosen power system as the text needs them.
struct BmSiprFacts {
  std::string name;
  std::vector<std::string> year_columns;
  std::vector<std::optional<double>> energy_consumption;
  std::vector<std::optional<double>> max_power_consumption;
  std::vector<std::string> fact_year_labels;
  std::vector<std::optional<double>> fact_energy_last2;
  std::vector<std::optional<double>> fact_max_power_last2;
};

struct BmChartSeries {
  std::vector<std::string> years_report;
  std::vector<std::optional<double>> values_report;
  std::vector<std::string> years_forecast;
  std::vector<std::optional<double>> values_forecast;
  std::string y_label;
  std::string legend_report;
  std::string legend_forecast;
};

// What the section asks of the power-balance calculation, installed by its owner (bm::bm_note_sources).
// Each reader throws on a file it cannot read.
struct BmNoteSources {
  std::function<BmSiprFacts(const std::filesystem::path&)> read_result_file;
  // The entries of a SIPR workbook, each with the workbook's year columns.
  std::function<std::vector<BmSiprFacts>(const std::filesystem::path&)> read_sipr_workbook;
  // True when the PNG file was written.
  std::function<bool(const std::filesystem::path&, const BmChartSeries&)> draw_chart;
};

// What the section reads of the note configuration and the run.
struct BmNoteInputs {
  Node data_panel_bm = Node::map();  // FROM_SIPR (default on), FROM_RM (off), BALANCE_POWER_SIPR
  std::string bm_rm_region_name;     // caption of the model table
  std::filesystem::path run_folder;  // holds "Баланс мощности.xlsx"
  std::filesystem::path data_folder; // the run's "Данные": charts and "bm_result.json"
  BmNoteSources sources;
};

class BmSectionBuilder {
 public:
  // Nothing without a SECTION_BM appendix; never fails on missing or unreadable inputs.
  std::shared_ptr<SectionBase> build(const AppendixManager& appendix_manager, const BmNoteInputs& inputs) const;
};

// The comparison of a new value with an old one, in words.
DiffResult diff_pct(std::optional<double> value_new, std::optional<double> value_old);
// "2025–2031 гг", "2025 г" or "_".
std::string period_of(const std::vector<std::string>& labels);

}  // namespace velto::notes
