// Regenerates the engine's template files from the schema catalogue.
// Usage: generate_rastr_templates [folder]   (default: resources/rastr_templates)

#include <cstdio>
#include <exception>
#include <filesystem>

#include "core/text/path_text.h"
#include "engine/files/standin_document.h"
#include "engine/schema/schema_catalog.h"

int main(int argc, char** argv) {
  using namespace velto::engine;
  namespace text = velto::text;
  // With no argument the default is relative, so the output place depends on the directory the
  // program is started from.
  const std::filesystem::path folder = argc > 1 ? std::filesystem::path(argv[1]) : "resources/rastr_templates";
  try {
    std::filesystem::create_directories(folder);
    for (const TemplateSpec& spec : template_catalog()) {
      const auto path = folder / text::to_path(spec.name);
      // The first exception ends the loop and the program returns 1; templates written in earlier
      // passes stay in the folder, so a failed run can leave a mixture of new and old files.
      write_file_atomically(path, template_file_bytes(spec));
      std::printf("%s\n", text::path_text(path).c_str());
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return 0;
}
