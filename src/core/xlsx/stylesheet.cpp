/*
 * Loads a style sheet into a pugixml document, turns its numbered entries into Style values on
 * request, and gives a Style an index by appending what is not there yet. The document holds the
 * data; the node vectors are views into it, and a node's position is the index that other entries
 * refer to. Reading goes from a cell format through the parse functions to a Style. Interning goes
 * the other way: each part is written as XML text, and that text is the key under which an equal
 * entry is found. The key maps are filled at the first intern, not while parsing.
 */
#include "core/xlsx/stylesheet.h"

#include <charconv>

#include "core/xlsx/namespaces.h"
#include "core/xlsx/number_format.h"
#include "core/xlsx/xml_dom.h"
#include "core/xlsx/xml_text.h"

namespace velto::xlsx {
namespace {

// ---- reading entries -------------------------------------------------------------------------

int attribute_int(const pugi::xml_node& node, std::string_view local, int fallback = 0) {
  // The fallback covers only a missing attribute; one that is present but not a number reads as 0
  // through pugixml's as_int.
  const auto a = attribute(node, local);
  return a ? a.as_int(fallback) : fallback;
}

// Tries rgb, then theme, then indexed, then a true auto, so an element with both rgb and theme
// counts as rgb. A missing element gives an unset colour.
Color parse_color(const pugi::xml_node& node) {
  Color c;
  if (!node) return c;
  if (auto a = attribute(node, "rgb")) {
    c.kind = Color::Kind::rgb;
    c.rgb = a.value();
  } else if (auto t = attribute(node, "theme")) {
    c.kind = Color::Kind::theme;
    c.index = t.as_int();
  } else if (auto ix = attribute(node, "indexed")) {
    c.kind = Color::Kind::indexed;
    c.index = ix.as_int();
  } else if (attribute_bool(node, "auto")) {
    c.kind = Color::Kind::automatic;
  }
  if (attribute(node, "tint")) c.tint = attribute_double(node, "tint");
  return c;
}

// A boolean font property: present means true unless val says otherwise.
bool flag(const pugi::xml_node& font, std::string_view name) {
  const auto node = child(font, name);
  return node && attribute_bool(node, "val", true);
}

// A missing element and a missing val attribute both come back as an empty string, because pugixml
// gives "" as the value of a null attribute.
std::string val(const pugi::xml_node& parent, std::string_view name) {
  const auto node = child(parent, name);
  return node ? std::string(attribute(node, "val").value()) : std::string{};
}

Font parse_font(const pugi::xml_node& node) {
  Font f;
  if (!node) return f;
  if (auto n = child(node, "name")) f.name = attribute(n, "val").value();
  if (auto sz = child(node, "sz")) f.size = attribute_double(sz, "val");
  f.bold = flag(node, "b");
  f.italic = flag(node, "i");
  f.strike = flag(node, "strike");
  f.outline = flag(node, "outline");
  f.shadow = flag(node, "shadow");
  f.condense = flag(node, "condense");
  f.extend = flag(node, "extend");
  // An underline element without val means "single", and "none" is stored like no underline at
  // all, so each pair of spellings leads to the same text in font_xml.
  if (auto u = child(node, "u")) {
    const auto a = attribute(u, "val");
    f.underline = a ? a.value() : "single";
    if (f.underline == "none") f.underline.clear();
  }
  f.vertical_align = val(node, "vertAlign");
  f.color = parse_color(child(node, "color"));
  if (auto fam = child(node, "family")) f.family = attribute(fam, "val").as_int();
  if (auto cs = child(node, "charset")) f.charset = attribute(cs, "val").as_int();
  f.scheme = val(node, "scheme");
  return f;
}

Fill parse_fill(const pugi::xml_node& node) {
  Fill f;
  if (!node) return f;
  if (auto pattern = child(node, "patternFill")) {
    f.pattern = attribute(pattern, "patternType").value();
    f.foreground = parse_color(child(pattern, "fgColor"));
    f.background = parse_color(child(pattern, "bgColor"));
  } else if (auto gradient = child(node, "gradientFill")) {
    // The gradient keeps its own tags and prefix as text, and fill_xml puts it back unchanged; the
    // pattern fields stay empty.
    f.gradient_xml = node_to_xml(gradient);
  }
  return f;
}

BorderSide parse_side(const pugi::xml_node& node) {
  BorderSide s;
  if (!node) return s;
  s.style = attribute(node, "style").value();
  // "none" and a missing style both become the empty string, so write_side gives them the same
  // element and they share a key.
  if (s.style == "none") s.style.clear();
  s.color = parse_color(child(node, "color"));
  return s;
}

Border parse_border(const pugi::xml_node& node) {
  Border b;
  if (!node) return b;
  // The side edges may also be named start and end; those are read only when left or right is
  // absent.
  b.left = parse_side(child(node, "left") ? child(node, "left") : child(node, "start"));
  b.right = parse_side(child(node, "right") ? child(node, "right") : child(node, "end"));
  b.top = parse_side(child(node, "top"));
  b.bottom = parse_side(child(node, "bottom"));
  b.diagonal = parse_side(child(node, "diagonal"));
  b.diagonal_up = attribute_bool(node, "diagonalUp");
  b.diagonal_down = attribute_bool(node, "diagonalDown");
  // Set only when the attribute exists, so that border_xml can tell an explicit "0" from nothing
  // stated.
  if (attribute(node, "outline")) b.outline = attribute_bool(node, "outline");
  return b;
}

Alignment parse_alignment(const pugi::xml_node& node) {
  Alignment a;
  if (!node) return a;
  a.horizontal = attribute(node, "horizontal").value();
  a.vertical = attribute(node, "vertical").value();
  a.wrap_text = attribute_bool(node, "wrapText");
  a.shrink_to_fit = attribute_bool(node, "shrinkToFit");
  a.indent = attribute_int(node, "indent");
  a.text_rotation = attribute_int(node, "textRotation");
  a.reading_order = attribute_int(node, "readingOrder");
  a.justify_last_line = attribute_bool(node, "justifyLastLine");
  a.relative_indent = attribute_int(node, "relativeIndent");
  return a;
}

Protection parse_protection(const pugi::xml_node& node) {
  Protection p;
  if (!node) return p;
  // Cells are locked unless stated otherwise, so a missing attribute has to read as true, like the
  // default in Protection.
  p.locked = attribute_bool(node, "locked", true);
  p.hidden = attribute_bool(node, "hidden", false);
  return p;
}

// A cell format with its font, fill, border and number format as ids instead of values. parse_xf
// fills it from the document and intern from a Style; both then go through xf_xml, so an existing
// format and a requested one can be compared as text.
struct XfRecord {
  unsigned number_format = 0, font = 0, fill = 0, border = 0, named_style = 0;
  Alignment alignment;
  Protection protection;
  bool quote_prefix = false, pivot_button = false;
};

XfRecord parse_xf(const pugi::xml_node& node) {
  XfRecord x;
  x.number_format = attribute_uint(node, "numFmtId");
  x.font = attribute_uint(node, "fontId");
  x.fill = attribute_uint(node, "fillId");
  x.border = attribute_uint(node, "borderId");
  x.named_style = attribute_uint(node, "xfId");
  x.alignment = parse_alignment(child(node, "alignment"));
  x.protection = parse_protection(child(node, "protection"));
  x.quote_prefix = attribute_bool(node, "quotePrefix");
  x.pivot_button = attribute_bool(node, "pivotButton");
  return x;
}

// ---- writing entries -------------------------------------------------------------------------

class Out {
 public:
  explicit Out(const std::string& prefix) : prefix_(prefix) {}
  // Leaves the start tag unfinished so that attr can follow; empty or begin has to end it before a
  // child, raw text or a closing tag is written.
  Out& open(std::string_view name) {
    s_ += '<';
    s_ += prefix_;
    s_ += name;
    return *this;
  }
  Out& attr(std::string_view name, std::string_view value) {
    s_ += ' ';
    s_ += name;
    s_ += "=\"";
    append_escaped_attribute(s_, value);
    s_ += '"';
    return *this;
  }
  Out& attr(std::string_view name, long long value) { return attr(name, std::to_string(value)); }
  Out& attr_real(std::string_view name, double value) {
    char buffer[32];
    // std::to_chars ignores the locale and gives the shortest text that reads back as the same
    // double: 11.0 becomes "11". That keeps equal numbers equal as keys, and 32 bytes hold the
    // longest such text.
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    (void)ec;
    return attr(name, std::string_view(buffer, static_cast<std::size_t>(end - buffer)));
  }
  Out& empty() {
    s_ += "/>";
    return *this;
  }
  Out& begin() {
    s_ += '>';
    return *this;
  }
  Out& close(std::string_view name) {
    s_ += "</";
    s_ += prefix_;
    s_ += name;
    s_ += '>';
    return *this;
  }
  Out& raw(std::string_view text) {
    s_ += text;
    return *this;
  }
  // Moves the text out, so this is the last call on a writer.
  std::string take() { return std::move(s_); }

