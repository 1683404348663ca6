/*
 * Splits an XML document held in memory into tags and text runs, one per next() call, without
 * building a tree. The views it hands out point into the caller's buffer, so that buffer must
 * outlive the scanner and the views. Each next() overwrites the state of the current token, and
 * the attribute and text functions read what it left there. Values stay raw until decode() is
 * applied to them, and constructs that cannot be delimited raise FormatError through fail().
 */
#include "core/xlsx/xml_scanner.h"

#include <cstring>

#include "core/xlsx/xlsx_error.h"
#include "core/xlsx/xml_text.h"

namespace velto::xlsx {
namespace {

// '/' ends a name so that "<c/>" yields "c" and leaves the slash for the self-closing test in
// next().
bool is_name_end(char c) { return is_xml_space(c) || c == '>' || c == '/' || c == '='; }

// Encodes cp as UTF-8 in groups of six bits: U+20AC takes the three-byte branch and becomes 0xE2
// 0x82 0xAC. Nothing is validated here, so the caller must have ruled out surrogates and values
// above 0x10FFFF.
void append_code_point(std::string& out, std::uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

}  // namespace

// The position is pos_, not the exact offending byte: for a broken tag it is still the tag's '<',
// because next() scans ahead with a local index, and for a broken attribute it is already past the
// tag.
void XmlScanner::fail(const char* what) const {
  throw FormatError(std::string("Повреждённый XML: ") + what + " (позиция " + std::to_string(pos_) + ")");
}

std::string_view XmlScanner::local_name() const {
  const auto colon = name_.find(':');
  return colon == std::string_view::npos ? name_ : name_.substr(colon + 1);
}

void XmlScanner::skip_past(std::string_view terminator) {
  const auto found = doc_.find(terminator, pos_);
  if (found == std::string_view::npos) fail("незакрытая конструкция");
  pos_ = found + terminator.size();
}

void XmlScanner::skip_doctype() {
  // "<!DOCTYPE" ... with an optional internal subset in brackets; quoted literals may hold '>' or ']'.
  int bracket_depth = 0;
  while (pos_ < doc_.size()) {
    const char c = doc_[pos_++];
    if (c == '"' || c == '\'') {
      const auto close = doc_.find(c, pos_);
      if (close == std::string_view::npos) break;
      pos_ = close + 1;
    } else if (c == '[') {
      ++bracket_depth;
    } else if (c == ']') {
      --bracket_depth;
    } else if (c == '>' && bracket_depth <= 0) {
      return;
    }
  }
  // Reached when the input runs out and also when a quoted literal has no closing quote.
  fail("незакрытое объявление DOCTYPE");
}

XmlScanner::Token XmlScanner::next() {
  for (;;) {
    if (pos_ >= doc_.size()) return token_ = Token::end_of_document;
    // Set on every pass of the loop, so token_begin() is the start of the returned token and not
    // of a comment skipped before it.
    token_begin_ = pos_;
    if (doc_[pos_] != '<') {
      const void* lt = std::memchr(doc_.data() + pos_, '<', doc_.size() - pos_);
      const std::size_t end = lt ? static_cast<std::size_t>(static_cast<const char*>(lt) - doc_.data()) : doc_.size();
      text_ = doc_.substr(pos_, end - pos_);
      text_is_cdata_ = false;
      pos_ = end;
      return token_ = Token::text;
    }
    if (pos_ + 1 >= doc_.size()) fail("обрыв документа");
    const char c1 = doc_[pos_ + 1];
    if (c1 == '?') {
      pos_ += 2;
      skip_past("?>");
      continue;
    }
    if (c1 == '!') {
      // compare() clamps its length to what is left, so a document cut off after "<!" simply
      // compares unequal.
      if (doc_.compare(pos_, 4, "<!--") == 0) {
        // Step over the opening characters before searching, otherwise the dashes of "<!-->" would
        // count as its own terminator.
        pos_ += 4;
        skip_past("-->");
        continue;
      }
      if (doc_.compare(pos_, 9, "<![CDATA[") == 0) {
        const auto close = doc_.find("]]>", pos_ + 9);
        if (close == std::string_view::npos) fail("незакрытый CDATA");
        // For "<![CDATA[a]]>" at offset 0 the terminator is found at 10, so the text is the 10 - 0
        // - 9 = 1 byte "a" and scanning resumes at 13.
        text_ = doc_.substr(pos_ + 9, close - pos_ - 9);
        text_is_cdata_ = true;
        pos_ = close + 3;
        return token_ = Token::text;
      }
      if (doc_.compare(pos_, 9, "<!DOCTYPE") == 0) {
        pos_ += 9;
        skip_doctype();
        continue;
      }
      fail("неизвестная конструкция <!");
    }
    const bool closing = c1 == '/';
    std::size_t i = pos_ + (closing ? 2 : 1);
    const std::size_t name_begin = i;
    while (i < doc_.size() && !is_name_end(doc_[i])) ++i;
    if (i == name_begin || i >= doc_.size()) fail("неверное имя тега");
    name_ = doc_.substr(name_begin, i - name_begin);
    // Find the closing '>' outside quoted attribute values.
    const std::size_t attributes_begin = i;
    // Holds the quote character that opened the current value, or 0 outside values; only the same
    // character closes it, so an apostrophe inside double quotes is plain data.
    char quote = 0;
    for (; i < doc_.size(); ++i) {
      const char c = doc_[i];
      if (quote) {
        if (c == quote) quote = 0;
      } else if (c == '"' || c == '\'') {
        quote = c;
      } else if (c == '>') {
        break;
      } else if (c == '<') {
        fail("символ < внутри тега");
      }
    }
    if (i >= doc_.size()) fail("незакрытый тег");
    // A slash inside a value cannot be mistaken for the end of "/>", since a quote would then
    // stand between it and the '>'. In "<c/>" the slash is the only byte after the name, so
    // attributes_ becomes empty.
    self_closing_ = !closing && i > attributes_begin && doc_[i - 1] == '/';
    attributes_ = doc_.substr(attributes_begin, i - attributes_begin - (self_closing_ ? 1 : 0));
    pos_ = i + 1;
    return token_ = closing ? Token::end_tag : Token::start_tag;
  }
}

// Parses one name="value" pair from attributes_ at offset i and leaves i just past the closing
// quote, ready for the next call. Callers start with i = 0 and stop on false, which means only
// white space was left; a malformed pair throws instead.
bool XmlScanner::next_attribute(std::size_t& i, std::string_view& name, std::string_view& value) const {
  const auto& a = attributes_;
  while (i < a.size() && is_xml_space(a[i])) ++i;
  if (i >= a.size()) return false;
  const std::size_t name_begin = i;
  while (i < a.size() && a[i] != '=' && !is_xml_space(a[i])) ++i;
  name = a.substr(name_begin, i - name_begin);
  while (i < a.size() && is_xml_space(a[i])) ++i;
  if (i >= a.size() || a[i] != '=') fail("атрибут без значения");
  ++i;
  while (i < a.size() && is_xml_space(a[i])) ++i;
  if (i >= a.size() || (a[i] != '"' && a[i] != '\'')) fail("значение атрибута без кавычек");
  const char quote = a[i++];
  const std::size_t value_begin = i;
  const auto close = a.find(quote, i);
  if (close == std::string_view::npos) fail("незакрытое значение атрибута");
  value = a.substr(value_begin, close - value_begin);
  i = close + 1;
  return true;
}

// Prefixes are ignored, so both "id" and "r:id" answer to "id" and the first in document order
// wins. When nothing matches, value is left untouched.
bool XmlScanner::raw_attribute(std::string_view local, std::string_view& value) const {
  std::size_t i = 0;
  std::string_view n, v;
  while (next_attribute(i, n, v)) {
    // "xmlns:r" has the local name "r" and would answer a query for "r" if its prefix were not
    // tested below.
    const auto colon = n.find(':');
    const auto ln = colon == std::string_view::npos ? n : n.substr(colon + 1);
    // Namespace declarations are not attributes of the element.
    if (ln == local && n.substr(0, colon == std::string_view::npos ? 0 : colon) != "xmlns") {
      value = v;
      return true;
    }
  }
  return false;
}

std::string XmlScanner::attribute(std::string_view local) const {
  std::string_view raw;
  std::string out;
  if (raw_attribute(local, raw)) decode(raw, out);
  return out;
}

void XmlScanner::append_text(std::string& out) const {
  if (text_is_cdata_) out.append(text_);
  else decode(text_, out);
}

// Tracks nesting by counting tags, starting at 1 for the element already entered. On a
// self-closing element there is no end tag to bring the count to 0, so the call would run on into
// what follows; callers test self_closing() first.
void XmlScanner::skip_element() {
  int depth = 1;
  while (depth > 0) {
    switch (next()) {
      case Token::start_tag:
        if (!self_closing_) ++depth;
        break;
      case Token::end_tag: --depth; break;
      case Token::text: break;
      case Token::end_of_document: fail("незакрытый элемент");
    }
  }
}

// Unlike skip_element(), this accepts a self-closing element and adds nothing for it. Text is
// appended to out in document order, whatever element it sits in, so
// "<r><t>a</t></r><r><t>b</t></r>" inside the element gives "ab"; out is not cleared first.
void XmlScanner::read_element_text(std::string& out) {
  if (self_closing_) return;
  int depth = 1;
  while (depth > 0) {
    switch (next()) {
      case Token::start_tag:
        if (!self_closing_) ++depth;
        break;
      case Token::end_tag: --depth; break;
      case Token::text: append_text(out); break;
      case Token::end_of_document: fail("незакрытый элемент");
    }
  }
}

// Works in a single pass and never rescans its output, so "&amp;lt;" becomes the text "&lt;" and
// not "<".
void XmlScanner::decode(std::string_view raw, std::string& out) {
  std::size_t i = 0;
  while (i < raw.size()) {
    const void* amp = std::memchr(raw.data() + i, '&', raw.size() - i);
    if (!amp) {
      out.append(raw.data() + i, raw.size() - i);
      return;
    }
    const std::size_t a = static_cast<std::size_t>(static_cast<const char*>(amp) - raw.data());
    out.append(raw.data() + i, a - i);
    const auto semi = raw.find(';', a);
    // A '&' with no ';' within 12 bytes is taken as a literal character, as in "a & b". The bound
    // also leaves at most 11 characters in entity, so the digits accumulated below cannot overflow
    // 64 bits.
    if (semi == std::string_view::npos || semi - a > 12) {
      out += '&';
      i = a + 1;
      continue;
    }
    const auto entity = raw.substr(a + 1, semi - a - 1);
    if (entity == "lt") out += '<';
    else if (entity == "gt") out += '>';
    else if (entity == "amp") out += '&';
    else if (entity == "quot") out += '"';
    else if (entity == "apos") out += '\'';
    else if (!entity.empty() && entity[0] == '#') {
      std::uint64_t cp = 0;
      bool ok = entity.size() > 1;
      if (entity.size() > 1 && (entity[1] == 'x' || entity[1] == 'X')) {
        ok = entity.size() > 2;
        for (std::size_t k = 2; k < entity.size() && ok; ++k) {
          const char c = entity[k];
          const int d = (c >= '0' && c <= '9') ? c - '0' : (c >= 'a' && c <= 'f') ? c - 'a' + 10
                        : (c >= 'A' && c <= 'F') ? c - 'A' + 10 : -1;
          // After a bad digit cp holds a meaningless value, but ok is then false, which ends the
          // loop and keeps cp from being used.
          ok = d >= 0;
          cp = cp * 16 + static_cast<std::uint64_t>(d);
        }
      } else {
        for (std::size_t k = 1; k < entity.size() && ok; ++k) {
          ok = entity[k] >= '0' && entity[k] <= '9';
          cp = cp * 10 + static_cast<std::uint64_t>(entity[k] - '0');
        }
      }
      // References to zero, to surrogates or beyond U+10FFFF have no valid encoding here and are
      // copied through as written.
      if (ok && cp > 0 && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF)) append_code_point(out, static_cast<std::uint32_t>(cp));
      else out.append(raw.substr(a, semi - a + 1));
    } else {
      // Entities declared in a document type are never expanded: the reference stays as written.
      out.append(raw.substr(a, semi - a + 1));
    }
    i = semi + 1;
  }
}

}  // namespace velto::xlsx
