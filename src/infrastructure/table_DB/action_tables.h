#pragma once
// Work-database tables with rows per calculated situation ("rm_id", "comb_id", "action_id").
//
// The SRS number ("Номер СРС") shown to the user glues the model code to the rm_id, so two
// situations of different models can share one (model code 251 with rm_id 11 and 2511 with
// rm_id 1 both give 25111.2.3). Code of the program therefore finds situations by their ids
// (get_by_action, get_situations_with_changes); the look-ups by SRS number refuse a number that
// names several situations instead of picking one of them.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "infrastructure/table_DB/table_db.h"

namespace velto {

class IManagerCombination;

// The three ids of one calculated situation.
struct SituationIds {
  std::int64_t rm_id = 0;
  std::int64_t comb_id = 0;
  std::int64_t action_id = 0;
  friend bool operator==(const SituationIds&, const SituationIds&) = default;
};

// A situation with its stored SRS number.
struct SituationCode {
  SituationIds ids;
  std::string code_srs;
};

// One row per action step of a combination.
struct ActionsDB : TableLevelAction<ActionsDB> {
  static constexpr std::string_view name = "Actions";
  static constexpr KeyTableActionsDB key{};

  // df with the model and combination columns, then those of "Actions" joined on the three ids;
  // an empty df is returned unchanged.
  static DataTable attach_base(const DataTable& df);
  // The ids of the situation stored under that SRS number (of that model only when rm_id is
  // given). ValueError "СРС с номером {code_srs} не найден в БД" when there is none; a ValueError
  // naming the candidates when the number belongs to several situations. The same situation
  // stored twice gives the ids of the first row.
  static SituationIds get_ids_by_code_srs(std::string_view code_srs, std::optional<std::int64_t> rm_id = std::nullopt);
};

// One row per element of each combination, so that a combination can be rebuilt later.
struct SRSChangesDB : TableLevelAction<SRSChangesDB> {
  static constexpr std::string_view name = "SRS_Changes";
  static constexpr KeyTableSRSChangesDB key{};

  // df with the model, combination and action columns, then those of "SRS_Changes" joined on
  // the three ids; an empty df is returned unchanged.
  static DataTable attach_base(const DataTable& df);

  // The element rows of the situation with that SRS number; empty when there is none; a
  // ValueError naming the candidates when the number belongs to several situations.
  static DataTable get_by_code_srs(std::string_view code_srs);
  static DataTable get_by_rm_id(std::int64_t rm_id);
  static DataTable get_by_comb_id(std::int64_t rm_id, std::int64_t comb_id);
  static DataTable get_by_action(std::int64_t rm_id, std::int64_t comb_id, std::int64_t action_id);
  // The distinct SRS numbers of the actions that have element rows (of that model only when
  // rm_id is given).
  static std::vector<std::string> get_unique_code_srs_list(std::optional<std::int64_t> rm_id = std::nullopt);
  // The same situations by their ids, each once, in the order of "Actions".
  static std::vector<SituationCode> get_situations_with_changes(std::optional<std::int64_t> rm_id = std::nullopt);

  // Appends one row per element of the combination, in the order of its element map; a
  // combination without elements writes nothing.
  static void save_combination(const IManagerCombination& mg_comb, std::int64_t rm_id, std::int64_t comb_id,
                               std::int64_t action_id = 1);
};

// Drawings saved per situation.
struct DrawingsCombDB : TableLevelAction<DrawingsCombDB> {
  static constexpr std::string_view name = "Drawings_info";
  static constexpr KeyTableDrawingsCombDB key{};
};

// Drawing numbers per situation.
struct TableNumDrawingsDB : TableLevelAction<TableNumDrawingsDB> {
  static constexpr std::string_view name = "Numbers_drawings";
  static constexpr KeyTableNumDrawingsDB key{};

  // The largest base number of the stored drawing numbers (24 of К.24.1: the first digits that
  // stand between two dots); none when the table is missing or empty, lacks "Номер рисунка" or
  // holds no such number.
  static std::optional<std::int64_t> get_max_base_number();
};

// Situations whose regime left nodes without supply: one row each, with those nodes and the load and
// generation they held.
struct CutOffNodesDB : TableLevelAction<CutOffNodesDB> {
  static constexpr std::string_view name = "Cut_Off_Nodes";
  static constexpr std::string_view nodes = "Узлы без питания";
  static constexpr std::string_view count = "Кол. узлов";
  static constexpr std::string_view load_mw = "Потеряна нагрузка, МВт";
  static constexpr std::string_view generation_mw = "Потеряна генерация, МВт";
};

// Branch current loading per situation.
struct SaveIDB : TableLevelAction<SaveIDB> {
  static constexpr std::string_view name = "Save_i";
};

// Node current loading per situation.
struct SaveNodeIDB : TableLevelAction<SaveNodeIDB> {
  static constexpr std::string_view name = "Save_node_i";
};

}  // namespace velto
