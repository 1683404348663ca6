#pragma once
// Runs of model modules over copies of the sample models: the test panel in a task of the module,
// two model processes at once, the shipped templates.

#include <filesystem>
#include <string>

#include "application/run_fixture.h"
#include "application/services/module_registry.h"
#include "application/services/task_service.h"
#include "application/task/task_all.h"
#include "core/sqlite/sql.h"
#include "infrastructure/config/user/user_settings.h"
#include "support/test_go_tasks.h"
#include "support/regime/network_workspace.h"
#include "core/text/path_text.h"

namespace velto::test {

inline const char* const kSamples[] = {"Зимний максимум 2026 (минус 25°C).rg2", "Зимний минимум 2026 (минус 25°C).rg2",
                                "Летний максимум 2026 (25°C).rg2", "Летний минимум 2026 (25°C).rg2"};

class ModelModuleRun : public RunTest {
 protected:
  void SetUp() override {
    register_test_go_tasks();
    ModuleRegistry::register_defaults();
    saved_processors_ = USER.general.max_processors;
    USER.general.max_processors = 2;
    std::filesystem::create_directories(models_dir());
  }
  void TearDown() override {
    USER.general.max_processors = saved_processors_;
    RunTest::TearDown();
  }

  void copy_samples() {
    for (const char* name : kSamples)
      std::filesystem::copy_file(source_root() / "help" / "test_rm" / text::to_path(name),
                       models_dir() / text::to_path(name));
  }

  // A task of the module with one test panel; its settings point at the shipped templates.
  TaskAll task(const std::string& mark, yaml::Node panel_values) const {
    yaml::Node settings = USER.to_dict();
    settings["common"].set("path_pattern_rg2", test::rastr_template("rg2"));
    settings["common"].set("load_same_name_files", false);
    settings["general"].set("max_processors", 2);
    yaml::Node panels = yaml::Node::mapping();
    if (!panel_values.is_null()) panels.set(std::string("0 ") + TEST_PANEL_MODEL, std::move(panel_values));
    return TaskService::create(mark, source().to_yaml(), panels, settings);
  }

  static DataTable rows(const std::filesystem::path& db, const std::string& query) {
    return sql::get_df_from_sql_query(query, db);
  }

  std::int64_t saved_processors_ = 0;
};

}  // namespace velto::test
