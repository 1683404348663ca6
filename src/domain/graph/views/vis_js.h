#pragma once
// The model graph as an interactive HTML page on the vis-network viewer: the viewer's script and
// the graph data inlined, so the page works offline and wherever it is moved, with buttons that save
// and load node positions.

#include <filesystem>
#include <string>
#include <utility>

#include "domain/graph/views/base_gui_nx.h"

namespace velto::graph {

class VisJs final : public BaseGuiNX {
 public:
  explicit VisJs(std::filesystem::path script = script_path()) : script_(std::move(script)) {}

  // A failure while writing the page is logged ("Ошибка при сохранении графа: ...") and swallowed.
  void visualize(const GraphNX& graph, const std::filesystem::path& path_save) const override;

  // The graph data as JSON that is safe inside a script element.
  static std::string graph_data_json(const GraphNX& graph);
  // Inserts the position buttons immediately before "</body>".
  static void edit_html(const std::filesystem::path& path);
  // The standalone viewer script shipped in resources/.
  static std::filesystem::path script_path();

 private:
  std::filesystem::path script_;
};

}  // namespace velto::graph
