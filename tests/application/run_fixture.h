#pragma once
// A run's surroundings for the tests of the runners and services: the process configuration built
// on a fresh base folder (its logs folder included) and a source folder of model files; the run
// paths and the final messages are reset afterwards.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/text/path_text.h"
#include "infrastructure/config/work/path_manager_work.h"
#include "infrastructure/config/work/source_path.h"
#include "infrastructure/table_DB/calc_messages_collector.h"
#include "support/temp_base_folder.h"
#include "support/temp_dir.h"

namespace velto::test {

class RunTest : public ::testing::Test {
 protected:
  void TearDown() override {
    CalcMessagesCollector::clear();
    PATHS_WORK = PathManagerWork{};
  }

  std::filesystem::path touch(const std::string& relative) {
    const auto path = models_dir() / text::to_path(relative);
    write_file(path, "");
    return path;
  }

  std::filesystem::path models_dir() const { return source_dir_ / "rm"; }

  SourcePath source(const std::string& exclusions = {}) const {
    SourcePath s;
    s.source_type = "FOLDER_ALL";
    s.folder_all = text::path_text(models_dir());
    s.exclusions_enabled = !exclusions.empty();
    s.exclusions_path = exclusions;
    return s;
  }

  TempBaseFolder base_;
  TempDir source_dir_{"velto-source"};
};

}  // namespace velto::test
