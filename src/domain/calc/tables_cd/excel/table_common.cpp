/*
 * Maps the tags of the table kinds to factories. Each kind has two: one builds the table of a
 * model, which later loads its own rows, the other wraps normal-scheme data that is already
 * prepared. The type list set at construction decides how the export treats the table.
 */
#include "domain/calc/tables_cd/excel/table_common.h"

#include "core/error/error.h"
#include "domain/calc/tables_cd/excel/table_kinds.h"
#include "infrastructure/config/data_energy/type_srs.h"

namespace velto::tables_cd {
namespace {

template <class Kind>
TableKind table_common_kind() {
  return {[](std::string file_name, std::int64_t rm_id, std::string table_name_db, std::string name_rm) -> std::unique_ptr<TableCommon> {
            return std::make_unique<Kind>(std::move(file_name), rm_id, std::move(table_name_db), std::move(name_rm));
          },
          [](DataTable data) -> std::unique_ptr<TableCommon> {
            auto table = std::make_unique<Kind>();
            table->data = std::move(data);
            // This single type makes is_nr() true, so the export writes `data` as one sheet and
            // leaves the model name out of the caption and path.
            table->current_all_type_srs = {std::string(enum_value(TypeSRS::NORMAL_SCHEME).code)};
            return table;
          }};
}

}  // namespace

// The fields are inherited, so they are assigned in the body and not in an initializer list.
TableCommon::TableCommon(std::string file_name_, std::int64_t rm_id_, std::string table_name_db_, std::string name_rm_) {
  file_name = std::move(file_name_);
  rm_id = rm_id_;
  table_name_db = std::move(table_name_db_);
  name_rm = std::move(name_rm_);
  current_all_type_srs = TYPES_TO_WRITE();
}

const std::vector<std::pair<std::string, TableKind>>& TABLES_CD() {
  static const std::vector<std::pair<std::string, TableKind>> kinds{{"I", table_common_kind<TableI>()},
                                                                    {"U", table_common_kind<TableU>()},
                                                                    {"S", table_common_kind<TableS>()},
                                                                    {"SECTION", table_common_kind<TableSection>()}};
  return kinds;
}

// The match is exact, case included. The reference points into the static list and stays valid for
// the life of the program.
const TableKind& table_kind(std::string_view tag) {
  for (const auto& [name, kind] : TABLES_CD())
    if (name == tag) return kind;
  throw KeyError("Нет таблицы для типа " + std::string(tag));
}

}  // namespace velto::tables_cd
