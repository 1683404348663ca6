#pragma once
// case30 prepared for static stability, on disk: the model (imported as grid_import does) under a
// standard model name, a section of the lines feeding node 8 and a loading trajectory whose
// increments are the base loads' P and Q and the generators' P.

#include <filesystem>
#include <string>

#include "infrastructure/rastr/model_fixture.h"
#include "infrastructure/rastr/rastr_model.h"
#include "infrastructure/rastr/rastr_model_fun/imported_case.h"

namespace velto::static_stability::test {

struct StaticCase30 {
  std::filesystem::path model, sch, ut2;
};

inline StaticCase30 write_static_case30(const std::filesystem::path& folder,
                                        const std::string& stem = "Зимний максимум 2026") {
  using I = std::int64_t;
  std::filesystem::create_directories(folder);
  StaticCase30 files{folder / text::to_path(stem + ".rg2"), folder / text::to_path("сечение.sch"),
                     folder / text::to_path("траектория.ut2")};
  std::filesystem::copy_file(rastr::test::imported_case("case30"), files.model,
                             std::filesystem::copy_options::overwrite_existing);
  rastr::RastrModel rm(files.model);
  rm.fl.load();

  rm.fl.new_file("sch");
  (*rm.tb)("sechen").set_array("ns,name", {{I{1}, std::string("Питание ПС 8")}}, 3);
  Rows lines;
  for (const Row& b : rm.tb->vetv().get_array("ip,iq", "ip=8|iq=8"))
    lines.push_back(as_int(b[1]) == 8 ? Row{I{1}, b[0], b[1]} : Row{I{1}, b[1], b[0]});
  (*rm.tb)("grline").set_array("ns,ip,iq", lines, 3);
  rm.fl.save(files.sch);

  Rows nodes, generators;
  for (const Row& n : rm.tb->node().get_array("ny,pn,qn", ""))
    if (as_double(n[1]) != 0 || as_double(n[2]) != 0) nodes.push_back(n);
  for (const Row& g : (*rm.tb)("Generator").get_array("Num,P", "")) generators.push_back(g);
  rm.fl.new_file("ut2");
  (*rm.tb)("ut_common").set_array("tip,iter,step,eps", {{I{0}, I{1000}, Value(1.0), Value(0.01)}}, 1);
  (*rm.tb)("ut_node").set_array("ny,pn,qn", nodes, 3);
  (*rm.tb)("ut_Gen").set_array("Num,P", generators, 3);
  rm.fl.save(files.ut2);
  return files;
}

}  // namespace velto::static_stability::test
