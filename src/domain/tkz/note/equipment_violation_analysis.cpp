/*
 * Reads captioned tables of equipment checks and turns the violations in them into narrative
 * paragraphs and a list of recommended replacements. Node tables become a report of violation rows
 * grouped by object, while branch tables become an index of passed or failed outcomes per piece of
 * equipment. build_equipment_narrative joins the two: it looks up the outcome of each violating
 * piece, merges pieces with the same findings into one statement and renders it. The index must be
 * complete, bridge outcomes included, before rendering starts, because the outcome decides both
 * the grouping and the wording.
 */
#include "domain/tkz/note/equipment_violation_analysis.h"

#include <algorithm>
#include <set>

#include "core/text/case.h"
#include "core/text/number_parse.h"
#include "core/text/strings.h"
#include "core/text/utf8.h"

namespace velto::tkz {
namespace {

// Titles are compared exactly after trimming the header cell, so a change here must go along with
// the same change in the tables.
const std::string kObject = "Наименование объекта";
const std::string kVoltage = "Номинальное напряжение, кВ";
const std::string kConnection = "Наименование присоединения";
const std::string kType = "Тип оборудования";
const std::string kCheck = "Превышение номинальных параметров";
const std::string kIotkl = "Iоткл., кА";
const std::string kIterm = "Iтер. норм, кА";
const std::string kIdin = "Iдин., кА";
const std::string kRowKey = "_eq_id";
const std::string kI3 = "I(3ф), кА";
const std::string kI1 = "I(1ф), кА";
const std::string kItherm = "Iтерм.экв., кА";
const std::string kIshock = "iуд., кА";

using Years = std::vector<std::string>;
// Year → (caption → column), years in column order.
using YearMap = std::vector<std::pair<std::string, std::map<std::string, std::size_t>>>;

// Column positions of one table, built once from its headers and then used for each of its rows:
// columns holds the titles of all header rows, years the blocks of per-year currents.
struct RowContext {
  std::map<std::string, std::size_t> columns;
  YearMap years;

