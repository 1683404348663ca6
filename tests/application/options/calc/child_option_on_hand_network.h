#pragma once
// A child-process option of the `calc` module over the hand network, with the run's work database in
// a folder of its own.

#include <utility>

#include "application/go_tasks/manager_go_task.h"
#include "application/options/option_records.h"
#include "domain/with_disable/hand_network.h"
#include "infrastructure/table_DB/work_database_path.h"
#include "support/temp_dir.h"
#include "core/text/path_text.h"

namespace velto::test {

template <class Option>
class ChildOptionOnHandNetwork : public contingency::test::HandNetwork {
 protected:
  void SetUp() override {
    HandNetwork::SetUp();
    work_database::set_path_source([this] { return run_ / text::to_path("Данные.db"); });
  }
  void TearDown() override {
    work_database::set_path_source(nullptr);
    HandNetwork::TearDown();
  }
  Option option(DataPanel data) {
    ChildProcessOptionKwargs kwargs;
    kwargs.KEY_MANAGER = &tasks_;
    kwargs.KEY_RM = rm_.get();
    kwargs.data_panel = std::move(data);
    return Option(std::move(kwargs));
  }

  velto::test::TempDir run_;
  ManagerGoTask tasks_;
};

}  // namespace velto::test
