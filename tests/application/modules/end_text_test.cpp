/*
 * Checks how compose_end_text joins the clock text, the file count, a summary that brings its own
 * newline, and a closing sentence present only when file names are given.
 */
#include "application/modules/end_text.h"

#include <gtest/gtest.h>

namespace velto {
namespace {

TEST(EndText, ClockFilesSummaryAndProcessesWithoutEnd) {
  EXPECT_EQ(compose_end_text("Затрачено 2 мин 5 сек.", 3, "", {}), "Затрачено 2 мин 5 сек. (расчетных файлов: 3).");
  EXPECT_EQ(
      compose_end_text("Затрачено 1 сек.", 2, "\nФильтр прошли: 4 комбинаций, не прошли: 1", {"1_a.rg2", "2_b.rg2"}),
      "Затрачено 1 сек. (расчетных файлов: 2).\nФильтр прошли: 4 комбинаций, не прошли: 1\n"
      "Не удалось зафиксировать ошибки в файлах: 1_a.rg2, 2_b.rg2.");
}

}  // namespace
}  // namespace velto
