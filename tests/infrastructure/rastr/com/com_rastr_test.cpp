// The COM adapter of the automation surface over scripted automation objects: calls reach the
// package by their COM names with converted arguments, arrays come back as rows, failures as the
// engine error.

#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "core/error/error.h"
#include "infrastructure/rastr/com/com_graph_rastr.h"
#include "infrastructure/rastr/com/com_rastr.h"
#include "infrastructure/rastr/rastr_engine.h"

namespace velto::rastr::com {
namespace {

// Renders a value for the journal so that its type stays visible: True is a boolean, 1 an integer,
// 1.0 a double and '1' a string. The expected lines thereby check the conversion of arguments too.
std::string shown(const AutomationValue& value) {
  if (std::holds_alternative<std::monostate>(value)) return "None";
  if (const auto* b = std::get_if<bool>(&value)) return *b ? "True" : "False";
  if (const auto* i = std::get_if<std::int64_t>(&value)) return std::to_string(*i);
  // to_string writes six decimals and the cut keeps the first: 10.5 becomes "10.500000" and then
  // "10.5". Further digits are dropped without rounding.
  if (const auto* d = std::get_if<double>(&value)) return std::to_string(*d).substr(0, std::to_string(*d).find('.') + 2);
  if (const auto* s = std::get_if<std::string>(&value)) return "'" + *s + "'";
  if (const auto* a = std::get_if<std::shared_ptr<const AutomationArray>>(&value)) {
    std::string out = "[";
    // The text is longer than the opening bracket only once an item was added, which decides on
    // the comma. Nested arrays recurse, giving lines such as [[15, 10.5], [16, 0.0]].
    for (const auto& item : (*a)->items) out += (out.size() > 1 ? ", " : "") + shown(item);
    return out + "]";
  }
  return "<object>";
}

// An automation object whose members answer by script; every call is written to the journal.
class ScriptedObject : public AutomationObject {
 public:
  using Answer = std::function<AutomationValue(const std::vector<AutomationValue>&)>;

  // The journal is held by reference and shared between objects, so calls to different objects
  // appear in one common order. It has to outlive them.
  ScriptedObject(std::string label, std::vector<std::string>& journal) : label_(std::move(label)), journal_(journal) {}

  std::map<std::string, Answer> members;
  std::map<std::string, AutomationValue> properties;

  bool has_member(std::string_view name) override { return members.count(std::string(name)) > 0; }
  AutomationValue get(std::string_view property) override {
    // The line is written before the answer is looked up, so a call that fails is recorded as
    // well.
    journal_.push_back(label_ + "." + std::string(property));
    // A scripted member wins over a stored property of the same name and is called without
    // arguments. A name found in neither raises out_of_range.
    if (auto it = members.find(std::string(property)); it != members.end()) return it->second({});
    return properties.at(std::string(property));
  }
  void put(std::string_view property, const AutomationValue& value) override {
    journal_.push_back(label_ + "." + std::string(property) + " = " + shown(value));
    // A value put here is returned by a later get, which the round trip of RenumWP relies on.
    properties[std::string(property)] = value;
  }
  AutomationValue call(std::string_view method, const std::vector<AutomationValue>& arguments) override {
    std::string line = label_ + "." + std::string(method) + "(";
    for (std::size_t i = 0; i < arguments.size(); ++i) line += (i ? ", " : "") + shown(arguments[i]);
    journal_.push_back(line + ")");
    auto it = members.find(std::string(method));
    // A method without a script answers with an empty value and is no error, so tests script only
    // the calls whose result matters.
    return it == members.end() ? AutomationValue{} : it->second(arguments);
  }

