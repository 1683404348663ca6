/*
 * Turns stored violation rows into typed records and back, driven by one field table per model.
 * Each model's fields() ties a stored column, a caption and a member pointer together, and the
 * BreachMeta template walks that table to read a row, to write it and to list the captions.
 * BaseBreachMeta lets callers hold a record without knowing its type, and BreachMetaClass does the
 * same for the static functions of a model, found by violation name in the registry. A member
 * missing from fields() is neither read, written nor captioned.
 */
#pragma once
// Row models of violations: one per violation table, with the display caption of every field
// (`<field>_desc`), used by the reports as column captions. Numeric fields are reals or none, the
// key and the controlled-elements text are texts or none; every field has no value by default.
// The key columns are left out: readers keep the ids beside the record.
//
// BREACH_TO_META_CLASS() takes a violation name (a KeysBreach member name) to its row model;
// with BREACH_TABLES() it gives, for each violation kind, the stored table and the row model.

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/collection/class_registry.h"
#include "infrastructure/table_DB/keys_table_db.h"
#include "infrastructure/table_DB/meta/meta_fields.h"
#include "infrastructure/table_DB/meta/row_mapping.h"

namespace velto {

// Common face of the row models for code that picks the violation kind at run time.
class BaseBreachMeta {
 public:
  // Virtual because the registry hands out models as unique_ptr<BaseBreachMeta>; deleting one
  // through a base without it would be undefined behaviour.
  virtual ~BaseBreachMeta() = default;
  // The name under which the model is registered, so a record can be led back to its
  // BreachMetaClass entry.
  virtual std::string_view get_breach_id() const = 0;
  // Every field that holds a value, in field order, keyed by its stored column.
  virtual RowMapping to_mapping() const = 0;
};

// One field of a violation row model: its stored column, its caption and its member.
template <class M>
struct BreachField {
  // Column and caption are views, not copies, so the constants behind them have to outlive the
  // field table.
  std::string_view column;
  std::string_view caption;
  // Exactly one of number and text is set, and that choice is the type of the field. from_mapping
  // tests only number and takes text otherwise, so a field with neither would use a null member
  // pointer.
  std::optional<double> M::*number = nullptr;
  std::optional<std::string> M::*text = nullptr;
  // A stored value that is not text (a node number) is taken as its decimal text.
  bool decimal_key = false;
};

namespace breach_meta_detail {
// None for an empty or absent value. With decimal_key a stored real 15.0 becomes "15"; without it
// the text is what as_text gives.
std::optional<std::string> text(const MappingView& data, std::string_view column, bool decimal_key);
}  // namespace breach_meta_detail

// M is the deriving model itself and has to offer breach_id, a static fields() and default
// construction. M is still incomplete where it names this base, so M::fields() may be used in
// member bodies, which are instantiated later, but not in the declarations of this class.
template <class M>
class BreachMeta : public BaseBreachMeta {
 public:
  // Starts from a model whose fields are all none and fills those that fields() lists, so the
  // default empty view gives a record without values. Other columns of the row, the ids among
  // them, are ignored.
  static M from_mapping(const MappingView& data = {}) {
    M meta;
    for (const auto& field : M::fields()) {
      // A stored value that is not a number ends the read with the ValueError of optional_real,
      // and no partly filled record is returned.
      if (field.number)
        meta.*field.number = meta_fields::optional_real(data, field.column);
      else
        meta.*field.text = breach_meta_detail::text(data, field.column, field.decimal_key);
    }
    return meta;
  }

  RowMapping to_mapping() const override {
    RowMapping out;
    // Valid as long as M derives from BreachMeta<M>. The cast is needed because the member
    // pointers belong to M and cannot be applied to the base.
    const M& self = static_cast<const M&>(*this);
    for (const auto& field : M::fields()) {
      // A field without a value is left out, not written as null: a HighIMeta holding only i_max =
      // 512.5 and s_key = "15" gives two pairs, "i_max" and then "s_key".
      if (field.number && self.*field.number)
        out.emplace_back(std::string(field.column), *(self.*field.number));
      else if (field.text && self.*field.text)
        out.emplace_back(std::string(field.column), *(self.*field.text));
    }
    return out;
  }

