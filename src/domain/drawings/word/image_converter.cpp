/*
 * Converts SVG pictures to EMF files beside them, either singly or spread over several threads
 * that each hand Inkscape a batch. A failed batch is repeated picture by picture through
 * convert_to_emf, and the errors are kept until all threads have ended.
 */
#include "domain/drawings/word/image_converter.h"

#include <algorithm>
#include <exception>
#include <thread>

#include "infrastructure/dxf/converter.h"
#include "infrastructure/dxf/inkscape_service.h"

namespace velto::drawings {

std::filesystem::path ImageConverter::convert_to_emf(const std::filesystem::path& svg_path) const {
  std::filesystem::path emf_path = svg_path;
  emf_path.replace_extension(".emf");
  dxf::DXFConverter::convert_svg_to_emf(svg_path, emf_path, inkscape_path_);
  return emf_path;
}

std::vector<std::filesystem::path> ImageConverter::convert_all(const std::vector<std::filesystem::path>& svg_paths,
                                                               unsigned parallel) const {
  std::vector<std::filesystem::path> emf_paths;
  for (const auto& svg_path : svg_paths) emf_paths.push_back(std::filesystem::path(svg_path).replace_extension(".emf"));
  if (svg_paths.empty()) return emf_paths;
  const dxf::InkscapeConverter inkscape{dxf::InkscapeConfig(inkscape_path_)};
  // Inkscape's start-up is most of a conversion: each process takes a share of the pictures, and a
  // share it failed on is converted picture by picture, which reports the failing one.
  const unsigned count = std::max(1u, std::min<unsigned>(parallel, static_cast<unsigned>(svg_paths.size())));
  // One slot per picture, sized in advance, lets the threads store errors without a lock, since no
  // two write to the same element.
  std::vector<std::exception_ptr> errors(svg_paths.size());
  const auto work = [&](unsigned share) {
    std::vector<std::filesystem::path> batch;
    // Shares are dealt out in strides: seven pictures in three shares give 0, 3, 6, then 1, 4,
    // then 2, 5.
    for (std::size_t i = share; i < svg_paths.size(); i += count) batch.push_back(svg_paths[i]);
    if (inkscape.batch_svg_to_emf(batch)) return;
    for (std::size_t i = share; i < svg_paths.size(); i += count) {
      try {
        convert_to_emf(svg_paths[i]);
      } catch (...) {
        // An exception that left a worker thread would end the process, so it is stored for the
        // calling thread.
        errors[i] = std::current_exception();
      }
    }
  };
  std::vector<std::thread> workers;
  // Share 0 runs on the calling thread, so `count` shares need one thread fewer.
  for (unsigned share = 1; share < count; ++share) workers.emplace_back(work, share);
  work(0);
  // The threads use local variables by reference, so all must end before an error is thrown. The
  // error raised is the first in picture order, not in time.
  for (std::thread& worker : workers) worker.join();
  for (const std::exception_ptr& error : errors)
    if (error) std::rethrow_exception(error);
  return emf_paths;
}

}  // namespace velto::drawings
