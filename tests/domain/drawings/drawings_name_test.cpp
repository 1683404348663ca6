// Figure captions from drawing-name patterns.

#include <gtest/gtest.h>

#include "core/error/error.h"
#include "domain/drawings/drawings_name.h"
#include "support/error_of.h"

namespace velto::drawings {
namespace {

using test::error_of;

// Checks that a pattern such as "[Рисунок Б.][1] - [] ... []" turns into numbered captions, that
// each request for a caption takes the next number, and that a malformed pattern raises ValueError
// quoting the faulty part.
TEST(DrawingsName, CaptionsOfModelsAndSituations) {
  DrawingsNameEdit empty_tags("[Рисунок Б.][1] - [] ... []");
  EXPECT_EQ(empty_tags.get_name_drawing("2025 зима макс"), "Рисунок Б.1 - 2025 зима макс. ");
  EXPECT_EQ(empty_tags.get_name_drawing("Откл. ВЛ."), "Рисунок Б.2 - Откл. ВЛ. ");
  EXPECT_EQ(empty_tags.get_name_drawing(""), "Рисунок Б.3 - . ");
  // Reading the number for the column repeats the last one issued and does not take a new one.
  EXPECT_EQ(empty_tags.get_num_drawing_for_column(), "Б.3");
  EXPECT_EQ(empty_tags.num_drawing_base_app, "Б.");

  DrawingsNameCalc calc;
  // The step, here 3, becomes the last part of the number. The part before it advances with each
  // caption, so the next call gives Б.1.2.
  EXPECT_EQ(calc.get_name_drawing(3, "2511.2.3", "2025 зима макс Откл. ВЛ 110 кВ А-Б"),
            "Рисунок Б.1.1.3 - Номер СРС 2511.2.3. Вариант 1. 2025 зима макс Откл. ВЛ 110 кВ А-Б. Южный энергорайон.");
  EXPECT_EQ(calc.get_num_drawing_for_column(), "Б.1.1.3");
  EXPECT_EQ(calc.get_name_drawing(std::nullopt, "", "x").rfind("Рисунок Б.1.2.1 - Вариант 1. x. ", 0), 0u)
      << "no step gives .1, and no code no SRS part";
  EXPECT_EQ(calc.get_srs(""), "");
  // A pattern without the SRS wording yields no SRS text, even for a code that is not empty.
  DrawingsNameCalc without_marker("[Рисунок Б.1.][1] - [Вариант 1] ... []");
  EXPECT_EQ(without_marker.get_srs("2511.2.3"), "");

  DrawingsNameEdit short_base("[Рис.][5] - [a] ... [b]");
  EXPECT_TRUE(short_base.num_drawing_base_app.empty());
  // The new start replaces the 5 of the pattern and is itself the first number used: 8, then 9.
  short_base.set_start_number(8);
  EXPECT_EQ(short_base.get_name_drawing("м"), "Рис.8 - a. м. b.");
  EXPECT_EQ(short_base.get_name_drawing("м").rfind("Рис.9 - ", 0), 0u);
}

TEST(DrawingsName, MalformedPatterns) {
  EXPECT_EQ(error_of<ValueError>([] { DrawingsNameEdit("[Рисунок Б.][1] [a] [b]"); }),
            "Ошибка формата [Рисунок Б.][1] [a] [b]: отсутствует разделитель \" - \"");
  EXPECT_EQ(error_of<ValueError>([] { DrawingsNameEdit("[Рисунок Б.][1] - [a] ... [b] [c]"); }),
            "Ошибка формата [a] ... [b] [c]: неверное количество квадратных скобок");
  EXPECT_EQ(error_of<ValueError>([] { DrawingsNameEdit("[Рисунок Б.][x] - [] ... []"); }),
            "Неверно указан номер рисунка: x");
}

}  // namespace
}  // namespace velto::drawings
