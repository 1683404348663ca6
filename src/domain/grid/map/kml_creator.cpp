/*
 * Builds a KML document in memory from a grid structure and writes it to disk. create_kml turns
 * away an empty structure, kml_text lays down the styles and three folders, and the helpers fill
 * the folders with placemarks. Placemarks refer to styles by id only, so the ids written in
 * kml_text must match the "#" references given to add_points and returned by line_style_url.
 * Descriptions are HTML gathered row by row: their values are escaped for HTML here, and pugixml
 * escapes the finished text again for XML on saving.
 */
#include "domain/grid/map/kml_creator.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <sstream>

#include "core/error/error.h"
#include "core/fs/file_io.h"
#include "core/text/number_text.h"
#include "core/text/path_text.h"
#include "core/text/strings.h"
#include "domain/grid/grid_log.h"
#include "domain/grid/map/dxf_layers.h"
#include "domain/grid/map/map_services.h"
#include "domain/grid/structure.h"
#include "domain/grid/voltage_colors.h"

namespace velto::grid {
namespace {

// Downloaded names must not bring markup into the descriptions.
std::string html_escaped(std::string_view text) {
  // One pass over the characters, so the ampersands of the entities it writes are not escaped a
  // second time.
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#x27;"; break;
      default: out += c;
    }
  }
  return out;
}

// Gathers the HTML rows of one placemark's description; text() puts a line break between them, so
// rows carry none at their ends.
class Description {
 public:
  // An empty value drops the whole row with its label, which lets callers pass absent fields
  // unchecked. The label is not escaped and has to be a literal.
  void add(std::string_view bold, std::string_view value) {
    if (!value.empty()) parts_.push_back("<b>" + std::string(bold) + "</b> " + html_escaped(value));
  }
  // The part goes in as it is: the caller must already have escaped every name inside it.
  void add_raw(std::string part) { parts_.push_back(std::move(part)); }
  std::string text() const { return text::join(parts_, "<br/>"); }

 private:
  std::vector<std::string> parts_;
};

// The set gives the voltages in ascending order without repeats.
std::string voltages_text(const std::set<double>& voltages) {
  std::vector<std::string> texts;
  for (const double u : voltages) texts.push_back(text::float_repr(u));
  return text::join(texts, ", ");
}

// A nominal voltage of 0 counts as not set and gets no row.
void add_common(Description& d, const BaseObject& object, bool with_kind) {
  d.add("Тип:", object.type_);
  if (with_kind) d.add("Вид:", object.kind);
  if (object.u_nom != 0) d.add("Напряжение:", text::float_repr(object.u_nom) + " кВ");
}

void add_place(Description& d, const RegionFields& fields) {
  d.add("Регион:", fields.region_name);
  d.add("Город:", fields.city);
}

// KML wants longitude before latitude, then the altitude, which is a constant 0 here.
std::string point_coordinates(const GeoPoint& geo) {
  return text::float_repr(geo.lon) + "," + text::float_repr(geo.lat) + ",0";
}

// The copy gives pugixml the null-terminated string it needs; a string_view need not end in a
// null.
void text_child(pugi::xml_node parent, const char* name, std::string_view value) {
  parent.append_child(name).text().set(std::string(value).c_str());
}

// The name is stored as plain text without HTML escaping, unlike the description. The caller adds
// the geometry to the returned node.
pugi::xml_node placemark(pugi::xml_node folder, const BaseObject& object, const std::string& style,
                         const std::string& description) {
  pugi::xml_node mark = folder.append_child("Placemark");
  text_child(mark, "name", object.str());
  text_child(mark, "styleUrl", style);
  text_child(mark, "description", description);
  return mark;
}

// Serves stations and substations alike. `station` is a run-time choice, so both branches compile
// for both element types, and each type must have the power, year and adjacent-line members.
template <class Points>
void add_points(pugi::xml_node folder, const Points& objects, const char* style, bool station) {
  for (const auto& object : objects) {
    // A latitude or longitude of exactly 0 counts as no position, and the object gets no
    // placemark.
    if (!object->geo || object->geo->lon == 0 || object->geo->lat == 0) continue;
    Description d;
    add_common(d, *object, station);
    if (!object->all_u_nom.empty()) d.add("Все напряжения:", voltages_text(object->all_u_nom) + " кВ");
    if (station) {
      if (object->power != 0) d.add("Мощность:", text::float_repr(object->power) + " МВт");
      if (object->year_montage != 0) d.add("Год ввода:", std::to_string(object->year_montage));
    }
    add_place(d, *object->geo);
    if (!station) {
      std::vector<std::string> entries;
      for (const auto& [u, lines] : object->u_adjacent_object) {
        // A voltage without lines would leave a heading with nothing after it.
        if (lines.empty()) continue;
        std::vector<std::string> names;
        // Escaped name by name, because the joined rows go through add_raw.
        for (const PowerLines* line : lines) names.push_back(html_escaped(line->str()));
        entries.push_back(text::float_repr(u) + " кВ: " + text::join(names, ", "));
      }
      if (!entries.empty()) d.add_raw("<b>Смежные ЛЭП:</b><br/>" + text::join(entries, "<br/>"));
    }
    pugi::xml_node mark = placemark(folder, *object, style, d.text());
    text_child(mark.append_child("Point"), "coordinates", point_coordinates(*object->geo));
  }
}

