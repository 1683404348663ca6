/*
 * Turns the run's workbooks into the note's sections and, when equipment tables exist, saves a
 * separate appendix document. The constructor parses the section number and title, then build()
 * runs the add_* steps in the order of the printed note. Tables travel as caption and Node pairs:
 * read_tables loads and trims them, number_tables writes captions into them, and
 * add_table_subsections places them. The steps share counters and results kept in members: numbers
 * handed out for technical requirements, the equipment narrative and the replacement table number
 * are read back by add_conclusions, which therefore has to run last.
 */
#include "domain/tkz/note/tkz_note_builder.h"

#include <fmt/format.h>

#include "core/docx/document.h"
#include "core/fs/file.h"
#include "core/log/log.h"
#include "core/text/number_parse.h"
#include "core/text/path_text.h"
#include "core/text/strings.h"
#include "domain/explanatory_notes/core/table_name_pattern.h"
#include "domain/explanatory_notes/core/title_config_string.h"
#include "domain/explanatory_notes/export/word/components/document_setup.h"
#include "domain/explanatory_notes/export/word/components/style_applier.h"
#include "domain/explanatory_notes/export/word/components/table_builder.h"
#include "domain/explanatory_notes/formatting/style_settings.h"
#include "domain/drawings/drawings_name.h"
#include "domain/explanatory_notes/utils/xl_table_reader.h"
#include "domain/tkz/tkz_names.h"
#include "domain/tkz/tkz_tables.h"

