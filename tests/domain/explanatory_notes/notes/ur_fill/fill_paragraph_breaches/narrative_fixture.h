/*
 * Fills a work database with a small, hand-checked run and reads it back as pairs of managers for
 * one scheme type. write_sample writes the model, combination, action, violation and figure
 * tables, whose rows are tied together by rm_id, comb_id and action_id. managers_of and
 * not_modeled_of then load everything afresh and cut it down, so a test has to write its rows
 * before it calls them. Both are public and static, which lets code outside a fixture, such as a
 * note class, use them. The fixture also pins two global user settings for the length of each
 * test.
 */
#pragma once
// A work database of a small run written through the table classes: five models (two at -25 °C,
// two at 25 °C, one without temperature), situations of the types НР, О, Р and РР with violations
// of four kinds and regimes that are not modelled, and figure numbers of some situations. The
// managers are read back as the note reads them, one scheme type at a time.

#include <memory>
#include <string>
#include <utility>

#include "domain/explanatory_notes/notes/ur_fill/breach_formatters.h"
#include "domain/with_disable/manager_info_calculate/manager_all_info_and_breath.h"
#include "infrastructure/config/user/user_settings.h"
#include "infrastructure/table_DB/action_tables.h"
#include "infrastructure/table_DB/breach_tables.h"
#include "infrastructure/table_DB/combination_tables.h"
#include "infrastructure/table_DB/model_tables.h"
#include "infrastructure/table_DB/work_db_fixture.h"

namespace velto::notes::test {

// These helpers fix the stored type at the call: i(400) holds an integer and r(400) a double,
// although both are written with the same literal.
inline Value i(std::int64_t v) { return Value{v}; }
inline Value t(const char* v) { return Value{std::string(v)}; }
inline Value r(double v) { return Value{v}; }
// An empty cell, used for a missing temperature, limit or figure number.
inline const Value none{};

// Both halves belong to one scheme type and come from the same load. They are shared and const, so
// several fillers can hold them without copying or changing them.
struct TypeManagers {
  std::shared_ptr<const manager_info_calculate::ManagerAllInfo> info;
  std::shared_ptr<const breach_in_rm::ManagerAllBreathMeta> breaches;
};

class NarrativeDb : public velto::test::WorkDbTest {
 protected:
  void SetUp() override {
    // Runs before each test body, so the formatters are registered by the time a test builds its
    // first paragraph.
    register_breach_formatters();
    // USER outlives the test, so the old values are kept here and put back in TearDown. Without
    // that, tests run later in the same process would depend on the order.
    saved_srs_ = USER.calc.show_number_srs;
    saved_ddtn_ = USER.calc.show_ddtn_for_disable_types;
    // The expected texts contain situation numbers such as "251.1.1", so the setting must not
    // depend on the user's configuration.
    USER.calc.show_number_srs = true;
    USER.calc.show_ddtn_for_disable_types = false;
  }
  void TearDown() override {
    USER.calc.show_number_srs = saved_srs_;
    USER.calc.show_ddtn_for_disable_types = saved_ddtn_;
  }

