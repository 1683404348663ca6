/*
 * Builds grid objects from loosely typed source values and folds duplicates together. A
 * constructor has the name parsed first, then settles the voltages between the given values and
 * that name, and turns id, power and years into plain text and numbers. is_similar_to tests
 * voltage, the kind's own rule and the name; merge adds the second object's data to the first and
 * does not check similarity itself.
 */
#include "domain/grid/energy_objects.h"

#include <cmath>

#include "core/error/error.h"
#include "core/text/number_parse.h"
#include "core/text/number_text.h"
#include "core/text/strings.h"
#include "domain/grid/grid_log.h"
#include "domain/grid/voltage_text.h"
#include "domain/network/preparation_data_values.h"
#include "vocabulary/grid/grid_kinds.h"

namespace velto::grid {
namespace {

std::int64_t next_object_id() {
  static std::int64_t counter = 0;
  return ++counter;
}

// Empty, "" and a numeric 0 count as no id, so the constructor generates one; the text "0" counts
// as given.
bool id_given(const Value& id) {
  if (is_empty(id)) return false;
  if (is_text(id)) return !std::get<std::string>(id).empty();
  if (is_number(id)) return as_double(id) != 0;
  return true;
}

std::string id_text(const Value& id) {
  if (is_double(id)) return text::float_repr(std::get<double>(id));
  return as_text(id);
}

std::set<std::string> region_keys(const PowerLines& line) {
  std::set<std::string> keys;
  for (const auto& piece : line.all_geo) keys.insert(piece.region_name);
  return keys;
}

}  // namespace

double object_number(const Value& value) {
  if (is_empty(value)) return 0;
  if (!is_text(value)) return as_double(value);
  // Dashes go with the blanks, so a value of just "-" ends up empty and gives 0; "12,5" is parsed
  // as 12.5.
  const std::string dotted = text::replace(text::strip(std::get<std::string>(value), " -"), ",", ".");
  if (dotted.empty()) return 0;
  return text::parse_double(dotted);
}

BaseObject::BaseObject(const ObjectArgs& args, std::unique_ptr<EnergyObjectName> parsed_name)
    : type_(args.type_), kind(args.kind), name(std::move(parsed_name)) {
  source.push_back(args.source);
  if (args.tags) tags.push_back(*args.tags);
  const double given_u = to_float(args.u_nom);
  // A given voltage wins and is written back to the name, so object and name agree; 0 means not
  // given, and the parsed u_max is taken instead.
  if (given_u != 0) {
    u_nom = given_u;
    name->u_max = given_u;
  } else {
    u_nom = name->u_max;
  }
  const auto classes = ParsingUStr::get_u_nom(args.all_u_nom, false, args.all_u_nom_in_voltage);
  if (!classes.empty()) {
    all_u_nom = classes;
    name->u_all = classes;
  } else {
    all_u_nom = name->u_all;
  }
  // The set is ordered, so its last element is the highest voltage: {35, 110} gives 110. This has
  // to follow the choice of all_u_nom above.
  if (u_nom == 0 && !all_u_nom.empty()) u_nom = *all_u_nom.rbegin();
  id = id_given(args.id) ? id_text(args.id) : std::to_string(next_object_id());
  power = object_number(args.power);
  year_montage = static_cast<std::int64_t>(object_number(args.year_montage));
  year_dismantling = static_cast<std::int64_t>(object_number(args.year_dismantling));
}

bool BaseObject::is_similar_to(const BaseObject& other) const {
  if (u_nom != 0 && other.u_nom != 0 && u_nom != other.u_nom) return false;
  // All three tests must pass and none has side effects: the cheap kind test goes before the names.
  return kind_similar_to(other) && name->equals(*other.name);
}

void BaseObject::merge(const BaseObject& other) { merge_energy_objects(*this, other); }

PointObject::PointObject(const ObjectArgs& args, std::unique_ptr<EnergyObjectName> parsed_name,
                         const std::vector<std::string_view>& point_kind_words)
    : BaseObject(args, std::move(parsed_name)) {
  // Runs after the base constructor, so a word found in the raw name replaces args.kind; without a
  // match args.kind stays. The first match in list order wins, wherever it stands in the name.
  for (std::string_view word : point_kind_words) {
    if (args.name.find(word) != std::string::npos) {
      kind = std::string(word);
      break;
    }
  }
}

// Both sides need a geo, or the answer is false. The cast accepts any point, so a station and a
// substation can pass here and the name test decides.
bool PointObject::kind_similar_to(const BaseObject& other) const {
  const auto* point = dynamic_cast<const PointObject*>(&other);
  if (point == nullptr || !geo || !point->geo) return false;
  return geo->is_close_to(*point->geo);
}

Substation::Substation(const ObjectArgs& args)
    : PointObject(args, std::make_unique<SubstationName>(args.name, args.print_), point_kind_words()) {}

const std::vector<std::string_view>& Substation::point_kind_words() {
  static const std::vector<std::string_view> words{"ПС"};
  return words;
}
const std::vector<std::string_view>& Substation::possible_name() {
  static const std::vector<std::string_view> words{"ПП", "ПС", "пп", "пс", "ПОДСТАНЦИЯ", "Подстанция", "подстанция"};
  return words;
}

Station::Station(const ObjectArgs& args)
    : PointObject(args, std::make_unique<StationName>(args.name, args.print_), point_kind_words()) {}

const std::vector<std::string_view>& Station::point_kind_words() {
  // Order matters: "МГЭС" contains "ГЭС", so with the shorter word first the constructor would set
  // the kind of such a plant to "ГЭС".
  static const std::vector<std::string_view> words{"ТЭЦ", "АЭС", "ГРЭС", "МГЭС", "ГЭС"};
  return words;
}
const std::vector<std::string_view>& Station::possible_name() {
  static const std::vector<std::string_view> words{"АЭС", "ГЭС", "ТЭЦ", "аэс", "гэс", "тэц",
                                                   "ГРЭС", "МГЭС", "грэс", "ЭЛЕКТРОСТАНЦИЯ", "Электростанция",
                                                   "электростанция"};
  return words;
}

PowerLines::PowerLines(const ObjectArgs& args) : BaseObject(args, std::make_unique<PowerLinesName>(args.name, args.print_)) {}

const std::vector<std::string_view>& PowerLines::possible_name() {
  static const std::vector<std::string_view> words{"ВЛ", "КЛ", "вл", "кл", "КВЛ", "ЛЭП", "квл", "лэп"};
  return words;
}

void PowerLines::add_adjacent_object(std::size_t position, PointObject* point) {
  // Relies on adjacent_object starting with two null slots. A higher position is not used as an
  // index: position 7 on a new line lands in slot 2.
  if (position < 2) {
    adjacent_object[position] = point;
  } else {
    adjacent_object.push_back(point);
  }
}

bool PowerLines::kind_similar_to(const BaseObject& other) const {
  const auto* line = dynamic_cast<const PowerLines*>(&other);
  if (line == nullptr) return false;
  const auto mine = region_keys(*this);
  const auto theirs = region_keys(*line);
  // Without a piece on one side nothing speaks against a match. Otherwise one shared region name
  // rules it out: {A, B} with {B, C} is false, {A} with {C} is true.
  if (mine.empty() || theirs.empty()) return true;
  for (const auto& key : mine) {
    if (theirs.count(key) != 0) return false;
  }
  return true;
}

// Target values win: a single-valued field is filled only while it is empty or 0, sources and tags
// are appended, and voltages are united. The target keeps its id, name and type_. Both must be
// different objects, as the vectors are extended from the source's own ranges.
void merge_energy_objects(BaseObject& target, const BaseObject& source) {
  grid_logger()->info("Слияние элементов сети: {} и {}", target.str(), source.str());
  target.source.insert(target.source.end(), source.source.begin(), source.source.end());
  target.tags.insert(target.tags.end(), source.tags.begin(), source.tags.end());
  if (target.kind.empty()) target.kind = source.kind;
  if (target.u_nom == 0) target.u_nom = source.u_nom;
  if (target.power == 0) target.power = source.power;
  if (target.year_montage == 0) target.year_montage = source.year_montage;
  if (target.year_dismantling == 0) target.year_dismantling = source.year_dismantling;
  target.all_u_nom.insert(source.all_u_nom.begin(), source.all_u_nom.end());

  auto* target_point = dynamic_cast<PointObject*>(&target);
  const auto* source_point = dynamic_cast<const PointObject*>(&source);
  if (target_point != nullptr && source_point != nullptr) {
    if (source_point->geo) {
      if (!target_point->geo) {
        target_point->geo = source_point->geo;
      } else {
        target_point->geo->merge(*source_point->geo);
      }
    }
    if (target_point->u_adjacent_object.empty()) target_point->u_adjacent_object = source_point->u_adjacent_object;
  }
  auto* target_line = dynamic_cast<PowerLines*>(&target);
  const auto* source_line = dynamic_cast<const PowerLines*>(&source);
  if (target_line != nullptr && source_line != nullptr) {
    target_line->all_geo.insert(target_line->all_geo.end(), source_line->all_geo.begin(), source_line->all_geo.end());
    target_line->adjacent_object.insert(target_line->adjacent_object.end(), source_line->adjacent_object.begin(),
                                        source_line->adjacent_object.end());
  }
}

}  // namespace velto::grid
