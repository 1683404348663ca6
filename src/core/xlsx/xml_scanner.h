#pragma once
// A fast forward-only XML tokenizer for the large parts of a workbook (sheet data, shared strings),
// where a DOM would cost several times the part's size. It reads well-formed XML 1.0: tags,
// attributes, text, CDATA, comments and processing instructions. A document type declaration is
// skipped and never interpreted, so no entity other than the five predefined ones and character
// references is expanded, and nothing outside the document is ever loaded.

#include <cstddef>
#include <string>
#include <string_view>

namespace velto::xlsx {

class XmlScanner {
 public:
  enum class Token { start_tag, end_tag, text, end_of_document };

  explicit XmlScanner(std::string_view document) : doc_(document) {}

  // Moves to the next tag or text run; comments, processing instructions and the document type are skipped.
  Token next();

  Token token() const { return token_; }
  // Qualified name of the current tag ("x:c").
  std::string_view name() const { return name_; }
  // Name without its namespace prefix ("c").
  std::string_view local_name() const;
  // The current start tag ends with "/>" (no end tag follows).
  bool self_closing() const { return self_closing_; }

  // Raw value of the attribute of the current start tag whose local name is `local` (entities not decoded);
  // false when there is none.
  bool raw_attribute(std::string_view local, std::string_view& value) const;
  // Decoded value of that attribute, empty when absent.
  std::string attribute(std::string_view local) const;
  // Calls fn(qualified_name, raw_value) for each attribute of the current start tag.
  template <class F>
  void for_each_attribute(F&& fn) const {
    std::size_t i = 0;
    std::string_view n, v;
    while (next_attribute(i, n, v)) fn(n, v);
  }

  // Appends the decoded text of the current text token.
  void append_text(std::string& out) const;

  // After a start tag that is not self-closing: skips to just after its end tag.
  void skip_element();
  // After a start tag: appends the decoded text of all its descendants and moves past its end tag.
  void read_element_text(std::string& out);

  // Byte offsets of the current token in the document (its '<' and just past its '>').
  std::size_t token_begin() const { return token_begin_; }
  std::size_t token_end() const { return pos_; }
  std::string_view document() const { return doc_; }

  // Decodes entity and character references of raw text into `out`.
  static void decode(std::string_view raw, std::string& out);

 private:
  [[noreturn]] void fail(const char* what) const;
  bool next_attribute(std::size_t& i, std::string_view& name, std::string_view& value) const;
  void skip_past(std::string_view terminator);
  void skip_doctype();

  std::string_view doc_;
  std::size_t pos_ = 0;
  std::size_t token_begin_ = 0;
  Token token_ = Token::end_of_document;
  std::string_view name_;
  std::string_view attributes_;  // raw text between the name and the closing '>' or "/>"
  std::string_view text_;
  bool text_is_cdata_ = false;
  bool self_closing_ = false;
};

}  // namespace velto::xlsx
