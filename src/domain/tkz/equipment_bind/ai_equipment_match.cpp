/*
 * Asks the AI service which model node each equipment row without a node belongs to, and stores
 * accepted answers in the match cache. A Pass collects the rows, numbers them, gathers the nodes
 * of their voltages and works out which nodes each group of rows may take. It then sends one
 * prompt, or several split by voltage when one would be too long. The model answers with row
 * numbers, so the numbering has to stay fixed from the prompt until apply has read the answer. The
 * result is the count of accepted answers.
 */
#include "domain/tkz/equipment_bind/ai_equipment_match.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <set>
#include <tuple>

#include "core/error/error.h"
#include "core/log/log.h"
#include "core/text/number_parse.h"
#include "core/text/strings.h"
#include "core/text/utf8.h"
#include "domain/tkz/equipment/equipment_row.h"
#include "domain/tkz/tkz_columns.h"
#include "infrastructure/ai_proxy/file_log.h"
#include "infrastructure/ai_proxy/tasks_ai.h"
#include "infrastructure/table_DB/calc_messages_collector.h"

namespace velto::tkz {
namespace {

using nlohmann::json;
using NumberSet = std::optional<std::vector<std::int64_t>>;

constexpr std::string_view AI_SOURCE = "ИИ помощник";

const auto& ai_equipment_match_logger() {
  static const auto log = velto::log::get("velto.domain.tkz.equipment_bind");
  return log;
}

// The records of the exchange go to ai_proxy.log as well as to the module's log.
void ai_log(const std::string& message) {
  ai_equipment_match_logger()->debug("{}", message);
  if (const auto file = ai_proxy::file_log()) {
    file->info("{}", message);
    // Flushed per message, so a request is handed to the file before the service is queried.
    file->flush();
  }
}


std::string number_text(double value) { return fmt::format("{}", value); }

// Every run of blanks, tabs and line breaks as one blank, so an item stays on one line.
std::string one_line(std::string_view name) { return text::join(text::split_whitespace(name), " "); }

std::string set_text(const std::vector<std::int64_t>& numbers) {
  std::vector<std::string> parts;
  for (const std::int64_t n : numbers) parts.push_back(std::to_string(n));
  return text::join(parts, ",");
}

// Order and repeats are removed so that groups compare by content: {3,1,3} and {1,3} both become
// {1,3}. No set stays no set, which means no restriction.
NumberSet sorted_set(NumberSet numbers) {
  if (numbers) {
    std::sort(numbers->begin(), numbers->end());
    numbers->erase(std::unique(numbers->begin(), numbers->end()), numbers->end());
  }
  return numbers;
}

// Rows with equal voltage and equal na and npa sets share one group and with it one set of allowed
// nodes. Voltages are compared exactly, without a tolerance.
struct Group {
  double unom = 0;
  NumberSet na, npa;
  auto tie() const { return std::tie(unom, na, npa); }
  bool operator==(const Group& other) const { return tie() == other.tie(); }
};

struct Item {
  std::string name;
  std::size_t idx = 0;  // row position in the sheet
  std::size_t group = 0;
  // The number sent to the model as "i", counted from 1; it stays 0 until number_items runs.
  int gindex = 0;
};

struct NodeRecord {
  std::int64_t ny = 0;
  std::string dname;
  double uhom = 0;
  // Kept as raw cells: the prompt line converts them itself and leaves out blanks and zeros.
  Value na, npa;
};

// The voltage the pass sends for a row, or none (the row is not sent).
std::optional<double> item_voltage(const RowView& row) {
  const Value cell = row[ColumnKey(enum_text(TableEquipment::UNOM))];
  // A filled voltage cell decides alone; the type and branch name are read only when it is blank
  // or zero.
  if (!is_blank_or_zero(cell)) return real_number(cell);
  std::set<int> found;
  for (const TableEquipment column : {TableEquipment::TYPE, TableEquipment::VETV_NAME}) {
    const auto value = cell_of(row, enum_text(column));
    if (!value) continue;
    const std::string text(text::strip(as_text(*value)));
    if (text.empty()) continue;
    if (const auto unom = find_unom(text)) found.insert(*unom);
  }
  // The texts have to agree: 110 in both, or in just one of them, gives 110, while 110 in the type
  // and 220 in the branch name give none.
  if (found.size() != 1) return std::nullopt;
  return *found.begin();
}

// A node's district or territory as sent: a whole number other than 0 (a real is cut).
std::optional<std::int64_t> sent_number(const Value& value) {
  std::optional<std::int64_t> number;
  if (velto::is_int(value)) number = std::get<std::int64_t>(value);
  // NaN and infinity are kept out because casting them to an integer is undefined; 12.7 becomes
  // 12.
  if (is_double(value) && std::isfinite(std::get<double>(value)))
    number = static_cast<std::int64_t>(std::trunc(std::get<double>(value)));
  if (is_text(value)) number = text::try_parse_int(text::strip(std::get<std::string>(value)));
  if (number && *number == 0) return std::nullopt;
  return number;
}

std::string node_line(const NodeRecord& node) {
  std::string line = fmt::format("ny={}; {}; u={}", node.ny, one_line(node.dname), number_text(node.uhom));
  if (const auto na = sent_number(node.na)) line += fmt::format("; na={}", *na);
  if (const auto npa = sent_number(node.npa)) line += fmt::format("; npa={}", *npa);
  return line;
}

std::string equipment_line(const Item& item, const Group& group) {
  std::string line = fmt::format("i={}; {}; u={}", item.gindex, one_line(item.name), number_text(group.unom));
  if (group.na) line += "; na=" + set_text(*group.na);
  if (group.npa) line += "; npa=" + set_text(*group.npa);
  return line;
}

// Without a set every node passes, even one with a blank cell; with a set a cell that holds no
// number fails. The compare is done on doubles, so a cell of 3.0 matches 3 and 3.5 does not.
bool contains(const NumberSet& set, const Value& value) {
  if (!set) return true;
  if (!is_number(value)) return false;
  const double v = as_double(value);
  return std::any_of(set->begin(), set->end(), [&](std::int64_t n) { return static_cast<double>(n) == v; });
}

// A whole number from an integer, a real or a text of either, cut to an integer.
std::optional<std::int64_t> answer_number(const json& value) {
  if (value.is_number_integer()) return value.get<std::int64_t>();
  if (value.is_number_float() && std::isfinite(value.get<double>()))
    return static_cast<std::int64_t>(std::trunc(value.get<double>()));
  if (value.is_string()) {
    const std::string text(text::strip(value.get<std::string>()));
    // Tried as an integer first, so long numbers don't lose digits in a double; "12.7" fails here
    // and is cut to 12 below.
    if (const auto whole = text::try_parse_int(text)) return whole;
    if (const auto real = text::try_parse_double(text); real && std::isfinite(*real))
      return static_cast<std::int64_t>(std::trunc(*real));
  }
  return std::nullopt;
}

std::optional<json> parse_answer(const std::string& content) {
  std::string text(text::strip(content));
  // Models often wrap JSON in a Markdown code fence. All fence lines are dropped, including one
  // with a language tag such as ```json, and the lines between them are parsed.
  if (text.starts_with("```")) {
    std::vector<std::string> kept;
    for (auto& line : text::split_lines(text))
      if (!text::strip(line).starts_with("```")) kept.push_back(std::move(line));
    text = text::join(kept, "\n");
  }
  json parsed;
  try {
    parsed = json::parse(text);
  } catch (const json::exception& e) {
    ai_equipment_match_logger()->warn("AI: ошибка парсинга JSON: {}", e.what());
    return std::nullopt;
  }
  // Valid JSON of another shape, such as a single object, is logged and gives nothing, just like
  // text that can't be parsed.
  if (!parsed.is_array()) {
    ai_equipment_match_logger()->warn("AI: ожидался JSON массив, получен {}", parsed.type_name());
    return std::nullopt;
  }
  return parsed;
}

// One matching pass over one sheet. It keeps references to the tables, the cache and the service,
// so these have to outlive it, and its lists are never cleared, so run is meant for a single call
// per object.
class Pass {
 public:
  Pass(const DataTable& sheet, const DataTable& nodes, MatchCache& cache, EquipmentAiService& service)
      : sheet_(sheet), nodes_(nodes), cache_(cache), service_(service) {}