 private:
  std::string label_;
  std::vector<std::string>& journal_;
};

// Builds the nested form in which tables travel: an outer array with one inner array per row.
AutomationValue rows(std::vector<std::vector<AutomationValue>> cells) {
  std::vector<AutomationValue> out;
  for (auto& row : cells) out.push_back(make_automation_array(std::move(row)));
  return make_automation_array(std::move(out));
}

class ComRastrTest : public ::testing::Test {
 protected:
  // Declared first because the objects below keep a reference to it: members are built in this
  // order and destroyed in reverse.
  std::vector<std::string> journal;
  std::shared_ptr<ScriptedObject> app = std::make_shared<ScriptedObject>("rastr", journal);
  std::shared_ptr<ScriptedObject> tables = std::make_shared<ScriptedObject>("tables", journal);
  std::shared_ptr<ScriptedObject> node = std::make_shared<ScriptedObject>("node", journal);
  std::shared_ptr<ScriptedObject> cols = std::make_shared<ScriptedObject>("cols", journal);
  std::shared_ptr<ScriptedObject> sta = std::make_shared<ScriptedObject>("sta", journal);
  // The adapter takes app, so it must come after it. It is built before SetUp fills in the
  // properties, which works because it asks for them only when a test calls it.
  ComRastr rastr{app};

