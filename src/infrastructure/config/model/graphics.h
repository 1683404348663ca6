#pragma once
// The two texts handed to the graphics object "Graph.GraphRastr" when it reads a steady-state model
// before exporting its graphics to DXF.

#include <string_view>

namespace velto {

struct GraphAttributesRg2 {
  // The node and branch columns to take.
  std::string_view S1 = "node[ny,uhom,na,sta,sel,tip,_epn,_epg,_esh,_ekn],vetv[ip,iq,np,sta,sel,tip,_zbg,_zen,na,groupid]";
  // The graphics tables to take.
  std::string_view S2 = "graph_node,graph_vetv,graph_text,graph_figur,graph_nadp,graph_com,graph_settext,graph_kadr,graph_unom,graph_area,graph_params,graph2_block,graph2_drawitems,graph2_selvalues,graph2_path";
};

inline constexpr GraphAttributesRg2 GRAPH_ATTRIBUTES_RG2{};

}  // namespace velto