  // The steps depend on each other: numbering sorts the items before their lines are written, and
  // nodes are chosen by the voltages of the groups found. Each early return avoids a request that
  // could not bring a match.
  int run() {
    collect_items();
    if (items_.empty()) return 0;
    if (!service_.is_available()) {
      ai_equipment_match_logger()->info("AI: отключён — сопоставление оборудования без AI.");
      return 0;
    }
    number_items();
    collect_nodes();
    if (records_.empty()) return 0;
    build_validation();
    // With no allowed node in any group, apply would refuse every answer, so nothing is sent.
    if (!any_valid_) return 0;

    std::vector<std::string> node_lines, equipment_lines;
    for (const NodeRecord& node : records_) node_lines.push_back(node_line(node));
    for (const Item& item : items_) equipment_lines.push_back(equipment_line(item, groups_[item.group]));
    const std::string prompt = format(text::join(node_lines, "\n"), text::join(equipment_lines, "\n"));
    // The limit is compared with the UTF-8 length and not the byte count, since a Cyrillic letter
    // takes two bytes.
    if (const std::size_t length = text::utf8_length(prompt); length > EQUIPMENT_PROMPT_LIMIT) {
      ai_equipment_match_logger()->info("AI: batch-промпт слишком длинный ({}) — обработка по напряжению.", length);
      return per_voltage();
    }
    ai_log(fmt::format("=== ЗАПРОС === task_id={} nodes={} equip={}\n{}", EQUIPMENT_BIND_RM.task_id,
                       node_lines.size(), items_.size(), prompt));
    const AIProxyResult result = service_.query(std::string(EQUIPMENT_BIND_RM.task_id), prompt);
    add_notice(result.success);
    // The service can become unavailable during the query itself; that ends the pass with a log
    // line and without the warning message that other failures add for the user.
    if (!result.success && !service_.is_available()) {
      ai_equipment_match_logger()->info("AI: сервер отказал в AI-доступе — дальнейшие AI-запросы пропущены.");
      return 0;
    }
    log_answer(result);
    if (!result.success) {
      ai_equipment_match_logger()->warn("AI: ошибка: {}", result.error);
      CalcMessagesCollector::add(CATEGORY_WARNING, AI_SOURCE,
                                 "Ошибка запроса: " + result.error + ". Используется стандартный алгоритм.");
      return 0;
    }
    return apply(result.content);
  }

