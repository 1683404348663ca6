/*
 * Pins the order of the module list and the lookup of modules by mark.
 */
#include "infrastructure/config/module_config.h"

#include <gtest/gtest.h>

#include <string>

#include "core/error/error.h"

namespace velto {
namespace {

TEST(ModuleConfig, AllModulesInTheirOrderByMark) {
  std::string marks;
  for (const ModuleConfig& module : ALL_MODULES) marks += std::string(module.mark) + " ";
  EXPECT_EQ(marks, "calc edit static tkz other ");
  EXPECT_EQ(ALL_MODULES.at("tkz"), TKZ);
  EXPECT_EQ(ALL_MODULES.at("static").icon_name, "module_static.png");
  EXPECT_EQ(CALC.name, "Расчет установившихся режимов");
  // Marks are case-sensitive: "calc" is known, "CALC" is not, and at() throws for an unknown mark.
  EXPECT_FALSE(ALL_MODULES.contains("CALC"));
  EXPECT_THROW(ALL_MODULES.at("main"), KeyError);
}

}  // namespace
}  // namespace velto
