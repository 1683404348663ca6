#pragma once
// Reading and writing the fields of one settings record. A record lists its fields once:
//
//   static void fields(auto& self, auto&& field) {
//     field("avr", self.avr);
//     field("number_combination_start", self.number_combination_start);
//   }
//
// and read_record / write_record do the rest: a missing key keeps the field's default, a key the
// record does not know is dropped, a value that cannot be converted to the field's type is a
// ValueError naming the section and the key. Keys are written in the order of `fields`.

#include <cstdint>
#include <string>
#include <string_view>

#include "core/fs/yaml_node.h"

namespace velto::settings_fields {

// The mapping of a section: a null node reads as an empty one; any other kind is a TypeError.
const yaml::Node& section_mapping(const yaml::Node& node, std::string_view section);

// One value into a field of that type (the conversions of a settings file: "true"/"yes"/1 for a
// boolean, "5" for a whole number, 5 for a real; texts only from texts).
void read_value(const yaml::Node& value, std::string_view section, std::string_view key, bool& field);
void read_value(const yaml::Node& value, std::string_view section, std::string_view key, std::int64_t& field);
void read_value(const yaml::Node& value, std::string_view section, std::string_view key, double& field);
void read_value(const yaml::Node& value, std::string_view section, std::string_view key, std::string& field);

template <class Record>
Record read_record(const yaml::Node& node, std::string_view section) {
  Record record;
  const yaml::Node& mapping = section_mapping(node, section);
  Record::fields(record, [&](std::string_view key, auto& field) {
    if (const yaml::Node* value = mapping.find(key)) read_value(*value, section, key, field);
  });
  return record;
}

template <class Record>
yaml::Node write_record(const Record& record) {
  yaml::Node out = yaml::Node::mapping();
  Record::fields(record, [&](std::string_view key, const auto& field) { out.set(key, yaml::Node(field)); });
  return out;
}

}  // namespace velto::settings_fields
