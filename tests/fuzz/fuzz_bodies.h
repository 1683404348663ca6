#pragma once
// One fuzz input for the expression language, one for the workspace file parser and one for a model file
// read through the workspace. Any input must end in a result or in the engine's own error: no crash, no
// hang, no other exception.
// Used by the random-input driver of the tests and by the libFuzzer targets (clang builds).

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "core/text/path_text.h"

#include "core/rastr_expr/selection_validator.h"
#include "engine/api/rastr_engine_error.h"
#include "engine/files/standin_document.h"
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

// Parses the bytes as a workspace file.
inline void fuzz_file(std::string_view bytes) {
  try {
    const engine::StandinDocument doc = engine::parse_standin(bytes, "fuzz.rg2");
    (void)doc.tables.size();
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
