#pragma once
// Same-name side files of a model.

#include <array>
#include <string_view>

namespace velto {

// Extensions of the side files loaded after a model and saved with it, in this order; the only
// extensions accepted as additional model files.
inline constexpr std::array<std::string_view, 4> ADD_LOAD_EXPANSION{".trn", ".anc", ".sch", ".grf"};

}  // namespace velto
