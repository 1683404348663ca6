/*
 * Reads the text fields of violation rows and builds the registry that leads from a violation name
 * to the functions of its row model.
 */
#include "infrastructure/table_DB/meta/breach_meta.h"

#include <cmath>
#include <cstdint>

namespace velto {
namespace breach_meta_detail {

std::optional<std::string> text(const MappingView& data, std::string_view column, bool decimal_key) {
  const Value value = data.get(column);
  if (is_empty(value)) return std::nullopt;
  if (decimal_key) {
    // Whole reals lose their fraction: 15.0 gives "15", while 2.5 falls through to as_text. The
    // bound of 1e15 is tested first and keeps the cast within the range of int64; an infinity
    // fails it as well.
    if (const auto* real = std::get_if<double>(&value); real && std::fabs(*real) < 1e15 && std::trunc(*real) == *real)
      return std::to_string(static_cast<std::int64_t>(*real));
  }
  return as_text(value);
}

}  // namespace breach_meta_detail

namespace {

template <class M>
BreachMetaClass meta_class() {
  return BreachMetaClass{
      M::breach_id,
      [](const MappingView& data) -> std::unique_ptr<BaseBreachMeta> {
        return std::make_unique<M>(M::from_mapping(data));
      },
      &M::captions};
}

template <class... M>
BreachMetaRegistry make_meta_registry() {
  // The comma fold adds the models from left to right, in the order of the template arguments.
  BreachMetaRegistry registry;
  (add_class<M>(registry, meta_class<M>()), ...);
  return registry;
}

}  // namespace

const BreachMetaRegistry& BREACH_TO_META_CLASS() {
  static const BreachMetaRegistry registry =
      make_meta_registry<HighIMeta, HighUMeta, LowUMeta, HighSectionMeta, HighSMeta, NotModeledMeta>();
  return registry;
}

}  // namespace velto
