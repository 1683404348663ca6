#pragma once
// A workspace over the shipped templates and a small network to test on.

#include <memory>
#include <string>

#include "engine/api/i_rastr.h"
#include "engine/workspace/workspace.h"

namespace velto::engine::test {

// Path of a shipped template of a file kind ("rg2", "grf", ...).
std::string template_path(const std::string& kind);

// A fresh workspace with the rg2, grf and sch templates and six nodes, seven branches, three
// generators and two areas:
//   node ny:   1     2     3     4    5    6
//        na:   1     1     2     2    11   12
//      uhom: 220   220   110   110   10   10
//       sta:   0     0     0     1    0    0
//       tip:   0     2     1     1    1    2
//   vetv (ip,iq,np): (1,2,0) (1,2,1) (2,3,0) tr ktr 0.5, (3,4,0) off, (3,5,0) switch r=x=0,
//                    (5,6,0) sta 2, (4,6,0) sel
//   Generator Num 1 at node 2, 2 at node 6, 3 at node 6 (sta 1)
//   sechen ns 1 (psech 120 > pmax 100, control), 2 (50, control), 3 (200, no control)
std::unique_ptr<Workspace> make_network();

}  // namespace velto::engine::test
