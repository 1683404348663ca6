#pragma once
// A standard model-file name with its regime code: the code follows from season, load level and the
// temperature keywords of the stem; the model code joins the year's last two digits and the code.

#include <filesystem>
#include <string>
#include <string_view>

#include "infrastructure/rastr/rastr_model_mixin/name_identified_rm.h"
#include "infrastructure/table_DB/meta/situation_meta.h"
#include "vocabulary/constants/code_rbu.h"

namespace velto {

class NameGostRM : public NameIdentifiedRM {
 public:
  explicit NameGostRM(const std::filesystem::path& path_file);

  CodeRBU code_rbu = CodeRBU::NOT_DEFINED;
  bool gost_abv = false;  // codes 1 to 5
  bool gost_gd = false;   // codes 6 to 9
  int code_model = 0;     // 2025 and code 3 give 253; 0 without a year above 2000 or a code

  // The regime code of a stem with its load-level and season values; NOT_DEFINED when either is not a
  // value of its vocabulary.
  static CodeRBU define_code_rm(std::string_view name, std::string_view max_min, std::string_view season);

  // The name's row of the Models table.
  ModelMeta get_info() const;
  // The scheme tags of the name.
  const TagScheme& scheme_tags() const { return parts.tags().scheme_tags; }

  // The text form: the model code.
  std::string to_string() const override { return std::to_string(code_model); }
};

// The parsed name when it is a recognised standard name (one with a regime code), else null.
const NameGostRM* recognised_standard_name(const NameRM& name);

}  // namespace velto
