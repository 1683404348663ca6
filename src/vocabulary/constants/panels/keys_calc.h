#pragma once
// Keys of the steady-state panels of controlled elements, outage combinations and drawings. Named sets: the
// member name is the stored key, the lower-case value is never written.

#include <array>
#include <string_view>

#include "core/enum/enum.h"
#include "vocabulary/constants/panels/panel_field.h"

namespace velto {

// Controlled elements: by the model field "control", and also by a node selection (AUTO_CHOICE_SEL,
// validated as a selection); TABLE_ALLOWED_VALUES makes the table of allowed values.
VELTO_ENUM(KeyPanelControl,
           (FIELD_CONTROL, "field_control"),
           (AUTO_CHOICE, "auto_choice"),
           (AUTO_CHOICE_SEL, "auto_choice_sel"),
           (TABLE_ALLOWED_VALUES, "table_allowed_values"));
inline constexpr auto FRESH_KEY_PANEL_CONTROL = std::to_array<PanelFreshValue<KeyPanelControl>>({
    {KeyPanelControl::FIELD_CONTROL, true},
    {KeyPanelControl::AUTO_CHOICE, false},
    {KeyPanelControl::AUTO_CHOICE_SEL, ""},
    {KeyPanelControl::TABLE_ALLOWED_VALUES, false},
});

// Outage combinations, besides the scheme-type check boxes: FIELD_FILTER filters the combinations of 2 and
// 3 branches by their mutual influence of FILTER_VALUE per cent; FIELD_DISABLE takes the elements marked
// in the model field "disable"; AUTO_CHOICE_SEL is a node selection.
VELTO_ENUM(KeyPanelDisableComb,
           (FIELD_FILTER, "field_filter"),
           (FILTER_VALUE, "filter_value"),
           (FIELD_DISABLE, "field_disable"),
           (AUTO_CHOICE, "auto_choice"),
           (AUTO_CHOICE_SEL, "auto_choice_sel"));
inline constexpr auto FRESH_KEY_PANEL_DISABLE_COMB = std::to_array<PanelFreshValue<KeyPanelDisableComb>>({
    {KeyPanelDisableComb::FIELD_FILTER, false},
    {KeyPanelDisableComb::FILTER_VALUE, 5},
    {KeyPanelDisableComb::FIELD_DISABLE, true},
    {KeyPanelDisableComb::AUTO_CHOICE, false},
    {KeyPanelDisableComb::AUTO_CHOICE_SEL, ""},
});

// Drawings of situations, of models and of short circuits. DRAWINGS_NAME_PATTERN has a default per panel;
// DOCX_TITLE is the title of the appendix with the drawings; DOCX_FILE_SUFFIX is set by the short-circuit
// drawings only. The fresh values are those of the situation drawings.
VELTO_ENUM(KeyPanelDrawings,
           (VIOLATIONS_ONLY, "violations_only"),
           (SAVE_ALL_SRS, "save_all_srs"),
           (SAVE_INITIAL_MODES, "save_initial_modes"),
           (SAVE_DATA_DRAWINGS, "save_data_drawings"),
           (SAVE_RG2, "save_rg2"),
           (DRAWINGS_NAME_PATTERN, "drawings_name_pattern"),
           (SAVE_DXF, "save_dxf"),
           (SAVE_PDF, "save_pdf"),
           (DXF_PARAMETERS, "dxf_parameters"),
           (DOCX_FORMAT, "docx_format"),
           (DOCX_ORIENTATION, "docx_orientation"),
           (DOCX_TITLE, "docx_title"),
           (DOCX_FILE_SUFFIX, "docx_file_suffix"));
inline constexpr std::array<std::string_view, 2> DRAWINGS_DOCX_FORMATS{"A3", "A4"};
inline constexpr std::array<std::string_view, 2> DRAWINGS_DOCX_ORIENTATIONS{"Книжная", "Альбомная"};
inline constexpr auto FRESH_KEY_PANEL_DRAWINGS = std::to_array<PanelFreshValue<KeyPanelDrawings>>({
    {KeyPanelDrawings::VIOLATIONS_ONLY, true},
    {KeyPanelDrawings::SAVE_ALL_SRS, false},
    {KeyPanelDrawings::SAVE_INITIAL_MODES, false},
    {KeyPanelDrawings::SAVE_DATA_DRAWINGS, false},
    {KeyPanelDrawings::SAVE_RG2, true},
    {KeyPanelDrawings::SAVE_DXF, true},
    {KeyPanelDrawings::SAVE_PDF, false},
    {KeyPanelDrawings::DXF_PARAMETERS, ""},
    {KeyPanelDrawings::DOCX_FORMAT, DRAWINGS_DOCX_FORMATS[0]},
    {KeyPanelDrawings::DOCX_ORIENTATION, DRAWINGS_DOCX_ORIENTATIONS[1]},
});

}  // namespace velto
