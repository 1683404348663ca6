// The whole road from a sample model with its graphics to an SVG beside it: the areas of the area
// parameters, the crop, the file names, and the DXF removed whatever happens.

#include <cmath>
#include <numbers>

#include <gtest/gtest.h>

#include "core/error/error.h"
#include "core/text/parameter_text.h"
#include "core/text/path_text.h"
#include "core/text/utf8.h"
#include "infrastructure/dxf/border_dxf.h"
#include "infrastructure/dxf/model_graphics.h"
#include "infrastructure/dxf/svg_picture.h"
#include "infrastructure/rastr/model_fixture.h"
#include "infrastructure/rastr/rastr_model.h"
#include "support/error_of.h"
#include "support/external_program.h"
#include "support/test_artifacts.h"

namespace velto::dxf {
namespace {

using velto::test::error_of;

std::filesystem::path samples() { return velto::test::source_root() / "help" / "test_rm"; }

class ModelGraphics : public ::testing::Test {
 protected:
  void SetUp() override { rastr::RastrFile::patterns = rastr::test::shipped_templates(); }
  void TearDown() override { rastr::RastrFile::patterns.reset(); }

  // A copy of a sample model loaded with its .grf.
  std::unique_ptr<rastr::RastrModel> load(const std::string& stem = rastr::test::SAMPLE_STEM) {
    const auto folder = dir_ / "model";
    std::filesystem::create_directories(folder);
    for (const char* extension : {".rg2", ".grf"})
      std::filesystem::copy_file(samples() / text::to_path(stem + extension), folder / text::to_path(stem + extension),
                                 std::filesystem::copy_options::overwrite_existing);
    auto model = std::make_unique<rastr::RastrModel>(folder / text::to_path(stem + ".rg2"));
    model->fl.load();
    model->fl.load(folder / text::to_path(stem + ".grf"));
    return model;
  }

  // The picture of the model for the parameters, drawn as "рисунок.svg" in the test folder.
  test::SvgPicture draw(rastr::RastrModel& model, const std::string& parameters) {
    const auto out = dir_ / "рисунок.rg2";
    save_model_graphics(model, out, parameters);
    EXPECT_FALSE(std::filesystem::exists(dir_ / "рисунок.dxf"));
    return test::read_svg(dir_ / "рисунок.svg");
  }

  std::vector<std::string> node_names(rastr::RastrModel& model) {
    std::vector<std::string> names;
    for (const auto& row : model.tb->node().get_array("name", std::string())) names.push_back(as_text(row.at(0)));
    return names;
  }

