#pragma once
// Configuration records of the five note kinds. A note holds its record as a shared constant, so
// it never changes after the note is initialised. `to_dict` gives every field by name, base fields
// first.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "domain/explanatory_notes/core/content_tree.h"

namespace velto::notes {

class BaseNoteConfig {
 public:
  BaseNoteConfig(std::string data_source, std::string output_path)
      : data_source(std::move(data_source)), output_path(std::move(output_path)) {}
  virtual ~BaseNoteConfig() = default;

  std::string data_source;    // path of the work database the note reads
  std::string output_path;    // path of the document to write
  std::string section_title;  // the note's section title field
  std::string detail_level;   // text of the detail level chosen on the panel

  virtual Node to_dict() const;
};

class SteadyStateNoteConfig : public BaseNoteConfig {
 public:
  using BaseNoteConfig::BaseNoteConfig;

  std::string project;
  std::string breach_types = "NOT_MODELED, HIGH_I, HIGH_S, LOW_U, HIGH_U, HIGH_SECTION";
  std::string combinations = "НР, О, Р, РО, РР, РРО";
  std::string region;
  bool include_disabled_elements = false;
  bool split_by_temperature = false;
  bool split_by_srs = false;
  bool group_controlled_elements = true;
  bool group_by_temperature_conditions = true;
  bool merge_equivalent_srs = true;
  std::string selection;
  bool create_drawings = true;
  std::vector<std::string> additional_files;
  Node data_panel_drawings;  // mapping or null
  bool only_base = false;
  Node data_panel_bm;  // mapping or null
  std::optional<std::string> bm_rm_region_name;
  // The run added every appendix it made: the note cites no other.
  bool run_appendices_given = false;

  // The names of `breach_types` and `combinations`, split at commas, blanks around them dropped.
  std::vector<std::string> breach_type_list() const;
  std::vector<std::string> combination_list() const;

  Node to_dict() const override;
};

class ReactivePowerBalanceNoteConfig : public BaseNoteConfig {
 public:
  using BaseNoteConfig::BaseNoteConfig;
  std::string title = "Регулирование напряжения и компенсация реактивной мощности";
  std::string author;
  std::string date;
  std::string project;
  std::string region;
  std::int64_t calculation_year = 0;
  std::string connection_string;
  Node to_dict() const override;
};

class ShortCircuitNoteConfig : public BaseNoteConfig {
 public:
  using BaseNoteConfig::BaseNoteConfig;
  std::string title = "Расчёт токов короткого замыкания";
  std::string author;
  std::string date;
  std::string project;
  std::int64_t calculation_year = 0;
  Node to_dict() const override;
};

class SingleSidedModeNoteConfig : public BaseNoteConfig {
 public:
  using BaseNoteConfig::BaseNoteConfig;
  std::string title = "Расчёт одностороннего режима";
  std::string project;
  std::int64_t calculation_year = 0;
  Node to_dict() const override;
};

class StaticStabilityNoteConfig : public BaseNoteConfig {
 public:
  using BaseNoteConfig::BaseNoteConfig;
  std::string title = "Расчёт статической устойчивости";
  std::string project;
  std::int64_t calculation_year = 0;
  Node to_dict() const override;
};

}  // namespace velto::notes
