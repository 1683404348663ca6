#pragma once
// One fuzz input for the expression language, one for the workspace file parser (a parsed side file is
// drawn or described too) and one for a model file read through the workspace. Any input must end in a result or in the engine's own error: no crash, no
// hang, no other exception.
// Used by the random-input driver of the tests and by the libFuzzer targets (clang builds).

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "core/rastr_expr/selection_validator.h"
#include "core/text/path_text.h"
#include "engine/api/rastr_engine_error.h"
#include "engine/calculations/engine_calculations.h"
#include "engine/files/standin_document.h"
#include "engine/graphics/graphics_drawing.h"
#include "engine/trajectory/control_values.h"
#include "engine/workspace/workspace.h"

namespace velto::fuzz {

// Checks the text, then evaluates it as a selection and as a formula on the workspace's tables.
inline void fuzz_expression(engine::Workspace& ws, std::string_view text) {
  (void)rastr_expr::validate_rastr_selection(text);
  const std::string owned(text);
  for (const char* table : {"node", "vetv"}) {
    if (ws.tables().find(table) < 0) continue;
    auto t = ws.tables().item(table);
    try {
      t->set_sel(owned);
      (void)t->write_safe_array("ny");
    } catch (const engine::RastrEngineError&) {
    }
    try {
      t->set_sel("");
      (void)ws.calc("sum", table, "sel", owned);
    } catch (const engine::RastrEngineError&) {
    }
  }
}

// Parses the bytes as a workspace file; one that parses is loaded into a workspace as a side file and
// drawn when it holds graphics (a .grf), or described as a loading trajectory's controlled values when
// it holds one (a .ut2).
inline void fuzz_file(std::string_view bytes) {
  try {
    const engine::StandinDocument doc = engine::parse_standin(bytes, "fuzz.rg2");
    bool graphics = false, trajectory = false;
    for (const auto& table : doc.tables) {
      graphics = graphics || table.name == "graph_node";
      trajectory = trajectory || table.name == "ut_node";
    }
    if (!graphics && !trajectory) return;
    const auto path = std::filesystem::temp_directory_path() / ("velto-fuzz-" + std::to_string(::getpid()) + ".side");
    {
      std::ofstream out(path, std::ios::binary);
      out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    engine::Workspace ws(engine::engine_calculations());
    try {
      ws.load(engine::LoadMode::Load, text::path_text(path), "");
    } catch (...) {
      std::filesystem::remove(path);
      throw;
    }
    std::filesystem::remove(path);
    if (graphics) (void)engine::build_graphics_drawing(ws);
    if (trajectory && ws.store().find_table("node")) engine::form_control_description(ws);
  } catch (const engine::RastrEngineError&) {
  }
}

// Reads the bytes as a model file through the workspace under a template, as the program opens models:
// loaded whole, then merged into by the same file, which walks the keyed row merge.
inline void fuzz_model_file(engine::Workspace& ws, std::string_view bytes, const std::filesystem::path& file,
                            const std::string& templ) {
  std::ofstream(file, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  const std::string name = text::path_text(file);
  try {
    ws.load(engine::LoadMode::Load, name, templ);
    ws.load(engine::LoadMode::Merge, name, templ);
  } catch (const engine::RastrEngineError&) {
  }
}

}  // namespace velto::fuzz
