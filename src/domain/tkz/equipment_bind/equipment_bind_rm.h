#pragma once
// Binding the user's equipment rows to model nodes by name: every unbound row of the chosen sheets
// gets the node whose name is most like its own among the nodes of its voltage (and of its district
// and territory where the row gives them). The result is a new workbook beside the source (or at the
// given path), written sheet by sheet; the source is never changed.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/table/data_table.h"
#include "domain/tkz/equipment_bind/ai_equipment_match.h"
#include "domain/tkz/equipment_bind/bind_rules.h"

namespace velto::rastr {
class RastrModel;
}

namespace velto::tkz {

// Source of the final messages of the binding.
inline constexpr std::string_view BIND_RM_SOURCE = "Оборудование: ссылки на РМ";

// Makes the AI service when the helper is on; may raise (the binding then goes on without AI).
using EquipmentAiFactory = std::function<std::unique_ptr<EquipmentAiService>()>;

// "{stem}  привязка к РМ{ext}" beside the source when `path_xl_new` is blank, else that path (trimmed);
// the first free name of that form either way.
std::filesystem::path bound_workbook_path(const std::string& path_xl, const std::string& path_xl_new);

// The binding of one sheet's rows in place, through the cache. `candidates` is the model's named
// nodes with the column CANDIDATE_UNOM_COLUMN.
void bind_sheet_rows(DataTable& sheet, const DataTable& candidates, MatchCache& cache);

// Returns the path written.
std::filesystem::path equipment_bind_rm(rastr::RastrModel& rm, const std::string& path_xl, const std::string& sheets,
                                        const std::string& path_xl_new, bool use_ai,
                                        const std::optional<std::string>& node_selection,
                                        const EquipmentAiFactory& make_ai = {});

}  // namespace velto::tkz
