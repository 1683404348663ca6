/*
 * Checks the text that describes the violations of one situation on a drawing. A test puts records
 * into the managers of one store under three ids, then asks for the text with the same ids and a
 * mark of the situation such as "НР" or "О". The mark decides which limit a loading is measured
 * against, and records within it are left out. Overloads come first, then voltages, and nothing to
 * tell gives an empty string.
 */
#include "domain/with_disable/breach_in_rm/breach_description_for_drawing.h"

#include <gtest/gtest.h>

#include "domain/with_disable/breach_in_rm/manager_all_breath_meta.h"
#include "infrastructure/config/user/user_settings.h"

namespace velto {
namespace {

// The loadings in percent are passed in and not computed, so they must fit the currents: 600 A of
// 500 A is 120 %, and of 630 A about 95 %. The last two arguments are optional, as a line may have
// no АДТН.
std::shared_ptr<HighIMeta> line(const char* name, std::optional<double> i_max, double i_dop_r, double i_zag,
                                std::optional<double> i_dop_r_av = {}, std::optional<double> i_zag_av = {}) {
  auto meta = std::make_shared<HighIMeta>();
  meta->calc_name_control = name;
  meta->i_max = i_max, meta->i_dop_r = i_dop_r, meta->i_zag = i_zag, meta->i_dop_r_av = i_dop_r_av,
  meta->i_zag_av = i_zag_av;
  return meta;
}

// USER is shared by the whole process. The flag is switched off so the texts do not depend on the
// user's settings, and is put back afterwards.
class DrawingDescription : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = USER.calc.show_ddtn_for_disable_types;
    USER.calc.show_ddtn_for_disable_types = false;
  }
  void TearDown() override { USER.calc.show_ddtn_for_disable_types = saved_; }
  bool saved_ = false;
  breach_in_rm::ManagerAllBreathMeta store_;
};

TEST_F(DrawingDescription, CurrentOverloadsOfOneSituation) {
  store_.manager_i.add_meta("1", line("ВЛ 110 кВ А-Б", 600, 500, 120, 630, 95), 1, 2, 1);
  // Without an АДТН the sentence stops after the ДДТН part.
  store_.manager_i.add_meta("2", line("ВЛ 110 кВ В-Г", 525, 500, 105), 1, 2, 1);
  EXPECT_EQ(build_breach_description_for_drawing(store_, 1, 2, 1, "НР"),
            "Токовая нагрузка ВЛ 110 кВ А-Б составляет 120 % (600 А) от ДДТН = 500 А, 95 % от АДТН = 630 А, "
            "ВЛ 110 кВ В-Г - 105 % (525 А) от ДДТН = 500 А.");
  // No records are stored under combination 3, so the text is empty.
  EXPECT_EQ(build_breach_description_for_drawing(store_, 1, 3, 1, "НР"), "");
}

TEST_F(DrawingDescription, LoadedBranchesWithinTheirLimitsAreNotDescribed) {
  // The store holds every loaded controlled branch; only the loading over the situation's level is told.
  store_.manager_i.add_meta("1", line("ГРЭС-1 500 - ПС Северная 500", 721, 3490, 21, 4000, 18), 1, 1, 1);
  store_.manager_i.add_meta("2", line("ВЛ 110 кВ Л-3", 630, 600, 105, 700, 90), 1, 1, 1);
  EXPECT_EQ(build_breach_description_for_drawing(store_, 1, 1, 1, "НР"),
            "Токовая нагрузка ВЛ 110 кВ Л-3 составляет 105 % (630 А) от ДДТН = 600 А, 90 % от АДТН = 700 А.");
  // After a disturbance Л-3 is within its АДТН: the situation has nothing to describe.
  EXPECT_EQ(build_breach_description_for_drawing(store_, 1, 1, 1, "О"), "");
  // Now the lightly loaded branch is alone in its situation, and the result is empty text, not a
  // sentence without elements.
  store_.manager_i.add_meta("1", line("ГРЭС-1 500 - ПС Северная 500", 721, 3490, 21, 4000, 18), 1, 2, 1);
  EXPECT_EQ(build_breach_description_for_drawing(store_, 1, 2, 1, "НР"), "");
}

TEST_F(DrawingDescription, ARecordWithoutItsValueIsLeftOut) {
  // Has a loading of 120 % but no current, so it is left out whole.
  store_.manager_i.add_meta("1", line("ВЛ 110 кВ А-Б", std::nullopt, 500, 120), 1, 1, 1);
  store_.manager_i.add_meta("2", line("ВЛ 110 кВ В-Г", 525, 500, 105), 1, 1, 1);
  auto node = std::make_shared<LowUMeta>();
  // With no control name set, the key is used in its place, with the blanks trimmed.
  node->s_key = " 15 ";
  // 98.4 kV is written as 98 kV.
  node->vras = 98.4, node->umin = 100, node->umin_av = 95;
  store_.manager_low_u.add_meta("15", node, 1, 1, 1);
  // Has a name but no voltage, and so does not reach the text.
  auto no_voltage = std::make_shared<LowUMeta>();
  no_voltage->calc_name_control = "ПС Б";
  store_.manager_low_u.add_meta("16", no_voltage, 1, 1, 1);
  EXPECT_EQ(build_breach_description_for_drawing(store_, 1, 1, 1, "НР"),
            "Токовая нагрузка ВЛ 110 кВ В-Г составляет 105 % (525 А) от ДДТН = 500 А. "
            "Напряжение 15 составляет 98 кВ при МДН 100 кВ, АДН 95 кВ.");
}

TEST_F(DrawingDescription, NotModeledAndKindsWithoutEntries) {
  auto not_modeled = std::make_shared<NotModeledMeta>();
  not_modeled->not_modeled = "1";
  store_.manager_not_modeled.add_meta("-", not_modeled, 2, 1, 1);
  // A section record adds no sentence, so only the missing regime is told.
  store_.manager_section.add_meta("12", std::make_shared<HighSectionMeta>(), 2, 1, 1);
  EXPECT_EQ(build_breach_description_for_drawing(store_, 2, 1, 1), "Режим не существует (расчет не сходится).");
}

}  // namespace
}  // namespace velto
