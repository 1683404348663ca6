/*
 * Derives a regime code from a parsed model-file name and lays the name out as a table row. The
 * base class parses the stem first, then the constructor passes the season and load-level values
 * found there to define_code_rm. The two gost flags and the model code are worked out once from
 * that result, so they do not follow later changes to code_rbu or the parts.
 */
#include "infrastructure/rastr/rastr_model_mixin/name_gost_rm.h"

#include "core/text/number_parse.h"
#include "core/text/path_text.h"

namespace velto {

NameGostRM::NameGostRM(const std::filesystem::path& path_file) : NameIdentifiedRM(path_file) {
  code_rbu = define_code_rm(name, parts.max_min().value, parts.season().value);
  const int code = static_cast<int>(code_rbu);
  gost_abv = code >= 1 && code <= 5;
  gost_gd = code >= 6 && code <= 9;
  const auto year = text::try_parse_int(parts.years().value);
  // A date in the stem can give a year such as 2000 (from "20.12.00"), which fails the test and
  // leaves code_model at 0.
  if (year && *year > 2000 && code != 0) code_model = static_cast<int>(*year % 100) * 10 + code;
}

CodeRBU NameGostRM::define_code_rm(std::string_view name, std::string_view max_min, std::string_view season) {
  const auto load_level = enum_find_value<MaxMinRM>(max_min);
  const auto season_rm = enum_find_value<SeasonRM>(season);
  if (!load_level || !season_rm) return CodeRBU::NOT_DEFINED;
  // This keyword outranks the season and load level, which only have to be recognised for the test
  // to be reached.
  if (check_in_name(name, enum_value(CheckNameRM::EXTREME))) return CodeRBU::SUMMER_MAXIMUM_LOAD_EXTREME;
  const bool maximum = *load_level == MaxMinRM::MAXIMUM;
  switch (*season_rm) {
    case SeasonRM::WINTER:
      // Winter alone has two pairs of codes: the keyword selects the MU pair, its absence the COLD
      // pair.
      if (check_in_name(name, enum_value(CheckNameRM::WINTER_MIDDLE)))
        return maximum ? CodeRBU::WINTER_MAXIMUM_LOAD_MU : CodeRBU::WINTER_MINIMUM_LOAD_MU;
      return maximum ? CodeRBU::WINTER_MAXIMUM_LOAD_COLD : CodeRBU::WINTER_MINIMUM_LOAD_COLD;
    case SeasonRM::SUMMER:
      return maximum ? CodeRBU::SUMMER_MAXIMUM_LOAD_MEDIUM : CodeRBU::SUMMER_MINIMUM_LOAD_MEDIUM;
    case SeasonRM::FLOOD: return maximum ? CodeRBU::FLOOD_MAXIMUM_LOAD : CodeRBU::FLOOD_MINIMUM_LOAD;
  }
  return CodeRBU::NOT_DEFINED;
}

ModelMeta NameGostRM::get_info() const {
  ModelMeta meta;
  meta.file = name;
  meta.file_extension = basename;
  meta.dir = text::path_text(dir);
  meta.name_model = name_standard;
  meta.season_max_min = season_max_min;
  meta.season = parts.season().get_value();
  meta.max_min = parts.max_min().get_value();
  meta.year = parts.years().get_value();
  meta.tags = parts.tags().get_value();
  // Zero means no model code, so the row gets empty text rather than "0".
  meta.code_model = code_model == 0 ? std::string() : std::to_string(code_model);
  meta.code_rbu = static_cast<std::int64_t>(code_rbu);
  return meta;
}

const NameGostRM* recognised_standard_name(const NameRM& name) {
  // The cast gives null for any other kind of name. The result points at the caller's object and
  // must not outlive it.
  const auto* gost = dynamic_cast<const NameGostRM*>(&name);
  return gost && gost->code_rbu != CodeRBU::NOT_DEFINED ? gost : nullptr;
}

}  // namespace velto