  std::optional<std::size_t> at(const std::string& title) const {
    const auto it = columns.find(title);
    return it == columns.end() ? std::nullopt : std::optional<std::size_t>(it->second);
  }
};

// A missing column and a row shorter than the header both read as empty text, so callers need no
// checks of their own.
std::string cell(const std::vector<std::string>& row, std::optional<std::size_t> index) {
  if (!index || *index >= row.size()) return {};
  return std::string(text::strip(row[*index]));
}

// An empty cell and a lone "-" both mean no violation; other text is taken as the violation found.
bool is_violation(const std::string& text) { return !text.empty() && text != "-"; }
// A dash becomes empty text, so it does not replace a type carried down from an earlier row.
std::string type_of(std::string text) { return text == "-" ? std::string() : text; }

bool is_all_digits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Reads "1 234,5" as 1234.5: plain and no-break spaces are dropped and the comma becomes a point.
// Text that is no number gives 0, which violating_years takes as a missing rating.
double read_number(std::string text) {
  text = text::replace(text, "\xC2\xA0", "");
  text = text::replace(text, " ", "");
  text = text::replace(text, ",", ".");
  if (text.empty() || text == "-") return 0;
  return text::try_parse_double(text).value_or(0);
}

// The lower bound keeps small numbers in a header, such as "12", from opening a year block.
bool is_year(const std::string& text) {
  const auto value = text::try_parse_int(text);
  return value && *value >= 2000;
}

// Items a, b, c give "a, b и c"; a single item is returned as it is.
std::string listing(const std::vector<std::string>& items) {
  if (items.empty()) return {};
  if (items.size() == 1) return items.front();
  std::vector<std::string> head(items.begin(), items.end() - 1);
  return text::join(head, ", ") + " и " + items.back();
}

// Numeric years are sorted by value and other labels follow in their input order, while empty ones
// are dropped: "2030", "план", "2026" gives "2026", "2030", "план". Duplicates stay, so
// year_phrase removes them afterwards.
Years ordered_years(const Years& years) {
  Years digits, others;
  for (const std::string& y : years) {
    if (y.empty()) continue;
    (is_all_digits(y) ? digits : others).push_back(y);
  }
  std::stable_sort(digits.begin(), digits.end(),
                   [](const std::string& a, const std::string& b) { return text::parse_int(a) < text::parse_int(b); });
  digits.insert(digits.end(), others.begin(), others.end());
  return digits;
}

// Keeps the first occurrence of each value, so the input order survives.
Years distinct(const Years& years) {
  Years out;
  for (const std::string& y : years)
    if (std::find(out.begin(), out.end(), y) == out.end()) out.push_back(y);
  return out;
}

// One year gives " на этапе 2026 г", several give " на этапах 2026, 2030 гг", and no usable year
// gives empty text. The leading space lets callers append the phrase straight to a finding.
std::string year_phrase(const Years& years) {
  const Years ordered = distinct(ordered_years(years));
  if (ordered.empty()) return {};
  if (ordered.size() == 1) return " на этапе " + ordered.front() + " г";
  return " на этапах " + text::join(ordered, ", ") + " гг";
}

// A label that is not numeric is returned just when there is no numeric year, because
// ordered_years puts the numeric ones first.
std::string earliest(const Years& years) {
  const Years ordered = ordered_years(years);
  return ordered.empty() ? std::string() : ordered.front();
}

// Takes the first UTF-8 character, not the first byte: a Cyrillic letter has two bytes, and
// changing one of them alone would break the text.
std::string capitalised(const std::string& text) {
  if (text.empty()) return text;
  const std::string first = text::utf8_substr(text, 0, 1);
  return text::to_upper(first) + text.substr(first.size());
}

RowContext row_context(const SheetCells& table) {
  RowContext context;
  // Header rows are walked from the bottom up and emplace keeps the entry already there, so a
  // title in a lower row wins over the same title above it, and within a row the leftmost column
  // wins.
  for (auto row = table.header_rows.rbegin(); row != table.header_rows.rend(); ++row) {
    for (std::size_t c = 0; c < row->size(); ++c) {
      const std::string title(text::strip((*row)[c]));
      // Purely numeric headers, such as years, are not column titles and stay out of the map.
      if (!title.empty() && !is_all_digits(title)) context.columns.emplace(title, c);
    }
  }
  // Year blocks need two header rows, the years in the first and the captions of their columns in
  // the second.
  if (table.header_rows.size() < 2) return context;
  const auto& years = table.header_rows[0];
  const auto& captions = table.header_rows[1];
  // The year block that the current column belongs to. An empty year cell continues it, as under a
  // heading that spans several columns, and other text closes it: "2026", "", "", "Итог" gives
  // 2026 three columns and leaves the fourth outside.
  std::optional<std::size_t> block;
  for (std::size_t c = 0; c < years.size(); ++c) {
    const std::string year(text::strip(years[c]));
    if (is_year(year)) {
      context.years.push_back({year, {}});
      // An index is kept, not a pointer, because a later push_back may move the blocks in memory.
      block = context.years.size() - 1;
    } else if (!year.empty()) {
      block.reset();
    }
    if (!block) continue;
    const std::string caption = c < captions.size() ? std::string(text::strip(captions[c])) : std::string();
    if (!caption.empty()) context.years[*block].second.emplace(caption, c);
  }
  return context;
}

// The first kind in the listed order whose genitive plural occurs in the caption wins, so the
// order matters if a caption names two kinds. Just the caption is lower-cased, so genitive_plural
// has to be in lower case to match.
NameTypeEquipment kind_of(const std::string& caption) {
  const std::string lower = text::to_lower(caption);
  for (const NameTypeEquipment kind : {NameTypeEquipment::SWITCH, NameTypeEquipment::DISCONNECTOR, NameTypeEquipment::TT,
                                       NameTypeEquipment::VCHZ, NameTypeEquipment::TOR}) {
    if (lower.find(enum_value(kind).genitive_plural) != std::string::npos) return kind;
  }
  return NameTypeEquipment::ALL_EQUIPMENT;
}

std::string year_value(const std::vector<std::string>& row, const std::map<std::string, std::size_t>& captions,
                       const std::string& caption) {
  const auto it = captions.find(caption);
  return it == captions.end() ? std::string() : cell(row, it->second);
}

// Kept as cell texts because the violation rows pass them on unchanged; violating_years parses
// them for its comparisons.
struct Ratings {
  std::string i_otkl, i_term, i_din;
};

// Works out the years a violation belongs to. Without year blocks the result is one empty year,
// and with a single block it is that year without any comparison. The result is never empty, so
// the caller, which writes one row per year, does not lose the violation.
Years violating_years(const RowContext& context, const std::vector<std::string>& row, const Ratings& ratings,
                      const std::string& check_text) {
  if (context.years.empty()) return {std::string()};
  if (context.years.size() == 1) return {context.years.front().first};
  const std::string check = text::to_lower(check_text);
  const double otkl = read_number(ratings.i_otkl), term = read_number(ratings.i_term), din = read_number(ratings.i_din);
  Years found, all;
  for (const auto& [year, captions] : context.years) {
    all.push_back(year);
    const auto value = [&](const std::string& caption) { return read_number(year_value(row, captions, caption)); };
    // A criterion counts when the check text names it and its rating is not 0. The breaking rating
    // is compared with the larger of the two fault currents: 20 against 18.5 (three-phase) and
    // 21.3 (one-phase) marks the year, while a rating equal to the current does not.
    const bool breaking = check.find("тока отключения") != std::string::npos && otkl != 0 &&
                          otkl < std::max(value(kI3), value(kI1));
    const bool thermal = check.find("термической стойкости") != std::string::npos && term != 0 && term < value(kItherm);
    const bool dynamic = check.find("динамической стойкости") != std::string::npos && din != 0 && din < value(kIshock);
    if (breaking || thermal || dynamic) found.push_back(year);
  }
  // If the numbers confirm no year, for example because a rating is missing, the violation is kept
  // and put down to all years.
  return found.empty() ? all : found;
}

// Walks the rows from top to bottom, since connection, type, key and ratings may be written once
// and then hold for the rows below. An empty table or one without the check column gives an
// analysis with no groups.
TableViolationAnalysis analyse_table(const CaptionedTable& table, const std::string& number) {
  TableViolationAnalysis analysis{table.first, number, kind_of(table.first), {}};
  const SheetCells& cells = table.second;
  if (cells.header_rows.empty() || cells.rows.empty()) return analysis;
  const RowContext context = row_context(cells);
  if (!context.at(kCheck)) return analysis;
  std::optional<ObjectViolationGroup> group;
  std::string connection, type, key;
  Ratings ratings;
  // Moves the open group to the result, or drops it if the object had no violations. It has to run
  // before a new object starts and once more after the last row, or the last group would be lost.
  const auto close = [&] {
    if (group && !group->rows.empty()) analysis.object_groups.push_back(std::move(*group));
    group.reset();
  };
  const auto carry = [](std::string& carried, const std::string& value) {
    if (!value.empty()) carried = value;
  };
  for (const auto& row : cells.rows) {
    const std::string object = cell(row, context.at(kObject));
    if (!object.empty()) {
      close();
      group = ObjectViolationGroup{object, cell(row, context.at(kVoltage)), {}};
      // Values carried from the previous object must not be attributed to the new one.
      connection.clear(), type.clear(), key.clear(), ratings = {};
    }
    carry(connection, cell(row, context.at(kConnection)));
    carry(type, type_of(cell(row, context.at(kType))));
    carry(key, cell(row, context.at(kRowKey)));
    carry(ratings.i_otkl, cell(row, context.at(kIotkl)));
    carry(ratings.i_term, cell(row, context.at(kIterm)));
    carry(ratings.i_din, cell(row, context.at(kIdin)));
    const std::string check = cell(row, context.at(kCheck));
    if (!is_violation(check)) continue;
    // Reached when a violation comes before any named object; such rows are collected under an
    // empty object name.
    if (!group) group = ObjectViolationGroup{object, cell(row, context.at(kVoltage)), {}};
    // A check that fails in 2026 and 2030 gives two rows, alike except for the year and its
    // currents.
    for (const std::string& year : violating_years(context, row, ratings, check)) {
      ViolationRow v{connection, type, check, year, key, ratings.i_otkl, ratings.i_term, ratings.i_din, {}, {}, {}, {}};
      // Fills in the currents of the violating year. Without year blocks there is nothing to copy
      // and the four texts stay empty.
      for (const auto& [y, captions] : context.years) {
        if (y != year) continue;
        v.i_3ph = year_value(row, captions, kI3), v.i_1ph = year_value(row, captions, kI1);
        v.i_therm_eq = year_value(row, captions, kItherm), v.i_shock = year_value(row, captions, kIshock);
      }
      group->rows.push_back(std::move(v));
    }
  }
  close();
  return analysis;
}

// A failure wins over a pass, whichever came first. Two failures keep the existing text, unless it
// is empty, and unite their years: 2026 merged with 2026 and 2030 gives 2026, 2030.
ConnectionOutcome merged(const ConnectionOutcome& existing, const ConnectionOutcome& incoming) {
  if (!existing.passed && !incoming.passed) {
    ConnectionOutcome out{false, existing.violation_text.empty() ? incoming.violation_text : existing.violation_text, {}};
    for (const auto* years : {&existing.years, &incoming.years})
      for (const std::string& y : *years)
        if (!y.empty() && std::find(out.years.begin(), out.years.end(), y) == out.years.end()) out.years.push_back(y);
    return out;
  }
  return existing.passed && !incoming.passed ? incoming : existing;
}

template <class Map, class Key>
void record(Map& map, const Key& key, const ConnectionOutcome& outcome) {
  // The first outcome of a key is stored as it is and later ones are merged into it, so several
  // rows about the same equipment end as one outcome.
  const auto it = map.find(key);
  if (it == map.end()) {
    map.emplace(key, outcome);
  } else {
    it->second = merged(it->second, outcome);
  }
}

}  // namespace

bool EquipmentViolationReport::has_any_violations() const {
  return std::any_of(tables.begin(), tables.end(), [](const auto& t) { return t.has_violations(); });
}

void ConnectionOutcomeIndex::record_key(const std::string& key, const ConnectionOutcome& outcome) {
  record(by_key_, key, outcome);
}

void ConnectionOutcomeIndex::record_triple(const Triple& triple, const ConnectionOutcome& outcome) {
  record(by_triple_, triple, outcome);
}

std::optional<ConnectionOutcome> ConnectionOutcomeIndex::get(const std::string& object, const std::string& connection,
                                                             const std::string& type) const {
  const auto it = by_triple_.find({object, connection, type});
  return it == by_triple_.end() ? std::nullopt : std::optional<ConnectionOutcome>(it->second);
}

std::optional<ConnectionOutcome> ConnectionOutcomeIndex::resolve(const std::string& key, const std::string& object,
                                                                 const std::string& connection,
                                                                 const std::string& type) const {
  // The row key has priority; an empty or unknown key falls back to the search by object,
  // connection and type.
  if (!key.empty()) {
    if (const auto it = by_key_.find(key); it != by_key_.end()) return it->second;
  }
  return get(object, connection, type);
}

// Numbers belong to tables by position. A table without one gets empty text, and the narrative
// then leaves out the reference to it.
EquipmentViolationReport analyze_node_tables(const std::vector<CaptionedTable>& tables,
                                             const std::vector<std::string>& table_numbers) {
  EquipmentViolationReport report;
  for (std::size_t i = 0; i < tables.size(); ++i)
    report.tables.push_back(analyse_table(tables[i], i < table_numbers.size() ? table_numbers[i] : std::string()));
  return report;
}

// Passes are recorded as well as failures, because render draws different conclusions from a pass
// and from no outcome at all.
ConnectionOutcomeIndex build_connection_outcome_index(const std::vector<CaptionedTable>& tables) {
  ConnectionOutcomeIndex index;
  for (const auto& [caption, cells] : tables) {
    if (cells.header_rows.empty() || cells.rows.empty()) continue;
    const RowContext context = row_context(cells);
    std::string object, connection, type;
    for (const auto& row : cells.rows) {
      if (const std::string o = cell(row, context.at(kObject)); !o.empty()) {
        // Connection and type are carried down the rows as in analyse_table and are cleared when a
        // new object begins.
        object = o;
        connection.clear(), type.clear();
      }
      if (const std::string c = cell(row, context.at(kConnection)); !c.empty()) connection = c;
      if (const std::string t = type_of(cell(row, context.at(kType))); !t.empty()) type = t;
      // Until a connection or a type has been seen the row names no equipment, so it is skipped
      // even if it has a key.
      if (connection.empty() && type.empty()) continue;
      const std::string key = cell(row, context.at(kRowKey));
      const std::string check = cell(row, context.at(kCheck));
      ConnectionOutcome outcome{true, {}, {}};
      if (is_violation(check)) {
        const Ratings ratings{cell(row, context.at(kIotkl)), cell(row, context.at(kIterm)), cell(row, context.at(kIdin))};
        outcome = {false, check, violating_years(context, row, ratings, check)};
      }
      // A row with a key is recorded under the key alone, which keeps apart equipment that shares
      // object, connection and type but has different keys.
      if (!key.empty()) {
        index.record_key(key, outcome);
      } else {
        index.record_triple({object, connection, type}, outcome);
      }
    }
  }
  return index;
}

// Items without a place_outcome leave the index as it was.
void apply_bridge_to_index(ConnectionOutcomeIndex& index, const EquipmentNarrativeBridge& bridge) {
  for (const NarrativeBridgeItem& item : bridge.items)
    if (item.place_outcome) index.set_key(item.eq_id_key, *item.place_outcome);
}

namespace {

// One piece of equipment of a (table, group): its row key, connection, type and bus violations.
struct Equipment {
  std::string key, connection, type;
  std::vector<std::pair<std::string, Years>> violations;  // (text, distinct years in order)
};

// Text form of an outcome for grouping. A failure includes its text and years, as in
// "failed|text|2026,2030", so failures in different years do not share a statement.
std::string outcome_class(const std::optional<ConnectionOutcome>& outcome) {
  if (!outcome) return "none";
  if (outcome->passed) return "passed";
  return "failed|" + outcome->violation_text + "|" + text::join(outcome->years, ",");
}

// Equipment with the same bus violations and the same connection outcome, which one statement can
// therefore describe.
struct StatementGroup {
  std::vector<std::pair<std::string, Years>> bus_violations;
  std::optional<ConnectionOutcome> outcome;
  std::vector<std::pair<std::string, std::string>> items;  // (type, connection)
};

// Writes one statement: a heading, the finding on the busbars, the result at the connection and,
// unless that check passed, a recommendation with its replacement entry.
void render(const StatementGroup& group, NameTypeEquipment kind, const std::string& bus_ref,
            const std::string& conn_ref, const std::string& object, const std::string& voltage,
            EquipmentNarrativeResult& out) {
  const EquipmentInfo& info = enum_value(kind);
  // A vector with a linear search keeps the types in the order of first appearance, which a map
  // would lose.
  std::vector<std::pair<std::string, std::vector<std::string>>> by_type;
  for (const auto& [type, connection] : group.items) {
    auto it = std::find_if(by_type.begin(), by_type.end(), [&](const auto& t) { return t.first == type; });
    if (it == by_type.end()) it = by_type.insert(by_type.end(), {type, {}});
    it->second.push_back(connection);
  }
  std::vector<std::string> all_connections;
  for (const auto& [type, connections] : by_type) all_connections.insert(all_connections.end(), connections.begin(), connections.end());
  // The plural depends on the number of connections over all types, so one type in two connections
  // is plural too.
  const std::string subject(all_connections.size() > 1 ? info.title_plural : info.title);

  std::vector<std::string> header_parts, name_parts;
  for (std::size_t i = 0; i < by_type.size(); ++i) {
    const auto& [type, connections] = by_type[i];
    const std::string head_word = connections.size() == 1 ? "присоединении" : "присоединениях";
    const std::string conn_str = listing(connections);
    // The subject stands in the first part alone, so two types read "... типа A в присоединении X
    // и типа B в присоединении Y".
    if (i == 0) {
      header_parts.push_back(subject + (type.empty() ? "" : " типа " + type) + " в " + head_word + " " + conn_str);
    } else {
      header_parts.push_back((type.empty() ? std::string() : "типа " + type + " ") + "в " + head_word + " " + conn_str);
    }
    name_parts.push_back((type.empty() ? std::string() : "тип " + type + ", ") +
                         (connections.size() == 1 ? "присоединение" : "присоединения") + " " + conn_str);
  }
  out.paragraphs.push_back({listing(header_parts), true, false});

  std::vector<std::string> findings;
  Years bus_years;
  for (const auto& [violation, years] : group.bus_violations) {
    findings.push_back(text::to_lower(violation) + year_phrase(years));
    bus_years.insert(bus_years.end(), years.begin(), years.end());
  }
  const std::string findings_text = text::join(findings, ", ");
  out.paragraphs.push_back({"При проверке по току КЗ на шинах" + bus_ref + " выявлено " + findings_text + ".", false, false});

  Years deciding;
  std::string nonconformity;
  // With no outcome for the connection, the bus current is taken as the current through the
  // equipment, so the bus findings and their years decide the recommendation.
  if (!group.outcome) {
    out.paragraphs.push_back({"Максимальный ток КЗ, протекающий через рассматриваемое оборудование, соответствует току "
                              "КЗ на шинах.",
                              false, false});
    deciding = distinct(bus_years);
    nonconformity = capitalised(findings_text);
  } else if (group.outcome->passed) {
    const std::string ref = conn_ref.empty() ? std::string() : " (таблица " + conn_ref + ")";
    out.paragraphs.push_back({"Проверка по максимальному току КЗ в " +
                                  std::string(all_connections.size() == 1 ? "присоединении" : "присоединениях") + " " +
                                  listing(all_connections) + ref +
                                  " показала, что оборудование соответствует параметрам токов КЗ.",
                              false, false});
    // A pass at the connection outweighs the bus finding: neither a recommendation nor a
    // replacement entry follows.
    return;
  } else {
    const std::string finding = text::to_lower(group.outcome->violation_text) + year_phrase(group.outcome->years);
    const std::string ref = conn_ref.empty() ? std::string() : " (таблица " + conn_ref + ")";
    out.paragraphs.push_back({"Проверка по максимальному току КЗ в присоединении, где установлено данное оборудование" +
                                  ref + ", показала " + finding + ".",
                              false, false});
    // A failure at the connection replaces the bus findings as the ground for the replacement and
    // its date.
    deciding = group.outcome->years;
    nonconformity = capitalised(finding);
  }
  // The replacement is due in the earliest deciding year: 2030 and 2026 give "Замена на этапе 2026
  // г". With no year the paragraph says "в перспективе" and the entry is plain "Замена".
  const std::string first_year = earliest(deciding);
  const std::string stage = first_year.empty() ? "в перспективе" : "на этапе " + first_year + " г";
  out.paragraphs.push_back({"Таким образом, " + stage + " рекомендуется выполнить замену данного оборудования.", false, false});
  out.replacements.push_back({object + (voltage.empty() ? "" : ", " + voltage + " кВ"), std::string(info.title_plural),
                              listing(name_parts), nonconformity,
                              first_year.empty() ? std::string("Замена") : "Замена " + stage});
}

// Collapses the rows of one object, which repeat per check and year, into pieces of equipment,
// then gathers pieces with equal outcome and findings into shared statements.
void render_statements(const TableViolationAnalysis& table, const ObjectViolationGroup& group,
                       const std::string& conn_ref, const ConnectionOutcomeIndex& index, const EqIdLookup& lookup,
                       bool skip_passed, EquipmentNarrativeResult& out) {
  const std::string bus_ref = table.table_number.empty() ? std::string() : " (таблица " + table.table_number + ")";
  std::vector<Equipment> equipment;
  for (const ViolationRow& row : group.rows) {
    // Key, connection and type together identify a piece; rows that differ in check text or year
    // add to the same one.
    auto it = std::find_if(equipment.begin(), equipment.end(), [&](const Equipment& e) {
      return e.key == row.eq_id_key && e.connection == row.connection_name && e.type == row.equipment_type;
    });
    if (it == equipment.end()) it = equipment.insert(equipment.end(), {row.eq_id_key, row.connection_name, row.equipment_type, {}});
    auto v = std::find_if(it->violations.begin(), it->violations.end(),
                          [&](const auto& p) { return p.first == row.violation_text; });
    if (v == it->violations.end()) v = it->violations.insert(it->violations.end(), {row.violation_text, {}});
    if (std::find(v->second.begin(), v->second.end(), row.year) == v->second.end()) v->second.push_back(row.year);
  }
  std::vector<std::pair<std::string, StatementGroup>> groups;  // class key → group
  for (const Equipment& e : equipment) {
    // The row's own key comes first; the lookup by names is used when the row has none.
    const std::string key = e.key.empty() ? lookup.resolve(group.object_name, e.connection, e.type) : e.key;
    const auto outcome = index.resolve(key, group.object_name, e.connection, e.type);
    // Dropped before grouping, so passed equipment does not appear in the connection lists of a
    // statement.
    if (skip_passed && outcome && outcome->passed) continue;
    // Sorting a copy makes the group key independent of the order in which the violations were
    // met, while the statement keeps the order of its first piece of equipment.
    auto sorted = e.violations;
    std::sort(sorted.begin(), sorted.end());
    std::string group_key = outcome_class(outcome);
    for (const auto& [text, years] : sorted) group_key += "|" + text + ":" + text::join(years, ",");
    auto it = std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.first == group_key; });
    if (it == groups.end()) it = groups.insert(groups.end(), {group_key, StatementGroup{e.violations, outcome, {}}});
    it->second.items.emplace_back(e.type, e.connection);
  }
  for (const auto& [key, statement] : groups)
    render(statement, table.equipment_info, bus_ref, conn_ref, group.object_name, group.voltage_kv, out);
}

}  // namespace