  velto::test::TempDir dir_;
};

// A PNG of the picture in the test artifacts for people to look at, when Inkscape is at hand.
void keep_as_png(const std::filesystem::path& svg, const std::string& name) {
  if (!velto::test::find_program("inkscape")) return;
  const auto png = velto::test::artifacts_dir() / text::to_path(name + ".png");
  const auto code = velto::test::run_program(
      {"inkscape", svg.string(), "--export-type=png", "--export-background=white", "--export-filename=" + png.string()},
      std::chrono::seconds(120));
  EXPECT_EQ(code, 0) << name;
  EXPECT_TRUE(std::filesystem::exists(png)) << name;
}

// Everything drawn inside the picture: the crop box is the area, which the lines are clipped to.
void expect_inside(const test::SvgPicture& picture) {
  for (const auto& [x, y] : picture.points) {
    EXPECT_GE(x, -1e-6);
    EXPECT_LE(x, picture.width + 1e-6);
    EXPECT_GE(y, -1e-6);
    EXPECT_LE(y, picture.height + 1e-6);
  }
}

// Every text whole inside the picture, its letters 0.6 of the font size wide.
void expect_texts_whole(const test::SvgPicture& picture, const std::string& what) {
  for (std::size_t k = 0; k < picture.texts.size(); ++k) {
    const auto& t = picture.text_places[k];
    const double w = 0.6 * t.size * static_cast<double>(text::utf8_length(picture.texts[k]));
    const double a = t.rotation * std::numbers::pi / 180, c = std::cos(a), s = std::sin(a);
    // Along the baseline by w, up by the size and down by the descenders, in SVG's y-down turn.
    for (const double along : {0.0, w})
      for (const double up : {-t.size, 0.2 * t.size}) {
        const double x = t.x + along * c - up * s, y = t.y + along * s + up * c;
        EXPECT_TRUE(x >= -1 && x <= picture.width + 1 && y >= -1 && y <= picture.height + 1)
            << what << ": «" << picture.texts[k] << "» reaches (" << x << ", " << y << ") of " << picture.width << " × "
            << picture.height;
      }
  }
}

TEST_F(ModelGraphics, EverySampleModelGivesAnSvgWithItsNodesAndBranches) {
  int models = 0;
  for (const auto& entry : std::filesystem::directory_iterator(samples())) {
    if (entry.path().extension() != ".rg2") continue;
    auto grf = entry.path();
    grf.replace_extension(".grf");
    if (!std::filesystem::exists(grf)) continue;
    ++models;
    const std::string stem = text::path_text(entry.path().stem());
    auto model = load(stem);
    // The whole graphics is the box of the graphic nodes grown by the texts written beside them:
    // names under the lowest nodes and right of the rightmost one are drawn whole.
    const auto whole = draw(*model, "");
    ASSERT_TRUE(whole.parsed) << stem;
    EXPECT_GT(whole.width, 100) << stem;
    EXPECT_LT(whole.shift_x, 0) << stem;
    for (const auto& name : node_names(*model)) EXPECT_TRUE(whole.has_text(name)) << stem << ": " << name;
    expect_inside(whole);
    expect_texts_whole(whole, stem);
    if (models == 1) velto::test::keep_artifact(dir_ / "рисунок.svg", "model_graphics.svg");
    // One grid step more on every side takes in every name and every branch.
    const auto widened = draw(*model, "border=1 # вся графика с расширением на 1 шаг сетки");
    for (const auto& name : node_names(*model)) EXPECT_TRUE(widened.has_text(name)) << stem << ": " << name;
    EXPECT_EQ(widened.paths, model->tb->operator()("graph_vetv").size()) << stem << ": a path per branch";
    expect_inside(widened);
    expect_texts_whole(widened, stem + ", border=1");
    if (models == 1) velto::test::keep_artifact(dir_ / "рисунок.svg", "model_graphics_border.svg");
    keep_as_png(dir_ / "рисунок.svg", "model_graphics " + stem);
  }
  EXPECT_GE(models, 4);
}

TEST_F(ModelGraphics, AreaParametersCropToTheNodesAsked) {
  auto model = load();
  // Nodes 1 (10, 10, a bar of 10) and 5 (50, 26): the names stand one line under their node, and the
  // lowest node's name is taken in whole.
  const auto nodes = draw(*model, "ny=1, 5 # two nodes");
  EXPECT_TRUE(nodes.has_text("ГРЭС-1 500"));
  EXPECT_TRUE(nodes.has_text("ПС Северная 500"));
  EXPECT_TRUE(nodes.has_text("ПС Северная 220"));
  EXPECT_FALSE(nodes.has_text("ГЭС-3 220"));
  expect_inside(nodes);
  expect_texts_whole(nodes, "ny=1, 5");
  const auto widened = draw(*model, "ny=1,5; border=1");
  EXPECT_TRUE(widened.has_text("ПС Северная 220"));
  EXPECT_FALSE(widened.has_text("ГЭС-3 220"));

  const auto frame = draw(*model, "wx=200; wy=10; width=30; height=20");
  EXPECT_TRUE(frame.has_text("ГЭС-3 генераторы"));
  EXPECT_FALSE(frame.has_text("ГРЭС-1 500"));
  expect_inside(frame);
  EXPECT_EQ(draw(*model, "wx=200; wy=10; width=30; height=20; k_text=2").texts, frame.texts);

  model->tb->node().set_value_by_sel("ny=31", "sel", Value{std::int64_t{1}});
  model->tb->vetv().set_value_by_sel("ip=32|iq=32", "sel", Value{std::int64_t{1}});
  // Node 31 and the ends of the branches at node 32: the east of the drawing.
  const auto selected = draw(*model, "selection=sel");
  EXPECT_EQ(selected.circles, 1) << "the point node 31";
  EXPECT_FALSE(selected.has_text("ГРЭС-1 500"));
  EXPECT_FALSE(selected.has_text("ПС Лесная 110"));
  expect_inside(selected);
}

TEST_F(ModelGraphics, PureRedTextsOfTheGraphicsStayRed) {
  auto model = load();
  // Colours of the graphics tables are red + 256·green + 65536·blue: 255 is pure red.
  auto settext = model->tb->operator()("graph_settext");
  ASSERT_EQ(as_text(settext.cols()("tip").z(0)), "name");
  settext.cols()("color").set_z(0, Value{std::int64_t{255}});
  const auto picture = draw(*model, "border=1");
  int red = 0;
  for (std::size_t i = 0; i < picture.texts.size(); ++i)
    if (picture.texts[i] == "ПС Южная 500") {
      EXPECT_EQ(picture.text_fills[i], "#FF0000");
      ++red;
    }
  EXPECT_EQ(red, 1);
}

TEST_F(ModelGraphics, BorderMovesTheAreaEdgesAwayFromTheNodes) {
  auto model = load();
  // Node 21 is a point at the top edge of the area of nodes 21 and 22; the texts are all under it.
  auto top_gap = [](const test::SvgPicture& p) {
    double gap = 1e9;
    for (const auto& point : p.points) gap = std::min(gap, point.second);
    return gap;
  };
  const double tight = top_gap(draw(*model, "ny=21,22"));
  const double wide = top_gap(draw(*model, "ny=21,22; border=1"));
  EXPECT_LT(tight, 3.5);
  EXPECT_GT(wide, tight + 5);
}

TEST_F(ModelGraphics, FailuresNameTheirCauseAndLeaveNoDxf) {
  auto model = load();
  const auto out = dir_ / "рисунок.rg2";
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"selection=sel", "Нет выделенных узлов и ветвей в модели"},
      {"ny=", "Список узлов пуст"},
      {"ny=98, 99", "Узлы {98, 99} не найдены на графике РМ"},
      {"ny=99", "Узлы {99} не найдены на графике РМ"},
      {"wx=10; wy=20", "Не удалось определить парсер для параметров: {'wx': '10', 'wy': '20'}"},
      {"wx=_; wy=_; width=_; height=_", "Значение не является числом: _"},
      {"wx=10; wy=20; width=-5; height=1", "xmin (40.0) не может быть больше xmax (30.0)"},
      {"ny=1,5; border=1.5", "Значение не является целым числом: 1.5"},
      {"ny=21", "Не удалось сконвертировать DXF в SVG"},  // one point: no width
  };
  for (const auto& [parameters, message] : cases) {
    const std::string error = error_of<Error>([&] { save_model_graphics(*model, out, parameters); });
    EXPECT_NE(error.find(message), std::string::npos) << parameters << ": " << error;
    EXPECT_FALSE(std::filesystem::exists(dir_ / "рисунок.dxf")) << parameters;
    EXPECT_FALSE(std::filesystem::exists(dir_ / "рисунок.svg")) << parameters;
  }
}

