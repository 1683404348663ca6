#pragma once
// The drawings of a model process: after every calculated situation the kept ones get a copy of the
// model in that state (.rg2 with its side files) and an SVG picture of its graphics; their rows go
// to "Drawings_info" at the end of the model.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "application/options/option_common.h"
#include "core/enum/enum.h"
#include "domain/drawings/drawing_rows.h"
#include "domain/drawings/drawings_save_service.h"
#include "domain/mixin/overwrite_new_file.h"
#include "vocabulary/constants/panels/panel_names.h"

namespace velto {

class DrawingsChildProcess final : public NamedOption<DrawingsChildProcess, OptionCommonChildProcess>,
                                   public OverwriteNewFile {
 public:
  static constexpr std::string_view NAME = enum_value(NamePanelOptionsCalc::RG2_DRAWINGS);
  static constexpr std::string_view CLASS_NAME = "DrawingsChildProcess";
  explicit DrawingsChildProcess(ChildProcessOptionKwargs kwargs);

  void for_control(rastr::RastrModelGOST& rm, const ChildProcessControlContext& ctx) override;
  void save_result_process(rastr::RastrModelGOST& rm) override;

  const drawings::DrawingFrame& df_drawing() const { return df_drawing_; }
  const std::filesystem::path& folder_path() const { return save_service_.folder_path(); }

  // The DXF and SVG of a picture take about this much for each node and branch of its graphics
  // (1.0 and 0.9 KB with texts at both branch ends, measured at 10,000 and 100,000 elements).
  static constexpr std::uintmax_t kPictureBytesPerGraphicsRow = 2048;

  // What a kept situation writes: the model with its side files when copied, the picture's files.
  static std::uintmax_t situation_bytes(const rastr::RastrModelGOST& rm, bool copy, bool picture);

 private:
  // Whether the model's graphics are too large to be drawn: told once per model as a final message,
  // its situations then keep neither copies nor pictures.
  bool graphics_refused(rastr::RastrModelGOST& rm);

  drawings::DrawingFrame df_drawing_;
  drawings::DrawingsSaveService save_service_;
  bool space_reported_ = false;  // a full disk is a final message once per model, not per situation
  bool graphics_checked_ = false;
  std::optional<std::string> graphics_refusal_;
};

}  // namespace velto
