/*
 * Checks the startup validation that demands marks and categories of each panel type. Faulty types
 * are gathered first, then reported together in one message box and one exception. A modal hook
 * records the boxes, so the test can compare their texts without a user. A valid list must pass
 * with no box at all.
 */
#include "presentation/wx/wx_mixin/panel_task/panel_utilities.h"

#include <gtest/gtest.h>
#include <wx/msgdlg.h>

#include "core/error/error.h"
#include "presentation/gui_fixture.h"
#include "presentation/wx/wx_mixin/panel_task/panel_type.h"

namespace velto::gui {
namespace {

PanelType declared(std::string name, std::vector<std::string> marks, std::vector<PanelCategory> categories) {
  PanelType type;
  // This must come before name is moved from, or the class name would lose its ending.
  type.class_name = "Panel" + name;
  type.name = std::move(name);
  type.marks = std::move(marks);
  type.categories = std::move(categories);
  return type;
}

TEST(PanelUtilitiesTest, TypesWithoutMarksOrCategoriesStopTheWindowAfterOneBox) {
  test::ensure_gui();
  const PanelType whole = declared("Целая", {"calc"}, {PanelCategory::modify});
  const PanelType no_marks = declared("Без меток", {}, {PanelCategory::modify});
  PanelType nothing = declared("", {}, {});
  // With no name, the type is reported by its class name instead.
  nothing.name.reset();
  nothing.class_name = "PanelNothing";
  test::ScriptedModalHook hook;
  try {
    PanelUtilities::validate_all_panels({&whole, &no_marks, &nothing});
    FAIL() << "no error";
  } catch (const RuntimeError& error) {
    // Only the faulty types are listed, in the order given; the complete one is left out.
    EXPECT_STREQ(error.what(), "Панели без обязательных полей: ['Без меток', 'PanelNothing']");
  }
  const auto seen = hook.seen();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].caption, "Ошибка конфигурации панелей");
  EXPECT_EQ(seen[0].message,
            "Обнаружены панели без обязательных полей marks и/или categories:\n\n"
            "  - Без меток: отсутствуют marks\n"
            "  - PanelNothing: отсутствуют marks, categories\n"
            "\nВсе панели для рабочей области должны иметь оба поля: marks и categories.");

  // A second hook starts with an empty record, apart from the box seen above.
  test::ScriptedModalHook quiet;
  EXPECT_NO_THROW(PanelUtilities::validate_all_panels({&whole}));
  EXPECT_TRUE(quiet.seen().empty());
}

}  // namespace
}  // namespace velto::gui
