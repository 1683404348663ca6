#pragma once
// The drawings of a model process: after every calculated situation the kept ones get a copy of the
// model in that state (.rg2 with its side files) and an SVG picture of its graphics; their rows go
// to "Drawings_info" at the end of the model.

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

 private:
  drawings::DrawingFrame df_drawing_;
  drawings::DrawingsSaveService save_service_;
  bool space_reported_ = false;  // a full disk is a final message once per model, not per situation
};

}  // namespace velto
