#pragma once
// The AI pass of the equipment binding: the sheet's unbound rows, grouped by voltage and by their
// district and territory filters, sent with the candidate nodes of their voltages in one request
// (per voltage and in chunks when that is too long); accepted answers go into the match cache, from
// which the binding takes them instead of searching.

#include <string>

#include "core/table/data_table.h"
#include "domain/tkz/equipment_bind/bind_rules.h"
#include "infrastructure/ai_proxy/models.h"

namespace velto::tkz {

// What the pass needs of the AI proxy service; the application installs an adapter over it.
class EquipmentAiService {
 public:
  virtual ~EquipmentAiService() = default;
  // False once the server has refused the AI helper in this process.
  virtual bool is_available() = 0;
  virtual AIProxyResult query(const std::string& task_id, const std::string& prompt) = 0;
};

// The longest prompt one request may carry.
inline constexpr std::size_t EQUIPMENT_PROMPT_LIMIT = 45000;

// The number of matches recorded in `cache`. Raises only for a malformed answer element (not an
// object, an "i" that is no whole number, an "s" that is no number); matches recorded before it stay.
int ai_match_equipment_batch(const DataTable& df_sheet, const DataTable& nodes_df, MatchCache& cache,
                             EquipmentAiService& service);

}  // namespace velto::tkz
