#pragma once
// Which calculated situations keep a drawing, under which file name, and the row each leaves in
// "Drawings_info". Writes no file itself.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "core/fs/yaml_node.h"
#include "domain/drawings/drawing_rows.h"

namespace velto {
class Breach;
namespace rastr {
class RastrModel;
class RastrModelGOST;
}  // namespace rastr
}  // namespace velto

namespace velto::drawings {

struct DrawingContext {
  std::int64_t count_disable = 0;  // disconnected elements of the combination
  const Breach* breaches = nullptr;
  std::string name_srs;
};

class DrawingsSaveService {
 public:
  // The panel values keyed by the member names of KeyPanelDrawings; the folder defaults to
  // "Рисунки rg2" of the run folder.
  explicit DrawingsSaveService(yaml::Node panel_values, std::optional<std::filesystem::path> folder = std::nullopt);

  const std::filesystem::path& folder_path() const { return folder_; }

  // Appends the situation's row and gives the path of its .rg2 copy when it is kept; nothing
  // otherwise. TypeError for a model of neither calculation class (calc, static).
  std::optional<std::filesystem::path> process_combination(rastr::RastrModelGOST& model, const DrawingContext& context,
                                                           DrawingFrame& rows) const;

  bool should_save(const rastr::RastrModelGOST& model, const DrawingContext& context) const;
  // "[{rm}_{comb}_{action} {model file}] {SRS name}" without the characters a file name may not hold;
  // the current ids of the process for absent ones.
  static std::string build_drawing_file_name(const rastr::RastrModel& model, std::string_view name_srs,
                                             std::optional<std::int64_t> rm_id = std::nullopt,
                                             std::optional<std::int64_t> comb_id = std::nullopt,
                                             std::optional<std::int64_t> action_id = std::nullopt);
  // The SRS name, a blank and the violation text, or the SRS name alone.
  static std::string description(const DrawingContext& context);

 private:
  bool flag(std::string_view key, bool fallback) const;

  yaml::Node values_;
  std::filesystem::path folder_;
};

}  // namespace velto::drawings
