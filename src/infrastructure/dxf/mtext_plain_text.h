#pragma once
// The plain text of a DXF MTEXT value: formatting codes removed, paragraph breaks as line breaks.
//
//   mtext_plain_text("{\\fArial|b1;Узел} 1\\PU=110")  → "Узел 1\nU=110"
//   mtext_plain_text("\\S1^2;")                        → "1/2"

#include <string>
#include <string_view>

namespace velto::dxf {

std::string mtext_plain_text(std::string_view raw);

}  // namespace velto::dxf
