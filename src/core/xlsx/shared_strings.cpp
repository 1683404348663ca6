/*
 * Turns the XML string table into a list of plain texts addressed by position, and writes such a
 * list back as XML. Parsing keeps the source markup of entries with runs or phonetic parts next to
 * their plain text, along with the root's prefix and namespace declarations, and serialising
 * replays all of these. Lookup by text uses an index built on the first intern call; a text it
 * doesn't find goes to the end of the list, so existing positions hold.
 */
#include "core/xlsx/shared_strings.h"

#include "core/xlsx/namespaces.h"
#include "core/xlsx/xlsx_error.h"
#include "core/xlsx/xml_scanner.h"
#include "core/xlsx/xml_text.h"

namespace velto::xlsx {
namespace {

// Reads one <si>: the plain text of its <t> and of the <t> of its runs; phonetic runs are not text.
void read_item(XmlScanner& scanner, std::string& text, bool& rich) {
  // Counts open elements, the <si> itself being 1, so the loop ends just after </si> is consumed.
  // A self-closing <si> has no end tag to bring it to 0, hence the caller's check.
  int depth = 1;
  bool in_text = false;
  int text_depth = 0;
  while (depth > 0) {
    switch (scanner.next()) {
      case XmlScanner::Token::start_tag: {
        const auto name = scanner.local_name();
        if (name == "rPh" || name == "phoneticPr") {
          // Marks the entry rich although nothing is added to the text, so that parse keeps its
          // XML and the phonetic part survives writing.
          rich = true;
          if (!scanner.self_closing()) scanner.skip_element();
          break;
        }
        if (name == "r") rich = true;
        if (scanner.self_closing()) break;
        ++depth;
        if (name == "t") {
          in_text = true;
          text_depth = depth;
        }
        break;
      }
      case XmlScanner::Token::end_tag:
        if (in_text && depth == text_depth) in_text = false;
        --depth;
        break;
      case XmlScanner::Token::text:
        if (in_text) scanner.append_text(text);
        break;
      case XmlScanner::Token::end_of_document: throw FormatError("Повреждённая таблица строк книги");
    }
  }
  // Decoded once over the joined pieces, so an escape split between two text tokens is still seen
  // whole.
  decode_spreadsheet_escapes(text);
}

}  // namespace

SharedStrings SharedStrings::parse(std::string_view xml) {
  SharedStrings out;
  XmlScanner scanner(xml);
  bool root_seen = false;
  for (;;) {
    const auto token = scanner.next();
    if (token == XmlScanner::Token::end_of_document) break;
    if (token != XmlScanner::Token::start_tag) continue;
    // The first start tag is the root. It is entered, not skipped, so that the loop then meets its
    // children.
    if (!root_seen) {
      root_seen = true;
      const auto name = scanner.name();
      const auto colon = name.find(':');
      // The colon is kept: "x:sst" gives the prefix "x:", which to_xml can put straight before a
      // name.
      if (colon != std::string_view::npos) out.prefix_ = std::string(name.substr(0, colon + 1));
      scanner.for_each_attribute([&](std::string_view n, std::string_view v) {
        if (n.substr(0, 5) == "xmlns") {
          out.namespaces_ += ' ';
          out.namespaces_ += n;
          out.namespaces_ += "=\"";
          out.namespaces_ += v;
          out.namespaces_ += '"';
        }
      });
      continue;
    }
    if (scanner.local_name() != "si") {
      if (!scanner.self_closing()) scanner.skip_element();
      continue;
    }
    // Taken before read_item moves the scanner on to </si>; the slice stored for a rich entry runs
    // from here to the end of that tag.
    const std::size_t begin = scanner.token_begin();
    std::string text;
    bool rich = false;
    if (!scanner.self_closing()) read_item(scanner, text, rich);
    const auto index = static_cast<std::uint32_t>(out.texts_.size());
    if (rich) out.rich_.emplace(index, std::string(xml.substr(begin, scanner.token_end() - begin)));
    out.texts_.push_back(std::move(text));
  }
  if (!root_seen) throw FormatError("Пустая таблица строк книги");
  return out;
}

std::string SharedStrings::to_xml() const {
  std::string out = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)";
  out += "\n<";
  out += prefix_;
  out += "sst";
  if (namespaces_.empty()) {
    out += " xmlns=\"";
    out += ns::main;
    out += '"';
  } else {
    out += namespaces_;
  }
  out += " uniqueCount=\"" + std::to_string(texts_.size()) + "\">";
  for (std::uint32_t i = 0; i < texts_.size(); ++i) {
    // The stored markup already carries the source prefix, which is why the root must repeat the
    // source declarations.
    if (auto it = rich_.find(i); it != rich_.end()) {
      out += it->second;
      continue;
    }
    const auto& text = texts_[i];
    out += '<';
    out += prefix_;
    out += "si><";
    out += prefix_;
    out += needs_space_preserve(text) ? "t xml:space=\"preserve\">" : "t>";
    append_spreadsheet_text(out, text);
    out += "</";
    out += prefix_;
    out += "t></";
    out += prefix_;
    out += "si>";
  }
  out += "</";
  out += prefix_;
  out += "sst>";
  return out;
}

const std::string& SharedStrings::text(std::uint32_t index) const {
  if (index >= texts_.size())
    throw FormatError("Ссылка на несуществующую строку " + std::to_string(index) + " таблицы строк книги");
  return texts_[index];
}

std::uint32_t SharedStrings::intern(std::string_view text) {
  if (!index_built_) {
    index_built_ = true;
    index_.reserve(texts_.size());
    // Of equal texts the first keeps its place in the index. Rich entries stay out, so a plain
    // text isn't given an entry with formatting.
    for (std::uint32_t i = 0; i < texts_.size(); ++i)
      if (!rich_.count(i)) index_.try_emplace(texts_[i], i);
  }
  if (auto it = index_.find(text); it != index_.end()) return it->second;
  const auto index = static_cast<std::uint32_t>(texts_.size());
  texts_.emplace_back(text);
  // The key must view the string held in texts_, since the caller's text may be gone by the next
  // lookup.
  index_.emplace(texts_.back(), index);
  changed_ = true;
  return index;
}

}  // namespace velto::xlsx
