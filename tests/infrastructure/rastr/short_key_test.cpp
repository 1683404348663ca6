// Short keys: recognition into table and selection, key and assignment lists, number forms.

#include <gtest/gtest.h>

#include "core/error/error.h"
#include "support/error_of.h"
#include "infrastructure/rastr/short_key.h"

namespace velto::rastr {
namespace {

using I = std::int64_t;
using velto::test::error_of;

TEST(ShortKey, RecognisedKeys) {
  struct Case {
    const char* key;
    const char* table;
    const char* selection;
  };
  // Bare numbers mean a node, and two or three mean a branch, split by comma or dot, with np=0
  // when left out. A known identifier picks its table by itself, and g is rewritten to Num. The
  // form table.field=value keeps whatever follows the dot, including an "or" of two conditions,
  // but loses its spaces. A table name alone gives an empty selection, that is, all its rows.
  for (const Case& c : {Case{"15", "node", "ny=15"},
                        Case{"15,20", "vetv", "ip=15&iq=20&np=0"},
                        Case{"15.20", "vetv", "ip=15&iq=20&np=0"},
                        Case{"15,20,1", "vetv", "ip=15&iq=20&np=1"},
                        Case{"ny=11", "node", "ny=11"},
                        Case{"g=5", "Generator", "Num=5"},
                        Case{"Num=5", "Generator", "Num=5"},
                        Case{"na=2", "area", "na=2"},
                        Case{"npa=1", "area2", "npa=1"},
                        Case{"no=1", "darea", "no=1"},
                        Case{"nga=2", "ngroup", "nga=2"},
                        Case{"ns=2", "sechen", "ns=2"},
                        Case{"node.na=11", "node", "na=11"},
                        Case{"node.na=11|na=12", "node", "na=11|na=12"},
                        Case{"Load.Num=3", "Load", "Num=3"},
                        Case{"graph_node.ny=100", "graph_node", "ny=100"},
                        Case{"vetv", "vetv", ""},
                        Case{"node . na = 11", "node", "na=11"},
                        Case{"15.7", "vetv", "ip=15&iq=7&np=0"}}) {
    // The key is printed on failure, since the loop would not otherwise show which case broke.
    EXPECT_EQ(recognize_short_key(std::string(c.key)), (KeySelection{c.table, c.selection})) << c.key;
  }
  // The type decides here: the number 15.7 is cut to node 15, while the text "15.7" above is
  // branch 15,7.
  EXPECT_EQ(recognize_short_key(Value{15.7}), (KeySelection{"node", "ny=15"}));
  EXPECT_EQ(recognize_short_key(Value{I{20}}), (KeySelection{"node", "ny=20"}));
  EXPECT_EQ(recognize_short_key(Value{std::string("3,4")}), (KeySelection{"vetv", "ip=3&iq=4&np=0"}));
}

TEST(ShortKey, RefusedKeys) {
  // Hint that closes the messages for keys that have a table part or look like a name.
  const std::string general =
      "Допустимые варианты: 'ny=11', 'g=5', 'Num=7', '15', '15,20[,np]', 'table.field=value' или 'table'.";
  // sel is a field but no short identifier, so it must be written with its table; the message
  // lists the identifiers that work alone.
  EXPECT_EQ(error_of<TypeError>([] { recognize_short_key("sel=1"); }),
            "Неизвестный идентификатор короткого ключа 'sel' в 'sel=1'. Допустимые идентификаторы: Num, g, na, nga, "
            "no, npa, ns, ny. Если нужен фильтр по полю таблицы, используйте формат 'table.field=value' (например, "
            "'vetv.sel=1').");
  // A branch key has at most three numbers: ip, iq and np.
  EXPECT_EQ(error_of<TypeError>([] { recognize_short_key("1,2,3,4"); }), "Ошибка формата 1,2,3,4");
  // An empty part inside a key is an error, whereas an empty entry between semicolons in a key
  // list is skipped.
  EXPECT_EQ(error_of<TypeError>([] { recognize_short_key("15,,20"); }), "Ошибка формата 15,,20");
  EXPECT_EQ(error_of<TypeError>([] { recognize_short_key("node.vras>10.5"); }),
            "Ошибка формата ключа 'node.vras>10.5'. " + general);
  // A table name alone is not enough here, though "vetv" is accepted and graph_node.ny=100 works
  // too.
  EXPECT_EQ(error_of<TypeError>([] { recognize_short_key("graph_node"); }),
            "Ошибка формата ключа 'graph_node'. " + general);
  // An empty value is reported under the name None, with NoneType as its type.
  EXPECT_EQ(error_of<TypeError>([] { recognize_short_key(Value{}); }), "Неверный тип данных None: NoneType");
}

TEST(ShortKey, KeyLists) {
  std::vector<KeySelection> seen;
  // The callback appends to seen, so the list has to be cleared before each new run.
  auto collect = [&seen](const KeySelection& pair) { seen.push_back(pair); };
  // Semicolons part the keys and commas stay inside one, so "3,4,1" arrives as a single branch.
  // The order of the text is kept.
  unpack_keys("1; 3,4,1; Num=8; g=9", collect);
  EXPECT_EQ(seen, (std::vector<KeySelection>{{"node", "ny=1"},
                                             {"vetv", "ip=3&iq=4&np=1"},
                                             {"Generator", "Num=8"},
                                             {"Generator", "Num=9"}}));
  seen.clear();
  // The text is split first and comments are cut per entry, so "#3" drops only itself and the 4
  // after it still counts. With the empty entry skipped, 1, 2 and 4 remain.
  unpack_keys("1;;2;#3; 4 # the fourth", collect);
  EXPECT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen.back(), (KeySelection{"node", "ny=4"}));

