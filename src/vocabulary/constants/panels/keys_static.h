#pragma once
// Keys of the static-stability parameters panel; the values equal the member names.

#include <array>

#include "core/enum/enum.h"
#include "vocabulary/constants/panels/panel_field.h"
#include "vocabulary/constants/static_constants.h"

namespace velto {

// IRREGULAR_FLUCTUATIONS_P: the amplitude of irregular power fluctuations or the values to compute it
// from; NS: the number of the section.
VELTO_KEY_ENUM(KeyPanelParametersStatic, IRREGULAR_FLUCTUATIONS_P, NS);
inline constexpr auto FRESH_KEY_PANEL_PARAMETERS_STATIC = std::to_array<PanelFreshValue<KeyPanelParametersStatic>>({
    {KeyPanelParametersStatic::IRREGULAR_FLUCTUATIONS_P, DEFAULT_TASK_IRREGULAR_FLUCTUATIONS_P},
    {KeyPanelParametersStatic::NS, "1  # Комментарии"},
});

}  // namespace velto
