#include "domain/drawings/word/image_converter.h"

#include <atomic>
#include <exception>
#include <thread>

#include "infrastructure/dxf/converter.h"

namespace velto::drawings {

std::filesystem::path ImageConverter::convert_to_emf(const std::filesystem::path& svg_path) const {
  std::filesystem::path emf_path = svg_path;
  emf_path.replace_extension(".emf");
  dxf::DXFConverter::convert_svg_to_emf(svg_path, emf_path, inkscape_path_);
  return emf_path;
}

std::vector<std::filesystem::path> ImageConverter::convert_all(const std::vector<std::filesystem::path>& svg_paths,
                                                               unsigned parallel) const {
  std::vector<std::filesystem::path> emf_paths(svg_paths.size());
  std::vector<std::exception_ptr> errors(svg_paths.size());
  std::atomic<std::size_t> next{0};
  // Inkscape's start-up is most of a conversion, so workers take the next picture as soon as one ends.
  const auto work = [&] {
    for (std::size_t i = next++; i < svg_paths.size(); i = next++) {
      try {
        emf_paths[i] = convert_to_emf(svg_paths[i]);
      } catch (...) {
        errors[i] = std::current_exception();
      }
    }
  };
  std::vector<std::thread> workers;
  const unsigned count = std::max(1u, std::min<unsigned>(parallel, static_cast<unsigned>(svg_paths.size())));
  for (unsigned i = 1; i < count; ++i) workers.emplace_back(work);
  work();
  for (std::thread& worker : workers) worker.join();
  for (const std::exception_ptr& error : errors)
    if (error) std::rethrow_exception(error);
  return emf_paths;
}

}  // namespace velto::drawings