  // A faulty key fails only when reached: the keys before it are handed out first.
  seen.clear();
  // substr counts bytes, and in UTF-8 these 20 are ten Cyrillic letters. The prefix is enough, as
  // RefusedKeys checks the full message.
  EXPECT_EQ(error_of<TypeError>([&] { unpack_keys("1;sel=1;2", collect); }).substr(0, 20),
            std::string("Неизвестный идентификатор").substr(0, 20));
  EXPECT_EQ(seen.size(), 1u);

  // Blank text is an error, not an empty list, so a forgotten key cannot pass as "nothing to do".
  EXPECT_EQ(error_of<ValueError>([&] { unpack_keys(" ", collect); }), "Строка с ключами пуста");
  // A list must be text, even though recognize_short_key takes a bare integer.
  EXPECT_EQ(error_of<TypeError>([&] { unpack_keys(Value{I{1}}, collect); }),
            "Переменная keys должна иметь строковый тип данных.");
}

TEST(ShortKey, AssignmentLists) {
  std::vector<std::pair<std::string, std::string>> seen;
  auto collect = [&seen](const std::string& field, const std::string& formula) { seen.emplace_back(field, formula); };
  // Spaces are trimmed at the ends of field and formula but kept within the formula.
  unpack_values("pn = pn * 0.8; qn = qn * 0.8", collect);
  EXPECT_EQ(seen, (decltype(seen){{"pn", "pn * 0.8"}, {"qn", "qn * 0.8"}}));
  seen.clear();
  // Only the first "=" divides an entry, so the rest of "a=b: c" belongs to the value. An empty
  // right side is still an assignment, while the empty entry between two semicolons is dropped.
  unpack_values("pmin=; pmax=;; name = a=b: c", collect);
  EXPECT_EQ(seen, (decltype(seen){{"pmin", ""}, {"pmax", ""}, {"name", "a=b: c"}}));

  EXPECT_EQ(error_of<ValueError>([&] { unpack_values("pn 10", collect); }),
            "Фрагмент назначения поля «pn 10» не распознан: нет знака «=». Ожидается формат «имя_поля=значение» для "
            "каждого фрагмента, несколько пар разделяются «;», например: pn=10.5; qn=5");
  // The field name may not be empty, though the value may.
  EXPECT_EQ(error_of<ValueError>([&] { unpack_values(" =5", collect); }),
            "Фрагмент «=5» не распознан: перед «=» должно быть имя поля таблицы. Пример: pn=10.5; qn=5");
  // The cut at 40 bytes falls inside a Cyrillic letter in UTF-8; this does no harm because both
  // sides are cut at the same byte.
  EXPECT_EQ(error_of<ValueError>([&] { unpack_values("   ", collect); }).substr(0, 40),
            std::string("Правая часть после двоеточия пуста").substr(0, 40));
  EXPECT_EQ(error_of<TypeError>([&] { unpack_values(Value{2.0}, collect); }),
            "Строка назначений полей должна быть типа str.");
}

TEST(ShortKey, NumberForms) {
  EXPECT_EQ(normalize_key_separator("1.2.3"), "1,2,3");
  // Only text is rewritten; a number comes back as it was.
  EXPECT_EQ(normalize_key_separator(Value{I{5}}), Value{I{5}});

  // Two numbers make a branch key with np filled in as 0, one number makes a plain integer.
  EXPECT_EQ(to_digits(Value{std::string("15,20")}), (DigitsKey{BranchKey{15, 20, 0}}));
  EXPECT_EQ(to_digits(Value{std::string("15")}), DigitsKey{I{15}});
  // The ny= prefix is dropped, so this equals the bare "15".
  EXPECT_EQ(to_digits(Value{std::string("ny=15")}), DigitsKey{I{15}});
  EXPECT_EQ(to_digits(Value{I{7}}), DigitsKey{I{7}});
  EXPECT_EQ(error_of<TypeError>([] { to_digits(Value{std::string("abc")}); }),
            "Неверный формат. Тип: str, значение: abc");
  // A fraction is refused here, while recognize_short_key would cut it to a node number.
  EXPECT_EQ(error_of<TypeError>([] { to_digits(Value{1.5}); }), "Неверный формат. Тип: float, значение: 1.5");

  EXPECT_EQ(vetv_to_tuple("1,2,3"), (BranchKey{1, 2, 3}));
  // A branch needs both ends, so a single number is not enough.
  EXPECT_EQ(error_of<ValueError>([] { vetv_to_tuple("1"); }), "Ошибка входных параметров 1");
  EXPECT_EQ(error_of<ValueError>([] { vetv_to_tuple("1,x"); }), "Ошибка входных параметров 1,x");
  EXPECT_EQ(error_of<TypeError>([] { vetv_to_tuple(Value{I{1}}); }), "Неверный тип данных");

  // A zero np is left out and a non-zero one is written, which makes this the reverse of to_digits
  // for "15,20".
  EXPECT_EQ(digits_to_short_key(DigitsKey{BranchKey{15, 20, 0}}), "15,20");
  EXPECT_EQ(digits_to_short_key(DigitsKey{BranchKey{15, 20, 2}}), "15,20,2");
  EXPECT_EQ(digits_to_short_key(DigitsKey{I{8}}), "8");
  EXPECT_EQ(digits_to_short_key(std::vector<I>{1, 2, 0}), "1,2");
  // A vector must spell out np: {1, 2, 0} gives "1,2", but two elements are refused rather than
  // completed with 0.
  EXPECT_EQ(error_of<ValueError>([] { digits_to_short_key(std::vector<I>{1, 2}); }), "Ошибка входных параметров (1, 2)");
}

}  // namespace
}  // namespace velto::rastr
