#pragma once
// The name of a line end, "{line} со стороны {object}": the names that the switch-adding command
// gives to the nodes and switches it makes at a line end.

#include <optional>
#include <string>
#include <string_view>

namespace velto {

class NameEndLep {
 public:
  static constexpr std::string_view KEY_SEPARATE = " со стороны ";

  // ValueError for an empty name or a name without the separator.
  explicit NameEndLep(std::string name);
  virtual ~NameEndLep() = default;

  const std::string& name() const { return name_; }
  // The line: the text before the first separator, stripped.
  const std::string& name_len() const { return name_len_; }
  // The object at that end: the text after it, stripped.
  const std::string& name_object_end() const { return name_object_end_; }

 protected:
  std::string name_object_end_;

 private:
  std::string name_;
  std::string name_len_;
};

// The name of a controlled node, as it is.
class NameEndLepControl final : public NameEndLep {
 public:
  using NameEndLep::NameEndLep;
  // Nothing for a name that is refused.
  static std::optional<NameEndLepControl> parse(std::string name);
};

// The disconnected element of a situation name: its object part without the repair part
// ("в схеме ремонта" and everything after it).
class NameEndLepDisable final : public NameEndLep {
 public:
  explicit NameEndLepDisable(std::string name);
  static std::optional<NameEndLepDisable> parse(std::string name);
};

}  // namespace velto
