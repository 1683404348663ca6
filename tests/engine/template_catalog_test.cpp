// The shipped templates are what the catalogue generates, and they hold every table and field
// that the program relies on.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "core/text/path_text.h"
#include "engine/calculations/engine_calculations.h"
#include "engine/files/standin_document.h"
#include "engine/schema/schema_catalog.h"
#include "engine/store/column_def.h"
#include "support/engine_network.h"
#include "support/temp_dir.h"

namespace velto::engine {
namespace {

// Compares every shipped template byte for byte with what the catalogue generates for it. The
// tests further down work from the catalogue alone, so this equality is what carries their
// findings over to the files on disk. Loading, fields, keys and references are then checked on the
// generated structure. After a change to the catalogue the files have to be generated again, and
// the failure message gives the command.
TEST(Templates, ShippedFilesEqualTheCatalogue) {
  for (const TemplateSpec& spec : template_catalog()) {
    const std::string shipped = velto::test::read_file(text::to_path(test::template_path(spec.kind)));
    EXPECT_EQ(shipped, template_file_bytes(spec))
        << spec.name << " differs from the catalogue: run tests/tools generate_rastr_templates resources/rastr_templates";
  }
}

// The pairs go into a vector, not a map, so that the order of the catalogue is compared along with
// the kinds and file names.
TEST(Templates, EightKindsInTheirOrder) {
  std::vector<std::pair<std::string, std::string>> kinds;
  for (const auto& t : template_catalog()) kinds.emplace_back(t.kind, t.name);
  EXPECT_EQ(kinds, (std::vector<std::pair<std::string, std::string>>{{"rg2", "режим.rg2"},
                                                                      {"rst", "динамика.rst"},
                                                                      {"sch", "сечения.sch"},
                                                                      {"trn", "трансформаторы.trn"},
                                                                      {"anc", "анцапфы.anc"},
                                                                      {"grf", "графика.grf"},
                                                                      {"ut2", "траектория утяжеления.ut2"},
                                                                      {"kpr", "контр-е величины.kpr"}}));
}

// Works on copies in a temporary directory, so the shipped files are never written. A byte
// difference after load and save means that some part of the structure was lost or written
// differently.
TEST(Templates, LoadingAndSavingTheStructureGivesTheSameFile) {
  velto::test::TempDir dir;
  for (const TemplateSpec& spec : template_catalog()) {
    const auto copy = dir / text::to_path(spec.name);
    velto::test::write_file(copy, template_file_bytes(spec));
    Workspace ws(engine_calculations());
    // The empty data file name makes this a load of structure only, so the workspace must end up
    // with exactly the tables of the specification.
    ws.load(LoadMode::Load, "", text::path_text(copy));
    EXPECT_EQ(ws.tables().count(), static_cast<int>(spec.tables.size()));
    // The copy is both the template that describes the structure and the file that is overwritten.
    ws.save("", text::path_text(copy));
    EXPECT_EQ(velto::test::read_file(copy), template_file_bytes(spec)) << spec.name;
  }
}

// Returns a pointer into the catalogue entry, or null when the template has no such table. The
// kind itself must be a known one, since the lookup result is used directly.
const TableSpec* table_of(const std::string& kind, const std::string& table) {
  for (const auto& t : find_template_spec(kind)->tables)
    if (t.name == table) return &t;
  return nullptr;
}

// Names are compared exactly, including upper and lower case, so Num and num would be different
// columns.
bool has_column(const TableSpec& t, const std::string& name) {
  for (const auto& c : t.columns)
    if (c.name == name) return true;
  return false;
}

std::vector<std::string> split(const std::string& list) { return split_names(list); }

// Each map pairs a table with the comma-separated columns it must have. The check runs one way
// only: extra columns in a template pass, a missing one fails. A field that the program starts to
// use outside its own lists should be added here.
TEST(Templates, HoldEveryFieldTheProgramUses) {
  // Fields read or written beyond the program's own field lists (those are checked with the lists).
  const std::map<std::string, std::string> rg2 = {
      {"node",
       "umax_av,all_disable,all_control,vras,delta,qsh,dr_p,otv_min,otv_min_av,otv_max,otv_max_av,otv,key,"
       "dname_short,repair_consider"},
      {"vetv",
       "name,s_key,key,tip,pl_ip,ql_ip,pl_iq,ql_iq,dp,dq,ib,ie,i_max,i_zag,i_zag_av,i_dop_r,i_dop_r_av,slb,sle,"
       "all_disable,all_control"},
      {"Generator", "all_disable,key"},
      {"area", "qn,dq_line,dq_tran,shq_tran,shq_line"},
      {"com_regim", "neb_p,it_max,dv_min,dv_max"},
      {"com_ekviv", "met_ekv"},
      {"automation", "n,name,sta,step,action,condition"},
      {"automation_pattern", "name,pattern"},
  };
  for (const auto& [table, fields] : rg2) {
    const TableSpec* t = table_of("rg2", table);
    // Has to end the test on null, because the table is dereferenced in the next line. The column
    // checks use EXPECT instead, so one run reports every missing field.
    ASSERT_NE(t, nullptr) << table;
    for (const auto& f : split(fields)) EXPECT_TRUE(has_column(*t, f)) << table << "." << f;
  }
  const std::map<std::string, std::string> rst = {
      {"node", "T_kz,vras1,vras1L,delta1,arm_num,tkz_3i1f,tip0,bsh0,gsh0,sta,sel,uhom,vras"},
      {"vetv", "r0,x0,b0,sta0,T_kz,tkz_3i1f_ip,tkz_3i1f_iq,ia_ip,dia_ip,i1_ip,di1_ip,i2_ip,di2_ip,i0_ip,di0_ip,"
               "ia_iq,dia_iq,i1_iq,di1_iq,i2_iq,di2_iq,i0_iq,di0_iq"},
      {"Generator", "r,x,r0,x0,E,Delta"},
      {"nonsym", "Num,NumNS,Type,p1,r1,x1,r2,x2,r0,x0,i1,di1,i2,di2,i0,di0"},
      {"area", "na,pop"}, {"area2", "npa"}, {"ngroup", "nga"},
  };
  for (const auto& [table, fields] : rst) {
    const TableSpec* t = table_of("rst", table);
    ASSERT_NE(t, nullptr) << table;
    // The message starts with the kind, because table names such as node and vetv occur in both
    // rg2 and rst.
    for (const auto& f : split(fields)) EXPECT_TRUE(has_column(*t, f)) << "rst " << table << "." << f;
  }
  const std::map<std::string, std::string> grf = {
      {"graph_node", "ny,k_x,k_y,npri,ind_text,ind_fig"},
      {"graph_vetv", "ip,iq,np,tip,nizg,izg1_x,izg1_y,izg2_x,izg2_y,izg3_x,izg3_y,izg4_x,izg4_y,ind_text"},
      {"graph_text", "w_x,w_y,size_x,size_y,viz,ugol"},
      {"graph_figur", "zapret,npr,size"},
      {"graph_unom", "unom,wid,color,viz"},
      {"graph_area", "na,color,viz"},
      {"graph_com", "col_n_col,col_v_col,col_n_emb,col_v_emb,col_n_otm,col_v_otm,uh_wid,uh_col,ar_col"},
      {"graph_grad", "field,therest,vetvgrad,isnode,name,differ,diffvals"},
      {"graph_settext", "tip,sx,sy,color,wid,zapret,napr,ntip"},
  };
  // Same walk as above for the drawing tables, again with the kind in the message.
  for (const auto& [table, fields] : grf) {
    const TableSpec* t = table_of("grf", table);
    ASSERT_NE(t, nullptr) << table;
    for (const auto& f : split(fields)) EXPECT_TRUE(has_column(*t, f)) << "grf " << table << "." << f;
  }
  // For these tables only existence is required; those with named columns above appear here again.
  for (const auto& name : split("graph_node,graph_vetv,graph_text,graph_figur,graph_nadp,graph_com,graph_settext,"
                                "graph_kadr,graph_unom,graph_area,graph_params,graph2_block,graph2_drawitems,"
                                "graph2_selvalues,graph2_path"))
    EXPECT_NE(table_of("grf", name), nullptr) << name;
  // For the remaining kinds it is enough to check one column or the presence of a table.
  EXPECT_TRUE(has_column(*table_of("sch", "sechen"), "psech"));
  EXPECT_TRUE(has_column(*table_of("sch", "grline"), "ns"));
  EXPECT_NE(table_of("kpr", "ots_val"), nullptr);
  EXPECT_NE(table_of("kpr", "ots_znach"), nullptr);
  EXPECT_NE(table_of("ut2", "ut_common"), nullptr);
}

// Checks the declared keys first and then the references, which are turned round so that each
// target lists the columns pointing at it.
TEST(Templates, KeysAndReferencesAsDeclared) {
  const std::map<std::string, std::string> keys = {{"node", "ny"},   {"Generator", "Num"}, {"area", "na"},
                                                   {"area2", "npa"}, {"darea", "no"},      {"ngroup", "nga"},
                                                   {"vetv", "ip,iq,np"}};
  // The key is compared as one string, so for vetv the order ip, iq, np counts as well.
  for (const auto& [table, key] : keys) EXPECT_EQ(table_of("rg2", table)->key, key) << table;
  EXPECT_EQ(table_of("sch", "sechen")->key, "ns");

  std::map<std::string, std::vector<std::string>> refs;  // target -> referring columns
  for (const auto& tpl : template_catalog())
    for (const auto& t : tpl.tables)
      for (const auto& c : t.columns) {
        ColumnRef ref;
        // Only texts that parse as a column reference are kept; other contents of ref are passed
        // over. For example, vetv.ip in rg2 with the reference node.ny is filed under node.ny as
        // rg2:vetv.ip.
        if (parse_column_ref(c.ref, ref)) refs[c.ref].push_back(tpl.kind + ":" + t.name + "." + c.name);
      }
  auto refers = [&](const std::string& target, const std::string& column) {
    // Indexing adds an empty list for an unknown target, so the answer is then false and the
    // EXPECT names the column.
    const auto& list = refs[target];
    return std::find(list.begin(), list.end(), column) != list.end();
  };
  // References cross template borders: columns in sch, grf, rst and ut2 point at the node table by
  // the same target text as those in rg2.
  for (const char* c : {"rg2:vetv.ip", "rg2:vetv.iq", "rg2:Generator.Node", "rg2:Load.Node", "sch:grline.ip",
                        "sch:grline.iq", "grf:graph_node.ny", "grf:graph_vetv.ip", "grf:graph_vetv.iq",
                        "rst:nonsym.p1", "rg2:USHR.NodeId", "rg2:FACTS.NodeId", "rg2:FACTS.NodeIdQ",
                        "rg2:Reactors.Id1", "rg2:Reactors.Id2", "ut2:ut_node.ny"})
    EXPECT_TRUE(refers("node.ny", c)) << c;
  EXPECT_TRUE(refers("area.na", "rg2:node.na"));
  EXPECT_TRUE(refers("area.na", "rg2:vetv.na"));
  EXPECT_TRUE(refers("area2.npa", "rg2:node.npa"));
  EXPECT_TRUE(refers("area2.npa", "rg2:vetv.npa"));
  EXPECT_TRUE(refers("ngroup.nga", "rg2:node.nga"));
  EXPECT_TRUE(refers("ngroup.nga", "rg2:vetv.nga"));
  EXPECT_TRUE(refers("darea.no", "rg2:area.no"));
  // Here both ends are in sch: a line of a section points to its section.
  EXPECT_TRUE(refers("sechen.ns", "sch:grline.ns"));
}

}  // namespace
}  // namespace velto::engine
