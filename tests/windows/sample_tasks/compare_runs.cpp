// Compares two run folders of the same task (run_comparison.h) and prints each difference, at most 50.
//
//   compare_runs FIRST_RUN_FOLDER SECOND_RUN_FOLDER
//
// Exit code 0 when they match, 1 when they differ or cannot be read.

#include <exception>
#include <iostream>

#include "core/text/path_text.h"
#include "run_comparison.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: compare_runs FIRST_RUN_FOLDER SECOND_RUN_FOLDER\n";
    return 1;
  }
  try {
    const auto found = velto::test::compare_run_folders(velto::text::to_path(argv[1]), velto::text::to_path(argv[2]));
    for (const auto& difference : found.shown) std::cout << difference << "\n";
    if (found.count > found.shown.size()) std::cout << "… and " << found.count - found.shown.size() << " more\n";
    std::cout << (found.count == 0 ? "the runs match" : std::to_string(found.count) + " differences") << std::endl;
    return found.count == 0 ? 0 : 1;
  } catch (const std::exception& e) {
    std::cerr << "compare_runs: " << e.what() << "\n";
    return 1;
  }
}
