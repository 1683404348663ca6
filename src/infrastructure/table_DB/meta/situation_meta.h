#pragma once
// Row models of situations: typed records of one stored row of "Combinations", "Actions",
// "Models" and "SRS_Changes", built from a mapping keyed by the stored column titles and turned
// back into one. The first three leave the key columns out (readers keep the ids beside the
// record); SRSChangeMeta is the whole row, ids included.
//
// A column that is absent and a null (a real that is not a number included) both count as no
// value: an optional field then has none, a text field the empty text. Columns a model does not
// know are ignored. A value that does not convert to its field's type is a ValueError.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "infrastructure/table_DB/meta/row_mapping.h"

namespace velto {

// A row of "Combinations".
struct CombinationMeta {
  std::int64_t count_disable = 0;
  std::optional<std::string> control_dtn;  // the control level, "ДДТН" or "АДТН"
  std::string name_srs;
  std::string name_srs_short;
  std::string type_srs;
  Value need_build;  // a flag, an integer or nothing, as stored
  std::optional<std::string> disable;
  std::optional<std::string> repair;
  std::optional<std::string> repair2;
  std::optional<std::string> key_disable;
  std::optional<std::string> key_repair;
  std::optional<std::string> key_repair2;

  static CombinationMeta from_mapping(const MappingView& data = {});
  // count_disable, name_srs, name_srs_short, type_srs, need_build always; the others with a value.
  RowMapping to_mapping() const;
};

// A row of "Actions".
struct ActionMeta {
  std::string code_srs;
  bool last = false;
  std::optional<std::string> avr;

  static ActionMeta from_mapping(const MappingView& data = {});
  // code_srs and last always, avr with a value.
  RowMapping to_mapping() const;
};

// A row of "Models".
struct ModelMeta {
  std::string file;
  std::string file_extension;
  std::string dir;
  std::string season;
  std::string max_min;
  std::string season_max_min;
  std::string year;
  std::string tags;
  std::optional<std::string> temperature;
  std::string code_model;
  std::optional<std::int64_t> code_rbu;
  std::optional<std::string> name_model;

  static ModelMeta from_mapping(const MappingView& data = {});
  // The text fields and code_model always; temperature, code_rbu and name_model with a value.
  RowMapping to_mapping() const;
};

// A row of "SRS_Changes": one element of a combination, so that the combination can be rebuilt
// from its stored rows. The scheme lists are stored as JSON texts.
struct SRSChangeMeta {
  std::int64_t rm_id = 0;
  std::int64_t comb_id = 0;
  std::int64_t action_id = 1;
  std::string element_role;  // "АО", "Ремонт" or "Ремонт 2"
  std::string table_name;    // a RastrWin3 table such as vetv or node
  std::string s_key;         // the element's short key, such as 1,2
  std::optional<std::int64_t> element_index;
  std::optional<std::string> element_key;  // a selection such as ip=1...
  std::string dname;
  std::optional<std::string> current_scheme;
  std::string scheme_info;
  std::optional<std::string> description_actions;

  static SRSChangeMeta from_mapping(const MappingView& data = {});
  // The ids, the role, table_name, s_key, dname and scheme_info always; the others with a value.
  RowMapping to_mapping() const;

  // A list of texts as a JSON array ("[\"a\", \"b\"]", non-ASCII characters as they are); none
  // for no list.
  static std::optional<std::string> encode_list(const std::optional<std::vector<std::string>>& items);
  // The list back; none for none, an empty text or a text that is not a JSON array.
  static std::optional<std::vector<std::string>> decode_list(const std::optional<std::string>& json);

  std::optional<std::vector<std::string>> get_current_scheme_list() const { return decode_list(current_scheme); }
  std::optional<std::vector<std::string>> get_description_actions_list() const {
    return decode_list(description_actions);
  }

  // One line for logs.
  std::string to_string() const;
};

}  // namespace velto
