#pragma once
// The plain sections of the user settings: steady-state and short-circuit calculations, general
// options, graph-recognition thresholds and the update choice. Each reads from and writes to its
// mapping in settings.yaml (settings_fields.h).

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/fs/yaml_node.h"

namespace velto {

// Section "calc": steady-state calculations.
struct CalcSettings {
  bool avr = true;                           // automatic transfer after disconnections
  std::int64_t number_combination_start = 1;  // number of the first disconnection combination of a model
  bool show_number_srs = true;
  bool show_number_drawing = true;
  bool show_ddtn_for_disable_types = false;
  bool fix_not_modeled = true;
  bool fix_high_s = true;
  bool fix_high_i = true;
  bool fix_low_u = true;
  bool fix_high_u = true;
  bool fix_high_section = true;

  static void fields(auto& self, auto&& field) {
    field("avr", self.avr);
    field("number_combination_start", self.number_combination_start);
    field("show_number_srs", self.show_number_srs);
    field("show_number_drawing", self.show_number_drawing);
    field("show_ddtn_for_disable_types", self.show_ddtn_for_disable_types);
    field("fix_not_modeled", self.fix_not_modeled);
    field("fix_high_s", self.fix_high_s);
    field("fix_high_i", self.fix_high_i);
    field("fix_low_u", self.fix_low_u);
    field("fix_high_u", self.fix_high_u);
    field("fix_high_section", self.fix_high_section);
  }
  static CalcSettings from_yaml(const yaml::Node& node);
  yaml::Node to_yaml() const;

  // Violation kind name (KeysBreach member) to its flag, in KeysBreach order.
  std::vector<std::pair<std::string, bool>> get_dict_fix_parameters() const;
  bool operator==(const CalcSettings&) const = default;
};

// Section "tkz": short-circuit calculations. Fault durations in seconds by voltage class.
struct TKZSettings {
  bool split_equipment_by_kind = true;
  double time_kz_35 = 0.1;
  double time_kz_110 = 0.1;
  double time_kz_150 = 0.1;
  double time_kz_220 = 0.1;
  double time_kz_330 = 0.1;
  double time_kz_500 = 0.1;

  static void fields(auto& self, auto&& field) {
    field("split_equipment_by_kind", self.split_equipment_by_kind);
    field("time_kz_35", self.time_kz_35);
    field("time_kz_110", self.time_kz_110);
    field("time_kz_150", self.time_kz_150);
    field("time_kz_220", self.time_kz_220);
    field("time_kz_330", self.time_kz_330);
    field("time_kz_500", self.time_kz_500);
  }
  static TKZSettings from_yaml(const yaml::Node& node);
  yaml::Node to_yaml() const;
  bool operator==(const TKZSettings&) const = default;
};

// Section "general".
struct GeneralSettings {
  std::string inkscape_path;        // empty: look for Inkscape on the search path
  std::int64_t max_processors = 0;  // most child processes at once; 0: the number of cores

  static void fields(auto& self, auto&& field) {
    field("inkscape_path", self.inkscape_path);
    field("max_processors", self.max_processors);
  }
  static GeneralSettings from_yaml(const yaml::Node& node);
  yaml::Node to_yaml() const;
  bool operator==(const GeneralSettings&) const = default;
};

// Section "network": thresholds of the recognition of model graphs.
struct NetworkRecognitionSettings {
  double min_scope = 65;         // least name-match score, per cent
  double u_nom_scope_rst = 100;  // largest nominal-voltage difference in kV, .rst models
  double u_nom_scope_rg2 = 30;   // the same, .rg2 models

  static void fields(auto& self, auto&& field) {
    field("min_scope", self.min_scope);
    field("u_nom_scope_rst", self.u_nom_scope_rst);
    field("u_nom_scope_rg2", self.u_nom_scope_rg2);
  }
  static NetworkRecognitionSettings from_yaml(const yaml::Node& node);
  yaml::Node to_yaml() const;
  bool operator==(const NetworkRecognitionSettings&) const = default;
};

// Section "update".
struct UpdateSettings {
  std::string skipped_version;  // the release the user chose to skip

  static void fields(auto& self, auto&& field) { field("skipped_version", self.skipped_version); }
  static UpdateSettings from_yaml(const yaml::Node& node);
  yaml::Node to_yaml() const;
  bool operator==(const UpdateSettings&) const = default;
};

}  // namespace velto
