#pragma once
// One line of text per violated element, and the title put before a list of violations of a kind.
// The formatters are found by violation kind, so a caller formats the elements of a collection
// without knowing their kinds.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "domain/with_disable/violations/breach_titles.h"
#include "vocabulary/constants/keys_breach.h"

namespace velto {
class BaseBreachMeta;
}

namespace velto::notes {

using contingency::get_breach_title;

class BreachFormatter {
 public:
  virtual ~BreachFormatter() = default;
  // The element with its values; `meta` is the stored record of the formatter's kind.
  virtual std::string format(const std::string& element_key, const BaseBreachMeta& meta,
                             const std::optional<std::string>& type_srs) const = 0;
  // The values alone.
  virtual std::string format_value_only(const std::string& element_key, const BaseBreachMeta& meta,
                                        const std::optional<std::string>& type_srs) const {
    return format(element_key, meta, type_srs);
  }
};

class CurrentOverloadFormatter final : public BreachFormatter {
 public:
  std::string format(const std::string& element_key, const BaseBreachMeta& meta,
                     const std::optional<std::string>& type_srs) const override;
  std::string format_value_only(const std::string& element_key, const BaseBreachMeta& meta,
                                const std::optional<std::string>& type_srs) const override;
};

class PowerOverloadFormatter final : public BreachFormatter {
 public:
  std::string format(const std::string& element_key, const BaseBreachMeta& meta,
                     const std::optional<std::string>& type_srs) const override;
  std::string format_value_only(const std::string& element_key, const BaseBreachMeta& meta,
                                const std::optional<std::string>& type_srs) const override;
};

class LowVoltageFormatter final : public BreachFormatter {
 public:
  std::string format(const std::string& element_key, const BaseBreachMeta& meta,
                     const std::optional<std::string>& type_srs) const override;
  std::string format_value_only(const std::string& element_key, const BaseBreachMeta& meta,
                                const std::optional<std::string>& type_srs) const override;
};

class HighVoltageFormatter final : public BreachFormatter {
 public:
  std::string format(const std::string& element_key, const BaseBreachMeta& meta,
                     const std::optional<std::string>& type_srs) const override;
  std::string format_value_only(const std::string& element_key, const BaseBreachMeta& meta,
                                const std::optional<std::string>& type_srs) const override;
};

class SectionOverloadFormatter final : public BreachFormatter {
 public:
  std::string format(const std::string& element_key, const BaseBreachMeta& meta,
                     const std::optional<std::string>& type_srs) const override;
  std::string format_value_only(const std::string& element_key, const BaseBreachMeta& meta,
                                const std::optional<std::string>& type_srs) const override;
};

// A kind without a formatter of its own (in practice NOT_MODELED).
class UnknownBreachFormatter final : public BreachFormatter {
 public:
  explicit UnknownBreachFormatter(KeysBreach kind) : kind_(kind) {}
  std::string format(const std::string& element_key, const BaseBreachMeta& meta,
                     const std::optional<std::string>& type_srs) const override;
  std::string format_value_only(const std::string& element_key, const BaseBreachMeta& meta,
                                const std::optional<std::string>& type_srs) const override;

 private:
  KeysBreach kind_;
};

class BreachFormatterFactory {
 public:
  using FormatterClass = std::function<std::unique_ptr<BreachFormatter>()>;

  // A new formatter of the class registered for the kind, else an UnknownBreachFormatter of the kind.
  static std::unique_ptr<BreachFormatter> get_formatter(KeysBreach kind);
  // Registers or replaces the class of a kind for the rest of the process.
  static void register_formatter(KeysBreach kind, FormatterClass formatter_class);
};

// Registers the formatters of the five violation kinds with values; called once at start.
void register_breach_formatters();

}  // namespace velto::notes
