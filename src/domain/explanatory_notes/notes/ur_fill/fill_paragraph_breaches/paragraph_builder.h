#pragma once
// The paragraphs of the all-violations narrative: the situation heading, the blocks of one model's
// actions, and the compact text of models merged under a dominant model.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "domain/explanatory_notes/notes/ur_fill/fill_paragraph_breaches/breach_service.h"
#include "domain/explanatory_notes/notes/ur_fill/fill_paragraph_breaches/text_utils.h"

namespace velto::manager_info_calculate {
class ManagerAllInfo;
}

namespace velto::notes {

class SectionBase;

// Natural order of element keys: lower case, digit runs compared as numbers (АТ-2 before АТ-10);
// at one position a digit run comes before a text run.
bool natural_key_less(std::string_view a, std::string_view b);

class BreachParagraphBuilder {
 public:
  BreachParagraphBuilder(const manager_info_calculate::ManagerAllInfo& mg_info, const DrawingCache& drawing_cache,
                         BreachOrder breach_order = default_breach_order());

  // Nothing for "НР" or a combination without a stored name.
  void build_srs_header(SectionBase& section, const BreachCollection& breach_collection,
                        const std::string& type_srs) const;
  void build_regime_section(SectionBase& section, const BreachCollection& breach_collection,
                            const std::string& type_srs) const;
  void build_merged_regime_section(SectionBase& section, const std::vector<const BreachCollection*>& all_collections,
                                   const BreachCollection& dominant_bc, const std::string& type_srs,
                                   const std::optional<std::string>& temperature = std::nullopt) const;

 private:
  std::string stored_regime_name(std::int64_t rm_id) const;  // dots stripped at both ends
  std::string drawing_reference(std::int64_t rm_id, std::int64_t comb_id, std::int64_t action_id) const;
  void add_items(SectionBase& section, const BreachActionCollection& action, const std::string& type_srs) const;

  const manager_info_calculate::ManagerAllInfo& mg_info_;
  const DrawingCache& drawing_cache_;
  BreachOrder breach_order_;
};

}  // namespace velto::notes
