#pragma once
// Table titles made from a panel's title pattern, whose running number stands in square brackets.

#include <optional>
#include <string>
#include <string_view>

namespace velto::tkz {

// The number of the first "[N]" of the pattern; `fallback` for an empty pattern or one without it.
int extract_table_num(std::string_view pattern, int fallback = 1);

// The stripped pattern with every "[N]" replaced by table_num (else by the first bracketed number)
// and "{оборудование}" by the genitive when given. `source` ("панель «…», поле «…»") names the setting
// in the ValueError of a blank pattern or one without "[N]".
std::string title_from_pattern(std::string_view pattern, std::string_view source,
                               std::optional<int> table_num = std::nullopt,
                               std::optional<std::string_view> equipment_genitive = std::nullopt);

// "панель «{panel}», поле «{field}»".
std::string pattern_source(std::string_view panel, std::string_view field);

}  // namespace velto::tkz