// Makes one placemark per located piece, not per line: a line with three pieces appears three
// times with the same name and ends, but with its own region and coordinates each time.
void add_lines(pugi::xml_node folder, const Structure& structure) {
  for (const auto& line : structure.power_lines) {
    std::vector<std::string> ends;
    // Reads at most the first two slots, and either may be null; a line with one known end lists
    // just that one.
    for (std::size_t slot = 0; slot < 2 && slot < line->adjacent_object.size(); ++slot) {
      if (line->adjacent_object[slot] != nullptr) ends.push_back(html_escaped(line->adjacent_object[slot]->str()));
    }
    for (const GeoLine& piece : line->all_geo) {
      if (!piece.coordinates || piece.coordinates->empty()) continue;
      Description d;
      add_common(d, *line, true);
      d.add("Регион:", piece.region_name);
      if (!ends.empty()) d.add_raw("<b>Смежные объекты:</b> " + text::join(ends, ", "));
      std::vector<std::string> points;
      // Pieces hold latitude first, so the pair is turned round for KML.
      for (const auto& [lat, lon] : *piece.coordinates) {
        points.push_back(text::float_repr(lon) + "," + text::float_repr(lat) + ",0");
      }
      pugi::xml_node mark = placemark(folder, *line, KMLCreator::line_style_url(line->u_nom), d.text());
      pugi::xml_node geometry = mark.append_child("LineString");
      // Lets the line follow the terrain. It takes effect with clamping to the ground, the default
      // altitude mode, which is left unset.
      text_child(geometry, "tessellate", "1");
      text_child(geometry, "coordinates", text::join(points, " "));
    }
  }
}

// The id is given without "#". Colours are in KML order, alpha, blue, green, red: "ff0000ff" is
// opaque red and "ff00ff00" opaque green.
void add_icon_style(pugi::xml_node document, const char* id, const char* scale, const char* colour,
                    const std::string& href) {
  pugi::xml_node style = document.append_child("Style");
  style.append_attribute("id") = id;
  pugi::xml_node icon_style = style.append_child("IconStyle");
  text_child(icon_style, "scale", scale);
  text_child(icon_style, "color", colour);
  text_child(icon_style.append_child("Icon"), "href", href);
}

pugi::xml_node add_folder(pugi::xml_node document, const char* name, const char* description) {
  pugi::xml_node folder = document.append_child("Folder");
  text_child(folder, "name", name);
  text_child(folder, "description", description);
  text_child(folder, "open", "1");
  return folder;
}

}  // namespace

// The levels descend, so the first one not above `u` wins: 150 gives the 110 style, 220 its own,
// and 20 or an unset 0 falls through to the 10 style. The styles are made from the keys of
// COLOR_GOST, so a level added here needs a key there.
std::string KMLCreator::line_style_url(double u) {
  for (const double level : {750.0, 500.0, 400.0, 330.0, 220.0, 110.0, 35.0}) {
    if (u >= level) return "#line" + map_number_text(level) + "Style";
  }
  return "#line10Style";
}

std::string KMLCreator::kml_text(const Structure& structure) {
  pugi::xml_document xml;
  // Appended before the root, since an XML declaration has to lead the document.
  pugi::xml_node declaration = xml.append_child(pugi::node_declaration);
  declaration.append_attribute("version") = "1.0";
  pugi::xml_node root = xml.append_child("kml");
  root.append_attribute("xmlns") = "http://www.opengis.net/kml/2.2";
  pugi::xml_node document = root.append_child("Document");
  text_child(document, "name", "Энергетическая структура");
  text_child(document, "description", structure.str());
  const MapServices& services = map_services();
  add_icon_style(document, "stationStyle", "1.2", "ff0000ff", services.station_icon);
  add_icon_style(document, "substationStyle", "1.0", "ff00ff00", services.substation_icon);
  for (const auto& [u, colour] : COLOR_GOST()) {
    pugi::xml_node style = document.append_child("Style");
    style.append_attribute("id") = ("line" + map_number_text(u) + "Style").c_str();
    pugi::xml_node line_style = style.append_child("LineStyle");
    const std::string hex(text::strip(colour, "#"));
    // Turns red-green-blue digits into KML's alpha, blue, green, red: "#12ab9f" becomes
    // "ff9fab12". The colour needs all six digits, as substr throws when it starts past the end.
    text_child(line_style, "color", "ff" + hex.substr(4, 2) + hex.substr(2, 2) + hex.substr(0, 2));
    // One pixel per full 100 kV, held between 2 and 8: 110 gives 1 and is raised to 2, 330 gives
    // 3, 750 gives 7.
    text_child(line_style, "width", std::to_string(std::max(2, std::min(8, static_cast<int>(std::floor(u / 100))))));
  }
  add_points(add_folder(document, "Станции", "Электростанции"), structure.stations, "#stationStyle", true);
  add_points(add_folder(document, "Подстанции", "Подстанции"), structure.substations, "#substationStyle", false);
  add_lines(add_folder(document, "ЛЭП", "Линии электропередач"), structure);
  std::ostringstream out;
  xml.save(out, "  ", pugi::format_indent, pugi::encoding_utf8);
  return out.str();
}

// Answers false for a null structure or one without objects, and leaves the target file alone
// then.
bool KMLCreator::create_kml(const Structure* structure, const std::filesystem::path& path_file) {
  if (structure == nullptr || structure->get_objects().empty()) {
    grid_logger()->error("Структура не может быть пустой");
    return false;
  }
  try {
    // The text is complete before writing starts, so an exception while building it leaves an
    // existing file as it was; both kinds of failure end in the same log entry.
    fs::write_file_atomically(path_file, kml_text(*structure));
  } catch (const std::exception& e) {
    grid_logger()->error("Ошибка при создании KML-файла: {}", e.what());
    return false;
  }
  grid_logger()->info("KML-файл '{}' успешно создан", text::path_text(path_file));
  return true;
}

bool create_kml(const Structure* structure, const std::filesystem::path& path) {
  return KMLCreator().create_kml(structure, path);
}

}  // namespace velto::grid