 private:
  static std::string format(const std::string& nodes, const std::string& equipment) {
    return EQUIPMENT_BIND_RM.format_prompt({{"node_lines", nodes}, {"equipment_lines", equipment}});
  }

  // Takes rows that have no ny but do have a name and a usable voltage. Each is put into the group
  // of its voltage, na and npa; a new combination opens a new group, so group numbers follow sheet
  // order.
  void collect_items() {
    const ColumnKey ny_key(enum_text(TableEquipment::NY));
    const ColumnKey name_key(enum_text(TableEquipment::NAME));
    std::vector<std::pair<std::size_t, std::string>> seen;  // (group, name) already taken
    for (const RowView& row : sheet_) {
      if (!is_blank_or_zero(row[ny_key])) continue;
      const std::string name(text::strip(as_text(row[name_key])));
      if (name.empty()) continue;
      const auto unom = item_voltage(row);
      if (!unom) continue;
      Group group{*unom, sorted_set(whole_number_filter(cell_of(row, "na").value_or(Value()))),
                  sorted_set(whole_number_filter(cell_of(row, "npa").value_or(Value())))};
      auto found = std::find(groups_.begin(), groups_.end(), group);
      if (found == groups_.end()) found = groups_.insert(groups_.end(), group);
      const std::size_t g = static_cast<std::size_t>(found - groups_.begin());
      // A name repeated within a group is sent once, and the first such row later supplies the
      // cache key. The same name in another group is sent separately, because other nodes may be
      // allowed there.
      if (std::find(seen.begin(), seen.end(), std::pair{g, name}) != seen.end()) continue;
      seen.emplace_back(g, name);
      items_.push_back({name, row.position(), g, 0});
    }
  }

  void number_items() {
    // Brings the rows of a group together and keeps sheet order inside it. Items of groups 0, 1, 0
    // become 0, 0, 1 and only then get the numbers 1, 2, 3, so prompt lines and numbers run in
    // step.
    std::stable_sort(items_.begin(), items_.end(), [](const Item& a, const Item& b) { return a.group < b.group; });
    int number = 0;
    for (Item& item : items_) item.gindex = ++number;
  }

  bool has_item_voltage(double uhom) const {
    return std::any_of(groups_.begin(), groups_.end(), [&](const Group& g) { return g.unom == uhom; });
  }

  void collect_nodes() {
    std::set<std::int64_t> taken;
    for (const RowView& row : nodes_) {
      const Value uhom_cell = row[ColumnKey("uhom")];
      if (!is_number(uhom_cell) || !has_item_voltage(as_double(uhom_cell))) continue;
      const auto ny = sent_number(row[ColumnKey("ny")]);
      // The first row of a ny wins and later ones are skipped. The voltage is tested earlier, so a
      // row of a foreign voltage doesn't use up its ny.
      if (!ny || !taken.insert(*ny).second) continue;
      records_.push_back({*ny, as_text(row[ColumnKey("dname")]), as_double(uhom_cell), row[ColumnKey("na")],
                          row[ColumnKey("npa")]});
      names_[*ny] = records_.back().dname;
    }
  }

