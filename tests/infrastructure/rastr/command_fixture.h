#pragma once
// A steady-state sample model of help/test_rm loaded with its sections, for the tests of links,
// conditions, key-based edits and text commands.

#include <gtest/gtest.h>

#include <memory>

#include "infrastructure/rastr/rastr_model_gost.h"
#include "infrastructure/table_DB/calc_messages_collector.h"
#include "model_fixture.h"

namespace velto::rastr::test {

class SampleModel : public ::testing::Test {
 protected:
  void SetUp() override {
    RastrFile::patterns = shipped_templates();
    CalcMessagesCollector::clear();
    path_ = copy_sample(dir_.path(), {".rg2", ".sch"});
    rm_ = std::make_unique<RastrModelGOST>(path_);
    rm_->fl.load();
    rm_->fl.load(dir_ / text::to_path(SAMPLE_STEM + ".sch"));
  }
  void TearDown() override {
    RastrFile::patterns.reset();
    CalcMessagesCollector::clear();
  }

  RastrModelGOST& rm() { return *rm_; }
  RastrTable table(const std::string& name) { return (*rm_->tb)(name); }
  Value value(const std::string& table_name, const std::string& field, const std::string& selection) {
    return table(table_name).get_value_column_by_sel(field, selection);
  }

  velto::test::TempDir dir_;
  std::filesystem::path path_;
  std::unique_ptr<RastrModelGOST> rm_;
};

}  // namespace velto::rastr::test
