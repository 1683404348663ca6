// parse_yaml and dump_yaml: between YAML text and the plain-data tree, on yaml-cpp.
#include <algorithm>
#include <vector>

#include <fmt/format.h>
#include <yaml-cpp/yaml.h>

#include "core/fs/use_yaml.h"
#include "core/fs/yaml_scalar.h"
#include "core/text/utf8.h"

namespace velto::yaml {
namespace {

constexpr std::string_view kStandardTag = "tag:yaml.org,2002:";

// Aliases let a few bytes stand for a huge or endless tree: the conversion stops at these limits.
// A file without aliases never comes near them (each node and each text byte takes a byte of text).
constexpr std::size_t kMaxDepth = 100;
constexpr std::size_t kNodeAllowance = 100'000;
constexpr std::size_t kTextAllowance = 16 * 1024 * 1024;

// The parser writes the escapes \N and \_ as the lone bytes 85 and A0: a byte that starts no
// well-formed sequence is taken as the code point of its value, so every scalar is UTF-8.
std::string as_utf8(const std::string& scalar) {
  if (text::is_valid_utf8(scalar)) return scalar;
  std::string out;
  out.reserve(scalar.size() + 8);
  for (std::size_t pos = 0; pos < scalar.size();) {
    const std::size_t start = pos;
    const char32_t code_point = text::next_code_point(scalar, pos);
    if (code_point == 0xFFFD && scalar.compare(start, 3, "\xEF\xBF\xBD") != 0)
      text::append_utf8(out, static_cast<unsigned char>(scalar[start]));
    else
      out.append(scalar, start, pos - start);
  }
  return out;
}

Node from_scalar(const YAML::Node& node) {
  const std::string& tag = node.Tag();
  const std::string value = as_utf8(node.Scalar());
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

// The parser's tree as plain data, within the depth and size limits; an alias to a node that contains
// it would never end and is refused.
class TreeConverter {
 public:
  explicit TreeConverter(std::size_t text_size)
      : nodes_left_(kNodeAllowance + 2 * text_size), text_left_(kTextAllowance + 2 * text_size) {}

  Node convert(const YAML::Node& node) {
    spend_node();
    switch (node.Type()) {
      case YAML::NodeType::Undefined:
      case YAML::NodeType::Null:
        return Node();
      case YAML::NodeType::Scalar:
        spend_text(node.Scalar().size());
        return from_scalar(node);
      case YAML::NodeType::Sequence: {
        check_collection_tag(node, "seq");
        const Enter enter(*this, node);
        Node out = Node::sequence();
        for (const auto& item : node) out.push_back(convert(item));
        return out;
      }
      case YAML::NodeType::Map: {
        check_collection_tag(node, "map");
        const Enter enter(*this, node);
        Node out = Node::mapping();
        for (const auto& entry : node) {
          const YAML::Node& key = entry.first;
          if (!key.IsScalar() && !key.IsNull())
            throw YamlError("Ключ YAML должен быть простым значением, а не списком или словарем");
          std::string key_text = key.IsScalar() ? as_utf8(key.Scalar()) : std::string();
          spend_text(key_text.size());
          out.set(key_text, convert(entry.second));
        }
        return out;
      }
    }
    return Node();
  }

 private:
  // Keeps the collections on the way to the current node.
  struct Enter {
    Enter(TreeConverter& converter, const YAML::Node& node) : converter(converter) {
      auto& path = converter.path_;
      if (path.size() >= kMaxDepth)
        throw YamlError(fmt::format("Слишком глубокая вложенность данных YAML (больше {} уровней)", kMaxDepth));
      if (std::any_of(path.begin(), path.end(), [&](const YAML::Node& outer) { return outer.is(node); }))
        throw YamlError("Ссылка YAML (алиас) указывает на узел, внутри которого стоит: циклические ссылки недопустимы");
      path.push_back(node);
    }
    ~Enter() { converter.path_.pop_back(); }
    TreeConverter& converter;
  };

  void spend_node() {
    if (nodes_left_ == 0) throw too_large();
    --nodes_left_;
  }
  void spend_text(std::size_t bytes) {
    if (bytes > text_left_) throw too_large();
    text_left_ -= bytes;
  }
  static YamlError too_large() {
    return YamlError("Данные YAML после раскрытия ссылок (алиасов) слишком велики");
  }

  std::vector<YAML::Node> path_;
  std::size_t nodes_left_;
  std::size_t text_left_;
};

// YAML allows no NUL in its text; the parser would take a NUL near the start for UTF-16 or UTF-32
// and read the whole file as other characters.
void refuse_nul(std::string_view text) {
  const auto at = text.find('\0');
  if (at == std::string_view::npos) return;
  const auto line = 1 + std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(at), '\n');
  throw YamlError(fmt::format("Ошибка разбора YAML: недопустимый символ NUL в строке {}", line));
}

// C0 and C1 controls and DEL: written as escapes, which only double quotes allow.
bool has_control_characters(const std::string& text) {
  for (std::size_t pos = 0; pos < text.size();) {
    const char32_t c = text::next_code_point(text, pos);
    if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) return true;
  }
  return false;
}

void emit_text(YAML::Emitter& out, const std::string& text) {
  if (!text::is_valid_utf8(text))
    throw YamlError(fmt::format("Ошибка записи YAML: текст не в кодировке UTF-8: {}",
                                text::utf8_substr(as_utf8(text), 0, 80)));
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
  refuse_nul(text);
  try {
    return TreeConverter(text.size()).convert(YAML::Load(std::string(text)));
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
