// A run of realistic size: 20,000 violation rows of four models over 2,000 situations of all six
// types. Collecting, grouping and writing the six scheme-type sections must stay under a second.

#include <chrono>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "domain/explanatory_notes/core/base.h"
#include "domain/explanatory_notes/notes/ur_fill/fill_paragraph_breaches/fill_paragraph_all.h"
#include "narrative_fixture.h"

namespace velto::notes {
namespace {

using test::i;
using test::r;

// The constants multiply out to the total the test asserts: 4 models x 500 situations x 10 rows =
// 20,000. write_large_run adds one section row per model and situation, 2,000 more, so a change
// here also moves the literal 20000u in the test.
class NarrativeBenchmark : public test::NarrativeDb {
 protected:
  static constexpr int kModels = 4;
  static constexpr int kCombinationsPerModel = 500;
  static constexpr int kRowsPerCombination = 10;

  static void write_large_run() {
    // Indexed with comb % 6, so situation 1 is "О" and situation 6 is "НР". With 500 situations
    // each type gets 83 or 84 of them in each model.
    const char* types[] = {"НР", "О", "Р", "РО", "РР", "РРО"};
    Rows models, combinations, actions, currents, voltages, powers, sections;
    for (int rm = 1; rm <= kModels; ++rm) {
      // Models 1 and 2 share -25 and models 3 and 4 share 25, which gives two models per
      // temperature.
      models.push_back({i(rm), Value(fmt::format("25{}", rm)), Value(fmt::format("Режим {} 2030 г.", rm)),
                        Value(std::string(rm <= 2 ? "-25" : "25"))});
      for (int comb = 1; comb <= kCombinationsPerModel; ++comb) {
        // The same situation name in every model, so the grouping has models to compare.
        combinations.push_back({i(rm), i(comb), Value(std::string(types[comb % 6])),
                                Value(fmt::format("Отключение ВЛ {}", comb))});
        // Two actions per situation; last_action is 1 for the second and 0 for the first.
        for (int action = 1; action <= 2; ++action)
          actions.push_back(
              {i(rm), i(comb), i(action), Value(fmt::format("25{}.{}.{}", rm, comb, action)), i(action == 2)});
        for (int n = 0; n < kRowsPerCombination; ++n) {
          // Rows alternate between the two actions: even n goes to action 1, odd n to action 2.
          const Value action = i(1 + n % 2);
          // Stays within 100 to 139. The model term shifts the value and the remainder wraps it,
          // so the worst model varies: for comb 5 and n 0 models 1 to 4 get 137, 139, 101 and 103.
          // When comb is divisible by 3 the models tie.
          const double load = 100 + (comb * 7 + n * 3 + rm * (comb % 3)) % 40;
          // The key leaves out the model, so the same element turns up in all four models and
          // their values can be compared.
          const Value key = Value(fmt::format("{},{}", comb, n));
          const Value name = Value(fmt::format("Элемент {}-{}", comb, n));
          // For n from 0 to 9 this gives six current rows, two voltage rows and two power rows.
          // The limits are picked so that load is also the percentage: 4 * 108 A against 400 A is
          // 108 %.
          switch (n % 4) {
            case 0:
            case 1: currents.push_back({i(rm), i(comb), action, r(4 * load), r(400), r(load), key, name}); break;
            case 2:
              // The voltage falls as load grows, from 100 down to 61 against a minimum of 100.
              voltages.push_back({i(rm), i(comb), action, r(200 - load), r(100), r(100 - load / 10), key, name});
              break;
            default: powers.push_back({i(rm), i(comb), action, r(2 * load), r(200), r(load), key, name}); break;
          }
        }
        sections.push_back({i(rm), i(comb), i(1), r(1000 + comb), r(900), Value(fmt::format("С{}", comb)),
                            Value(fmt::format("Сечение {}", comb))});
      }
    }
    ModelsDB::add_df(DataTable::from_rows({"rm_id", "Код модели", "Наименование режима", "Темп.(°C)"}, models));
    CombinationsDB::add_df(DataTable::from_rows({"rm_id", "comb_id", "Тип СРС", "Наименование СРС"}, combinations));
    ActionsDB::add_df(DataTable::from_rows({"rm_id", "comb_id", "action_id", "Номер СРС", "last_action"}, actions));
    OverloadsIDB::add_df(DataTable::from_rows(
        {"rm_id", "comb_id", "action_id", "i_max", "i_dop_r", "i_zag", "s_key", "Контролируемые элементы"}, currents));
    LowVoltagesDB::add_df(DataTable::from_rows(
        {"rm_id", "comb_id", "action_id", "vras", "umin", "otv_min", "s_key", "Контролируемые элементы"}, voltages));
    OverloadsSDB::add_df(DataTable::from_rows(
        {"rm_id", "comb_id", "action_id", "s", "s_ddn", "s_zag", "s_key", "Контролируемые элементы"}, powers));
    OverloadsSectionDB::add_df(DataTable::from_rows(
        {"rm_id", "comb_id", "action_id", "psech", "pmax", "s_key", "Контролируемые элементы"}, sections));
  }
};

TEST_F(NarrativeBenchmark, SixSectionsOfALargeRunInUnderASecond) {
  write_large_run();
  // The managers are read here, before the clock starts, so loading from the database is not part
  // of the measured time.
  std::vector<std::pair<std::string, test::TypeManagers>> by_type;
  for (const char* type_srs : {"НР", "О", "Р", "РО", "РР", "РРО"})
    by_type.emplace_back(type_srs, managers_of(type_srs));

  // Counts the rows after the split by type. A row lost or put under two types would change the
  // sum, and the timing below would then be for a different amount of work.
  std::size_t rows = 0;
  for (const auto& [type_srs, managers] : by_type)
    for (const auto& [kind, manager] : managers.breaches->_managers_by_id())
      for (const auto& group : manager->meta_dict()) rows += group.rows.size();
  ASSERT_EQ(rows, 20000u + kModels * kCombinationsPerModel);

  // steady_clock is monotonic, so a change of the system time during the run cannot distort the
  // result.
  const auto start = std::chrono::steady_clock::now();
  std::size_t paragraphs = 0;
  for (const auto& [type_srs, managers] : by_type) {
    SectionBase section;
    FillForAllBreach(managers.info, managers.breaches, {.create_drawings = false}).fill_paragraph(section, type_srs);
    paragraphs += section.paragraphs.size();
  }
  const auto elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // Puts the time into the test report even when the limit holds, so a slow drift can be seen
  // before it fails.
  RecordProperty("seconds", std::to_string(elapsed));
  // Guards against a fast run that wrote next to nothing.
  EXPECT_GT(paragraphs, 2000u);
  EXPECT_LT(elapsed, 1.0) << paragraphs << " paragraphs";
}

}  // namespace
}  // namespace velto::notes
