// The stored models read back and the stage phrase of their years.

#include <gtest/gtest.h>

#include "domain/with_disable/manager_info_calculate/manager_model_meta.h"
#include "infrastructure/table_DB/work_db_fixture.h"

namespace velto::manager_info_calculate {
namespace {

// Numbers the models from 1 in the order of the list, so the first year belongs to rm_id 1. The
// other fields keep their defaults.
ManagerModelMeta with_years(const std::vector<std::string>& years) {
  ManagerModelMeta manager;
  for (std::size_t i = 0; i < years.size(); ++i) {
    ModelMeta meta;
    meta.year = years[i];
    manager.add_model_meta(static_cast<std::int64_t>(i + 1), meta);
  }
  return manager;
}

TEST(ManagerModelMetaYears, StagePhrase) {
  struct Case {
    std::vector<std::string> years;
    std::string phrase;
  };
  // The cases fix how years are read and joined. A run of five digits is no year, equal years
  // collapse into the singular form, an unbroken run such as 2021, 2022, 2023 becomes a range, and
  // a gap gives a comma list. From "max 2030/2031" only the first year, 2030, is taken.
  for (const Case& c : std::vector<Case>{
           {{}, ""},
           {{"зима", "12345"}, ""},
           {{"2021"}, "на этап 2021 года"},
           {{"2021 зима", "лето 2021"}, "на этап 2021 года"},
           {{"2023", "2021", "2022"}, "на этапы 2021\u20132023 годов"},
           {{"2028", "2021"}, "на этапы 2021, 2028 годов"},
           {{"max 2030/2031", "2025"}, "на этапы 2025, 2030 годов"}}) {
    EXPECT_EQ(with_years(c.years).get_years(), c.phrase) << c.years.size();
  }
}

TEST(ManagerModelMetaYears, RepeatedKeyReplacesInPlace) {
  ManagerModelMeta manager = with_years({"2021", "2022"});
  ModelMeta later;
  later.year = "2030";
  // Key 1 is already held by the model of 2021. The new entry takes over its place at the front,
  // so the size stays two.
  manager.add_model_meta(1, later);
  ASSERT_EQ(manager.items().size(), 2u);
  EXPECT_EQ(manager.items()[0].second->year, "2030");
  EXPECT_EQ(manager.get_model_meta(7), nullptr);
  // The phrase sorts the years itself: the models are held as 2030, 2022 but are named in
  // ascending order.
  EXPECT_EQ(manager.get_years(), "на этапы 2022, 2030 годов");
}

// A suite of its own, because GoogleTest does not allow TEST and TEST_F under one suite name.
class ManagerModelMetaStored : public test::WorkDbTest {};

TEST_F(ManagerModelMetaStored, LoadAllReadsEveryModel) {
  // Model 2 is written first on purpose, so finding rm_id 1 at the front shows that the order
  // comes from the ids and not from the order of writing.
  append("Models", DataTable::from_rows({"rm_id", "Год", "Код РБУ"}, {{Value{std::int64_t{2}}, Value{"2031"}, Value{std::int64_t{1}}},
                                                                     {Value{std::int64_t{1}}, Value{"2030"}, Value{std::int64_t{1}}}}));
  ManagerModelMeta manager;
  manager.load_all();
  ASSERT_EQ(manager.items().size(), 2u);
  EXPECT_EQ(manager.items()[0].first, 1) << "in the order of the model list, not of finishing";
  EXPECT_EQ(manager.get_years(), "на этапы 2030\u20132031 годов");
}

}  // namespace
}  // namespace velto::manager_info_calculate