TEST_F(ModelGraphics, ParserChoiceAndTheirAreas) {
  auto model = load();
  const std::vector<std::pair<std::string, std::string_view>> choices = {
      {"", "EmptyParser"},
      {"# вся графика", "EmptyParser"},
      {"border=1 # вся графика с расширением на 1 шаг сетки", "EmptyParser"},
      {"wx=1; wy=2; width=3; height=4; ny=1", "FrameParser"},
      {"selection=sel; ny=1", "SelectedNodesParser"},
      {"ny=1,2,3", "NodesParser"},
  };
  for (const auto& [parameters, parser] : choices)
    EXPECT_EQ(BorderDXFManager::get_parser(text::parameters_from_text(parameters), *model)->name(), parser)
        << parameters;

  const auto spaced = BorderDXFManager::get_parser(text::parameters_from_text("ny=1, 2, 3"), *model);
  const auto plain = BorderDXFManager::get_parser(text::parameters_from_text("ny=1,2,3"), *model);
  EXPECT_EQ(spaced->get_bounds(), plain->get_bounds());
  const auto frame = BorderDXFManager::get_parser(text::parameters_from_text("wx=-83,5; wy=0; width=10; height=5"), *model);
  EXPECT_EQ(frame->get_bounds(), Bounds(-147, 270, -127, 280));
  EXPECT_EQ(frame->get_width_mm(), 8);

  // The whole graphics: x from 10 to 222 (node 1 at 10), y from 10 to 62.
  const auto whole = BorderDXFManager::get_parser({}, *model);
  EXPECT_EQ(whole->get_bounds(), Bounds(40, 156, 464, 260));
  EXPECT_EQ(whole->get_width_mm(), 169);
  const text::ParameterMap border{{"border", "1"}};
  EXPECT_EQ(apply_border(whole->get_bounds(), border), Bounds(38, 154, 466, 262));
  EXPECT_EQ(apply_border(whole->get_bounds(), {{"border", "0"}}), whole->get_bounds());
  EXPECT_EQ(apply_border(std::nullopt, border), std::nullopt);

  model->tb->operator()("graph_node").clear();
  const auto empty = BorderDXFManager::get_parser({}, *model);
  EXPECT_EQ(empty->get_bounds(), std::nullopt);
  EXPECT_EQ(empty->get_width_mm(), 300);
  EXPECT_EQ(BorderDXFManager::EXAMPLES().size(), 4u);
  EXPECT_EQ(BorderDXFManager::EXAMPLES()[2].second[0], "ny=1,2,3");
}

TEST(ModelGraphicsNames, StemKeepsFoldersWhole) {
  EXPECT_EQ(drawing_stem("/a/x.rg2"), std::filesystem::path("/a/x"));
  EXPECT_EQ(drawing_stem("/a/x.rst"), std::filesystem::path("/a/x"));
  EXPECT_EQ(drawing_stem("/v1.2/x"), std::filesystem::path("/v1.2/x"));
  EXPECT_EQ(drawing_stem("/a/Зима 2026.5.rg2"), std::filesystem::path("/a/Зима 2026.5"));
}

}  // namespace
}  // namespace velto::dxf