  void SetUp() override {
    // The cast to the base type is needed because the variant holds pointers to AutomationObject,
    // not to the scripted class.
    app->properties["Tables"] = std::shared_ptr<AutomationObject>(tables);
    // Any other table name fails in the way a COM call does, with an error text that carries an
    // HRESULT.
    tables->members["Item"] = [this](const auto& a) -> AutomationValue {
      if (a.at(0) == AutomationValue{std::string("node")}) return std::shared_ptr<AutomationObject>(node);
      throw RuntimeError("Ошибка вызова Item: таблица не найдена (HRESULT 0x80020009)");
    };
    tables->members["Find"] = [](const auto& a) -> AutomationValue {
      return std::int64_t{a.at(0) == AutomationValue{std::string("node")} ? 0 : -1};
    };
    node->properties["Cols"] = std::shared_ptr<AutomationObject>(cols);
    // Whatever column is asked for, the answer is the same sta object. The name still shows up in
    // the journal.
    cols->members["Item"] = [this](const auto&) -> AutomationValue { return std::shared_ptr<AutomationObject>(sta); };
  }
};

TEST_F(ComRastrTest, WorkspaceCallsGoOutByTheirComNamesWithTheirArguments) {
  app->members["rgm"] = [](const auto& a) -> AutomationValue { return std::int64_t{a.at(0) == AutomationValue{std::string("p")} ? 0 : 1}; };
  app->members["step_ut"] = [](const auto&) -> AutomationValue { return 2.0; };  // a number of either kind
  app->properties["RenumWP"] = false;

  // Enumerators go out as plain numbers: Load appears as 1 in the journal, and Update as 2 in the
  // array test.
  rastr.load(engine::LoadMode::Load, "C:/РМ/режим.rg2", "C:/SHABLON/режим.rg2");
  rastr.save("out.rg2", "");
  rastr.new_file("графика.grf");
  EXPECT_EQ(rastr.rgm(""), 1);
  EXPECT_EQ(rastr.rgm("p"), 0);
  EXPECT_EQ(rastr.step_ut("z"), 2);
  rastr.calc_idop(25.0, 100.0, "");
  rastr.sensiv_back(4, 1.0, 12, 15, 0);
  rastr.add_control(-1, "КВ");
  // A setter becomes a property put and a getter a property get, so the journal shows one line
  // with a value and one without.
  rastr.set_renum_wp(true);
  EXPECT_TRUE(rastr.renum_wp());

  const std::vector<std::string> expected = {
      "rastr.Load(1, 'C:/РМ/режим.rg2', 'C:/SHABLON/режим.rg2')",
      "rastr.Save('out.rg2', '')",
      "rastr.NewFile('графика.grf')",
      "rastr.rgm('')",
      "rastr.rgm('p')",
      "rastr.step_ut('z')",
      "rastr.CalcIdop(25.0, 100.0, '')",
      "rastr.sensiv_back(4, 1.0, 12, 15, 0)",
      "rastr.AddControl(-1, 'КВ')",
      "rastr.RenumWP = True",
      "rastr.RenumWP",
  };
  // The complete journal is compared, so an additional call or another order fails the test just
  // as a wrong argument does.
  EXPECT_EQ(journal, expected);
}

TEST_F(ComRastrTest, ShortCircuitCallPassesFourteenArgumentsInOrderAndReadsTheSequence) {
  // The array mixes integers and a double on purpose: the result has to be doubles throughout.
  app->members["nonsymm_shunt"] = [](const auto&) -> AutomationValue {
    return make_automation_array({std::int64_t{1}, 2.5, std::int64_t{0}});
  };
  // Six fields are set and the other eight keep their defaults, which appear as the eight trailing
  // 0.0 in the journal.
  engine::NonsymmShuntArgs args;
  args.param = "a";
  args.non_symm_type = -1000;
  args.n_num = 1;
  args.rd = 1;
  args.re_shnt = 2;
  args.im_shnt = 3;
  EXPECT_EQ(rastr.nonsymm_shunt(args), (std::vector<double>{1.0, 2.5, 0.0}));
  EXPECT_EQ(journal.back(), "rastr.nonsymm_shunt('a', -1000.0, 1.0, 1.0, 2.0, 3.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0)");

  // A bare number instead of an array is accepted and becomes a sequence of one element.
  app->members["nonsymm_shunt"] = [](const auto&) -> AutomationValue { return std::int64_t{-1}; };
  EXPECT_EQ(rastr.nonsymm_shunt(args), (std::vector<double>{-1.0}));
}

TEST_F(ComRastrTest, SafeArraysTravelAsRowsAndSwitchesReadAsNumbers) {
  node->members["WriteSafeArray"] = [](const auto&) -> AutomationValue {
    return rows({{std::int64_t{15}, std::string("ПС Южная"), true}, {std::int64_t{16}, std::string("ТЭЦ"), false}});
  };
  // The names are seen from the package: WriteSafeArray hands rows out to the caller, and
  // ReadSafeArray takes rows in. The booleans of the answer arrive as 1 and 0.
  const engine::Rows read = rastr.tables().item("node")->write_safe_array("ny,name,sta", "000");
  const engine::Rows expected = {{std::int64_t{15}, std::string("ПС Южная"), std::int64_t{1}},
                                 {std::int64_t{16}, std::string("ТЭЦ"), std::int64_t{0}}};
  EXPECT_EQ(read, expected);
  EXPECT_EQ(journal.back(), "node.WriteSafeArray('ny,name,sta', '000')");

  // An empty selection answers nothing at all.
  node->members["WriteSafeArray"] = [](const auto&) -> AutomationValue { return {}; };
  EXPECT_TRUE(rastr.tables().item("node")->write_safe_array("ny", "000").empty());

  node->members["ReadSafeArray"] = [](const auto&) -> AutomationValue { return {}; };
  // The scripted method answers nothing, so the 2 expected below is the number of rows handed over
  // and not a value from the package.
  const long written = rastr.tables().item("node")->read_safe_array(
      engine::LoadMode::Update, "ny,pn", {{std::int64_t{15}, 10.5}, {std::int64_t{16}, 0.0}});
  EXPECT_EQ(written, 2);
  EXPECT_EQ(journal.back(), "node.ReadSafeArray(2, 'ny,pn', [[15, 10.5], [16, 0.0]])");
}

TEST_F(ComRastrTest, TablesAndColumnsAreReachedThroughTheirCollections) {
  sta->members["Z"] = [](const auto&) -> AutomationValue { return true; };
  sta->members["ZS"] = [](const auto&) -> AutomationValue { return std::string("Откл"); };
  sta->members["Prop"] = [](const auto&) -> AutomationValue { return std::int64_t{3}; };
  // The value 4 is replaced by set_size(0) further down, which must reach the object as a property
  // put.
  node->properties["Size"] = std::int64_t{4};

  EXPECT_EQ(rastr.tables().find("node"), 0);
  EXPECT_EQ(rastr.tables().find("Reactors"), -1);
  // The table keeps the object it got from Item, so the calls on it do not pass through the
  // collection again.
  auto table = rastr.tables().item("node");
  table->set_sel("sta=1");
  table->set_size(0);
  auto column = table->cols()->item("sta");
  // The package answers true and the caller gets the integer 1, as in the array test.
  EXPECT_EQ(column->z(3), engine::Value(std::int64_t{1}));
  EXPECT_EQ(column->zs(3), "Откл");
  EXPECT_EQ(column->prop(engine::ColumnProp::Type), engine::Value(std::int64_t{3}));
  // SetZ and Calc have no script, so their empty answers are accepted and only the journal shows
  // that they were called.
  column->set_z(3, std::int64_t{0});
  column->calc(std::string("sta+1"));

  // rastr.Tables appears once for each tables() call: the collection is fetched anew every time
  // and not remembered.
  const std::vector<std::string> expected = {
      "rastr.Tables", "tables.Find('node')", "rastr.Tables", "tables.Find('Reactors')", "rastr.Tables",
      "tables.Item('node')", "node.SetSel('sta=1')", "node.Size = 0", "node.Cols", "cols.Item('sta')",
      "sta.Z(3)", "sta.ZS(3)", "sta.Prop(1)", "sta.SetZ(3, 0)", "sta.Calc('sta+1')",
  };
  EXPECT_EQ(journal, expected);
}

TEST_F(ComRastrTest, ComFailuresComeOutAsTheEngineErrorNamingTheCall) {
  app->members["Load"] = [](const auto&) -> AutomationValue {
    throw RuntimeError("Ошибка вызова Load: файл не найден (HRESULT 0x80020009)");
  };
  try {
    rastr.load(engine::LoadMode::Load, "нет.rg2", "");
    FAIL() << "Load must raise";
  } catch (const engine::RastrEngineError& error) {
    // The COM name of the call is put in front of the original text, which is kept whole.
    EXPECT_EQ(std::string(error.what()), "Load: Ошибка вызова Load: файл не найден (HRESULT 0x80020009)");
  }
  // The error raised inside the collection's Item is converted as well, not just errors from the
  // workspace.
  EXPECT_THROW(rastr.tables().item("Reactors"), engine::RastrEngineError);
  // A value that is no number where a code is expected.
  app->members["rgm"] = [](const auto&) -> AutomationValue { return std::string("сбой"); };
  // A text where a number is expected raises an error and is not read as 0.
  EXPECT_THROW(rastr.rgm(""), engine::RastrEngineError);
}

TEST_F(ComRastrTest, GraphicsReadTheComWorkspaceItselfAndRefuseAnyOther) {
  auto graph_object = std::make_shared<ScriptedObject>("graph", journal);
  std::shared_ptr<AutomationObject> passed;
  graph_object->members["ReadFromRastrInt"] = [&](const auto& a) -> AutomationValue {
    // std::get throws if the argument is no object, so a wrong kind of argument fails the test
    // here.
    passed = std::get<std::shared_ptr<AutomationObject>>(a.at(0));
    return {};
  };
  ComGraphRastr graph(graph_object);
  graph.read_from_rastr_int(rastr, "node[ny]", "graph_node");
  // The package receives the very automation object under the adapter and not a wrapper around it.
  EXPECT_EQ(passed, std::static_pointer_cast<AutomationObject>(app));
  graph.import_dxf("C:/out/рисунок.dxf");
  EXPECT_EQ(journal.back(), "graph.ImportDXF('C:/out/рисунок.dxf')");

  // The embedded engine's workspace is no object the package can read.
  auto embedded = RastrEngine::create_workspace();
  // Both kinds of workspace fit the parameter, so the compiler cannot tell them apart here and the
  // refusal comes at run time as an engine error.
  EXPECT_THROW(graph.read_from_rastr_int(*embedded, "node[ny]", "graph_node"), engine::RastrEngineError);
}

}  // namespace
}  // namespace velto::rastr::com