  // Collects per group the ny an answer may name. The model sees the nodes of all groups in one
  // prompt and could pick across them. For a group of 110 with na {3}, a 110 node with na 3 is
  // allowed, while one with na 5 or with voltage 220 is not.
  void build_validation() {
    valid_.resize(groups_.size());
    for (std::size_t g = 0; g < groups_.size(); ++g) {
      // Goes through the whole node table and not the shortened records, so a ny listed several
      // times is allowed if one of its rows fits.
      for (const RowView& row : nodes_) {
        const Value uhom = row[ColumnKey("uhom")];
        if (!is_number(uhom) || as_double(uhom) != groups_[g].unom) continue;
        if (!contains(groups_[g].na, row[ColumnKey("na")]) || !contains(groups_[g].npa, row[ColumnKey("npa")])) continue;
        if (const auto ny = sent_number(row[ColumnKey("ny")])) valid_[g].insert(*ny);
      }
      any_valid_ = any_valid_ || !valid_[g].empty();
    }
  }

  void add_notice(bool success) {
    CalcMessagesCollector::add(CATEGORY_INFO, AI_SOURCE,
                               success ? "Сопоставление оборудования: через модель на сервере"
                                       : "Сопоставление оборудования: локально (fallback после попытки ИИ)");
  }

  static void log_answer(const AIProxyResult& result) {
    ai_log(fmt::format("=== ОТВЕТ === success={} model={}\n{}", result.success ? "True" : "False", result.model,
                       result.success ? result.content : result.error));
  }

  // Sends separate prompts per voltage, each with only the nodes and equipment of that voltage.
  // Item numbers stay those of the whole pass, so apply resolves an answer from any chunk. A
  // failed request costs only its own chunk, while a service that turns unavailable ends the loop
  // and keeps the matches counted so far.
  int per_voltage() {
    int count = 0;
    std::vector<double> voltages;
    for (const Item& item : items_) {
      const double u = groups_[item.group].unom;
      if (std::find(voltages.begin(), voltages.end(), u) == voltages.end()) voltages.push_back(u);
    }
    for (const double unom : voltages) {
      if (!service_.is_available()) {
        ai_equipment_match_logger()->info("AI: отключён после отказа — остаток без AI.");
        return count;
      }
      std::vector<std::string> node_lines;
      for (const NodeRecord& node : records_)
        if (node.uhom == unom) node_lines.push_back(node_line(node));
      // Without a node of this voltage the model would have nothing to choose from.
      if (node_lines.empty()) continue;
      const std::string node_block = text::join(node_lines, "\n");
      std::vector<std::string> equipment_lines;
      for (const Item& item : items_)
        if (groups_[item.group].unom == unom) equipment_lines.push_back(equipment_line(item, groups_[item.group]));
      // With no room left by the node block every line is a chunk of its own, skipped below as too long.
      const std::size_t overhead = text::utf8_length(format(node_block, ""));
      const auto chunks = chunk_items(equipment_lines, overhead, EQUIPMENT_PROMPT_LIMIT, "\n");
      for (const auto& chunk : chunks) {
        if (chunk.empty()) continue;
        if (!service_.is_available()) {
          ai_equipment_match_logger()->info("AI: отключён после отказа — остаток без AI.");
          return count;
        }
        const std::string prompt = format(node_block, text::join(chunk, "\n"));
        // Measured again on the finished prompt, since a single line can be over the limit by
        // itself.
        if (const std::size_t length = text::utf8_length(prompt); length > EQUIPMENT_PROMPT_LIMIT) {
          ai_equipment_match_logger()->warn("AI: промпт слишком длинный ({}), unom={} — пропуск чанка", length, number_text(unom));
          continue;
        }
        ai_log(fmt::format("=== ЗАПРОС === task_id={} unom={} nodes={} equip={}\n{}", EQUIPMENT_BIND_RM.task_id,
                           number_text(unom), node_lines.size(), chunk.size(), prompt));
        const AIProxyResult result = service_.query(std::string(EQUIPMENT_BIND_RM.task_id), prompt);
        add_notice(result.success);
        if (!result.success && !service_.is_available()) {
          ai_equipment_match_logger()->info("AI: сервер отказал — остаток без AI.");
          return count;
        }
        log_answer(result);
        if (!result.success) {
          ai_equipment_match_logger()->warn("AI: ошибка unom={}: {}", number_text(unom), result.error);
          CalcMessagesCollector::add(CATEGORY_WARNING, AI_SOURCE,
                                     "Ошибка запроса (Uном=" + number_text(unom) + " кВ): " + result.error +
                                         ". Используется стандартный алгоритм.");
          continue;
        }
        count += apply(result.content);
      }
    }
    return count;
  }

