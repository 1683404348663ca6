/*
 * Serves the fixed vocabulary as lookups and preset lists. The lookups scan in order, compare
 * exactly and return the first match; those for templates, keys and field lists give an empty
 * result for an unknown name, while the load-mode ones throw. parameters_table is the source of
 * both preset lists, so a table added there also appears in the printout and import presets. Each
 * list is built on its first use and then shared by reference for the rest of the run.
 */
#include "infrastructure/rastr/rastr_vocabulary.h"

#include <fmt/format.h>

#include "core/error/error.h"
#include "core/text/strings.h"
#include "vocabulary/constants/calc_constants.h"

namespace velto::rastr {

std::optional<std::string_view> pattern_name(std::string_view extension) {
  for (const auto& p : RASTR_PATTERN_NAME)
    if (p.extension == extension) return p.template_name;
  return std::nullopt;
}

// Branches have a key of several fields and no entry here, so "vetv" gives nothing and the caller
// has to handle that case.
std::optional<std::string_view> table_key(std::string_view table) {
  for (const auto& k : TABLE_KEY)
    if (k.table == table) return k.key;
  return std::nullopt;
}

int type_import_rm(std::string_view display_name) {
  for (const auto& m : TYPE_IMPORT_RM)
    if (m.display_name == display_name) return m.code;
  throw KeyError(fmt::format("Неизвестный режим загрузки: {}", display_name));
}

// The codes are not positions in the array: the first entry has code 2 and the third has code 0.
// The search therefore compares codes instead of indexing.
std::string_view type_import_rm_by_number(int code) {
  for (const auto& m : TYPE_IMPORT_RM)
    if (m.code == code) return m.display_name;
  throw KeyError(fmt::format("Неизвестный код режима загрузки: {}", code));
}

// The strip handles a table without added fields: "Num,Tc,Idop,Name" joined with an empty
// fields_my ends in a comma, which would otherwise stand for a nameless last field.
std::string FieldsTable::fields_all() const {
  return std::string(text::strip(fields_base + "," + fields_my, ","));
}

// Adjacent string literals are joined without a separator, so a list broken over several lines
// needs the comma at the end of each piece. Without it, "qn_max" and "qn_min" in the node list
// would merge into one name.
const std::vector<FieldsTable>& parameters_table() {
  static const std::vector<FieldsTable> tables = {
      {"node",
       "sel,sta,tip,ny,name,uhom,nsx,na,npa,nga,pn,qn,pg,qg,vzd,qmin,qmax,bsh,Pn_izm,base_area,base_priority,qn_max,"
       "qn_min,pn_max,pn_min,grk,brk,nrk,pg_nom,pg_min,pg_max,kct,umin,umax,gsh",
       "dname,umin_av,AutoBsh,repair_scheme,disable_scheme,double_repair_scheme,automation,disable,control,"
       "control_max_i,transit"},
      {"vetv",
       "sel,sta,ip,iq,np,groupid,dname,r,x,b,ktr,n_anc,bd,na,Brand3,Brand2,l3,l2,i_dop_ob_av,i_dop_av,n_it_av,l,Brand,"
       "n_anc_i,i_dop_ob,Tc,n_it,br_iq,br_ip,ki_min,ki_max,kti,msi,i_dop,nga,npa,g",
       "repair_scheme,disable_scheme,double_repair_scheme,automation,disable,control,control_max_i,transit,s_nom"},
      {"Generator", "sta,NodeState,Num,Name,Node,P,Q,Pmin,Pmax,Qmin,Qmax,NumPQ,Pnom",
       "sel,dname,repair_scheme,disable_scheme,double_repair_scheme,automation,disable"},
      {"area", "na,name,no,Tc,pg_max,pg_min,sel,sta,pop", "set_pop"},
      {"area2", "sel,npa,name,Tc,pop", "set_pop"},
      {"darea", "no,name,Tc,sel,pp", "set_pop"},
      {"ngroup", "nga,name,sel,pop", "set_pop"},
      {"graphik2", "Num,P,Qmin,Qmax", ""},
      {"graphikIT", "Num,Tc,Idop,Name", ""},
      {"Load", "Num,Node,P,Q,sta,sel,Name,pExpected,nsx,tg,Pmin,Pmax,Const,TPO,Consumer,NodeDose,Qmin,Qmax", ""},
      {"sechen", "ns,name,pmin,pmax,psech,sta", ""},
      {"USHR", "Id,sta,Name,NodeId,Snom,Unom,Type,tref1,Ref1,izm,Min,Max,Kct,Xsh,mode,tref2,Ref2,DCnode", ""},
      {"Reactors", "Id,Name,sta,Id1,Id2,Id3,G,B,tip,Pr_vikl,Pr_izm,Qnom,Pnom,Unom", ""},
      {"grline", "ns,ip,iq,dv,sta", ""},
      {"FACTS", "Id,sta,Name,NodeId,NodeIdQ,Snom,Unom,Type,tref1,Ref1,izm,Min,Max,Xl,mode,tref2,Ref2,DCnode", ""},
  };
  return tables;
}

// The pointer leads into the static list, so it stays valid while the program runs and must not be
// deleted by the caller.
const FieldsTable* dict_table_parameters(std::string_view name_table) {
  for (const auto& t : parameters_table())
    if (t.name_table == name_table) return &t;
  return nullptr;
}

const std::vector<ParametersPrint>& print_parameters() {
  static const std::vector<ParametersPrint> presets = [] {
    std::vector<ParametersPrint> out;
    for (const auto& t : parameters_table()) {
      const std::string& n = t.name_table;
      // Tables with a branch of their own get a filter on a positive key and their own pivot
      // fields; the rest get all their fields with no filter and no pivot rows or data. The
      // initializers are positional: name, fields, choice, pivot rows, pivot columns, pivot data.
      if (n == "Generator")
        out.push_back({n, t.fields_base, "Num>0", "Num,Name", "Год,РБУ,Теги", "P,Pmax"});
      else if (n == "area")
        out.push_back({n, t.fields_base + ",set_pop", "na>0", "na,name,РБУ,Теги", "Год", "pop,set_pop"});
      else if (n == "area2")
        out.push_back({n, t.fields_base + ",set_pop", "npa>0", "npa,name,РБУ,Теги", "Год", "pop,set_pop"});
      else if (n == "darea")
        out.push_back({n, t.fields_base + ",set_pop", "no>0", "no,name,РБУ,Теги", "Год", "pp,set_pop"});
      else if (n == "sechen")
        out.push_back({n, t.fields_base, "ns>0", "ns,name", "Год,РБУ,Теги", "psech,pmax"});
      else
        out.push_back({n, t.fields_all(), "", "", std::string(PIVOT_COLUMNS_BAZA_WITH_YEARS), ""});
    }
    return out;
  }();
  return presets;
}

const std::vector<ParametersImport>& all_set_parameters() {
  static const std::vector<ParametersImport> presets = [] {
    std::vector<ParametersImport> out;
    for (const auto& t : parameters_table()) out.push_back({t.name_table, t.fields_all(), "", KeyMerger::UPDATE});
    // This name is a label for two tables sharing one field list, not a table name, so
    // dict_table_parameters finds nothing for it.
    out.push_back({"node, vetv (disable)",
                   "repair_scheme,disable_scheme,double_repair_scheme,automation,disable,control,control_max_i,dname",
                   "", KeyMerger::UPDATE});
    // control and control_max_i are left out here because the Generator field list has neither.
    out.push_back({"Generator (disable)", "repair_scheme,disable_scheme,double_repair_scheme,automation,disable", "",
                   KeyMerger::UPDATE});
    // The only preset that loads with DOWNLOAD instead of UPDATE, and the only one with an empty
    // field list.
    out.push_back({fmt::format("{}, {}", CALC_TABLE_AUTOMATION, CALC_TABLE_AUTOMATION_PATTERN), "", "",
                   KeyMerger::DOWNLOAD});
    return out;
  }();
  return presets;
}

}  // namespace velto::rastr
