// VARIANT and SAFEARRAY conversions of the COM bridge, on the real OLE automation library.

#include <gtest/gtest.h>

#include <windows.h>
#include <oleauto.h>

#include "core/office/com/variant_conversion.h"

namespace velto {
namespace {

struct Variant {
  VARIANT v;
  explicit Variant(const AutomationValue& value) : v(to_variant(value)) {}
  ~Variant() { VariantClear(&v); }
};

AutomationValue row(std::vector<AutomationValue> cells) { return make_automation_array(std::move(cells)); }

// Arrays compare by their items, not by the pointers that hold them.
bool same(const AutomationValue& a, const AutomationValue& b) {
  const auto* x = std::get_if<std::shared_ptr<const AutomationArray>>(&a);
  const auto* y = std::get_if<std::shared_ptr<const AutomationArray>>(&b);
  if (!x || !y) return a == b;
  if ((*x)->items.size() != (*y)->items.size()) return false;
  for (std::size_t i = 0; i < (*x)->items.size(); ++i)
    if (!same((*x)->items[i], (*y)->items[i])) return false;
  return true;
}

TEST(WindowsVariant, RowsGoOutAsOneTwoDimensionalArrayRowsFirst) {
  const AutomationValue rows =
      make_automation_array({row({std::int64_t{15}, std::string("ПС Южная"), 1.5}),
                             row({std::int64_t{16}, std::string("ТЭЦ"), true})});
  Variant out(rows);
  ASSERT_EQ(out.v.vt, VT_ARRAY | VT_VARIANT);
  ASSERT_EQ(SafeArrayGetDim(out.v.parray), 2u);
  LONG upper = 0;
  SafeArrayGetUBound(out.v.parray, 1, &upper);
  EXPECT_EQ(upper, 1);  // dimension 1: two rows
  SafeArrayGetUBound(out.v.parray, 2, &upper);
  EXPECT_EQ(upper, 2);  // dimension 2: three columns
  // The first dimension runs fastest in the data.
  VARIANT* data = nullptr;
  ASSERT_TRUE(SUCCEEDED(SafeArrayAccessData(out.v.parray, reinterpret_cast<void**>(&data))));
  EXPECT_EQ(data[0].vt, VT_I4);
  EXPECT_EQ(data[0].lVal, 15);
  EXPECT_EQ(data[1].lVal, 16);
  EXPECT_EQ(data[2].vt, VT_BSTR);
  EXPECT_EQ(data[5].vt, VT_BOOL);
  SafeArrayUnaccessData(out.v.parray);
  // The library's own indexing agrees: (row 1, column 2) is the second row's last value.
  LONG at[2] = {1, 2};
  VARIANT cell;
  VariantInit(&cell);
  ASSERT_TRUE(SUCCEEDED(SafeArrayGetElement(out.v.parray, at, &cell)));
  EXPECT_EQ(cell.vt, VT_BOOL);
  VariantClear(&cell);

  EXPECT_TRUE(same(from_variant(out.v), rows));
}

TEST(WindowsVariant, ValuesOfEveryKindComeBack) {
  const AutomationValue values[] = {AutomationValue{}, true, std::int64_t{-7}, std::int64_t{5'000'000'000}, 2.75,
                                    std::string("Не найдена таблица graph_node")};
  for (const auto& value : values) {
    Variant out(value);
    const AutomationValue back = from_variant(out.v);
    if (std::holds_alternative<std::monostate>(value)) {
      EXPECT_EQ(out.v.vt, VT_ERROR);  // an omitted argument
    } else if (value == AutomationValue{std::int64_t{5'000'000'000}}) {
      EXPECT_EQ(back, AutomationValue{5'000'000'000.0});  // beyond 32 bits it travels as a double
    } else {
      EXPECT_EQ(back, value);
    }
  }
}

TEST(WindowsVariant, TypedAndReferencedArraysAreRead) {
  SAFEARRAYBOUND bound{3, 1};  // lower bound 1, as Basic arrays have it
  SAFEARRAY* numbers = SafeArrayCreate(VT_R8, 1, &bound);
  double* data = nullptr;
  SafeArrayAccessData(numbers, reinterpret_cast<void**>(&data));
  data[0] = 1.0;
  data[1] = -2.5;
  data[2] = 0.0;
  SafeArrayUnaccessData(numbers);
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_ARRAY | VT_R8;
  v.parray = numbers;
  const AutomationValue expected = make_automation_array({1.0, -2.5, 0.0});
  EXPECT_TRUE(same(from_variant(v), expected));

  VARIANT by_reference;
  VariantInit(&by_reference);
  by_reference.vt = VT_BYREF | VT_ARRAY | VT_R8;
  by_reference.pparray = &numbers;
  EXPECT_TRUE(same(from_variant(by_reference), expected));
  VariantClear(&v);

  // A ragged array stays one-dimensional, its rows nested.
  const AutomationValue ragged = make_automation_array({row({std::int64_t{1}}), row({std::int64_t{2}, std::int64_t{3}})});
  Variant out(ragged);
  EXPECT_EQ(SafeArrayGetDim(out.v.parray), 1u);
  EXPECT_TRUE(same(from_variant(out.v), ragged));
}

}  // namespace
}  // namespace velto
