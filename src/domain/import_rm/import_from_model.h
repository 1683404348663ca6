#pragma once
// Copies rows of tables (or chosen fields of them) from another model file into a model, in one of
// the package's load modes. The constructor loads the other file and reads the data once; every
// call of import_data_in_rm writes them into a model whose conditions hold.

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "core/value/value.h"
#include "infrastructure/rastr/rastr_model_mixin/all_part_name.h"

namespace velto::rastr {
class RastrModel;
}

namespace velto {

class ImportFromModel {
 public:
  // The merge type: a whole number, digits in text or a name of TYPE_IMPORT_RM. `tables` is a comma
  // list (cut at its first "(", so a preset name gives its tables), `param` a comma list of fields
  // (empty: all fields), `sel` a selection (empty: all rows). `criterion` (file-name parts) and
  // `statement` (a condition) decide later whether a model takes the import.
  ImportFromModel(const std::filesystem::path& path_rm, NameCondition criterion, const std::string& tables,
                  const std::string& param = "", const std::string& sel = "", const Value& calc = Value{std::int64_t{2}},
                  const std::string& statement = "");

  void import_data_in_rm(rastr::RastrModel& rm) const;

  struct TableData {
    std::string table;
    std::set<std::string> fields;
    std::vector<std::string> order;  // the field order of the rows
    Rows rows;
  };
  const std::vector<TableData>& data() const { return data_import_; }
  int merge_type() const { return calc_; }

 private:
  void import_table(rastr::RastrModel& rm, const TableData& data) const;
  bool criterion_holds(const rastr::RastrModel& rm) const;

  std::filesystem::path export_file_name_;
  NameCondition criterion_start_;
  std::string statement_;
  int calc_ = 2;
  std::vector<TableData> data_import_;
};

// The text command "импорт": `type_import` "папка" takes the model's own file name in the folder of
// the path, "файл" (or any other kind) the path itself; the description holds the path in
// parentheses and "таблица:", "тип:", "поле:", "выборка:" parts separated by ";".
std::string txt_import_rm(rastr::RastrModel& rm, const std::string& type_import, const std::string& description);

// The merge-type number of a whole number, digits in text or a merge-type name.
int merge_type_of(const Value& calc);

}  // namespace velto
