/*
 * Gives each kind of table its own preparation of loaded data and its own highlighting. Current
 * and power tables collect the sheet rows of their loading captions and hand them to conditional
 * formatting once the last window is reached. Voltage and section tables instead choose a fill for
 * one value at a time, from the limits of its column. Preparation runs on loaded data that may be
 * just a window of the table, so what it decides for whole columns has to come out the same in
 * every window.
 */
#include "domain/calc/tables_cd/excel/table_kinds.h"

#include <algorithm>
#include <map>

#include "core/table/table_select.h"
#include "core/value/value_repr.h"
#include "core/xlsx/worksheet.h"
#include "domain/calc/tables_cd/index_levels.h"
#include "domain/calc/tables_cd/add_index/add_columns_cd.h"
#include "infrastructure/table_DB/meta/breach_meta.h"

namespace velto::tables_cd {
namespace {

constexpr std::string_view kGroupId = "groupid";
// The group id is the last of these rows, and the values to merge start right after them.
constexpr std::size_t kSignatureRows = 4;  // name, ДДТН, АДТН, groupid

// An absent parameter and a header value that is no number both come back empty, so callers need
// one test.
std::optional<double> table_kinds_limit(const ParameterLimits& limits, std::string_view parameter) {
  const auto found = limits.find(parameter);
  return found == limits.end() ? std::nullopt : found->second;
}

}  // namespace

void TableWithColorScales::_highlight_breaches_body(xlsx::Worksheet& ws, const SheetPart& part) const {
  const DataTable& rows = part.rows;
  if (rows.column_count() == 0 || rows.row_count() <= part.header_rows) return;
  // The rows of each caption in sheet order, gathered window by window, scaled with the last one.
  CaptionRows whole;
  // A sheet written in several windows needs the shared list in `caption_rows`; the local one
  // lives for this call and serves a sheet held whole.
  CaptionRows& found = part.caption_rows ? *part.caption_rows : whole;
  const ConditionalFormattingConfig config = color_scale_config();
  for (std::size_t r = part.header_rows; r < rows.row_count(); ++r) {
    const std::string parameter = parameter_of(rows, r);
    if (std::find(config.field_values.begin(), config.field_values.end(), parameter) == config.field_values.end()) continue;
    auto it = std::find_if(found.begin(), found.end(), [&](const auto& entry) { return entry.first == parameter; });
    if (it == found.end()) it = found.insert(found.end(), {parameter, {}});
    // Stored as sheet rows, because `r` starts again in each window.
    it->second.push_back(part.sheet_row(r));
  }
  if (!part.last_window()) return;
  const auto index_columns = static_cast<std::uint32_t>(rows.labels().level_count());
  CellRange block;
  block.min_row = part.sheet_row(part.header_rows);
  // The caption row adds one to the total, which includes the header rows: 104 rows end at sheet
  // row 105.
  block.max_row = static_cast<std::uint32_t>(1 + part.total_rows());
  block.min_col = index_columns;
  block.max_col = index_columns + static_cast<std::uint32_t>(rows.column_count());
  apply_conditional_formatting_to_rows(ws, block, config, found);
}

std::vector<std::string> TableI::_permissible_parameter_names_to_drop() const {
  return {std::string(HighIMeta::i_dop_r_desc), std::string(HighIMeta::i_zag_desc)};
}

ConditionalFormattingConfig TableI::color_scale_config() const {
  return ConditionalFormattingConfig({std::string(HighIMeta::i_zag_desc), std::string(HighIMeta::i_zag_av_desc)}, 100.0,
                                     std::vector<std::string>{magenta_fill(false), magenta_fill(true)});
}

// Merging comes first because it reads the groupid row that the last step removes. Which columns
// merge depends on the header rows alone, so windows with the same header rows merge alike.
void TableI::_final_preparation(DataTable& loaded) const {
  if (loaded.row_count() >= kSignatureRows) {
    // Columns by signature, in table order; only groups of a real group id are merged.
    std::map<std::string, std::vector<std::size_t>> by_signature;
    std::vector<std::string> order;
    for (std::size_t c = 0; c < loaded.column_count(); ++c) {
      const std::optional<double> group = number_of(loaded.at(kSignatureRows - 1, c));
      // A column with no group id, or one of zero or below, stays as it is even if its name and
      // limits match another's.
      if (!group || *group <= 0) continue;
      std::string signature;
      // The separator keeps neighbouring values apart: without it, 1 then 23 and 12 then 3 would
      // give one signature.
      for (std::size_t r = 0; r < kSignatureRows; ++r) signature += text::repr(loaded.at(r, c)) + "\x1f";
      auto [it, fresh] = by_signature.try_emplace(signature);
      if (fresh) order.push_back(signature);
      it->second.push_back(c);
    }
    std::vector<ColumnKey> removed;
    for (const std::string& signature : order) {
      const std::vector<std::size_t>& columns = by_signature[signature];
      if (columns.size() < 2) continue;
      // The copy keeps the first column's header rows; just the body values are replaced.
      Column merged = loaded.column(columns.front());
      for (std::size_t r = kSignatureRows; r < loaded.row_count(); ++r) {
        // Takes the largest number of the row, by sign and not by magnitude: 410, empty and 395
        // give 410, while -5 and 3 give 3. A row with no number in the group becomes empty.
        std::optional<double> best;
        for (const std::size_t c : columns) {
          const std::optional<double> value = number_of(loaded.at(r, c));
          if (value && (!best || *value > *best)) best = value;
        }
        merged.set(r, best ? Value(*best) : Value());
      }
      loaded.replace_column(loaded.key(columns.front()), std::move(merged));
      // Removal waits until all groups are merged, since dropping a column now would shift the
      // indices stored in `by_signature`.
      for (std::size_t i = 1; i < columns.size(); ++i) removed.push_back(loaded.key(columns[i]));
    }
    loaded.remove_columns(removed);
  }
  std::vector<bool> kept(loaded.row_count());
  for (std::size_t r = 0; r < loaded.row_count(); ++r) kept[r] = parameter_of(loaded, r) != kGroupId;
  if (std::find(kept.begin(), kept.end(), false) != kept.end()) loaded = take_kept_rows(std::move(loaded), kept);
}

std::vector<std::string> TableS::_permissible_parameter_names_to_drop() const {
  return {std::string(HighSMeta::s_ddn_desc), std::string(HighSMeta::s_zag_desc)};
}

ConditionalFormattingConfig TableS::color_scale_config() const {
  return ConditionalFormattingConfig({std::string(HighSMeta::s_zag_desc), std::string(HighSMeta::s_zag_av_desc)}, 100.0,
                                     std::vector<std::string>{magenta_fill(false), magenta_fill(true)});
}

std::vector<std::string> TableS::parameters_kept_as_text() const { return {std::string(HighSectionMeta::name_s_pq_desc)}; }

double TableS::width_column(std::string_view index_name) const {
  return index_name == kLevelParameters ? 22.0 : TableCommon::width_column(index_name);
}

std::vector<std::string> TableU::_permissible_parameter_names_to_drop() const {
  return {std::string(LowUMeta::umin_desc), std::string(HighUMeta::umax_desc)};
}

void TableU::_final_preparation(DataTable& loaded) const {
  // A window passes the labels of all rows, so the added columns do not depend on which rows it
  // happens to hold.
  loaded = AddColumnsOneDisableLep().add_columns(loaded, whole_rows_ ? *whole_rows_ : loaded.labels());
}

// With lower limits 187 and 192 and upper limits 252 and 265, a voltage of 185 gets 0099FF, 190
// gets 00E7FF, 260 light magenta and 270 dark magenta. Values between 192 and 252 stay plain, as
// does 0. Each middle band needs both of its limits to be known.
std::optional<std::string> TableU::to_determine_cell_fill(double u, std::string_view parameter,
                                                          const ParameterLimits& limits) const {
  if (parameter != HighUMeta::vras_desc) return std::nullopt;
  const auto adn = table_kinds_limit(limits, LowUMeta::umin_av_desc);
  const auto mdn = table_kinds_limit(limits, LowUMeta::umin_desc);
  const auto umax = table_kinds_limit(limits, HighUMeta::umax_desc);
  const auto umax_av = table_kinds_limit(limits, HighUMeta::umax_av_desc);
  if (adn && 0 < u && u <= *adn) return "0099FF";
  if (adn && mdn && *adn < u && u <= *mdn) return "00E7FF";
  if (umax_av && u > *umax_av) return magenta_fill(true);
  if (umax && umax_av && *umax < u && u <= *umax_av) return magenta_fill(false);
  return std::nullopt;
}

double TableSection::width_column(std::string_view index_name) const {
  return index_name == kLevelParameters ? 22.0 : TableCommon::width_column(index_name);
}

std::optional<std::string> TableSection::to_determine_cell_fill(double p, std::string_view parameter,
                                                                const ParameterLimits& limits) const {
  if (parameter != HighSectionMeta::psech_desc) return std::nullopt;
  const auto mdp = table_kinds_limit(limits, HighSectionMeta::pmax_desc);
  // A limit of zero counts as no limit. With 500, a flow of 501 is filled and 500 is not.
  if (mdp && *mdp != 0 && p > *mdp) return magenta_fill(false);
  return std::nullopt;
}

}  // namespace velto::tables_cd