  // Each of the 20 situations below gets at least one row in the violation tables, and none has
  // both a not-modelled row and another violation. A new situation without a row would not be
  // among the keys the readers take from the violations. with_numbers = false leaves out the table
  // of figure numbers.
  static void write_sample(bool with_numbers = true) {
    // The temperatures are spelled differently on purpose: "-25" and "-25,0" must fall into one
    // group, as must "25" and "25.0". The name of model 1 ends with a full stop that the written
    // text has to drop.
    ModelsDB::add_df(DataTable::from_rows(
        {"rm_id", "Код модели", "Наименование режима", "Темп.(°C)"},
        {{i(1), t("251"), t("Зимний максимум нагрузки 2030 г."), t("-25")},
         {i(2), t("252"), t("Зимний минимум нагрузки 2030 г"), t("-25,0")},
         {i(3), t("253"), t("Летний максимум нагрузки 2030 г"), t("25")},
         {i(4), t("254"), t("Летний минимум нагрузки 2030 г"), t("25.0")},
         {i(5), t("255"), t("Паводок 2030 г"), none}}));
    // (rm_id, comb_id, type, name); the О situation "А - Б" has comb_id 3 in model 5.
    const std::vector<std::tuple<std::int64_t, std::int64_t, const char*, const char*>> combinations = {
        {1, 1, "НР", "Нормальная схема"},        {3, 1, "НР", "Нормальная схема"},
        {4, 1, "НР", "Нормальная схема"},        {5, 1, "НР", "Нормальная схема"},
        {1, 2, "О", "Отключение ВЛ 220 кВ А - Б."}, {2, 2, "О", "Отключение ВЛ 220 кВ А - Б"},
        {3, 2, "О", "Отключение ВЛ 220 кВ А - Б"}, {5, 3, "О", "Отключение ВЛ 220 кВ А - Б"},
        {4, 5, "О", "Отключение ВЛ 110 кВ Г - Д"}, {3, 3, "Р", "Ремонт АТ-1 ПС В"},
        {4, 3, "Р", "Ремонт АТ-1 ПС В"},          {1, 4, "РР", "Ремонт ВЛ 1, ремонт ВЛ 2"},
        {2, 4, "РР", "Ремонт ВЛ 1, ремонт ВЛ 2"}, {1, 6, "О", "Отключение ВЛ 110 кВ Е - Ж"},
        {2, 6, "О", "Отключение ВЛ 110 кВ Е - Ж"}, {1, 7, "О", "Отключение ВЛ 110 кВ З - И"},
        {1, 8, "Р", "Ремонт ВЛ Б"},               {1, 9, "Р", "Ремонт ВЛ А"},
        {2, 8, "Р", "Ремонт ВЛ Б"},               {2, 9, "Р", "Ремонт ВЛ А"},
    };
    // comb_id has a meaning only inside its model: 3 is a "Р" situation in models 3 and 4 but an
    // "О" situation in model 5. Situations can therefore be matched across models by name, not by
    // id.
    Rows comb_rows, action_rows;
    // Indexed directly by rm_id, which starts at 1, so the first slot is a filler. A sixth model
    // needs a sixth code here, or the lookup runs past the end.
    const char* codes[] = {"", "251", "252", "253", "254", "255"};
    for (const auto& [rm, comb, type, name] : combinations) {
      comb_rows.push_back({i(rm), i(comb), t(type), t(name)});
      // Model code, situation and action joined by dots: model 5 with comb_id 3 gives "255.3.1".
      const std::string code = std::string(codes[rm]) + "." + std::to_string(comb) + ".1";
      action_rows.push_back({i(rm), i(comb), i(1), Value(code), i(1)});
    }
    // A second control step of the merged О situation in model 1.
    action_rows.push_back({i(1), i(2), i(2), t("251.2.2"), i(1)});
    CombinationsDB::add_df(DataTable::from_rows({"rm_id", "comb_id", "Тип СРС", "Наименование СРС"}, comb_rows));
    ActionsDB::add_df(DataTable::from_rows({"rm_id", "comb_id", "action_id", "Номер СРС", "last_action"}, action_rows));

    const std::vector<std::string> current_columns = {"rm_id", "comb_id", "action_id", "i_max", "i_dop_r", "i_zag",
                                                      "i_dop_r_av", "i_zag_av", "s_key", "Контролируемые элементы"};
    // The percentages are stored, not calculated here, so they must be changed together with the
    // currents: 520 A is 130 % of 400 A and 104 % of 500 A. In the "Р" rows neither model is worse
    // throughout: "5,6" is higher in model 3 (112.5 against 107.5) and "7,8" in model 4 (110
    // against 105).
    OverloadsIDB::add_df(DataTable::from_rows(
        {current_columns.begin(), current_columns.end()},
        {// НР: one violation in model 1, three in natural key order in model 3.
         {i(1), i(1), i(1), r(520), r(400), r(130), r(500), r(104), t("АТ-1"), t("АТ-1 ПС А")},
         {i(3), i(1), i(1), r(500), r(400), r(125), none, none, t("АТ-10"), t("АТ-10 ПС Б")},
         {i(3), i(1), i(1), r(510), r(400), r(127.5), none, none, t("АТ-2"), t("АТ-2 ПС Б")},
         {i(3), i(1), i(1), r(505), r(400), r(126.25), none, none, t("АТ-1"), t("АТ-1 ПС Б")},
         // О А - Б: models 1 and 2 at -25 °C with model 1 worse, model 3 at 25 °C, model 5 without temperature.
         {i(1), i(2), i(1), r(700), r(500), r(140), r(600), r(116.7), t("1,2"), t("ВЛ 220 кВ В - Г")},
         {i(1), i(2), i(2), r(650), r(500), r(130), r(600), r(108.3), t("1,2"), t("ВЛ 220 кВ В - Г")},
         {i(2), i(2), i(1), r(640), r(500), r(128), r(600), r(106.7), t("1,2"), t("ВЛ 220 кВ В - Г")},
         {i(5), i(3), i(1), r(660), r(500), r(132), r(600), r(110), t("1,2"), t("ВЛ 220 кВ В - Г")},
         // Р: crossing values in models 3 and 4, both at 25 °C.
         {i(3), i(3), i(1), r(450), r(400), r(112.5), none, none, t("5,6"), t("ВЛ 110 кВ 5")},
         {i(3), i(3), i(1), r(420), r(400), r(105), none, none, t("7,8"), t("ВЛ 110 кВ 7")},
         {i(4), i(3), i(1), r(430), r(400), r(107.5), none, none, t("5,6"), t("ВЛ 110 кВ 5")},
         {i(4), i(3), i(1), r(440), r(400), r(110), none, none, t("7,8"), t("ВЛ 110 кВ 7")},
         // РР: the same element in models 1 and 2, model 2 worse.
         {i(1), i(4), i(1), r(610), r(500), r(122), none, none, t("9,10"), t("ВЛ 110 кВ 9")},
         {i(2), i(4), i(1), r(630), r(500), r(126), none, none, t("9,10"), t("ВЛ 110 кВ 9")}}));
    // The one violation of model 3 in the "О" situation "А - Б", so that situation has a different
    // kind of violation at 25 °C than at -25 °C. 260 is 118.2 % of 220 and 108.3 % of 240.
    OverloadsSDB::add_df(DataTable::from_rows(
        {"rm_id", "comb_id", "action_id", "s", "s_nom", "s_ddn", "s_adn", "s_zag", "s_zag_av", "s_key",
         "Контролируемые элементы"},
        {{i(3), i(2), i(1), r(260), r(200), r(220), r(240), r(118.2), r(108.3), t("АТ-3"), t("АТ-3 ПС Д")}}));
    // 98.4 lies under the limit of 100 but above 95, while 93.2 lies under both. The first row
    // joins the three currents of model 3 in the normal scheme, so the list there ends with a
    // voltage and not with a transformer.
    LowVoltagesDB::add_df(DataTable::from_rows(
        {"rm_id", "comb_id", "action_id", "vras", "umin", "umin_av", "otv_min", "otv_min_av", "s_key",
         "Контролируемые элементы"},
        {{i(3), i(1), i(1), r(98.4), r(100), r(95), r(98.4), r(103.6), t("17"), t("ПС 17")},
         {i(1), i(2), i(2), r(93.2), r(100), r(95), r(93.2), r(98.1), t("17"), t("ПС 17")}}));
    // The single violation of "Г - Д", a situation that exists in model 4 alone. dP is the excess:
    // 1250 - 1100 = 150.
    OverloadsSectionDB::add_df(DataTable::from_rows(
        {"rm_id", "comb_id", "action_id", "psech", "pmax", "dP", "s_key", "Контролируемые элементы"},
        {{i(4), i(5), i(1), r(1250), r(1100), r(150), t("С1"), t("Сечение 1")}}));
    // The situations cover several groupings: "Е - Ж" fails in two models and "З - И" in one.
    // Situations 8 and 9 share the same two models, and their names sort the other way round from
    // their ids.
    NotModeledDB::add_df(DataTable::from_rows(
        {"rm_id", "comb_id", "action_id", "NOT_MODELED", "Контролируемые элементы"},
        {{i(4), i(1), i(1), t("Режим не моделируется"), t("-")},
         {i(5), i(1), i(1), t("Режим не моделируется"), t("-")},
         {i(1), i(6), i(1), t("Режим не моделируется"), t("-")},
         {i(2), i(6), i(1), t("Режим не моделируется"), t("-")},
         {i(1), i(7), i(1), t("Режим не моделируется"), t("-")},
         {i(1), i(8), i(1), t("Режим не моделируется"), t("-")},
         {i(1), i(9), i(1), t("Режим не моделируется"), t("-")},
         {i(2), i(8), i(1), t("Режим не моделируется"), t("-")},
         {i(2), i(9), i(1), t("Режим не моделируется"), t("-")}}));
    // The situation 251.2.1 has two rows, К.2.1 and then К.3.1, so their order matters. Model 4
    // has a row with an empty number, and the situations of model 2 have no row at all.
    if (with_numbers)
      TableNumDrawingsDB::add_df(DataTable::from_rows(
          {"rm_id", "comb_id", "action_id", "Код модели", "Номер рисунка", "Источник"},
          {{i(1), i(1), i(1), t("251"), t("К.1.1"), t("")},
           {i(1), i(2), i(1), t("251"), t("К.2.1"), t("")},
           {i(1), i(2), i(1), t("251"), t("К.3.1"), t("ПЗ")},  // the last row of a code wins
           {i(3), i(3), i(1), t("253"), t("К.4.1"), t("")},
           {i(4), i(3), i(1), t("254"), none, t("")}}));
  }


