/*
 * Checks the paragraphs that list regimes whose calculation does not converge. Metadata, read from
 * a sample database or built in memory, goes to the filler, which appends items to a section; the
 * section is then dumped as one line per item, so text, order and formatting flags are compared
 * together. The normal scheme gives one flat list of models, while disturbances and repairs give
 * an introduction followed by headings with their own lists.
 */
#include "domain/explanatory_notes/notes/ur_fill/fill_paragraph_for_breath.h"

#include <gtest/gtest.h>

#include "domain/explanatory_notes/core/base.h"
#include "fill_paragraph_breaches/narrative_fixture.h"
#include "fill_paragraph_breaches/paragraph_dump.h"

namespace velto::notes {
namespace {

using Lines = std::vector<std::string>;

class NotModeled : public test::NarrativeDb {
 protected:
  // Starts from an empty section on each call, so the dump holds only what the filler wrote for
  // this type.
  static Lines fill(const test::TypeManagers& managers, const std::string& type_srs) {
    SectionBase section;
    FillForOneNotModeled(managers.info, managers.breaches).fill_paragraph(section, type_srs);
    return test::dump(section);
  }
};

TEST_F(NotModeled, ListsOfTheNormalSchemeAndOfDisturbances) {
  write_sample();
  EXPECT_EQ(fill(not_modeled_of("НР"), "НР"), (Lines{
      "Режим не существует (расчет не сходится) в следующих РМ:",
      "- летний минимум нагрузки 2030 г;",
      "- паводок 2030 г.",
  }));
  EXPECT_EQ(fill(not_modeled_of("О"), "О"), (Lines{
      "[i] Режим не существует (расчет не сходится) при следующих нормативных возмущениях.",
      "[h3 nonum indent] Отключение ВЛ 110 кВ Е - Ж:",
      "\t- зимний максимум нагрузки 2030 г;",
      "\t- зимний минимум нагрузки 2030 г.",
      "[h3 nonum indent] Отключение ВЛ 110 кВ З - И:",
      "\t- зимний максимум нагрузки 2030 г.",
  }));
  // Both repairs fail in the same two models, so they share one heading with their names joined by
  // a comma. Only the first name keeps its capital letter.
  EXPECT_EQ(fill(not_modeled_of("Р"), "Р"), (Lines{
      "[i] Режим не существует (расчет не сходится) в следующих ремонтных схемах.",
      "[h3 nonum indent] Ремонт ВЛ А, ремонт ВЛ Б:",
      "\t- зимний максимум нагрузки 2030 г;",
      "\t- зимний минимум нагрузки 2030 г.",
  }));
}

TEST(NotModeledInMemory, NamelessModelsAndRegimesOfEqualName) {
  auto info = std::make_shared<manager_info_calculate::ManagerAllInfo>();
  ModelMeta named;
  named.name_model = "Зимний максимум.";
  info->add_model_meta(1, std::make_shared<const ModelMeta>(named));
  // Has the same name as model 1, so the two must give a single line in the list.
  info->add_model_meta(2, std::make_shared<const ModelMeta>(named));
  // Has no name, so the list falls back to its id, "rm_id=7".
  info->add_model_meta(7, std::make_shared<const ModelMeta>());
  info->add_model_meta(8, std::make_shared<const ModelMeta>(named));  // no combination: contributes nothing
  auto combination = [](const char* name) {
    CombinationMeta meta;
    meta.name_srs = name;
    return std::make_shared<const CombinationMeta>(meta);
  };
  // Added in descending order on purpose: the expected list starts with the named model and goes
  // on with 7 and 9, so it does not follow insertion order.
  for (std::int64_t rm : {7, 2, 1}) info->add_combination_meta(rm, 1, combination("НР"));
  // A combination whose model row is missing still names its regime.
  info->add_combination_meta(9, 1, combination("НР"));

  SectionBase normal;
  // The filler accepts a null breach manager and works from the metadata alone; a null metadata
  // manager throws, as the last check shows.
  FillForOneNotModeled(info, nullptr).fill_paragraph(normal, "НР");
  EXPECT_EQ(test::dump(normal), (Lines{"Режим не существует (расчет не сходится) в следующих РМ:", "- зимний максимум;", "- rm_id=7;",
                                       "- rm_id=9."}));

  auto repairs = std::make_shared<manager_info_calculate::ManagerAllInfo>();
  repairs->add_model_meta(1, std::make_shared<const ModelMeta>(named));
  repairs->add_combination_meta(1, 1, combination("РЕМОНТ ВЛ В."));
  repairs->add_combination_meta(1, 2, combination("Ремонт ВЛ А"));
  // Together with the two names above it shows the sorting: the names were added as В, А, Г but
  // come out with "Отключение" first, then "РЕМОНТ", then "ремонт". Capitals sort before small
  // letters, and a name written all in capitals is not lowered.
  repairs->add_combination_meta(1, 3, combination("Отключение Ремонт Г"));
  SectionBase other;
  FillForOneNotModeled(repairs, nullptr).fill_paragraph(other, "Р");
  EXPECT_EQ(test::dump(other)[1], "[h3 nonum indent] Отключение Ремонт Г, РЕМОНТ ВЛ В, ремонт ВЛ А:");
  EXPECT_THROW(FillForOneNotModeled(nullptr, nullptr), std::exception);
}

}  // namespace
}  // namespace velto::notes
