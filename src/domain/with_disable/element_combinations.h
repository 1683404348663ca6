#pragma once
// The elements of a disconnection combination: one marked in the model or named in a workbook row
// (ElementCombinations), and one named by a scheme tag of the model-file name
// (ElementCombinationsFromNameRM), which the model file already holds switched and which is never
// switched nor given actions by the program.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vocabulary/calc/combination_contract.h"

namespace velto::contingency {

class ContingencyModel;

using SchemeList = std::optional<std::vector<std::string>>;

// A scheme text split at commas; an empty text is no list.
SchemeList scheme_from_text(std::string_view text);

class BaseElementCombinations : public IElementCombination {
 public:
  // NOT_ACTION: a scheme-tag element.
  virtual bool not_action() const { return false; }
  // The role the scheme tag gave a tag element; none for the others.
  virtual std::optional<KeyNameElementComb> tag_role() const { return std::nullopt; }
  // The text form used in logs.
  virtual std::string to_string() const = 0;

  std::optional<std::string> table() const override { return table_; }
  std::optional<std::string> s_key() const override { return s_key_; }
  std::optional<std::int64_t> index() const override { return index_; }
  std::optional<std::string> key() const override { return key_; }
  std::string dname() const override { return dname_; }
  std::optional<std::vector<std::string>> current_scheme() const override { return current_scheme_; }
  std::string scheme_info() const override { return scheme_info_; }
  std::optional<std::vector<std::string>> description_actions() const override { return description_actions_; }

  // The model's name of the element, when the model's name store knows its key; otherwise the
  // name stays.
  void set_dname(const ContingencyModel& model);
  // "{dname} ({scheme_info})" with a scheme info, else the name.
  std::string dname_with_scheme() const;
  std::string dname_choice(bool with_scheme) const { return with_scheme ? dname_with_scheme() : dname_; }
  // The current scheme of the role: the disable scheme for АО, the shared double-repair numbers or
  // else the repair scheme for a repair role. A tag element keeps none.
  void init_current_scheme();

  std::optional<KeyNameElementComb> key_name_element_comb;
  SchemeList disable_scheme;
  SchemeList repair_scheme;
  SchemeList double_repair_scheme;
  SchemeList double_repair_scheme_work;

  void set_scheme_info(std::string info) { scheme_info_ = std::move(info); }
  void set_description_actions(SchemeList actions) { description_actions_ = std::move(actions); }
  void set_current_scheme(SchemeList scheme) { current_scheme_ = std::move(scheme); }
  void set_dname(std::string name) { dname_ = std::move(name); }
  // A replayed element's row index in the freshly loaded model.
  void set_index(std::int64_t index) { index_ = index; }

 protected:
  std::optional<std::string> table_;
  std::optional<std::string> s_key_;
  std::optional<std::int64_t> index_;
  std::optional<std::string> key_;
  std::string dname_;
  std::string scheme_info_;
  SchemeList current_scheme_;
  SchemeList description_actions_;
};

// An element of the model's candidates or of a workbook row.
class ElementCombinations : public BaseElementCombinations {
 public:
  struct Fields {
    std::string table;
    std::string s_key;
    std::string key;  // the model's field key, or the selection of a workbook key
    std::int64_t index = 0;
    SchemeList disable_scheme;
    SchemeList repair_scheme;
    SchemeList double_repair_scheme;
    bool repair_consider = false;
    std::optional<double> uhom;
  };
  explicit ElementCombinations(Fields fields);

  std::optional<double> uhom;
  bool node_repair_consider = false;

  std::string to_string() const override;  // "{table}: {s_key}"
};

// An element named by a scheme tag: a short key gives its table and selection, any other text is
// its name.
class ElementCombinationsFromNameRM : public BaseElementCombinations {
 public:
  ElementCombinationsFromNameRM(KeyNameElementComb role, std::string text);

  bool not_action() const override { return true; }
  std::optional<KeyNameElementComb> tag_role() const override { return tag_role_; }
  std::string to_string() const override { return text_; }
  // The selection of a short-key tag (empty otherwise).
  const std::string& selection() const { return selection_; }

 private:
  KeyNameElementComb tag_role_;
  std::string text_;
  std::string selection_;
};

}  // namespace velto::contingency
