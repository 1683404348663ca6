#pragma once
// The recognition of one loaded model: its graph read, clusters found, named and matched, and
// on request the result written into the model's tables. The model file is never saved here.

#include <memory>
#include <string>
#include <vector>

#include "domain/graph/cluster_managers.h"
#include "domain/graph/rm_frames.h"

namespace velto::grid {
class PowerSystemModel;
class Structure;
}  // namespace velto::grid

namespace velto::graph {

class RecognizeRM {
 public:
  virtual ~RecognizeRM() = default;

  // Lines that are transformers fixed in graph and model, then the manager of the kind, then the
  // match to the structure (which must outlive the recognizer).
  void recognize(const grid::Structure& structure, double min_scope = 70, double u_nom_scope = 30,
                 RecognitionAiService* ai_service = nullptr);
  virtual void set_cluster_rm() = 0;

  grid::PowerSystemModel& rm;
  std::string node_setsel;
  std::vector<std::string> regions;
  const grid::Structure* structure = nullptr;
  std::int64_t start_number_nga = 1;
  std::int64_t start_number_na = 1;
  std::int64_t start_number_groupid = 1;
  std::unique_ptr<ManagerCluster> manager_cluster;
  RecognitionAiService* ai_service = nullptr;
  RmFrames data_rm;
  GraphNX nx_rm;

 protected:
  RecognizeRM(grid::PowerSystemModel& model, std::string node_setsel, std::vector<std::string> regions,
              const char* title);
  virtual std::unique_ptr<ManagerCluster> make_manager() = 0;
  // Load groups: ngroup rows joined, node and vetv rows updated.
  void write_load_groups();
};

class RecognizeRg2 : public RecognizeRM {
 public:
  RecognizeRg2(grid::PowerSystemModel& model, std::string node_setsel, std::vector<std::string> regions);
  void set_cluster_rm() override;
  ManagerClusterRg2& manager() { return static_cast<ManagerClusterRg2&>(*manager_cluster); }

 protected:
  std::unique_ptr<ManagerCluster> make_manager() override;
};

class RecognizeRst : public RecognizeRM {
 public:
  static constexpr std::int64_t TKZ_AREA2_NPA = 1;
  static constexpr const char* TKZ_AREA2_NAME = "Узлы для отображения ТКЗ на графике";

  RecognizeRst(grid::PowerSystemModel& model, std::string node_setsel, std::vector<std::string> regions);
  void set_cluster_rm() override;
  ManagerClusterRstTkz& manager() { return static_cast<ManagerClusterRstTkz&>(*manager_cluster); }

 protected:
  std::unique_ptr<ManagerCluster> make_manager() override;
};

}  // namespace velto::graph