  std::string_view get_breach_id() const override { return M::breach_id; }

  // (stored column, caption) of every field, in field order.
  static std::vector<std::pair<std::string_view, std::string_view>> captions() {
    std::vector<std::pair<std::string_view, std::string_view>> out;
    // Captions do not depend on a record, so columns that to_mapping would leave out for lack of a
    // value are listed too.
    for (const auto& field : M::fields()) out.emplace_back(field.column, field.caption);
    return out;
  }

 protected:
  using Field = BreachField<M>;
  // The arguments run member, column, caption, unlike the members of BreachField. Column and
  // caption have the same type, so swapping them still compiles.
  static constexpr Field number_field(std::optional<double> M::*member, std::string_view column,
                                      std::string_view caption) {
    return Field{column, caption, member, nullptr, false};
  }
  // Set decimal_key for a column whose whole numbers must read without a fraction, such as a key
  // stored as 15.0.
  static constexpr Field text_field(std::optional<std::string> M::*member, std::string_view column,
                                    std::string_view caption, bool decimal_key = false) {
    return Field{column, caption, nullptr, member, decimal_key};
  }
};

// Captions shared by several models.
inline constexpr std::string_view kCaptionElementKey = "Ключ элемента";
// Same wording as kTitleControlledElements but a separate constant: that one names the stored
// column, this one only the caption shown, so they can be changed independently.
inline constexpr std::string_view kCaptionControlledElements = "Контролируемые элементы";

// By the captions, i_max stands against two limits: i_dop_r (ДДТН) with the percentage i_zag, and
// i_dop_r_av (АДТН) with i_zag_av. The figures are kept as read; none is computed here.
struct HighIMeta : BreachMeta<HighIMeta> {
  // Serves both as the key in the registry and as the result of get_breach_id(), so it has to
  // equal the violation name that callers look up.
  static constexpr std::string_view breach_id = "HIGH_I";
  static constexpr std::string_view i_max_desc = "Iрасч.,A";
  static constexpr std::string_view i_dop_r_desc = "ДДТН, А";
  static constexpr std::string_view i_zag_desc = "Iзагр. ддтн,%";
  static constexpr std::string_view i_dop_r_av_desc = "АДТН, А";
  static constexpr std::string_view i_zag_av_desc = "Iзагр. адтн,%";
  static constexpr std::string_view s_key_desc = kCaptionElementKey;
  static constexpr std::string_view calc_name_control_desc = kCaptionControlledElements;

  std::optional<double> i_max, i_dop_r, i_zag, i_dop_r_av, i_zag_av;
  std::optional<std::string> s_key, calc_name_control;

  // Sets the order of to_mapping() and captions(). All entries have the one type
  // BreachField<HighIMeta>, which lets std::array deduce its type and size, so adding a field
  // needs no count to be updated.
  static constexpr auto fields() {
    using K = KeyTableHighIDB;
    return std::array{number_field(&HighIMeta::i_max, K::i_max, i_max_desc),
                      number_field(&HighIMeta::i_dop_r, K::i_dop_r, i_dop_r_desc),
                      number_field(&HighIMeta::i_zag, K::i_zag, i_zag_desc),
                      number_field(&HighIMeta::i_dop_r_av, K::i_dop_r_av, i_dop_r_av_desc),
                      number_field(&HighIMeta::i_zag_av, K::i_zag_av, i_zag_av_desc),
                      text_field(&HighIMeta::s_key, K::s_key, s_key_desc, true),
                      text_field(&HighIMeta::calc_name_control, K::calc_name_control, calc_name_control_desc)};
  }
};

// Built like HighIMeta, with vras against umax and umax_av. The caption gives umax_av as 1.1 times
// umax, so 252 kV would go with 277.2 kV, but both are read from the row and nothing here checks
// one against the other.
struct HighUMeta : BreachMeta<HighUMeta> {
  static constexpr std::string_view breach_id = "HIGH_U";
  static constexpr std::string_view vras_desc = "U, кВ";
  static constexpr std::string_view umax_desc = "Uнаиб.раб., кВ";
  static constexpr std::string_view umax_av_desc = "Uнаиб.раб.*1.1, кВ";
  static constexpr std::string_view otv_max_desc = "U, % от Uнаиб.раб.";
  static constexpr std::string_view otv_max_av_desc = "U, % от Uав.доп.";
  static constexpr std::string_view s_key_desc = kCaptionElementKey;
  static constexpr std::string_view calc_name_control_desc = kCaptionControlledElements;

