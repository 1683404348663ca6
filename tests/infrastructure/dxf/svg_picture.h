#pragma once
// An SVG written by the renderer, read back for the checks: its size, the group's shift, the texts and
// the drawn elements in picture coordinates.

#include <filesystem>
#include <string>
#include <vector>

#include <pugixml.hpp>

namespace velto::dxf::test {

struct SvgPicture {
  bool parsed = false;
  double width = 0, height = 0, shift_x = 0, shift_y = 0;
  std::vector<std::string> texts;
  std::vector<std::string> text_fills;  // the fill of each text, in the same order
  // Where each text stands, shifted into the picture: its start on the baseline, font size and turn
  // (degrees clockwise, as SVG turns).
  struct Placed {
    double x = 0, y = 0, size = 0, rotation = 0;
  };
  std::vector<Placed> text_places;
  int paths = 0, lines = 0, circles = 0;
  // Every coordinate of lines and circle centres, shifted into the picture: x then y.
  std::vector<std::pair<double, double>> points;

  bool has_text(const std::string& text) const {
    for (const auto& t : texts)
      if (t == text) return true;
    return false;
  }
};

inline SvgPicture read_svg(const std::filesystem::path& path) {
  SvgPicture picture;
  pugi::xml_document xml;
  picture.parsed = static_cast<bool>(xml.load_file(path.c_str()));
  if (!picture.parsed) return picture;
  const auto root = xml.child("svg");
  picture.width = root.attribute("width").as_double();
  picture.height = root.attribute("height").as_double();
  const auto group = root.child("g");
  std::sscanf(group.attribute("transform").value(), "translate(%lf, %lf)", &picture.shift_x, &picture.shift_y);
  for (auto node : group.children()) {
    const std::string name = node.name();
    if (name == "text") {
      picture.texts.emplace_back(node.text().get());
      picture.text_fills.emplace_back(node.attribute("fill").value());
      SvgPicture::Placed placed{node.attribute("x").as_double() + picture.shift_x,
                                node.attribute("y").as_double() + picture.shift_y,
                                node.attribute("font-size").as_double(), 0};
      std::sscanf(node.attribute("transform").value(), "rotate(%lf", &placed.rotation);
      picture.text_places.push_back(placed);
    }
    if (name == "path") ++picture.paths;
    if (name == "line") {
      ++picture.lines;
      picture.points.emplace_back(node.attribute("x1").as_double() + picture.shift_x,
                                  node.attribute("y1").as_double() + picture.shift_y);
      picture.points.emplace_back(node.attribute("x2").as_double() + picture.shift_x,
                                  node.attribute("y2").as_double() + picture.shift_y);
    }
    if (name == "circle") {
      ++picture.circles;
      picture.points.emplace_back(node.attribute("cx").as_double() + picture.shift_x,
                                  node.attribute("cy").as_double() + picture.shift_y);
    }
  }
  return picture;
}

}  // namespace velto::dxf::test