  // Elements that merely carry no usable match are skipped, while those that break the agreed
  // format raise ValueError. Neither run nor per_voltage catches it, so it reaches the caller, and
  // matches stored before that element stay in the cache.
  int apply(const std::string& content) {
    const auto answer = parse_answer(content);
    if (!answer) return 0;
    int count = 0;
    for (const json& element : *answer) {
      if (!element.is_object()) throw ValueError("AI: элемент ответа не является объектом: " + element.dump());
      const auto i_field = element.find("i");
      if (i_field == element.end() || i_field->is_null()) continue;
      // Stricter than for ny: 3 and 3.0 are taken, while 3.5 or the text "3" raises, because a cut
      // number would point to another row.
      const auto i = whole(*i_field);
      if (!i) throw ValueError("AI: номер оборудования «i» не является целым числом: " + i_field->dump());
      if (*i < 1 || *i > static_cast<std::int64_t>(items_.size())) continue;
      const auto ny_field = element.find("ny");
      if (ny_field == element.end()) continue;
      const auto ny = answer_number(*ny_field);
      // A null or unreadable ny is taken as no match for this item.
      if (!ny) continue;
      double score = 0;
      // A missing score stays 0 and falls under the threshold below, so an answer without "s" is
      // never accepted.
      if (const auto s = element.find("s"); s != element.end()) {
        if (!s->is_number()) throw ValueError("AI: оценка «s» не является числом: " + s->dump());
        score = s->get<double>();
      }
      // The threshold is inclusive: 50 is accepted, 49.9 is not.
      if (score < 50) continue;
      // Numbers run from 1 to the item count without gaps, so after the range check above the
      // search always finds its item.
      const Item& item = *std::find_if(items_.begin(), items_.end(), [&](const Item& it) { return it.gindex == *i; });
      const double unom = groups_[item.group].unom;
      // Refuses a ny that is invented or belongs to another voltage, na or npa than the item's
      // group.
      if (!valid_[item.group].contains(*ny)) {
        ai_equipment_match_logger()->warn("AI: ny={} не найден среди кандидатов (unom={}), пропуск", *ny, number_text(unom));
        continue;
      }
      const RowView row = sheet_.row(item.idx);
      // The key uses the row's binding voltage, while the stored node carries the group's voltage,
      // which may have been read from the type or branch name.
      const std::string key = lookup_key(row, binding_voltage(row));
      const auto name = names_.find(*ny);
      FoundNode node{*ny, name == names_.end() ? std::string() : name->second, unom, score};
      // A later answer for the same key replaces the earlier one, yet both are counted.
      cache_[key] = node;
      ++count;
      ai_equipment_match_logger()->info("AI: {} -> ny={} dname={} score={}", key, *ny, node.dname, static_cast<int>(score));
    }
    return count;
  }

  // Accepts a real only when it has no fraction; text gives none, unlike in answer_number.
  static std::optional<std::int64_t> whole(const json& value) {
    if (value.is_number_integer()) return value.get<std::int64_t>();
    if (value.is_number_float()) {
      const double v = value.get<double>();
      if (std::isfinite(v) && v == std::trunc(v)) return static_cast<std::int64_t>(v);
    }
    return std::nullopt;
  }

  const DataTable& sheet_;
  const DataTable& nodes_;
  MatchCache& cache_;
  EquipmentAiService& service_;
  // Item::group and valid_ index into this list, so groups may be appended but not reordered once
  // items refer to them.
  std::vector<Group> groups_;
  std::vector<Item> items_;
  std::vector<NodeRecord> records_;
  // Names of the nodes sent, by ny, for the cache entry and the log.
  std::map<std::int64_t, std::string> names_;
  std::vector<std::set<std::int64_t>> valid_;
  bool any_valid_ = false;
};

}  // namespace

// Every call works on a fresh Pass. Zero covers a service that is off, a failed request and an
// answer without an acceptable match alike.
int ai_match_equipment_batch(const DataTable& df_sheet, const DataTable& nodes_df, MatchCache& cache,
                             EquipmentAiService& service) {
  return Pass(df_sheet, nodes_df, cache, service).run();
}

}  // namespace velto::tkz
