#pragma once
// The whole road from a loaded model to an SVG picture of its graphics beside the model's drawing
// file: the graphics exported to DXF, the area chosen from the area parameters, the DXF drawn into
// SVG, the DXF removed.

#include <filesystem>
#include <string>

namespace velto::rastr {
class RastrModel;
}

namespace velto::dxf {

// The drawing file's stem: without ".rg2" when it ends so, else without its file name's extension.
std::filesystem::path drawing_stem(const std::filesystem::path& output_path);

// Writes {stem}.svg (300 dpi, line and text scale 1; k_text is not used here) and leaves no
// {stem}.dxf. The model must have its graphics loaded. Failures are logged as "Ошибка сохранения
// графики: {error}" and raised again, the DXF file removed first.
void save_model_graphics(rastr::RastrModel& model, const std::filesystem::path& output_path,
                         const std::string& dxf_parameters = {});

}  // namespace velto::dxf
