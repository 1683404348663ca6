/*
 * Collects the appendices of a document and builds them into Node trees. An appendix keeps one
 * ordered content list, whose items point by index into separate lists of tables, figures and
 * subsections; that list fixes the reading order. The manager stores appendices by letter in the
 * order the letters first appear, and build_all sorts them, joins neighbours with the same title
 * and leaves sections out. Appendices are shared with their callers, so content added after
 * registration is still built.
 */
#include "domain/explanatory_notes/core/appendix.h"

#include <fmt/format.h>

#include <algorithm>

#include "core/error/error.h"
#include "core/text/path_text.h"

namespace velto::notes {
namespace {

Node content_item(const char* type, std::size_t index) {
  return Node::map({{"type", type}, {"index", static_cast<std::int64_t>(index)}});
}

Node table_entry_item(const AppendixBase::TableEntry& table) {
  // An entry is either a table object, converted only now at build time, or a ready Node. A null
  // object gives an empty Node.
  if (const auto* object = std::get_if<std::shared_ptr<ITable>>(&table)) return *object ? (*object)->to_dict() : Node();
  return std::get<Node>(table);
}

std::size_t letter_rank(const std::string& letter) {
  // "А" ranks 0 and "Щ" 24; a letter not in the list gets 25, the position of the end iterator.
  const auto& letters = AppendixManager::LETTERS();
  const auto it = std::find(letters.begin(), letters.end(), letter);
  return static_cast<std::size_t>(it - letters.begin());  // letters outside the alphabet rank after Щ
}

// One entry made of neighbouring entries with the same title: content indexes shifted past the
// members before, lists joined, captions kept as their own appendix numbered them.
Node merge_group(const std::vector<Node>& group) {
  if (group.size() == 1) return group.front();
  // Letter, title, type and metadata come from the first member; those of later members are not
  // carried over.
  Node merged = Node::map({{"letter", group.front().get("letter")},
                           {"title", group.front().get("title")},
                           {"type", group.front().get("type")},
                           {"content", Node::list()},
                           {"tables", Node::list()},
                           {"figures", Node::list()},
                           {"subsections", Node::list()},
                           {"metadata", group.front().get("metadata")}});
  for (const Node& member : group) {
    for (const Node& item : member.list_at("content")) {
      Node shifted = item;
      const std::string type = item.text_at("type");
      // Paragraphs carry their text themselves and have no list, so their items are copied
      // unshifted.
      const char* list = type == "table" ? "tables" : type == "figure" ? "figures" : type == "subsection" ? "subsections" : nullptr;
      // The shift is the number of entries already merged: after a first member with two tables,
      // index 0 of the second member becomes 2.
      if (list && item.get("index").is_int())
        shifted.set("index", item.get("index").as_int() + static_cast<std::int64_t>(merged[list].size()));
      merged["content"].push_back(std::move(shifted));
    }
    // The member's own entries are appended only after its content was shifted; done earlier, they
    // would be counted in the shift and the indexes would point too far.
    for (const char* list : {"tables", "figures", "subsections"})
      for (const Node& entry : member.list_at(list)) merged[list].push_back(entry);
  }
  return merged;
}

}  // namespace

// Types listed here can be registered and looked up like others, but build_all and the bool test
// pass over them.
bool is_section(AppendixType type) {
  return type == AppendixType::SECTION_HARDWARE_REQUIREMENTS || type == AppendixType::SECTION_BRM ||
         type == AppendixType::SECTION_BM;
}

Node AppendixSubsection::build() const {
  Node texts = Node::list();
  for (const auto& text : content) texts.push_back(text);
  return Node::map({{"title", title}, {"content", texts}});
}

// ---- AppendixBase ----

AppendixBase::AppendixBase(TitleAppendix parsed_title, AppendixType type)
    : title(std::move(parsed_title)), appendix_type(type) {}

AppendixBase::AppendixBase(std::string_view raw_title, AppendixType type)
    : AppendixBase(TitleAppendix::from_raw(raw_title), type) {}

std::string AppendixBase::get_title() const { return title.get_full_text(); }
std::string AppendixBase::get_letter() const { return title.letter; }

void AppendixBase::add_paragraph(const std::string& text) {
  content.push_back(Node::map({{"type", "paragraph"}, {"text", text}}));
}

void AppendixBase::add_table(TableEntry table, const std::string& caption) {
  // Numbers count from 1 and content indexes from 0: the first table of appendix Б is captioned
  // "Таблица Б.1" and its content item has index 0. The letter is written into the caption now, so
  // a later change of the title's letter would not reach it.
  const int number = static_cast<int>(tables.size()) + 1;
  std::string numbered = fmt::format("Таблица {}.{}", title.letter, number);
  if (!caption.empty()) numbered += " -- " + caption;
  tables.push_back({number, std::move(numbered), std::move(table)});
  // The index is that of the entry just pushed, so the push has to come first.
  content.push_back(content_item("table", tables.size() - 1));
}

void AppendixBase::add_figure(const std::string& figure_path, const std::string& caption) {
  // Figures have their own count, so "Рисунок Б.1" and "Таблица Б.1" can stand in the same
  // appendix.
  const int number = static_cast<int>(figures.size()) + 1;
  std::string numbered = fmt::format("Рисунок {}.{}", title.letter, number);
  if (!caption.empty()) numbered += " -- " + caption;
  figures.push_back({number, std::move(numbered), figure_path});
  content.push_back(content_item("figure", figures.size() - 1));
}

void AppendixBase::add_subsection(AppendixSubsection subsection) {
  subsections.push_back(std::move(subsection));
  content.push_back(content_item("subsection", subsections.size() - 1));
}

Node AppendixBase::build() const {
  Node table_entries = Node::list();
  for (const Table& table : tables)
    table_entries.push_back(Node::map({{"number", table.number}, {"caption", table.caption}, {"table", table_entry_item(table.table)}}));
  Node figure_entries = Node::list();
  for (const Figure& figure : figures)
    figure_entries.push_back(Node::map({{"number", figure.number}, {"caption", figure.caption}, {"path", figure.path}}));
  Node subsection_entries = Node::list();
  for (const AppendixSubsection& subsection : subsections) subsection_entries.push_back(subsection.build());
  // merge_group and build_all read these keys by name, so renaming one here means changing it
  // there too.
  return Node::map({{"letter", get_letter()},
                    {"title", get_title()},
                    {"type", std::string(enum_value(appendix_type))},
                    {"content", Node(content)},
                    {"tables", table_entries},
                    {"figures", figure_entries},
                    {"subsections", subsection_entries},
                    {"metadata", metadata}});
}

// ---- appendix kinds ----

TechnicalSpecificationAppendix::TechnicalSpecificationAppendix()
    : AppendixBase("Приложение А Техническое задание", AppendixType::TECHNICAL_SPECIFICATION) {}

void TechnicalSpecificationAppendix::populate_from_data(const Node&) {
  add_paragraph("Техническое задание на проектирование.");
}

ShortCircuitResultsAppendix::ShortCircuitResultsAppendix(const std::string& letter)
    : AppendixBase("Приложение " + letter + " Результаты расчёта токов КЗ", AppendixType::TABLES) {}

void ShortCircuitResultsAppendix::add_sc_calculation_figures(const std::string& year,
                                                              const std::filesystem::path& figure_path) {
  // The error_code form reports a path that can't be examined as absent instead of throwing. A
  // missing drawing is then left out without using up a figure number.
  std::error_code error;
  if (!std::filesystem::exists(figure_path, error)) return;
  add_figure(text::path_text(figure_path), "Расчётная схема на " + year + " г.");
}

void ShortCircuitResultsAppendix::add_breaker_check_table(TableEntry table) {
  add_table(std::move(table), "Проверка выключателей");
}
void ShortCircuitResultsAppendix::add_disconnector_check_table(TableEntry table) {
  add_table(std::move(table), "Проверка разъединителей");
}
void ShortCircuitResultsAppendix::add_ct_check_table(TableEntry table) {
  add_table(std::move(table), "Проверка трансформаторов тока");
}
void ShortCircuitResultsAppendix::add_plc_check_table(TableEntry table) { add_table(std::move(table), "Проверка ПЛК"); }

// ---- AppendixManager ----

const std::vector<std::string>& AppendixManager::LETTERS() {
  // The order matters twice: it is the sort rank in build_all and the order in which
  // _get_next_letter offers letters.
  static const std::vector<std::string> letters = {"А", "Б", "В", "Г", "Д", "Е", "Ж", "З", "И", "К", "Л", "М", "Н",
                                                   "О", "П", "Р", "С", "Т", "У", "Ф", "Х", "Ц", "Ч", "Ш", "Щ"};
  return letters;
}

void AppendixManager::add_appendix(std::shared_ptr<AppendixBase> appendix) {
  // The pointer is used at once and must not be null. The letter is read only here, so an appendix
  // whose letter changes later stays filed under the old one.
  const std::string letter = appendix->get_letter();
  auto it = std::find_if(appendices_.begin(), appendices_.end(), [&](const auto& entry) { return entry.first == letter; });
  if (it == appendices_.end()) {
    appendices_.emplace_back(letter, std::vector<std::shared_ptr<AppendixBase>>{});
    it = appendices_.end() - 1;
  }
  // Several appendices may share a letter; they are kept in the order they were added, and none
  // replaces another.
  it->second.push_back(std::move(appendix));
  if (std::find(used_letters_.begin(), used_letters_.end(), letter) == used_letters_.end()) used_letters_.push_back(letter);
}

std::shared_ptr<AppendixBase> AppendixManager::create_appendix(std::string_view title, AppendixType appendix_type) {
  // The letter comes from the given title, not from _get_next_letter. The caller gets the same
  // object the manager holds and can go on filling it.
  auto appendix = std::make_shared<AppendixBase>(title, appendix_type);
  add_appendix(appendix);
  return appendix;
}

std::vector<std::shared_ptr<AppendixBase>> AppendixManager::get_all_appendices() const {
  std::vector<std::shared_ptr<AppendixBase>> all;
  for (const auto& [letter, parts] : appendices_) all.insert(all.end(), parts.begin(), parts.end());
  return all;
}

std::vector<std::shared_ptr<AppendixBase>> AppendixManager::get_appendix(const std::string& letter) const {
  // The list is a copy, but its pointers lead to the stored appendices; an unknown letter gives an
  // empty list.
  for (const auto& [known, parts] : appendices_)
    if (known == letter) return parts;
  return {};
}

std::optional<std::string> AppendixManager::get_first_letter_by_type(AppendixType appendix_type) const {
  // "First" follows storage order, not the alphabet: if В was added before А and both have the
  // type, the answer is В.
  for (const auto& appendix : get_all_appendices())
    if (appendix->appendix_type == appendix_type) return appendix->get_letter();
  return std::nullopt;
}

std::vector<std::shared_ptr<AppendixBase>> AppendixManager::get_appendix_by_type(AppendixType appendix_type) const {
  std::vector<std::shared_ptr<AppendixBase>> out;
  for (const auto& appendix : get_all_appendices())
    if (appendix->appendix_type == appendix_type) out.push_back(appendix);
  return out;
}

bool AppendixManager::has_appendix(AppendixType appendix_type) const {
  return !get_appendix_by_type(appendix_type).empty();
}

void AppendixManager::continue_numbering(AppendixBase& appendix) const {
  // Without a numbering pattern there is nothing to continue, and get_pattern is not called before
  // has_pattern confirms one.
  if (!appendix.name_tables.has_pattern()) return;
  const std::string& base = appendix.name_tables.get_pattern().base_name_num_table();
  for (const auto& other : get_appendix(appendix.get_letter())) {
    // The appendix may already be registered under its letter, so it is skipped by address;
    // otherwise it would continue after its own numbers.
    if (other.get() == &appendix || !other->name_tables.has_pattern()) continue;
    // Only appendices that number their tables from the same base name share a sequence; one
    // without a last number changes nothing.
    if (other->name_tables.get_pattern().base_name_num_table() != base) continue;
    if (const auto last = other->name_tables.last_num()) appendix.name_tables.continue_after(*last);
  }
}

std::string AppendixManager::_get_next_letter() const {
  // The letter found is not reserved: until an appendix with it is added, a second call returns
  // the same one. A gap is filled first, so with А and В used the result is Б.
  for (const std::string& letter : LETTERS())
    if (std::find(used_letters_.begin(), used_letters_.end(), letter) == used_letters_.end()) return letter;
  throw ValueError("All appendix letters are used");
}

Node AppendixManager::build_all() const {
  std::vector<std::shared_ptr<AppendixBase>> ordered;
  for (const auto& appendix : get_all_appendices())
    if (!is_section(appendix->appendix_type)) ordered.push_back(appendix);
  // The sort has to be stable: parts under one letter keep the order they were added in, and that
  // order decides which part leads a merged entry.
  std::stable_sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) {
    return letter_rank(a->get_letter()) < letter_rank(b->get_letter());
  });

  Node entries = Node::list();
  std::vector<Node> group;
  for (const auto& appendix : ordered) {
    Node entry = appendix->build();
    // Only neighbours are joined, so titles X, X, Y, X give three entries. The whole title is
    // compared with that of the group's first member.
    if (!group.empty() && entry.get("title") != group.front().get("title")) {
      entries.push_back(merge_group(group));
      group.clear();
    }
    group.push_back(std::move(entry));
  }
  // The loop closes a group only when the title changes, so the last group is still open here and
  // would be lost without this.
  if (!group.empty()) entries.push_back(merge_group(group));
  return entries;
}

std::vector<std::string> AppendixManager::get_table_of_appendices() const {
  std::vector<std::string> titles;
  // Titles are taken from the built entries, so parts merged into one entry are listed once and in
  // the same order. The local keeps the tree alive while its list is walked.
  const Node entries = build_all();
  for (const Node& entry : entries.as_list()) titles.push_back(entry.text_at("title"));
  return titles;
}

AppendixManager::operator bool() const {
  // A manager that holds only sections counts as empty, which agrees with build_all returning no
  // entries for it.
  for (const auto& appendix : get_all_appendices())
    if (!is_section(appendix->appendix_type)) return true;
  return false;
}

}  // namespace velto::notes
