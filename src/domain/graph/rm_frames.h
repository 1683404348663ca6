#pragma once
// The node, branch and zone tables of a model read into frames for the model graph.

#include <optional>
#include <string>

#include "core/table/data_table.h"

namespace velto::grid {
class PowerSystemModel;
}

namespace velto::graph {

inline constexpr const char* FIELDS_NODE = "tip,sta,ny,name,uhom,na,npa";
inline constexpr const char* FIELDS_NODE_RG2 = ",pn,qn,pg,qg,bsh";
inline constexpr const char* FIELDS_NODE_RST = "";
inline constexpr const char* FIELDS_EDGE = "tip,sta,ip,iq,np,name,dname,r,x,ktr,groupid,na,npa";
inline constexpr const char* FIELDS_EDGE_RST = ",r0,x0";
inline constexpr const char* FIELDS_EDGE_RG2 = "";
inline constexpr const char* FIELDS_AREA = "na,name,no,Tc";
inline constexpr const char* FIELDS_AREA2 = "npa,name,Tc";
inline constexpr const char* FIELDS_DAREA = "no,name,Tc";

// Asks for the branches whose two ends are among the selected nodes.
inline constexpr const char* NODE_SETSEL = "node_setsel";

struct RmFrames {
  DataTable node;
  // With the ip node's "ny" and "uhom" joined (empty where the ip node was not read).
  DataTable vetv;
  std::optional<DataTable> area;
  std::optional<DataTable> area2;
  std::optional<DataTable> darea;
};

struct RmFieldLists {
  std::string node = FIELDS_NODE;
  std::string vetv = FIELDS_EDGE;
  std::string area = FIELDS_AREA;
  std::string area2 = FIELDS_AREA2;
  std::string darea = FIELDS_DAREA;
};

// A model is read as a short-circuit one when its extension is exactly "rst".
bool is_short_circuit_model(const grid::PowerSystemModel& model);

// ValueError with the user's text when the node selection, or the branches, give no rows.
RmFrames get_data_from_rm(grid::PowerSystemModel& model, const std::string& node_setsel = "",
                          const std::string& vetv_setsel = "", const RmFieldLists& fields = {});

}  // namespace velto::graph