EquipmentNarrativeResult build_equipment_narrative(const std::vector<CaptionedTable>& node_tables,
                                                   const std::vector<std::string>& node_table_numbers,
                                                   const std::vector<CaptionedTable>& vetv_tables,
                                                   const std::vector<std::string>& vetv_table_numbers,
                                                   const std::optional<std::filesystem::path>& narrative_bridge_path,
                                                   bool skip_passed) {
  const EquipmentViolationReport report = analyze_node_tables(node_tables, node_table_numbers);
  ConnectionOutcomeIndex index = build_connection_outcome_index(vetv_tables);
  EqIdLookup lookup;
  // The bridge is optional: with no path, or when loading yields nothing, the table outcomes stand
  // as they are.
  if (narrative_bridge_path) {
    if (const auto bridge = load_narrative_bridge(*narrative_bridge_path)) {
      apply_bridge_to_index(index, *bridge);
      lookup = EqIdLookup::from_bridge(*bridge);
    }
  }
  std::map<NameTypeEquipment, std::vector<std::string>> kind_refs;
  for (std::size_t i = 0; i < vetv_tables.size(); ++i) {
    // A branch table without a number cannot be cited. The others are gathered by equipment kind,
    // so a statement refers to all numbered branch tables of its kind, for example "3, 4".
    if (i >= vetv_table_numbers.size() || vetv_table_numbers[i].empty()) continue;
    kind_refs[kind_of(vetv_tables[i].first)].push_back(vetv_table_numbers[i]);
  }
  EquipmentNarrativeResult result;
  // Without violations in the node tables the branch outcomes are not consulted, so a failure
  // found just there produces no text.
  if (!report.has_any_violations()) {
    result.paragraphs.push_back({std::string(NO_EQUIPMENT_VIOLATION_TEXT)});
    return result;
  }
  // Groups are collected over all tables by object name and voltage, in order of first appearance,
  // so an object listed in several tables gets one heading. The pointers lead into report, which
  // must stay unchanged while this list is in use.
  std::vector<std::pair<std::pair<std::string, std::string>, std::vector<std::pair<const TableViolationAnalysis*, const ObjectViolationGroup*>>>> objects;
  for (const auto& table : report.tables) {
    for (const auto& group : table.object_groups) {
      const std::pair<std::string, std::string> key{group.object_name, group.voltage_kv};
      auto it = std::find_if(objects.begin(), objects.end(), [&](const auto& o) { return o.first == key; });
      if (it == objects.end()) it = objects.insert(objects.end(), {key, {}});
      it->second.emplace_back(&table, &group);
    }
  }
  for (const auto& [object, pairs] : objects) {
    // Statements are first rendered into a separate part, so that no heading is written for an
    // object whose equipment skip_passed leaves out entirely.
    EquipmentNarrativeResult part;
    for (const auto& [table, group] : pairs) {
      const auto refs = kind_refs.find(table->equipment_info);
      const std::string conn_ref = refs == kind_refs.end() ? std::string() : text::join(refs->second, ", ");
      render_statements(*table, *group, conn_ref, index, lookup, skip_passed, part);
    }
    if (part.paragraphs.empty()) continue;
    result.paragraphs.push_back({object.first + "." + (object.second.empty() ? "" : " РУ " + object.second + " кВ"), false, true});
    result.paragraphs.insert(result.paragraphs.end(), part.paragraphs.begin(), part.paragraphs.end());
    result.replacements.insert(result.replacements.end(), part.replacements.begin(), part.replacements.end());
  }
  // Happens when skip_passed has left out all the violating equipment; the result then reads the
  // same as for no violations.
  if (result.paragraphs.empty()) {
    result.paragraphs.push_back({std::string(NO_EQUIPMENT_VIOLATION_TEXT)});
  } else {
    // The introduction is put in front last, because it is known just now that some statement
    // follows it.
    result.paragraphs.insert(result.paragraphs.begin(), {std::string(EQUIPMENT_VIOLATIONS_FOUND_TEXT)});
  }
  return result;
}

}  // namespace velto::tkz
