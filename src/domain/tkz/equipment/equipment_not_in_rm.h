#pragma once
// Equipment whose node or branch a model lacks: rows of EQUIPMENT_NOT_IN_RM per sheet and model, written
// by the model processes, and at the end one warning of the final messages per sheet and element.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/table/data_table.h"
#include "domain/tkz/equipment/equipment_place.h"

namespace velto::rastr {
class RastrModel;
}

namespace velto::tkz {

// The nodes and branches of one model (branches in both directions).
struct ModelElements {
  std::set<std::int64_t> nodes;
  std::set<BranchKey> branches;

  static ModelElements of(rastr::RastrModel& model);
};

class CheckNYEquipmentInRM {
 public:
  CheckNYEquipmentInRM() = delete;
  // "Узел {ny} отсутствует в РМ" per node of ny and of node places the model lacks, ascending.
  static std::optional<DataTable> check_ny(const ModelElements& model, const DataTable& sheet);
  // "Ветвь {ip},{iq},{np} отсутствует в РМ" per branch place the model lacks.
  static std::optional<DataTable> check_vetv(const ModelElements& model, const DataTable& sheet);
};

class CheckNYEquipmentToDB : public CheckNYEquipmentInRM {
 public:
  // Appends the missing elements of every chosen sheet for this model in one write.
  static void rec_ny_in_db(rastr::RastrModel& model, const std::string& path_xl, const std::string& sheets,
                           const std::filesystem::path& path_db);
  // The same for elements given directly; `model_path` fills "Название РМ".
  static void rec_elements_in_db(const ModelElements& model, const std::string& model_path,
                                 const std::string& path_xl, const std::string& sheets,
                                 const std::filesystem::path& path_db);
};

class CheckNYEquipmentToXL {
 public:
  // "Лист: … | {element} | РМ: {models}" per sheet and element, in text order.
  static std::vector<std::string> messages(const std::filesystem::path& path_db);
  // Those messages as warnings of the final messages.
  static void rec_ny_as_messages(const std::filesystem::path& path_db);
};

}  // namespace velto::tkz