  std::optional<double> vras, umax, umax_av, otv_max, otv_max_av;
  std::optional<std::string> s_key, calc_name_control;

  static constexpr auto fields() {
    using K = KeyTableHighUDB;
    return std::array{number_field(&HighUMeta::vras, K::vras, vras_desc),
                      number_field(&HighUMeta::umax, K::umax, umax_desc),
                      number_field(&HighUMeta::umax_av, K::umax_av, umax_av_desc),
                      number_field(&HighUMeta::otv_max, K::otv_max, otv_max_desc),
                      number_field(&HighUMeta::otv_max_av, K::otv_max_av, otv_max_av_desc),
                      text_field(&HighUMeta::s_key, K::s_key, s_key_desc, true),
                      text_field(&HighUMeta::calc_name_control, K::calc_name_control, calc_name_control_desc)};
  }
};

// Counterpart of HighUMeta for the lower limits: vras has the same column title and caption in
// both, while umin and umin_av stand in place of umax and umax_av.
struct LowUMeta : BreachMeta<LowUMeta> {
  static constexpr std::string_view breach_id = "LOW_U";
  static constexpr std::string_view vras_desc = "U, кВ";
  static constexpr std::string_view umin_desc = "МДН, кВ";
  static constexpr std::string_view umin_av_desc = "АДН, кВ";
  static constexpr std::string_view otv_min_desc = "U, % от МДН";
  static constexpr std::string_view otv_min_av_desc = "U, % от АДН";
  static constexpr std::string_view s_key_desc = kCaptionElementKey;
  static constexpr std::string_view calc_name_control_desc = kCaptionControlledElements;

  std::optional<double> vras, umin, umin_av, otv_min, otv_min_av;
  std::optional<std::string> s_key, calc_name_control;

  static constexpr auto fields() {
    using K = KeyTableLowUDB;
    return std::array{number_field(&LowUMeta::vras, K::vras, vras_desc),
                      number_field(&LowUMeta::umin, K::umin, umin_desc),
                      number_field(&LowUMeta::umin_av, K::umin_av, umin_av_desc),
                      number_field(&LowUMeta::otv_min, K::otv_min, otv_min_desc),
                      number_field(&LowUMeta::otv_min_av, K::otv_min_av, otv_min_av_desc),
                      text_field(&LowUMeta::s_key, K::s_key, s_key_desc, true),
                      text_field(&LowUMeta::calc_name_control, K::calc_name_control, calc_name_control_desc)};
  }
};

// Has a single limit, pmax, where the current and voltage models have two, and by its caption dp
// is in megawatts, not in percent.
struct HighSectionMeta : BreachMeta<HighSectionMeta> {
  static constexpr std::string_view breach_id = "HIGH_SECTION";
  static constexpr std::string_view psech_desc = "P, МВт";
  static constexpr std::string_view pmax_desc = "МДП, МВт";
  static constexpr std::string_view dp_desc = "dP, МВт";
  static constexpr std::string_view s_key_desc = kCaptionElementKey;
  static constexpr std::string_view calc_name_control_desc = kCaptionControlledElements;
  // A caption of the reports that belongs to no stored column.
  static constexpr std::string_view name_s_pq_desc = "P + JQ, МВт + JМвар";

  std::optional<double> psech, pmax, dp;
  std::optional<std::string> s_key, calc_name_control;

