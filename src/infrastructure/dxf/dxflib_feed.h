#pragma once
// The text the DXF library reads, made in one pass over a checked drawing. The library turns every
// real it keeps through a fresh string stream and files every group in a map, so groups that no
// callback reads are left out of the entity section before it sees them: handles, subclass markers,
// line-type scales, line weights, Z coordinates, the alignment of single-line texts and their rotation
// when it is the library's default of 0, in the entity types the drawing is built from. The same pass
// notes what the callbacks cannot tell apart, and clears the arrays the library would carry over
// from the record before.

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>

namespace velto::dxf {

struct DxflibFeed {
  std::string text;
  std::deque<bool> light_polylines;  // the library reports both kinds of polyline alike: their kinds in file order
  std::size_t objects = 0;           // group-0 records, an upper bound of the entities
};

// `text` has passed check_dxf_structure and ends with its end of file.
DxflibFeed make_dxflib_feed(std::string_view text);

}  // namespace velto::dxf
