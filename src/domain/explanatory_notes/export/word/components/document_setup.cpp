/*
 * Turns the style settings into the document-wide formatting that headings and paragraphs written
 * later refer to. setup() goes from page and default font to the named styles and then to the
 * lists; the two list stages store the ids they create, and the getters hand these out while
 * content is written. Both list stages add to the same numbering part, so each looks up free ids
 * just before it inserts. An exception in the page, font or style stages leaves setup(), whereas
 * each list stage catches its own and logs it.
 */
#include "domain/explanatory_notes/export/word/components/document_setup.h"

#include <fmt/format.h>

#include "core/error/error.h"
#include "core/log/log.h"
#include "domain/explanatory_notes/export/word/components/numbering_xml.h"

namespace velto::notes {
namespace {

auto document_setup_logger() { return log::get("velto.domain.explanatory_notes.export.word.components.document_setup"); }

}  // namespace

// The names must agree with heading_style_name(), because StyleApplier looks a style up by that
// name and sets it only if the document has it.
const HeadingStyleDef HEADING_STYLE_DEFS[5] = {
    {"Velto Heading 0", &StyleSettings::heading0, 0, "Heading 1"},
    {"Заголовок 1", &StyleSettings::heading1, 1, "Heading 2"},
    {"Заголовок 2", &StyleSettings::heading2, 2, "Heading 3"},
    {"Обычный", &StyleSettings::heading3, 3, "Heading 4"},
    {"Заголовок 5", &StyleSettings::heading5, std::nullopt, "Heading 5"},
};

const NumberingLevelDef NUMBERING_LEVEL_DEFS[3] = {
    {0, "%1.", &StyleSettings::heading1},
    {1, "%1.%2.", &StyleSettings::heading2},
    {2, "%1.%2.%3.", &StyleSettings::heading3},
};

DocumentSetup::DocumentSetup(docx::Document& document, const StyleSettings& style_settings)
    : document_(document), settings_(style_settings) {}

void DocumentSetup::setup(int heading_start_from) {
  setup_page();
  setup_default_font();
  setup_heading_styles();
  setup_heading_numbering(heading_start_from);
  setup_body_list();
}

void DocumentSetup::setup_page() {
  const PageSettings& page = settings_.page;
  // A document opened from a template may hold several sections, so size and margins go to each of
  // them.
  for (docx::Section section : document_.sections()) {
    section.set_page_size(docx::Length::mm(page.width), docx::Length::mm(page.height));
    section.set_margins({docx::Length::mm(page.margin_top), docx::Length::mm(page.margin_bottom),
                         docx::Length::mm(page.margin_left), docx::Length::mm(page.margin_right)});
  }
}

void DocumentSetup::setup_default_font() {
  auto normal = document_.style("Normal");
  if (!normal) throw KeyError("В документе нет стиля «Normal»");
  normal->font().set_font(settings_.default_font().family);
  normal->font().set_size(settings_.default_font().size);
  normal->paragraph_format().set_space_after(docx::Length::pt(0));
}

void DocumentSetup::setup_heading_styles() {
  for (const HeadingStyleDef& def : HEADING_STYLE_DEFS) {
    const HeadingStyle& heading = settings_.*def.member;
    auto style = document_.style(def.style_name);
    // A style that a template already brings is reused and its formatting overwritten; only a
    // missing one is created.
    if (!style) style = document_.add_paragraph_style(def.style_name);
    if (auto base = document_.style(def.based_on)) style->set_base_style(base);
    const auto rgb = hex_to_rgb(heading.font.color);
    docx::RunFormat font = style->font();
    font.set_font(heading.font.family);
    font.set_size(heading.font.size);
    font.set_bold(heading.font.bold);
    font.set_italic(heading.font.italic);
    // Rebuilds the colour as six upper-case hex digits, so the components 255, 0 and 10 become
    // "FF000A".
    font.set_color(fmt::format("{:02X}{:02X}{:02X}", rgb[0], rgb[1], rgb[2]));
    style->paragraph_format().set_space_before(docx::Length::pt(heading.space_before));
    style->paragraph_format().set_space_after(docx::Length::pt(heading.space_after));
    if (def.outline_level) style->set_outline_level(def.outline_level);
    style->set_quick_style(true);
  }
}

void DocumentSetup::setup_heading_numbering(int heading_start_from) {
  try {
    pugi::xml_node numbering = document_.numbering();
    // Creates one definition and one instance of it and returns the instance id. The ids are
    // looked up on each call because the previous call has raised the largest one.
    auto add_list = [&](int start) {
      const int abstract_id = next_abstract_num_id(numbering);
      std::vector<NumberingLevel> levels;
      // Only level 0 takes the requested start, deeper levels begin at 1. With start 4 the first
      // numbers are "4.", "4.1." and "4.1.1.".
      for (const NumberingLevelDef& def : NUMBERING_LEVEL_DEFS)
        levels.push_back({def.level_index == 0 ? start : 1, std::string(def.number_text), &(settings_.*def.run_style).font});
      insert_abstract_num(numbering, abstract_id, levels);
      const int num_id = next_num_id(numbering);
      append_num(numbering, num_id, abstract_id, /*start_override=*/std::nullopt);
      return num_id;
    };
    heading_num_id_ = add_list(heading_start_from);
    // Each id is stored as soon as its list exists, so a failure part way keeps the lists made
    // before it.
    for (int start = 2; start <= 9; ++start) start_num_ids_[start] = add_list(start);
  } catch (const std::exception& e) {
    VLOG_WARN(document_setup_logger(), "Не удалось настроить нумерацию заголовков: {}", e.what());
  }
}

void DocumentSetup::setup_body_list() {
  try {
    pugi::xml_node numbering = document_.numbering();
    const int abstract_id = next_abstract_num_id(numbering);
    const int num_id = next_num_id(numbering);
    const int indent_mm = settings_.normal.first_line_indent != 0 ? settings_.normal.first_line_indent : 12;
    // An indent of 0 in the settings is replaced by 12 mm. One centimetre is about 567 twips, so
    // 12 mm gives 1.2 * 567 = 680.4, cut to 680.
    const int indent_twips = static_cast<int>(indent_mm / 10.0 * 567);
    insert_body_list_abstract_num(numbering, abstract_id, indent_twips, settings_.normal.font);
    append_num(numbering, num_id, abstract_id, /*start_override=*/1);
    body_list_num_id_ = num_id;
  } catch (const std::exception& e) {
    VLOG_WARN(document_setup_logger(), "Не удалось настроить нумерацию списка: {}", e.what());
  }
}

std::optional<int> DocumentSetup::instance_for(int start) const {
  const auto it = start_num_ids_.find(start);
  return it == start_num_ids_.end() ? std::nullopt : std::optional<int>(it->second);
}

// A value from 2 to 9 whose list could not be created gives an empty result, not the base list.
// Values such as 1 or 12, and no value, give the base list.
std::optional<int> DocumentSetup::get_heading_num_id_for_start(std::optional<int> value) const {
  if (value && *value >= 2 && *value <= 9) return instance_for(*value);
  return heading_num_id_;
}

}  // namespace velto::notes