 public:
  // The managers of one scheme type, not-modelled violations left out, as the note cuts them.
  static TypeManagers managers_of(const std::string& type_srs) {
    // The violations are loaded first because their (rm_id, comb_id) keys decide which models and
    // situations the info loads.
    breach_in_rm::ManagerAllBreathMeta all;
    all.load_from_db();
    manager_info_calculate::ManagerAllInfo info;
    info.load_from_id(all.get_usage_keys_comb_id());
    using manager_info_calculate::ManagerAllInfoAndBreath;
    // Cuts info and violations in one call, so both halves of the result are for the same type.
    auto [type_info, type_breaches] =
        ManagerAllInfoAndBreath::get_mg_info_and_all_breath_by_type_srs(info, all, type_srs, {KeysBreach::NOT_MODELED});
    return {std::make_shared<const manager_info_calculate::ManagerAllInfo>(std::move(type_info)),
            std::make_shared<const breach_in_rm::ManagerAllBreathMeta>(std::move(type_breaches))};
  }

  // The info of the pairs of one scheme type that carry a not-modelled violation, and their rows.
  static TypeManagers not_modeled_of(const std::string& type_srs) {
    breach_in_rm::ManagerAllBreathMeta all;
    all.load_from_db();
    manager_info_calculate::ManagerAllInfo info;
    info.load_from_id(all.get_usage_keys_comb_id());
    // The pairs come from the not-modelled rows alone. The info is narrowed to them first and to
    // the scheme type second, and the pairs left over then select the violations.
    const auto pairs = all.manager_not_modeled.get_usage_keys_comb_id();
    const auto narrowed = manager_info_calculate::ManagerAllInfo::create_manager_for_key(info, pairs);
    auto [type_info, type_pairs] =
        manager_info_calculate::ManagerAllInfo::create_manager_for_type_srs(narrowed, type_srs);
    // This cut goes by pair and names no kind of violation. In the sample the result still holds
    // just not-modelled rows, because those pairs have no others.
    auto breaches = breach_in_rm::ManagerAllBreathMeta::create_manager_for_key(all, type_pairs);
    return {std::make_shared<const manager_info_calculate::ManagerAllInfo>(std::move(type_info)),
            std::make_shared<const breach_in_rm::ManagerAllBreathMeta>(std::move(breaches))};
  }

 private:
  // The initial values are placeholders; SetUp overwrites both before a test body runs.
  bool saved_srs_ = true;
  bool saved_ddtn_ = false;
};

}  // namespace velto::notes::test
