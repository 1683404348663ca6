// Model-file names: the parts, standard names, regime and model codes, temperatures, scheme tags,
// conditions and tag edits, checked on the names engineers write.

#include <gtest/gtest.h>

#include "core/error/error.h"
#include "core/text/path_text.h"
#include "infrastructure/rastr/rastr_model_mixin/name_gost_rm.h"
#include "support/error_of.h"
#include "support/log_capture.h"

namespace velto {
namespace {

using I = std::int64_t;
using velto::test::error_of;

// A name written in the test's UTF-8 text; a narrow literal made into a path directly is not UTF-8 on Windows.
NameGostRM named(std::string_view file) { return NameGostRM(text::to_path(file)); }

// Gives the temperature as text, so that one table column can hold both numbers and words: "-5.0"
// for "минус 5°C", "0.0" when the name has none, and "tэкст" for that tag.
std::string temperature_of(const NameGostRM& nm) { return temperature_text(nm.parts.tags().get_temperature()); }

TEST(ModelName, StandardNamesAndCodes) {
  struct Case {
    const char* file;
    const char* season;
    const char* max_min;
    const char* year;
    const char* standard;
    int code_rbu;
    int code_model;
    const char* temperature;
  };
  // The model code is the last two digits of the year followed by the regime code: 2025 with code
  // 1 gives 251, 2026 with code 9 gives 269. It is 0 when either is missing. A measurement date
  // supplies season and year and becomes a tag: 20.12.23 is winter 2023, 15.06.23 summer 2023.
  // With conflicting words, "лет зим max мин" reads as winter maximum. The year 2019 is not
  // accepted, while 12023 gives 2023. Of two temperatures the first one counts.
  const Case cases[] = {
      {"Зимний максимум 2025.rg2", "зимний", "максимум", "2025", "Зимний максимум нагрузки 2025 г.", 1, 251, "0.0"},
      {"Зимний максимум 2025 (tср; минус 5°C).rg2", "зимний", "максимум", "2025",
       "Зимний максимум нагрузки 2025 г (tср; минус 5°C).", 3, 253, "-5.0"},
      {"Летний макс 2030 (tэкст).rg2", "летний", "максимум", "2030", "Летний максимум нагрузки 2030 г (tэкст).", 5,
       305, "tэкст"},
      {"Летний макс 2030 (30°C ПЭВТ).rg2", "летний", "максимум", "2030",
       "Летний максимум нагрузки 2030 г (30°C ПЭВТ).", 5, 305, "30.0"},
      {"Паводок мин 2026 (минус 5°C; R ВЛ 110 кВ А-Б).rg2", "паводок", "минимум", "2026",
       "Паводок минимум нагрузки 2026 г (минус 5°C).", 9, 269, "-5.0"},
      {"Замер 20.12.23_макс.rg2", "зимний", "максимум", "2023", "Зимний максимум нагрузки 2023 г (20.12.23).", 1,
       231, "0.0"},
      {"Замер 15.06.23_макс.rg2", "летний", "максимум", "2023", "Летний максимум нагрузки 2023 г (15.06.23).", 6,
       236, "0.0"},
      {"лет зим max мин 12023.rg2", "зимний", "максимум", "2023", "Зимний максимум нагрузки 2023 г.", 1, 231, "0.0"},
      {"Зимний макс tср.rg2", "зимний", "максимум", "", "Зимний максимум нагрузки.", 3, 0, "0.0"},
      {"лет мин.rg2", "летний", "минимум", "", "Летний минимум нагрузки.", 7, 0, "0.0"},
      {"паводок макс 2019.rg2", "паводок", "максимум", "", "Паводок максимум нагрузки.", 8, 0, "0.0"},
      {"Схема 2027 (-31,5 °C; +25°C).rg2", "", "", "2027", "2027 г (-31,5 °C; +25°C).", 0, 0, "-31.5"},
      {"Модель (+25°C).rst", "", "", "", "(+25°C).", 0, 0, "25.0"},
      {"Эквивалент.rg2", "", "", "", "Эквивалент", 0, 0, "0.0"},
      // Keywords are plain substrings: "мин" occurs in "минус".
      {"Зима 2026 (минус 5°C).rg2", "зимний", "минимум", "2026", "Зимний минимум нагрузки 2026 г (минус 5°C).", 2,
       262, "-5.0"},
  };
  for (const Case& c : cases) {
    const NameGostRM nm = named(c.file);
    // The checks below carry no message of their own; the trace adds the file name to a failure.
    SCOPED_TRACE(c.file);
    EXPECT_EQ(nm.parts.season().value, c.season);
    EXPECT_EQ(nm.parts.max_min().value, c.max_min);
    EXPECT_EQ(nm.parts.years().value, c.year);
    EXPECT_EQ(nm.name_standard, c.standard);
    EXPECT_EQ(static_cast<int>(nm.code_rbu), c.code_rbu);
    // The two flags split the regime codes at 5 and 6, and both are false for code 0, when no
    // regime was recognised.
    EXPECT_EQ(nm.gost_abv, c.code_rbu >= 1 && c.code_rbu <= 5);
    EXPECT_EQ(nm.gost_gd, c.code_rbu >= 6);
    EXPECT_EQ(nm.code_model, c.code_model);
    EXPECT_EQ(nm.to_string(), std::to_string(c.code_model));
    EXPECT_EQ(temperature_of(nm), c.temperature);
  }
}

TEST(ModelName, PartsAndRecord) {
  const NameGostRM nm = named("/data/rm/Зимний максимум 2025.rg2");
  // The record accessor gives the year as an integer, while parts.years().value above holds it as
  // text.
  EXPECT_EQ(nm.years(), Value{I{2025}});
  EXPECT_EQ(nm.season(), Value{std::string("зимний")});
  EXPECT_EQ(nm.tags(), Value{std::string()});
  EXPECT_EQ(nm.season_max_min, "Зимний максимум нагрузки.");
  EXPECT_EQ(nm.get_basename(false), "Зимний максимум 2025");

  const NameGostRM tagged = named("/data/rm/Паводок мин 2026 (минус 5°C; R ВЛ 110 кВ А-Б).rg2");
  const ModelMeta meta = tagged.get_info();
  EXPECT_EQ(meta.file, "Паводок мин 2026 (минус 5°C; R ВЛ 110 кВ А-Б)");
  EXPECT_EQ(meta.file_extension, "Паводок мин 2026 (минус 5°C; R ВЛ 110 кВ А-Б).rg2");
  EXPECT_EQ(meta.dir, "/data/rm");
  EXPECT_EQ(meta.season, "паводок");
  EXPECT_EQ(meta.max_min, "минимум");
  EXPECT_EQ(meta.season_max_min, "Паводок минимум нагрузки.");
  EXPECT_EQ(meta.year, "2026");
  // The full tag text keeps the scheme tag "R ВЛ 110 кВ А-Б", but name_model and get_dict_tags
  // leave it out, so they show the temperature alone.
  EXPECT_EQ(meta.tags, "минус 5°C; R ВЛ 110 кВ А-Б");  // hidden tags included
  EXPECT_EQ(meta.code_model, "269");
  EXPECT_EQ(meta.code_rbu, 9);
  EXPECT_EQ(meta.name_model, "Паводок минимум нагрузки 2026 г (минус 5°C).");
  EXPECT_EQ(tagged.parts.tags().get_dict_tags(),
            (std::vector<std::pair<std::string, std::string>>{{"Теги 1", "минус 5°C"}}));

  const NameGostRM plain = named("Эквивалент.rg2");
  // A missing model code is an empty string in the record, whereas to_string gives "0" for the
  // same name.
  EXPECT_EQ(plain.get_info().code_model, "");
  EXPECT_EQ(plain.get_info().code_rbu, 0);

  EXPECT_EQ(error_of<ValueError>([] { named(""); }), "Не указан путь к файлу РМ.");
}

TEST(ModelName, SchemeTags) {
  struct Case {
    const char* tags;
    TypeSRS type;
    const char* text;
  };
  // The type follows from which prefixes occur together. The blank belongs to the prefix, which
  // keeps "R2 C" from being read as an "R " tag. The text form lists the prefixes found, not the
  // elements after them.
  for (const Case& c : {Case{"", TypeSRS::NORMAL_SCHEME, "[]"},
                        Case{"D A", TypeSRS::DISABLE, "['D ']"},
                        Case{"R B", TypeSRS::REPAIR, "['R ']"},
                        Case{"D A; R B", TypeSRS::REPAIR_DISABLE, "['D ', 'R ']"},
                        Case{"R B; R2 C", TypeSRS::DOUBLE_REPAIR, "['R ', 'R2 ']"},
                        Case{"D A; R B; R2 C", TypeSRS::DOUBLE_REPAIR_DISABLE, "['D ', 'R ', 'R2 ']"}}) {
    const NameGostRM nm = named(std::string("Зимний максимум 2025 (") + c.tags + ").rg2");
    EXPECT_EQ(nm.scheme_tags().type_srs(), c.type) << c.tags;
    EXPECT_EQ(nm.scheme_tags().to_string(), c.text) << c.tags;
  }
  const NameGostRM nm = named("Зимний максимум 2025 (tср; D 15,20; R Узел 7 ).rg2");
  // Tags are split at semicolons, so the comma in "15,20" stays inside one element. The prefix and
  // the outer blanks are removed: "R Узел 7 " gives "Узел 7".
  EXPECT_EQ(nm.scheme_tags().get_elements_comb(),
            (std::vector<std::pair<KeyNameElementComb, std::string>>{{KeyNameElementComb::DISABLE, "15,20"},
                                                                    {KeyNameElementComb::REPAIR, "Узел 7"}}));
  EXPECT_EQ(nm.name_standard, "Зимний максимум нагрузки 2025 г (tср).");
  // Only scheme tags: the tag part still counts and shows as "()".
  EXPECT_EQ(named("Зимний максимум 2025 (D 1).rg2").name_standard, "Зимний максимум нагрузки 2025 г ().");

  // A second repair needs a first one, and a prefix may occur once per name; both rules are
  // enforced while the name is parsed, so the constructor throws.
  EXPECT_EQ(error_of<ValueError>([] { named("Зимний максимум 2025 (R2 X).rg2"); }),
            "Ошибка в тегах: [R2 ] используется при наличии [R ]");
  EXPECT_EQ(error_of<ValueError>([] { named("Зимний максимум 2025 (D A; D B).rg2"); }),
            "Ошибка в тегах: [D ] используется более одного раза в ['D A', 'D B']");
}

TEST(ModelName, NamesKeepTheirOwnTags) {
  const NameGostRM first = named("Замер 20.12.23_макс (R A).rg2");
  const NameGostRM second = named("Зимний максимум 2025 (tср).rg2");
  // The date found outside the brackets is added after the tags inside them. The second name is
  // parsed while the first is alive, so a tag list shared between objects would show up here.
  EXPECT_EQ(first.parts.tags().values, (std::vector<std::string>{"R A", "20.12.23"}));
  EXPECT_EQ(second.parts.tags().values, (std::vector<std::string>{"tср"}));
  EXPECT_TRUE(second.parts.tags().values_hide.empty());
  // With no scheme tag in the name the scheme tags convert to false.
  EXPECT_FALSE(second.scheme_tags());
}

TEST(ModelName, Conditions) {
  const NameGostRM winter = named("Зимний максимум 2025 (tср; минус 5°C).rg2");
  const NameGostRM summer = named("Летний минимум 2025.rg2");
  const NameGostRM no_year = named("Зимний максимум.rg2");
  struct Case {
    const NameGostRM* nm;
    NameCondition condition;
    bool passes;
  };
  // The given conditions must hold together, and blank or unknown ones are passed over. Season is
  // matched as a case-sensitive part of the word: "зим" fits "зимний", "Зим" does not. Ranges take
  // three dots or the single sign, and "2021,2023…2024" leaves 2025 out. Tags are compared without
  // their blanks, so "минус5°C" finds "минус 5°C", and one absent tag fails the condition.
  const Case cases[] = {
      {&winter, {}, true},
      {&winter, {{"season", ""}, {"years", " "}}, true},
      {&winter, {{"season", "зим"}}, true},
      {&winter, {{"season", "зимний"}}, true},
      {&winter, {{"season", "Зим"}}, false},
      {&summer, {{"season", "зим"}}, false},
      {&winter, {{"max_min", "мак"}}, true},
      {&winter, {{"max_min", "max"}}, true},
      {&summer, {{"max_min", "min"}}, true},
      {&winter, {{"years", "2024...2026"}}, true},
      {&winter, {{"years", "2021,2023…2024"}}, false},
      {&winter, {{"years", "2025"}, {"season", "лет"}}, false},
      {&no_year, {{"years", "2025"}}, false},
      {&winter, {{"tags", "tср; минус5°C"}}, true},
      {&winter, {{"tags", "tср; ПЭВТ"}}, false},
      {&winter, {{"unknown", "x"}}, true},
  };
  for (const Case& c : cases) EXPECT_EQ(c.nm->test_name(c.condition), c.passes) << c.nm->basename;

  // The length counts characters, not bytes: "ма" has two letters but takes four bytes in UTF-8,
  // and it must still be refused.
  EXPECT_EQ(error_of<ValueError>([&] { winter.test_name({{"max_min", "ма"}}); }),
            "Ошибка в условии ма, длина не должна быть меньше 3 символов.");
  // A reversed range is reported as an error; treating it as empty would silently reject every
  // model.
  EXPECT_EQ(error_of<ValueError>([&] { winter.test_name({{"years", "2026...2024"}}); }),
            "Неверный диапазон годов «2026...2024»: начало больше конца. Укажите по возрастанию, например: "
            "2023...2025");
  EXPECT_EQ(error_of<ValueError>([&] { winter.test_name({{"years", "2024-2026"}}); }),
            "Неверный формат перечня годов: «2024-2026». Перечисляйте годы через запятую, диапазон — через «...», "
            "например: 2021,2023...2025");
  // The list comes back sorted but keeps duplicates: 2025 is given once alone and once by the
  // range 2023...2025, so it appears twice.
  EXPECT_EQ(Years::str_yeas_in_list("2025, 2021,2023...2025"), (std::vector<int>{2021, 2023, 2024, 2025, 2025}));

  test::LogCapture log;
  // A name without a year fails the condition without an exception, and the log tells why.
  EXPECT_FALSE(no_year.test_name({{"years", "2025"}}));
  EXPECT_TRUE(log.contains("В условии указана проверка года ('years'='2025'), но в имени расчётной модели год не "
                           "найден — условие не выполняется."));
  EXPECT_TRUE(log.contains("Проверка условия: {'years': '2025'}"));
  EXPECT_TRUE(log.contains(" Не проходит по условию: 'years': '2025'"));
}

TEST(ModelName, TagEdits) {
  struct Case {
    const char* file;
    bool add;
    const char* tag;
    const char* result;
  };
  // Adding trims the tag, skips one already present and opens brackets if there are none. Deleting
  // takes the neighbouring "; " along, wherever the tag stands: "a; b; c" without "b" is "a; c".
  // In "a;b" the separator has no blank, so the deletion does not find the tag and the name stays
  // as it was.
  const Case cases[] = {
      {"A (a; b).rg2", true, "X", "A (a; b; X).rg2"},
      {"A.rg2", true, " X ", "A (X).rg2"},
      {"A (a; b).rg2", true, "a", "A (a; b).rg2"},
      {"A (a; b; c).rg2", false, "b", "A (a; c).rg2"},
      {"A (a; b; c).rg2", false, "c", "A (a; b).rg2"},
      {"A (a; b; c).rg2", false, "a", "A (b; c).rg2"},
      {"A (a;b).rg2", false, "a", "A (a;b).rg2"},
      // The brackets go with the last tag and the blank before them stays, as the user's own blanks do.
      {"A (X).rg2", false, "X", "A .rg2"},
      {"A(X).rg2", false, "X", "A.rg2"},
      {"A (X) .rg2", false, "X", "A  .rg2"},
      {"A (a).rg2", false, "z", "A (a).rg2"},
  };
  for (const Case& c : cases) {
    // Edits change the object, so each case starts from a freshly parsed name.
    NameGostRM nm = named(c.file);
    const std::string result = c.add ? nm.add_tag(c.tag) : nm.delete_tag(c.tag);
    EXPECT_EQ(result, c.result) << c.file << " " << c.tag;
    EXPECT_EQ(nm.new_basename, c.result);
    EXPECT_EQ(nm.get_basename(), c.result);
  }
  // Edits follow one another on the current name; the parsed parts stay as they were.
  NameGostRM nm = named("Зимний максимум 2025.rg2");
  nm.add_tag("tср");
  EXPECT_EQ(nm.add_tag("R Л-1"), "Зимний максимум 2025 (tср; R Л-1).rg2");
  EXPECT_EQ(nm.delete_tag("tср"), "Зимний максимум 2025 (R Л-1).rg2");
  // The tag list follows the edits: "tср" was added and removed again, and "R Л-1" remains.
  EXPECT_EQ(nm.parts.tags().values, (std::vector<std::string>{"R Л-1"}));
  EXPECT_EQ(nm.code_rbu, CodeRBU::WINTER_MAXIMUM_LOAD_COLD);

  NameGostRM failed = named("A (a;b).rg2");
  test::LogCapture log;
  // Parsing accepts "a;b" as two tags, but the deletion cannot cut "a" from the file name. It logs
  // this and keeps both tags in the list, so that list and name still agree.
  failed.delete_tag("a");
  EXPECT_TRUE(log.contains("Не удалось удалить тег [a] из имени файла."));
  EXPECT_EQ(failed.parts.tags().values, (std::vector<std::string>{"a", "b"}));
}

TEST(ModelName, RegimeCodeRules) {
  // The code comes from the whole text together with the season and the maximum or minimum already
  // found. The tag "tср" moves a winter regime to its MU code, and its letters may be in either
  // case, as "TСР" shows.
  EXPECT_EQ(NameGostRM::define_code_rm("Зимний макс tср", "максимум", "зимний"), CodeRBU::WINTER_MAXIMUM_LOAD_MU);
  EXPECT_EQ(NameGostRM::define_code_rm("зим мин TСР", "минимум", "зимний"), CodeRBU::WINTER_MINIMUM_LOAD_MU);
  EXPECT_EQ(NameGostRM::define_code_rm("летний tср", "максимум", "летний"), CodeRBU::SUMMER_MAXIMUM_LOAD_MEDIUM);
  // The mark "пэвт" outweighs the other arguments: even a winter minimum gets the code of the
  // extreme summer maximum.
  EXPECT_EQ(NameGostRM::define_code_rm("зима пэвт", "минимум", "зимний"), CodeRBU::SUMMER_MAXIMUM_LOAD_EXTREME);
  // A missing maximum or minimum, or a season outside the known ones, gives NOT_DEFINED and no
  // error.
  EXPECT_EQ(NameGostRM::define_code_rm("летний", "", "летний"), CodeRBU::NOT_DEFINED);
  EXPECT_EQ(NameGostRM::define_code_rm("x", "максимум", "осень"), CodeRBU::NOT_DEFINED);
}

}  // namespace
}  // namespace velto
