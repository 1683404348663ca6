/*
 * Checks the row models that turn a stored row, a mapping from column title to value, into typed
 * fields and back. Reading with from_mapping fills defaults, converts between numbers and text,
 * and throws ValueError on text that is not a number. Writing with to_mapping puts certain fields
 * in every row and adds optional ones when they hold a value, in a fixed order. The violation
 * models are also reached through a registry keyed by breach id, which builds them behind a common
 * interface.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "infrastructure/table_DB/meta/breach_meta.h"
#include "infrastructure/table_DB/meta/situation_meta.h"

namespace velto {
namespace {

using I = std::int64_t;

// Copies the keys in iteration order, so comparing the result with a list checks the order of the
// columns as well as their presence.
std::vector<std::string> keys_of(const RowMapping& mapping) {
  std::vector<std::string> keys;
  for (const auto& [key, value] : mapping) keys.push_back(key);
  return keys;
}

TEST(SituationRowModels, DefaultsFromNoMapping) {
  const ActionMeta action = ActionMeta::from_mapping();
  EXPECT_FALSE(action.last);
  EXPECT_EQ(action.code_srs, "");
  const SRSChangeMeta change = SRSChangeMeta::from_mapping();
  EXPECT_EQ(change.rm_id, 0);
  EXPECT_EQ(change.comb_id, 0);
  // The default action number is 1, while the model and combination numbers default to 0.
  EXPECT_EQ(change.action_id, 1);
  EXPECT_EQ(change.element_role, "");
  // A column that is present but holds an empty value reads like a missing one: "АО" feeds the
  // disable field, which stays unset.
  const CombinationMeta combination = CombinationMeta::from_mapping(RowMapping{{"АО", Value()}});
  EXPECT_EQ(combination.count_disable, 0);
  EXPECT_EQ(combination.disable, std::nullopt);
}

TEST(SituationRowModels, ConversionsFromStoredValues) {
  // The same column may arrive with another number type than the field has: the double 2.0 becomes
  // the count 2 and the integer 5 becomes the name "5". The "Нужно строить" value is kept as it
  // came, without conversion.
  const RowMapping combination_row{{"comb_id", I{4}}, {"Кол. откл. эл.", 2.0}, {"Наименование СРС", I{5}},
                                   {"Нужно строить", I{1}}, {"Ремонт", std::string("Л-2")}};
  const CombinationMeta combination = CombinationMeta::from_mapping(combination_row);
  EXPECT_EQ(combination.count_disable, 2);
  EXPECT_EQ(combination.name_srs, "5");
  EXPECT_EQ(combination.need_build, Value(I{1}));
  EXPECT_EQ(combination.repair, "Л-2");
  EXPECT_EQ(CombinationMeta::from_mapping(RowMapping{{"Кол. откл. эл.", std::string()}}).count_disable, 0);
  // Blank text reads as zero, but text that is not a number throws instead of silently becoming
  // zero.
  EXPECT_THROW(CombinationMeta::from_mapping(RowMapping{{"Кол. откл. эл.", std::string("abc")}}), ValueError);

  // The flag may come back as an integer or as a boolean, and both forms must be understood.
  EXPECT_TRUE(ActionMeta::from_mapping(RowMapping{{"last_action", I{1}}}).last);
  EXPECT_TRUE(ActionMeta::from_mapping(RowMapping{{"last_action", true}}).last);
  EXPECT_FALSE(ActionMeta::from_mapping(RowMapping{{"last_action", I{0}}}).last);

  const ModelMeta cold = ModelMeta::from_mapping(RowMapping{{"Темп.(°C)", I{-5}}, {"Год", I{2025}}, {"Код РБУ", 3.0}});
  EXPECT_EQ(cold.temperature, "-5");
  EXPECT_EQ(cold.year, "2025");
  EXPECT_EQ(cold.code_rbu, 3);
  // An empty value and a NaN both count as absent, so the temperature does not become the text of
  // a NaN.
  const ModelMeta plain = ModelMeta::from_mapping(RowMapping{{"Код РБУ", Value()}, {"Темп.(°C)", std::nan("")}});
  EXPECT_EQ(plain.temperature, std::nullopt);
  EXPECT_EQ(plain.code_rbu, std::nullopt);
  EXPECT_THROW(SRSChangeMeta::from_mapping(RowMapping{{"rm_id", std::string("abc")}}), ValueError);
}

TEST(SituationRowModels, ToMappingWritesAlwaysWrittenFieldsFirstAndOptionalOnesWithAValue) {
  ModelMeta model;
  model.file = "2025 зим макс";
  // Setting just the file name still yields nine keys: these columns are written even when their
  // fields were not filled in.
  EXPECT_EQ(keys_of(model.to_mapping()), (std::vector<std::string>{"Имя файла", "Имя файла c расширением", "Папка",
                                                                   "Сезон", "Макс/мин", "РБУ", "Год", "Теги",
                                                                   "Код модели"}));
  model.name_model = "Зимний максимум";
  model.temperature = "-5";
  EXPECT_EQ(keys_of(model.to_mapping()).back(), "Наименование режима");
  // The nine fixed keys take positions 0 to 8, so the first optional one lands at 9. The unset
  // "Код РБУ" is skipped, and the mode name follows as the last key.
  EXPECT_EQ(keys_of(model.to_mapping())[9], "Темп.(°C)");

  CombinationMeta combination;
  combination.key_repair = "1,2";
  // Five fixed keys come first, then the single optional one that was set; the unset repair and
  // disable fields leave no key behind.
  EXPECT_EQ(keys_of(combination.to_mapping()),
            (std::vector<std::string>{"Кол. откл. эл.", "Наименование СРС", "Наименование СРС без()", "Тип СРС",
                                      "Нужно строить", "Ключ рем.1"}));
  ActionMeta action;
  action.last = true;
  EXPECT_EQ(action.to_mapping(), (RowMapping{{"Номер СРС", std::string()}, {"last_action", true}}));

  SRSChangeMeta change;
  change.element_index = 3;
  EXPECT_EQ(keys_of(change.to_mapping()),
            (std::vector<std::string>{"rm_id", "comb_id", "action_id", "Роль элемента", "Таблица", "Ключ",
                                      "Наименование элемента", "Информация о схеме", "Индекс"}));
  // The whole row round-trips.
  change.rm_id = 2;
  change.current_scheme = "[\"a\"]";
  // Mappings are compared rather than objects, so this also covers the optional index 3 and the
  // scheme text surviving a write and a read.
  EXPECT_EQ(SRSChangeMeta::from_mapping(change.to_mapping()).to_mapping(), change.to_mapping());
}

TEST(SituationRowModels, SchemeListsAsJsonTexts) {
  using List = std::optional<std::vector<std::string>>;
  EXPECT_EQ(SRSChangeMeta::encode_list(List{{"Откл. Л-1", "b\"c"}}), "[\"Откл. Л-1\", \"b\\\"c\"]");
  // An empty list becomes "[]" while an unset one stays unset, so the two can still be told apart
  // after storage.
  EXPECT_EQ(SRSChangeMeta::encode_list(List{std::vector<std::string>{}}), "[]");
  EXPECT_EQ(SRSChangeMeta::encode_list(std::nullopt), std::nullopt);
  EXPECT_EQ(SRSChangeMeta::decode_list(std::string("[\"Ремонт\", \"x\"]")), (List{{"Ремонт", "x"}}));
  // Text that is not complete JSON, here without its closing bracket, decodes to no list instead
  // of throwing.
  EXPECT_EQ(SRSChangeMeta::decode_list(std::string("[\"a\"")), std::nullopt);
  EXPECT_EQ(SRSChangeMeta::decode_list(std::string("")), std::nullopt);
  EXPECT_EQ(SRSChangeMeta::decode_list(std::nullopt), std::nullopt);
  SRSChangeMeta change;
  change.description_actions = "[\"Включить В-1\"]";
  // The getters decode the stored text on request, so a field that was never set gives no list.
  EXPECT_EQ(change.get_description_actions_list(), (List{{"Включить В-1"}}));
  EXPECT_EQ(change.get_current_scheme_list(), std::nullopt);
  EXPECT_NE(change.to_string().find("rm_id=0"), std::string::npos);
}

TEST(ViolationRowModels, OnlyFieldsWithAValueAreWritten) {
  const HighIMeta current = HighIMeta::from_mapping(RowMapping{{"i_max", I{512}}, {"s_key", std::string("1,2")},
                                                               {"rm_id", I{1}}});
  // The integer 512 is held as a double and written back as 512.0. The rm_id is not a field of
  // this model, so it is ignored on reading and absent on writing.
  EXPECT_EQ(current.to_mapping(), (RowMapping{{"i_max", 512.0}, {"s_key", std::string("1,2")}}));
  EXPECT_EQ(current.get_breach_id(), "HIGH_I");
  EXPECT_THROW(HighIMeta::from_mapping(RowMapping{{"i_zag", std::string("abc")}}), ValueError);
  EXPECT_TRUE(NotModeledMeta::from_mapping().to_mapping().empty());
}

TEST(ViolationRowModels, NodeNumbersAsKeysBecomeDecimalText) {
  EXPECT_EQ(LowUMeta::from_mapping(RowMapping{{"s_key", I{1045}}}).s_key, "1045");
  // A whole number stored as a double must give "1045" and not "1045.0", or the key would not
  // equal the one made from the integer.
  EXPECT_EQ(HighUMeta::from_mapping(RowMapping{{"s_key", 1045.0}}).s_key, "1045");
  EXPECT_EQ(HighSectionMeta::from_mapping(RowMapping{{"s_key", I{7}}}).s_key, "7");
  EXPECT_EQ(NotModeledMeta::from_mapping(RowMapping{{"NOT_MODELED", I{1}}}).not_modeled, "1");
}

TEST(ViolationRowModels, CaptionsAndRegistry) {
  EXPECT_EQ(HighIMeta::i_max_desc, "Iрасч.,A");
  EXPECT_EQ(HighIMeta::i_dop_r_desc, "ДДТН, А");
  EXPECT_EQ(HighSectionMeta::name_s_pq_desc, "P + JQ, МВт + JМвар");
  // Captions are an ordered list of column name and display text, so positions matter: index 2 is
  // "dP".
  EXPECT_EQ(HighSectionMeta::captions().at(2), (std::pair<std::string_view, std::string_view>{"dP", "dP, МВт"}));
  EXPECT_EQ(NotModeledMeta::captions().front(),
            (std::pair<std::string_view, std::string_view>{"NOT_MODELED", "Режим не моделируется"}));

  std::vector<std::string> order;
  // Each entry states its id twice, as the registry key and inside the class record, and the
  // object built from an empty mapping reports it a third time. The loop checks that the three
  // agree.
  for (const auto& [breach_id, meta_class] : BREACH_TO_META_CLASS()) {
    order.push_back(breach_id);
    EXPECT_EQ(meta_class.breach_id, breach_id);
    EXPECT_EQ(meta_class.from_mapping({})->get_breach_id(), breach_id);
  }
  // This order differs from that of the registry of violation tables, where NOT_MODELED comes
  // first, so the two must not be walked in step.
  EXPECT_EQ(order, (std::vector<std::string>{"HIGH_I", "HIGH_U", "LOW_U", "HIGH_SECTION", "HIGH_S", "NOT_MODELED"}));
  const auto voltage = BREACH_TO_META_CLASS().at("LOW_U").from_mapping(RowMapping{{"vras", 98.5}});
  EXPECT_EQ(voltage->to_mapping(), (RowMapping{{"vras", 98.5}}));
}

}  // namespace
}  // namespace velto
