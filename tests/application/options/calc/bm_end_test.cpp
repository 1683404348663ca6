/*
 * Checks how section_of_title splits a panel title: a leading whole number in brackets becomes the
 * section number and is cut off, otherwise the number is 4 and the trimmed title stays whole,
 * "[2.1]" included.
 */
#include "domain/explanatory_notes/core/title_config_string.h"

#include <gtest/gtest.h>

namespace velto {
namespace {

TEST(BmEndOption, SectionNumberAndTitleFromThePanelTitle) {
  struct Case {
    const char* title;
    int number;
    const char* text;
  };
  for (const Case& c : {Case{"[3] Прогноз потребления", 3, "Прогноз потребления"},
                        Case{"Прогноз потребления", 4, "Прогноз потребления"},
                        Case{" [2.1] Прогноз потребления ", 4, "[2.1] Прогноз потребления"}}) {
    const auto [number, text] = section_of_title(c.title);
    EXPECT_EQ(number, c.number) << c.title;
    EXPECT_EQ(text, c.text) << c.title;
  }
}

}  // namespace
}  // namespace velto
