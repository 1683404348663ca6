// sample_models [DESCRIPTION.yaml] [FOLDER]: (re)generates the sample models of help/test_rm from
// their readable description (by default tests/tools/sample_models/network.yaml), and the example
// workbook of combinations over them in the folder above.

#include "core/text/path_text.h"
#include "support/sample_models/sample_writer.h"
#include "support/temp_dir.h"

#include <cstdio>
#include <exception>

int main(int argc, char** argv) {
  using namespace velto;
  try {
    const auto description_path = argc > 1 ? text::to_path(argv[1])
                                           : test::source_root() / "tests" / "tools" / "sample_models" / "network.yaml";
    const auto folder = argc > 2 ? text::to_path(argv[2]) : test::source_root() / "help" / "test_rm";
    const auto description = test::sample::read_description(description_path);
    for (const auto& path : test::sample::write_sample_models(description, folder))
      std::printf("%s\n", text::path_text(path).c_str());
    const auto example = test::sample::write_combinations_example(description, (folder / "..").lexically_normal());
    std::printf("%s\n", text::path_text(example).c_str());
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "sample_models: %s\n", e.what());
    return 1;
  }
}
