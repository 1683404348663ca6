/*
 * Checks the class registries and the small list, text and timing helpers. The empty classes below
 * differ only in their static attributes, from which add_class takes the key unless one is passed
 * in. A keyed registry refuses a repeated key, while a list registry takes the same class again.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/collection/class_registry.h"
#include "core/collection/collection_func.h"

namespace velto {
namespace {

struct TaskBase {
  static constexpr const char* name = "Базовая";
};
struct FirstTask : TaskBase {
  static constexpr const char* name = "Первая";
};
struct SecondTask : TaskBase {
  static constexpr const char* name = "Вторая";
};
// Has no name of its own, so lookup finds FirstTask's and the two classes share the key "Первая".
struct InheritsName : FirstTask {};
struct Nameless {};
struct Breach {
  static constexpr int breach_id = 7;
};

VELTO_KEY_ATTRIBUTE(BreachKey, breach_id);

using Factory = std::string (*)();
// Returns the class's name, so calling a stored entry shows which class it was registered for.
template <class T>
std::string made() {
  return T::name;
}

TEST(AddClass, KeyedRegistryByAttribute) {
  KeyedRegistry<Factory> tasks;
  add_class<FirstTask>(tasks, Factory{&made<FirstTask>});
  add_class<SecondTask>(tasks, Factory{&made<SecondTask>});
  add_class<TaskBase>(tasks, Factory{&made<TaskBase>}, "Особый ключ");
  EXPECT_EQ(tasks.keys(), (std::vector<std::string>{"Первая", "Вторая", "Особый ключ"}));
  EXPECT_EQ(tasks.at("Вторая")(), "Вторая");
  EXPECT_FALSE(tasks.contains("Третья"));
  EXPECT_THROW(tasks.at("Третья"), KeyError);

  try {
    add_class<InheritsName>(tasks, Factory{&made<InheritsName>});
    FAIL();
  } catch (const KeyError& e) {
    EXPECT_EQ(e.message(), "Класс с ключом [Первая] уже зарегистрирован в словаре");
  }
  // The refused class must leave the first entry and the size as they were.
  EXPECT_EQ(tasks.at("Первая")(), "Первая");
  EXPECT_EQ(tasks.size(), 3u);

  try {
    // The factory is FirstTask's because made<Nameless> would not compile; the missing attribute
    // itself is reported at run time.
    add_class<Nameless>(tasks, Factory{&made<FirstTask>});
    FAIL();
  } catch (const AttributeError& e) {
    EXPECT_EQ(e.message(), "Класс Nameless должен иметь атрибут [name] для регистрации в словаре");
  }

  KeyedRegistry<int, BreachKey> breaches;
  add_class<Breach>(breaches, 1);
  // The integer attribute 7 becomes the text key "7".
  EXPECT_EQ(breaches.keys(), std::vector<std::string>{"7"});
}

TEST(AddClass, ListRegistryKeepsOrderAndRepeats) {
  ListRegistry<std::string> checks;
  add_class<FirstTask>(checks, std::string("a"));
  add_class<SecondTask>(checks, std::string("b"));
  add_class<FirstTask>(checks, std::string("a"));
  EXPECT_EQ(std::vector<std::string>(checks.begin(), checks.end()), (std::vector<std::string>{"a", "b", "a"}));
}

TEST(Collections, ListHelpers) {
  const std::vector<int> list1{3, 1, 2, 3, 5};
  // The result follows list1 in order and repeats: 3, 2, 3, not the 3, 2 of the second list.
  EXPECT_EQ(from_list1_only_exists_in_list2(list1, std::vector<int>{3, 2}), (std::vector<int>{3, 2, 3}));
  EXPECT_TRUE(from_list1_only_exists_in_list2(list1, std::vector<int>{}).empty());

  const auto parts = divide_list_into_parts(std::vector<int>{1, 2, 3, 4, 5}, 2);
  EXPECT_EQ(parts, (std::vector<std::vector<int>>{{1, 2}, {3, 4}, {5}}));
  EXPECT_TRUE(divide_list_into_parts(std::vector<int>{}, 3).empty());
  EXPECT_THROW(divide_list_into_parts(list1, 0), ValueError);

  // Letter case is ignored for Cyrillic too, and one matching item is enough.
  EXPECT_TRUE(find_in_string({"РМ"}, "файл рм зима"));
  EXPECT_TRUE(find_in_string({"нет", ""}, "x"));
  EXPECT_FALSE(find_in_string({}, "x"));
  EXPECT_FALSE(find_in_string({"лето"}, "ЗИМА"));
}

TEST(Collections, TimerPrintsTheElapsedTime) {
  auto add = timer("add", [](int a, int b) { return a + b; });
  testing::internal::CaptureStdout();
  EXPECT_EQ(add(2, 3), 5);
  const std::string printed = testing::internal::GetCapturedStdout();
  ASSERT_GE(printed.size(), 15u);
  EXPECT_EQ(printed.front(), '[');
  EXPECT_EQ(printed.substr(printed.find(']')), "] add\n");
  // Eight characters stand between the decimal point and the closing bracket.
  EXPECT_EQ(printed.find(']') - printed.find('.') - 1, 8u);

  auto fails = timer("fails", [] { throw ValueError("x"); });
  testing::internal::CaptureStdout();
  EXPECT_THROW(fails(), ValueError);
  // A call that throws passes its error on and prints no time.
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

}  // namespace
}  // namespace velto
