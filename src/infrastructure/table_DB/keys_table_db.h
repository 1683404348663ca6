/*
 * Ties C++ member names to the titles under which columns are stored, one record per table, so
 * that code names a column through a member and not through a literal. The base list of a record
 * carries the ids of its level: action tables inherit action_id, comb_id and rm_id, combination
 * tables comb_id and rm_id, model tables rm_id alone. Records that borrow a title refer to a
 * member of KeyTableModelsDB, which therefore has to be defined before them.
 */
#pragma once
// The key records of the work-database tables: the stored title of every column. The key columns
// of a level come first, in the order "action_id", "comb_id", "rm_id". Titles shared by several
// tables ("Имя файла", "Код модели", "Темп.(°C)", ...) are taken from the model record, so that
// joins and reports see one column name.

#include "infrastructure/table_DB/key_mixin.h"

namespace velto {

// Keys of the three levels.
struct KeyModel : KeyMixin<KeyModel> {
  // The single definition of this title: all the tables below except KeyTableCalcMessagesDB
  // inherit it, so a change here renames the column in each of them.
  VELTO_KEY_FIELDS((rm_id, "rm_id"))
};
struct KeyComb : KeyMixin<KeyComb> {
  VELTO_KEY_FIELDS((comb_id, "comb_id"))
};
struct KeyAction : KeyMixin<KeyAction> {
  VELTO_KEY_FIELDS((action_id, "action_id"))
};

// Model level.
struct KeyTableModelsDB : KeyMixin<KeyTableModelsDB, KeyModel> {
  // The left name of a pair is what code writes, the right one what the table stores:
  // season_max_min stands for the column "РБУ", which the member name does not suggest. Changing a
  // right side changes the stored column, and the records that reuse the title follow it.
  VELTO_KEY_FIELDS((file, "Имя файла"),
                   (file_extension, "Имя файла c расширением"),
                   (dir, "Папка"),
                   (season, "Сезон"),
                   (max_min, "Макс/мин"),
                   (season_max_min, "РБУ"),
                   (year, "Год"),
                   (tags, "Теги"),
                   (temperature, "Темп.(°C)"),
                   (code_model, "Код модели"),
                   (code_rbu, "Код РБУ"),
                   (name_model, "Наименование режима"))
};

struct KeyTableCombFilterResult : KeyMixin<KeyTableCombFilterResult, KeyModel> {
  VELTO_KEY_FIELDS((count_disable_element, "count_disable_element"),
                   (true_comb, "true_comb"),
                   (false_comb, "false_comb"))
};

struct KeyTableDisabledElementsDB : KeyMixin<KeyTableDisabledElementsDB, KeyModel> {
  VELTO_KEY_FIELDS((s_key, "s_key"), (dname, "dname"))
};

struct KeyTableBalancePowerRMDB : KeyMixin<KeyTableBalancePowerRMDB, KeyModel> {
  // Six of the eight titles come from the model record; only power_mw and name are defined here.
  VELTO_KEY_FIELDS((season_max_min, KeyTableModelsDB::season_max_min),
                   (code_rbu, KeyTableModelsDB::code_rbu),
                   (temperature, KeyTableModelsDB::temperature),
                   (tags, KeyTableModelsDB::tags),
                   (year, KeyTableModelsDB::year),
                   (name_model, KeyTableModelsDB::name_model),
                   (power_mw, "Мощность МВт"),
                   (name, "Наименование"))
};

// Combination level.
struct KeyTableCombinationsDB : KeyMixin<KeyTableCombinationsDB, KeyComb, KeyModel> {
  // CombinationMeta reads and writes each of these columns by name, so a new one also needs a line
  // in its from_mapping and its to_mapping.
  VELTO_KEY_FIELDS((control_dtn, "Контроль ДТН"),
                   (count_disable, "Кол. откл. эл."),
                   (name_srs_short, "Наименование СРС без()"),
                   (name_srs, "Наименование СРС"),
                   (type_srs, "Тип СРС"),
                   (need_build, "Нужно строить"),
                   (disable, "АО"),
                   (repair, "Ремонт"),
                   (repair2, "Ремонт 2"),
                   (key_disable, "Ключ откл."),
                   (key_repair, "Ключ рем.1"),
                   (key_repair2, "Ключ рем.2"))
};

// Action level.
struct KeyTableActionsDB : KeyMixin<KeyTableActionsDB, KeyAction, KeyComb, KeyModel> {
  // The member last is stored as "last_action", so the member name cannot serve for a lookup by
  // title.
  VELTO_KEY_FIELDS((last, "last_action"), (avr, "АРВ"), (code_srs, "Номер СРС"))
};

struct KeyTableSRSChangesDB : KeyMixin<KeyTableSRSChangesDB, KeyAction, KeyComb, KeyModel> {
  // s_key is stored as "Ключ" here but as "s_key" in the violation tables, so take the title from
  // the record of the table being read.
  VELTO_KEY_FIELDS((element_role, "Роль элемента"),
                   (table_name, "Таблица"),
                   (s_key, "Ключ"),
                   (element_index, "Индекс"),
                   (element_key, "Ключ выборки"),
                   (dname, "Наименование элемента"),
                   (current_scheme, "Текущая схема"),
                   (scheme_info, "Информация о схеме"),
                   (description_actions, "Описание действий"))
};

struct KeyTableDrawingsCombDB : KeyMixin<KeyTableDrawingsCombDB, KeyAction, KeyComb, KeyModel> {
  // The title "Источник" is a separate literal in three records (here, KeyTableNumDrawingsDB and
  // KeyTableCalcMessagesDB), so a rename has to touch all three.
  VELTO_KEY_FIELDS((file, KeyTableModelsDB::file), (name_drawing, "Наименование рисунка"), (source, "Источник"))
};

struct KeyTableNumDrawingsDB : KeyMixin<KeyTableNumDrawingsDB, KeyAction, KeyComb, KeyModel> {
  VELTO_KEY_FIELDS((code_model, KeyTableModelsDB::code_model), (num_drawing, "Номер рисунка"), (source, "Источник"))
};

// The violation tables; the captions of their columns are those of the violation row models.
inline constexpr std::string_view kTitleControlledElements = "Контролируемые элементы";

struct KeyTableHighIDB : KeyMixin<KeyTableHighIDB, KeyAction, KeyComb, KeyModel> {
  // HighIMeta::fields() lists these columns in the same order. A column added here reaches the row
  // model only when it is added there too; the same holds for the other violation tables and their
  // models.
  VELTO_KEY_FIELDS((i_max, "i_max"),
                   (i_dop_r, "i_dop_r"),
                   (i_zag, "i_zag"),
                   (i_dop_r_av, "i_dop_r_av"),
                   (i_zag_av, "i_zag_av"),
                   (s_key, "s_key"),
                   (calc_name_control, kTitleControlledElements))
};

struct KeyTableHighUDB : KeyMixin<KeyTableHighUDB, KeyAction, KeyComb, KeyModel> {
  VELTO_KEY_FIELDS((vras, "vras"),
                   (umax, "umax"),
                   (umax_av, "umax_av"),
                   (otv_max, "otv_max"),
                   (otv_max_av, "otv_max_av"),
                   (s_key, "s_key"),
                   (calc_name_control, kTitleControlledElements))
};

struct KeyTableLowUDB : KeyMixin<KeyTableLowUDB, KeyAction, KeyComb, KeyModel> {
  VELTO_KEY_FIELDS((vras, "vras"),
                   (umin, "umin"),
                   (umin_av, "umin_av"),
                   (otv_min, "otv_min"),
                   (otv_min_av, "otv_min_av"),
                   (s_key, "s_key"),
                   (calc_name_control, kTitleControlledElements))
};

struct KeyTableHighSectionDB : KeyMixin<KeyTableHighSectionDB, KeyAction, KeyComb, KeyModel> {
  // The title of dp is "dP", with a capital letter, while the other titles here that come from a
  // member name match it exactly.
  VELTO_KEY_FIELDS((psech, "psech"),
                   (pmax, "pmax"),
                   (dp, "dP"),
                   (s_key, "s_key"),
                   (calc_name_control, kTitleControlledElements))
};

struct KeyTableHighSDB : KeyMixin<KeyTableHighSDB, KeyAction, KeyComb, KeyModel> {
  VELTO_KEY_FIELDS((s, "s"),
                   (s_nom, "s_nom"),
                   (s_ddn, "s_ddn"),
                   (s_adn, "s_adn"),
                   (s_zag, "s_zag"),
                   (s_zag_av, "s_zag_av"),
                   (s_key, "s_key"),
                   (calc_name_control, kTitleControlledElements))
};

struct KeyTableNotModeledDB : KeyMixin<KeyTableNotModeledDB, KeyAction, KeyComb, KeyModel> {
  // The one violation table without an s_key column and without figures.
  VELTO_KEY_FIELDS((not_modeled, "NOT_MODELED"), (calc_name_control, kTitleControlledElements))
};

// The run as a whole: no key columns.
struct KeyTableCalcMessagesDB : KeyMixin<KeyTableCalcMessagesDB> {
  VELTO_KEY_FIELDS((category, "Категория"), (source, "Источник"), (message, "Сообщение"), (created_at, "Время"))
};

}  // namespace velto
