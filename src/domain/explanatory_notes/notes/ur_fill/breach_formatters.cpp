/*
 * Turns one stored violation record into a Russian phrase, using the formatter that the factory
 * finds for the violation kind. A registry shared by the whole process maps each kind to a
 * function creating its formatter; register_breach_formatters fills it and get_formatter reads it,
 * both under one mutex. Until that filling has run, a lookup yields the unknown-kind formatter.
 * Each formatter with values casts the base record to its own record type, hands the numbers to
 * the contingency text functions and puts the element's name in front.
 */
#include "domain/explanatory_notes/notes/ur_fill/breach_formatters.h"

#include <map>
#include <mutex>

#include "core/enum/enum.h"
#include "core/error/error.h"
#include "domain/with_disable/violations/violation_texts.h"
#include "infrastructure/table_DB/meta/breach_meta.h"

namespace velto::notes {
namespace {

// Checked downcast from the base record. A record of another kind raises TypeError naming both
// breach ids, so a formatter paired with the wrong record stops instead of printing foreign
// numbers.
template <class M>
const M& record_of(const BaseBreachMeta& meta) {
  if (const auto* record = dynamic_cast<const M*>(&meta)) return *record;
  throw TypeError("Запись нарушения " + std::string(meta.get_breach_id()) + " вместо " + std::string(M::breach_id));
}

// The caller's `what` brings its own trailing space: "загрузка " with the name "Л-1" and values V
// gives "загрузка Л-1 составляет V". The element key is not used when the name is absent.
std::string named(std::string_view what, const std::optional<std::string>& name, const std::string& values) {
  return std::string(what) + name.value_or("") + " составляет " + values;
}

struct Registry {
  std::mutex mutex;
  std::map<KeysBreach, BreachFormatterFactory::FormatterClass> classes;
};

// The local static is built on the first call, and the language makes that thread-safe, so
// registration works even during static initialisation of another source file.
Registry& registry() {
  static Registry instance;
  return instance;
}

}  // namespace

std::string CurrentOverloadFormatter::format_value_only(const std::string&, const BaseBreachMeta& meta,
                                                        const std::optional<std::string>& type_srs) const {
  const auto& r = record_of<HighIMeta>(meta);
  // Only the measured current gets a default: a record without i_max is written with 0.0, while
  // the limits are passed on as stored.
  return contingency::format_current_overload(r.i_max.value_or(0.0), r.i_dop_r, r.i_zag, r.i_dop_r_av, r.i_zag_av,
                                              type_srs);
}
std::string CurrentOverloadFormatter::format(const std::string& key, const BaseBreachMeta& meta,
                                             const std::optional<std::string>& type_srs) const {
  return named("загрузка ", record_of<HighIMeta>(meta).calc_name_control, format_value_only(key, meta, type_srs));
}

std::string PowerOverloadFormatter::format_value_only(const std::string&, const BaseBreachMeta& meta,
                                                      const std::optional<std::string>& type_srs) const {
  const auto& r = record_of<HighSMeta>(meta);
  // Stored records carry the permissible powers as s_ddn and s_adn.
  return contingency::format_power_overload(r.s.value_or(0.0), r.s_ddn, r.s_zag, r.s_adn, r.s_zag_av, type_srs);
}
std::string PowerOverloadFormatter::format(const std::string& key, const BaseBreachMeta& meta,
                                           const std::optional<std::string>& type_srs) const {
  return named("загрузка ", record_of<HighSMeta>(meta).calc_name_control, format_value_only(key, meta, type_srs));
}

std::string LowVoltageFormatter::format_value_only(const std::string&, const BaseBreachMeta& meta,
                                                   const std::optional<std::string>& type_srs) const {
  const auto& r = record_of<LowUMeta>(meta);
  // Only the lower limits umin and umin_av are passed here; the high-voltage formatter is the
  // mirror case with umax and umax_av.
  return contingency::format_low_voltage(r.vras.value_or(0.0), r.umin, r.umin_av, type_srs);
}
std::string LowVoltageFormatter::format(const std::string& key, const BaseBreachMeta& meta,
                                        const std::optional<std::string>& type_srs) const {
  return named("напряжение ", record_of<LowUMeta>(meta).calc_name_control, format_value_only(key, meta, type_srs));
}

std::string HighVoltageFormatter::format_value_only(const std::string&, const BaseBreachMeta& meta,
                                                    const std::optional<std::string>& type_srs) const {
  const auto& r = record_of<HighUMeta>(meta);
  return contingency::format_high_voltage(r.vras.value_or(0.0), r.umax, r.umax_av, type_srs);
}
std::string HighVoltageFormatter::format(const std::string& key, const BaseBreachMeta& meta,
                                         const std::optional<std::string>& type_srs) const {
  return named("напряжение ", record_of<HighUMeta>(meta).calc_name_control, format_value_only(key, meta, type_srs));
}

std::string SectionOverloadFormatter::format_value_only(const std::string&, const BaseBreachMeta& meta,
                                                        const std::optional<std::string>&) const {
  const auto& r = record_of<HighSectionMeta>(meta);
  // The scheme type is ignored for sections, and a missing flow or limit is passed as 0.0.
  return contingency::format_section_overload(r.psech.value_or(0.0), r.pmax.value_or(0.0));
}
std::string SectionOverloadFormatter::format(const std::string& key, const BaseBreachMeta& meta,
                                             const std::optional<std::string>& type_srs) const {
  const auto& r = record_of<HighSectionMeta>(meta);
  // Unlike the other formatters, this one falls back to the element key when the name is absent or
  // empty, so the sentence still identifies the section.
  const std::string name = r.calc_name_control && !r.calc_name_control->empty() ? *r.calc_name_control : key;
  return "переток мощности в сечении " + name + " " + format_value_only(key, meta, type_srs);
}

// The record is never read, so a record of any type is accepted here without a TypeError. The text
// depends only on the kind given at construction.
std::string UnknownBreachFormatter::format_value_only(const std::string&, const BaseBreachMeta&,
                                                      const std::optional<std::string>&) const {
  return "неизвестный тип нарушения KeysBreach." + std::string(enum_name(kind_));
}
std::string UnknownBreachFormatter::format(const std::string& key, const BaseBreachMeta& meta,
                                           const std::optional<std::string>& type_srs) const {
  return key + ": " + format_value_only(key, meta, type_srs);
}

std::unique_ptr<BreachFormatter> BreachFormatterFactory::get_formatter(KeysBreach kind) {
  // The creating function is copied out under the lock and called after its release. The mutex is
  // not recursive, so a creating function that used the factory itself would otherwise deadlock,
  // and a concurrent replacement cannot destroy the copy while it runs.
  FormatterClass formatter_class;
  {
    auto& reg = registry();
    std::lock_guard lock(reg.mutex);
    if (const auto found = reg.classes.find(kind); found != reg.classes.end()) formatter_class = found->second;
  }
  // A kind registered with an empty function is treated like an unregistered one; calling the
  // empty std::function would throw.
  if (formatter_class) return formatter_class();
  return std::make_unique<UnknownBreachFormatter>(kind);
}

void BreachFormatterFactory::register_formatter(KeysBreach kind, FormatterClass formatter_class) {
  auto& reg = registry();
  std::lock_guard lock(reg.mutex);
  // The last registration for a kind wins. Formatters already handed out are separate objects
  // owned by their callers and do not change.
  reg.classes[kind] = std::move(formatter_class);
}

void register_breach_formatters() {
  // The lambda has no parameter to deduce F from, hence the explicit operator() calls below. Each
  // result captures nothing and creates a fresh F on every call.
  const auto of = []<class F>() -> BreachFormatterFactory::FormatterClass { return [] { return std::make_unique<F>(); }; };
  BreachFormatterFactory::register_formatter(KeysBreach::HIGH_I, of.operator()<CurrentOverloadFormatter>());
  BreachFormatterFactory::register_formatter(KeysBreach::HIGH_S, of.operator()<PowerOverloadFormatter>());
  BreachFormatterFactory::register_formatter(KeysBreach::LOW_U, of.operator()<LowVoltageFormatter>());
  BreachFormatterFactory::register_formatter(KeysBreach::HIGH_U, of.operator()<HighVoltageFormatter>());
  BreachFormatterFactory::register_formatter(KeysBreach::HIGH_SECTION, of.operator()<SectionOverloadFormatter>());
}

}  // namespace velto::notes
