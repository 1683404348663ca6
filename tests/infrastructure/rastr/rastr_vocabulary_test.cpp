/*
 * Checks the fixed lists that tie template extensions, import modes, enum values and table fields
 * together. Some tests pin single entries, sizes and order, because other code refers to them by
 * name or position. Others walk the lists against the template specs of the engine, so that a
 * template or field known to only one side fails with its name. The tests share no state and can
 * run in any order.
 */
#include "infrastructure/rastr/rastr_vocabulary.h"

#include <gtest/gtest.h>

#include "core/error/error.h"
#include "engine/schema/schema_catalog.h"

namespace velto::rastr {
namespace {

TEST(RastrVocabulary, TemplateNamesAndModes) {
  EXPECT_EQ(pattern_name("rg2"), "режим.rg2");
  EXPECT_EQ(pattern_name("kpr"), "контр-е величины.kpr");
  // The lookup is exact: the extension is in lower case and has no dot. An unknown extension gives
  // an empty result, whereas an unknown import mode throws KeyError.
  EXPECT_FALSE(pattern_name("RG2"));
  EXPECT_FALSE(pattern_name(".rg2"));
  EXPECT_EQ(table_key("sechen"), "ns");
  EXPECT_FALSE(table_key("vetv"));
  EXPECT_EQ(type_import_rm("Обновить"), 2);
  EXPECT_EQ(type_import_rm_by_number(1), "Загрузить");
  EXPECT_EQ(type_import_rm_by_number(0), "Присоединить");
  EXPECT_THROW(type_import_rm("Заменить"), KeyError);
  EXPECT_EQ(enum_value(KeyMerger::MERGE), "Объединить");
  EXPECT_EQ(enum_value(TypeColumn::COLOR), 6);
  EXPECT_EQ(enum_value(RmRowState::OFF_END), 3);
}

TEST(RastrVocabulary, TheEngineShipsEveryTemplateUnderItsName) {
  for (const auto& p : RASTR_PATTERN_NAME) {
    const auto* spec = engine::find_template_spec(p.extension);
    ASSERT_NE(spec, nullptr) << p.extension;
    EXPECT_EQ(spec->name, p.template_name);
  }
}

TEST(RastrVocabulary, TheTemplatesHoldEveryListedField) {
  for (const auto& fields : parameters_table()) {
    // The tables sechen and grline are looked up in the sch template, the others in rg2. A new
    // record for a table of another template needs its own branch here.
    const bool section = fields.name_table == "sechen" || fields.name_table == "grline";
    const auto* spec = engine::find_template_spec(section ? "sch" : "rg2");
    const engine::TableSpec* table = nullptr;
    for (const auto& t : spec->tables)
      if (t.name == fields.name_table) table = &t;
    ASSERT_NE(table, nullptr) << fields.name_table;
    for (const auto& name : engine::split_names(fields.fields_all())) {
      bool found = false;
      for (const auto& c : table->columns) found = found || c.name == name;
      EXPECT_TRUE(found) << fields.name_table << "." << name;
    }
  }
}

TEST(RastrVocabulary, FieldListsAndPresets) {
  EXPECT_EQ(dict_table_parameters("sechen")->fields_all(), "ns,name,pmin,pmax,psech,sta");
  EXPECT_EQ(dict_table_parameters("area")->fields_all(), "na,name,no,Tc,pg_max,pg_min,sel,sta,pop,set_pop");
  EXPECT_EQ(dict_table_parameters("nope"), nullptr);
  std::vector<std::string> order;
  for (const auto& p : print_parameters()) order.push_back(p.name);
  EXPECT_EQ(order, (std::vector<std::string>{"node", "vetv", "Generator", "area", "area2", "darea", "ngroup",
                                             "graphik2", "graphikIT", "Load", "sechen", "USHR", "Reactors",
                                             "grline", "FACTS"}));
  // Index 5 follows from the order checked above, where darea is the sixth name. Inserting a
  // preset before it shifts this and the other indexed checks.
  const auto& darea = print_parameters()[5];
  EXPECT_EQ(darea.fields, "no,name,Tc,sel,pp,set_pop");
  EXPECT_EQ(darea.choice, "no>0");
  EXPECT_EQ(darea.pivot_rows, "no,name,РБУ,Теги");
  EXPECT_EQ(darea.pivot_columns, "Год");
  EXPECT_EQ(darea.pivot_data, "pp,set_pop");
  EXPECT_EQ(print_parameters()[0].pivot_columns, "Год,РБУ,Теги");
  EXPECT_EQ(print_parameters()[2].fields, dict_table_parameters("Generator")->fields_base);

  const auto& imports = all_set_parameters();
  // The size is asserted first, since the checks below index up to 17.
  ASSERT_EQ(imports.size(), 18u);
  EXPECT_EQ(imports[15].name, "node, vetv (disable)");
  EXPECT_EQ(imports[17].name, "automation, automation_pattern");
  EXPECT_EQ(imports[17].merger, KeyMerger::DOWNLOAD);
  EXPECT_EQ(imports[0].merger, KeyMerger::UPDATE);
  EXPECT_EQ(imports[1].fields, dict_table_parameters("vetv")->fields_all());
}

}  // namespace
}  // namespace velto::rastr
