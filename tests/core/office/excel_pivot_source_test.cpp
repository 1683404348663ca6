// The worksheet table under a native pivot: an existing one is taken, a new one covers the sheet's
// whole used range (Excel's own guess from A1 stops at the first blank row).

#include <gtest/gtest.h>

#include <map>

#include "core/office/excel_pivot/excel_pivot_source.h"

namespace velto {
namespace {

// A sheet, its table list, a range or a table; records the calls made on it.
class SheetPart : public AutomationObject {
 public:
  explicit SheetPart(std::string label) : label(std::move(label)) {}
  std::string label;
  std::map<std::string, AutomationValue> properties;
  std::vector<std::pair<std::string, std::vector<AutomationValue>>> calls;
  std::shared_ptr<SheetPart> made;  // what its calls give, made at the first call

  bool has_member(std::string_view name) override { return properties.contains(std::string(name)); }
  AutomationValue get(std::string_view property) override { return properties.at(std::string(property)); }
  void put(std::string_view property, const AutomationValue& value) override { properties[std::string(property)] = value; }
  AutomationValue call(std::string_view method, const std::vector<AutomationValue>& arguments) override {
    calls.emplace_back(std::string(method), arguments);
    if (!made) made = std::make_shared<SheetPart>(label + "." + std::string(method));
    return std::shared_ptr<AutomationObject>(made);
  }
};

TEST(ExcelPivotSource, ANewTableCoversTheUsedRangeAnExistingOneIsTaken) {
  auto used = std::make_shared<SheetPart>("used");
  auto tables = std::make_shared<SheetPart>("tables");
  tables->properties["Count"] = std::int64_t{0};
  SheetPart sheet("sheet");
  sheet.properties["UsedRange"] = std::shared_ptr<AutomationObject>(used);
  sheet.properties["ListObjects"] = std::shared_ptr<AutomationObject>(tables);

  const auto table = pivot_source_table(sheet, "Данные Ток");
  EXPECT_EQ(table.get(), tables->made.get());
  ASSERT_EQ(tables->calls.size(), 1u);
  EXPECT_EQ(tables->calls[0].first, "Add");
  const auto& arguments = tables->calls[0].second;
  ASSERT_EQ(arguments.size(), 2u);
  EXPECT_EQ(std::get<std::int64_t>(arguments[0]), 1);  // a range of cells
  const auto* source = std::get_if<std::shared_ptr<AutomationObject>>(&arguments[1]);
  ASSERT_NE(source, nullptr);
  EXPECT_EQ(source->get(), used.get());
  EXPECT_TRUE(sheet.calls.empty()) << "nothing selected or activated";
  EXPECT_EQ(std::get<std::string>(tables->made->properties.at("Name")), "Таблица_ДанныеТок");

  tables->calls.clear();
  tables->properties["Count"] = std::int64_t{1};
  pivot_source_table(sheet, "Данные Ток");
  ASSERT_EQ(tables->calls.size(), 1u);
  EXPECT_EQ(tables->calls[0].first, "Item");
}

}  // namespace
}  // namespace velto
