/*
 * Checks the KML export: which objects become placemarks, what their descriptions and styles hold,
 * and how a failed export is reported. Tests fill a Structure, link lines and substations by hand,
 * and ask KMLCreator for the text, which is parsed again with pugixml so that nodes can be checked
 * by path. The last test goes through create_kml, which writes a file and answers with true or
 * false.
 */
#include "domain/grid/map/kml_creator.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include "map_structures.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace velto::grid {
namespace {

using namespace test_support;

TEST(KMLCreator, LineStylesByVoltage) {
  // A voltage between two classes takes the lower one, so 150 uses the 110 style and 800 the 750
  // style. Unknown voltage, given as 0, shares the 10 style.
  for (const auto& [u, style] : std::vector<std::pair<double, std::string>>{
           {0, "#line10Style"}, {10, "#line10Style"}, {35, "#line35Style"}, {150, "#line110Style"},
           {330, "#line330Style"}, {500, "#line500Style"}, {800, "#line750Style"}, {1150, "#line750Style"}}) {
    EXPECT_EQ(KMLCreator::line_style_url(u), style) << u;
  }
}

TEST(KMLCreator, PlacemarksDescriptionsAndTheFileForm) {
  Structure s;
  Substation& south = add_substation(s, "ПС 110 кВ Южная", 110, 84.95, 56.45);
  // The set is sorted, so the description lists 10.0 before 110.0 whatever order is written here.
  south.all_u_nom = {110, 10};
  Station& plant = add_station(s, "ТЭЦ <script>x</script>", 110, 84.9, 56.4);
  plant.power = 140;
  plant.year_montage = 1988;
  add_station(s, "ТЭЦ Нулевая", 110, 0, 56.4);
  PowerLines& line = add_line(s, "ВЛ 110 кВ Южная - Северная", 110,
                              {{{{56.45, 84.95}, {56.5, 85.0}}}, {{{56.6, 85.1}, {56.7, 85.2}}}, {{}}});
  // The link is set from both sides because each description reads its own side: the line lists
  // its adjacent objects, the substation its adjacent lines.
  line.add_adjacent_object(0, &south);
  south.u_adjacent_object[110].push_back(&line);
  const std::string kml = KMLCreator::kml_text(s);
  // The layout of the text is part of the check: no blank lines, and six spaces before a folder's
  // name.
  EXPECT_EQ(kml.find("\n\n"), std::string::npos);
  EXPECT_NE(kml.find("\n      <name>Станции</name>\n"), std::string::npos);
  pugi::xml_document xml;
  ASSERT_TRUE(xml.load_string(kml.c_str()));
  const pugi::xml_node doc = xml.child("kml").child("Document");
  // The heading counts both stations, including the one at longitude 0 that gets no placemark
  // below.
  EXPECT_STREQ(doc.child_value("description"), "Сеть: 1 ЛЭП, 2 станций, 1 ПС");
  // KML colours begin with the alpha pair, so ff means fully opaque.
  EXPECT_STREQ(doc.select_node("Style[@id='line15.75Style']/LineStyle/color").node().text().get(), "ffCC33FF");
  EXPECT_STREQ(doc.select_node("Style[@id='line750Style']/LineStyle/width").node().text().get(), "7");
  EXPECT_STREQ(doc.select_node("Style[@id='line330Style']/LineStyle/width").node().text().get(), "3");

  const auto stations = doc.select_nodes("Folder[name='Станции']/Placemark");
  ASSERT_EQ(stations.size(), 1u);  // longitude 0 gives none
  const std::string station_text = stations.first().node().child_value("description");
  EXPECT_EQ(station_text.find("<script>"), std::string::npos);
  EXPECT_EQ(station_text,
            "<b>Тип:</b> Станция<br/><b>Вид:</b> ТЭЦ<br/><b>Напряжение:</b> 110.0 кВ<br/><b>Мощность:</b> 140.0 МВт<br/>"
            "<b>Год ввода:</b> 1988<br/><b>Регион:</b> Томская область");
  // The KML schema fixes the order of child elements, and the name has to come before the others
  // checked here.
  EXPECT_EQ(std::string(stations.first().node().first_child().name()), "name");
  const auto substations = doc.select_nodes("Folder[name='Подстанции']/Placemark");
  ASSERT_EQ(substations.size(), 1u);
  EXPECT_EQ(std::string(substations.first().node().child_value("description")),
            "<b>Тип:</b> Подстанция<br/><b>Напряжение:</b> 110.0 кВ<br/><b>Все напряжения:</b> 10.0, 110.0 кВ<br/>"
            "<b>Регион:</b> Томская область<br/><b>Смежные ЛЭП:</b><br/>110.0 кВ: " + line.str());
  const auto lines = doc.select_nodes("Folder[name='ЛЭП']/Placemark");
  ASSERT_EQ(lines.size(), 2u);  // one per located piece
  EXPECT_STREQ(lines.first().node().child("LineString").child_value("tessellate"), "1");
  // KML wants longitude, latitude and height, so the stored pair 56.45, 84.95 is written in
  // reverse with a height of 0.
  EXPECT_STREQ(lines.first().node().child("LineString").child_value("coordinates"), "84.95,56.45,0 85.0,56.5,0");
  EXPECT_NE(std::string(lines.first().node().child_value("description")).find("<b>Смежные объекты:</b> " + south.str()),
            std::string::npos);
}

TEST(KMLCreator, AdjacentLinesComeInTheOrderTheirVoltagesWereFirstTied) {
  Structure s;
  Substation& centre = add_substation(s, "ПС 220 кВ Центральная", 220, 84.95, 56.45);
  PowerLines& north = add_line(s, "ВЛ 220 кВ Центральная - Северная", 220, {{{{56.45, 84.95}, {56.5, 85.0}}}});
  PowerLines& town = add_line(s, "ВЛ 110 кВ Центральная - Городская", 110, {{{{56.45, 84.95}, {56.4, 84.9}}}});
  PowerLines& south = add_line(s, "ВЛ 220 кВ Центральная - Южная", 220, {{{{56.45, 84.95}, {56.3, 84.9}}}});
  // Ties are made in the order 220, 110, 220. The second 220 line joins the existing group, so the
  // text shows 220 with two lines and then 110. Sorting by voltage in ascending order would put
  // 110 first and fail the check.
  for (PowerLines* line : {&north, &town, &south}) centre.u_adjacent_object[line->u_nom].push_back(line);
  pugi::xml_document xml;
  ASSERT_TRUE(xml.load_string(KMLCreator::kml_text(s).c_str()));
  const std::string text =
      xml.select_node("//Folder[name='Подстанции']/Placemark").node().child_value("description");
  EXPECT_NE(text.find("<b>Смежные ЛЭП:</b><br/>220.0 кВ: " + north.str() + ", " + south.str() + "<br/>110.0 кВ: " +
                      town.str()),
            std::string::npos)
      << text;
}

TEST(KMLCreator, AnEmptyStructureWritesNothing) {
  const test::TempDir folder{"velto-kml"};
  test::LogCapture log;
  Structure empty;
  // An empty structure and a null pointer are treated alike: an error is logged, false is returned
  // and no file is left behind.
  EXPECT_FALSE(create_kml(&empty, folder / "a.kml"));
  EXPECT_FALSE(create_kml(nullptr, folder / "a.kml"));
  EXPECT_TRUE(log.contains("Структура не может быть пустой", "error"));
  EXPECT_FALSE(std::filesystem::exists(folder / "a.kml"));
  Structure one;
  add_substation(one, "ПС 110 кВ Южная", 110, 84.95, 56.45);
  // The target folder does not exist, so writing fails. The caller gets false and a log entry, not
  // an exception. The same structure is saved successfully below, which shows that the path was
  // the cause.
  EXPECT_FALSE(create_kml(&one, folder / "нет" / "a.kml"));
  EXPECT_TRUE(log.contains("Ошибка при создании KML-файла: ", "error"));
  EXPECT_TRUE(create_kml(&one, folder / "a.kml"));
}

}  // namespace
}  // namespace velto::grid
