#pragma once
// The one road from a loaded model and a recognition panel to a recognizer whose clusters are
// found, named and matched to the grid structure. Nothing of the result is written here.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "application/task/data_panel.h"
#include "domain/graph/recognize_rm.h"
#include "domain/grid/power_system_model.h"
#include "domain/grid/structure.h"

namespace velto::rastr {
class RastrModel;
}

namespace velto {

// The recognizer with what it refers to: the model seen through the grid interface, the AI
// helper and the structure.
struct RecognizedModel {
  std::unique_ptr<grid::PowerSystemModel> model;
  std::unique_ptr<graph::RecognitionAiService> ai_service;
  grid::Structure structure;
  std::unique_ptr<graph::RecognizeRM> recognizer;
};

struct RecognitionThresholds {
  double min_scope;
  double u_nom_scope_rg2;
  double u_nom_scope_rst;
};

// The panel's numbers; a missing, null or non-numeric one takes the user's network setting.
RecognitionThresholds read_thresholds(const DataPanel& panel);
// The chosen regions, none for an empty or null value.
std::vector<std::string> read_regions(const DataPanel& panel);
bool read_ai_helper(const DataPanel& panel);

std::unique_ptr<RecognizedModel> recognize_clusters(rastr::RastrModel& rm, const DataPanel& panel,
                                                    bool ensure_download = false);

}  // namespace velto
