#pragma once
// FILL_TABLES_CD_FROM_RM: the gathering classes of the tables of controlled elements by tag, in the
// order S, U, SECTION, I; and CD_TABLE_TAGS, the order in which the kinds are gathered and written.

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/collection/class_registry.h"
#include "domain/calc/tables_cd/fill/fill_table_common.h"
#include "vocabulary/constants/calc_tables.h"

namespace velto {

// Builds a gathering object on the model, with the class's selection unless one is given.
using FillTableFactory =
    std::function<std::unique_ptr<FillTableCommonFromRM>(rastr::RastrModel&, std::optional<std::string>)>;

const KeyedRegistry<FillTableFactory>& FILL_TABLES_CD_FROM_RM();

inline constexpr std::array<NameTableCD, 4> CD_TABLE_TAGS{NameTableCD::I, NameTableCD::U, NameTableCD::S,
                                                          NameTableCD::SECTION};

}  // namespace velto