 private:
  // Held by reference, so the prefix string must outlive the writer.
  const std::string& prefix_;
  std::string s_;
};

// An unset colour writes nothing, even if it carries a tint. A tint of 0 is left out as well, so a
// colour with tint="0" and one without the attribute give the same text.
void write_color(Out& o, std::string_view name, const Color& c) {
  if (!c.is_set()) return;
  o.open(name);
  switch (c.kind) {
    case Color::Kind::rgb: o.attr("rgb", c.rgb); break;
    case Color::Kind::theme: o.attr("theme", c.index); break;
    case Color::Kind::indexed: o.attr("indexed", c.index); break;
    case Color::Kind::automatic: o.attr("auto", "1"); break;
    case Color::Kind::none: break;
  }
  if (c.tint != 0.0) o.attr_real("tint", c.tint);
  o.empty();
}

void write_flag(Out& o, std::string_view name, bool on) {
  if (on) o.open(name).empty();
}

// The result is both the new entry and its key in font_ids_, so equal fonts must give equal text:
// the children follow one fixed order and unset properties are left out. Changing what is written
// here changes which fonts count as equal.
std::string font_xml(const Font& f, const std::string& prefix) {
  Out o(prefix);
  o.open("font").begin();
  write_flag(o, "b", f.bold);
  write_flag(o, "i", f.italic);
  write_flag(o, "strike", f.strike);
  write_flag(o, "condense", f.condense);
  write_flag(o, "extend", f.extend);
  write_flag(o, "outline", f.outline);
  write_flag(o, "shadow", f.shadow);
  if (!f.underline.empty()) {
    o.open("u");
    if (f.underline != "single") o.attr("val", f.underline);
    o.empty();
  }
  if (!f.vertical_align.empty()) o.open("vertAlign").attr("val", f.vertical_align).empty();
  if (f.size) o.open("sz").attr_real("val", *f.size).empty();
  write_color(o, "color", f.color);
  if (f.name) o.open("name").attr("val", *f.name).empty();
  if (f.family) o.open("family").attr("val", *f.family).empty();
  if (f.charset) o.open("charset").attr("val", *f.charset).empty();
  if (!f.scheme.empty()) o.open("scheme").attr("val", f.scheme).empty();
  o.close("font");
  return o.take();
}

std::string fill_xml(const Fill& f, const std::string& prefix) {
  Out o(prefix);
  o.open("fill").begin();
  // Gradient text wins over the pattern fields, which are then not written at all.
  if (!f.gradient_xml.empty()) {
    o.raw(f.gradient_xml);
  } else {
    o.open("patternFill");
    if (!f.pattern.empty()) o.attr("patternType", f.pattern);
    if (f.foreground.is_set() || f.background.is_set()) {
      o.begin();
      write_color(o, "fgColor", f.foreground);
      write_color(o, "bgColor", f.background);
      o.close("patternFill");
    } else {
      o.empty();
    }
  }
  o.close("fill");
  return o.take();
}

void write_side(Out& o, std::string_view name, const BorderSide& s) {
  o.open(name);
  // Without a style no line is drawn, so the colour is dropped; two sides that differ only in such
  // a colour become equal.
  if (s.style.empty()) {
    o.empty();
    return;
  }
  o.attr("style", s.style);
  if (s.color.is_set()) {
    o.begin();
    write_color(o, "color", s.color);
    o.close(name);
  } else {
    o.empty();
  }
}

std::string border_xml(const Border& b, const std::string& prefix) {
  Out o(prefix);
  o.open("border");
  if (b.diagonal_up) o.attr("diagonalUp", "1");
  if (b.diagonal_down) o.attr("diagonalDown", "1");
  if (b.outline) o.attr("outline", *b.outline ? "1" : "0");
  o.begin();
  write_side(o, "left", b.left);
  write_side(o, "right", b.right);
  write_side(o, "top", b.top);
  write_side(o, "bottom", b.bottom);
  write_side(o, "diagonal", b.diagonal);
  o.close("border");
  return o.take();
}

std::string xf_xml(const XfRecord& x, const std::string& prefix) {
  Out o(prefix);
  o.open("xf")
      .attr("numFmtId", x.number_format)
      .attr("fontId", x.font)
      .attr("fillId", x.fill)
      .attr("borderId", x.border)
      .attr("xfId", x.named_style);
  if (x.quote_prefix) o.attr("quotePrefix", "1");
  if (x.pivot_button) o.attr("pivotButton", "1");
  // The apply flags follow from the other fields: index 0 counts as the default and gets no flag.
  // parse_xf does not read the flags, so parsed and requested formats get them by the same rule.
  if (x.number_format != 0) o.attr("applyNumberFormat", "1");
  if (x.font != 0) o.attr("applyFont", "1");
  if (x.fill != 0) o.attr("applyFill", "1");
  if (x.border != 0) o.attr("applyBorder", "1");
  const bool has_alignment = !x.alignment.is_default();
  const bool has_protection = !(x.protection == Protection{});
  if (has_alignment) o.attr("applyAlignment", "1");
  if (has_protection) o.attr("applyProtection", "1");
  if (!has_alignment && !has_protection) return o.empty().take();
  o.begin();
  if (has_alignment) {
    const auto& a = x.alignment;
    o.open("alignment");
    if (!a.horizontal.empty()) o.attr("horizontal", a.horizontal);
    if (!a.vertical.empty()) o.attr("vertical", a.vertical);
    if (a.text_rotation) o.attr("textRotation", a.text_rotation);
    if (a.wrap_text) o.attr("wrapText", "1");
    if (a.indent) o.attr("indent", a.indent);
    if (a.relative_indent) o.attr("relativeIndent", a.relative_indent);
    if (a.justify_last_line) o.attr("justifyLastLine", "1");
    if (a.shrink_to_fit) o.attr("shrinkToFit", "1");
    if (a.reading_order) o.attr("readingOrder", a.reading_order);
    o.empty();
  }
  if (has_protection) {
    o.open("protection");
    // Only departures from the default are written: an unlocked, visible cell gives locked="0"
    // alone.
    if (!x.protection.locked) o.attr("locked", "0");
    if (x.protection.hidden) o.attr("hidden", "1");
    o.empty();
  }
  o.close("xf");
  return o.take();
}

// Excel requires the elements of the style sheet in this order.
constexpr std::string_view kSectionOrder[] = {"numFmts", "fonts",  "fills",      "borders",     "cellStyleXfs",
                                              "cellXfs", "cellStyles", "dxfs", "tableStyles", "colors", "extLst"};

// Spreadsheet programs reserve the first two fills for "none" and "gray125", so both must be
// present; the first fill added later then lands at index 2.
constexpr std::string_view kBlankStylesheet =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
    "\n"
    R"(<styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)"
    R"(<fonts count="1"><font><sz val="11"/><color theme="1"/><name val="Calibri"/><family val="2"/><scheme val="minor"/></font></fonts>)"
    R"(<fills count="2"><fill><patternFill patternType="none"/></fill><fill><patternFill patternType="gray125"/></fill></fills>)"
    R"(<borders count="1"><border><left/><right/><top/><bottom/><diagonal/></border></borders>)"
    R"(<cellStyleXfs count="1"><xf numFmtId="0" fontId="0" fillId="0" borderId="0"/></cellStyleXfs>)"
    R"(<cellXfs count="1"><xf numFmtId="0" fontId="0" fillId="0" borderId="0" xfId="0"/></cellXfs>)"
    R"(<cellStyles count="1"><cellStyle name="Normal" xfId="0" builtinId="0"/></cellStyles>)"
    R"(<dxfs count="0"/><tableStyles count="0" defaultTableStyle="TableStyleMedium9" defaultPivotStyle="PivotStyleLight16"/>)"
    R"(</styleSheet>)";

}  // namespace

Stylesheet Stylesheet::parse(std::string_view xml) {
  Stylesheet s;
  load_xml(*s.doc_, xml, "styles.xml");
  // Must follow the loading, since the node vectors hold handles into the loaded document.
  s.index_document();
  return s;
}

Stylesheet Stylesheet::blank() { return parse(kBlankStylesheet); }

void Stylesheet::index_document() {
  const auto root = doc_->document_element();
  prefix_ = prefix_of(root);
  // Matches by local name, so a namespace prefix does not matter, and skips other children, so
  // that a node's place in the vector equals the index used in the file.
  auto collect = [&](std::string_view section, std::string_view item, std::vector<pugi::xml_node>& out) {
    for (auto node : child(root, section).children())
      if (local_name(node) == item) out.push_back(node);
  };
  collect("fonts", "font", fonts_);
  collect("fills", "fill", fills_);
  collect("borders", "border", borders_);
  // StyleId counts these entries only; those of cellStyleXfs are not indexed here.
  collect("cellXfs", "xf", xfs_);
  // When two entries share a numFmtId, the later one wins.
  for (auto node : child(root, "numFmts").children())
    if (local_name(node) == "numFmt")
      custom_formats_[attribute_uint(node, "numFmtId")] = attribute(node, "formatCode").value();
}

std::string Stylesheet::to_xml() const { return xlsx::to_xml(*doc_); }

// Each part is looked up on its own and keeps its default when its index lies past the end of its
// table, so one bad reference does not spoil the others.
Style Stylesheet::style(StyleId id) const {
  Style s;
  if (id >= xfs_.size()) {
    // Entry 0 is the workbook's default font, so an unknown index still shows the right typeface
    // and size.
    if (!fonts_.empty()) s.font = parse_font(fonts_[0]);
    return s;
  }
  const XfRecord x = parse_xf(xfs_[id]);
  s.number_format = number_format(id);
  if (x.font < fonts_.size()) s.font = parse_font(fonts_[x.font]);
  if (x.fill < fills_.size()) s.fill = parse_fill(fills_[x.fill]);
  if (x.border < borders_.size()) s.border = parse_border(borders_[x.border]);
  s.alignment = x.alignment;
  s.protection = x.protection;
  s.named_style = x.named_style;
  s.quote_prefix = x.quote_prefix;
  s.pivot_button = x.pivot_button;
  return s;
}

// A definition in the file is looked up before the built-in table, so it takes precedence for the
// same id. An id found in neither gives "General".
std::string Stylesheet::number_format(StyleId id) const {
  if (id >= xfs_.size()) return "General";
  const unsigned format_id = attribute_uint(xfs_[id], "numFmtId");
  if (auto it = custom_formats_.find(format_id); it != custom_formats_.end()) return it->second;
  if (auto code = builtin_number_format(format_id)) return std::string(*code);
  return "General";
}

bool Stylesheet::is_date(StyleId id) const {
  if (id >= xfs_.size()) return false;
  // In the cache -1 means not worked out yet, 0 no and 1 yes. It grows here because intern may
  // have appended formats since the last call; known answers are kept. This const method writes to
  // it, so concurrent calls on one object need a lock.
  if (date_cache_.size() < xfs_.size()) date_cache_.resize(xfs_.size(), -1);
  auto& cached = date_cache_[id];
  if (cached < 0) {
    const unsigned format_id = attribute_uint(xfs_[id], "numFmtId");
    bool date = is_builtin_date_format(format_id);
    // The file's own format code overrides the answer for the built-in id, in step with
    // number_format.
    if (auto it = custom_formats_.find(format_id); it != custom_formats_.end()) date = is_date_format(it->second);
    cached = date ? 1 : 0;
  }
  return cached == 1;
}

// The name must be one of kSectionOrder, because the search for its rank ends only at a match.
pugi::xml_node Stylesheet::container(std::string_view name) {
  auto root = doc_->document_element();
  if (auto existing = child(root, name)) return existing;
  // Insert the section before the first section that must follow it.
  std::size_t rank = 0;
  while (kSectionOrder[rank] != name) ++rank;
  pugi::xml_node next;
  // Finds the first child that ranks after the new section. For "borders" in a sheet holding
  // fonts, fills and cellXfs, that is cellXfs, so the section goes in before it. If nothing ranks
  // later, it is appended at the end.
  for (auto node : root.children()) {
    const auto ln = local_name(node);
    for (std::size_t r = rank + 1; r < std::size(kSectionOrder); ++r)
      if (kSectionOrder[r] == ln) next = node;
    if (next) break;
  }
  // The root's prefix puts the new section in the same namespace as its neighbours.
  const std::string full = prefix_ + std::string(name);
  return next ? root.insert_child_before(full.c_str(), next) : root.append_child(full.c_str());
}

// Runs once, so a workbook whose styles are only read never pays for it. Later additions enter the
// maps in intern_node and intern_number_format.
void Stylesheet::build_maps() {
  if (maps_built_) return;
  maps_built_ = true;
  // The entry is parsed and written again instead of taken as it stands, so differences in
  // spelling do not hide a match. try_emplace keeps the first index when several entries give the
  // same text.
  for (unsigned i = 0; i < fonts_.size(); ++i) font_ids_.try_emplace(font_xml(parse_font(fonts_[i]), prefix_), i);
  for (unsigned i = 0; i < fills_.size(); ++i) fill_ids_.try_emplace(fill_xml(parse_fill(fills_[i]), prefix_), i);
  for (unsigned i = 0; i < borders_.size(); ++i)
    border_ids_.try_emplace(border_xml(parse_border(borders_[i]), prefix_), i);
  for (unsigned i = 0; i < xfs_.size(); ++i) xf_ids_.try_emplace(xf_xml(parse_xf(xfs_[i]), prefix_), i);
  for (const auto& [id, code] : custom_formats_) format_ids_.try_emplace(code, id);
}

// Returns the index of the entry with this text or appends it. The vector, the map and the
// section's count must grow together, as the new index is simply the last position in the vector.
unsigned Stylesheet::intern_node(std::vector<pugi::xml_node>& nodes, std::unordered_map<std::string, unsigned>& ids,
                                 std::string_view container_name, const std::string& xml) {
  if (auto it = ids.find(xml); it != ids.end()) return it->second;
  auto parent = container(container_name);
  // Parses the text straight into the section; the new entry is then its last child, which is why
  // last_child is read right after.
  parent.append_buffer(xml.data(), xml.size());
  nodes.push_back(parent.last_child());
  set_attribute(parent, "count", std::to_string(nodes.size()));
  const auto id = static_cast<unsigned>(nodes.size() - 1);
  ids.emplace(xml, id);
  // Reached only after an append; reusing an entry leaves the sheet unchanged.
  changed_ = true;
  return id;
}

// Built-in codes need no entry in the document, so they are tried first, then the codes already
// defined.
unsigned Stylesheet::intern_number_format(const std::string& code) {
  if (auto id = builtin_number_format_id(code)) return *id;
  if (auto it = format_ids_.find(code); it != format_ids_.end()) return it->second;
  // Ids up to 163 are left to built-in formats. Without custom formats the first new id is 164;
  // with 164 and 170 in use it is 171, since gaps are not filled.
  unsigned id = 163;
  for (const auto& entry : custom_formats_) id = std::max(id, entry.first);
  ++id;
  auto parent = container("numFmts");
  auto node = parent.append_child((prefix_ + "numFmt").c_str());
  node.append_attribute("numFmtId").set_value(id);
  node.append_attribute("formatCode").set_value(code.c_str());
  custom_formats_[id] = code;
  format_ids_.emplace(code, id);
  set_attribute(parent, "count", std::to_string(custom_formats_.size()));
  changed_ = true;
  return id;
}

// The parts come before the cell format because its text contains their indices. On the blank
// sheet, Style{} adds an empty font at index 1 and a fill without pattern type at index 2, reuses
// border 0 and becomes cell format 1. To change one property of an existing format, start from
// style(id), so that the other parts match entries already there.
StyleId Stylesheet::intern(const Style& style) {
  build_maps();
  XfRecord x;
  x.number_format = intern_number_format(style.number_format.empty() ? "General" : style.number_format);
  x.font = intern_node(fonts_, font_ids_, "fonts", font_xml(style.font, prefix_));
  x.fill = intern_node(fills_, fill_ids_, "fills", fill_xml(style.fill, prefix_));
  x.border = intern_node(borders_, border_ids_, "borders", border_xml(style.border, prefix_));
  x.named_style = style.named_style;
  x.alignment = style.alignment;
  x.protection = style.protection;
  x.quote_prefix = style.quote_prefix;
  x.pivot_button = style.pivot_button;
  const auto id = intern_node(xfs_, xf_ids_, "cellXfs", xf_xml(x, prefix_));
  // Clears any date answer held for this index, so is_date works it out again.
  if (date_cache_.size() > id) date_cache_[id] = -1;
  return id;
}

}  // namespace velto::xlsx
