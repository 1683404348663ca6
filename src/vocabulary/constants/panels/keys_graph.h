#pragma once
// Keys of the graph, graphics and map panels. The member name is the stored key; the lower-case values of
// the named sets are never written.

#include <array>
#include <string_view>

#include "core/enum/enum.h"
#include "vocabulary/constants/panels/panel_field.h"

namespace velto {

// Node filter of a fresh graph-recognition or graphics panel.
inline constexpr std::string_view DEFAULT_CHOOSE_IN_RM_NODE = "npa=2";
// Merge switch of a fresh graphics panel, and of one that lacks it.
inline constexpr bool DEFAULT_MERGE_CLUSTERS = false;

// Recognition of the model graph (the graphics panel uses the same keys). COMBO_REGION_NAME: the chosen
// region names, none when absent or empty. MIN_SCOPE (per cent), U_NOM_SCOPE_RG2 and U_NOM_SCOPE_RST
// (kV): optional numbers; absent or not a number, the same-named user setting of the network section holds.
VELTO_KEY_ENUM(KeyPanelNetworkStructure, COMBO_REGION_NAME, CHOOSE_IN_RM_NODE, MIN_SCOPE, U_NOM_SCOPE_RG2,
               U_NOM_SCOPE_RST);
inline constexpr auto FRESH_KEY_PANEL_NETWORK_STRUCTURE = std::to_array<PanelFreshValue<KeyPanelNetworkStructure>>({
    {KeyPanelNetworkStructure::CHOOSE_IN_RM_NODE, DEFAULT_CHOOSE_IN_RM_NODE},
});

// The switch of the panels that may ask the AI proxy; on when absent.
VELTO_ENUM(KeyPanelAiHelper,
           (AI_HELPER, "ai_helper"));
inline constexpr std::string_view AI_HELPER_LABEL = "ИИ помощник";
inline constexpr auto FRESH_KEY_PANEL_AI_HELPER = std::to_array<PanelFreshValue<KeyPanelAiHelper>>({
    {KeyPanelAiHelper::AI_HELPER, true},
});

// Graphics laid out for a model, besides the recognition keys, AI_HELPER and PATH_FILE. SAVE_TO: the
// folder of the .grf file named after the model.
VELTO_ENUM(KeyPanelCreateGrfRm,
           (SAVE_TO, "save_to"),
           (MERGE_CLUSTERS, "merge_clusters"));
inline constexpr auto FRESH_KEY_PANEL_CREATE_GRF_RM = std::to_array<PanelFreshValue<KeyPanelCreateGrfRm>>({
    {KeyPanelCreateGrfRm::SAVE_TO, ""},
    {KeyPanelCreateGrfRm::MERGE_CLUSTERS, DEFAULT_MERGE_CLUSTERS},
});

// Graph views of a model.
VELTO_RECORD_ENUM(KeyPanelGuiNX, PanelField,
                  (PARAMETERS, "Параметры:", "setsel=;"),
                  (CREATE_VIS_JS, "Создать графику VisJs (.html)", true),
                  (CREATE_GEPHI, "Создать графику Gephi (.gexf)", true));

// Grid map in DXF. REGION_NAME is required; SET_REGION_NAME holds the DXF object parameters,
// TILE_SOURCE the underlay's tile source by its label, MAP_PARAMETERS its bounding box and zoom (the
// program decides when none), SAVE_TO the output folder.
VELTO_ENUM(KeyPanelDXF,
           (REGION_NAME, "region_name"),
           (SET_REGION_NAME, "set_region_name"),
           (ADD_MAP, "add_map"),
           (TILE_SOURCE, "tile_source"),
           (MAP_PARAMETERS, "map_parameters"),
           (ADD_KML, "add_kml"),
           (SAVE_TO, "save_to"));
inline constexpr auto FRESH_KEY_PANEL_DXF = std::to_array<PanelFreshValue<KeyPanelDXF>>({
    {KeyPanelDXF::ADD_MAP, false},
    {KeyPanelDXF::ADD_KML, false},
});

}  // namespace velto
