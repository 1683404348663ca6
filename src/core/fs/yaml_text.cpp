// parse_yaml and dump_yaml: between YAML text and the plain-data tree, on yaml-cpp.
#include <fmt/format.h>
#include <yaml-cpp/yaml.h>

#include "core/fs/use_yaml.h"
#include "core/fs/yaml_scalar.h"

namespace velto::yaml {
namespace {

constexpr std::string_view kStandardTag = "tag:yaml.org,2002:";

Node from_scalar(const YAML::Node& node) {
  const std::string& tag = node.Tag();
  const std::string& value = node.Scalar();
  if (tag == "!") return Node(value);  // quoted: always text
  if (tag == "?" || tag.empty()) return Node::from_value(resolve_plain_scalar(value));
  if (!tag.starts_with(kStandardTag))
    throw YamlError(fmt::format("Недопустимый тег YAML {}: допускаются только простые данные", tag));
  const std::string_view kind = std::string_view(tag).substr(kStandardTag.size());
  if (kind == "str") return Node(value);
  const Node resolved = Node::from_value(resolve_plain_scalar(value));
  const bool fits = (kind == "int" && resolved.is_int()) || (kind == "float" && resolved.is_number()) ||
                    (kind == "bool" && resolved.is_bool()) || (kind == "null" && resolved.is_null());
  if (!fits) throw YamlError(fmt::format("Значение {} не соответствует тегу YAML {}", value, tag));
  return kind == "float" ? Node(resolved.as_double()) : resolved;
}

void check_collection_tag(const YAML::Node& node, std::string_view kind) {
  const std::string& tag = node.Tag();
  if (tag.empty() || tag == "?" || tag == "!" || tag == std::string(kStandardTag) + std::string(kind)) return;
  throw YamlError(fmt::format("Недопустимый тег YAML {}: допускаются только простые данные", tag));
}

Node from_yaml_cpp(const YAML::Node& node) {
  switch (node.Type()) {
    case YAML::NodeType::Undefined:
    case YAML::NodeType::Null:
      return Node();
    case YAML::NodeType::Scalar:
      return from_scalar(node);
    case YAML::NodeType::Sequence: {
      check_collection_tag(node, "seq");
      Node out = Node::sequence();
      for (const auto& item : node) out.push_back(from_yaml_cpp(item));
      return out;
    }
    case YAML::NodeType::Map: {
      check_collection_tag(node, "map");
      Node out = Node::mapping();
      for (const auto& entry : node) {
        const YAML::Node& key = entry.first;
        if (!key.IsScalar() && !key.IsNull())
          throw YamlError("Ключ YAML должен быть простым значением, а не списком или словарем");
        out.set(key.IsScalar() ? key.Scalar() : std::string(), from_yaml_cpp(entry.second));
      }
      return out;
    }
  }
  return Node();
}

bool has_control_characters(const std::string& text) {
  for (char c : text)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return true;
  return false;
}

void emit_text(YAML::Emitter& out, const std::string& text) {
  if (has_control_characters(text))
    out << YAML::DoubleQuoted;
  else if (needs_quotes(text))
    out << YAML::SingleQuoted;
  out << text;
}

void emit(YAML::Emitter& out, const Node& node) {
  switch (node.kind()) {
    case Node::Kind::null: out << YAML::Null; break;
    case Node::Kind::boolean: out << node.as_bool(); break;
    case Node::Kind::integer: out << static_cast<long long>(node.as_int()); break;
    case Node::Kind::real: out << real_text(node.as_double()); break;
    case Node::Kind::text: emit_text(out, node.as_text()); break;
    case Node::Kind::sequence:
      // An empty collection stays on its key's line: "key: []".
      if (node.empty()) out << YAML::Flow;
      out << YAML::BeginSeq;
      for (const auto& item : node.items()) emit(out, item);
      out << YAML::EndSeq;
      break;
    case Node::Kind::mapping:
      if (node.empty()) out << YAML::Flow;
      out << YAML::BeginMap;
      for (const auto& [key, value] : node.entries()) {
        out << YAML::Key;
        emit_text(out, key);
        out << YAML::Value;
        emit(out, value);
      }
      out << YAML::EndMap;
      break;
  }
}

}  // namespace

Node parse_yaml(std::string_view text) {
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  try {
    return from_yaml_cpp(YAML::Load(std::string(text)));
  } catch (const YAML::Exception& e) {
    throw YamlError(fmt::format("Ошибка разбора YAML: {}", e.what()));
  }
}

std::string dump_yaml(const Node& data) {
  YAML::Emitter out;
  out.SetIndent(2);
  out.SetMapFormat(YAML::Block);
  out.SetSeqFormat(YAML::Block);
  out.SetNullFormat(YAML::LowerNull);
  out.SetBoolFormat(YAML::TrueFalseBool);
  out.SetBoolFormat(YAML::LowerCase);
  out.SetOutputCharset(YAML::EmitNonAscii);
  emit(out, data);
  if (!out.good()) throw YamlError(fmt::format("Ошибка записи YAML: {}", out.GetLastError()));
  return std::string(out.c_str()) + "\n";
}

}  // namespace velto::yaml