  // name_s_pq_desc has no entry here, so captions() does not yield it; a report that needs it has
  // to name the constant.
  static constexpr auto fields() {
    using K = KeyTableHighSectionDB;
    return std::array{number_field(&HighSectionMeta::psech, K::psech, psech_desc),
                      number_field(&HighSectionMeta::pmax, K::pmax, pmax_desc),
                      number_field(&HighSectionMeta::dp, K::dp, dp_desc),
                      text_field(&HighSectionMeta::s_key, K::s_key, s_key_desc, true),
                      text_field(&HighSectionMeta::calc_name_control, K::calc_name_control, calc_name_control_desc)};
  }
};

// Holds three reference powers, but by the captions the percentages s_zag and s_zag_av relate to
// s_ddn and s_adn only, not to s_nom.
struct HighSMeta : BreachMeta<HighSMeta> {
  static constexpr std::string_view breach_id = "HIGH_S";
  static constexpr std::string_view s_desc = "S, МВА";
  static constexpr std::string_view s_nom_desc = "Sном, МВА";
  static constexpr std::string_view s_ddn_desc = "Sддн, МВА";
  static constexpr std::string_view s_adn_desc = "Sадн, МВА";
  static constexpr std::string_view s_zag_desc = "S, % от Sддн";
  static constexpr std::string_view s_zag_av_desc = "S, % от Sадн";
  static constexpr std::string_view s_key_desc = kCaptionElementKey;
  static constexpr std::string_view calc_name_control_desc = kCaptionControlledElements;

  std::optional<double> s, s_nom, s_ddn, s_adn, s_zag, s_zag_av;
  std::optional<std::string> s_key, calc_name_control;

  static constexpr auto fields() {
    using K = KeyTableHighSDB;
    return std::array{number_field(&HighSMeta::s, K::s, s_desc),
                      number_field(&HighSMeta::s_nom, K::s_nom, s_nom_desc),
                      number_field(&HighSMeta::s_ddn, K::s_ddn, s_ddn_desc),
                      number_field(&HighSMeta::s_adn, K::s_adn, s_adn_desc),
                      number_field(&HighSMeta::s_zag, K::s_zag, s_zag_desc),
                      number_field(&HighSMeta::s_zag_av, K::s_zag_av, s_zag_av_desc),
                      text_field(&HighSMeta::s_key, K::s_key, s_key_desc),
                      text_field(&HighSMeta::calc_name_control, K::calc_name_control, calc_name_control_desc)};
  }
};

// The one model without numeric fields and without s_key, so code working across violation kinds
// cannot count on a key being there.
struct NotModeledMeta : BreachMeta<NotModeledMeta> {
  static constexpr std::string_view breach_id = "NOT_MODELED";
  static constexpr std::string_view not_modeled_desc = "Режим не моделируется";
  static constexpr std::string_view calc_name_control_desc = kCaptionControlledElements;

  std::optional<std::string> not_modeled, calc_name_control;

  static constexpr auto fields() {
    using K = KeyTableNotModeledDB;
    return std::array{text_field(&NotModeledMeta::not_modeled, K::not_modeled, not_modeled_desc),
                      text_field(&NotModeledMeta::calc_name_control, K::calc_name_control, calc_name_control_desc)};
  }
};

// A violation row model in the registry.
struct BreachMetaClass {
  // The lookup key, taken from M::breach_id when the entry is made.
  std::string_view breach_id;
  // Reads a row into a new model that the caller owns. A plain function pointer is enough because
  // the lambda behind it captures nothing.
  std::unique_ptr<BaseBreachMeta> (*from_mapping)(const MappingView& data);
  // Needs no record, so the captions of a violation kind can be had before any row of it is read.
  std::vector<std::pair<std::string_view, std::string_view>> (*captions)();
};

VELTO_KEY_ATTRIBUTE(BreachIdKey, breach_id);
using BreachMetaRegistry = KeyedRegistry<BreachMetaClass, BreachIdKey>;

// By violation name, in the order "HIGH_I", "HIGH_U", "LOW_U", "HIGH_SECTION", "HIGH_S", "NOT_MODELED".
const BreachMetaRegistry& BREACH_TO_META_CLASS();

}  // namespace velto
