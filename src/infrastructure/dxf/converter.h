#pragma once
// The two conversions of a drawing: the DXF export of a model's graphics drawn into an SVG picture,
// and an SVG picture turned into EMF by Inkscape (for Word documents).
//
//   DXFConverter::convert_to_svg(dxf, svg, area, 120);           // 120 mm wide, 300 dpi
//   DXFConverter::convert_svg_to_emf(svg, emf, USER.general.inkscape_path);

#include <chrono>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>

#include "infrastructure/dxf/bounds.h"

namespace velto::dxf {

struct ConversionOptions {
  double dpi = 300;
  double line_scale = 1.0;
  double text_scale = 1.0;
};

class ConversionStrategy {
 public:
  virtual ~ConversionStrategy() = default;
  // True on success; the failure, when there was one, in last_error().
  virtual bool convert(const std::filesystem::path& dxf_path, const std::filesystem::path& output_path,
                       const std::optional<Bounds>& bounds, double width_mm, std::optional<double> height_mm,
                       const ConversionOptions& options) = 0;
  const std::exception_ptr& last_error() const { return last_error_; }

 protected:
  std::exception_ptr last_error_;
};

// DXF → SVG: read and filter (DXFService), render (SVGRenderer), save.
class SVGConversionStrategy : public ConversionStrategy {
 public:
  bool convert(const std::filesystem::path& dxf_path, const std::filesystem::path& output_path,
               const std::optional<Bounds>& bounds, double width_mm, std::optional<double> height_mm,
               const ConversionOptions& options) override;
};

class DXFConverter {
 public:
  // Without an area the whole drawing; without a width (or 0) the area's default width. ValueError
  // "Необходимо указать границы области или ширину в миллиметрах" for neither; RuntimeError
  // "Не удалось сконвертировать DXF в SVG: {dxf path}" with the cause for a failed conversion.
  static void convert_to_svg(const std::filesystem::path& dxf_path, const std::filesystem::path& svg_path,
                             const std::optional<Bounds>& bounds = std::nullopt,
                             std::optional<double> width_mm = std::nullopt,
                             std::optional<double> height_mm = std::nullopt, double dpi = 300,
                             double line_scale = 1.0, double text_scale = 1.0);

  // FileNotFoundError "SVG файл не найден: {svg path}" or one of InkscapeConfig; RuntimeError
  // "Не удалось сконвертировать SVG в EMF: {svg path}" when Inkscape fails (the reason is logged).
  static void convert_svg_to_emf(const std::filesystem::path& svg_path, const std::filesystem::path& emf_path,
                                 const std::string& inkscape_path = {},
                                 std::optional<std::chrono::seconds> timeout = std::nullopt);
};

}  // namespace velto::dxf
