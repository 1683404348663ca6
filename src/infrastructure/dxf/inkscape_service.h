#pragma once
// Inkscape, run from its command line, turns SVG pictures into EMF (which Word keeps as vector
// graphics) on every platform.
//
//   InkscapeConverter converter{InkscapeConfig(USER.general.inkscape_path)};
//   if (!converter.svg_to_emf(svg, emf)) ...   // the reason is in the log

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace velto::dxf {

// Download pages named when Inkscape cannot be found.
inline constexpr const char* kInkscapeDownloadUrl = "https://inkscape.org/release/";
inline constexpr const char* kInkscapePortableDownloadUrl =
    "https://portableapps.com/apps/graphics_pictures/inkscape_portable";

class InkscapeConfig {
 public:
  // A path given must name an existing file ("Inkscape не найден по пути: {path}"); an empty one
  // means "inkscape" on the search path ("Проверьте путь к Inkscape.exe …" when it is not there).
  // Both FileNotFoundError.
  explicit InkscapeConfig(const std::string& inkscape_path = {});

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

class InkscapeConverter {
 public:
  static constexpr int DEFAULT_DPI = 300;
  static constexpr int TIMEOUT_SECONDS = 60;

  explicit InkscapeConverter(InkscapeConfig config) : config_(std::move(config)) {}

  // Never raises: false for a missing SVG, a failing or hanging Inkscape (stopped at the time-out;
  // 0 means the default of 60 s) or one that cannot start. The exit status alone decides.
  bool svg_to_emf(const std::filesystem::path& svg_path, const std::filesystem::path& emf_path,
                  std::chrono::seconds timeout = std::chrono::seconds(TIMEOUT_SECONDS)) const;
  // Several pictures in one Inkscape run (its start-up is most of a conversion), each EMF beside its SVG
  // under the same name; the time-out grows by a few seconds per picture. Never raises; false when any
  // SVG is missing or Inkscape fails as a whole.
  bool batch_svg_to_emf(const std::vector<std::filesystem::path>& svg_paths,
                        std::chrono::seconds timeout = std::chrono::seconds(TIMEOUT_SECONDS)) const;

 private:
  InkscapeConfig config_;
};

}  // namespace velto::dxf