namespace velto::tkz {
namespace {

namespace stdfs = std::filesystem;
using notes::Node;
using notes::SectionBase;
using notes::SectionOptions;

const auto& tkz_note_builder_logger() {
  static const auto log = velto::log::get("velto.domain.tkz.note");
  return log;
}

// Entries carry no closing punctuation, because add_conditions adds ";" after each entry and "."
// after the last one. A new standard can be appended without touching the loop.
const char* const kStandards[] = {
    "ГОСТ Р 52736–2007 «Короткие замыкания в электроустановках. Методы расчета электродинамического и термического "
    "действия тока короткого замыкания»",
    "ГОСТ Р 52565–2006 «Выключатели переменного тока на напряжения от 3 до 750 кВ. Общие технические условия»",
    "РД 153-34.0-20.527-98 «Руководящие указания по расчету токов короткого замыкания и выбору электрооборудования»",
    "ГОСТ Р 71170-2023 «Проверка соответствия номинального тока отключения выключателей 110 кВ и выше расчётным "
    "уровням токов короткого замыкания. Нормы и требования»"};

// Titles are compared as whole stripped strings, so a header that differs by one character keeps
// its column.
const char* const kTechnicalColumns[] = {"Номер узла", "Узел конца ветви", "Номер параллельности"};

// Level 2 section with an empty heading. Its callers put a bold first paragraph where the heading
// would stand.
std::shared_ptr<SectionBase> untitled() { return std::make_shared<SectionBase>("", 2); }

// A workbook that does not exist yields an empty list rather than an error, and callers then write
// their wording for absent tables. header_rows tells the reader how many top rows are headers: 2
// for result and requirement workbooks, 3 for equipment checks.
std::vector<std::pair<std::string, Node>> read_tables(const stdfs::path& path, int header_rows) {
  if (!stdfs::exists(path)) return {};
  auto tables = notes::read_xl_visible_tables(path, header_rows);
  for (auto& [caption, table] : tables) drop_technical_columns(table);
  return tables;
}

// "Таблица 3.1 – …" → "…": a leading "Таблица", one word and a dash removed.
std::string description_of(const std::string& caption) {
  // "Таблица 3.1 – Токи КЗ" splits into five words; at starts at 2, steps over the dash to 3, and
  // "Токи КЗ" is joined. A bare "Таблица 3.1" gives an empty string, which number_tables handles.
  // Splitting also collapses runs of blanks, while a caption without the lead word is only
  // stripped at its ends.
  std::vector<std::string> words = text::split_whitespace(caption);
  if (words.size() >= 2 && words[0] == "Таблица") {
    std::size_t at = 2;
    if (at < words.size() && (words[at] == "–" || words[at] == "—" || words[at] == "-")) ++at;
    return text::join(std::vector<std::string>(words.begin() + static_cast<long>(std::min(at, words.size())), words.end()), " ");
  }
  return std::string(text::strip(caption));
}

// Only the first and last entries are printed, so the numbers must be consecutive and in order:
// 3.1, 3.2, 3.3 with " - " becomes "3.1 - 3.3". A single number is returned without a joiner.
std::string range_text(const std::vector<std::string>& numbers, std::string_view joiner) {
  if (numbers.empty()) return {};
  if (numbers.size() == 1) return numbers.front();
  return numbers.front() + std::string(joiner) + numbers.back();
}

// The text after the first dash of a caption, blanks after it skipped.
std::string after_dash(const std::string& caption) {
  // The earliest dash of the three kinds wins, whatever the order of the loop. Its byte length is
  // kept along with its position because in UTF-8 the hyphen takes one byte and the longer dashes
  // three; cutting a fixed length would leave broken characters.
  std::size_t best = std::string::npos, length = 0;
  for (const std::string_view dash : {"-", "–", "—"}) {
    const auto at = caption.find(dash);
    if (at != std::string::npos && at < best) best = at, length = dash.size();
  }
  if (best == std::string::npos) return {};
  return std::string(text::strip(caption.substr(best + length)));
}

std::string before_dash(const std::string& text) {
  std::size_t best = text.size();
  // A dash that is not found counts as the end of the text, so a text without dashes comes back
  // whole, stripped.
  for (const std::string_view dash : {"-", "–", "—"}) best = std::min(best, text.find(dash) == std::string::npos ? text.size() : text.find(dash));
  return std::string(text::strip(text.substr(0, best)));
}

// The equipment pattern, or none when it is blank or has no "[N]".
std::optional<NameTablePattern> valid_pattern(const std::string& text) {
  // The constructor's exception is turned into an empty optional, so a bad pattern does not stop
  // the note: equipment_numbers then counts from 1 and write_appendix keeps the workbook captions.
  try {
    return NameTablePattern(text);
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

}  // namespace

TKZNote::TKZNote(const std::string& title) {
  metadata = Node::map({{"title", title}});
  _is_initialized = true;
  _is_generated = true;
}

void drop_technical_columns(Node& table) {
  // The title may sit in any of the header rows, since a merged cell leaves the others blank. The
  // first non-blank leading cell from the top is taken, and rows without cells are skipped.
  const auto first_column_title = [&]() -> std::string {
    for (const Node& row : table.list_at("header_rows")) {
      if (row.size() == 0) continue;
      const std::string cell(text::strip(row.as_list().front().to_text()));
      if (!cell.empty()) return cell;
    }
    return {};
  };
  // The title is read again after each removal, so several technical columns in a row all go,
  // while one standing behind an ordinary column stays. The loop also ends when the columns run
  // out: the title is then empty and matches no entry.
  while (true) {
    const std::string title = first_column_title();
    if (std::find(std::begin(kTechnicalColumns), std::end(kTechnicalColumns), title) == std::end(kTechnicalColumns)) return;
    for (const char* key : {"header_rows", "rows"}) {
      if (Node* rows = table.find(key)) {
        for (Node& row : rows->as_list())
          if (row.is_list() && row.size() > 0) row.as_list().erase(row.as_list().begin());
      }
    }
    if (Node* merges = table.find("merge_ranges")) {
      Node::List kept;
      for (const Node& range : merges->as_list()) {
        // Ranges are row, column, row, column, counted from zero with both ends included. Removing
        // column 0 moves each range one to the left, while a range that starts at column 0 keeps
        // its start and only loses width: 0,0,0,2 becomes 0,0,0,1, and 0,3,0,5 becomes 0,2,0,4.
        std::int64_t r1 = range.as_list()[0].as_int(), c1 = range.as_list()[1].as_int();
        std::int64_t r2 = range.as_list()[2].as_int(), c2 = range.as_list()[3].as_int();
        if (c1 > 0) --c1;
        if (c2 >= 0) --c2;
        // Drops ranges that no longer merge anything. A vertical merge inside the removed column,
        // 0,0,2,0, now has end column -1, and 0,0,0,1 has shrunk to a single cell.
        if (c2 < c1 || (r1 == r2 && c1 == c2)) continue;
        kept.push_back(Node::list({r1, c1, r2, c2}));
      }
      *merges = Node(kept);
    }
  }
}

std::string drawings_reference(const std::optional<TKZNoteDrawings>& run_drawings) {
  if (!run_drawings || text::strip(run_drawings->docx_title).empty() || text::strip(run_drawings->pattern).empty()) return {};
  const std::string letter = TitleAppendix::from_raw(run_drawings->docx_title).letter;
  // These checks come before the pattern is parsed, so with nothing drawn or no appendix letter a
  // malformed pattern does not raise.
  if (letter.empty() || run_drawings->drawn == 0) return {};
  const drawings::DrawingsNameEdit names(run_drawings->pattern);
  const std::string& app = names.num_drawing_base_app;
  const std::int64_t first = names.num_drawing;
  const bool one = run_drawings->drawn == 1;
  // The last figure is first + drawn - 1, as the first number is itself used: a base of "Б.",
  // first number 1 and three drawings give "Б.1 – Б.3". One drawing gives a single number and the
  // singular wording below.
  const std::string figures = one ? app + std::to_string(first)
                                  : app + std::to_string(first) + " – " + app +
                                        std::to_string(first + static_cast<std::int64_t>(run_drawings->drawn) - 1);
  return "Графическое представление результатов расчётов токов КЗ приведено в приложении " + letter + " на " +
         (one ? "рисунке " : "рисунках ") + figures + ".";
}

SheetCells sheet_cells(const Node& table) {
  SheetCells cells;
  for (const char* key : {"header_rows", "rows"}) {
    auto& target = std::string_view(key) == "rows" ? cells.rows : cells.header_rows;
    for (const Node& row : table.list_at(key)) {
      std::vector<std::string> texts;
      // A row that is not a list still adds an empty row, so row positions match those of the
      // source table.
      if (row.is_list())
        for (const Node& value : row.as_list()) texts.push_back(value.is_null() ? std::string() : value.to_text());
      target.push_back(std::move(texts));
    }
  }
  return cells;
}

TKZNoteBuilder::TKZNoteBuilder(TKZNoteInputs inputs) : in_(std::move(inputs)) {
  const TitleSection title = TitleSection::from_raw(in_.title_raw);
  // Only a whole number counts as the section number. With "3" tables are numbered under section
  // 3; a letter with a dot, such as "3.1", leaves section_number_ empty, and later steps drop the
  // prefix or avoid naming table numbers.
  if (const auto number = text::try_parse_int(title.letter); number && title.letter.find('.') == std::string::npos)
    section_number_ = *number;
  // If either parsed part is empty, the raw title is used in full, so the heading does not lose
  // text that could not be split.
  section_title_ = title.letter.empty() || title.base_text.empty() ? std::string(text::strip(in_.title_raw)) : title.base_text;
  note_ = std::make_unique<TKZNote>(section_title_);
}

// The order fixes the numbering as well as the layout: the technical requirements take subsection
// 1 and equipment 2, but equipment becomes 1 when the former panel is absent. The return moves
// note_ out, so a builder can build only once.
std::unique_ptr<TKZNote> TKZNoteBuilder::build() {
  add_main_section();
  add_conditions();
  add_source_data();
  // The graphics panel alone is enough, because the sentence about the drawings also belongs to
  // the results section.
  if (in_.has_tables_panel || in_.has_graphics_panel) add_results();
  if (in_.has_tt_panel) add_technical_requirements();
  if (in_.has_equipment_panel) add_equipment();
  add_conclusions();
  return std::move(note_);
}

void TKZNoteBuilder::add_main_section() {
  SectionOptions options;
  // Without a parsed number the option is left unset and the heading gets no explicit value.
  if (section_number_) options.heading_number_value = *section_number_;
  auto section = std::make_shared<SectionBase>(section_title_, 1, options);
  note_->sections.push_back(section);
}

void TKZNoteBuilder::add_conditions() {
  auto section = untitled();
  section->add_paragraph(Node("Расчетные условия"), true);
  // When the years are unknown, "_" is printed in their place as a blank to fill in by hand.
  section->add_paragraph(Node(
      "С целью выявления случаев несоответствия первичного оборудования расчётным токам короткого замыкания (КЗ) по "
      "условиям отключающей способности, термической и электродинамической стойкости выполнен расчет токов КЗ на "
      "объекте проектирования, а также в прилегающей электрической сети 110 кВ и выше " +
      in_.years.value_or("_") + "."));
  section->add_paragraph(Node("Расчеты выполнены в соответствии со следующими нормативными документами:"));
  const std::size_t count = std::size(kStandards);
  for (std::size_t i = 0; i < count; ++i)
    section->add_paragraph(Node(std::string("- ") + kStandards[i] + (i + 1 == count ? "." : ";")));
  section->add_paragraph(Node("Время отключения короткого замыкания обычно принимает значение от 0,07 до 0,2 с. При "
                              "отсутствии данных от собственника оборудования принималось значение 0,09 с."));
  note_->sections.push_back(section);
}

void TKZNoteBuilder::add_source_data() {
  auto section = untitled();
  section->add_paragraph(Node("Исходные данные"), true);
  section->add_paragraph(Node("Проверка соответствия существующего оборудования токам КЗ проведена на основе данных, "
                              "предоставленных собственниками оборудования."));
  note_->sections.push_back(section);
}

// Section 3, subsection 2, table 1 gives "3.2.1"; without a section number the result is "2.1".
std::string TKZNoteBuilder::subsection_number(int subsection, int table) const {
  return section_number_ ? fmt::format("{}.{}.{}", *section_number_, subsection, table)
                         : fmt::format("{}.{}", subsection, table);
}

// Writes the final caption into each table's Node and returns the numbers in table order. The
// caption in the pair's first member stays as read. Without a subsection the tables are counted by
// main_tables_ directly under the section.
std::vector<std::string> TKZNoteBuilder::number_tables(std::vector<Table>& tables, std::optional<int> subsection) {
  std::vector<std::string> numbers;
  for (auto& [caption, table] : tables) {
    std::string number;
    if (subsection) {
      // The map entry starts at zero on first use, so the first table gets 1. add_equipment draws
      // on the same counters for its replacement table.
      number = subsection_number(*subsection, ++subsection_tables_[*subsection]);
    } else {
      // Dereferenced without a check: a caller that passes no subsection must first make sure
      // section_number_ is set, as add_results does.
      number = fmt::format("{}.{}", *section_number_, ++main_tables_);
    }
    const std::string sheet = table.text_at("sheet_name");
    const std::string fixed = text::replace(TKZ_NODE_TITLE, "{num}", "1");
    // The two known sheets take their wording from constants instead of the workbook. The "1" put
    // in for {num} is not the table's number: description_of cuts a leading "Таблица" with its
    // number, and the real one is added in the caption.
    std::string description = sheet == "Таблица_узлы_ТКЗ"   ? fixed
                              : sheet == "Таблица_ветви_ТКЗ" ? fixed + std::string(TKZ_VETV_TITLE_SUFFIX)
                                                             : caption;
    description = description_of(description);
    table.set("caption", description.empty() ? "Таблица " + number : "Таблица " + number + " – " + description);
    numbers.push_back(number);
  }
  return numbers;
}

void TKZNoteBuilder::add_table_subsections(SectionBase& section, const std::vector<Table>& tables) {
  for (std::size_t i = 0; i < tables.size(); ++i) {
    SectionOptions options{true, "landscape", std::nullopt};
    // Only the last table switches the page back to portrait. Doing so after each one would put
    // orientation changes between neighbouring landscape tables.
    if (i + 1 == tables.size()) options.orientation_after = "portrait";
    auto sub = std::make_shared<SectionBase>("", 5, options);
    sub->add_table(tables[i].second);
    section.add_subsection(sub);
  }
}

void TKZNoteBuilder::add_results() {
  auto section = untitled();
  section->add_paragraph(Node("Результаты расчетов"), true);
  std::vector<Table> tables;
  // With a custom pivot the workbook is not read, so tables stays empty and the section keeps just
  // its title and the drawings sentence, if there is one.
  if (!in_.tables_custom_pivot) tables = read_tables(in_.result_dir / text::to_path(std::string(ADD_NAME_FILE_XL_CALC_TKZ)), 2);
  if (!tables.empty()) {
    // Numbering needs the section number. Without it the tables keep their workbook captions and
    // the sentence refers to them without numbers.
    if (section_number_) {
      const auto numbers = number_tables(tables, std::nullopt);
      section->add_paragraph(Node(numbers.size() == 1
                                      ? "Расчетные значения токов КЗ приведены в таблице " + numbers.front() + "."
                                      : "Расчетные значения токов КЗ приведены в таблицах " + range_text(numbers, " - ") + "."));
    } else {
      section->add_paragraph(Node("Расчетные значения токов КЗ приведены в таблицах."));
    }
    // The branch sheet adds columns for currents in a connection, so its presence decides both the
    // plural wording and how many symbols are explained.
    const bool branches = std::any_of(tables.begin(), tables.end(), [](const Table& t) {
      return t.second.text_at("sheet_name") == "Таблица_ветви_ТКЗ";
    });
    section->add_paragraph(Node(branches ? "В таблицах использованы следующие обозначения:"
                                         : "В таблице использованы следующие обозначения:"));
    section->add_paragraph(Node("I(3ф), кА – начальное действующее значение периодической составляющей тока КЗ при трехфазном КЗ;"));
    if (branches) {
      section->add_paragraph(Node("I(1ф), кА – начальное действующее значение периодической составляющей тока КЗ при однофазном КЗ;"));
      section->add_paragraph(Node("I(3ф) прис., кА – начальное действующее значение периодической составляющей тока КЗ "
                                  "протекающего в присоединении при трехфазном КЗ на шинах;"));
      section->add_paragraph(Node("I(3ф) макс., кА– наибольшее начальное действующее значение периодической "
                                  "составляющей тока КЗ протекающего в присоединении при трехфазном КЗ (на шинах или "
                                  "при КЗ на присоединении в непосредственной близости к шинам)."));
    } else {
      // Same definition as in the branch case, but here it closes the list and so ends with a full
      // stop instead of a semicolon.
      section->add_paragraph(Node("I(1ф), кА – начальное действующее значение периодической составляющей тока КЗ при однофазном КЗ."));
    }
  }
  if (const std::string reference = drawings_reference(in_.drawings); !reference.empty())
    section->add_paragraph(Node(reference));
  add_table_subsections(*section, tables);
  note_->sections.push_back(section);
}

void TKZNoteBuilder::add_technical_requirements() {
  // The subsection is counted even if no table is found below, since its heading is printed anyway
  // and the equipment subsection must come after it.
  const int s = ++subsections_;
  const std::string title = "Технические требования к параметрам основного электротехнического оборудования";
  auto section = std::make_shared<SectionBase>(title, 2);
  std::vector<Table> tables;
  if (!in_.tt_custom_pivot) tables = read_tables(in_.result_dir / text::to_path(std::string(ADD_NAME_FILE_XL_TT)), 2);
  if (!tables.empty()) {
    if (section_number_) {
      // Kept in a member for add_conclusions. It has to run before the list below, which prints
      // the captions written here.
      tt_numbers_ = number_tables(tables, s);
      if (tables.size() == 1) {
        section->add_paragraph(Node(title + " приведены в таблице " + tt_numbers_.front() + "."));
      } else {
        section->add_paragraph(Node(title + " приведены в таблицах:"));
        for (const auto& [caption, table] : tables) section->add_paragraph(Node("- " + table.text_at("caption") + ";"));
      }
    } else {
      section->add_paragraph(Node(title + " приведены в таблицах."));
    }
  }
  add_table_subsections(*section, tables);
  note_->sections.push_back(section);
}

// offset is the number of equipment tables already numbered. With a pattern starting at 1 and two
// node tables, the branch tables get offset 2 and begin at 3. The result must agree with
// write_appendix, which counts through both groups in one run.
std::vector<std::string> TKZNoteBuilder::equipment_numbers(std::size_t count, std::size_t offset) const {
  std::vector<std::string> numbers;
  const std::optional<NameTablePattern> pattern = valid_pattern(in_.equipment_pattern);
  for (std::size_t i = 0; i < count; ++i) {
    const std::int64_t n = (pattern ? pattern->start_num_table() : 1) + static_cast<std::int64_t>(offset + i);
    if (!pattern) {
      numbers.push_back(std::to_string(n));
      continue;
    }
    const std::vector<std::string> words = text::split_whitespace(pattern->replace_num(std::to_string(n)));
    // The number as printed is the second word of the filled pattern, for example "Г.1.3" from
    // "Таблица Г.1.3 – …". A pattern that does not begin with "Таблица" falls back to the plain
    // counter.
    numbers.push_back(words.size() >= 2 && words[0] == "Таблица" ? words[1] : std::to_string(n));
  }
  return numbers;
}

void TKZNoteBuilder::add_equipment() {
  const int s = ++subsections_;
  auto section = std::make_shared<SectionBase>("Проверка соответствия существующего оборудования токам КЗ", 2);
  std::vector<Table> node_tables, vetv_tables;
  if (!in_.equipment_custom_pivot) {
    node_tables = read_tables(in_.result_dir / text::to_path(in_.node_workbook), 3);
    vetv_tables = read_tables(in_.result_dir / text::to_path(in_.vetv_workbook), 3);
  }
  // Leaving here keeps narrative_ unset and writes no appendix, so the conclusions say nothing
  // about equipment rather than reporting that no replacement is needed.
  if (node_tables.empty() && vetv_tables.empty()) {
    section->add_paragraph(Node("Результаты проверки оборудования на соответствие токам КЗ приведены в таблицах."));
    note_->sections.push_back(section);
    return;
  }
  // The default title yields "Г.1" as the identifier and "Приложение Г.1" as the file name prefix.
  // A title of fewer than two words serves as both.
  const std::vector<std::string> words = text::split_whitespace(in_.equipment_docx_title);
  const std::string appendix_id = words.size() >= 2 ? words[1] : std::string(text::strip(in_.equipment_docx_title));
  const std::string prefix = words.size() >= 2 ? words[0] + " " + words[1] : std::string(text::strip(in_.equipment_docx_title));

  const auto node_numbers = equipment_numbers(node_tables.size(), 0);
  const std::string tables_ref = node_numbers.empty() ? appendix_id : range_text(node_numbers, " - ");
  section->add_paragraph(Node(
      node_numbers.size() == 1
          ? "Результаты проверки оборудования на соответствие токам КЗ на шинах энергообъектов приведены в таблице " +
                tables_ref + " в приложении " + appendix_id + "."
          : "Результаты проверки оборудования на соответствие токам КЗ на шинах энергообъектов приведены в приложении " +
                appendix_id + " в таблицах " + tables_ref + "."));
  const auto vetv_numbers = equipment_numbers(vetv_tables.size(), node_tables.size());
  if (!vetv_tables.empty()) {
    section->add_paragraph(Node("Для оборудования, не прошедшего проверку по току КЗ на шинах, выполнена уточнённая "
                                "проверка по току КЗ в присоединениях. Результаты приведены в таблицах " +
                                range_text(vetv_numbers, " - ") + " в приложении " + appendix_id + "."));
  }
  const auto cells = [](const std::vector<Table>& tables) {
    std::vector<CaptionedTable> out;
    for (const auto& [caption, table] : tables) out.emplace_back(caption, sheet_cells(table));
    return out;
  };
  // The analysis gets the numbers just printed, so its text can cite the same tables. The result
  // is stored because add_conclusions tests whether it exists.
  narrative_ = build_equipment_narrative(cells(node_tables), node_numbers, cells(vetv_tables), vetv_numbers,
                                         in_.data_dir / text::to_path(std::string(NARRATIVE_BRIDGE_FILENAME)),
                                         in_.skip_passed);
  for (const ViolationParagraph& paragraph : narrative_->paragraphs) {
    // A caption paragraph is set bold whatever its own flag says; the flag counts only for
    // ordinary paragraphs.
    if (paragraph.as_caption) {
      section->add_paragraph(Node::map({{"text", paragraph.text}, {"bold", true}, {"caption_style", true}}));
    } else {
      section->add_paragraph(Node(paragraph.text), paragraph.bold);
    }
  }
  if (!narrative_->replacements.empty()) {
    // Equipment check tables are numbered by the appendix pattern and do not use this counter, so
    // the replacement table is the first in its subsection, for example "3.2.1". The stored number
    // also tells add_conclusions that replacements were found.
    const std::string number = subsection_number(s, ++subsection_tables_[s]);
    replacement_number_ = number;
    section->add_paragraph(Node("Перечень оборудования, не соответствующего токам КЗ и требующего замены, приведён в таблице " +
                                number + "."));
    auto table = std::make_shared<notes::TableBase>("Таблица " + number + " – Оборудование, не соответствующее токам КЗ");
    table->add_header({"Наименование объекта", "Вид оборудования", "Наименование оборудования", "Несоответствие токам КЗ",
                       "Рекомендации"});
    for (const ReplacementItem& item : narrative_->replacements)
      table->add_row({item.object_name, item.equipment_kind, item.equipment_name, item.nonconformity, item.recommendation});
    section->add_table(table);
  }
  note_->sections.push_back(section);
  // Node tables must precede branch tables, as the numbers quoted in the text were assigned in
  // that order.
  std::vector<Table> all = node_tables;
  all.insert(all.end(), vetv_tables.begin(), vetv_tables.end());
  write_appendix(all, prefix + " Проверка оборудования по токам КЗ.docx");
}

void TKZNoteBuilder::write_appendix(const std::vector<Table>& tables, const std::string& file_name) {
  docx::Document document;
  const notes::StyleSettings style;
  notes::DocumentSetup(document, style).setup();
  // A3 in landscape, width first.
  document.last_section().set_page_size(docx::Length::mm(420), docx::Length::mm(297));
  notes::StyleApplier applier(document);
  docx::Paragraph heading = document.add_paragraph(in_.equipment_docx_title);
  // The named style is set only if the document has it; the direct formatting that follows applies
  // in both cases.
  if (document.style("Heading 1")) heading.set_style("Heading 1");
  applier.apply_heading_style(heading, style.heading1, 1, std::nullopt);
  heading.format().set_alignment(docx::Alignment::center);

  const std::optional<NameTablePattern> pattern = valid_pattern(in_.equipment_pattern);
  notes::TableBuilder builder(document, style, applier);
  for (std::size_t i = 0; i < tables.size(); ++i) {
    if (i > 0) document.add_page_break();
    // A copy, so the new caption does not reach the caller's tables.
    Node table = tables[i].second;
    std::string caption = tables[i].first;
    if (pattern) {
      const std::string numbered = pattern->replace_num(std::to_string(pattern->start_num_table() + static_cast<std::int64_t>(i)));
      const std::string description = after_dash(caption);
      // The number comes from the pattern and the description from the workbook: "Таблица Г.1.2 –
      // {оборудование}" with the caption "Таблица 2 – Выключатели" gives "Таблица Г.1.2 –
      // Выключатели". When the caption has no text after a dash, the whole pattern is kept and its
      // placeholder filled with a general word.
      caption = description.empty() ? text::replace(numbered, "{оборудование}", "оборудования")
                                    : before_dash(numbered) + " – " + description;
    }
    table.set("caption", caption);
    builder.add_table(table);
  }
  const stdfs::path target = fs::get_unique_filepath(in_.result_dir / text::to_path(file_name));
  stdfs::create_directories(target.parent_path());
  document.save(target);
  // Set after saving, so appendix_path() stays empty if the save throws.
  appendix_path_ = target;
  tkz_note_builder_logger()->info("Приложение с таблицами оборудования сохранено: {}", text::path_text(target));
}

void TKZNoteBuilder::add_conclusions() {
  // With neither requirement numbers nor an equipment check there is nothing to conclude, and the
  // heading is left out too.
  if (tt_numbers_.empty() && !narrative_) return;
  auto section = std::make_shared<SectionBase>("Выводы", 2);
  int item = 0;
  if (!tt_numbers_.empty()) {
    section->add_paragraph(Node(fmt::format(
        "{}.\tТехнические требования к параметрам устанавливаемого первичного оборудования приведены в таблице {}.",
        ++item, range_text(tt_numbers_, "–"))));
  }
  if (narrative_) {
    // Only the chosen branch is evaluated, so item grows once: this point is 2 after the
    // requirements point and 1 without it.
    section->add_paragraph(Node(
        replacement_number_
            ? fmt::format("{}.\tПеречень оборудования, не соответствующего токам КЗ, и рекомендации по приведению в "
                          "соответствие приведены в таблице {}.",
                          ++item, *replacement_number_)
            : fmt::format("{}.\tПо результатам проверки оборудование, требующее замены по условиям токов КЗ, не выявлено.",
                          ++item)));
  }
  note_->sections.push_back(section);
}

}  // namespace velto::tkz
