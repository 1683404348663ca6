// A node split into buses: moved branches, created and linked buses, the node kept or deleted, and
// the refusals of a bad branch order.

#include <gtest/gtest.h>

#include "blank_model.h"
#include "core/error/error.h"
#include "infrastructure/rastr/rastr_model_fun/convert_node_to_bus.h"
#include "support/error_of.h"

namespace velto::rastr {
namespace {

using test::I;
using velto::test::error_of;
using Mapping = std::vector<std::pair<I, std::string>>;

// Node 1 is the centre of a star with three branches. It is the start of two and the end of the
// third, so both ends of a branch get rewired in the tests.
class NodeToBus : public test::BlankModel {
 protected:
  void SetUp() override {
    BlankModel::SetUp();
    // The area numbers na, npa and nga are non-zero at node 1 only, so a new bus shows whether it
    // copied them.
    add("node", "ny,name,uhom,na,npa,nga",
        {{I{1}, std::string("ПС Северная"), 110.0, I{3}, I{4}, I{5}},
         {I{2}, std::string(""), 110.0, I{0}, I{0}, I{0}},
         {I{3}, std::string(""), 110.0, I{0}, I{0}, I{0}},
         {I{4}, std::string(""), 110.0, I{0}, I{0}, I{0}}});
    // One branch has a dname, one just a name and one neither, which exercises the label's
    // fallbacks down to the bare key.
    add("vetv", "ip,iq,np,x,name,dname",
        {{I{1}, I{2}, I{0}, 1.0, std::string("Л-1"), std::string("ВЛ 110 кВ Северная - 2")},
         {I{1}, I{3}, I{0}, 1.0, std::string("Л-2"), std::string("")},
         {I{4}, I{1}, I{0}, 1.0, std::string(""), std::string("")}});
  }
};

TEST_F(NodeToBus, MovesBranchesToNewBusesAndLinksThem) {
  // Each pair gives a bus and a branch to put on it. Naming the source node itself leaves the
  // branch in place. The links then chain the buses in the order of the mapping: 1 to 10, 10 to
  // 12.
  EXPECT_EQ(convert_node_to_bus(rm(), 1, Mapping{{1, "1,2"}, {10, "1,3"}, {12, "4,1"}}, 7),
            "Преобразование узла 1 (ПС Северная) в шину:\n"
            "  Ветвь ВЛ 110 кВ Северная - 2 [1,2,0] остается на исходном узле 1\n"
            "  Создан узел 10 (ПС Северная)\n"
            "  Ветвь Л-2 [1,3,0] переподключена к шине 10\n"
            "  Создан узел 12 (ПС Северная)\n"
            "  Ветвь 4,1,0 [4,1,0] переподключена к шине 12\n"
            "  Создана связующая ветвь между узлами 1 и 10 (r=0.0001, groupid=7)\n"
            "  Создана связующая ветвь между узлами 10 и 12 (r=0.0001, groupid=7)");
  EXPECT_EQ(rows("vetv", "ip=10&iq=3"), 1);
  // Just the end at node 1 is replaced and the direction stays: 4-1 becomes 4-12, not 12-4.
  EXPECT_EQ(rows("vetv", "ip=4&iq=12"), 1);
  EXPECT_EQ(rows("vetv", "ip=1&iq=2"), 1);
  EXPECT_EQ(rows("vetv", "ip=1&iq=10&groupid=7"), 1);
  EXPECT_EQ(as_text(value("vetv", "dname", "ip=10&iq=12")), "Шина ПС Северная [10-12]");
  EXPECT_DOUBLE_EQ(as_double(value("vetv", "r", "ip=10&iq=12")), 0.0001);
  for (const char* field : {"na", "npa", "nga"})
    EXPECT_EQ(value("node", field, "ny=12"), value("node", field, "ny=1")) << field;
  EXPECT_EQ(rows("node", "ny=1"), 1);
}

TEST_F(NodeToBus, NodeDeletedWhenEmptiedKeptWithWarningOtherwise) {
  // Node 1 is not among the buses here and loses all its branches, so it is deleted. With no group
  // given, the link line leaves groupid out.
  const std::string all = convert_node_to_bus(rm(), 1, Mapping{{20, "1,2"}, {21, "1,3"}, {22, "4,1"}});
  EXPECT_NE(all.find("  Создана связующая ветвь между узлами 20 и 21 (r=0.0001)\n"), std::string::npos);
  EXPECT_EQ(all.substr(all.rfind('\n') + 1), "  Исходный узел 1 удален");
  EXPECT_EQ(rows("node", "ny=1"), 0);
  EXPECT_EQ(rows("vetv", "ip=1|iq=1"), 0);

  // 2,3 does not touch the node and 21,20 is not one of its branches: both are skipped.
  const std::string part = convert_node_to_bus(rm(), 20, Mapping{{30, "20,2"}, {31, "21,20"}, {32, "2,3"}});
  EXPECT_EQ(part, "Преобразование узла 20 (ПС Северная) в шину:\n"
                  "  Создан узел 30 (ПС Северная)\n"
                  "  Ветвь ВЛ 110 кВ Северная - 2 [20,2,0] переподключена к шине 30\n"
                  "  Внимание: остались непереподключенные ветви у узла 20");
  EXPECT_EQ(rows("node", "ny=31|ny=32"), 0);
}

TEST_F(NodeToBus, SkipsForeignBranchesAndNeverLinksAMissingBus) {
  // 2,3 does not touch node 1, and 1,3,1 asks for a parallel number that does not exist, while 1,3
  // means number 0. Buses 10 and 11 are not created, and the link runs past them from 1 to 12.
  const std::string report = convert_node_to_bus(rm(), 1, Mapping{{1, "1,2"}, {10, "2,3"}, {11, "1,3,1"}, {12, "1,3"}});
  EXPECT_EQ(report.find("шине 10"), std::string::npos);
  EXPECT_EQ(report.find("шине 11"), std::string::npos);
  EXPECT_NE(report.find("  Создана связующая ветвь между узлами 1 и 12 (r=0.0001)"), std::string::npos);
  EXPECT_EQ(rows("node", "ny=10|ny=11"), 0);
}

TEST_F(NodeToBus, Refusals) {
  // The third case is a duplicate because 1,2 and 1,2,0 are the same key once the missing number
  // is read as 0. In the last, bus 3 is an existing node other than the one being split.
  const std::pair<Mapping, std::string> cases[] = {
      {{{10, "1"}}, "Ошибка формата ключа ветви \"1\". Ожидается формат: ip,iq или ip,iq,np"},
      {{{10, "1,x"}}, "Ошибка преобразования ключа ветви \"1,x\": Значение не является целым числом: x"},
      {{{10, "1,2"}, {11, "1,2,0"}}, "Дублирование ветви (1, 2, 0) в порядке распределения"},
      {{{3, "1,3"}}, "Узел 3 уже существует"},
  };
  for (const auto& [mapping, message] : cases) EXPECT_EQ(error_of<ValueError>([&] { convert_node_to_bus(rm(), 1, mapping); }), message);
  EXPECT_EQ(error_of<ValueError>([&] { convert_node_to_bus(rm(), 99, Mapping{{10, "1,2"}}); }), "Узел 99 не найден");
  // The node exists but has no branches, which is a different refusal from an unknown node.
  add("node", "ny", {{I{50}}});
  EXPECT_EQ(error_of<ValueError>([&] { convert_node_to_bus(rm(), 50, Mapping{{10, "1,2"}}); }),
            "Ветви, подключенные к узлу 50, не найдены");
}

}  // namespace
}  // namespace velto::rastr
