#pragma once
// Writes a graphics drawing as a DXF file (R2000, through dxflib): every entity in model space on
// layer "0", in its true colour (group 420); texts in code page 1251 ($DWGCODEPAGE ANSI_1251). The
// file is written beside its target and renamed over it.

#include "engine/graphics/graphics_drawing.h"

#include <filesystem>

namespace velto::engine {

// Raises RastrEngineError when the file cannot be written.
void write_dxf_file(const GraphicsDrawing& drawing, const std::filesystem::path& path);

}  // namespace velto::engine
